/*
 * Turns the argument list into an AppOptions value, or into one error message that names the
 * offending argument. ParseOptions first walks the arguments one by one, filling fields and
 * rejecting bad values on the spot. It then applies the rules that tie options together, which has
 * to wait until the whole line is read because options may come in any order. CheckOutputFile is a
 * separate probe that tests a path for writing and touches none of the parsed options.
 */
#include "app/app_options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

// The whole string has to be the number: "12" passes, while "12a" stops with p at the 'a' and
// fails. Empty text, a leading space or plus sign, and values outside int fail as well, because
// from_chars accepts none of them.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

// Written by hand, so a new branch or a changed default in ParseOptions needs the same change
// here. --data-dir, --assets and --set are listed although ParseOptions has no branch for them;
// the platform layer takes them first.
std::string UsageText() {
    return "Usage: shape-runner [options]\n"
           "  --headless            run with no window (offscreen rendering for --screenshot, else none)\n"
           "  --screenshot FILE     render offscreen and write the last frame as a PNG\n"
           "  --frames N            stop after N frames (default with --screenshot: 1)\n"
           "  --screenshot-at F=FILE  write frame F as a PNG (repeatable; renders offscreen)\n"
           "  --size WxH            window or screenshot size in pixels (default 540x960, portrait)\n"
           "  --input-script FILE   play pointer input from a script (docs/input-script.md)\n"
           "  --record-input FILE   record the run's pointer input as a script\n"
           "  --events FILE         write the game's events, one JSON line each (docs/events.md)\n"
           "  --level ID            after start-up, play the level row ID instead of the progress level\n"
           "  --autoplay            the game plays itself through the pointer (menu taps, steering)\n"
           "  --autoplay-runs N     with --autoplay: stop once N runs have ended (success or lose screen)\n"
           "  --pause-at N          in a window: stop advancing after frame N and keep showing it\n"
           "  --view LOCATION       show one prefab of the asset package with an orbiting camera\n"
           "  --package NAME        the package --view reads (default DefaultPackage)\n"
           "  --data-dir DIR        persistent data folder\n"
           "  --assets DIR          content folder (default: assets/ next to the program, else the source tree's)\n"
           "  --set NAME=VALUE      override a setting (repeatable)\n"
           "  --help                this text\n";
}

