/*
 * Turns script text into timed pointer steps, plays such steps back as input events, and writes
 * live input out as the same kind of text. Parse builds the step list with frame numbers that
 * never go down, because a wait cannot be negative, and the player relies on that order to walk
 * the list with a single index. The recorder wraps another source, leaves that source's events as
 * they are and notes the primary pointer's share of them. Player and recorder both count frames by
 * the current world's clock, so a recorded wait means the same on replay.
 */
#include "engine/input/input_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Whitespace-separated words of a line, without its comment.
std::vector<std::string_view> Words(std::string_view line) {
    // The comment goes first, so a '#' ends the line even in the middle of a word. The returned
    // words are views into the caller's text and must not outlive it.
    if (auto hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        // '\r' counts as a blank because Load reads in binary mode: with CRLF line ends, "wait
        // 30\r" would otherwise fail as a number.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            out.push_back(line.substr(start, i - start));
        }
    }
    return out;
}

bool ParseFloat(std::string_view s, float& out) {
    // The whole word has to be used up, so "12px" fails. from_chars also reads "inf" and "nan",
    // which the finite test turns away.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool ParseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSize(std::string_view s, IVec2& out) {
    auto x = s.find('x');
    // "540x960" splits into 540 and 960, while "540x" fails on its empty second half. A failure
    // may leave `out` half written, which is harmless in Parse because it gives up at once.
    return x != std::string_view::npos && ParseInt(s.substr(0, x), out.x) && ParseInt(s.substr(x + 1), out.y) &&
           out.x > 0 && out.y > 0;
}

// The shortest text that reads back as the same float.
std::string Number(float v) {
    // A float's shortest form has at most nine significant digits plus sign, point and exponent,
    // so 32 characters suffice and the result's error code is not needed.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& source, std::string& error) {
    InputScript script;
    int frame = 1;
    bool pixels = false;
    IVec2 screen{0, 0};
    int lineNo = 0;
    size_t pos = 0;
    // Returns nullopt so that a bad line can be reported and left with one `return fail(...)`. It
    // captures by reference and so names the line being read at that moment.
    auto fail = [&](const std::string& what) {
        error = Format("{0}:{1}: {2}", source, lineNo, what);
        return std::nullopt;
    };
    // `<=` lets a last line without a newline through; `pos` then becomes size + 1, which ends the
    // loop. Empty text is read as one blank line and gives a valid script without steps.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::vector<std::string_view> w = Words(line);
        if (w.empty()) {
            continue;
        }
        std::string_view cmd = w[0];
        if (cmd == "wait") {
            int n = 0;
            if (w.size() != 2 || !ParseInt(w[1], n) || n < 0) {
                return fail("wait wants a number of frames (0 or more), e.g. \"wait 30\"");
            }
            // Compares by subtraction because `frame + n` could overflow. At frame 31 the longest
            // wait accepted is 99999969, and since `frame` never passes the limit the right side
            // is never negative.
            if (n > 100000000 - frame) {
                return fail("wait goes beyond frame 100000000");
            }
            frame += n;
        } else if (cmd == "units") {
            if (w.size() != 2 || (w[1] != "canvas" && w[1] != "pixels")) {
                return fail("units wants \"canvas\" or \"pixels\"");
            }
            pixels = w[1] == "pixels";
        } else if (cmd == "screen") {
            if (w.size() != 2 || !ParseSize(w[1], screen)) {
                return fail("screen wants WIDTHxHEIGHT in pixels, e.g. \"screen 540x960\"");
            }
        } else if (cmd == "press" || cmd == "move" || cmd == "release" || cmd == "tap") {
            Step s;
            if (w.size() != 3 || !ParseFloat(w[1], s.position.x) || !ParseFloat(w[2], s.position.y)) {
                return fail(Format("{0} wants a position X Y, e.g. \"{0} 540 960\"", cmd));
            }
            s.action = cmd == "press"     ? Action::Press
                       : cmd == "move"    ? Action::Move
                       : cmd == "release" ? Action::Release
                                          : Action::Tap;
            // Each step takes a copy of the frame, units and screen size in force here, so a later
            // `wait`, `units` or `screen` line leaves earlier steps alone. After "wait 30" at the
            // top of a script this is frame 31.
            s.frame = frame;
            s.pixels = pixels;
            s.screen = pixels ? screen : IVec2(0, 0);
            s.line = lineNo;
            script.steps_.push_back(s);
        } else {
            return fail(Format("unknown command \"{0}\" (wait, press, move, release, tap, units, screen)", cmd));
        }
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    // A folder opens as a stream that reads as empty: it would pass for a script without steps.
    std::error_code ec;
    // With an error code passed in, a missing path gives false instead of an exception, and
    // opening the stream below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        error = Format("cannot read the input script {0}: it is a folder, not a file", path);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Format("cannot read the input script {0}: {1}", path, std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // The temporary string lives until Parse returns, and the steps keep no views into it.
    return Parse(ss.str(), path, error);
}

Vec2 InputScript::ToPixels(const Step& step, IVec2 screenSize) {
    Vec2 size(static_cast<float>(screenSize.x), static_cast<float>(screenSize.y));
    if (!step.pixels) {
        // Each axis scales by itself: canvas (540, 960) on a 540x960 screen becomes (270, 480).
        return step.position * size / kScriptCanvasSize;
    }
    // A step without a recorded size is used as it stands, which also keeps zero out of the
    // division below. An equal size skips the scaling so that no rounding creeps in.
    if (step.screen.x <= 0 || step.screen == screenSize) {
        return step.position; // taken at this very size: exact
    }
    return step.position * size / Vec2(static_cast<float>(step.screen.x), static_cast<float>(step.screen.y));
}

