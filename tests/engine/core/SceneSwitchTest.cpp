/*
 * Checks when one scene replaces another and what outlives the change. The fixture writes three
 * small scene files and registers them as the build list, so tests load by index and tell scenes
 * apart by the marker object in each.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestWorld.h"

#include <fstream>

namespace {

using engine::GameObject;

class SceneSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            std::string path = dir.File("scene" + std::to_string(i) + ".json");
            // The raw strings are split around the number; for 1 the file holds {"name": "S1",
            // "objects": [{"name": "Marker1"}]}.
            std::ofstream(path) << R"({"name": "S)" << i << R"(", "objects": [{"name": "Marker)"
                                << i << R"("}]})";
            paths.push_back(path);
        }
        t.world.scenes().SetBuildList(paths);
    }
    // Declared before the world, so it is destroyed after it.
    test::TempDir dir;
    std::vector<std::string> paths;
    test::TestWorld t;
};

TEST_F(SceneSwitchTest, LoadSceneSwapsAtTheEndOfTheFrame) {
    ASSERT_TRUE(t.world.scenes().LoadSceneNow(0));
    t.world.scenes().LoadScene(1);
    EXPECT_NE(t.world.Find("Marker0"), nullptr);
    t.world.Step(1);
    EXPECT_EQ(t.world.Find("Marker0"), nullptr);
    EXPECT_NE(t.world.Find("Marker1"), nullptr);
    EXPECT_EQ(t.world.scenes().activeScene().buildIndex, 1);
}

TEST_F(SceneSwitchTest, AsyncLoadReportsProgressOverFramesAndKeepsPersistentObjects) {
    ASSERT_TRUE(t.world.scenes().LoadSceneNow(0));
    GameObject& keeper = t.world.CreateGameObject("Keeper");
    t.world.DontDestroyOnLoad(keeper);
    engine::Ref<GameObject> keeperRef(&keeper);

    for (int round = 1; round <= 4; ++round) {
        // Rounds 1 to 4 load scenes 1, 2, 0 and 1, so scenes that were left before are loaded
        // again.
        int target = round % 3;
        auto op = t.world.scenes().LoadSceneAsync(target);
        int framesBeforeSwap = 0;
        float last = -1.0f;
        while (!op->isDone) {
            ASSERT_GE(op->progress, 0.0f);
            ASSERT_LE(op->progress, 1.0f);
            ASSERT_GE(op->progress, last);
            last = op->progress;
            // The previous scene must stay whole until the swap.
            EXPECT_NE(t.world.Find("Marker" + std::to_string((round - 1) % 3)), nullptr);
            ++framesBeforeSwap;
            t.world.Step(1);
            // Ends the test if the load never finishes, instead of looping for ever.
            ASSERT_LT(framesBeforeSwap, 10);
        }
        EXPECT_GE(framesBeforeSwap, 2);
        EXPECT_FLOAT_EQ(op->progress, 1.0f);
        EXPECT_NE(t.world.Find("Marker" + std::to_string(target)), nullptr);
        EXPECT_TRUE(keeperRef) << "kept across load " << round;
        EXPECT_EQ(t.world.Find("Keeper"), &keeper);
    }
}

}  // namespace
