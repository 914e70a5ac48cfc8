// The object pool: copies made once when it starts, handed out by index,
// hidden copies first and else the one spawned longest ago; nothing is made
// after the warm-up unless a copy went with what it was stuck to.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "kits/services/ObjectPool.h"
#include "support/TestWorld.h"

namespace {

// The order of the entries gives the index: 0 is Mark with three copies, 1 is Burst with a single
// one. Mark has a child, so one copy of it is more than one object.
constexpr const char* kPoolScene = R"({"objects": [
    {"name": "Pool", "components": [
        {"type": "ObjectPool", "fields": {"objects": [
            {"prefab": "Mark", "size": 3},
            {"prefab": "Burst", "size": 1}]}}]}],
  "templates": {
    "Mark": {"name": "Mark", "children": [{"name": "Decal"}]},
    "Burst": {"name": "Burst"}}})";

class ObjectPoolTest : public ::testing::Test {
protected:
    ObjectPoolTest() {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(t.LoadScene(kPoolScene), "");
        pool = t.Find("Pool")->GetComponent<kit::ObjectPool>();
        // One frame lets the pool start and make its copies, so the tests begin with the warm-up
        // done.
        t.world.Step(1);
    }
    engine::GameObject* Spawn(int index, glm::vec3 at = {0, 0, 0}) {
        return pool->Spawn(index, at, glm::quat(1, 0, 0, 0));
    }

    test::TestWorld t;
    kit::ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, SpawnsTheCopyOfTheIndexAtThePoseShown) {
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    engine::GameObject* mark = pool->Spawn(0, {1, 2, 3}, turned);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->name, "Mark");
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(mark->transform().position(), glm::vec3(1, 2, 3));
    // The dot product of two unit quaternions is 1 when they are the same rotation with the same
    // sign, so this compares them without needing exact floats.
    EXPECT_NEAR(glm::dot(mark->transform().rotation(), turned), 1.0f, 1e-5f);
    engine::GameObject* burst = Spawn(1);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->name, "Burst");
}

TEST_F(ObjectPoolTest, ReusesTheOldestWhenAllAreOutAndHiddenOnesFirst) {
    // Counted after the warm-up, so an equal count at the end means that six spawns made no
    // object.
    const size_t objects = t.world.objectCount();
    engine::GameObject* a = Spawn(0);
    engine::GameObject* b = Spawn(0);
    engine::GameObject* c = Spawn(0);
    EXPECT_EQ(std::set<engine::GameObject*>({a, b, c}).size(), 3u);
    // After this the order from oldest to newest is b, c, a. Hiding c puts it ahead of b, and its
    // respawn makes the order b, a, c, hence b and then a below.
    EXPECT_EQ(Spawn(0), a);  // all three out: the oldest comes back
    c->SetActive(false);     // c's user is done with it: c before the older b
    EXPECT_EQ(Spawn(0), c);
    EXPECT_EQ(Spawn(0), b);
    EXPECT_EQ(Spawn(0), a);
    EXPECT_EQ(t.world.objectCount(), objects);
    EXPECT_EQ(pool->copiesMade(0), 3);
}

TEST_F(ObjectPoolTest, AnIndexNotRegisteredSpawnsNothing) {
    // The scene registers indices 0 and 1, so these are one below the range, the first past it and
    // one far outside.
    for (int index : {-1, 2, 1000}) EXPECT_EQ(Spawn(index), nullptr) << index;
}

TEST_F(ObjectPoolTest, ACopyThatWentWithWhatItWasStuckToIsMadeAgain) {
    engine::GameObject& wall = t.world.CreateGameObject("Wall");
    engine::GameObject* burst = Spawn(1);
    // As a child of the wall the only Burst copy is destroyed along with it, leaving the pool with
    // none for this index.
    burst->transform().SetParent(&wall.transform());
    t.world.Destroy(&wall);
    t.world.Step(1);
    engine::GameObject* again = Spawn(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name, "Burst");
    // The count covers copies made over the pool's life: one in the warm-up and one as the
    // replacement.
    EXPECT_EQ(pool->copiesMade(1), 2);
}

TEST(ObjectPoolContentTest, RefusesAnEntryWithoutCopiesOrTemplate) {
    struct Case {
        const char* entry;
        const char* error;
    };
    const Case cases[] = {
        {R"({"prefab": "Mark", "size": 0})",
         "Pool: objects[0].size: a pool keeps at least one copy"},
        {R"({"size": 2})", "Pool: objects[0].prefab: required field is missing"},
    };
    for (const Case& c : cases) {
        test::TestWorld t;
        // The entry is spliced into an otherwise valid scene that does have the Mark template, so
        // an error must come from the entry itself.
        const std::string scene = std::string(R"({"objects": [{"name": "Pool", "components": [
            {"type": "ObjectPool", "fields": {"objects": [)") +
                                  c.entry + R"(]}}]}], "templates": {"Mark": {"name": "Mark"}}})";
        const std::string error = t.LoadScene(scene, "pool.json");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Position 0 means the message begins with the file name passed to LoadScene.
        EXPECT_EQ(error.find("pool.json"), 0u) << error;
    }
}

}  // namespace
