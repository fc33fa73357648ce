// shape-save: looks into and writes the game's progress file ("d.dat").
//
//   shape-save dump FILE [--key K]         the record as JSON on stdout
//   shape-save write JSON FILE [--key K]   writes FILE from a JSON record ("-" reads stdin)
//   shape-save check FILE [--key K]        whether FILE decodes, and why not
//
// Without --key the key is the game's setting `save_key` (assets/settings.json, the environment
// variable SHAPE_RUNNER_SAVE_KEY or --set save_key=...). The key is never printed.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "framework/utils/io_util.h"
#include "framework/utils/record_json.h"
#include "game/data/player_data.h"

using namespace TorvaneFramework::Runtime::Utils;

namespace {

constexpr const char* kUsage = R"(usage:
  shape-save dump FILE [--key K]         print the progress record in FILE as JSON
  shape-save write JSON FILE [--key K]   write FILE from the JSON record in JSON ("-": stdin)
  shape-save check FILE [--key K]        say whether FILE decodes, and why not
Without --key the game's setting save_key is used (assets/settings.json,
SHAPE_RUNNER_SAVE_KEY, or --set save_key=VALUE). Exit status: 0 ok, 1 bad file, 2 bad usage.
)";

// Marks a mistake in the call or the key rather than in a file: main answers it with the usage
// text and status 2, where other failures give 1.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads everything up to the end, from stdin when the path is "-". An empty file gives an empty
// string, and a file that cannot be opened throws.
std::string ReadText(const std::string& path) {
    if (path == "-") {
        return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::system_error(errno, std::generic_category(), "cannot open " + path);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A list that is null is reported as "no (null)" instead of a count, so a record without lists can
// still be described.
std::string Describe(const PlayerData& p) {
    auto count = [](const auto& list) { return list ? std::to_string(list->Count()) : std::string("no (null)"); };
    return "a PlayerData with LevelIndex " + std::to_string(p.LevelIndex) + ", " + count(p.Skins) + " skin records, " +
           count(p.ChallengeLevels) + " challenge-level records";
}

// Turns an empty result into a "no such file" error, so callers get either a record or an
// exception. Decoding errors pass through unchanged.
PlayerData Load(const std::string& file, const std::string& key) {
    std::optional<PlayerData> p = IOUtil::DeserializeObjectFromFile<PlayerData>(file, key);
    if (!p) {
        throw std::system_error(ENOENT, std::generic_category(), file);
    }
    return *p;
}

// Sorts the arguments, checks the command, settles the key and only then touches files. Options
// may stand before, between or after the positional arguments. Returns the exit status or throws.
int Run(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::optional<std::string> key;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--key") {
            if (i + 1 >= args.size()) {
                throw UsageError("--key needs a value");
            }
            // Takes the next argument whatever it looks like, even one that begins with a dash. If
            // the key is given twice, the last one wins.
            key = args[++i];
        } else if (args[i].rfind("--key=", 0) == 0) {
            // Skips the six characters of "--key=", so "--key=abc" gives "abc". An empty value
            // still counts as given and does not fall back to the setting.
            key = args[i].substr(6);
        } else if (args[i] == "--help" || args[i] == "-h") {
            // Help wins at once: arguments after it are not looked at.
            std::cout << kUsage;
            return 0;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            // A lone "-" is not caught here because of the size test; it stays positional and
            // means stdin for write.
            throw UsageError("unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.empty()) {
        throw UsageError("no command");
    }
    const std::string command = positional[0];
    // The count includes the command itself: write, JSON and FILE make 3.
    const std::size_t want = command == "write" ? 3 : 2;
    if ((command != "dump" && command != "write" && command != "check") || positional.size() != want) {
        throw UsageError(command == "dump" || command == "write" || command == "check"
                             ? "wrong number of arguments for " + command
                             : "unknown command " + command);
    }
    // Must be noted before the setting fills in the key, so that an error message can name the
    // right source.
    const bool keyGiven = key.has_value();
    if (!key) {
        key = engine::Settings::Get("save_key");
        if (!key || key->empty()) {
            throw UsageError("no key: pass --key K or set the setting save_key");
        }
    }
    try {
        ValidateKeyString(*key);
    } catch (const std::invalid_argument& e) {
        throw UsageError(std::string(keyGiven ? "--key: " : "setting save_key: ") + e.what());
    }

    if (command == "dump") {
        std::cout << RecordToJson(Load(positional[1], *key));
        return 0;
    }
    if (command == "write") {
        // The JSON is read and parsed before the output is written, so a record that fails to
        // parse leaves FILE as it was.
        PlayerData p = RecordFromJson<PlayerData>(ReadText(positional[1]));
        IOUtil::SerializeObjectToFile(positional[2], p, *key);
        std::cout << positional[2] << ": written, " << Describe(p) << "\n";
        return 0;
    }
    const std::string& file = positional[1];
    // Only a decoding failure becomes a verdict on stdout. A missing file goes on to main, which
    // reports it on stderr, also with status 1.
    try {
        PlayerData p = Load(file, *key);
        std::cout << file << ": OK, " << Describe(p) << "\n";
        return 0;
    } catch (const DecodeError& e) {
        std::string reason = e.what();
        // The file name is printed below already, so a leading copy is cut off: for d.dat, "d.dat:
        // too short" becomes "too short". The 2 covers the colon and the space.
        if (reason.rfind(file + ": ", 0) == 0) {
            reason.erase(0, file.size() + 2);
        }
        std::cout << file << ": does not decode: " << reason << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    engine::RegisterModuleTypes();
    // Only the tool's own output goes to the console (the file layer logs every open).
    engine::Log::SetConsole(false);
    try {
        // Run refuses options it does not know, so the engine's own ones have to be taken out here
        // first.
        std::vector<std::string> rest = engine::Application::Init(argc, argv);
        return Run(rest);
    } catch (const engine::SettingsError& e) {
        // The command line's --set, --data-dir and --assets, and the settings they lead to.
        for (const std::string& problem : e.Problems()) {
            std::cerr << "shape-save: " << problem << "\n";
        }
        std::cerr << kUsage;
        return 2;
    } catch (const UsageError& e) {
        // This handler must stay above the one for std::exception, which would also match a
        // UsageError and return 1.
        std::cerr << "shape-save: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "shape-save: " << e.what() << "\n";
        return 1;
    }
}
