#pragma once
/// The application: platform identity, folders, reachability, the command line.
///
/// The desktop build can emulate the phone build (setting `platform` = "android" or "iphone"),
/// so the phone-only paths (touch as the primary pointer, the offline asset package) run too.

#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    /// Reads the command line (--data-dir DIR, --assets DIR, --set NAME=VALUE, each also as
    /// --name=VALUE), loads assets/settings.json and applies environment and command-line
    /// overrides. Returns the arguments it did not consume. Throws SettingsError listing every
    /// problem (an option without its value, a bad settings file, an unknown setting or a value
    /// of the wrong type in any source); nothing is half-applied from a bad file. Call once at
    /// start-up.
    static std::vector<std::string> Init(int argc, const char* const* argv);
    static std::vector<std::string> Init(const std::vector<std::string>& args);

    static RuntimePlatform Platform();
    /// True for the phone builds (real or emulated).
    static bool IsMobilePlatform();
    /// Folder for the player's files ($XDG_DATA_HOME/shape-runner, else ~/.local/share/shape-runner;
    /// --data-dir overrides). Created when first asked for.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    /// Whether the data folder is a folder the program can keep files in (made if missing); if
    /// not, `why` names the folder and what is wrong with it. A game that runs on without one
    /// would lose everything the player does.
    static bool DataFolderUsable(std::string& why);
    /// The content folder (assets/): --assets, SHAPE_RUNNER_ASSETS, an assets/ folder next to the
    /// executable, else the source tree's.
    static std::string AssetsPath();
    static void SetAssetsPath(std::string path);
    /// The settings file: settings.json in the content folder.
    static std::string SettingsFile();
    /// The folder of the running executable (empty when it cannot be told).
    static std::string ExecutableFolder();
    /// Internet reachability: a non-loopback interface that is up counts as a local network;
    /// the setting `reachability` ("none", "carrier", "lan") forces an answer.
    static NetworkReachability InternetReachability();
    /// Seconds since start-up of the process (wall clock).
    static double RealTime();
    /// Asks the app's main loop to end after the current frame. A non-zero `exitStatus` says the
    /// program failed (the game cannot go on); the first one asked for is kept.
    static void Quit(int exitStatus = 0);
    static bool QuitRequested();
    /// The exit status asked for with `Quit`; 0 when none was.
    static int ExitStatus();
    /// Forgets an earlier `Quit` (tests).
    static void ClearQuit();
};

/// Device vibration (recorded by the haptics service).
class Handheld {
public:
    static void Vibrate();
};

} // namespace engine
