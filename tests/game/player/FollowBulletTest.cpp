// The third-person follow bullet: fired at the last enemy of the last point
// after `followBulletCount` ordinary shots and once a mission; the target
// freezes; time 0.05, then 0.001, rising in flight, 0.85 on arrival; the
// 1500 blow up to five times; gone 1.5 s later with the HUD restored, or at
// once when the target is gone.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/core/GameConstantsLocal.h"
#include "game/mission/GamePlay.h"
#include "game/player/MissionGun.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/Hit.h"
#include "kits/third_person/MessageReceiver.h"
#include "support/TestWorld.h"

namespace {

// Counts the hits the target's body part receives.
class HitTally : public engine::Behaviour, public kit::HitReceiver {
public:
    // One entry for each hit, in order of arrival: the size tells how many blows landed, and the
    // values tell a 1500 blow from an ordinary bullet's 10.
    std::vector<float> damage;
    void OnHit(const kit::Hit& hit) override { damage.push_back(hit.Damage); }
};

// The chest stands level with the shooter, 3 m straight ahead. Health of 100000 outlasts five
// blows of 1500, 7500 in all, so the enemy never dies during a test. The crate has a collider but
// no BodyPart, which makes it the target that must not earn a follow bullet. The HUD is listed in
// GamePlay's disableObjects.
constexpr const char* kScene = R"({"templates": {
    "Follow": {"name": "Follow", "components": [
        {"type": "MissionProjectile", "fields": {"bulletFollowCam": true, "Speed": 60,
                                                 "bulletMesh": "./Mesh"}}],
      "children": [{"name": "Mesh"}]}},
  "objects": [
    {"name": "GamePlay", "components": [{"type": "GamePlay", "fields": {"disableObjects": ["Hud"]}}]},
    {"name": "Hud"},
    {"name": "Shooter", "position": [0, 1.5, 0], "components": [
        {"type": "MissionGun", "fields": {"Damage": 10, "Rate": 0.1, "MagazineSize": 50,
                                          "LoadedBullets": 50, "FollowBullet": "Follow",
                                          "followBulletCount": 2}}]},
    {"name": "Enemy", "layer": 13, "position": [0, 0, 3], "components": [
        {"type": "HealthBase", "fields": {"Health": 100000, "MaxHealth": 100000}},
        {"type": "Animator"},
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}],
     "children": [
        {"name": "Chest", "layer": 13, "position": [0, 1.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.4]}},
            {"type": "BodyPart"}, {"type": "HitTally"}]}]},
    {"name": "Crate", "position": [2, 1.5, 3], "components": [
        {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}]}]})";

// Starts the mission up to the first possible shot, with all conditions for a follow bullet met
// except the count of two ordinary shots. Tests then change the one condition they are about.
class FollowBulletTest : public ::testing::Test {
protected:
    FollowBulletTest() {
        // The scene text names HitTally, so the type must be registered before the scene is
        // loaded.
        t.registry.Register<HitTally>("HitTally");
        // EXPECT and not ASSERT, because GoogleTest's fatal checks return from the function and so
        // cannot be used in a constructor.
        EXPECT_EQ(t.LoadScene(kScene), "");
        t.world.trace = [this](std::string_view l) { lines.emplace_back(l); };
        t.world.Step(1);
        gp = t.Find("GamePlay")->GetComponent<GamePlay>();
        // Dismisses the objective panel the way a player would before the first shot; it comes
        // after a step so that GamePlay has started.
        gp->OnClickObjectivePanelOk();
        gun = t.Find("Shooter")->GetComponent<MissionGun>();
        tally = t.Find("Enemy/Chest")->GetComponent<HitTally>();
        animator = t.Find("Enemy")->GetComponent<engine::Animator>();
        body = t.Find("Enemy")->GetComponent<engine::Rigidbody>();
        // One enemy left at the last point is the value that allows the follow bullet; 0 and 2
        // both rule it out.
        G().enemiesToBeKilledLastPoint = 1;
        // Brings the colliders to their scene positions at once, so a shot fired before the next
        // step can already hit them.
        engine::PhysicsSystem::Of(t.world).SyncTransforms();
    }
    // This body runs before the members are destroyed, so the world behind G() still exists here.
    ~FollowBulletTest() override { G().enemiesToBeKilledLastPoint = 0; }

