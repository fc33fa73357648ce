/*
 * Sends each line to the console and then to every registered sink, with all settings held in one
 * shared state. LogCapture builds on this: it registers a sink that stores lines while it lives,
 * and its query methods scan what was stored.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    // A count, not a flag, so captures can nest: two make it 2, and when one ends the remaining 1
    // still keeps the console quiet.
    int consoleSilence = 0;
    bool console = true;
};

LogState& State() {
    static LogState state;
    return state;
}
} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.console && s.consoleSilence == 0) {
        std::FILE* out = level == LogLevel::Error ? stderr : stdout;
        const char* prefix = level == LogLevel::Error ? "[error] " : (level == LogLevel::Warning ? "[warn] " : "");
        // The explicit length is needed because a string_view need not end in a zero byte.
        std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
    // Copy so that a sink may add or remove sinks while it runs.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) {
        sink(level, text);
    }
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsole(bool enabled) {
    State().console = enabled;
}

LogCapture::LogCapture(bool silenceConsole) : silenced_(silenceConsole) {
    // The sink holds `this`, so the capture must stay at its address and the destructor must
    // remove the sink before lines_ goes away.
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
    if (silenced_) {
        ++State().consoleSilence;
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
    if (silenced_) {
        --State().consoleSilence;
    }
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_) {
        n += l.text == text ? 1 : 0;
    }
    return n;
}

int LogCapture::CountContaining(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_) {
        n += l.text.find(fragment) != std::string::npos ? 1 : 0;
    }
    return n;
}

int LogCapture::CountLevel(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) {
        n += l.level == level ? 1 : 0;
    }
    return n;
}

std::string LogCapture::Text() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l.text;
        out += '\n';
    }
    return out;
}

} // namespace engine
