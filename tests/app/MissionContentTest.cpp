// The mission scene's content: every mission keeps its place in the four
// containers, and the authored missions are laid out so they can be played.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Image.h"
#include "game/enemies/HeliControler.h"
#include "game/enemies/MissionHealthBar.h"
#include "game/mission/EnableAllyHealthBar.h"
#include "game/player/CharacterHealth.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/EnemyAI.h"
#include "support/app/HeadlessGame.h"

namespace {

// The mission scene loaded for `mission` from a new game's save, no run.
struct LoadedMissionScene {
    test::HeadlessGame game{NewSave()};

    explicit LoadedMissionScene(int mission) : loaded(game.LoadMission(mission)) {}

    static test::HeadlessGame::Options NewSave() {
        test::HeadlessGame::Options o;
        o.storySeen = false;
        return o;
    }

    engine::World& world() { return game.world(); }
    engine::Transform* Find(const std::string& path) {
        engine::GameObject* go = world().FindByPath(path);
        return go ? &go->transform() : nullptr;
    }

    bool loaded = false;
};

bool IsAlly(const engine::Transform& t) {
    const auto* health = t.gameObject().GetComponent<CharacterHealth>();
    return health && health->IsAlly;
}

// How many enemies, and how many prisoners and door locks, stand under `t`.
struct Held {
    int enemies = 0;
    int prisonersAndLocks = 0;
};
Held HeldUnder(const engine::Transform& t) {
    std::vector<CharacterHealth*> healths;
    t.gameObject().GetComponentsInChildren(healths, true);
    Held held;
    for (const CharacterHealth* h : healths) {
        if (h->IsCivilian || h->IsPrisonDoor)
            ++held.prisonersAndLocks;
        else if (!h->IsPlayer && !h->IsAlly)
            ++held.enemies;
    }
    return held;
}

// Horizontal distance from `p` to the segment a-b, world units.
float DistanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    p.y = a.y = b.y = 0.0f;
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + t * ab);
}

TEST(MissionContentTest, EveryContainerHoldsTheFiftyMissionsInOrder) {
    LoadedMissionScene scene(1);
    ASSERT_TRUE(scene.loaded) << scene.world().scenes().lastContentError();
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
    ASSERT_TRUE(scene.loaded) << scene.world().scenes().lastContentError();
    const std::string name = fmt::format("Mission{:02}", mission);
    engine::Transform* start = scene.Find("PositionManager/" + name);
    engine::Transform* route = scene.Find("TargetObjective/" + name);
    engine::Transform* covers = scene.Find("CoverManager/" + name);
    engine::Transform* groups = scene.Find("LevelManager/" + name);
    ASSERT_TRUE(start && route && covers && groups);

    const int points = route->childCount();
    EXPECT_GE(points, 3);
    // An ally to protect, and the mission's props (a jail with its
    // prisoners, triggers), may stand in the set after the groups; among
    // them their point would wait for them forever, since neither leaves.
    int groupCount = 0;
    for (int i = 0; i < groups->childCount(); ++i) {
        const engine::Transform& child = *groups->GetChild(i);
        const Held held = HeldUnder(child);
        if (!IsAlly(child) && (i < points || held.enemies > 0)) {
            ++groupCount;
            EXPECT_EQ(held.prisonersAndLocks, 0)
                << child.gameObject().Path() << " holds prisoners or a lock among the groups";
            continue;
        }
        EXPECT_GE(i, points) << child.gameObject().Path() << " among the groups";
    }
    EXPECT_EQ(groupCount, points);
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
            // A helicopter flies its loop round the player; it needs no sight of the point.
            if (soldier->gameObject().GetComponent<HeliControler>()) continue;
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

INSTANTIATE_TEST_SUITE_P(Missions, AuthoredMissionTest, testing::Values(1, 2, 3, 21, 22, 25, 30),
                         [](const auto& info) { return fmt::format("Mission{:02}", info.param); });

TEST(AllyMissionContentTest, MissionThreesCommandoIsOnThePlayersSideUnderFireAndOutOfCrossfire) {
    LoadedMissionScene scene(3);
    ASSERT_TRUE(scene.loaded) << scene.world().scenes().lastContentError();
    engine::Transform* route = scene.Find("TargetObjective/Mission03");
    engine::Transform* groups = scene.Find("LevelManager/Mission03");
    engine::GameObject* player = scene.world().FindByPath("Player");
    ASSERT_TRUE(route && groups && player);

    engine::Transform* ally = nullptr;
    for (int i = 0; i < groups->childCount(); ++i)
        if (IsAlly(*groups->GetChild(i))) ally = groups->GetChild(i);
    ASSERT_NE(ally, nullptr) << "mission 3 has an ally to protect";
    engine::GameObject& commando = ally->gameObject();
    EXPECT_EQ(commando.layer, 13) << "where the soldiers' bullets and the pilot's eye find him";
    // Without a motor his death would raise no flag.
    EXPECT_NE(commando.GetComponent<kit::CharacterMotor>(), nullptr);
    const auto* side = commando.GetComponent<kit::Actor>();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->Side, player->GetComponent<kit::Actor>()->Side);
    ASSERT_NE(commando.GetComponent<EnableAllyHealthBar>(), nullptr);
    EXPECT_EQ(commando.GetComponent<EnableAllyHealthBar>()->AllyHealth.get(),
              scene.world().FindByPath("UiCanvas/AllyHealth"));
    const auto* bar = commando.GetComponent<MissionHealthBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Target.get(), commando.GetComponent<CharacterHealth>());
    EXPECT_EQ(bar->enemyHealthImage.get() ? &bar->enemyHealthImage->gameObject() : nullptr,
              scene.world().FindByPath("UiCanvas/AllyHealth/Fill"));
    EXPECT_EQ(bar->ReviveBtn.get(), scene.world().FindByPath("UiCanvas/AllyReviveButton"));

    const glm::vec3 at = ally->position();
    constexpr float kClear = 1.0f;  // world units between a line of fire and a bystander
    int firingAtHim = 0;
    for (int k = 0; k < route->childCount(); ++k) {
        const glm::vec3 point = route->GetChild(k)->position();
        engine::Transform* group = groups->GetChild(k);
        for (int i = 0; i < group->childCount(); ++i) {
            const glm::vec3 soldier = group->GetChild(i)->position();
            const auto* ai = group->GetChild(i)->gameObject().GetComponent<kit::EnemyAI>();
            ASSERT_NE(ai, nullptr);
            // The pilot's shots at the point's soldiers pass him by.
            EXPECT_GT(DistanceToSegment(at, point, soldier), kClear)
                << group->GetChild(i)->gameObject().Path() << ": the commando is in the line";
            // A soldier targets the nearest character of the other side.
            const float toAlly = glm::distance(soldier, at);
            if (toAlly > ai->SightRange || toAlly >= glm::distance(soldier, point)) continue;
            ++firingAtHim;
            // ...and its bullets at him do not strike a comrade first.
            for (int j = 0; j < group->childCount(); ++j) {
                if (j == i) continue;
                EXPECT_GT(DistanceToSegment(group->GetChild(j)->position(), soldier, at), kClear)
                    << group->GetChild(j)->gameObject().Path() << " stands in the fire of "
                    << group->GetChild(i)->gameObject().Path();
            }
        }
    }
    EXPECT_GT(firingAtHim, 0) << "some soldiers shoot at him rather than at the player";
}

}  // namespace
