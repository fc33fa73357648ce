#pragma once
// Runs a program of the build (a tool or the game) the way a user does, through the shell, with
// its standard output and errors captured together.

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace testing_support {

struct CommandResult {
    /// The exit status; -1 when the program did not exit normally.
    int status = -1;
    /// Standard output and standard error, interleaved.
    std::string output;
};

/// Runs `command` (a shell command line: quote what needs quoting) and waits for it.
inline CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        return r;
    }
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) {
        r.output += buf.data();
    }
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace testing_support
