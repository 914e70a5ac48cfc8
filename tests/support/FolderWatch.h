#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace test {

// The changes to files in one folder (not its sub-folders), as they happen:
// a write, a creation, a rename into it, a removal. Identical changes in a
// row that nobody read yet may count as one.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    struct Change {
        std::string name;    // of the file, within the folder
        bool write = false;  // a write, not a creation or removal
    };

    bool ok() const { return fd_ >= 0; }
    // Waits up to `timeout` and appends the changes, in order. False when
    // nothing changed.
    bool Next(std::vector<Change>& changes, std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
};

// Runs the calling thread, and the children it starts meanwhile, on one CPU
// while it lives: a child's write then wakes the watching parent at once, so
// a signal lands right after that write. Keep it for the child's whole run.
class OneCpu {
public:
    OneCpu();
    ~OneCpu();
    OneCpu(const OneCpu&) = delete;
    OneCpu& operator=(const OneCpu&) = delete;

private:
    std::vector<unsigned char> saved_;
};

}  // namespace test
