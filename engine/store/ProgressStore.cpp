#include "engine/store/ProgressStore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/FileSync.h"
#include "engine/store/SqliteStoreBackend.h"
#include "engine/store/StoreText.h"

namespace engine {

static_assert(sizeof(int) == sizeof(std::int32_t), "store ints are 32-bit");

ProgressStore::ProgressStore(std::unique_ptr<StoreBackend> backend, Log& log)
    : backend_(std::move(backend)), log_(log) {
    std::vector<StoreEntry> entries;
    std::vector<OddEntry> odd;
    std::string error;
    if (!backend_->LoadAll(entries, odd, error))
        log_.Error(fmt::format("{}; the keys not read yet read as their defaults.", error));
    values_.reserve(entries.size());
    for (auto& entry : entries) values_.emplace(std::move(entry.key), Slot{entry.value});
    // What could not be read as stored is kept aside with the first commit,
    // before anything is written under its key; one that reads as a value
    // is written back as that value, so it is told only this once.
    if (backend_->CanWrite()) {
        for (OddEntry& entry : odd) {
            auto it = values_.find(entry.key);
            if (it != values_.end()) {
                // Told already, as the file was read.
                it->second.asided = true;
                it->second.wrongTypeReported = true;
                // A whole number is written back as the int it is.
                if (it->second.value.IsInt()) MarkDirty(*it);
            }
            aside_.push_back({std::move(entry.key), std::move(entry.stored)});
        }
    }

    StoredRecords stored;
    if (!backend_->LoadRecords(stored, error))
        log_.Error(fmt::format("{}; analytics lines not written before may be lost.", error));
    undelivered_ = std::move(stored.pending);
    lastSeq_ = stored.lastSeq;
    for (const StoreRecord& record : undelivered_) lastSeq_ = std::max(lastSeq_, record.seq);
    // Enough for a busy frame, so committing does not allocate.
    dirty_.reserve(64);
    changes_.reserve(64);
    // Told once: a game's opening takes the note.
    if (std::string lost = backend_->TakeLostNote(); !lost.empty()) log_.Error(lost);
}

ProgressStore::~ProgressStore() {
    Commit();
    // Records that reached the file need not stay in the backend.
    // Quietly: a failure costs nothing (the next start skips the lines the
    // record file has).
    if (deliveredThrough_ > droppedThrough_ && !commitFailing_) {
        StoreBatch batch;
        batch.deliveredThrough = deliveredThrough_;
        std::string ignored;
        backend_->Commit(batch, ignored);
    }
    if (HasPendingChanges()) LeaveLostNote();
}

void ProgressStore::LeaveLostNote() const {
    if (!backend_->CanWrite()) return;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    backend_->LeaveLostNote(fmt::format(
        "The last game on this save could not save its last progress ({}); lost, as it stood "
        "at {:04}-{:02}-{:02} {:02}:{:02} UTC: {}. The save holds everything saved before.",
        saveError_, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
        Unsaved()));
}

bool ProgressStore::Checkpoint() {
    Commit();
    if (HasPendingChanges()) return false;
    std::string error;
    if (!backend_->Checkpoint(error)) {
        if (!checkpointFailing_)
            log_.Error(
                fmt::format("{}; what was saved before is kept, and the checkpoint is "
                            "tried again at the next mission end or scene change.",
                            error));
        checkpointFailing_ = true;
        saveError_ = error;
        return false;
    }
    checkpointFailing_ = false;
    return true;
}

std::string ProgressStore::Unsaved() const {
    // Enough to tell the player what to expect; the rest is counted.
    constexpr size_t kNamed = 8;
    std::vector<std::string> parts;
    for (size_t i = 0; i < dirty_.size() && i < kNamed; ++i) {
        const StoreValue& value = dirty_[i]->second.value;
        parts.push_back(fmt::format(
            "{} {}", ShownKey(dirty_[i]->first),
            value.IsInt() ? fmt::format("{}", value.AsInt()) : fmt::format("{}", value.AsFloat())));
    }
    if (dirty_.size() > kNamed)
        parts.push_back(fmt::format("{} more {}", dirty_.size() - kNamed,
                                    dirty_.size() - kNamed == 1 ? "key" : "keys"));
    if (!newRecords_.empty())
        parts.push_back(fmt::format("{} analytics {}", newRecords_.size(),
                                    newRecords_.size() == 1 ? "line" : "lines"));
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

std::unique_ptr<ProgressStore> ProgressStore::OpenFile(const std::string& path, Log& log,
                                                       std::string& error) {
    auto backend = SqliteStoreBackend::Open(path, log, error);
    if (!backend) return nullptr;
    return std::make_unique<ProgressStore>(std::move(backend), log);
}

std::unique_ptr<ProgressStore> ProgressStore::OpenFileToRead(const std::string& path, Log& log,
                                                             std::string& error, bool& missing) {
    auto backend = SqliteStoreBackend::OpenToRead(path, log, error, missing);
    if (!backend) return nullptr;
    return std::make_unique<ProgressStore>(std::move(backend), log);
}

namespace {

// A float that is a whole 32-bit number: the int it says.
std::optional<int> WholeOf(float value) {
    if (!std::isfinite(value) || value != std::trunc(value) || value < -2147483648.0f ||
        value >= 2147483648.0f)
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

int ProgressStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const StoreValue& value = it->second.value;
    if (value.IsInt()) return value.AsInt();
    const std::optional<int> whole = WholeOf(value.AsFloat());
    ReportWrongType(*it, StoreType::Int, whole.has_value());
    return whole.value_or(defaultValue);
}

float ProgressStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const StoreValue& value = it->second.value;
    if (value.IsFloat()) return value.AsFloat();
    ReportWrongType(*it, StoreType::Float, true);
    return static_cast<float>(value.AsInt());
}

std::string ProgressStore::Described(const StoreValue& value) {
    return value.IsInt() ? fmt::format("int {}", value.AsInt())
                         : fmt::format("float {}", value.AsFloat());
}

void ProgressStore::ReportWrongType(const Map::value_type& entry, StoreType wanted,
                                    bool readsAsNumber) const {
    // The shop reads its keys every frame: once per key is enough.
    if (entry.second.wrongTypeReported) return;
    entry.second.wrongTypeReported = true;
    const StoreValue& value = entry.second.value;
    const bool keep = backend_->CanWrite();
    // Kept before the game writes its own value over it.
    if (keep && !entry.second.asided) {
        entry.second.asided = true;
        aside_.push_back({entry.first, Described(value)});
    }
    std::string readAs = "missing";
    if (readsAsNumber)
        readAs = wanted == StoreType::Int ? fmt::format("{}", static_cast<int>(value.AsFloat()))
                                          : fmt::format("{}", static_cast<float>(value.AsInt()));
    log_.Error(fmt::format(
        "The progress key {} holds the {} where the game reads {}; it reads as "
        "{}{}.",
        QuotedKey(entry.first), Described(value), wanted == StoreType::Int ? "an int" : "a float",
        readAs, keep ? ", and the stored value is kept in the save's table store_aside" : ""));
}

void ProgressStore::SetInt(std::string_view key, int value) {
    Set(key, StoreValue::Int(value));
}

void ProgressStore::SetFloat(std::string_view key, float value) {
    Set(key, StoreValue::Float(value));
}

void ProgressStore::Set(std::string_view key, StoreValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Slot{value}).first;
    } else {
        // Rewriting the same value every frame must not cost a transaction.
        if (it->second.value == value) return;
        // A value of the other type is never written over unkept.
        if (it->second.value.Type() != value.Type() && !it->second.asided && backend_->CanWrite()) {
            it->second.asided = true;
            aside_.push_back({it->first, Described(it->second.value)});
        }
        it->second.value = value;
    }
    MarkDirty(*it);
}

