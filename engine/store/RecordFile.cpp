/*
 * Appends numbered JSON lines to a file and can read back the last number stored there. The
 * descriptor taken by Open lives in `fd_` until the destructor, and Roll swaps it when the file is
 * renamed. Append gathers a batch in `buffer_`, rolls first if the cap demands it, then writes;
 * LastSeq instead reopens the file by path and parses its last whole line. Nothing here locks, so
 * calls that share `fd_` and `buffer_` must not overlap.
 */
#include "engine/store/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace engine {

namespace {

int OpenForAppend(const std::string& path) {
    // Read too: Append looks at the last byte.
    return open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

// A failed fstat also gives 0, so callers then treat the file as empty.
std::uint64_t SizeOf(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// The last line of the file at `path` that ends in a new line; empty when
// there is none. A line cut short by a power cut is not a record.
std::string LastCompleteLine(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string tail;
    const off_t size = lseek(fd, 0, SEEK_END);
    // Records are short; the last 64 KiB hold the last whole one.
    const off_t start = size > 65536 ? size - 65536 : 0;
    tail.resize(static_cast<size_t>(size - start));
    ssize_t n = pread(fd, tail.data(), tail.size(), start);
    close(fd);
    tail.resize(n > 0 ? static_cast<size_t>(n) : 0);
    size_t end = tail.rfind('\n');
    if (end == std::string::npos) return {};
    // The search starts before `end`, or it would find the same new line again. For "a\nb\ncut",
    // `end` is 3, the earlier new line is at 1, and the result is "b".
    size_t begin = tail.rfind('\n', end == 0 ? 0 : end - 1);
    begin = (begin == std::string::npos || begin >= end) ? 0 : begin + 1;
    return tail.substr(begin, end - begin);
}

}  // namespace

std::unique_ptr<RecordFile> RecordFile::Open(const std::string& path, std::string& error,
                                             std::uint64_t capBytes) {
    int fd = OpenForAppend(path);
    if (fd < 0) {
        error = fmt::format("The file {} cannot be opened for writing: {}.", path,
                            std::strerror(errno));
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. The new object owns `fd` from
    // here.
    return std::unique_ptr<RecordFile>(new RecordFile(path, fd, capBytes));
}

RecordFile::RecordFile(std::string path, int fd, std::uint64_t capBytes)
    : path_(std::move(path)), fd_(fd), capBytes_(capBytes) {}

RecordFile::~RecordFile() {
    close(fd_);
}

std::string RecordFile::OlderPath(const std::string& path) {
    std::filesystem::path file(path);
    std::filesystem::path older = file;
    // Only the file name changes, so the rename stays within one folder: "data/log.jsonl" becomes
    // "data/log.1.jsonl", and "log" becomes "log.1".
    older.replace_filename(file.stem().string() + ".1" + file.extension().string());
    return older.string();
}

std::uint64_t RecordFile::SeqOf(std::string_view line) {
    constexpr std::string_view kKey = "\"seq\":";
    // Searching from the back picks the closing member even if the same text occurs earlier in the
    // line.
    size_t at = line.rfind(kKey);
    if (at == std::string_view::npos) return 0;
    const char* first = line.data() + at + kKey.size();
    std::uint64_t seq = 0;
    // Parsing stops at the first non-digit, so `"seq":42}` gives 42. A missing number, a space
    // after the colon or a value over 64 bits gives 0.
    auto [end, ec] = std::from_chars(first, line.data() + line.size(), seq);
    return ec == std::errc() ? seq : 0;
}

std::uint64_t RecordFile::LastSeq() const {
    std::uint64_t seq = SeqOf(LastCompleteLine(path_));
    if (seq == 0 && SizeOf(fd_) == 0) seq = SeqOf(LastCompleteLine(OlderPath(path_)));
    return seq;
}

bool RecordFile::Roll(std::string& error) {
    const std::string older = OlderPath(path_);
    if (std::rename(path_.c_str(), older.c_str()) != 0) {
        error = fmt::format("The file {} could not be renamed to {}: {}.", path_, older,
                            std::strerror(errno));
        return false;
    }
    // The new file is opened before the old descriptor is closed, so `fd_` still holds an open
    // descriptor if this fails.
    int fd = OpenForAppend(path_);
    if (fd < 0) {
        error = fmt::format("The file {} cannot be opened for writing: {}.", path_,
                            std::strerror(errno));
        return false;
    }
    close(fd_);
    fd_ = fd;
    return true;
}

bool RecordFile::Append(std::span<const StoreRecord> records, std::string& error) {
    if (records.empty()) return true;
    buffer_.clear();
    const std::uint64_t size = SizeOf(fd_);
    // A line cut short (a power cut mid-write) must not swallow the next one.
    if (size > 0) {
        char last = '\n';
        if (pread(fd_, &last, 1, static_cast<off_t>(size - 1)) == 1 && last != '\n')
            buffer_.push_back('\n');
    }
    for (const StoreRecord& record : records) {
        buffer_ += record.line;
        buffer_.push_back('\n');
    }
    std::uint64_t start = size;
    // With a cap of 100 and 90 bytes present, a 10-byte batch stays and an 11-byte one rolls. An
    // empty file is never rolled, so a batch larger than the cap still gets written whole.
    if (size > 0 && size + buffer_.size() > capBytes_) {
        if (!Roll(error)) return false;
        // The leading new line was meant to end a cut line in the old file; the new one has none.
        if (buffer_.front() == '\n') buffer_.erase(0, 1);
        start = 0;
    }
    size_t written = 0;
    // A write may take only part of the buffer; O_APPEND puts the rest right behind it.
    while (written < buffer_.size()) {
        ssize_t n = write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = fmt::format("Writing the file {} failed: {}.", path_,
                                n < 0 ? std::strerror(errno) : "nothing was written");
            // Half a batch would be written twice by the retry.
            bool cut = ftruncate(fd_, static_cast<off_t>(start)) == 0;
            (void)cut;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace engine
