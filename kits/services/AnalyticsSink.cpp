#include "kits/services/AnalyticsSink.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace kit {

AnalyticsSink::AnalyticsSink(engine::World& world) : world_(world) {}

AnalyticsSink::~AnalyticsSink() = default;

AnalyticsSink& AnalyticsSink::Of(engine::World& world) {
    return world.Service<AnalyticsSink>();
}

bool AnalyticsSink::SetFilePath(const std::string& path) {
    if (file_.is_open()) file_.close();
    path_.clear();
    if (path.empty()) return true;
    file_.open(path, std::ios::out | std::ios::app);
    if (!file_) {
        file_.clear();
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
    const uint64_t frame = world_.time.frameCount;
    if (world_.trace) {
        if (value)
            world_.Emit(fmt::format("analytics: {} {}={}", name, parameter, *value));
        else
            world_.Emit(fmt::format("analytics: {}", name));
    }
    if (file_.is_open()) {
        nlohmann::ordered_json line = {{"name", name}};
        if (value) {
            line["parameter"] = parameter;
            line["value"] = *value;
        }
        line["frame"] = frame;
        // One flushed line per event: a crash loses at most the event in flight.
        file_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n'
              << std::flush;
    }
    if (capture_) captured_.push_back({std::string(name), std::string(parameter), value, frame});
}

}  // namespace kit
