// The weapon effects: the surface tables (burst, sound list, spray along the
// normal) for shots and melee blows, the hit volume, marks by surface with
// their holder's scale compensation, tracers and bubbles, explosion bursts,
// the alert rule, and pool indices refused at load.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderView.h"
#include "engine/render/RenderViewBuilder.h"
#include "game/player/WeaponEffects.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/DecalFade.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/Walker.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "kits/services/ObjectPool.h"
#include "support/TestWorld.h"

#include "EffectsScene.h"

namespace {

// The derived gun tests share this set-up. A test that needs an untouched world for each row
// builds its own, because effects such as the alert change enemies for good.
class WeaponEffectsTest : public ::testing::Test {
protected:
    // Fatal assertions cannot be used in a constructor, so a load error is reported with EXPECT.
    // The step runs the start-up code before the components are looked up.
    WeaponEffectsTest() {
        EXPECT_EQ(t.LoadScene(fxtest::EffectsScene()), "");
        t.world.Step(1);
        fx = t.Find("Camera/Rig")->GetComponent<WeaponEffects>();
        list = t.Find("Camera/Rig")->GetComponent<kit::WeaponList>();
    }
    // A box collider tagged `tag` on `layer` at `at`.
    engine::Collider& Surface(const std::string& tag, int layer = 0, glm::vec3 at = {0, 0, 10}) {
        // The collider is not brought into the physics world here. That is enough for tests that
        // pass it straight to the effects; those that fire a gun must sync first, as FireSlot
        // does.
        engine::GameObject& go = t.world.CreateGameObject("Surface " + tag);
        go.tag = tag;
        go.layer = layer;
        go.transform().SetPosition(at);
        return go.AddComponent<engine::BoxCollider>();
    }
    engine::ParticleSystem& Spray(const std::string& burst) {
        return *t.Find("Bursts/" + burst + "/Spray")->GetComponent<engine::ParticleSystem>();
    }
    // Returns a reference to the audio's latest sound, so its text changes with the next one
    // played. Copy it to compare before and after.
    const std::string& LastSound() { return t.world.audio.lastPointSound.clip; }
    kit::NpcAI& Enemy(const std::string& name, glm::vec3 at) {
        engine::GameObject& go = t.world.CreateGameObject(name);
        go.transform().SetPosition(at);
        return go.AddComponent<kit::NpcAI>();
    }
    // Builds a hit by hand, so a test can choose a point and normal that no real ray would have to
    // produce.
    engine::PhysicsHit HitOn(engine::Collider& c, glm::vec3 point, glm::vec3 normal) {
        engine::PhysicsHit h;
        h.point = point;
        h.normal = normal;
        h.collider = &c;
        h.transform = &c.transform();
        return h;
    }

