// A mission's steady frames take nothing from the heap: the player at his
// first firing point under fire, the soldiers, the clock and the HUD running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocations/CountingAllocator.h"
#include "app/MissionRun.h"
#include "kits/first_person/NpcAI.h"
#include "support/app/HeadlessGame.h"

namespace {

// The briefing, the walk to the first point and the first bursts: what grows
// once (lists, scratch buffers, texts) has grown by then.
constexpr int kWarmUpFrames = 600;
constexpr int kMeasuredFrames = 600;

struct FrameCount {
    int frame;
    long allocations;
};

class SteadyFrameAllocations : public testing::TestWithParam<int> {};

TEST_P(SteadyFrameAllocations, NoHeapAllocationInSixHundredFrames) {
    const int mission = GetParam();
    test::HeadlessGame game;
    auto run = game.StartMission(mission, longshot::PilotMode::Idle);
    for (int i = 0; i < kWarmUpFrames; ++i) ASSERT_TRUE(run->Step()) << "ended in the warm-up";

    std::vector<FrameCount> allocating;
    allocating.reserve(kMeasuredFrames);
    long total = 0;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        const long before = test::HeapAllocations();
        const bool running = run->Step();
        const long made = test::HeapAllocations() - before;
        if (made > 0) allocating.push_back({kWarmUpFrames + i, made});
        total += made;
        ASSERT_TRUE(running) << "mission " << mission << " ended at frame " << kWarmUpFrames + i;
    }
    // The frames measured were a fight: some soldier had the player in sight.
    std::vector<kit::NpcAI*> soldiers;
    game.world().FindObjectsOfType(soldiers);
    int seeing = 0;
    for (const kit::NpcAI* s : soldiers) seeing += s->seesTarget() ? 1 : 0;
    EXPECT_GT(seeing, 0) << "mission " << mission << ": no soldier sees the player";

    std::string where;
    for (size_t i = 0; i < allocating.size() && i < 8; ++i)
        where += " frame " + std::to_string(allocating[i].frame) + ": " +
                 std::to_string(allocating[i].allocations) + ";";
    EXPECT_EQ(total, 0) << "mission " << mission << " allocated in " << allocating.size()
                        << " frames:" << where;
}

INSTANTIATE_TEST_SUITE_P(Missions, SteadyFrameAllocations, testing::Values(1, 19, 21),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Mission" + std::to_string(info.param);
                         });

}  // namespace
