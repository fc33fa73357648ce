#pragma once
/// `EventLog`: the game's events as they happen, one JSON object per line, for tests, tools (the
/// autoplay bot, the level checker) and people watching a run:
///
///     {"event":"level_loaded","frame":42,"time":0.7,"mode":0,"index":3,"id":4}
///
/// Every line has "event" (the name), "frame" (the world's frame counter) and "time" (seconds of
/// scaled game time), then the event's own fields in the order given. The app opens the file
/// with `--events FILE`; every line is flushed when it is written, so a reader sees it at once
/// and a killed run loses nothing. Emitting with no file open and no listener costs nothing but
/// the call. The events and their fields are listed in docs/events.md. Main thread only.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// One field of an event: a name and a boolean, whole number, number or text.
struct EventField {
    enum class Kind { Bool, Int, Number, Text };

    EventField(std::string_view n, bool v) : name(n), kind(Kind::Bool), boolean(v) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    EventField(std::string_view n, I v) : name(n), kind(Kind::Int), integer(static_cast<long long>(v)) {}
    EventField(std::string_view n, double v) : name(n), kind(Kind::Number), number(v) {}
    EventField(std::string_view n, float v) : name(n), kind(Kind::Number), number(static_cast<double>(v)) {}
    EventField(std::string_view n, std::string_view v) : name(n), kind(Kind::Text), text(v) {}
    EventField(std::string_view n, const char* v) : name(n), kind(Kind::Text), text(v ? v : "") {}
    EventField(std::string_view n, const std::string& v) : name(n), kind(Kind::Text), text(v) {}

    std::string_view name;
    Kind kind;
    bool boolean = false;
    long long integer = 0;
    double number = 0.0;
    std::string_view text;
};

class EventLog {
public:
    /// Receives every emitted event as its JSON line (without the newline).
    using Listener = std::function<void(const std::string& line)>;

    /// Starts writing events to `path` (the file is replaced). False, with `error` naming the
    /// file and the cause, when it cannot be created; the previous file, if any, stays open.
    static bool Open(const std::string& path, std::string* error = nullptr);
    /// Stops writing (the file is complete: every line was flushed when it was written).
    static void Close();
    /// Whether a file is open.
    static bool IsOpen();
    /// The open file's path (empty when none).
    static const std::string& Path();

    /// Writes one event (see the top of this file) to the file and the listeners.
    static void Emit(std::string_view event, std::initializer_list<EventField> fields = {});

    /// Adds a listener; returns its id.
    static int AddListener(Listener listener);
    /// Removes a listener (unknown ids are ignored).
    static void RemoveListener(int id);
};

} // namespace engine
