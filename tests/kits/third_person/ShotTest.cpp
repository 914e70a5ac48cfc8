// Guns and projectiles: the shot finds what it will hit at launch, flies
// Speed x dt a frame, and delivers the hit once on arrival, through a body
// part to the character's health.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "kits/third_person/BodyPart.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/HealthBase.h"
#include "kits/third_person/Projectile.h"

#include "KitTestScene.h"

namespace {

using kittest::HitCounter;
using kittest::RecordingHealth;

// A shooter at the origin facing +z with its gun's muzzle at shoulder
// height and an arm collider just in front of it; a target 10 m ahead whose
// head (a body part) is in the line of fire.
constexpr const char* kRange = R"({"objects": [
    {"name": "Shooter", "layer": 13, "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "RecordingHealth"}],
     "children": [
        {"name": "Arm", "position": [0, 1.5, 0.8], "components": [
            {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}}]},
        {"name": "Gun", "position": [0, 1.5, 0.5], "components": [
            {"type": "Gun", "fields": {"Name": "Rifle", "Damage": 10, "Rate": 0.2,
                                       "MagazineSize": 3, "LoadedBullets": 3,
                                       "ReloadDuration": 1, "Muzzle": "Shooter/Gun"}}]}]},
    {"name": "Enemy", "layer": 13, "position": [0, 0, 10], "components": [
        {"type": "RecordingHealth", "fields": {"Health": 100, "MaxHealth": 100}}],
     "children": [
        {"name": "Head", "position": [0, 1.5, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.25}},
            {"type": "BodyPart", "fields": {"IsHead": true, "DamageScale": 2}},
            {"type": "HitCounter"}]}]}]})";

class ShotTest : public kittest::KitTest {
protected:
    ShotTest() {
        EXPECT_EQ(t.LoadScene(kRange), "");
        gun = &Get<kit::Gun>("Shooter/Gun");
        shooter = t.Find("Shooter");
        enemy = &Get<RecordingHealth>("Enemy");
        head = &Get<HitCounter>("Enemy/Head");
    }
    glm::vec3 HeadCentre() { return t.Find("Enemy/Head")->transform().position(); }
    kit::Projectile* InFlight() { return w.FindObjectOfType<kit::Projectile>(); }

    kit::Gun* gun = nullptr;
    engine::GameObject* shooter = nullptr;
    RecordingHealth* enemy = nullptr;
    HitCounter* head = nullptr;
};

TEST_F(ShotTest, ProjectileFliesSpeedTimesDtAFrameAndHitsTheHeadOnceOnArrival) {
    ASSERT_TRUE(gun->TryFire(HeadCentre(), shooter));
    kit::Projectile* p = InFlight();
    ASSERT_NE(p, nullptr);
    engine::Ref<engine::GameObject> bullet(&p->gameObject());
    const glm::vec3 muzzle(0, 1.5f, 0.5f);
    EXPECT_NEAR(glm::distance(p->transform().position(), muzzle), 0.0f, 1e-4f);
    // The head's sphere starts 0.25 before its centre.
    EXPECT_NEAR(p->DistanceToHit, 10.0f - 0.25f - 0.5f, 1e-3f);
    EXPECT_EQ(p->HitObject.get(), t.Find("Enemy/Head"));
    EXPECT_FALSE(p->HitRecord.IsHead) << "the body part marks heads, not the shot";

    const float perFrame = p->Speed * engine::World::kHeadlessFrame;
    w.Step(1);
    EXPECT_NEAR(p->transform().position().z, muzzle.z + perFrame, 1e-4f);
    EXPECT_NEAR(p->DistanceTravelled, perFrame, 1e-5f);

    // 9.25 m at 1/6 m a frame: it arrives in frame 56.
    w.Step(54);
    ASSERT_TRUE(bullet) << "still flying after 55 frames";
    EXPECT_EQ(head->hits, 0);
    EXPECT_EQ(enemy->Health, 100.0f);

    w.Step(1);
    EXPECT_FALSE(bullet) << "removed the frame it arrives";
    EXPECT_EQ(head->hits, 1);
    ASSERT_EQ(enemy->hits, 1);
    EXPECT_TRUE(enemy->last.IsHead);
    EXPECT_FLOAT_EQ(enemy->last.Damage, 20.0f) << "the head doubles the damage";
    EXPECT_EQ(enemy->last.Attacker.get(), shooter);
    EXPECT_FLOAT_EQ(enemy->Health, 80.0f);

    w.Step(30);
    EXPECT_EQ(head->hits, 1) << "delivered once";
    EXPECT_FLOAT_EQ(enemy->Health, 80.0f);
}

TEST_F(ShotTest, TheShootersOwnCollidersAreNeverTheHit) {
    struct Case {
        const char* name;
        bool attackerGiven;
        const char* expectedHit;
    };
    const Case cases[] = {
        {"the shooter's arm is skipped", true, "Enemy/Head"},
        {"without an attacker the arm is in the way", false, "Shooter/Arm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.StepSeconds(0.5f);  // past the rate, any earlier bullet gone
        ASSERT_TRUE(gun->TryFire(HeadCentre(), c.attackerGiven ? shooter : nullptr));
        kit::Projectile* p = InFlight();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->HitObject.get(), t.Find(c.expectedHit));
        w.Step(90);
    }
}

