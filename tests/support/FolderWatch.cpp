/*
 * Reports changes in a folder through inotify, and keeps the calling thread on one CPU while a
 * OneCpu lives. A child started meanwhile inherits that CPU, so it and the watcher take turns.
 */
#include "support/FolderWatch.h"

#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace test {

FolderWatch::FolderWatch(const std::string& folder) {
    fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(),
                                      IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_DELETE) < 0) {
        close(fd_);
        fd_ = -1;
    }
}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) close(fd_);
}

bool FolderWatch::Next(std::vector<Change>& changes, std::chrono::milliseconds timeout) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout of 0 only looks and returns at once.
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    alignas(inotify_event) char buffer[4096];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    bool any = false;
    for (ssize_t offset = 0; offset < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        // Records vary in length: the header is followed by len bytes of padded name, so the next
        // one starts after both.
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        changes.push_back({event->len > 0 ? event->name : "", (event->mask & IN_MODIFY) != 0});
        any = true;
    }
    return any;
}

OneCpu::OneCpu() {
    cpu_set_t all, one;
    if (sched_getaffinity(0, sizeof all, &all) != 0) return;
    saved_.assign(reinterpret_cast<unsigned char*>(&all),
                  reinterpret_cast<unsigned char*>(&all) + sizeof all);
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
}

OneCpu::~OneCpu() {
    // Empty when the constructor could not read the mask; then nothing was pinned and nothing is
    // restored.
    if (saved_.size() != sizeof(cpu_set_t)) return;
    cpu_set_t all;
    std::memcpy(&all, saved_.data(), sizeof all);
    sched_setaffinity(0, sizeof all, &all);
}

}  // namespace test