    // Waits up to 30 frames for the gun, whose Rate is 0.1, to be ready again, then returns
    // TryFire's own answer. The path must name an existing object, since its position is the aim
    // point.
    bool FireAt(const std::string& path) {
        for (int i = 0; i < 30 && !gun->CanFire(); ++i) t.world.Step(1);
        return gun->TryFire(t.Find(path)->transform().position(), t.Find("Shooter"));
    }
    // Tells the follow bullet from ordinary projectiles by its bulletFollowCam flag and returns
    // null when none is in the world. Ask again after stepping rather than keep the pointer, which
    // dies with the bullet.
    MissionProjectile* Following() {
        std::vector<MissionProjectile*> all;
        t.world.FindObjectsOfType(all);
        for (MissionProjectile* p : all)
            if (p->bulletFollowCam) return p;
        return nullptr;
    }
    // Lets the ordinary bullets land, at normal speed.
    void Land() { t.world.StepSeconds(0.5f); }

    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    std::vector<std::string> lines;
    GamePlay* gp = nullptr;
    MissionGun* gun = nullptr;
    HitTally* tally = nullptr;
    engine::Animator* animator = nullptr;
    engine::Rigidbody* body = nullptr;
};

// Walks followBulletCount from 2 to 0 with ordinary shots, takes the follow bullet as the third,
// and checks that the fourth is ordinary again.
TEST_F(FollowBulletTest, TwoOrdinaryShotsThenTheFollowBulletThenOrdinaryAgain) {
    for (int shot = 0; shot < 2; ++shot) {
        ASSERT_TRUE(FireAt("Enemy/Chest"));
        EXPECT_EQ(Following(), nullptr) << shot;
        Land();
    }
    EXPECT_EQ(gun->followBulletCount, 0);
    ASSERT_TRUE(FireAt("Enemy/Chest"));
    ASSERT_NE(Following(), nullptr);
    EXPECT_TRUE(gun->fireOnce);
    // StepSeconds counts unscaled time, so 30 s is plenty for the slowed flight, the blows and the
    // return to normal speed.
    t.world.StepSeconds(30.0f);
    ASSERT_EQ(Following(), nullptr);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    // The follow bullet has left its own blows in the tally, so the ordinary shot is measured
    // against the size at this moment and must add exactly one.
    const size_t before = tally->damage.size();
    ASSERT_TRUE(FireAt("Enemy/Chest"));
    EXPECT_EQ(Following(), nullptr) << "once a mission";
    Land();
    EXPECT_EQ(tally->damage.size(), before + 1);
}

