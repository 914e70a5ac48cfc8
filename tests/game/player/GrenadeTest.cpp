// The player's grenade: the fuse, the blast through the weapon effects and
// the explosive, the alert runs each strike starts (soldiers checked one by
// one over a few frames, set hunting once), and the throw from the weapon's
// grenade slot.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/GrenadeObject.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/Weapon.h"
#include "support/TestWorld.h"

#include "EffectsScene.h"

namespace {

// Loads the effects scene and offers builders for soldiers and grenades. Tests either let physics
// make the grenade strike or call Strike for an exact number of strikes at a known place.
class GrenadeTest : public ::testing::Test {
protected:
    GrenadeTest() {
        EXPECT_EQ(t.LoadScene(fxtest::EffectsScene()), "");
        // Soldiers and grenades are placed around the origin and a blast reaches 6 units, so a
        // player 60 units off stays out of all of it.
        t.Find("Player")->transform().SetPosition({0, 0, -60});
        t.world.Step(1);
        // Set after the first step, so the tests run at normal speed whatever start-up did to the
        // clock.
        t.world.SetTimeScale(1.0f);
        t.world.trace = [this](std::string_view l) { trace.emplace_back(l); };
    }
    // The callback writes into trace, which is declared after t and therefore destroyed before it,
    // so it is taken off first.
    ~GrenadeTest() override { t.world.trace = nullptr; }

    // A soldier `x` units along the x axis.
    kit::NpcAI* Soldier(const std::string& name, float x) {
        engine::GameObject& go = t.world.CreateGameObject(name);
        // Kept inactive until position, hearing range and hit points are set, so the AI never runs
        // with its default values.
        go.SetActive(false);
        go.transform().SetPosition({x, 0, 0});
        auto& ai = go.AddComponent<kit::NpcAI>();
        ai.listenRange = 0.0f;  // only a grenade tells it where the player is
        go.AddComponent<kit::CharacterDamage>().hitPoints = 100.0f;
        go.SetActive(true);
        return &ai;
    }
    // A grenade at `at` that falls unless `floating`.
    GrenadeObject* Grenade(glm::vec3 at, bool floating, float fuse = 3.0f) {
        engine::GameObject& go = t.world.CreateGameObject("Grenade");
        go.SetActive(false);
        go.transform().SetPosition(at);
        go.AddComponent<engine::SphereCollider>().radius = 0.06f;
        auto& body = go.AddComponent<engine::Rigidbody>();
        body.useGravity = !floating;
        auto& e = go.AddComponent<kit::ExplosiveObject>();
        e.hitPoints = 1.0f;
        e.radius = 6.0f;
        e.explosionDamage = 220.0f;
        e.removeDelay = 0.0f;
        auto& g = go.AddComponent<GrenadeObject>();
        // The fuse is set while the grenade is still inactive, so the countdown starts from the
        // wanted value.
        g.fuseTimeAmt = fuse;
        go.SetActive(true);
        return &g;
    }
    void Ground() {
        engine::GameObject& ground = t.world.CreateGameObject("Ground");
        ground.SetActive(false);
        // The box is 1 thick and centred at -0.5, which puts its upper face at y = 0, level with
        // the soldiers' origins.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {200, 1, 200};
        ground.SetActive(true);
    }
    // This is the number of live particles in the fire effect, not of explosions: compare it with
    // 0 and nothing more.
    int Explosions() {
        return t.Find("Explosion/Fire")->GetComponent<engine::ParticleSystem>()->particleCount();
    }
    int Traced(const std::string& part) const {
        int n = 0;
        // Adds one for each line containing the text, however often it occurs there, so a short
        // text such as "hunting" covers every soldier.
        for (const auto& l : trace) n += l.find(part) != std::string::npos;
        return n;
    }
    // Calls the collision handler directly with a default Collision, so a floating grenade can
    // strike without touching anything; the handler has to cope with a collision that names no
    // partner.
    void Strike(GrenadeObject& g) {
        engine::Collision c;
        g.OnCollisionEnter(c);
    }