TEST_F(ShotTest, TheNearestOfSeveralCollidersInLineIsHit) {
    // A post in front of the head, created after it (the ray's hits come in
    // no set order, so creation order must not matter either way).
    Box("Post", {0, 1.5f, 6}, {0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(gun->TryFire(HeadCentre(), shooter));
    ASSERT_NE(InFlight(), nullptr);
    EXPECT_EQ(InFlight()->HitObject.get(), t.Find("Post"));
    EXPECT_NEAR(InFlight()->DistanceToHit, 6.0f - 0.25f - 0.5f, 1e-3f);
    w.Step(120);
    EXPECT_EQ(head->hits, 0);
}

TEST_F(ShotTest, GunKeepsItsRateEmptiesItsMagazineAndReloads) {
    EXPECT_TRUE(gun->TryFire(HeadCentre(), shooter));
    EXPECT_FALSE(gun->TryFire(HeadCentre(), shooter)) << "0.2 s between shots";
    w.Step(11);
    EXPECT_FALSE(gun->CanFire());
    w.Step(1);  // 12 frames: 0.2 s
    EXPECT_TRUE(gun->TryFire(HeadCentre(), shooter));
    w.Step(12);
    EXPECT_TRUE(gun->TryFire(HeadCentre(), shooter));
    EXPECT_EQ(gun->LoadedBullets, 0);
    EXPECT_TRUE(gun->IsReloading()) << "an empty gun reloads by itself";
    w.StepSeconds(0.9f);
    EXPECT_FALSE(gun->TryFire(HeadCentre(), shooter));
    w.StepSeconds(0.15f);
    EXPECT_FALSE(gun->IsReloading());
    EXPECT_EQ(gun->LoadedBullets, 3);
    EXPECT_TRUE(gun->TryFire(HeadCentre(), shooter));
}

TEST_F(ShotTest, AMissFliesItsRangeAndAShotAtAVanishedTargetStillEnds) {
    // Into the sky: nothing to hit, removed after MaxDistance (the gun's range).
    gun->Distance = 20.05f;
    ASSERT_TRUE(gun->TryFire({0, 50, 10}, shooter));
    engine::Ref<engine::GameObject> miss(&InFlight()->gameObject());
    EXPECT_FALSE(InFlight()->HasHit());
    w.Step(120);  // 20 m
    EXPECT_TRUE(miss);
    w.Step(1);
    EXPECT_FALSE(miss);

    // The target goes while the bullet flies: it still arrives, and just goes.
    w.StepSeconds(0.3f);
    ASSERT_TRUE(gun->TryFire(HeadCentre(), shooter));
    engine::Ref<engine::GameObject> shot(&InFlight()->gameObject());
    w.Step(10);
    w.Destroy(t.Find("Enemy"));
    w.Step(60);
    EXPECT_FALSE(shot);
}

}  // namespace

namespace {

// The same range with a bullet template on the gun.
class PooledShotTest : public kittest::KitTest {
protected:
    PooledShotTest() {
        std::string scene = kRange;
        const std::string muzzle = R"("Muzzle": "Shooter/Gun")";
        scene.replace(scene.find(muzzle), muzzle.size(), muzzle + R"(, "Projectile": "Bullet")");
        scene.replace(scene.rfind('}'), 1,
                      R"(, "templates": {"Bullet": {"name": "Bullet", "components": [
                          {"type": "Projectile", "fields": {"Speed": 200}}]}}})");
        EXPECT_EQ(t.LoadScene(scene), "");
    }
};

TEST_F(PooledShotTest, BulletsFromATemplateAreReusedOnceTheyLand) {
    auto* gun = t.Find("Shooter/Gun")->GetComponent<kit::Gun>();
    auto* head = t.Find("Enemy/Head")->GetComponent<HitCounter>();
    const glm::vec3 target = t.Find("Enemy/Head")->transform().position();

    ASSERT_TRUE(gun->TryFire(target, t.Find("Shooter")));
    auto* flying = w.FindObjectOfType<kit::Projectile>();
    ASSERT_NE(flying, nullptr);
    engine::GameObject* first = &flying->gameObject();
    w.Step(30);
    EXPECT_EQ(head->hits, 1);
    EXPECT_FALSE(first->activeSelf()) << "a landed bullet waits in the pool";
    const size_t objects = w.objectCount();

    ASSERT_TRUE(gun->TryFire(target, t.Find("Shooter")));
    EXPECT_TRUE(first->activeSelf()) << "the next shot takes it again";
    EXPECT_EQ(w.objectCount(), objects);
    w.Step(30);
    EXPECT_EQ(head->hits, 2);
}

}  // namespace
