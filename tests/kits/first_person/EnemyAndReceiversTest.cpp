// The enemy AI's attacks through its hook, blasts of explosives and mines,
// and content the first-person kit refuses at load.

#include <string>

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "kits/first_person/AttackHook.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/MineExplosion.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/Walker.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/HealthBase.h"

#include "FirstPersonScene.h"

namespace {

using fptest::FirstPersonTest;

// Counts the calls that reach the attack hook. Nothing here hands it to the AI: it only sits on
// the same object as the NpcAI, so a rising count shows that the AI found the hook by itself.
class CountingAttack : public engine::Behaviour, public kit::AttackHook {
public:
    int fired = 0;
    int stopped = 0;
    void Fire() override { ++fired; }
    void StopCharacter() override { ++stopped; }
};

// Puts a soldier 21 units from the player (z 20 against z -1), inside both its hearing and its
// shooting range, so a test gets a fighting soldier unless it moves or blocks him.
class NpcTest : public FirstPersonTest {
protected:
    NpcTest() {
        engine::GameObject& go = w.CreateGameObject("Soldier");
        // Stays inactive until the ranges are set and the attack hook is attached, so the AI never
        // runs on default values or without its hook.
        go.SetActive(false);
        go.layer = 13;
        go.transform().SetPosition({0.0f, 0.0f, 20.0f});
        ai = &go.AddComponent<kit::NpcAI>();
        attack = &go.AddComponent<CountingAttack>();
        // The gap between the two ranges matters: at z 28 the player is 29 away, heard but too far
        // to shoot, while at z 40 he is 41 away and beyond both.
        ai->listenRange = 30.0f;
        ai->shootRange = 25.0f;
        ai->shootDelay = 0.5f;
        soldier = &go;
        go.SetActive(true);
    }
    engine::GameObject* soldier = nullptr;
    kit::NpcAI* ai = nullptr;
    CountingAttack* attack = nullptr;
};

// With a 0.5 s delay the attacks fall near 0.5, 1.0, 1.5 and 2.0 s. The last lands on the edge of
// the stepped time, so three or four both pass.
TEST_F(NpcTest, AttacksEveryShootDelayWhileThePlayerIsInSightAndRange) {
    w.StepSeconds(2.0f);
    EXPECT_EQ(ai->target.get(), &t.Find("Player")->transform());
    EXPECT_NEAR(ai->lastVisibleTargetPosition.z, -1.0f, 1e-4f);
    // The first attack waits one delay, then one every 0.5 s.
    EXPECT_GE(attack->fired, 3);
    EXPECT_LE(attack->fired, 4);
    // It turned to face the player (down -z).
    EXPECT_LT(soldier->transform().forward().z, -0.99f);
}

// The stages share one soldier and one running count, so their order matters: the count has to
// stay at zero through range, wall and distance before the loud shot may raise it.
TEST_F(NpcTest, HoldsFireOutOfShootingRangeOrSightAndAfterStop) {
    soldier->transform().SetPosition({0.0f, 0.0f, 28.0f});  // heard, not in shooting range
    w.StepSeconds(2.0f);
    EXPECT_TRUE(ai->seesTarget());
    EXPECT_EQ(attack->fired, 0);

    soldier->transform().SetPosition({0.0f, 0.0f, 20.0f});
    engine::GameObject& wall = w.CreateGameObject("Wall");
    wall.SetActive(false);
    // Spans x -3 to 3 and y -0.5 to 3.5 across the straight line from the soldier to the player,
    // and so hides him although he is within both ranges.
    wall.transform().SetPosition({0.0f, 1.5f, 10.0f});
    wall.AddComponent<engine::BoxCollider>().size = {6.0f, 4.0f, 0.5f};
    wall.SetActive(true);
    w.StepSeconds(2.0f);
    EXPECT_FALSE(ai->seesTarget());
    EXPECT_EQ(ai->target.get(), nullptr);
    EXPECT_EQ(attack->fired, 0);

    wall.SetActive(false);
    soldier->transform().SetPosition({0.0f, 0.0f, 40.0f});  // beyond hearing
    w.StepSeconds(2.0f);
    EXPECT_EQ(attack->fired, 0);
    // The flag makes the soldier notice a player 41 away, past his listening range of 30. Noticing
    // alone is not enough to fire, so the shooting range is raised as well.
    ai->playerAttacked = true;  // a loud shot near it
    ai->shootRange = 1000.0f;
    w.StepSeconds(1.0f);
    EXPECT_GE(attack->fired, 1);

    auto& character = soldier->AddComponent<kit::CharacterDamage>();
    // StopAI works on the component linked here, so the link has to be made first. The stop must
    // also reach the attack hook, exactly once.
    character.aiComponent = ai;
    character.StopAI();
    // Shots have already been fired by now, so the check is that the count stands still, not that
    // it is zero.
    const int before = attack->fired;
    w.StepSeconds(2.0f);
    EXPECT_EQ(attack->fired, before);
    EXPECT_EQ(attack->stopped, 1);
    EXPECT_FALSE(character.AIEnabled());
}

// Which character a soldier with a side fights: the nearest of another side
// it has noticed and sees, the player or an ally of his.
TEST_F(NpcTest, FightsTheNearestCharacterOfAnotherSideItSees) {
    struct Row {
        const char* what;
        float allyZ;  // the soldier stands at 20, the player at -1
        int allySide;
        float allyHealth;
        bool wall;  // a wall between the soldier and the ally
        bool soldierHasSide;
        bool wantsAlly;
    };
    const Row rows[] = {
        {"an ally nearer than the player", 12.0f, 0, 60.0f, false, true, true},
        {"an ally farther than the player", -10.0f, 0, 60.0f, false, true, false},
        {"a prisoner (no side in the fight)", 12.0f, -1, 60.0f, false, true, false},
        {"a soldier of its own side", 12.0f, 1, 60.0f, false, true, false},
        {"a dead ally", 12.0f, 0, 0.0f, false, true, false},
        {"an ally behind a wall", 12.0f, 0, 60.0f, true, true, false},
        {"a soldier without a side knows only the player", 12.0f, 0, 60.0f, false, false, false},
    };
    // The soldier is side 1. In the rows, side 0 opposes him, 1 is his own and -1 takes no part.
    soldier->AddComponent<kit::Actor>().Side = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        engine::GameObject& ally = w.CreateGameObject("Ally");
        ally.SetActive(false);
        ally.layer = 13;
        // At z 12 the ally is about 8.9 from the soldier, nearer than the player's 21; at z -10 he
        // is about 30.3 away, so the player wins. The 4 units sideways keep him off the line to
        // the player.
        ally.transform().SetPosition({4.0f, 0.0f, r.allyZ});
        ally.AddComponent<engine::CapsuleCollider>();
        auto& health = ally.AddComponent<kit::HealthBase>();
        health.Health = health.MaxHealth = 60.0f;
        ally.AddComponent<kit::Actor>().Side = r.allySide;
        engine::GameObject& wall = w.CreateGameObject("Wall");
        wall.SetActive(false);
        // This is the midpoint between the soldier and an ally at (4, 0, 12). The wall covers x
        // 1.25 to 2.75, so it hides that ally but leaves the view of the player along x 0 open.
        wall.transform().SetPosition({2.0f, 1.5f, 16.0f});
        wall.AddComponent<engine::BoxCollider>().size = {1.5f, 4.0f, 0.5f};
        wall.SetActive(r.wall);
        ally.SetActive(true);
        // Set after activation, so the dead ally starts as a living character and then loses his
        // health.
        health.Health = r.allyHealth;
        // Nothing gives the side back afterwards, so a row that relies on it has to come before
        // this one.
        if (!r.soldierHasSide) {
            // The last row: the soldier's side goes for good.
            w.Destroy(soldier->GetComponent<kit::Actor>());
            w.Step(1);
        }
        w.StepSeconds(0.5f);
        EXPECT_EQ(ai->targetsCharacter(), r.wantsAlly);
        EXPECT_EQ(ai->target.get(),
                  r.wantsAlly ? &ally.transform() : &t.Find("Player")->transform());
        if (r.wantsAlly) {
            EXPECT_NEAR(ai->lastVisibleTargetPosition.z, r.allyZ, 1e-3f);
        }
        // Both go before the next row, or a leftover ally or wall would affect its choice of
        // target.
        w.Destroy(&ally);
        w.Destroy(&wall);
        w.Step(1);
    }
}