    test::TestWorld t;
    WeaponEffects* fx = nullptr;
    kit::WeaponList* list = nullptr;
};

bool Starts(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

TEST_F(WeaponEffectsTest, EverySurfaceTagChoosesItsBurstSoundsAndSpray) {
    struct Row {
        const char* tag;
        const char* burst;
        const char* shotSounds;
        const char* meleeSounds;
        bool spray;
    };
    // A tag the table does not know falls back to the metal burst with the default sounds, and its
    // spray is left unturned. Real metal uses the same burst but has its own sounds and does turn
    // the spray.
    const Row rows[] = {
        {"Wood", "Wood", "wood-", "woodMelee-", true},
        {"Stone", "Stone", "stone-", "stoneMelee-", true},
        {"Glass", "Glass", "glass-", "glass-", false},
        {"Metal", "Metal", "metal-", "metalMelee-", true},
        {"Flesh", "Flesh", "flesh-", "fleshMelee-", false},
        {"Dirt", "Dirt", "default-", "defaultMelee-", true},
        {"Water", "Water", "water-", "water-", false},
        {"Concrete", "Metal", "default-", "defaultMelee-", false},
        {"wood", "Metal", "default-", "defaultMelee-", false},  // tags compare exactly
    };
    // The normal is at a right angle to +z, so a turned spray and an unturned one cannot be
    // mistaken for each other.
    const glm::vec3 normal(1, 0, 0);  // the sprays' own forward is +z
    for (const Row& row : rows) {
        for (bool melee : {false, true}) {
            SCOPED_TRACE(std::string(row.tag) + (melee ? " melee" : " shot"));
            engine::Collider& c = Surface(row.tag);
            engine::ParticleSystem& spray = Spray(row.burst);
            // Three rows share the metal burst and each row runs twice, so old particles are
            // cleared to let the count below stand for this call alone.
            spray.Clear();
            const glm::vec3 at(3, 1, 7);
            EXPECT_TRUE(fx->ImpactEffects(c, at, true, melee, normal));
            engine::GameObject* burst = t.Find(std::string("Bursts/") + row.burst);
            EXPECT_EQ(fx->impactObj.get(), burst);
            EXPECT_TRUE(burst->activeSelf());
            EXPECT_EQ(burst->transform().position(), at);
            EXPECT_TRUE(Starts(LastSound(), melee ? row.meleeSounds : row.shotSounds))
                << LastSound();
            EXPECT_EQ(t.world.audio.lastPointSound.position, at);
            // One impact emits as many particles as the system's rate says, all at once; no
            // stepping is needed to see them.
            ASSERT_EQ(spray.particleCount(), static_cast<int>(spray.emissionRate));
            for (const engine::Particle& p : spray.particles()) {
                const glm::vec3 dir = glm::normalize(p.velocity);
                // A turned spray also gets a random speed per particle, which is why a range is
                // checked: with a start speed of 4 it lies between 0.4 and 7. The other sprays
                // keep their own direction.
                if (row.spray) {
                    EXPECT_NEAR(glm::dot(dir, normal), 1.0f, 1e-4f);
                    EXPECT_GE(glm::length(p.velocity),
                              0.4f - 1e-4f);  // start speed 4 × 0.1 at least
                    EXPECT_LE(glm::length(p.velocity), 7.0f + 1e-4f);  // 4 + 4 × 0.75 at most
                } else {
                    EXPECT_NEAR(dir.z, 1.0f, 1e-4f);
                }
            }
            t.world.Destroy(&c.gameObject());
        }
    }
}

TEST_F(WeaponEffectsTest, AListWhoseFirstEntryIsEmptyKeepsThePreviousSound) {
    // An empty first entry marks the list as having no sound, even though the second entry is
    // filled.
    fx->woodImpactSounds = {engine::AudioClip{}, engine::AudioClip{"never", 1.0f}};
    fx->ImpactEffects(Surface("Metal"), {0, 0, 5}, true, false, {0, 0, -1});
    const std::string before = LastSound();
    ASSERT_TRUE(Starts(before, "metal-"));
    // The sound is still played, at the new place, but with the clip left over from the metal hit.
    // A silent surface thus repeats the last one.
    fx->ImpactEffects(Surface("Wood"), {0, 0, 6}, true, false, {0, 0, -1});
    EXPECT_EQ(LastSound(), before);
    EXPECT_EQ(t.world.audio.lastPointSound.position, glm::vec3(0, 0, 6));
}

TEST_F(WeaponEffectsTest, HitVolumeFollowsTheShooterAndTheGun) {
    struct Row {
        const char* what;
        int slot;
        bool npc;
        float volume;
    };
    // The first two rows use the same slot with different shooters: an enemy's shot is at full
    // volume whatever the player holds. The low volume of the pellet gun applies to each pellet of
    // the player's.
    const Row rows[] = {
        {"enemy shot", 2, true, 1.0f},
        {"six pellets", 2, false, 0.2f},
        {"semi-automatic", 3, false, 1.0f},
        {"automatic", 4, false, 0.8f},
    };
    engine::Collider& c = Surface("Stone");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(list->SelectWeapon(row.slot));
        fx->ImpactEffects(c, {0, 0, 9}, row.npc, false, {0, 0, -1});
        EXPECT_FLOAT_EQ(fx->hitVolumeAmt, row.volume);
        const engine::PointSound& s = t.world.audio.lastPointSound;
        EXPECT_FLOAT_EQ(s.volume, row.volume);
        EXPECT_FLOAT_EQ(s.spatialBlend, 1.0f);
        EXPECT_FLOAT_EQ(s.pitch, 1.0f);
        EXPECT_FLOAT_EQ(s.minDistance, 3.0f);
        EXPECT_FLOAT_EQ(s.maxDistance, 500.0f);
    }
}

TEST_F(WeaponEffectsTest, OnlyALoudPlayerShotAlertsEnemiesStrictlyWithinTwenty) {
    struct Row {
        const char* what;
        int slot;
        bool npc;
        bool alerts;
    };
    // Slots 6 and 13 lie just outside the alerting span of 7 to 12, whose two ends are both
    // tested. Slot 9 is inside the span but silenced, and the last row has an alerting slot but an
    // enemy as the shooter.
    const Row rows[] = {
        {"slot 6", 6, false, false},          {"slot 7", 7, false, true},
        {"slot 12", 12, false, true},         {"slot 13", 13, false, false},
        {"silenced slot 9", 9, false, false}, {"enemy shot, slot 7", 7, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // An alert raises an enemy's ranges and leaves them raised, so each row gets a fresh
        // world. This also keeps the number of enemies in the trace line at one.
        test::TestWorld w2;
        ASSERT_EQ(w2.LoadScene(fxtest::EffectsScene()), "");
        w2.world.Step(1);
        auto* effects = w2.Find("Camera/Rig")->GetComponent<WeaponEffects>();
        ASSERT_TRUE(w2.Find("Camera/Rig")->GetComponent<kit::WeaponList>()->SelectWeapon(row.slot));
        const glm::vec3 hit(0, 0, 50);
        auto enemy = [&](const char* name, glm::vec3 at) -> kit::NpcAI& {
            engine::GameObject& go = w2.world.CreateGameObject(name);
            go.transform().SetPosition(at);
            return go.AddComponent<kit::NpcAI>();
        };
        kit::NpcAI& near = enemy("Near", hit + glm::vec3(0, 0, 19.9f));
        // Exactly 20 away, which must not count, while the other enemy at 19.9 must. Moving the
        // comparison to "less or equal" would fail here.
        kit::NpcAI& edge = enemy("Edge", hit + glm::vec3(20, 0, 0));
        // The ranges before the shot are read from the enemy instead of being written down, so the
        // quiet rows hold whatever the defaults are.
        const float listen = near.listenRange, attack = near.attackRange, shoot = near.shootRange;
        engine::GameObject& wall = w2.world.CreateGameObject("Wall");
        wall.tag = "Stone";
        engine::Collider& c = wall.AddComponent<engine::BoxCollider>();
        std::vector<std::string> lines;
        w2.world.trace = [&](std::string_view l) { lines.emplace_back(l); };
        effects->ImpactEffects(c, hit, row.npc, false, {0, 0, -1});
        EXPECT_EQ(near.playerAttacked, row.alerts);
        EXPECT_FLOAT_EQ(near.listenRange, row.alerts ? 1000.0f : listen);
        EXPECT_FLOAT_EQ(near.attackRange, row.alerts ? 1000.0f : attack);
        EXPECT_FALSE(edge.playerAttacked);
        EXPECT_FLOAT_EQ(edge.listenRange, listen);
        // Hearing and attack range rise within the call, but the shooting range waits for a random
        // delay, so it is checked after the longest one has passed.
        w2.world.StepSeconds(1.25f);  // the shooting delay is at most 1.2 s
        EXPECT_FLOAT_EQ(near.shootRange, row.alerts ? 1000.0f : shoot);
        EXPECT_FLOAT_EQ(edge.shootRange, shoot);
        int alertLines = 0;
        for (const std::string& l : lines)
            if (Starts(l, "alert: ")) {
                ++alertLines;
                EXPECT_EQ(l, "alert: 1 enemies within 20 of (0.0, 0.0, 50.0)");
            }
        EXPECT_EQ(alertLines, row.alerts ? 1 : 0);
    }
}

TEST_F(WeaponEffectsTest, AlertedEnemiesOpenFireAfterARandomDelayUpTo1Point2Seconds) {
    ASSERT_TRUE(list->SelectWeapon(8));
    std::vector<kit::NpcAI*> enemies;
    const char* names[] = {"E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9"};
    // The enemies stand one apart from x = 0 to 9 and the hit is at x = 5, so the farthest is 5
    // away and all ten are alerted.
    for (int i = 0; i < 10; ++i) enemies.push_back(&Enemy(names[i], {i, 0, 40}));
    fx->ImpactEffects(Surface("Dirt"), {5, 0, 40}, false, false, {0, 1, 0});
    // -1 stands for "not yet", so the first frame on which the range has risen is the one recorded
    // and later frames do not overwrite it.
    std::vector<double> opened(enemies.size(), -1.0);
    const double start = t.world.time().time;
    // Ninety frames are 1.5 seconds, more than the longest delay. An enemy that never opens fire
    // keeps its -1 and fails below.
    for (int f = 0; f < 90; ++f) {
        t.world.Step(1);
        for (size_t i = 0; i < enemies.size(); ++i)
            if (opened[i] < 0 && enemies[i]->shootRange == 1000.0f)
                opened[i] = t.world.time().time - start;
    }
    double first = 10, last = 0;
    for (double o : opened) {
        ASSERT_GE(o, 0.0);
        first = std::min(first, o);
        last = std::max(last, o);
    }
    // A delay ends between two frames and is noticed on the later one, so one frame is allowed on
    // top.
    EXPECT_LE(last, 1.2 + 1.0 / 60);
    // Ten delays drawn separately are very unlikely to fall within a tenth of a second. One delay
    // shared by the group would give a spread of zero.
    EXPECT_GT(last - first, 0.1);  // not one delay for all
}

TEST_F(WeaponEffectsTest, MarksComeFromTheSurfacesListInTheTable) {
    struct Row {
        const char* tag;
        const char* shotMark;
        const char* meleeMark;
    };
    // Glass has one mark for both kinds of blow, a melee blow on stone borrows the one for dirt,
    // and an unknown tag is treated as dirt throughout.
    const Row rows[] = {
        {"Dirt", "DirtMark", "DirtMeleeMark"},   {"Metal", "MetalMark", "MetalMeleeMark"},
        {"Wood", "WoodMark", "WoodMeleeMark"},   {"Glass", "GlassMark", "GlassMark"},
        {"Stone", "StoneMark", "DirtMeleeMark"}, {"Concrete", "DirtMark", "DirtMeleeMark"},
    };
    for (const Row& row : rows) {
        for (bool melee : {false, true}) {
            SCOPED_TRACE(std::string(row.tag) + (melee ? " melee" : " shot"));
            engine::Collider& c = Surface(row.tag);
            fx->BulletMarks(HitOn(c, {0, 0, 9.5f}, {0, 0, -1}), melee);
            // The mark hangs beneath the surface it was made on, so it moves with that object and
            // goes with it when the surface is destroyed below.
            ASSERT_EQ(c.transform().childCount(), 1);
            EXPECT_EQ(c.transform().GetChild(0)->gameObject().name,
                      melee ? row.meleeMark : row.shotMark);
            t.world.Destroy(&c.gameObject());
            t.world.Step(1);
        }
    }
}

TEST_F(WeaponEffectsTest, NoMarkOnCharactersFleshWaterAndMarkedTags) {
    struct Row {
        const char* tag;
        int layer;
    };
    // The first two rows have a tag that is normally marked and are refused for their layer alone.
    // The others are on an ordinary layer and are refused for their tag.
    const Row rows[] = {{"Dirt", 9},  {"Dirt", 13},  {"NoHitMark", 0}, {"PickUp", 0},
                        {"Flesh", 0}, {"Usable", 0}, {"Water", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tag) + " on layer " + std::to_string(row.layer));
        engine::Collider& c = Surface(row.tag, row.layer);
        fx->BulletMarks(HitOn(c, {0, 0, 9.5f}, {0, 0, -1}), false);
        EXPECT_EQ(c.transform().childCount(), 0);
    }
    engine::PhysicsHit none;
    none.point = {0, 0, 3};
    fx->BulletMarks(none, false);  // no collider: nothing, and no crash
    // The pool still has its two copies of each of the eight objects, so no further copy was made
    // for a refused mark.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t.Find("Pool")->GetComponent<kit::ObjectPool>()->copiesMade(i), 2);
}

TEST_F(WeaponEffectsTest, AMarkKeepsItsOwnSizeOnScaledObjects) {
    struct Row {
        const char* what;
        glm::vec3 parentScale;
        glm::vec3 ownScale;
        glm::vec3 holderScale;
    };
    // The holder undoes the full scale above it, axis by axis: under a scale of 2, 4 and 0.5 it
    // takes 0.5, 0.25 and 2, so their product is 1. A scale on the parent counts as much as the
    // wall's own.
    const Row rows[] = {
        {"unscaled", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        {"scaled 2", {1, 1, 1}, {2, 2, 2}, {0.5f, 0.5f, 0.5f}},
        {"scaled 2, 4, 0.5", {1, 1, 1}, {2, 4, 0.5f}, {0.5f, 0.25f, 2}},
        {"parent scaled 4", {4, 4, 4}, {1, 1, 1}, {0.25f, 0.25f, 0.25f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::GameObject& parent = t.world.CreateGameObject("Parent");
        parent.transform().SetLocalScale(row.parentScale);
        engine::GameObject& wall = t.world.CreateGameObject("Wall", &parent.transform());
        wall.tag = "Metal";
        wall.transform().SetLocalScale(row.ownScale);
        wall.transform().SetPosition({0, 0, 10});
        // The wall is turned so that the check on the holder's rotation means something. A holder
        // left unrotated would pass on a straight wall.
        wall.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
        engine::Collider& c = wall.AddComponent<engine::BoxCollider>();
        const glm::vec3 point(0.2f, 1.1f, 9.5f), normal(0, 0, -1);
        fx->BulletMarks(HitOn(c, point, normal), true);  // melee: no size jitter
        ASSERT_EQ(wall.transform().childCount(), 1);
        engine::Transform& holder = *wall.transform().GetChild(0);
        EXPECT_NEAR(glm::distance(holder.localScale(), row.holderScale), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(holder.rotation(), wall.transform().rotation()), 1.0f, 1e-4f);
        // The wall carries the holder and the holder carries the mark. The scale is undone on the
        // holder, which keeps the mark's own local scale free for its size.
        ASSERT_EQ(holder.childCount(), 1);
        engine::Transform& mark = *holder.GetChild(0);
        EXPECT_EQ(mark.gameObject().name, "Decal");
        if (row.parentScale == glm::vec3(1)) {
            EXPECT_NEAR(glm::distance(mark.lossyScale(), glm::vec3(0.2f)), 0.0f, 1e-4f);
        }
        // The mark stands 0.025 off the surface along the normal, so the two do not lie in the
        // same plane. Its up axis is the normal.
        EXPECT_NEAR(glm::distance(mark.position(), point + 0.025f * normal), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(mark.up(), normal), 1.0f, 1e-4f);
        t.world.Destroy(&parent);
        t.world.Step(1);
    }
}

TEST_F(WeaponEffectsTest, AShotMarkIsJitteredAndTurnedAboutTheNormalAndItsFadeStartsOver) {
    engine::Collider& c = Surface("Wood");
    const glm::vec3 point(0, 1, 9.5f), normal(0, 0, -1);
    std::vector<float> xs, angles;
    for (int i = 0; i < 12; ++i) {
        fx->BulletMarks(HitOn(c, point, normal), false);
        // New marks are added at the end of the children, so the last child is the one just made.
        engine::Transform& holder = *c.transform().GetChild(c.transform().childCount() - 1);
        engine::Transform& mark = *holder.GetChild(0);
        const glm::vec3 s = mark.localScale();
        // The jitter is one random amount used for both x and z, so the mark stays square. It can
        // be as large as 0.25 on a size of 0.2, so the scale may run from -0.05 to 0.45.
        EXPECT_FLOAT_EQ(s.x, s.z);
        EXPECT_FLOAT_EQ(s.y, 0.2f);
        EXPECT_GE(s.x, 0.2f - 0.25f - 1e-5f);
        EXPECT_LE(s.x, 0.2f + 0.25f + 1e-5f);
        xs.push_back(s.x);
        EXPECT_NEAR(glm::dot(mark.up(), normal), 1.0f, 1e-4f);
        const glm::vec3 f = mark.forward();
        // With the normal along -z the mark's forward axis lies in the x-y plane, and +y is the
        // unturned direction. The angle from +y is therefore the random turn about the normal.
        const float degrees = glm::degrees(std::atan2(f.x, f.y));
        EXPECT_LE(std::abs(degrees), 50.0f + 1e-3f);
        EXPECT_NEAR(degrees, std::round(degrees), 1e-2f);  // whole degrees
        angles.push_back(degrees);
        // A copy that comes back from the pool may have faded before, so its alpha must be full
        // again each time.
        EXPECT_FLOAT_EQ(mark.gameObject().GetComponent<kit::DecalFade>()->alpha(), 1.0f);
    }
    EXPECT_NE(*std::min_element(xs.begin(), xs.end()), *std::max_element(xs.begin(), xs.end()));
    EXPECT_NE(*std::min_element(angles.begin(), angles.end()),
              *std::max_element(angles.begin(), angles.end()));
}

TEST_F(WeaponEffectsTest, TracersFromThePlayerOrEnemiesAndBubblesUnderWater) {
    auto& player = *t.Find("Tracers/Player")->GetComponent<engine::ParticleSystem>();
    auto& npc = *t.Find("Tracers/Npc")->GetComponent<engine::ParticleSystem>();
    auto& bubbles = *t.Find("Tracers/Bubbles")->GetComponent<engine::ParticleSystem>();
    auto* control = t.Find("Camera")->GetComponent<kit::CameraControl>();
    auto* walker = t.Find("Player")->GetComponent<kit::Walker>();
    const glm::vec3 dir = glm::normalize(glm::vec3(1, 0, 1)), from(2, 1, 0);
    struct Row {
        const char* what;
        bool isPlayer;
        bool thirdPerson;
        engine::ParticleSystem* expected;
    };
    // In third person the player's tracer comes from the enemies' system. The clearing and the sum
    // below make sure that exactly one system emitted, not both.
    const Row rows[] = {{"player", true, false, &player},
                        {"player in third person", true, true, &npc},
                        {"enemy", false, false, &npc}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        player.Clear();
        npc.Clear();
        control->thirdPersonActive = row.thirdPerson;
        fx->BulletTracers(dir, from, 2.5f, 1.0f, row.isPlayer);
        ASSERT_EQ(row.expected->particleCount(), 1);
        EXPECT_EQ(player.particleCount() + npc.particleCount(), 1);
        const engine::Particle& p = row.expected->particles().back();
        // The third argument is the distance ahead of the muzzle at which the tracer starts. Its
        // speed is 300 along the unit direction.
        EXPECT_NEAR(glm::distance(p.position, from + dir * 2.5f), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(p.velocity, dir * 300.0f), 0.0f, 1e-2f);
    }
    control->thirdPersonActive = false;
    player.Clear();
    // Holding breath is what the effects take as being under water. The bubbles then replace the
    // tracer and start behind the given point, by the fourth argument.
    walker->holdingBreath = true;
    fx->BulletTracers(dir, from, 2.5f, 1.0f, true);
    EXPECT_EQ(player.particleCount(), 0);
    ASSERT_EQ(bubbles.particleCount(), 4);
    EXPECT_NEAR(glm::distance(bubbles.transform().position(), from - dir * 1.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(bubbles.transform().forward(), dir), 1.0f, 1e-4f);
}

TEST_F(WeaponEffectsTest, AnExplosionBurstsEveryChildSystemAtThePlace) {
    fx->ExplosionEffect({4, 0, 12});
    // The one explosion object is moved to the place before its children emit, which is why their
    // particles start there and not at the object's old position.
    EXPECT_EQ(t.Find("Explosion")->transform().position(), glm::vec3(4, 0, 12));
    auto& fire = *t.Find("Explosion/Fire")->GetComponent<engine::ParticleSystem>();
    auto& smoke = *t.Find("Explosion/Smoke")->GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(fire.particleCount(), 6);
    EXPECT_EQ(smoke.particleCount(), 3);  // 2.6 rounds to 3
    EXPECT_EQ(fire.particles().front().position, glm::vec3(4, 0, 12));
    EXPECT_EQ(fx->explosionObj.get(), t.Find("Explosion"));
}

TEST(WeaponEffectsContentTest, AMarkListNamingNoPoolObjectIsRefusedAtLoad) {
    struct Row {
        const char* fields;
        const char* error;
    };
    const Row rows[] = {
        {R"(, "woodMarksID": [2, 8])",
         "effects.json: Camera/Rig: woodMarksID[1]: pool index 8 is not one of the 8 objects of "
         "the pool"},
        {R"(, "stoneMarksID": [-1])",
         "effects.json: Camera/Rig: stoneMarksID[0]: pool index -1 is not one of the 8 objects"},
        {R"(, "metalMarksMeleeID": [])",
         "effects.json: Camera/Rig: metalMarksMeleeID: needs at least one pool index"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields);
        test::TestWorld t;
        std::string scene = fxtest::EffectsScene();
        // The later key wins: replace the list in place.
        const std::string key =
            std::string(row.fields).substr(3, std::string(row.fields).find('"', 3) - 3);
        const size_t at = scene.find("\"" + key + "\"");
        ASSERT_NE(at, std::string::npos);
        // The lists are flat, so the first closing bracket after the key ends the right one. The
        // replacement starts at index 2 to leave out the row's leading comma and space.
        const size_t end = scene.find(']', at);
        scene.replace(at, end + 1 - at, std::string(row.fields).substr(2));
        const std::string error = t.LoadScene(scene, "effects.json");
        // Compares the start of the message only, since the rows may leave out its tail. The next
        // check keeps the error to a single line.
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    test::TestWorld t;
    std::string scene = fxtest::EffectsScene();
    // 21 is the length of the searched text including its comma, so the whole entry goes and the
    // JSON stays valid.
    scene.replace(scene.find(R"("objectPool": "Pool",)"), 21, "");
    EXPECT_EQ(t.LoadScene(scene, "effects.json"),
              "effects.json: Camera/Rig: dirtMarksID: marks need the pool they come from named "
              "as objectPool");
}

}  // namespace

namespace {

// The player's gun through the effects: what a shot leaves on flesh and on
// a trigger volume.
class GunImpactTest : public WeaponEffectsTest {
protected:
    bool FireSlot(int slot) {
        EXPECT_TRUE(list->SelectWeapon(slot));
        // The surfaces were created just before, so they are synced before the ray is cast. The
        // wait of up to 120 frames lets the newly drawn gun get ready.
        engine::PhysicsSystem::Of(t.world).SyncTransforms();
        for (int i = 0; i < 120 && !list->CurrentWeapon()->ReadyToFire(); ++i) t.world.Step(1);
        return list->CurrentWeapon()->Fire();
    }
    // Pooled copies that are not in use are inactive objects, so a mark counts as out only if it
    // and everything above it are active.
    int MarksOut() {
        int out = 0;
        std::vector<kit::DecalFade*> fades;
        t.world.FindObjectsOfType(fades);
        for (kit::DecalFade* f : fades) out += f->gameObject().activeInHierarchy() ? 1 : 0;
        return out;
    }
};

TEST_F(GunImpactTest, SixPelletsIntoFleshMakeThreeFleshBurstsAndNoMark) {
    engine::Collider& body = Surface("Flesh", 0, {0, 1.5f, 10});
    // Widened so that the spread of the pellets stays on the target. The depth is left alone,
    // which keeps the front face at z = 9.5 for the check below.
    body.transform().SetLocalScale({3, 3, 1});
    engine::ParticleSystem& flesh = Spray("Flesh");
    ASSERT_TRUE(FireSlot(2));
    // Six pellets strike but only half of them show a burst, each adding two particles to the same
    // system.
    EXPECT_EQ(flesh.particleCount(), 3 * 2);  // three bursts of two
    EXPECT_EQ(MarksOut(), 0);
    // Back toward the camera from the hit point.
    EXPECT_NEAR(t.Find("Bursts/Flesh")->transform().position().z, 9.5f - 0.2f, 1e-3f);
}

TEST_F(GunImpactTest, AShotIntoATriggerShowsItsBurstAndLeavesNoMark) {
    engine::Collider& zone = Surface("Wood", 0, {0, 1.5f, 10});
    zone.isTrigger = true;
    ASSERT_TRUE(FireSlot(4));
    EXPECT_EQ(Spray("Wood").particleCount(), 5);
    EXPECT_EQ(MarksOut(), 0);
    engine::Collider& wall = Surface("Wood", 0, {0, 1.5f, 20});
    // The trigger is switched off so that the second shot meets the wall behind it. Same gun and
    // same tag, so the mark can depend on nothing but the trigger flag.
    zone.gameObject().SetActive(false);
    ASSERT_TRUE(FireSlot(4));
    EXPECT_EQ(MarksOut(), 1);  // a solid wall of the same wood is marked
    EXPECT_EQ(wall.transform().childCount(), 1);
}

}  // namespace

namespace {

// What the window is handed: a streak per live tracer particle, along its
// flight and ending where it is, and a mark per mark that is out, fading.
TEST_F(WeaponEffectsTest, TheViewDrawsTracersAsStreaksAndMarksThatAreOut) {
    // The two tracers are placed 2.5 ahead and 3 behind their origins along z, far enough apart to
    // tell their streaks from each other.
    const glm::vec3 dir(0, 0, 1);
    fx->BulletTracers(dir, {1, 1.5f, 0}, 2.5f, 1.0f, true);     // the player's
    fx->BulletTracers(dir, {-1, 1.5f, 0}, -3.0f, 0.0f, false);  // an enemy's
    engine::Collider& wall = Surface("Wood");
    // A melee mark has no size jitter, so the size of 0.2 can be checked exactly further down.
    fx->BulletMarks(HitOn(wall, {0, 1, 9.5f}, {0, 0, -1}), true);
    engine::Transform& mark = *wall.transform().GetChild(0)->GetChild(0);

    engine::RenderViewBuilder builder;
    engine::RenderView view;
    builder.Build(t.world, {1280, 720}, {}, view);
    ASSERT_EQ(view.tracers.size(), 2u);
    for (const engine::TracerItem& s : view.tracers) {
        EXPECT_NEAR(glm::dot(glm::normalize(s.to - s.from), dir), 1.0f, 1e-4f);
        EXPECT_GT(glm::distance(s.from, s.to), 0.5f);
    }
    // The order of the two streaks is not relied on, so the sum of their end points is compared:
    // 2.5 - 3.0 = -0.5.
    EXPECT_NEAR(view.tracers[0].to.z + view.tracers[1].to.z, 2.5f - 3.0f, 1e-3f);
    ASSERT_EQ(view.marks.size(), 1u);
    EXPECT_NEAR(glm::distance(view.marks[0].position, mark.position()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(view.marks[0].normal, glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
    EXPECT_NEAR(view.marks[0].size, 0.2f, 1e-4f);
    // Kept because the material may give a mark an alpha below 1; the fade is measured against
    // this first value.
    const float fresh = view.marks[0].color.a;

    t.world.StepSeconds(11.0f);  // past its stay, half way through its fade
    // The same view is filled again, so the empty tracer list also shows that a build replaces
    // what the last one left.
    builder.Build(t.world, {1280, 720}, {}, view);
    EXPECT_TRUE(view.tracers.empty()) << "the streaks live as long as their particles";
    ASSERT_EQ(view.marks.size(), 1u);
    EXPECT_NEAR(view.marks[0].color.a, fresh * 0.5f, 0.05f);
    t.world.StepSeconds(2.0f);
    builder.Build(t.world, {1280, 720}, {}, view);
    EXPECT_TRUE(view.marks.empty()) << "a faded mark is hidden with its holder";
}

}  // namespace
