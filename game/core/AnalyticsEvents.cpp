/*
 * Builds the names of the milestone events, filters them by mission number and keeps the running
 * currency totals. The mission events go through LogEvent only when IsMilestone accepts the
 * number. The currency functions first update the total in the progress store, then log that total
 * with their event.
 */
#include "game/core/AnalyticsEvents.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/store/ProgressStore.h"
#include "game/core/ProgressKeys.h"
#include "kits/services/AnalyticsSink.h"

namespace AnalyticsEvents {

namespace {

int AddToTotal(engine::World& world, std::string_view key, int cash) {
    // The amount itself then stands in for the total, so the event is still logged.
    if (!world.hasStore()) return cash;  // a bare test world keeps no totals
    engine::ProgressStore& store = world.store();
    // In 64 bits, then held to the int range: a stored total near the limit
    // must not wrap round to a negative one.
    const int64_t total = static_cast<int64_t>(store.GetInt(key, 0)) + cash;
    // Example: 2147483600 stored plus 100 gives 2147483700, which is held at 2147483647.
    const int clamped = static_cast<int>(std::clamp<int64_t>(total, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()));
    store.SetInt(key, clamped);
    return clamped;
}

}  // namespace

bool IsMilestone(int levelNo) {
    return std::find(Milestones.begin(), Milestones.end(), levelNo) != Milestones.end();
}

std::string StartLevel(int levelNo) {
    return fmt::format("Start_Level_{}", levelNo);
}

std::string LevelComplete(int levelNo) {
    return fmt::format("Level_{}_Complete", levelNo);
}

void LogEvent(engine::World& world, std::string_view name) {
    kit::AnalyticsSink::Of(world).LogEvent(name);
}

void SetAnalytics(engine::World& world, int levelNo) {
    if (IsMilestone(levelNo)) LogEvent(world, StartLevel(levelNo));
}

void SetAnalyticsLevelEnd(engine::World& world, int levelNo) {
    if (IsMilestone(levelNo)) LogEvent(world, LevelComplete(levelNo));
}

// The event carries the new total, not the amount: with 500 stored, earning 200 logs and returns
// 700. SpendVirtualCurrency does the same under its own key, so spending raises that total too.
int EarnVirtualCurrency(engine::World& world, int cash) {
    const int total = AddToTotal(world, ProgressKeys::EarnVirtualCurrency, cash);
    kit::AnalyticsSink::Of(world).LogEvent(kit::AnalyticsSink::kEventEarnVirtualCurrency,
                                           CashParameter, total);
    return total;
}

int SpendVirtualCurrency(engine::World& world, int cash) {
    const int total = AddToTotal(world, ProgressKeys::SpendVirtualCurrency, cash);
    kit::AnalyticsSink::Of(world).LogEvent(kit::AnalyticsSink::kEventSpendVirtualCurrency,
                                           CashParameter, total);
    return total;
}

}  // namespace AnalyticsEvents