// The barrel reaches 10 units: Near stands 5 away and takes 100 * (1 - 5/10) = 50, Far at 11 takes
// nothing, and the mine at 8 is set off.
TEST_F(FirstPersonTest, ABlastDamagesWithinItsRadiusFallingOffAndSetsOffItsNeighbours) {
    auto make = [&](const char* name, glm::vec3 at) -> engine::GameObject& {
        engine::GameObject& go = w.CreateGameObject(name);
        go.transform().SetPosition(at);
        return go;
    };
    auto& barrel = make("Barrel", {0, 0, 20}).AddComponent<kit::ExplosiveObject>();
    barrel.radius = 10.0f;
    barrel.explosionDamage = 100.0f;
    auto& nearMan = make("Near", {0, 0, 25}).AddComponent<kit::CharacterDamage>();
    auto& farMan = make("Far", {0, 0, 31}).AddComponent<kit::CharacterDamage>();
    auto& mine = make("Mine", {8, 0, 20}).AddComponent<kit::MineExplosion>();
    w.Step(1);

    barrel.ApplyDamage(10.0f);
    EXPECT_FALSE(barrel.detonated());
    barrel.ApplyDamage(25.0f);
    ASSERT_TRUE(barrel.detonated());
    // The exact value also shows that the mine's own blast, about 9.4 away from Near, adds no
    // damage.
    EXPECT_FLOAT_EQ(nearMan.hitPoints, 100.0f - 50.0f);  // half-way out: half the damage
    EXPECT_FLOAT_EQ(farMan.hitPoints, 100.0f);
    EXPECT_TRUE(mine.detonated());
    // One explosion from the barrel and one from the mine it set off.
    EXPECT_EQ(effects->explosions.size(), 2u);
    EXPECT_FALSE(t.Find("Barrel")->activeSelf());
    barrel.Detonate();
    EXPECT_EQ(effects->explosions.size(), 2u) << "explodes once";
}

