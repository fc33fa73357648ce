/*
 * Checks the text format that drives the pointer from a file, from parsing through playback to
 * recording. A script is parsed into steps tied to frame numbers, and a player installed as the
 * input source feeds them to the pointer state as the world steps. Malformed text and unreadable
 * paths must fail with a message that names the place. The last test closes the loop: a recorder
 * wraps a live source, and its file, played in a second world, must give the same pointer states.
 */
#include "engine/input/input_script.h"

#include <fstream>
#include <sstream>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class InputScriptTest : public testing_support::WorldFixture {
protected:
    // The screen size is global state, so the destructor puts 1080 x 1920 back for later tests. At
    // 540 x 960 a canvas position is exactly twice its pixel position, which keeps the expected
    // values simple.
    InputScriptTest() { Screen::SetSize(540, 960); }
    ~InputScriptTest() override { Screen::SetSize(1080, 1920); }

    InputScript MustParse(const std::string& text) {
        std::string error;
        auto s = InputScript::Parse(text, "test.script", error);
        EXPECT_TRUE(s) << error;
        // A failed parse yields an empty script, so the caller never dereferences an empty
        // optional and the test reports the parse error instead.
        return s ? *s : InputScript{};
    }
    std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(InputScriptTest, CommandsHappenInTheirFramesAtCanvasOrPixelPositions) {
    InputScript s = MustParse("# a drag\n"
                              "press 540 960   # the middle\n"
                              "wait 2\n"
                              "move 810 960\n"
                              "units pixels\n"
                              "wait 1\n"
                              "release 100 50\n"
                              "screen 270x480\n"
                              "tap 135 240\n");
    // Press, move, release and tap make steps; wait, units and screen only change how later lines
    // are read. Frames start at 1, so the waits of 2 and 1 put the move in frame 3 and both the
    // release and the tap in frame 4.
    ASSERT_EQ(s.Steps().size(), 4u);
    EXPECT_EQ(s.Steps()[0].frame, 1);
    EXPECT_EQ(s.Steps()[1].frame, 3);
    EXPECT_EQ(s.Steps()[2].frame, 4);
    EXPECT_EQ(s.LastFrame(), 4);

    Input::System().SetSource(std::make_shared<ScriptPlayerInput>(s));
    Step();
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 480)); // canvas 1080 x 1920 onto 540 x 960
    Step();
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 480)); // nothing in frame 2
    Step();
    // Still in canvas units, since the move precedes the units line: 810 / 2 = 405 and 960 / 2 =
    // 480.
    EXPECT_EQ(Input::PointerPosition(), Vec2(405, 480));
    Step();
    // Frame 4: the release in pixels, then a tap given at half the screen size, scaled up.
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_FALSE(Input::PointerHeld());
    // The tap was written for a 270 x 480 screen, so (135, 240) doubles to (270, 480). Being the
    // later step of the frame, it also overrides the release position.
    EXPECT_EQ(Input::PointerPosition(), Vec2(270, 480));
    auto* player = static_cast<ScriptPlayerInput*>(Input::System().Source());
    EXPECT_TRUE(player->Finished());
}

TEST_F(InputScriptTest, BadLinesAreNamedWithTheirLine) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Each text must fail with a message containing the given part. Blank lines count towards the
    // line number, nan is refused as a coordinate, and surplus arguments are an error rather than
    // ignored.
    const Case cases[] = {
        {"press 1\n", "test.script:1: press wants a position"},
        {"wait 1\nwait -3\n", "test.script:2: wait wants a number"},
        {"\n\nclick 1 2\n", "test.script:3: unknown command \"click\""},
        {"units inches\n", "units wants"},
        {"screen 540\n", "screen wants WIDTHxHEIGHT"},
        {"move 1 nan\n", "move wants a position"},
        {"tap 1 2 3\n", "tap wants a position"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "test.script", error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load((dataFolder.Path() / "none.script").string(), error));
    EXPECT_NE(error.find("none.script"), std::string::npos) << error;
    // A folder reads as nothing at all: it must not pass for an empty script.
    const std::filesystem::path folder = dataFolder.Path() / "folder.script";
    std::filesystem::create_directory(folder);
    // Cleared so that the message of the failed load above cannot be mistaken for this one's.
    error.clear();
    EXPECT_FALSE(InputScript::Load(folder.string(), error));
    EXPECT_NE(error.find(folder.string() + ": it is a folder"), std::string::npos) << error;
}

// What a recording writes replays to the same pointer state, frame by frame, at the same size.
TEST_F(InputScriptTest, RecordingReplaysExactly) {
    auto file = dataFolder.Path() / "rec.script";
    auto scripted = std::make_shared<ScriptedInput>();
    std::string error;
    // The recorder sits between the scripted source and the input system, so the live run reads
    // its pointer state through it.
    auto recorder = std::make_shared<InputRecorder>(scripted, file.string(), &error);
    ASSERT_TRUE(recorder->IsOpen()) << error;
    Input::System().SetSource(recorder);

    struct Seen {
        bool held, pressed, released;
        Vec2 pos;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> live;
    auto look = [] {
        return Seen{Input::PointerHeld(), Input::PointerPressed(), Input::PointerReleased(), Input::PointerPosition()};
    };
    Step(3);
    scripted->Press({100.25f, 333.3f});
    Step();
    live.push_back(look());
    for (int i = 0; i < 4; ++i) {
        // The first pass moves to the position already held; later ones add 17.1 pixels each,
        // giving fractions that the text must carry without loss.
        scripted->Move({100.25f + 17.1f * static_cast<float>(i), 333.3f});
        Step(2);
        live.push_back(look());
    }
    scripted->Release();
    Step();
    live.push_back(look());
    // Closed before the file is read back, so that the text is complete.
    recorder->Close();

    std::string text = Read(file);
    EXPECT_NE(text.find("wait 3\nscreen 540x960\nmove 100.25 333.3\npress 100.25 333.3\n"), std::string::npos) << text;
    auto script = InputScript::Load(file.string(), error);
    ASSERT_TRUE(script) << error;

    // A newly made world becomes the current one, so it is created before the player is installed
    // and stepped in place of the fixture's world.
    World replay;
    Input::System().SetSource(std::make_shared<ScriptPlayerInput>(*script));
    std::vector<Seen> replayed;
    // The steps and looks follow the live run one for one: 3 idle frames, 1 for the press, 4 times
    // 2 for the moves, 1 for the release. Changing either side alone would compare different
    // frames.
    replay.Step(3);
    replay.Step(1);
    replayed.push_back(look());
    for (int i = 0; i < 4; ++i) {
        replay.Step(2);
        replayed.push_back(look());
    }
    replay.Step(1);
    replayed.push_back(look());
    EXPECT_EQ(replayed, live);
}

} // namespace
