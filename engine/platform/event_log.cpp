/*
 * Formats each event once as a JSON line and hands the same text to an optional file and to
 * registered listeners. Both live in one shared state but are independent: opening or closing the
 * file leaves the listeners alone. Emit does no formatting when neither is present.
 */
#include "engine/platform/event_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

struct State {
    std::FILE* file = nullptr;
    std::string path;
    // Limits write errors to one log line per opened file; Open resets it.
    bool writeFailed = false;
    struct Entry {
        int id;
        EventLog::Listener fn;
    };
    std::vector<Entry> listeners;
    int nextId = 1;
};

State& S() {
    static State s;
    return s;
}

// Without a current world, frame and time are 0, so events can be emitted before one exists. A
// field named like one of the three leading keys replaces that value in place instead of adding a
// second key.
std::string Line(std::string_view event, std::initializer_list<EventField> fields) {
    nlohmann::ordered_json j;
    j["event"] = std::string(event);
    World* w = World::CurrentOrNull();
    j["frame"] = w ? w->Clock().frameCount : 0;
    j["time"] = w ? w->Clock().time : 0.0;
    for (const EventField& f : fields) {
        auto& slot = j[std::string(f.name)];
        switch (f.kind) {
        case EventField::Kind::Bool:
            slot = f.boolean;
            break;
        case EventField::Kind::Int:
            slot = f.integer;
            break;
        case EventField::Kind::Number:
            slot = f.number;
            break;
        case EventField::Kind::Text:
            slot = std::string(f.text);
            break;
        }
    }
    // Invalid UTF-8 in a text field is replaced rather than ending the game.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// The new file is opened before the old one is closed, so a failure leaves the current log
// running. `error` may be null.
bool EventLog::Open(const std::string& path, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        if (error) {
            *error = Format("cannot write the events file {0}: {1}", path, std::strerror(errno));
        }
        return false;
    }
    Close();
    S().file = f;
    S().path = path;
    S().writeFailed = false;
    return true;
}

void EventLog::Close() {
    State& s = S();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.path.clear();
}

bool EventLog::IsOpen() {
    return S().file != nullptr;
}

const std::string& EventLog::Path() {
    return S().path;
}

void EventLog::Emit(std::string_view event, std::initializer_list<EventField> fields) {
    State& s = S();
    if (!s.file && s.listeners.empty()) {
        return;
    }
    std::string line = Line(event, fields);
    if (s.file) {
        // The JSON text has its control characters escaped, so a line break inside a field cannot
        // split the record.
        bool ok = std::fputs(line.c_str(), s.file) >= 0 && std::fputc('\n', s.file) != EOF;
        // Flushes even after a failed write, and later events still try to write.
        ok = std::fflush(s.file) == 0 && ok;
        if (!ok && !s.writeFailed) {
            // Reported once: a full disk would otherwise add a line to the log for every event.
            s.writeFailed = true;
            Log::Error("Events file {0}: write failed: {1}", s.path, std::strerror(errno));
        }
    }
    // A listener may add or remove listeners: call the ones present when the event began.
    auto listeners = s.listeners;
    // Working on the copy means a listener removed during this event may still get it, and one
    // added waits for the next.
    for (auto& l : listeners) {
        l.fn(line);
    }
}

// Ids start at 1 and are not reused after removal, so an old id cannot remove a newer listener.
int EventLog::AddListener(Listener listener) {
    int id = S().nextId++;
    S().listeners.push_back({id, std::move(listener)});
    return id;
}

void EventLog::RemoveListener(int id) {
    auto& ls = S().listeners;
    for (auto it = ls.begin(); it != ls.end(); ++it) {
        if (it->id == id) {
            ls.erase(it);
            // Erasing invalidates the iterator, and ids are unique, so the search ends here.
            return;
        }
    }
}

} // namespace engine
