#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class RecordFile;
class World;
}  // namespace engine

namespace kit {

// One logged analytics event.
struct AnalyticsEvent {
    std::string name;
    std::string parameter;     // empty when the event has none
    std::optional<int> value;  // set with the parameter
    uint64_t frame = 0;        // the world's frame count when it was logged

    bool operator==(const AnalyticsEvent&) const = default;
};

// Where a world's analytics events go (a per-world service): a JSON-lines
// file when a path is set (one object per line: name, parameter and value
// when given, frame, and the line's number "seq"), an in-memory list when
// capture is on (tests), and the world's trace as
// "analytics: <name>[ <parameter>=<value>]". Nothing is ever read back.
//
// With a progress store the file's lines go through it (ProgressStore
// records): an event reaches the file only after the commit of the frame that
// logged it, so after a crash the file and the save agree. The file is rolled
// to analytics.1.jsonl at 1 MB, one older file kept.
class AnalyticsSink {
public:
    // The predefined names of the two currency events.
    static constexpr std::string_view kEventEarnVirtualCurrency = "earn_virtual_currency";
    static constexpr std::string_view kEventSpendVirtualCurrency = "spend_virtual_currency";

    explicit AnalyticsSink(engine::World& world);
    ~AnalyticsSink();

    static AnalyticsSink& Of(engine::World& world);

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::string_view parameterName, int value);

    // Appends to this file from now on; empty stops writing. Set it after the
    // world's store, and before the first event. False (with one log line)
    // when the file cannot be opened; events still go elsewhere.
    bool SetFilePath(const std::string& path, std::uint64_t capBytes = kDefaultFileCapBytes);
    static constexpr std::uint64_t kDefaultFileCapBytes = 1u << 20;
    const std::string& filePath() const { return path_; }

    void SetCapture(bool on) { capture_ = on; }
    const std::vector<AnalyticsEvent>& Captured() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }

private:
    void Write(std::string_view name, std::string_view parameter, std::optional<int> value);

    engine::World& world_;
    std::string path_;
    bool throughStore_ = false;
    // Without a store the sink writes the file itself, at once.
    std::unique_ptr<engine::RecordFile> file_;
    std::uint64_t lastSeq_ = 0;
    bool capture_ = false;
    std::vector<AnalyticsEvent> captured_;
};

}  // namespace kit
