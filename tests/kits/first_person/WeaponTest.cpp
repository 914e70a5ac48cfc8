// The first-person weapon: what a shot deals to the receiver a hit object
// carries (by its layer), the impact effects it asks for, rounds, reloads,
// the fire interval, melee, and the weapon list's slots.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "kits/first_person/BodyPartDamage.h"
#include "kits/first_person/BreakableObject.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/DropOnHit.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/MineExplosion.h"
#include "kits/first_person/NpcAI.h"

#include "FirstPersonScene.h"

namespace {

using fptest::FirstPersonTest;

// A target box 10 m ahead of the eye, on `layer`.
engine::GameObject& Target(kittest::KitTest& /*fixture*/, engine::World& w, int layer,
                           const char* tag = "Untagged") {
    engine::GameObject& go = w.CreateGameObject("Target");
    // The object stays inactive until layer, place and box size are set, so its collider does not
    // start with default values.
    go.SetActive(false);
    go.layer = layer;
    go.tag = tag;
    go.transform().SetPosition({0.0f, 1.5f, 10.0f});
    // With a depth of 0.5 the near face lies at 10 - 0.25 = 9.75, the z that the impact checks
    // use.
    go.AddComponent<engine::BoxCollider>().size = {2.0f, 2.0f, 0.5f};
    go.SetActive(true);
    return go;
}

// What one shot did to a target: hit points lost by each kind of receiver, and whether the prop
// dropped or the mine went off. The defaults mean that nothing happened.
struct Received {
    float breakable = 0, explosive = 0, character = 0;
    bool dropped = false, mine = false;
};

// One row of the shot table. The flags from drop to character choose the components the target
// gets, and hitMarker tells whether the player's hit time must change.
struct LayerCase {
    const char* name;
    int layer;
    bool drop, breakable, explosive, mine, character;
    Received expected;  // damage each receiver lost
    bool hitMarker;
};

TEST_F(FirstPersonTest, AShotDealsItsWholeDamageToTheReceiversItsLayerAsksFor) {
    // The rifle deals 40 (its 40.7 as a whole number).
    const LayerCase cases[] = {
        {"world prop that drops and breaks",
         0,
         true,
         true,
         false,
         false,
         false,
         {40, 0, 0, true, false},
         true},
        {"breakable explosive prop: only the breakable",
         0,
         false,
         true,
         true,
         false,
         false,
         {40, 0, 0, false, false},
         true},
        {"explosive prop", 0, false, false, true, false, false, {0, 40, 0, false, false}, true},
        {"mine", 0, false, false, false, true, false, {0, 0, 0, false, true}, true},
        {"bare world prop", 0, false, false, false, false, false, {}, false},
        {"breakable on layer 1",
         1,
         false,
         true,
         false,
         false,
         false,
         {40, 0, 0, false, false},
         true},
        {"explosive on layer 1 is not asked", 1, false, false, true, false, false, {}, false},
        {"character on layer 13",
         13,
         false,
         false,
         false,
         false,
         true,
         {0, 0, 40, false, false},
         true},
        {"breakable on layer 5", 5, false, true, false, false, false, {}, false},
    };
    // All rows share one world and one rifle, so each pass has to leave both as it found them.
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& go = Target(*this, w, c.layer);
        auto* drop = c.drop ? &go.AddComponent<kit::DropOnHit>() : nullptr;
        // A kinematic body is not moved by gravity, so the prop stays in the line of fire during
        // the steps before the shot.
        if (drop) go.AddComponent<engine::Rigidbody>().SetKinematic(true);
        auto* brk = c.breakable ? &go.AddComponent<kit::BreakableObject>() : nullptr;
        // 1000 hit points outlast the shot, so the loss can be read as a difference: 1000 - 960 =
        // 40.
        if (brk) brk->hitPoints = 1000;
        auto* exp = c.explosive ? &go.AddComponent<kit::ExplosiveObject>() : nullptr;
        if (exp) exp->hitPoints = 1000;
        auto* mine = c.mine ? &go.AddComponent<kit::MineExplosion>() : nullptr;
        auto* chr = c.character ? &go.AddComponent<kit::CharacterDamage>() : nullptr;
        if (chr) chr->hitPoints = 1000;
        // Earlier rows may have set the hit time already, so the check compares it with this value
        // and not with zero.
        const double markerBefore = player->hitTime();
        w.Step(1);

        ASSERT_TRUE(FireSlot(1));
        // A receiver the row did not add counts as a loss of 0.
        EXPECT_FLOAT_EQ(brk ? 1000 - brk->hitPoints : 0, c.expected.breakable);
        EXPECT_FLOAT_EQ(exp ? 1000 - exp->hitPoints : 0, c.expected.explosive);
        EXPECT_FLOAT_EQ(chr ? 1000 - chr->hitPoints : 0, c.expected.character);
        EXPECT_EQ(drop && drop->dropped(), c.expected.dropped);
        EXPECT_EQ(mine && mine->detonated(), c.expected.mine);
        EXPECT_EQ(player->hitTime() != markerBefore, c.hitMarker);
        // The impact effect is expected in every row, also where no receiver takes damage.
        ASSERT_FALSE(effects->impacts.empty());
        EXPECT_EQ(effects->impacts.back().object, "Target");
        EXPECT_FALSE(effects->impacts.back().npc);
        // The target has to be gone before the next row puts its own in the same place.
        go.SetActive(false);
        w.Destroy(&go);
        // Nine rows fire nine shots and the clip holds 3; without the refill the rifle would run
        // dry.
        Slot(1).bulletsLeft = 3;
        w.Step(1);
    }
}