// The burst comes 0.5 s after the fatal damage and the removal 1 s after the burst. The checks at
// about 0.45, 0.55 and 1.65 s fall on either side of those moments.
TEST_F(FirstPersonTest, ADelayedBodyBlowsUpLaterAndGoesAfterItsRemoveDelay) {
    engine::GameObject& go = w.CreateGameObject("Tanker");
    go.SetActive(false);
    go.transform().SetPosition({0, 0, 20});
    auto& mesh = go.AddComponent<engine::Renderer>();
    auto& box = go.AddComponent<engine::BoxCollider>();
    auto& tanker = go.AddComponent<kit::ExplosiveObject>();
    tanker.damageDelay = 0.5f;
    tanker.removeDelay = 1.0f;
    tanker.explosionSnd = {"blast", 2.0f};
    go.SetActive(true);
    auto& man = w.CreateGameObject("Near").AddComponent<kit::CharacterDamage>();
    man.transform().SetPosition({0, 0, 22});
    w.Step(1);

    tanker.ApplyDamage(100.0f);
    // The flag is set as soon as the damage triggers it, before the burst itself, which keeps a
    // second trigger during the delay from adding another explosion.
    EXPECT_TRUE(tanker.detonated());
    w.StepSeconds(0.45f);
    EXPECT_TRUE(effects->explosions.empty()) << "not before its damage delay";
    EXPECT_FLOAT_EQ(man.hitPoints, 100.0f);
    w.StepSeconds(0.1f);
    ASSERT_EQ(effects->explosions.size(), 1u) << "one burst, not one more from the blast";
    EXPECT_LT(man.hitPoints, 100.0f);
    // Between burst and removal the body is neither drawn nor solid, yet its object stays active
    // until the remove delay has run out.
    EXPECT_FALSE(mesh.enabled());
    EXPECT_FALSE(box.enabled()) << "no longer solid";
    EXPECT_EQ(w.audio.lastPointSound.clip, "blast");
    EXPECT_GE(w.audio.lastPointSound.pitch, 0.75f);
    EXPECT_LE(w.audio.lastPointSound.pitch, 1.0f);
    EXPECT_TRUE(go.activeSelf());
    // The id is taken while the object still exists, since the reference can't be used once it has
    // been destroyed.
    const engine::ObjectId id = go.instanceId();
    w.StepSeconds(1.1f);
    EXPECT_EQ(w.objects().Get(id), nullptr) << "removed after its remove delay";
}

