// The game in a real window on a virtual X server (Xvfb): the real mouse, moved and pressed with
// xdotool, reaches the game through the letterboxed frame; Escape ends it cleanly; and the
// window shows the same pixels the offscreen renderer draws for the same frame.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool, Status) that gtest's own names would collide with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/assets/texture.h"
#include "tests/support/run_command.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A child process with a changed environment; killed (if still running) when it goes.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
          int keepFd = -1) {
        pid_ = fork();
        if (pid_ == 0) {
            for (auto& [k, v] : env) {
                if (v.empty()) {
                    unsetenv(k.c_str());
                } else {
                    setenv(k.c_str(), v.c_str(), 1);
                }
            }
            // Quiet children: what the test needs comes through the events file and the display.
            int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            (void)keepFd; // inherited: Xvfb writes its display number to it
            std::vector<char*> args;
            for (const std::string& a : argv) {
                args.push_back(const_cast<char*>(a.c_str()));
            }
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGTERM);
            Wait();
        }
    }
    /// Waits for the end; the exit status, or -1 when it did not exit normally.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// Waits at most `seconds` for the end; -2 when it is still running.
    int WaitFor(double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -2;
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

bool PollUntil(const std::function<bool()>& done, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

std::vector<nlohmann::json> Events(const fs::path& file, const std::string& name) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j["event"] == name) {
            out.push_back(j);
        }
    }
    return out;
}

std::string Shell(const std::string& command) {
    return testing_support::RunCommand(command).output;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("shape-runner-window-test-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A virtual X server on a free display: Xvfb writes the number it took to the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                                "0", "1280x1024x24", "-nolisten", "tcp"},
                                       std::vector<std::pair<std::string, std::string>>{}, fds[1]);
        close(fds[1]);
        char buf[16] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        ASSERT_GT(n, 0) << "Xvfb did not start (scripts/install-deps.sh installs it)";
        display = ":" + std::string(buf, static_cast<size_t>(n)).substr(0, std::string(buf).find('\n'));
        x = XOpenDisplay(display.c_str());
        ASSERT_NE(x, nullptr) << display;
    }
    void TearDown() override {
        if (x) {
            XCloseDisplay(x);
        }
        xvfb.reset();
        fs::remove_all(dir);
    }

    // The game in a window on the virtual display.
    std::unique_ptr<Child> StartGame(const std::vector<std::string>& extra) {
        std::vector<std::string> argv = {SR_APP_BINARY, "--data-dir", (dir / "data").string(), "--events",
                                         (dir / "ev.jsonl").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return std::make_unique<Child>(
            argv,
            std::vector<std::pair<std::string, std::string>>{
                {"DISPLAY", display}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"WAYLAND_DISPLAY", ""}});
    }
    std::string Xdo(const std::string& args) { return Shell("DISPLAY=" + display + " xdotool " + args); }
    unsigned long GameWindow() {
        std::string id = Xdo("search --sync --onlyvisible --name 'Shape Runner'");
        return std::stoul(id.substr(0, id.find('\n')));
    }

    fs::path dir;
    std::unique_ptr<Child> xvfb;
    std::string display;
    Display* x = nullptr;
    std::vector<unsigned char> windowPixels; // RGB, rows from the top
};

