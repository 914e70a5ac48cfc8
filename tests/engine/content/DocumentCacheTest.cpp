// Scene files parsed once and shared by several worlds, each on a thread of
// its own: every world builds the same objects from the one parse.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/DocumentCache.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

// The scene is split so that a correct load needs both files. mission.json declares LevelManager
// with its child "1" and holds the Crate template; the included missions/01.json hangs Group0 and
// Box under that child. Box gives no position of its own, so finding it at (1, 2, 3) shows that
// the include was joined to its parent and the template applied.
void WriteScene(const test::TempDir& dir) {
    // The folder has to exist first: an ofstream creates a file but not its parent folder, and a
    // failed open would pass unnoticed here.
    std::filesystem::create_directories(dir.Path() / "missions");
    std::ofstream(dir.File("mission.json")) << R"({"objects": [
        {"name": "LevelManager", "children": [{"name": "1"}]}],
        "templates": {"Crate": {"name": "Crate", "position": [1, 2, 3]}},
        "includes": ["missions/01.json"]})";
    std::ofstream(dir.File("missions/01.json")) << R"({"objects": [
        {"name": "Group0", "parent": "LevelManager/1", "children": [{"name": "Enemy"}]},
        {"instance": "Crate", "name": "Box", "parent": "LevelManager/1"}]})";
}

TEST(DocumentCacheTest, WorldsOnThreadsBuildTheSameSceneFromOneParse) {
    test::TempDir dir;
    WriteScene(dir);
    engine::DocumentCache cache;
    constexpr int kWorlds = 4;
    // Sized before the threads start and never resized, so each thread can write its own element
    // without a lock.
    std::vector<std::string> found(kWorlds);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWorlds; ++i) {
        // i is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, i] {
            test::TestWorld t;
            t.world.SetDocuments(&cache);
            if (!t.world.scenes().LoadSceneFileNow(dir.File("mission.json"))) {
                // A refusal is kept as text, so the comparison after the joins prints the loader's
                // own message.
                found[i] = "refused: " + t.world.scenes().lastContentError();
                return;
            }
            const engine::GameObject* enemy = t.Find("LevelManager/1/Group0/Enemy");
            const engine::GameObject* box = t.Find("LevelManager/1/Box");
            found[i] =
                std::string(enemy ? "enemy " : "no enemy ") +
                (box && box->transform().position() == glm::vec3(1, 2, 3) ? "box" : "no box");
        });
    }
    // Joining comes before any read of found or of the cache's count, and before the locals the
    // threads refer to go out of scope.
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kWorlds; ++i) EXPECT_EQ(found[i], "enemy box") << "world " << i;
    EXPECT_EQ(cache.filesRead(), 2) << "the scene and its include, each read once";
}

// What was read is what every later world gets: a file changed or gone
// afterwards is not read again, nor is a refusal.
TEST(DocumentCacheTest, AFileIsReadOnceRefusalIncluded) {
    test::TempDir dir;
    WriteScene(dir);
    engine::DocumentCache cache;
    {
        test::TestWorld t;
        t.world.SetDocuments(&cache);
        ASSERT_TRUE(t.world.scenes().LoadSceneFileNow(dir.File("mission.json")))
            << t.world.scenes().lastContentError();
        // missing.json does not exist yet, so this load puts a refusal in the cache.
        EXPECT_FALSE(t.world.scenes().LoadSceneFileNow(dir.File("missing.json")));
    }
    // From here the disk contradicts the cache both ways: the good scene has lost its include, and
    // the missing file is now a valid, empty scene.
    std::filesystem::remove(dir.File("missions/01.json"));
    std::ofstream(dir.File("missing.json")) << R"({"objects": []})";
    test::TestWorld t;
    t.world.SetDocuments(&cache);
    EXPECT_TRUE(t.world.scenes().LoadSceneFileNow(dir.File("mission.json")))
        << t.world.scenes().lastContentError();
    EXPECT_NE(t.Find("LevelManager/1/Group0/Enemy"), nullptr);
    EXPECT_FALSE(t.world.scenes().LoadSceneFileNow(dir.File("missing.json")));
    EXPECT_NE(t.world.scenes().lastContentError().find("missing.json"), std::string::npos)
        << t.world.scenes().lastContentError();

    // A world without the cache reads the disk as it is now.
    test::TestWorld own;
    // mission.json itself is still there; it is refused because its include is gone.
    EXPECT_FALSE(own.world.scenes().LoadSceneFileNow(dir.File("mission.json")));
    EXPECT_TRUE(own.world.scenes().LoadSceneFileNow(dir.File("missing.json")));
}

}  // namespace