// The trigger callback is called directly, so the layer alone decides and the walker need not
// stand on the mine. A mine stays detonated, so each case gets a new one.
TEST_F(FirstPersonTest, AMineGoesOffUnderCharactersOnly) {
    struct Case {
        int layer;
        bool goesOff;
    } cases[] = {{11, true}, {13, true}, {20, true}, {0, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        engine::GameObject& go = w.CreateGameObject("Mine");
        go.transform().SetPosition({50, 0, 50});
        auto& mine = go.AddComponent<kit::MineExplosion>();
        engine::GameObject& walker = w.CreateGameObject("Walker");
        walker.layer = c.layer;
        auto& col = walker.AddComponent<engine::SphereCollider>();
        mine.OnTriggerEnter(col);
        EXPECT_EQ(mine.detonated(), c.goesOff);
        w.Destroy(&go);
        w.Destroy(&walker);
        w.Step(1);
    }
}

// Each case puts its weapon list and weapon fields into a small scene with one gun. Slots count
// from zero, so with a single weapon only slot 0 is valid and a first weapon of 1 is already
// outside.
TEST(FirstPersonContent, RefusesWeaponSlotsThatNameNothingOrLieOutsideTheList) {
    struct Case {
        const char* list;
        const char* weapon;
        const char* expected;
    } cases[] = {
        {R"("weapons": ["Rig/Gun"], "firstWeapon": 1)", "{}",
         "Rig: firstWeapon: slot 1 is outside the 1 weapon slots"},
        {R"("weapons": ["Rig/Gun"], "firstWeapon": -1)", "{}",
         "Rig: firstWeapon: slot -1 is outside the 1 weapon slots"},
        {R"("weapons": ["Rig/Gun", null])", "{}", "Rig: weapons: slot 1 names no weapon"},
        {R"("weapons": ["Rig/Nothing"])", "{}", "dangling reference"},
        {R"("weapons": ["Rig/Gun"])", R"({"projectileCount": 0})",
         "Rig/Gun: projectileCount: a shot casts at least 1 projectile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // A new world for each case keeps the later search for the rig from finding objects of an
        // earlier load.
        test::TestWorld t;
        const std::string scene = std::string(R"({"objects": [{"name": "Rig", "components": [
            {"type": "WeaponList", "fields": {)") +
                                  c.list + R"(}}], "children": [{"name": "Gun", "components": [
            {"type": "Weapon", "fields": )" +
                                  c.weapon + "}]}]}]}";
        const std::string error = t.LoadScene(scene, "rig.json");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so this requires the
        // message to begin with the scene's file name.
        EXPECT_EQ(error.rfind("rig.json", 0), 0u) << error;
        EXPECT_EQ(t.world.FindByPath("Rig"), nullptr) << "nothing half-loaded stays";
    }
}

}  // namespace