TEST_F(FirstPersonTest, CharacterHitsCountOnlyWhileTheCharactersAIRuns) {
    engine::GameObject& enemy = Target(*this, w, 13);
    auto& ai = enemy.AddComponent<kit::NpcAI>();
    auto& character = enemy.AddComponent<kit::CharacterDamage>();
    // The character is tied to this AI: its hits count while the AI runs, and its death stops it.
    character.aiComponent = &ai;
    character.hitPoints = 100;
    auto& part = enemy.AddComponent<kit::BodyPartDamage>();
    part.characterDamage = &character;
    part.damageMultiplier = 2.0f;
    w.Step(1);

    ASSERT_TRUE(FireSlot(1));
    // 40 to the character, then 80 through the body part: dead at 0.
    EXPECT_FLOAT_EQ(character.hitPoints, 0.0f);
    EXPECT_TRUE(character.dead());
    EXPECT_TRUE(ai.stopped());

    engine::GameObject& other = Target(*this, w, 13);
    // At z = 9 this target stands in front of the first, which is still in the scene, so the shot
    // meets it first.
    other.transform().SetPosition({0.0f, 1.5f, 9.0f});
    auto& idle = other.AddComponent<kit::NpcAI>();
    auto& calm = other.AddComponent<kit::CharacterDamage>();
    calm.aiComponent = &idle;
    calm.hitPoints = 100;
    // Switching the AI off is what makes the difference here: the same 40 damage now takes
    // nothing.
    idle.SetEnabled(false);
    w.Step(1);
    Slot(1).bulletsLeft = 3;
    ASSERT_TRUE(FireSlot(1));
    EXPECT_FLOAT_EQ(calm.hitPoints, 100.0f);
}

TEST_F(FirstPersonTest, AHeadHitReachesAHealthPoolAsAHeadHitScaledByThePart) {
    engine::GameObject& soldier = Target(*this, w, 13);
    auto& health = soldier.AddComponent<kittest::RecordingHealth>();
    // 500 points are more than the 140 this shot deals, so the whole loss stays readable.
    health.Health = health.MaxHealth = 500;
    auto& character = soldier.AddComponent<kit::CharacterDamage>();
    auto& head = soldier.AddComponent<kit::BodyPartDamage>();
    head.isHead = true;
    head.damageMultiplier = 2.5f;
    w.Step(1);
    // The test set neither link, so the components must have found each other by the end of the
    // step. Without these links the checks below would mean nothing.
    ASSERT_EQ(character.healthPool.get(), &health);
    ASSERT_EQ(head.characterDamage.get(), &character);

    ASSERT_TRUE(FireSlot(1));
    // One shot arrives twice: 40 through the character, then 40 * 2.5 = 100 through the head part.
    // The last record is therefore the head hit.
    ASSERT_EQ(health.hits, 2);
    EXPECT_FLOAT_EQ(health.Health, 500 - 40 - 100);
    EXPECT_TRUE(health.last.IsHead);
    EXPECT_FLOAT_EQ(health.last.Damage, 100.0f);
    EXPECT_FALSE(character.dead());  // the pool's own rules decide death
}

