/*
 * Starts a program with posix_spawn and keeps track of it until it is reaped. Wait and Running
 * both store the wait status in status_, whichever reaps first; while it is -1 the child counts as
 * unreaped. After that no call waits for or signals the pid, which the system may give to another
 * process.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Comes after the open of 1, so both streams share one file offset and do not overwrite each
    // other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (auto& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, pointers.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (Running()) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0 && status_ == -1) kill(pid_, signal);
}

int ChildProcess::Wait() {
    if (pid_ > 0 && status_ == -1) {
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) status_ = status;
    }
    return status_;
}

bool ChildProcess::Running() {
    if (pid_ <= 0 || status_ != -1) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

}  // namespace test
