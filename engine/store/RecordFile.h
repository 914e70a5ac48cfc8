#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// One line for an outside file, numbered by the progress store (see
// ProgressStore::AddRecord).
struct StoreRecord {
    std::uint64_t seq = 0;
    std::string line;  // one JSON object, "seq" its last member, no new line
};

// An append-only JSON-lines file of records (the analytics file). When a
// write would take it past `capBytes` it is first renamed to
// "<stem>.1<extension>" (analytics.1.jsonl), replacing the older one, so at
// most two files are kept.
class RecordFile {
public:
    static constexpr std::uint64_t kDefaultCapBytes = 1u << 20;

    // nullptr with one sentence in `error` when the file cannot be opened for
    // appending (its folder is not made).
    static std::unique_ptr<RecordFile> Open(const std::string& path, std::string& error,
                                            std::uint64_t capBytes = kDefaultCapBytes);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Appends the records' lines with one write, so a killed process leaves
    // all of them or none. False with `error` set when the write fails.
    bool Append(std::span<const StoreRecord> records, std::string& error);

    // The highest "seq" in the last line of the file, or of the older file
    // while this one is empty; 0 when neither has one.
    std::uint64_t LastSeq() const;

    const std::string& path() const { return path_; }
    static std::string OlderPath(const std::string& path);
    // "seq" of one line, 0 when it has none.
    static std::uint64_t SeqOf(std::string_view line);

private:
    RecordFile(std::string path, int fd, std::uint64_t capBytes);
    bool Roll(std::string& error);

    std::string path_;
    int fd_;
    std::uint64_t capBytes_;
    std::string buffer_;  // reused by Append
};

}  // namespace engine
