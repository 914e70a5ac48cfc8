#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

// Changes the scale from inside the frame, as a pause button does.
class Pauser : public engine::Behaviour {
public:
    std::vector<float> scales;  // set in turn, one per Update
    void Update() override {
        if (next < scales.size()) world().SetTimeScale(scales[next++]);
    }
    size_t next = 0;
};

TEST(TimeScaleTest, EveryChangeWritesOneTraceLineAtTheMomentItIsMade) {
    test::TestWorld t;
    std::vector<std::string> trace;
    t.world.trace = [&](std::string_view line) { trace.emplace_back(line); };

    t.world.SetTimeScale(0.0f);
    t.world.SetTimeScale(0.0f);  // no change, no line
    trace.push_back("-- frame");
    t.world.SetTimeScale(1.0f);  // a freeze shorter than a frame is still seen
    t.world.SetTimeScale(0.05f);
    auto& pauser = t.world.CreateGameObject("p").AddComponent<Pauser>();
    pauser.scales = {0.05f, 1.0f};
    t.world.Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"time scale: 0", "-- frame", "time scale: 1",
                                               "time scale: 0.05", "time scale: 1"}));
    EXPECT_EQ(t.world.time().timeScale, 1.0f);
}

TEST(TimeScaleTest, TheScaleGovernsGameTimeAndFixedStepsButNotRealTime) {
    struct Case {
        float scale;
        double gameTime;  // after one second of real time
        int fixedSteps;
    };
    for (const Case& c : {Case{1.0f, 1.0, 50}, Case{0.5f, 0.5, 25}, Case{0.0f, 0.0, 0}}) {
        test::TestWorld t;
        t.world.SetTimeScale(c.scale);
        const double fixedBefore = t.world.time().fixedTime;
        t.world.Step(60);
        EXPECT_NEAR(t.world.time().time, c.gameTime, 1e-4) << c.scale;
        EXPECT_NEAR(t.world.time().unscaledTime, 1.0, 1e-4) << c.scale;
        EXPECT_NEAR((t.world.time().fixedTime - fixedBefore) / 0.02, c.fixedSteps, 1e-3) << c.scale;
    }
}

}  // namespace
