/*
 * Turns the command line, the environment and a settings file into process-wide state, and answers
 * questions about platform, folders and network from it. Init handles the folder options first,
 * because they decide where the settings file is found, and only then loads the settings layers.
 * The folder getters and setters share one state object; without an override they fall back to
 * environment variables and defaults. Quitting stores a flag and a status in that same state,
 * which other code has to poll.
 */
#include "engine/platform/application.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
struct AppState {
    std::string dataPath;
    std::string assetsPath;
    bool quit = false;
    int exitStatus = 0;
    // Zero point of RealTime, taken when the state is first used rather than when RealTime is
    // first called.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
// Built on the first call, so it can be used from any initialisation order.
AppState& A() {
    static AppState s;
    return s;
}

} // namespace

// Follows the kernel's link to the running binary, so the answer does not depend on the working
// directory or on argv[0]. AssetsPath skips its executable-folder step when this is empty.
std::string Application::ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// Starts at 1 because argv[0] is the program name, not an argument.
std::vector<std::string> Application::Init(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return Init(args);
}

// Collects problems instead of stopping at the first, so one SettingsError can report them
// together. Only a missing content folder ends the work early, since the settings file would be
// looked for inside it.
std::vector<std::string> Application::Init(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    std::vector<std::string> sets;
    std::vector<std::string> problems;
    // "--name VALUE" or "--name=VALUE"; false when `a` is not this option.
    auto option = [&](const std::string& name, size_t& i, std::string& value) {
        // Returning true means the argument was recognised, even when its value is missing or
        // empty; the problem is then already noted and the callers skip the empty value. The
        // separate-word form advances `i`, so the loop does not see the value again as an
        // argument.
        const std::string& a = args[i];
        if (a == name) {
            if (i + 1 >= args.size()) {
                problems.push_back(name + " needs a value");
                return true;
            }
            value = args[++i];
        } else if (a.rfind(name + "=", 0) == 0) {
            // The prefix test includes the equals sign, so only the first one separates:
            // "--set=platform=android" gives "platform=android".
            value = a.substr(name.size() + 1);
        } else {
            return false;
        }
        if (value.empty()) {
            problems.push_back(name + " needs a value, not an empty one");
        }
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (option("--data-dir", i, value)) {
            if (!value.empty()) {
                SetPersistentDataPath(value);
            }
        } else if (option("--assets", i, value)) {
            if (!value.empty()) {
                SetAssetsPath(value);
            }
        } else if (option("--set", i, value)) {
            if (!value.empty()) {
                // Held back until the file and the environment are loaded; applied now, they would
                // come before the layers they are meant to override.
                sets.push_back("--set");
                sets.push_back(value);
            }
        } else {
            rest.push_back(args[i]);
        }
    }
    auto add = [&](std::vector<std::string> more) { problems.insert(problems.end(), more.begin(), more.end()); };
    // A content folder that is not there would only show up as settings the file did not give.
    if (std::error_code ec; !fs::is_directory(AssetsPath(), ec)) {
        problems.push_back("the content folder " + AssetsPath() + " is not there (--assets or SHAPE_RUNNER_ASSETS)");
        throw SettingsError(std::move(problems));
    }
    // Lowest layer first: the file, then the environment, then the command line. SettingsFile
    // builds on AssetsPath, so `--assets` must already have been handled.
    add(Settings::LoadFile(SettingsFile()));
    add(Settings::ApplyEnvironment());
    add(Settings::ApplyArguments(sets));
    if (!problems.empty()) {
        throw SettingsError(std::move(problems));
    }
    return rest;
}

// The comparison is exact and case-sensitive; any other value, "Android" included, gives
// LinuxPlayer. The setting is read on each call, so the answer follows a later change.
RuntimePlatform Application::Platform() {
    const std::string p = Settings::GetString("platform", "desktop");
    if (p == "android") {
        return RuntimePlatform::Android;
    }
    if (p == "iphone" || p == "ios") {
        return RuntimePlatform::IPhonePlayer;
    }
    return RuntimePlatform::LinuxPlayer;
}