TEST_F(FirstPersonTest, FleshShowsAtMostThreeBurstsPerShotPulledBackAndNeverAMark) {
    Target(*this, w, 13, "Flesh");
    w.Step(1);
    ASSERT_TRUE(FireSlot(2));  // six pellets
    ASSERT_EQ(effects->impacts.size(), 3u);
    // Flesh bursts sit 0.2 in front of the face at 9.75, towards the eye.
    for (const auto& i : effects->impacts) EXPECT_NEAR(i.point.z, 9.75f - 0.2f, 1e-3f);
    EXPECT_TRUE(effects->marks.empty());
    // The limit of three holds for bursts alone; every pellet still draws its tracer.
    EXPECT_EQ(effects->tracers, 6);

    // The count starts again with the next shot.
    ASSERT_TRUE(FireSlot(2));
    // The records add up over both shots: 3 + 3.
    EXPECT_EQ(effects->impacts.size(), 6u);
}

TEST_F(FirstPersonTest, OtherSurfacesGetABurstAndAMarkExceptTriggerVolumes) {
    engine::GameObject& wall = Target(*this, w, 0, "Stone");
    w.Step(1);
    ASSERT_TRUE(FireSlot(1));
    ASSERT_EQ(effects->impacts.size(), 1u);
    // Unlike flesh, stone gets its burst right on the face.
    EXPECT_NEAR(effects->impacts[0].point.z, 9.75f, 1e-3f);
    EXPECT_EQ(effects->marks, std::vector<std::string>{"Target"});

    wall.GetComponent<engine::BoxCollider>()->isTrigger = true;
    // Turning the object off and on makes its collider enter physics again, now as a trigger.
    wall.SetActive(false);
    wall.SetActive(true);
    w.Step(1);
    ASSERT_TRUE(FireSlot(1));
    // The shot still meets the trigger and shows a second burst, but the number of marks stays at
    // 1.
    EXPECT_EQ(effects->impacts.size(), 2u);
    EXPECT_EQ(effects->marks.size(), 1u);
}

TEST_F(FirstPersonTest, RoundsFireIntervalAndReload) {
    kit::Weapon& rifle = Slot(1);
    Target(*this, w, 0);
    w.Step(1);
    ASSERT_TRUE(rifle.Fire());
    EXPECT_FALSE(rifle.Fire()) << "within the fire interval";
    // 0.26 s is just over the rifle's interval of 0.25 s.
    w.StepSeconds(0.26f);
    ASSERT_TRUE(rifle.Fire());
    w.StepSeconds(0.26f);
    ASSERT_TRUE(rifle.Fire());
    EXPECT_EQ(rifle.bulletsLeft, 0);
    w.StepSeconds(0.26f);

    // Fire returns false because no shot left the gun, yet the same call starts the reload.
    EXPECT_FALSE(rifle.Fire()) << "an empty gun reloads instead";
    EXPECT_TRUE(rifle.reloading());
    // The reload takes 1.5 s: it still runs at 1.4 s and is over at 1.6 s.
    w.StepSeconds(1.4f);
    EXPECT_TRUE(rifle.reloading());
    w.StepSeconds(0.2f);
    EXPECT_FALSE(rifle.reloading());
    EXPECT_EQ(rifle.bulletsLeft, 3);
    // A full clip took 3 of the 4 spare rounds.
    EXPECT_EQ(rifle.ammo, 1);

    // The last spare round: a reload puts in only what is left.
    ASSERT_TRUE(rifle.Fire());
    EXPECT_TRUE(rifle.Reload());
    w.StepSeconds(1.6f);
    // Two rounds were left in the clip, and the one spare round makes 3.
    EXPECT_EQ(rifle.bulletsLeft, 3);
    EXPECT_EQ(rifle.ammo, 0);
    ASSERT_TRUE(rifle.Fire());
    // The clip has room again, with 2 of 3 rounds, so the refusal comes from the empty reserve.
    EXPECT_FALSE(rifle.Reload()) << "no spare rounds";
}

