#pragma once

#include <cstdint>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct ProcessResult {
    int exitCode = -1;  // exit status; -1 when killed by a signal
    int signal = 0;     // the signal that ended it, or 0
    bool timedOut = false;
    std::string out;
    std::string err;
};

struct ProcessOptions {
    // Text fed to stdin, which is then closed; without it stdin is /dev/null.
    std::optional<std::string> input;
    // "NAME=VALUE" entries added to (or replacing in) the inherited
    // environment; "NAME" alone removes the variable.
    std::vector<std::string> env;
    std::chrono::milliseconds timeout = std::chrono::seconds(60);  // then SIGKILL
    // Bytes no file the child writes may pass (its RLIMIT_FSIZE), a small
    // disk for one process; a write past it fails (SIGXFSZ is ignored).
    std::optional<std::uint64_t> fileSizeLimit;
};

// Runs argv[0] with exactly these arguments (no shell) and collects its exit
// status, stdout and stderr.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// A program's output as lines, without their newlines (none after the last).
std::vector<std::string> OutputLines(const std::string& text);

}  // namespace test