bool Application::IsMobilePlatform() {
    RuntimePlatform p = Platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// The folder is chosen once and remembered, so later changes to the environment variables have no
// effect. Creation is tried on every call, which brings back a folder deleted meanwhile; a failure
// is logged and the path is still returned.
std::string Application::PersistentDataPath() {
    AppState& a = A();
    if (a.dataPath.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) {
            a.dataPath = (fs::path(xdg) / "shape-runner").string();
        } else if (home && *home) {
            a.dataPath = (fs::path(home) / ".local" / "share" / "shape-runner").string();
        } else {
            a.dataPath = (fs::temp_directory_path() / "shape-runner").string();
        }
    }
    std::error_code ec;
    fs::create_directories(a.dataPath, ec);
    if (ec) {
        Log::Error("cannot create the data folder {0}: {1}", a.dataPath, ec.message());
    }
    return a.dataPath;
}

// Relies on PersistentDataPath to try the creation first, then checks what really stands there.
// `why` is written only when the result is false.
bool Application::DataFolderUsable(std::string& why) {
    const std::string path = PersistentDataPath();
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        why = "the data folder " + path + " cannot be made" + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    if (!fs::is_directory(st)) {
        why = "the data folder " + path + " is not a folder; give a folder with --data-dir";
        return false;
    }
    // Adding a file to a folder needs search permission as well as write permission.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        why = "the data folder " + path +
              " cannot be written: " + std::error_code(errno, std::generic_category()).message();
        return false;
    }
    return true;
}

void Application::SetPersistentDataPath(std::string path) {
    A().dataPath = std::move(path);
}

// Unlike the data folder, a fallback found here is not stored, so each call looks again until
// SetAssetsPath is used. Only the folder next to the executable is checked for existence; Init
// checks the final choice.
std::string Application::AssetsPath() {
    AppState& a = A();
    if (!a.assetsPath.empty()) {
        return a.assetsPath;
    }
    if (const char* env = std::getenv("SHAPE_RUNNER_ASSETS"); env && *env) {
        return env;
    }
    std::error_code ec;
    std::string exeDir = ExecutableFolder();
    if (!exeDir.empty() && fs::is_directory(fs::path(exeDir) / "assets", ec)) {
        return (fs::path(exeDir) / "assets").string();
    }
#ifdef SR_SOURCE_ASSETS_DIR
    return SR_SOURCE_ASSETS_DIR;
#else
    return "assets";
#endif
}

void Application::SetAssetsPath(std::string path) {
    A().assetsPath = std::move(path);
}

std::string Application::SettingsFile() {
    return (fs::path(AssetsPath()) / "settings.json").string();
}

// An unrecognised forced value falls through to the interface scan. The scan sends no traffic, and
// it cannot tell a carrier network apart, so that answer comes only from the setting.
NetworkReachability Application::InternetReachability() {
    std::string forced = Settings::GetString("reachability", "");
    if (forced == "none") {
        return NetworkReachability::NotReachable;
    }
    if (forced == "carrier") {
        return NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    if (forced == "lan") {
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::NotReachable;
    }
    bool up = false;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface can be listed without an address, hence the null test. Loopback is normally
        // up even on an offline machine and would make every answer positive.
        if (i->ifa_addr && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

double Application::RealTime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - A().start).count();
}

// Returns to its caller; nothing stops here. Zero counts as no status yet, so Quit(0), Quit(3),
// Quit(5) leaves 3.
void Application::Quit(int exitStatus) {
    AppState& a = A();
    a.quit = true;
    if (a.exitStatus == 0) {
        a.exitStatus = exitStatus;
    }
}
bool Application::QuitRequested() {
    return A().quit;
}
int Application::ExitStatus() {
    return A().exitStatus;
}
void Application::ClearQuit() {
    A().quit = false;
    A().exitStatus = 0;
}

} // namespace engine
