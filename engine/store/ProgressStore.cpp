#include "engine/store/ProgressStore.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/SqliteStoreBackend.h"

namespace engine {

static_assert(sizeof(int) == sizeof(std::int32_t), "store ints are 32-bit");

ProgressStore::ProgressStore(std::unique_ptr<StoreBackend> backend, Log& log)
    : backend_(std::move(backend)), log_(log) {
    std::vector<StoreEntry> entries;
    std::string error;
    if (!backend_->LoadAll(entries, error))
        log_.Error(fmt::format("{}; the keys not read yet read as their defaults.", error));
    values_.reserve(entries.size());
    for (auto& entry : entries) values_.emplace(std::move(entry.key), Slot{entry.value});
    // Enough for a busy frame, so committing does not allocate.
    dirty_.reserve(64);
    changes_.reserve(64);
}

ProgressStore::~ProgressStore() {
    Commit();
}

std::unique_ptr<ProgressStore> ProgressStore::OpenFile(const std::string& path, Log& log,
                                                       std::string& error) {
    auto backend = SqliteStoreBackend::Open(path, log, error);
    if (!backend) return nullptr;
    return std::make_unique<ProgressStore>(std::move(backend), log);
}

int ProgressStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->second.value.IsInt()) return defaultValue;
    return it->second.value.AsInt();
}

float ProgressStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->second.value.IsFloat()) return defaultValue;
    return it->second.value.AsFloat();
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
        it->second.value = value;
    }
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);
    }
}

void ProgressStore::Commit() {
    if (dirty_.empty()) return;
    changes_.clear();
    for (const auto* entry : dirty_) changes_.push_back({entry->first, entry->second.value});
    std::string error;
    if (!backend_->Commit(changes_, error)) {
        if (!commitFailing_)
            log_.Error(fmt::format(
                "{}; progress is kept in memory and saving is retried every frame.", error));
        commitFailing_ = true;
        return;
    }
    for (auto* entry : dirty_) entry->second.dirty = false;
    dirty_.clear();
    if (commitFailing_) {
        log_.Info("Progress is saved again.");
        commitFailing_ = false;
    }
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