void ProgressStore::MarkDirty(Map::value_type& entry) {
    if (entry.second.dirty) return;
    entry.second.dirty = true;
    dirty_.push_back(&entry);
}

bool ProgressStore::Transact(const StoreBatch& batch) {
    std::string error;
    if (!backend_->Commit(batch, error)) {
        saveError_ = error;
        if (!commitFailing_) {
            log_.Error(fmt::format(
                "{}; progress is kept in memory and saving is retried every frame.", error));
            // Left at once too, so a game killed while it cannot save is told
            // of at the next start all the same.
            LeaveLostNote();
        }
        commitFailing_ = true;
        return false;
    }
    droppedThrough_ = std::max(droppedThrough_, batch.deliveredThrough);
    if (commitFailing_) {
        log_.Info("Progress is saved again.");
        commitFailing_ = false;
        backend_->LeaveLostNote("");
    }
    saveError_.clear();
    return true;
}

void ProgressStore::Commit() {
    if (dirty_.empty() && newRecords_.empty() && aside_.empty()) return;
    changes_.clear();
    for (const auto* entry : dirty_) changes_.push_back({entry->first, entry->second.value});
    StoreBatch batch;
    batch.changes = changes_;
    batch.records = newRecords_;
    batch.aside = aside_;
    // Dropping records the file has rides along once, not with every commit.
    if (deliveredThrough_ > droppedThrough_) batch.deliveredThrough = deliveredThrough_;
    if (!Transact(batch)) return;
    for (auto* entry : dirty_) entry->second.dirty = false;
    dirty_.clear();
    aside_.clear();
    if (!newRecords_.empty()) {
        for (StoreRecord& record : newRecords_) undelivered_.push_back(std::move(record));
        newRecords_.clear();
    }
    Deliver();
    platform::FilesCommitted();
}