TEST_F(FirstPersonTest, TheKnifeStrikesWithinItsReachWithItsMeleeDamage) {
    engine::GameObject& near = Target(*this, w, 13);
    // The near face is at 1.5 - 0.25 = 1.25, inside the knife's reach of 2.
    near.transform().SetPosition({0.0f, 1.5f, 1.5f});
    auto& c = near.AddComponent<kit::CharacterDamage>();
    c.hitPoints = 100;
    w.Step(1);
    ASSERT_TRUE(FireSlot(0));
    // 100 - 70 melee damage leaves 30.
    EXPECT_FLOAT_EQ(c.hitPoints, 30.0f);
    ASSERT_EQ(effects->impacts.size(), 1u);
    EXPECT_TRUE(effects->impacts[0].melee);
    EXPECT_EQ(effects->tracers, 0);
    // The scene sets no rounds for the knife, so 30 is the weapon's own default, unchanged by the
    // strike.
    EXPECT_EQ(Slot(0).bulletsLeft, 30) << "a knife spends no rounds";

    // Now the face is at 2.75, beyond the reach. The strike still counts as fired, but it deals
    // nothing.
    near.transform().SetPosition({0.0f, 1.5f, 3.0f});
    ASSERT_TRUE(FireSlot(0));
    EXPECT_FLOAT_EQ(c.hitPoints, 30.0f) << "out of reach";
}

TEST_F(FirstPersonTest, ABodyThatFallsIsPushedAlongTheShotAndAFloatingOneIsNot) {
    for (bool gravity : {true, false}) {
        SCOPED_TRACE(gravity ? "gravity" : "no gravity");
        engine::GameObject& crate = w.CreateGameObject("Crate");
        crate.SetActive(false);  // the body is made with its collider
        crate.transform().SetPosition({0.0f, 1.5f, 10.0f});
        crate.AddComponent<engine::BoxCollider>().size = glm::vec3(1.0f);
        auto& body = crate.AddComponent<engine::Rigidbody>();
        body.useGravity = gravity;
        crate.SetActive(true);
        w.Step(1);
        // Both passes fire the same rifle, so each starts with a full clip.
        Slot(1).bulletsLeft = 3;
        ASSERT_TRUE(FireSlot(1));
        w.Step(2);
        // Gravity pulls downwards, so speed along z can come only from the shot. It must be there
        // exactly when the body uses gravity.
        EXPECT_EQ(body.velocity().z > 0.1f, gravity);
        crate.SetActive(false);
        w.Destroy(&crate);
        w.Step(1);
    }
}

TEST_F(FirstPersonTest, TheListDrawsOwnedSlotsOnly) {
    EXPECT_EQ(list->currentWeapon(), 1);
    EXPECT_TRUE(t.Find("Eye/Rig/Rifle")->activeSelf());
    EXPECT_FALSE(t.Find("Eye/Rig/Knife")->activeSelf());

    Slot(2).haveWeapon = false;
    // An unowned slot, one past the end and a negative one are all refused, and the rifle stays
    // drawn.
    EXPECT_FALSE(list->SelectWeapon(2));
    EXPECT_FALSE(list->SelectWeapon(3));
    EXPECT_FALSE(list->SelectWeapon(-1));
    EXPECT_EQ(list->currentWeapon(), 1);

    list->SelectNext(1);  // skips the unowned shotgun, wraps to the knife
    EXPECT_EQ(list->currentWeapon(), 0);
    EXPECT_TRUE(t.Find("Eye/Rig/Knife")->activeSelf());
    EXPECT_FALSE(t.Find("Eye/Rig/Rifle")->activeSelf());
    // Going back from slot 0 wraps to the end, passes the unowned slot 2 and stops at 1.
    list->SelectNext(-1);
    EXPECT_EQ(list->currentWeapon(), 1);
}

TEST_F(FirstPersonTest, PlayerDamageLowersTheRigsOneHealthPool) {
    player->ApplyDamage(30.0f, nullptr, false);
    EXPECT_FLOAT_EQ(pool->Health, 70.0f);
    // The player reports the pool's value, so there is no second count to keep in step.
    EXPECT_FLOAT_EQ(player->hitPoints(), 70.0f);
    pool->Health = 0.0f;
    // The pool is put into its dead state by hand, with both health and flag set, so no death
    // sequence has to run.
    pool->_isDead = true;
    player->ApplyDamage(30.0f, nullptr, false);
    // The count stays at 1, from the first call; the second was not taken as damage.
    EXPECT_EQ(player->damageCount(), 1) << "a dead pool takes no more";
}

}  // namespace