TEST_F(WindowTest, TheRealMouseReachesTheGameThroughTheLetterboxAndEscapeEndsItCleanly) {
    auto game = StartGame({});
    // The game's own progress gets up to 90 s: a sanitizer build on a busy machine is slow.
    ASSERT_TRUE(PollUntil([&] { return !Events(dir / "ev.jsonl", "startup_finished").empty(); }, 90))
        << "no start-up in the window";
    unsigned long win = GameWindow();
    XWindowAttributes attrs{};
    XGetWindowAttributes(x, win, &attrs);
    EXPECT_EQ(attrs.width, 540); // portrait by default
    EXPECT_EQ(attrs.height, 960);

    // Wider than portrait: the picture keeps its shape (394 x 700, centred at x 203).
    Xdo("windowsize " + std::to_string(win) + " 800 700");
    ASSERT_TRUE(PollUntil(
        [&] {
            XGetWindowAttributes(x, win, &attrs);
            return attrs.width == 800 && attrs.height == 700;
        },
        10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a few frames to take the new size
    // A quarter across and three quarters down the picture: canvas (270, 480).
    const int px = 203 + 394 / 4;
    const int py = 700 * 3 / 4;
    Xdo("mousemove --window " + std::to_string(win) + " " + std::to_string(px) + " " + std::to_string(py) +
        " mousedown 1 sleep 0.1 mouseup 1");
    ASSERT_TRUE(PollUntil([&] { return !Events(dir / "ev.jsonl", "pointer_up").empty(); }, 10));
    auto down = Events(dir / "ev.jsonl", "pointer_down");
    ASSERT_EQ(down.size(), 1u);
    EXPECT_NEAR(down[0]["x"].get<double>(), 270.0, 4.0);
    EXPECT_NEAR(down[0]["y"].get<double>(), 480.0, 4.0);
    EXPECT_NEAR(down[0]["px"].get<double>(), 394.0 / 4, 1.5); // screen pixels of the 394 x 700 picture

    Xdo("key --window " + std::to_string(win) + " Escape");
    EXPECT_EQ(game->WaitFor(15), 0);
    auto quit = Events(dir / "ev.jsonl", "quit");
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit[0]["reason"], "window");
    // The progress file is complete (the save tool decodes it).
    EXPECT_EQ(Shell(std::string(SR_SAVE_TOOL) + " check " + (dir / "data" / "d.dat").string() + " >/dev/null; echo $?"),
              "0\n");
}

TEST_F(WindowTest, TheWindowShowsWhatTheOffscreenRendererDrawsForTheSameFrame) {
    const int frame = 45;
    {
        auto game = StartGame({"--pause-at", std::to_string(frame)});
        ASSERT_TRUE(PollUntil([&] { return !Events(dir / "ev.jsonl", "paused").empty(); }, 90)) << "never paused";
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the held frame is presented again
        unsigned long win = GameWindow();
        XImage* image = XGetImage(x, win, 0, 0, 540, 960, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        windowPixels.resize(540 * 960 * 3);
        for (int yy = 0; yy < 960; ++yy) {
            for (int xx = 0; xx < 540; ++xx) {
                unsigned long p = XGetPixel(image, xx, yy);
                unsigned char* out = &windowPixels[(static_cast<size_t>(yy) * 540 + xx) * 3];
                out[0] = static_cast<unsigned char>((p & image->red_mask) >> 16);
                out[1] = static_cast<unsigned char>((p & image->green_mask) >> 8);
                out[2] = static_cast<unsigned char>(p & image->blue_mask);
            }
        }
        XDestroyImage(image);
        Xdo("key --window " + std::to_string(win) + " Escape");
        EXPECT_EQ(game->WaitFor(15), 0);
    }
    // The same frame offscreen, from a fresh progress file as the window run had.
    fs::remove_all(dir / "data");
    const std::string shot = (dir / "offscreen.png").string();
    std::string out =
        Shell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(SR_APP_BINARY) + " --data-dir " +
              (dir / "data").string() + " --screenshot-at " + std::to_string(frame) + "=" + shot + " 2>&1");
    std::ifstream in(shot, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << out;
    auto offscreen = engine::Texture::Decode(bytes.data(), bytes.size());
    ASSERT_EQ(offscreen->Width(), 540);
    ASSERT_EQ(offscreen->Height(), 960);

    int differing = 0;
    long long lit = 0;
    const auto& px = offscreen->Pixels();
    for (size_t i = 0; i < 540u * 960u; ++i) {
        bool same = true;
        for (int c = 0; c < 3; ++c) {
            same = same && std::abs(int(px[i * 4 + c]) - int(windowPixels[i * 3 + c])) <= 1;
            lit += windowPixels[i * 3 + c];
        }
        differing += same ? 0 : 1;
    }
    EXPECT_GT(lit, 540LL * 960 * 3 * 20) << "the window is (nearly) black";
    EXPECT_LE(differing, 540 * 960 / 1000) << differing << " pixels differ";
}

} // namespace
