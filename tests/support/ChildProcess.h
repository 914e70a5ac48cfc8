#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

// A child process that runs beside the test (RunProcess waits for its child;
// this one does not): stdin is /dev/null, stdout and stderr go to `output`
// (a file, or /dev/null). Killed and reaped when the object goes.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::string& output = "/dev/null");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    void Signal(int signal);
    // Waits for the end; the wait status (WIFEXITED...), or -1.
    int Wait();
    // True while it has not ended (reaps it when it has).
    bool Running();

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

}  // namespace test