// When an option is repeated the later value replaces the earlier one, except for --screenshot-at,
// which adds to a list.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    o.args = args;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it, so the loop's own ++i then
        // steps past the value. The reference a stays bound to the option itself, which is why
        // messages built after this call still name the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // A whole number of at least `least` (no bound when `least` is INT_MIN), or the error `wants`.
        auto number = [&](std::optional<int>& out, int least, const std::string& wants) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            int n = 0;
            if (!ParseInt(text, n) || n < least) {
                error = a + " wants " + wants + ", not '" + text + "'";
                return false;
            }
            // Assigned only once the text has passed, so a set optional holds a checked number and
            // an unset one means the option was not given.
            out = n;
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) {
                return std::nullopt;
            }
            if (o.screenshot.empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
        } else if (a == "--frames") {
            if (!number(o.frames, 1, "a whole number of at least 1")) {
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!value(v)) {
                return std::nullopt;
            }
            // "540x960" splits at index 3 into 540 and 960. A second x, as in "1x2x3", leaves
            // "2x3" for the height, which ParseInt refuses. The npos test has to come first, since
            // the substr calls rely on a found position.
            auto x = v.find('x');
            int w = 0;
            int h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                error = "--size wants WIDTHxHEIGHT between 16 and 8192 pixels, not '" + v + "'";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--screenshot-at") {
            if (!value(v)) {
                return std::nullopt;
            }
            // Splits at the first '=', so the file name may hold more of them: "60=a=b.png" is
            // frame 60 and file "a=b.png". The eq + 1 == v.size() test refuses an empty file name.
            auto eq = v.find('=');
            int n = 0;
            if (eq == std::string::npos || !ParseInt(v.substr(0, eq), n) || n < 1 || eq + 1 == v.size()) {
                error = "--screenshot-at wants FRAME=FILE with a frame of at least 1, not '" + v + "'";
                return std::nullopt;
            }
            o.screenshotsAt.push_back({n, v.substr(eq + 1)});
        } else if (a == "--input-script" || a == "--record-input" || a == "--events") {
            // These three differ only in the field they fill, so they share one reference and one
            // check for an empty name.
            std::string& target = a == "--input-script"   ? o.inputScript
                                  : a == "--record-input" ? o.recordInput
                                                          : o.events;
            if (!value(target)) {
                return std::nullopt;
            }
            if (target.empty()) {
                error = a + " needs a file name";
                return std::nullopt;
            }
        } else if (a == "--level") {
            // INT_MIN as the lower bound lets zero and negative ids through. Whether a row with
            // this id exists is found out by RunApp once the game is ready.
            if (!number(o.level, std::numeric_limits<int>::min(), "the id of a level row (a whole number)")) {
                return std::nullopt;
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-runs") {
            if (!number(o.autoplayRuns, 1, "a number of runs of at least 1")) {
                return std::nullopt;
            }
        } else if (a == "--pause-at") {
            if (!number(o.pauseAt, 1, "a frame of at least 1")) {
                return std::nullopt;
            }
        } else if (a == "--view") {
            if (!value(o.view)) {
                return std::nullopt;
            }
            if (o.view.empty()) {
                error = "--view needs the location of a prefab, not an empty name";
                return std::nullopt;
            }
        } else if (a == "--package") {
            if (!value(o.package)) {
                return std::nullopt;
            }
            // Separators, "." and ".." are refused so that the name stays a single folder directly
            // below the assets root.
            if (o.package.empty() || o.package.find_first_of("/\\") != std::string::npos || o.package == "." ||
                o.package == "..") {
                error = "--package wants a package name (a folder of the assets root), not '" + o.package + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "' (try --help)";
            return std::nullopt;
        }
    }
    // The last frame that some picture needs; --screenshot alone needs one. Without --frames it
    // becomes the run length: shots at 60 and 240 give a run of 240 frames. With --frames 100 the
    // shot at 240 is an error, as that frame would never come.
    int lastShot = o.screenshot.empty() ? 0 : 1;
    for (const AppOptions::FrameShot& shot : o.screenshotsAt) {
        lastShot = std::max(lastShot, shot.frame);
        if (o.frames && shot.frame > *o.frames) {
            error = "--screenshot-at " + std::to_string(shot.frame) + "=" + shot.file + " is after the last frame (" +
                    std::to_string(*o.frames) + ")";
            return std::nullopt;
        }
    }
    if (lastShot > 0 && !o.frames) {
        o.frames = lastShot;
    }
    if (o.autoplayRuns && !o.autoplay) {
        error = "--autoplay-runs counts the runs of --autoplay; give --autoplay too";
        return std::nullopt;
    }
    if (o.autoplay && (!o.inputScript.empty() || !o.view.empty())) {
        error = "--autoplay plays with its own finger; it does not go with --input-script or --view";
        return std::nullopt;
    }
    // Holding a frame needs a window, and both --headless and screenshots make RunApp go without
    // one.
    if (o.pauseAt && (o.headless || o.WantsScreenshots())) {
        error = "--pause-at holds a frame in the window; it does not go with --headless or screenshots";
        return std::nullopt;
    }
    return o;
}

// O_EXCL makes the first open succeed only if it created the file itself, so the unlink that
// follows cannot remove a file that was there before.
bool CheckOutputFile(const std::string& path, std::string& error) {
    // Opened without truncating: an existing file keeps its content until the real write.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.c_str()); // it was not there before
        return true;
    }
    // The path exists, so it is opened again without O_CREAT. O_NONBLOCK keeps the open from
    // hanging on a named pipe that has no reader; it fails instead. The message below then reports
    // the errno of this second open.
    if (errno == EEXIST) {
        const int existing = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (existing >= 0) {
            ::close(existing);
            return true;
        }
    }
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

} // namespace app