TEST_F(FollowBulletTest, OnlyTheLastEnemysBodyGetsOne) {
    // With no ordinary shots left to fire, the count cannot be the reason for a refusal; each row
    // below breaks exactly one of the other conditions.
    gun->followBulletCount = 0;
    struct Row {
        const char* what;
        int leftAtLastPoint;
        const char* target;
    };
    const Row rows[] = {{"two enemies left", 2, "Enemy/Chest"},
                        {"not the last point", 0, "Enemy/Chest"},
                        {"no body part hit", 1, "Crate"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        G().enemiesToBeKilledLastPoint = row.leftAtLastPoint;
        ASSERT_TRUE(FireAt(row.target));
        EXPECT_EQ(Following(), nullptr);
        // A refused shot must leave fireOnce unset, or the later rows would pass merely because
        // the mission's one bullet was already spent.
        EXPECT_FALSE(gun->fireOnce);
        Land();
    }
}

// Follows the time scale through its stages: 0.05 at the shot, about 0.001 after the short wait, a
// slow rise during flight, 0.85 on arrival and 1 once the bullet is gone.
TEST_F(FollowBulletTest, TimeAllButStopsInFlightAndTheBlowLandsFiveTimes) {
    gun->followBulletCount = 0;
    ASSERT_TRUE(FireAt("Enemy/Chest"));
    MissionProjectile* bullet = Following();
    ASSERT_NE(bullet, nullptr);
    // No step has run since the shot, so slowing time, hiding the HUD and freezing the target all
    // happen within the firing call.
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.05f);
    EXPECT_FALSE(t.Find("Hud")->activeSelf());
    EXPECT_FLOAT_EQ(animator->speed, 0.0f) << "the target freezes";
    EXPECT_EQ(body->constraints, engine::RigidBodyConstraints::FreezeAll);
    t.world.StepSeconds(1.05f);  // 0.05 s of game time at 0.05
    EXPECT_FALSE(bullet->startWaiter);
    // The bound sits slightly above 0.001 because the scale may already have started to rise in
    // the frames since the wait ended.
    EXPECT_LT(t.world.time().timeScale, 0.0011f);
    float last = t.world.time().timeScale;
    int frames = 0;
    // The limit of 36000 frames only keeps a bullet that never arrives from hanging the test; the
    // size check after the loop then fails.
    while (tally->damage.empty() && frames < 60 * 600) {
        t.world.Step(1);
        ++frames;
        // The frame of arrival is left out, as the scale jumps to 0.85 there and would break the
        // limit of a quarter that holds in flight.
        if (tally->damage.empty()) {
            ASSERT_GE(t.world.time().timeScale, last) << "rising toward a quarter";
            ASSERT_LT(t.world.time().timeScale, 0.25f);
            last = t.world.time().timeScale;
        }
    }
    // Only one blow lands in the frame of arrival; the other four come in the frames after it,
    // which is why ten more are stepped before counting five.
    ASSERT_EQ(tally->damage.size(), 1u);
    EXPECT_FLOAT_EQ(tally->damage[0], 1500.0f);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 0.85f);
    // Passes both when the mesh cannot be found and when it is found but inactive; either way it
    // is no longer seen.
    EXPECT_FALSE(t.Find("Follow/Mesh") && t.Find("Follow/Mesh")->activeSelf());
    EXPECT_FLOAT_EQ(animator->speed, 1.0f);
    EXPECT_EQ(body->constraints, engine::RigidBodyConstraints::None);
    t.world.Step(10);
    EXPECT_EQ(tally->damage.size(), 5u);
    EXPECT_NE(Following(), nullptr);
    // The bullet lingers 1.5 s of game time. At a scale of 0.85 that takes 1.5 / 0.85, about 1.76
    // s of stepping, and the ten frames already run give the margin.
    t.world.StepSeconds(1.5f / 0.85f);
    EXPECT_EQ(Following(), nullptr);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    // The HUD gets another 0.15 s, as it may return slightly after the bullet has gone and time
    // runs normally.
    t.world.StepSeconds(0.15f);
    EXPECT_TRUE(t.Find("Hud")->activeSelf());
    // Both lines must appear once for the whole flight, however many of the five blows land.
    int started = 0, ended = 0;
    for (const std::string& l : lines) {
        started += l == "follow bullet: started" ? 1 : 0;
        ended += l == "follow bullet: ended" ? 1 : 0;
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(FollowBulletTest, ABulletWhoseTargetIsGoneLeavesAtOnceAndTheHudReturns) {
    gun->followBulletCount = 0;
    ASSERT_TRUE(FireAt("Enemy/Chest"));
    ASSERT_NE(Following(), nullptr);
    // The target is removed while the bullet is on its way, so nothing can be hit, yet the bullet
    // must still restore time and the HUD.
    t.world.Destroy(t.Find("Enemy"));
    // Looks the bullet up afresh each frame because it can be destroyed in any of them; the frame
    // limit again guards against a hang.
    for (int f = 0; f < 60 * 600 && Following(); ++f) t.world.Step(1);
    EXPECT_EQ(Following(), nullptr);
    EXPECT_FLOAT_EQ(t.world.time().timeScale, 1.0f);
    t.world.StepSeconds(0.15f);
    EXPECT_TRUE(t.Find("Hud")->activeSelf());
}

}  // namespace