void ProgressStore::Deliver() {
    // Commit returns early when nothing is new, so lines kept after a failed append wait for the
    // next commit that has something to write, or for SetRecordFile.
    if (!recordFile_ || undelivered_.empty()) return;
    std::string error;
    if (!recordFile_->Append(undelivered_, error)) {
        if (!deliveryFailing_)
            log_.Error(fmt::format("{} The lines are kept and written with the next save.", error));
        deliveryFailing_ = true;
        return;
    }
    deliveryFailing_ = false;
    // Takes the last record's number as the highest, so undelivered_ must stay in ascending order.
    deliveredThrough_ = undelivered_.back().seq;
    undelivered_.clear();
}

bool ProgressStore::SetRecordFile(const std::string& path, std::string& error,
                                  std::uint64_t capBytes) {
    // The old file is closed first, so if opening the new one fails there is no record file and
    // AddRecord refuses records.
    recordFile_.reset();
    if (path.empty()) return true;
    recordFile_ = RecordFile::Open(path, error, capBytes);
    if (!recordFile_) return false;
    // What the file already holds was delivered before the last run ended.
    const std::uint64_t inFile = recordFile_->LastSeq();
    // A crash can fall between the append and the report to the backend, so pending records may
    // already be in the file. With 5, 6 and 7 pending and 6 last in the file, only 7 is appended.
    std::erase_if(undelivered_, [inFile](const StoreRecord& r) { return r.seq <= inFile; });
    // Must run before lastSeq_ is raised below. If the file ends at 50 but the store only gave out
    // 7, the mark is 7, while the next new record becomes 51.
    deliveredThrough_ = std::max(deliveredThrough_, std::min(inFile, lastSeq_));
    // New numbers go on from the file's, so its last line always tells how far
    // it got.
    lastSeq_ = std::max(lastSeq_, inFile);
    Deliver();
    return true;
}

// Checks only the outer braces, not that the text is valid JSON. The closing brace is cut off and
// the number added in its place: with number 8, {"a":1} becomes {"a":1,"seq":8}, and {} becomes
// {"seq":8} without a comma. The record waits in memory until Commit.
std::uint64_t ProgressStore::AddRecord(std::string_view jsonObject) {
    if (!recordFile_ || jsonObject.size() < 2 || jsonObject.front() != '{' ||
        jsonObject.back() != '}')
        return 0;
    const std::uint64_t seq = ++lastSeq_;
    std::string_view body = jsonObject.substr(0, jsonObject.size() - 1);
    const bool empty = body.find_first_not_of(" {") == std::string_view::npos;
    newRecords_.push_back({seq, fmt::format("{}{}\"seq\":{}}}", body, empty ? "" : ",", seq)});
    return seq;
}

std::optional<StoreValue> ProgressStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second.value;
}

std::vector<StoreEntry> ProgressStore::Entries() const {
    std::vector<StoreEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, slot] : values_) entries.push_back({key, slot.value});
    std::sort(entries.begin(), entries.end(),
              [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
    return entries;
}

// The backend is cleared first, so a refusal leaves memory untouched. dirty_ points into the
// entries of values_ and has to be emptied along with it. Queued records and their numbering in
// memory are kept.
bool ProgressStore::Reset() {
    std::string error;
    if (!backend_->Clear(error)) {
        log_.Error(fmt::format("{}; nothing was reset.", error));
        return false;
    }
    dirty_.clear();
    values_.clear();
    return true;
}

}  // namespace engine