    test::TestWorld t;
    std::vector<std::string> trace;
};

// A floating grenade meets nothing, so only the fuse can set it off. It is created after 2 s, and
// with a fuse of 1.5 s it must be whole 1.4 s later and gone off at 1.6 s.
TEST_F(GrenadeTest, AGrenadeThatNeverStrikesAnythingGoesOffAtItsFuseAndAlertsNobody) {
    // Seen from the grenade at (0, 1, 0), Near is about 2.2 away and Far about 12, on either side
    // of the blast radius of 6.
    kit::NpcAI* near = Soldier("Near", 2.0f);
    kit::NpcAI* far = Soldier("Far", 12.0f);
    t.world.StepSeconds(2.0f);  // the fuse counts from the throw, not from the start
    GrenadeObject* g = Grenade({0, 1, 0}, true, 1.5f);
    kit::ExplosiveObject* e = g->gameObject().GetComponent<kit::ExplosiveObject>();
    e->removeDelay = 0.5f;  // still there just after the blast
    // The id is kept because the pointers die with the grenade; looking the id up afterwards gives
    // null instead of touching freed memory.
    const engine::ObjectId id = g->gameObject().instanceId();

    t.world.StepSeconds(1.4f);
    EXPECT_FALSE(e->detonated()) << "not before its fuse";
    EXPECT_EQ(Explosions(), 0);
    t.world.StepSeconds(0.2f);
    EXPECT_TRUE(e->detonated());
    EXPECT_GT(Explosions(), 0) << "the burst shows through the weapon effects";
    EXPECT_LT(near->GetComponent<kit::CharacterDamage>()->hitPoints, 100.0f) << "within the blast";
    EXPECT_EQ(far->GetComponent<kit::CharacterDamage>()->hitPoints, 100.0f) << "beyond it";
    EXPECT_EQ(Traced("grenade: Grenade exploded at (0.0, 1.0, 0.0)"), 1);
    // Now 2.6 s after the throw, past the fuse of 1.5 s and the removal delay of 0.5 s together.
    t.world.StepSeconds(1.0f);
    EXPECT_EQ(t.world.objects().Get(id), nullptr) << "gone after the blast";
    EXPECT_EQ(Traced("exploded"), 1) << "once";
    // Near was hurt and still does not hunt: alert runs are started by strikes, not by the blast.
    EXPECT_FALSE(near->huntPlayer);
    EXPECT_FALSE(far->huntPlayer);
    EXPECT_EQ(Traced("hunting"), 0);
}

TEST_F(GrenadeTest, AGrenadeLandingNearSoldiersSetsThoseWithinTwentyHuntingOverAFewFrames) {
    struct Row {
        float x;
        bool hunts;
    };
    // 19.9 and 20 pin the limit down as strictly less than 20, and -8 shows that the side does not
    // matter.
    const Row rows[] = {{1, true}, {5, true}, {-8, true}, {19.9f, true}, {20, false}, {35, false}};
    std::vector<kit::NpcAI*> soldiers;
    // The name is formatted before the soldier is added, so the names run from S0 to S5 in step
    // with the rows.
    for (const Row& r : rows) soldiers.push_back(Soldier(fmt::format("S{}", soldiers.size()), r.x));
    Ground();
    // The fuse of 30 s keeps the grenade in the world well past the checks, since a run ends with
    // its grenade.
    GrenadeObject* g = Grenade({0, 0.3f, 0}, false, 30.0f);

    // It lands within a few frames; the first check waits up to 0.2 s.
    int landed = -1;
    // Stops at the very frame in which the first run starts, so the next check sees the state
    // before the run has had time to go through the soldiers.
    for (int f = 0; f < 60 && landed < 0; ++f) {
        t.world.Step(1);
        if (g->alertRuns() > 0) landed = f;
    }
    ASSERT_GE(landed, 0) << "it strikes the ground";
    int hunting = 0;
    for (kit::NpcAI* s : soldiers) hunting += s->huntPlayer;
    EXPECT_LE(hunting, 1) << "checked one after another, not all at once";

    // Six checks at 0.2 s come to 1.2 s, so 1.5 s is enough even when every wait is the longest.
    t.world.StepSeconds(1.5f);  // six checks of at most 0.2 s each
    for (size_t i = 0; i < soldiers.size(); ++i) {
        SCOPED_TRACE(rows[i].x);
        EXPECT_EQ(soldiers[i]->huntPlayer, rows[i].hunts);
    }
    // At least one and not exactly one, because the text is matched as a part and "alert run 10"
    // would count as well.
    EXPECT_GE(Traced("grenade: Grenade bounced off Ground, alert run 1"), 1);
}

// With the grenade at 0, A and B are in range, C at 30 is not, and D at exactly 20 is just
// outside. Moved to 16, it is 13 from A, 1 from B, 14 from C and 36 from D.
TEST_F(GrenadeTest, ThreeStrikesStartThreeRunsAndNobodyIsSetHuntingTwice) {
    kit::NpcAI* d = Soldier("D", -20.0f);  // checked first
    kit::NpcAI* a = Soldier("A", 3.0f);
    kit::NpcAI* b = Soldier("B", 15.0f);
    kit::NpcAI* c = Soldier("C", 30.0f);
    GrenadeObject* g = Grenade({0, 0, 0}, true);

    Strike(*g);
    // Longer than the longest wait of 0.2 s, so D, who is checked first, has been measured while
    // he was exactly 20 away.
    t.world.StepSeconds(0.25f);
    // It rolls toward C before the next strikes: C is in range of those.
    g->transform().SetPosition({16, 0, 0});
    // Two strikes in the same frame start two runs side by side, both of which come to soldiers
    // the first run may already have set hunting.
    Strike(*g);
    Strike(*g);
    t.world.StepSeconds(1.0f);

    EXPECT_EQ(g->alertRuns(), 3);
    EXPECT_EQ(Traced("alert run"), 3);
    EXPECT_TRUE(a->huntPlayer);
    EXPECT_TRUE(b->huntPlayer);
    EXPECT_TRUE(c->huntPlayer) << "out of range at the first strike, in range at the others";
    EXPECT_FALSE(d->huntPlayer) << "exactly 20 away at the first strike, further at the others";
    // Up to three runs look at each soldier, so a second line for one name would mean that
    // huntPlayer is not looked at before it is set.
    for (const char* name : {"sets A hunting", "sets B hunting", "sets C hunting"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Traced(name), 1);
    }
}

TEST_F(GrenadeTest, FiftySoldiersTakeARunSeveralSecondsToCheck) {
    std::vector<kit::NpcAI*> soldiers;
    // All fifty stand in the same spot well within range, so only the pace of the run decides how
    // many hunt at a given time.
    for (int i = 0; i < 50; ++i) soldiers.push_back(Soldier(fmt::format("S{}", i), 1.0f));
    // A long fuse: the run ends when the grenade goes.
    GrenadeObject* g = Grenade({0, 1, 0}, true, 60.0f);
    Strike(*g);
    // Counts afresh at each call, so it can be asked before and after more time has passed.
    auto hunting = [&] {
        int n = 0;
        for (kit::NpcAI* s : soldiers) n += s->huntPlayer;
        return n;
    };
    // At about 0.1 s each, some twenty soldiers are checked in 2 s, far from both limits tested.
    t.world.StepSeconds(2.0f);
    EXPECT_GT(hunting(), 0);
    EXPECT_LT(hunting(), 50) << "about 0.1 s a soldier";
    // Makes 11 s in all, more than the 10 s that fifty checks would take at 0.2 s each.
    t.world.StepSeconds(9.0f);
    EXPECT_EQ(hunting(), 50);
}

// The grenade slot: a weapon that throws an object with a fuse.
std::string ThrowScene(bool withGrenade) {
    // Without a grenade the field is left out altogether instead of being set to null. The piece
    // begins with its own comma because it is spliced in behind throwSpeed.
    const std::string thrown = withGrenade ? R"(, "thrownObject": "G")" : "";
    return R"({"templates": {"G": {"name": "G", "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.06}}, {"type": "Rigidbody"},
        {"type": "ExplosiveObject", "fields": {"hitPoints": 1, "radius": 4}},
        {"type": "GrenadeObject"}]}},
      "objects": [{"name": "Camera", "tag": "MainCamera", "position": [0, 1.5, 0],
        "components": [{"type": "Camera"}], "children": [{"name": "Hand", "components": [
          {"type": "Weapon", "fields": {"weaponName": "Frag Grenade", "thrownWeapon": true,
           "bulletsLeft": 3, "fuseTime": 1.25, "throwSpeed": 12)" +
           thrown + R"(}}]}]}]})";
}

TEST_F(GrenadeTest, TheGrenadeSlotThrowsAGrenadeWithItsFuse) {
    // A world of its own, since the throwing scene needs another camera and weapon than the
    // effects scene loaded by the fixture.
    test::TestWorld w;
    std::vector<std::string> lines;
    w.world.trace = [&lines](std::string_view l) { lines.emplace_back(l); };
    ASSERT_EQ(w.LoadScene(ThrowScene(true)), "");
    w.world.Step(1);
    auto* hand = w.Find("Camera/Hand")->GetComponent<kit::Weapon>();
    ASSERT_TRUE(hand->Fire());
    std::vector<GrenadeObject*> thrown;
    w.world.FindObjectsOfType(thrown);
    // Fatal, because entry 0 is read next and an empty list would be read out of bounds.
    ASSERT_EQ(thrown.size(), 1u);
    // The template's GrenadeObject names no fuse, so 1.25 can only have come from the weapon that
    // threw it.
    EXPECT_FLOAT_EQ(thrown[0]->fuseTimeAmt, 1.25f);
    EXPECT_EQ(hand->bulletsLeft, 2);
    // At a throw speed of 12 the grenade covers about 6 units in half a second, so 3 leaves room
    // for a loss on the way, and the fuse of 1.25 s has not run out yet.
    w.world.StepSeconds(0.5f);
    EXPECT_GT(thrown[0]->transform().position().z, 3.0f) << "it flies the way the camera looks";
    int told = 0;
    for (const auto& l : lines)
        told += l.rfind("grenade: ", 0) == 0 && l.find("thrown, fuse 1.25 s") != std::string::npos;
    EXPECT_EQ(told, 1);
    // The callback refers to lines, which is destroyed before w, so it must be gone by the end of
    // the test.
    w.world.trace = nullptr;
}

TEST_F(GrenadeTest, AGrenadeSlotWithoutAGrenadeSaysSoOnceAndThrowsNothing) {
    test::TestWorld w;
    ASSERT_EQ(w.LoadScene(ThrowScene(false)), "");
    w.world.Step(1);
    auto* hand = w.Find("Camera/Hand")->GetComponent<kit::Weapon>();
    hand->Fire();
    // A pause between the two tries, so that they count as separate attempts and the single log
    // line shows the message is not repeated.
    w.world.StepSeconds(2.0f);
    hand->Fire();
    std::vector<GrenadeObject*> thrown;
    w.world.FindObjectsOfType(thrown);
    EXPECT_TRUE(thrown.empty());
    EXPECT_EQ(w.world.log.Count("Frag Grenade: nothing to throw on Camera/Hand"), 1);
}

// Both soldiers are out of range at the strike. Had the distances been taken then, nobody would
// hunt; only a measurement at each check lets Second in and keeps First out.
TEST_F(GrenadeTest, EachSoldierIsMeasuredFromWhereTheGrenadeIsWhenHisTurnComes) {
    kit::NpcAI* first = Soldier("First", -30.0f);  // checked first
    kit::NpcAI* second = Soldier("Second", 30.0f);
    GrenadeObject* g = Grenade({0, 0, 0}, true);
    Strike(*g);                              // both 30 away when the run starts
    g->transform().SetPosition({25, 0, 0});  // it rolls on before any check
    t.world.StepSeconds(1.0f);
    EXPECT_FALSE(first->huntPlayer) << "55 away at his check";
    EXPECT_TRUE(second->huntPlayer) << "5 away at his check, though 30 at the strike";
}

}  // namespace