void ScriptPlayerInput::Drain(std::vector<InputEvent>& out) {
    World* w = World::CurrentOrNull();
    // Without a world the frame is 0, and as parsed steps start at frame 1, nothing is delivered
    // yet.
    const int frame = w ? w->Clock().frameCount : 0;
    const IVec2 screen(Screen::Width(), Screen::Height());
    const auto& steps = script_.Steps();
    // `<=` rather than `==` catches up when the counter skips: going from frame 5 to 8 delivers
    // the steps of 6, 7 and 8 in one call, in script order.
    while (next_ < steps.size() && steps[next_].frame <= frame) {
        const InputScript::Step& s = steps[next_++];
        Vec2 p = InputScript::ToPixels(s, screen);
        switch (s.action) {
        case InputScript::Action::Press:
            // The move comes before the button change, so a reader that follows the pointer by its
            // moves already has the new position.
            out.push_back({InputEvent::Kind::PointerMove, 0, p});
            out.push_back({InputEvent::Kind::ButtonDown, 0, p});
            break;
        case InputScript::Action::Move:
            out.push_back({InputEvent::Kind::PointerMove, 0, p});
            break;
        case InputScript::Action::Release:
            out.push_back({InputEvent::Kind::PointerMove, 0, p});
            out.push_back({InputEvent::Kind::ButtonUp, 0, p});
            break;
        case InputScript::Action::Tap:
            out.push_back({InputEvent::Kind::PointerMove, 0, p});
            out.push_back({InputEvent::Kind::ButtonDown, 0, p});
            out.push_back({InputEvent::Kind::ButtonUp, 0, p});
            break;
        }
    }
}

InputRecorder::InputRecorder(std::shared_ptr<InputSource> inner, const std::string& path, std::string* error)
    : inner_(std::move(inner)), path_(path) {
    // Mode "w" empties an existing file. If opening fails, `file_` stays null and the object still
    // passes events through, just without recording.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error) {
            *error = Format("cannot write the input recording {0}: {1}", path, std::strerror(errno));
        }
        return;
    }
    Write("# Shape Runner input recording (replay with --input-script)");
    Write("units pixels");
}

InputRecorder::~InputRecorder() {
    Close();
}

void InputRecorder::Close() {
    if (file_) {
        std::fclose(file_);
        // Null marks the recorder as closed: a second Close does nothing, and Drain goes on
        // forwarding.
        file_ = nullptr;
    }
}

void InputRecorder::Write(const std::string& line) {
    if (!file_) {
        return;
    }
    bool ok = std::fputs(line.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF;
    // Flushed line by line: a run that ends abruptly keeps what was recorded.
    ok = std::fflush(file_) == 0 && ok;
    // A failure is logged once, not for every line; later lines are still tried.
    if (!ok && !writeFailed_) {
        writeFailed_ = true;
        Log::Error("Input recording {0}: write failed: {1}", path_, std::strerror(errno));
    }
}

void InputRecorder::Drain(std::vector<InputEvent>& out) {
    // `out` may already hold events from elsewhere; those before this index are not recorded.
    const size_t first = out.size();
    if (inner_) {
        inner_->Drain(out);
    }
    if (!file_ || out.size() == first) {
        return;
    }
    World* w = World::CurrentOrNull();
    const int frame = w ? w->Clock().frameCount : lastFrame_;
    auto command = [&](const char* name, Vec2 p) {
        // `lastFrame_` starts at 1, the frame Parse starts in, so a first event in frame 31 writes
        // "wait 30". Further events in the same frame write no wait.
        if (frame > lastFrame_) {
            Write(Format("wait {0}", frame - lastFrame_));
            lastFrame_ = frame;
        }
        IVec2 screen(Screen::Width(), Screen::Height());
        // `screen_` starts as 0x0, so the first real size is written ahead of the first position,
        // and again after each change.
        if (screen != screen_) {
            screen_ = screen;
            Write(Format("screen {0}x{1}", screen.x, screen.y));
        }
        Write(Format("{0} {1} {2}", name, Number(p.x), Number(p.y)));
    };
    for (size_t i = first; i < out.size(); ++i) {
        const InputEvent& e = out[i];
        switch (e.kind) {
        case InputEvent::Kind::ButtonDown:
            if (e.id == 0) {
                command("press", e.position);
            }
            break;
        case InputEvent::Kind::ButtonUp:
            if (e.id == 0) {
                command("release", e.position);
            }
            break;
        case InputEvent::Kind::PointerMove:
            command("move", e.position);
            break;
        case InputEvent::Kind::TouchDown:
            // While one finger is held, others are left out: with finger 3 down, finger 5 writes
            // nothing until 3 lifts.
            if (finger_ < 0) {
                finger_ = e.id;
                command("press", e.position);
            }
            break;
        case InputEvent::Kind::TouchMove:
            if (e.id == finger_) {
                command("move", e.position);
            }
            break;
        case InputEvent::Kind::TouchUp:
            if (e.id == finger_) {
                finger_ = -1;
                command("release", e.position);
            }
            break;
        // The script format has no scroll command, so the event is only passed on.
        case InputEvent::Kind::Scroll:
            break;
        }
    }
}

} // namespace engine
