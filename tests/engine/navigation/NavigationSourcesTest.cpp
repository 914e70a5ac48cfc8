// The navigation mesh of a world's boxes: the same geometry is the same
// bake, whatever order its objects were made in.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "support/TempDir.h"

namespace {

struct Source {
    glm::vec3 at;
    glm::vec3 size;
    engine::NavMeshSource::Kind kind;
};

const std::vector<Source> kYard = {
    {{0, -0.5f, 0}, {40, 1, 40}, engine::NavMeshSource::Kind::Walkable},
    {{0, 1, 0}, {2, 2, 16}, engine::NavMeshSource::Kind::Obstacle},
    {{10, 1, 10}, {5, 2, 0.4f}, engine::NavMeshSource::Kind::Obstacle},
};

// Returns the objects in the order of sources, so that the caller can destroy them later; the
// world that created them must still exist then.
std::vector<engine::GameObject*> Make(engine::World& world, const std::vector<Source>& sources) {
    std::vector<engine::GameObject*> made;
    for (const Source& s : sources) {
        engine::GameObject& go = world.CreateGameObject("Box");
        // The object stays inactive until position, size and kind are set, so it becomes active
        // with its final values.
        go.SetActive(false);
        go.transform().SetPosition(s.at);
        auto& src = go.AddComponent<engine::NavMeshSource>();
        src.size = s.size;
        src.kind = s.kind;
        go.SetActive(true);
        made.push_back(&go);
    }
    return made;
}

TEST(NavigationSourcesTest, TheSameBoxesMadeInAnotherOrderAreFoundInTheCache) {
    test::TempDir cache;
    engine::World world;
    engine::NavigationSystem& nav = engine::NavigationSystem::Of(world);
    nav.SetCacheDir(cache.Path());
    std::vector<engine::GameObject*> first = Make(world, kYard);
    ASSERT_TRUE(nav.EnsureBaked());
    // Copied now, because lastBuild() describes the second build after the next EnsureBaked.
    const auto hash = nav.lastBuild().inputHash;
    EXPECT_FALSE(nav.lastBuild().loadedFromCache);
    for (engine::GameObject* go : first) world.Destroy(go);
    // The remade boxes must be the only geometry in the second bake, so the world steps once after
    // the old ones are destroyed.
    world.Step(1);

    // Reverse iterators turn floor, wall, wall into wall, wall, floor, with the same values.
    Make(world, std::vector<Source>(kYard.rbegin(), kYard.rend()));
    ASSERT_TRUE(nav.EnsureBaked());
    EXPECT_EQ(nav.lastBuild().inputHash, hash);
    // The equal hash shows that order does not matter; this shows that the stored bake was really
    // used.
    EXPECT_TRUE(nav.lastBuild().loadedFromCache);
}

}  // namespace
