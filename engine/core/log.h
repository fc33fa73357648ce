#pragma once
/// The engine's log: two levels (information and error), composite formatting with "{0}", and
/// replaceable sinks so tests can capture lines. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One captured log line.
struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes an information line, formatted with `{0}`-style placeholders.
    template <class... Args> static void Info(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Info, Format(pattern, args...));
    }
    /// Writes a warning line.
    template <class... Args> static void Warning(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Warning, Format(pattern, args...));
    }
    /// Writes an error line.
    template <class... Args> static void Error(std::string_view pattern, const Args&... args) {
        Write(LogLevel::Error, Format(pattern, args...));
    }
    /// Writes an already formatted line (no placeholder processing).
    static void Write(LogLevel level, std::string_view text);

    /// Adds a sink; returns its id. The default console sink is present until removed.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Turns the console sink (stderr for errors, stdout otherwise) on or off.
    static void SetConsole(bool enabled);
};

/// Collects every log line written while it lives (and keeps them off the console).
class LogCapture {
public:
    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    /// Number of lines equal to `text` (at any level).
    int Count(std::string_view text) const;
    /// Number of lines containing `fragment`.
    int CountContaining(std::string_view fragment) const;
    int CountLevel(LogLevel level) const;
    bool Contains(std::string_view fragment) const { return CountContaining(fragment) > 0; }
    /// All captured text joined by newlines (for failure messages).
    std::string Text() const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sinkId_ = -1;
    bool silenced_ = false;
};

} // namespace engine
