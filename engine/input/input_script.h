#pragma once
/// Input scripts: pointer input written down frame by frame, so a whole play-through (menu taps
/// included) can be replayed headless, and a run's real input can be recorded and replayed
/// exactly. The format is plain text, one command a line (docs/input-script.md):
///
///     # comment
///     units canvas        # positions in canvas units (1080 x 1920, origin bottom-left; the default)
///     units pixels        # positions in screen pixels (origin bottom-left)
///     screen 540x960      # the screen size pixel positions were taken at (they scale to another)
///     wait 30             # the next commands happen 30 frames later
///     press 540 400       # the primary pointer goes down here
///     move 700 400        # ... moves here
///     release 700 400     # ... and goes up here
///     tap 540 300         # press and release within one frame
///
/// Commands before the first `wait` happen in frame 1. Main thread only.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/math/types.h"

namespace engine {

/// The canvas a script's canvas units refer to (the UI's reference resolution).
inline constexpr Vec2 kScriptCanvasSize{1080.0f, 1920.0f};

/// A parsed script: pointer actions with the frame they happen in.
class InputScript {
public:
    enum class Action { Press, Move, Release, Tap };
    struct Step {
        int frame = 1;
        Action action = Action::Move;
        Vec2 position{0.0f};
        bool pixels = false; ///< position in pixels (else canvas units)
        IVec2 screen{0, 0};  ///< for pixels: the screen size they were taken at (0: the current one)
        int line = 0;        ///< line of the script, for messages
    };

    /// Reads a script. `source` names it in messages. Nothing (with `error` as
    /// "<source>:<line>: <what is wrong>") for a line that is not a command of the format.
    static std::optional<InputScript> Parse(std::string_view text, const std::string& source, std::string& error);
    /// Reads a script file; nothing (with `error` naming the file) when it cannot be read or parsed.
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    const std::vector<Step>& Steps() const { return steps_; }
    /// The frame of the last command (0 for an empty script).
    int LastFrame() const { return steps_.empty() ? 0 : steps_.back().frame; }

    /// The screen position (pixels, origin bottom-left) of a step on a screen of `screenSize`.
    static Vec2 ToPixels(const Step& step, IVec2 screenSize);

private:
    std::vector<Step> steps_;
};

/// An input source that plays a script: in each frame's input step it delivers the commands of
/// that frame (by the world's frame counter), converted to pixels of the current screen.
class ScriptPlayerInput : public InputSource {
public:
    explicit ScriptPlayerInput(InputScript script) : script_(std::move(script)) {}
    void Drain(std::vector<InputEvent>& out) override;
    /// Every command has been delivered.
    bool Finished() const { return next_ >= script_.Steps().size(); }
    const InputScript& Script() const { return script_; }

private:
    InputScript script_;
    size_t next_ = 0;
};

/// An input source that passes another source's events on and writes its primary-pointer input
/// (left button and pointer moves; the first finger of a touch screen as the same pointer) to a
/// script file as it happens, in pixels with the screen size, so a replay on the same screen
/// size is exact and one on another size scales.
class InputRecorder : public InputSource {
public:
    /// Records `inner`'s events into `path`. Check `IsOpen()`: false (with `error`) when the file
    /// cannot be created.
    InputRecorder(std::shared_ptr<InputSource> inner, const std::string& path, std::string* error = nullptr);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    void Drain(std::vector<InputEvent>& out) override;
    /// Writes what is buffered and closes the file (the destructor does it too).
    void Close();

private:
    void Write(const std::string& line);
    std::shared_ptr<InputSource> inner_;
    std::FILE* file_ = nullptr;
    std::string path_;
    int lastFrame_ = 1;
    IVec2 screen_{0, 0};
    int finger_ = -1; // the touch that acts as the primary pointer
    bool writeFailed_ = false;
};

} // namespace engine
