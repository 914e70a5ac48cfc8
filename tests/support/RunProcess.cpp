/*
 * Starts a child with posix_spawn and gathers its output through pipes until both output pipes end
 * or the timeout passes, then reaps it and turns the wait status into an exit code or a signal
 * number. The environment and argument strings are copied first, since the spawn call takes arrays
 * of mutable pointers into them. Failures to make a pipe or to spawn come back as text in the
 * result's err, with exitCode still -1.
 */
#include "support/RunProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace test {

namespace {

// Later changes win: with "A=1" and then "A=2", the second pass erases the entry the first one
// added.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& change : changes) {
        std::string name = change.substr(0, change.find('='));
        // Comparing with the "=" included keeps longer names apart: changing PATH leaves PATHX=1
        // alone.
        std::erase_if(env, [&](const std::string& entry) {
            return entry.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
}

// The pointers lead into the given strings, so those must outlive the result and stay unmodified.
// The closing null is how the spawn call finds the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ProcessResult result;
    int inPipe[2] = {-1, -1}, outPipe[2], errPipe[2];
    // Close-on-exec keeps the child from inheriting our pipe ends; the dup2 copies on 0, 1 and 2
    // do not carry the flag. Otherwise the child would hold the write end of its own stdin and
    // never see it end.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 ||
        (options.input && pipe2(inPipe, O_CLOEXEC) != 0)) {
        result.err = std::string("pipe: ") + std::strerror(errno);
        return result;
    }

    // A child that exits without reading all its input must not kill us with
    // SIGPIPE; the child itself gets the default back.
    signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.input)
        posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(options.env);
    auto argPointers = Pointers(args);
    auto envPointers = Pointers(env);
    pid_t pid = -1;
    // A child takes its limits and ignored signals from us at the spawn: set
    // for that moment only.
    rlimit ownLimit{};
    getrlimit(RLIMIT_FSIZE, &ownLimit);
    struct sigaction ownXfsz {};
    if (options.fileSizeLimit) {
        // Lowering just the soft limit lets us raise it again after the spawn without privileges.
        rlimit limit = ownLimit;
        limit.rlim_cur = static_cast<rlim_t>(*options.fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limit);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &ownXfsz);
    }
    // posix_spawn does not search PATH, so args[0] has to be a usable path. It returns the error
    // number itself, which is why rc and not errno is reported below.
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argPointers.data(),
                         envPointers.data());
    if (options.fileSizeLimit) {
        setrlimit(RLIMIT_FSIZE, &ownLimit);
        sigaction(SIGXFSZ, &ownXfsz, nullptr);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Our copies of the child's ends must go: while we held a write end, read would never report
    // the end of the output and the loop would run into the timeout.
    close(outPipe[1]);
    close(errPipe[1]);
    if (options.input) close(inPipe[0]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        if (options.input) close(inPipe[1]);
        result.err = "posix_spawn " + args[0] + ": " + std::strerror(rc);
        return result;
    }

    // Feed stdin and drain both outputs together, so a chatty child never
    // blocks on a full pipe.
    size_t written = 0;
    int inFd = options.input ? inPipe[1] : -1;
    if (inFd >= 0) {
        // A blocking write of more than the pipe has room for would stall here, with nobody
        // draining the outputs.
        fcntl(inFd, F_SETFL, O_NONBLOCK);
        if (options.input->empty()) {
            close(inFd);
            inFd = -1;
        }
    }
    int outFd = outPipe[0], errFd = errPipe[0];
    auto deadline = std::chrono::steady_clock::now() + options.timeout;
    while (outFd >= 0 || errFd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        // poll skips negative descriptors and clears their revents, so a stream that is already
        // closed can keep its slot.
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, 3, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? outFd : errFd;
            std::string& sink = i == 0 ? result.out : result.err;
            // A closed pipe with nothing left to read can show up as POLLHUP without POLLIN; the
            // read then returns 0 and the stream is closed.
            if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                sink.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fd);
                fd = -1;
            }
        }
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n =
                write(inFd, options.input->data() + written, options.input->size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            // An error such as EPIPE, when the child has closed its stdin, just ends the feeding;
            // its output is still collected.
            if (n < 0 || written == options.input->size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    for (int fd : {outFd, errFd, inFd})
        if (fd >= 0) close(fd);

    // Also reaps a child killed at the timeout: that one ends with signal 9 and exitCode still -1.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// Empty lines inside the text are kept: "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a"
// because start then equals the size.
std::vector<std::string> OutputLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace test
