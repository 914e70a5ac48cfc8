// The mission scene's content: every mission keeps its place in the four
// containers, and the authored missions are laid out so they can be played.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/GameConstantsLocal.h"
#include "kits/third_person/EnemyAI.h"

namespace {

struct LoadedMissionScene {
    engine::Log storeLog;
    longshot::GameSession session;

    explicit LoadedMissionScene(int mission)
        : session(Options(), std::make_unique<engine::ProgressStore>(
                                 std::make_unique<engine::MemoryStoreBackend>(), storeLog)) {
        GameConstantsLocal::ResetToInitial();
        GameConstantsLocal::LevelNo = mission;
        world().log.SetCapture(true);
        loaded = world().LoadSceneNow(5);
    }

    static longshot::GameSession::Options Options() {
        longshot::GameSession::Options o;
        o.contentDir = LONGSHOT_CONTENT_DIR;
        return o;
    }

    engine::World& world() { return session.world(); }
    engine::Transform* Find(const std::string& path) {
        engine::GameObject* go = world().FindByPath(path);
        return go ? &go->transform() : nullptr;
    }

    bool loaded = false;
};

TEST(MissionContentTest, EveryContainerHoldsTheFiftyMissionsInOrder) {
    LoadedMissionScene scene(1);
    ASSERT_TRUE(scene.loaded) << scene.world().lastContentError();
    for (const char* container :
         {"PositionManager", "TargetObjective", "CoverManager", "LevelManager"}) {
        engine::Transform* c = scene.Find(container);
        ASSERT_NE(c, nullptr) << container;
        ASSERT_EQ(c->childCount(), 50) << container;
        for (int n = 1; n <= 50; ++n)
            EXPECT_EQ(c->GetChild(n - 1)->gameObject().name, fmt::format("Mission{:02}", n))
                << container << " child " << n - 1;
    }
}

class AuthoredMissionTest : public testing::TestWithParam<int> {};

TEST_P(AuthoredMissionTest, PointsGroupsAndCoversMatchAndThePointsCanBeReachedAndSeen) {
    const int mission = GetParam();
    LoadedMissionScene scene(mission);
    ASSERT_TRUE(scene.loaded) << scene.world().lastContentError();
    const std::string name = fmt::format("Mission{:02}", mission);
    engine::Transform* start = scene.Find("PositionManager/" + name);
    engine::Transform* route = scene.Find("TargetObjective/" + name);
    engine::Transform* covers = scene.Find("CoverManager/" + name);
    engine::Transform* groups = scene.Find("LevelManager/" + name);
    ASSERT_TRUE(start && route && covers && groups);

    const int points = route->childCount();
    EXPECT_GE(points, 3);
    EXPECT_EQ(groups->childCount(), points);
    EXPECT_EQ(covers->childCount(), points);

    engine::NavigationSystem& nav = engine::NavigationSystem::Of(scene.world());
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(scene.world());
    engine::NavMeshPath path;
    glm::vec3 from = start->position();
    const glm::vec3 eye(0.0f, 1.4f, 0.0f);
    for (int k = 0; k < points && k < groups->childCount() && k < covers->childCount(); ++k) {
        const glm::vec3 point = route->GetChild(k)->position();
        ASSERT_TRUE(nav.CalculatePath(from, point, path)) << "point " << k;
        EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete) << "point " << k;

        engine::Transform* group = groups->GetChild(k);
        EXPECT_GE(group->childCount(), 2) << "group " << k;
        EXPECT_LE(group->childCount(), 5) << "group " << k;
        // The point's covers stand while its group fights.
        covers->GetChild(k)->gameObject().SetActive(true);
        for (int i = 0; i < group->childCount(); ++i) {
            engine::Transform* soldier = group->GetChild(i);
            const auto* ai = soldier->gameObject().GetComponent<kit::EnemyAI>();
            ASSERT_NE(ai, nullptr) << soldier->gameObject().Path();
            const glm::vec3 enemyEye = soldier->position() + eye;
            EXPECT_LE(glm::distance(enemyEye, point + eye), ai->SightRange)
                << soldier->gameObject().Path() << " sees the point";
            EXPECT_FALSE(physics.Linecast(enemyEye, point + eye, engine::LayerBit(0)))
                << soldier->gameObject().Path() << " has a clear line to the point";
            if (k == 0) {
                // Nobody fires at the start pose: shots left during the
                // frozen briefing would land while the player walks in.
                EXPECT_GT(glm::distance(enemyEye, from + eye), ai->SightRange)
                    << soldier->gameObject().Path() << " cannot see the start pose";
            }
        }
        covers->GetChild(k)->gameObject().SetActive(false);
        from = point;
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, AuthoredMissionTest, testing::Values(1, 2, 21, 22),
                         [](const auto& info) { return fmt::format("Mission{:02}", info.param); });

}  // namespace
