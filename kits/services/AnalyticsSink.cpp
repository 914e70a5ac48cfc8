/*
 * Turns each logged event into up to three outputs: a trace line, a JSON line in a file and an
 * entry in an in-memory list. Both LogEvent overloads end in Write, which picks the outputs by
 * what is switched on at that moment. SetFilePath chooses how lines reach the file, through the
 * world's progress store or through the sink's own RecordFile, and Write follows that choice until
 * the path is set again.
 */
#include "kits/services/AnalyticsSink.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/RecordFile.h"

namespace kit {

AnalyticsSink::AnalyticsSink(engine::World& world) : world_(world) {}

AnalyticsSink::~AnalyticsSink() = default;

AnalyticsSink& AnalyticsSink::Of(engine::World& world) {
    return world.Service<AnalyticsSink>();
}

bool AnalyticsSink::SetFilePath(const std::string& path, std::uint64_t capBytes) {
    // The old route is taken down before the new path is looked at, so a failed open leaves the
    // sink with no file instead of the previous one.
    file_.reset();
    if (throughStore_ && world_.hasStore()) {
        std::string ignored;
        world_.store().SetRecordFile("", ignored);
    }
    throughStore_ = false;
    path_.clear();
    if (path.empty()) return true;
    std::string error;
    bool opened = false;
    if (world_.hasStore()) {
        opened = throughStore_ = world_.store().SetRecordFile(path, error, capBytes);
    } else if ((file_ = engine::RecordFile::Open(path, error, capBytes))) {
        opened = true;
        // Numbering carries on from what the opened file reports: with a last number of 41, the
        // next event is written as 42.
        lastSeq_ = file_->LastSeq();
    }
    if (!opened) {
        world_.log.Info(fmt::format(
            "The analytics file {} could not be opened for writing; analytics events are not "
            "saved. Check that its folder exists and can be written.",
            path));
        return false;
    }
    path_ = path;
    return true;
}

void AnalyticsSink::LogEvent(std::string_view name) {
    Write(name, {}, std::nullopt);
}

void AnalyticsSink::LogEvent(std::string_view name, std::string_view parameterName, int value) {
    Write(name, parameterName, value);
}

void AnalyticsSink::Write(std::string_view name, std::string_view parameter,
                          std::optional<int> value) {
    const uint64_t frame = world_.time().frameCount;
    if (world_.trace) {
        if (value)
            world_.Emit(fmt::format("analytics: {} {}={}", name, parameter, *value));
        else
            world_.Emit(fmt::format("analytics: {}", name));
    }
    // path_ is filled only after a successful open, so a non-empty path means one of the two
    // routes was set up.
    if (!path_.empty() && (!throughStore_ || world_.hasStore())) {
        nlohmann::ordered_json line = {{"name", name}};
        if (value) {
            line["parameter"] = parameter;
            line["value"] = *value;
        }
        line["frame"] = frame;
        if (throughStore_) {
            // Written once the frame's values are saved (see the class comment).
            world_.store().AddRecord(
                line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        } else {
            // Counted up before the append, so a number is used even when the append fails.
            line["seq"] = ++lastSeq_;
            // With the replace handler, bytes that are not valid UTF-8 become replacement
            // characters; by default dump would throw on them.
            engine::StoreRecord record{
                lastSeq_,
                line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)};
            std::string error;
            if (!file_->Append({&record, 1}, error)) world_.log.Info(error);
        }
    }
    if (capture_) captured_.push_back({std::string(name), std::string(parameter), value, frame});
}

}  // namespace kit
