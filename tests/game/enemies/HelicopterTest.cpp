// Enemy helicopters: the fire ring with its exclusive bounds, the nose test,
// the waypoint loop that travels with the player, aim height by stance,
// parked helicopters and a route that ends, the crash of the explosive body
// with its wreck, and no wounds after the crash.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/core/GameConstantsLocal.h"
#include "game/enemies/DestroyCrashedHelicopter.h"
#include "game/enemies/HeliControler.h"
#include "game/enemies/MissionExplosiveObject.h"
#include "game/enemies/NPCAttackHeli.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/Walker.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/Characters.h"
#include "kits/third_person/HealthBase.h"
#include "support/TestWorld.h"

#include "../player/EffectsScene.h"

namespace {

// Puts a player with a large health pool at the origin of the effects scene, and builds
// helicopters around him with MakeHeli. Tests read the results from the pool, the controller, the
// gunner and the recorded trace lines.
class HelicopterTest : public ::testing::Test {
protected:
    HelicopterTest() {
        // A new world starts with this flag off, so it is set before the scene loads.
        G().ApplyDamage = true;
        // EXPECT and not ASSERT: a constructor cannot be left the way ASSERT does it.
        EXPECT_EQ(t.LoadScene(fxtest::EffectsScene()), "");
        player = t.Find("Player");
        player->transform().SetPosition({0, 0, 0});
        pool = &player->AddComponent<kit::HealthBase>();
        // Large enough that the player outlives the shots of a whole table of rows. The pool is
        // not refilled between rows, so tests compare with a value taken just before.
        pool->Health = pool->MaxHealth = 100000.0f;
        player->GetComponent<kit::FirstPersonPlayer>()->healthPool = pool;
        walker = player->GetComponent<kit::Walker>();
        // The aim heights follow from this: half of 2.0 is 1.0 for a standing player, a quarter is
        // 0.5 for a crouched one.
        walker->capsuleHeight = 2.0f;
        // The capsule is given its size while the player is off, so that it goes live with the
        // right one. It reaches from y = 0 at the feet to y = 2.
        player->SetActive(false);
        auto& capsule = player->AddComponent<engine::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 2.0f;
        capsule.center = {0, 1, 0};
        player->SetActive(true);
        t.world.Step(1);
        t.world.SetTimeScale(1.0f);
        // Hooked up last, so the list holds nothing from loading the scene.
        t.world.trace = [this](std::string_view l) { trace.emplace_back(l); };
    }
    ~HelicopterTest() override {
        G().ApplyDamage = true;
        t.world.trace = nullptr;  // the lines' list goes before the world
    }

    // Plain pointers into the world, which owns the objects. They must not be used once the
    // helicopter has been destroyed and the world has stepped.
    struct Heli {
        engine::GameObject* go = nullptr;
        HeliControler* controller = nullptr;
        NPCAttackHeli* gunner = nullptr;
    };
    // A helicopter at `at` turned `yaw` degrees, with `loopPoints` waypoints
    // on a circle of `loopRadius` around its holder. `setUp` sets fields
    // before it wakes.
    Heli MakeHeli(glm::vec3 at, float yaw, int loopPoints = 4, float loopRadius = 15.0f,
                  const std::function<void(HeliControler&)>& setUp = {}) {
        engine::GameObject& go = t.world.CreateGameObject("Heli");
        // Kept off until the parts, the waypoints and the caller's fields are in place, because
        // the components read them when they wake.
        go.SetActive(false);
        go.transform().SetPosition(at);
        go.transform().SetEulerAngles({0, yaw, 0});
        go.AddComponent<engine::AudioSource>();
        engine::GameObject& top = t.world.CreateGameObject("TopRotor", &go.transform());
        engine::GameObject& back = t.world.CreateGameObject("BackRotor", &go.transform());
        auto& rotorSound = back.AddComponent<engine::AudioSource>();
        rotorSound.clip = {"rotor", 1.0f};
        rotorSound.loop = true;
        engine::GameObject& holder = t.world.CreateGameObject("Waypoints", &go.transform());
        Heli h;
        h.go = &go;
        h.gunner = &go.AddComponent<NPCAttackHeli>();
        // No spread, so whether a shot hits depends on the geometry alone and the tests repeat
        // exactly.
        h.gunner->inaccuracy = 0.0f;
        h.controller = &go.AddComponent<HeliControler>();
        h.controller->waypointsHoder = &holder.transform();
        for (int i = 0; i < loopPoints; ++i) {
            engine::GameObject& wp =
                t.world.CreateGameObject("WP" + std::to_string(i), &holder.transform());
            // Spreads the points evenly over the circle: with 4 points and radius 15, point 0 is
            // at (0, 12, 15) and point 1 at (15, 12, 0), relative to the holder. With 0 points the
            // loop body is skipped, so there is no division by zero.
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(loopPoints);
            wp.transform().SetLocalPosition(
                {loopRadius * std::sin(a), 12.0f, loopRadius * std::cos(a)});
            h.controller->waypoints.emplace_back(&wp.transform());
        }
        h.controller->topRotor = &top.transform();
        h.controller->backRotor = &back.transform();
        // Runs after the defaults above, so the caller can override them, and before activation,
        // so the controller wakes with the final values.
        if (setUp) setUp(*h.controller);
        go.SetActive(true);
        return h;
    }
    // Standing still: no heading, no turning.
    static void Hover(HeliControler& c) {
        c.speed = 0.0f;
        c.faceHeading = false;
    }
    int Traced(const std::string& line) const {
        int n = 0;
        // Adds 1 for each line that matches in full; a line that merely contains the text does not
        // count.
        for (const auto& l : trace) n += l == line;
        return n;
    }

    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    engine::GameObject* player = nullptr;
    kit::HealthBase* pool = nullptr;
    kit::Walker* walker = nullptr;
    // Declared after the world and therefore destroyed before it, which is why the destructor
    // unhooks the trace first.
    std::vector<std::string> trace;
};

TEST_F(HelicopterTest, ItFiresOnlyStrictlyInsideItsRing) {
    struct Row {
        const char* what;
        float min, max, distance;
        bool fires;
    };
    // Both bounds are exclusive. The default ring from 0 to 0 therefore holds no distance at all,
    // and a helicopter that is not given bounds does not fire.
    const Row rows[] = {
        {"the default ring", 0, 0, 10, false},
        {"the default ring, close", 0, 0, 0.5f, false},
        {"inside", 5, 20, 12, true},
        {"exactly at the inner bound", 5, 20, 5, false},
        {"exactly at the outer bound", 5, 20, 20, false},
        {"too close", 5, 20, 4, false},
        {"too far", 5, 20, 25, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Level with the player, nose on him (yaw 180 looks down -z).
        Heli h = MakeHeli({0, 0, row.distance}, 180, 4, 15, [&](HeliControler& c) {
            Hover(c);
            c.startFireRadiousMin = row.min;
            c.startFireRadiousMax = row.max;
        });
        // Taken anew for each row, since earlier rows have already cost the player health.
        const float before = pool->Health;
        t.world.StepSeconds(0.5f);
        // True in every row, so the ring alone decides whether it fires.
        EXPECT_TRUE(h.controller->dirTowardsTarget);
        EXPECT_EQ(pool->Health < before, row.fires) << "its shots reach the player";
        EXPECT_EQ(h.controller->firing(), row.fires);
        // The helicopter has to go before the next row, or its shots would count there too.
        t.world.Destroy(h.go);
        t.world.Step(1);
    }
}

TEST_F(HelicopterTest, ItFiresWithItsNoseWithinSixtyDegreesOfThePlayer) {
    // 59 and 61 lie on either side of the limit. At 0 the nose points straight at the player, at
    // 180 straight away from him.
    for (float off : {0.0f, 59.0f, 61.0f, 120.0f, 180.0f}) {
        SCOPED_TRACE(off);
        Heli h = MakeHeli({0, 0, 12}, 180 + off, 4, 15, [](HeliControler& c) {
            // Hovering keeps the yaw it was made with; a nose free to turn would change the angle
            // under test.
            Hover(c);
            c.startFireRadiousMin = 5;
            c.startFireRadiousMax = 20;
        });
        t.world.StepSeconds(0.3f);
        const bool facing = off < 60.0f;
        EXPECT_EQ(h.controller->dirTowardsTarget, facing);
        EXPECT_EQ(h.controller->firing(), facing);
        t.world.Destroy(h.go);
        t.world.Step(1);
    }
}

TEST_F(HelicopterTest, APlayerWhoWalksAwayDragsTheLoopAlong) {
    Heli h = MakeHeli({0, 12, 15}, 90, 4, 15, [](HeliControler& c) {
        c.loop = true;
        c.damping = 1.0f;
        c.speed = 0.6f;
        c.waypointRadius = 4.0f;
    });
    engine::Transform& holder = *h.controller->waypointsHoder;
    // If the holder stayed a child, the waypoints would fly along with the helicopter and it could
    // not reach them.
    EXPECT_EQ(holder.parent(), nullptr) << "the loop leaves the helicopter when it is made";
    int reached = 0, last = h.controller->targetwaypoint;
    // Counts a waypoint as reached when the target index changes, looking after each single step
    // so that no change is missed. A step is a sixtieth of a second, so 20 seconds are 1200 steps.
    auto fly = [&](float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            t.world.Step(1);
            if (h.controller->targetwaypoint != last) {
                ++reached;
                last = h.controller->targetwaypoint;
            }
        }
    };
    fly(20.0f);
    // Four changes with four waypoints make one full round.
    EXPECT_GE(reached, 4) << "it flies its loop";

    const glm::vec3 moved{120, 0, -40};
    // About 126 units away, far beyond the loop's radius of 15, so the old and the new loop cannot
    // be confused.
    player->transform().SetPosition(moved);
    t.world.Step(2);
    EXPECT_EQ(holder.position(), moved) << "the loop is at the player every step";
    fly(30.0f);  // on its way over
    // Only the count is cleared. last still holds the current target, so the next step does not
    // count a change that happened on the way over.
    reached = 0;
    float farthest = 0.0f;
    for (int f = 0; f < 20 * 60; ++f) {
        t.world.Step(1);
        if (h.controller->targetwaypoint != last) {
            ++reached;
            last = h.controller->targetwaypoint;
        }
        // Height is dropped because the loop lies 12 above the player; only the distance over the
        // ground matters here.
        glm::vec3 flat = h.go->transform().position() - moved;
        flat.y = 0;
        farthest = std::max(farthest, glm::length(flat));
    }
    EXPECT_GE(reached, 4) << "the same loop, now around the player's new place";
    // The loop's radius of 15 plus 10 for wide turns.
    EXPECT_LT(farthest, 25.0f);
    EXPECT_EQ(holder.position(), moved);
}

TEST_F(HelicopterTest, AStandingPlayerIsAimedAtHalfHisHeightACrouchedOneAtAQuarter) {
    Heli h = MakeHeli({0, 0, 12}, 180, 4, 15, [](HeliControler& c) {
        Hover(c);
        c.startFireRadiousMin = 5;
        c.startFireRadiousMax = 20;
    });
    // A share of the capsule's height, not a length: 0.5 x 2.0 gives the 1.0 expected for a
    // standing player.
    EXPECT_FLOAT_EQ(h.controller->targetEyeHeight, 0.5f);
    for (auto [stance, height] : {std::pair{kit::Walker::Stance::Stand, 1.0f},
                                  {kit::Walker::Stance::Crouch, 0.5f},
                                  {kit::Walker::Stance::Prone, 0.5f}}) {
        // A prone player is aimed at like a crouched one, at 0.5. The steps that follow give the
        // controller time to pass the new height to the gunner.
        walker->SetStance(stance);
        t.world.StepSeconds(0.3f);
        EXPECT_NEAR(h.gunner->targetPos.y, height, 1e-4f);
        EXPECT_NEAR(h.gunner->targetPos.x, 0.0f, 1e-4f);
    }
}

TEST_F(HelicopterTest, AParkedHelicopterStaysPutAndSilentAndNeverFires) {
    Heli h = MakeHeli({0, 0, 12}, 180, 4, 15, [](HeliControler& c) {
        // The ring below would let it fire from 12 away, so notMoving is what keeps it quiet.
        c.notMoving = true;
        c.startFireRadiousMin = 5;
        c.startFireRadiousMax = 20;
    });
    const glm::vec3 at = h.go->transform().position();
    const glm::quat rotor = h.controller->topRotor->localRotation();
    t.world.StepSeconds(1.0f);
    // Exact equality is meant: a parked helicopter's position and rotor are not touched at all.
    EXPECT_EQ(h.go->transform().position(), at);
    EXPECT_EQ(h.controller->topRotor->localRotation(), rotor);
    EXPECT_EQ(h.gunner->shotsFired, 0);
    EXPECT_TRUE(h.gunner->doneShooting);
    EXPECT_TRUE(h.controller->backRotor->GetComponent<engine::AudioSource>()->isPaused());
}

TEST_F(HelicopterTest, RotorsTurnAFixedStepEachFrameWhileItFlies) {
    Heli h = MakeHeli({0, 12, 15}, 0, 4, 15);
    // Adding 720 to the difference keeps it positive, whichever way the angle has wrapped, so fmod
    // gives a value from 0 to 360. 500 a frame leaves 500 - 360 = 140.
    const glm::vec3 before = h.controller->topRotor->localEulerAngles();
    t.world.Step(1);
    const glm::vec3 after = h.controller->topRotor->localEulerAngles();
    // 500 degrees a frame is 140 around the circle.
    EXPECT_NEAR(std::fmod(after.y - before.y + 720.0f, 360.0f), 140.0f, 0.01f);
    EXPECT_FALSE(h.controller->backRotor->GetComponent<engine::AudioSource>()->isPaused());
}

TEST_F(HelicopterTest, ARouteWithoutLoopEndsAtItsLastWaypoint) {
    Heli h = MakeHeli({0, 12, 15}, 90, 2, 15, [](HeliControler& c) {
        c.damping = 1.0f;
        c.speed = 0.6f;
        c.waypointRadius = 4.0f;
    });
    // Gives up after 3600 steps, one minute, so a route that does not end fails the test instead
    // of hanging it.
    for (int f = 0; f < 60 * 60 && h.controller->enabled(); ++f) t.world.Step(1);
    EXPECT_FALSE(h.controller->enabled());
    // The index has already gone round to 0 when the controller switches itself off.
    EXPECT_EQ(h.controller->targetwaypoint, 0);
    EXPECT_EQ(Traced("helicopter: Heli at the end of its route"), 1);
}

TEST_F(HelicopterTest, WithoutWaypointsItSaysSoAndStaysInert) {
    Heli h = MakeHeli({0, 0, 12}, 180, 0, 15, [](HeliControler& c) {
        c.startFireRadiousMin = 5;
        c.startFireRadiousMax = 20;
    });
    EXPECT_EQ(t.world.log.Count("No waypoints on Heli"), 1);
    // The controller disables itself, so neither the flight nor the fire decision runs, although
    // the player is inside the ring.
    EXPECT_FALSE(h.controller->enabled());
    const glm::vec3 at = h.go->transform().position();
    t.world.StepSeconds(1.0f);
    EXPECT_EQ(h.go->transform().position(), at);
    EXPECT_EQ(h.gunner->shotsFired, 0);
}

TEST_F(HelicopterTest, AfterTheCrashItsShotsWoundNobodyAndItsFlashStaysDark) {
    Heli h = MakeHeli({0, 0, 12}, 180, 4, 15, [](HeliControler& c) {
        Hover(c);
        c.startFireRadiousMin = 5;
        c.startFireRadiousMax = 20;
        c.eyeHeight = 1.0f;
    });
    engine::GameObject& flash = t.world.CreateGameObject("Flash", &h.go->transform());
    h.gunner->muzzleFlash = &flash.AddComponent<engine::Renderer>();
    // The flash lasts a third of this interval, 0.1 seconds or about six steps, so looking after
    // each step is sure to see it.
    h.gunner->fireRate = 0.3f;
    bool lit = false;
    for (int f = 0; f < 60; ++f) {
        t.world.Step(1);
        // Remembers any step on which the flash was on, since it may well be dark again on the
        // last one.
        lit = lit || h.gunner->muzzleFlash->enabled();
    }
    EXPECT_TRUE(lit) << "flying, its flash shows";
    const float hurt = pool->MaxHealth - pool->Health;
    EXPECT_GT(hurt, 0.0f) << "flying, its shots on layer 11 wound";

    // Set directly, without a crash, so that only this flag differs from the first half of the
    // test.
    h.controller->isDestroyed = true;
    t.world.StepSeconds(0.5f);  // a flash already shown goes after its third of the interval
    EXPECT_FALSE(h.gunner->muzzleFlash->enabled());
    const float before = pool->Health;
    for (int i = 0; i < 5; ++i) {
        // Cleared before each call, so a true value afterwards comes from this shot and not from
        // the one before.
        h.gunner->hitObject = false;
        h.gunner->shooting = false;
        h.gunner->Fire();  // a burst that was already running
        EXPECT_TRUE(h.gunner->hitObject) << "it shoots and hits the player's body";
        // 20 steps are a third of a second, longer than the whole firing interval, so a late flash
        // would be seen too.
        for (int f = 0; f < 20; ++f) {
            t.world.Step(1);
            EXPECT_FALSE(h.gunner->muzzleFlash->enabled());
        }
    }
    // Five shots hit the body, yet the pool must be exactly as full as before the first one.
    EXPECT_EQ(pool->Health, before);
}

// The helicopter's body: the crash routine of its explosive.
class HelicopterCrashTest : public HelicopterTest {
protected:
    // The helicopter is made in the body, not in the initialiser list. The setup function fills
    // health, mesh, wreck and body, and their null initialisers would otherwise run after it and
    // wipe them.
    HelicopterCrashTest() {
        h = MakeHeli({0, 30, 40}, 180, 4, 15, [this](HeliControler& c) {
            Hover(c);
            engine::GameObject& go = c.gameObject();
            // The actor comes before the health, which looks for its side when it joins the
            // registry.
            go.AddComponent<kit::Actor>().Side = 1;
            health = &go.AddComponent<kit::HealthBase>();
            mesh = &go.AddComponent<engine::Renderer>();
            go.AddComponent<engine::BoxCollider>().size = {3, 2, 6};
            engine::GameObject& fire = t.world.CreateGameObject("HeliParticals", &go.transform());
            // The fire and the wreck start switched off; the crash routine turns them on.
            fire.SetActive(false);
            wreck = &t.world.CreateGameObject("DestroyedHelicopter", &go.transform());
            wreck->tag = "CrashedHelicopter";
            wreck->SetActive(false);
            wreck->AddComponent<engine::BoxCollider>().size = {3, 2, 6};
            wreck->AddComponent<engine::Rigidbody>();
            wreck->AddComponent<DestroyCrashedHelicopter>();
            body = &go.AddComponent<MissionExplosiveObject>();
            body->hitPoints = 300.0f;
            // The blast comes 0.5 seconds after the killing hit and the removal 2.0 seconds after
            // the blast, so 2.5 seconds in all.
            body->damageDelay = 0.5f;
            body->removeDelay = 2.0f;
            body->isHelicopter = true;
            body->heliParticals = &fire;
            body->destroyedHelicopter = wreck;
            body->health = health;
        });
        t.world.Step(1);
    }
    int Explosions() {
        return t.Find("Explosion/Fire")->GetComponent<engine::ParticleSystem>()->particleCount();
    }
    // Looks for the helicopter itself among the registered characters, by address, so others in
    // the scene do not matter.
    bool Registered() {
        for (const auto& e : kit::Characters::Of(t.world).All())
            if (e.Object == h.go) return true;
        return false;
    }

    Heli h;
    kit::HealthBase* health = nullptr;
    engine::Renderer* mesh = nullptr;
    engine::GameObject* wreck = nullptr;
    MissionExplosiveObject* body = nullptr;
};

TEST_F(HelicopterCrashTest, ItsHealthIsItsBodysUntilTheBodyBlowsUp) {
    EXPECT_TRUE(Registered());
    // Taken from the body's hitPoints, not from the health's own default.
    EXPECT_FLOAT_EQ(health->MaxHealth, 300.0f);
    // Damage goes to the body and shows in the health: 300 - 120 leaves 180, and the next 200 is
    // more than that.
    body->ApplyDamage(120.0f);
    EXPECT_FLOAT_EQ(health->Health, 180.0f);
    body->ApplyDamage(200.0f);
    EXPECT_TRUE(health->_isDead);
    // Checked without a step in between, so it leaves the registry at the killing hit, before the
    // blast.
    EXPECT_FALSE(Registered()) << "off the overlay once it is going down";
}

TEST_F(HelicopterCrashTest, TheCrashStopsTheHelicopterAndLeavesItsWreckBehind) {
    body->ApplyDamage(1000.0f);
    // The checks fall at 0.4, 0.55, 0.75, 1.75 and 2.75 seconds after the hit. The first two lie
    // on either side of the blast at 0.5, the last two on either side of the removal at 2.5.
    t.world.StepSeconds(0.4f);
    EXPECT_FALSE(h.controller->isDestroyed) << "the body's damage delay first";
    EXPECT_EQ(Explosions(), 0);

    t.world.StepSeconds(0.15f);
    EXPECT_TRUE(h.controller->isDestroyed);
    EXPECT_GT(Explosions(), 0);
    EXPECT_TRUE(mesh->enabled()) << "the body shows through the blast";
    EXPECT_FALSE(h.go->GetComponent<engine::AudioSource>()->enabled());
    EXPECT_FALSE(t.Find("Heli/HeliParticals")->activeSelf());
    EXPECT_EQ(Traced("helicopter: Heli crashed"), 1);

    // The swap from body to wreck follows a moment after the blast: not yet at 0.55 seconds, done
    // at 0.75.
    t.world.StepSeconds(0.2f);
    EXPECT_TRUE(t.Find("Heli/HeliParticals")->activeSelf());
    EXPECT_FALSE(mesh->enabled());
    EXPECT_FALSE(t.Find("Heli/TopRotor")->activeSelf());
    EXPECT_FALSE(t.Find("Heli/BackRotor")->activeSelf());
    EXPECT_TRUE(wreck->activeSelf());
    // As a child it would be removed together with the helicopter; the last check of this test
    // relies on its being detached.
    EXPECT_EQ(wreck->transform().parent(), nullptr) << "the wreck is on its own";
    EXPECT_FALSE(h.go->GetComponent<engine::BoxCollider>()->enabled());

    const glm::vec3 stopped = h.go->transform().position();
    t.world.StepSeconds(1.0f);
    EXPECT_EQ(h.go->transform().position(), stopped);
    t.world.StepSeconds(1.0f);
    EXPECT_EQ(t.Find("Heli"), nullptr) << "removed after its remove delay";
    // The holder was detached when the helicopter woke, so it sits at the root and has to be
    // removed separately.
    EXPECT_EQ(t.world.FindByPath("Waypoints"), nullptr) << "its loop goes with it";
    EXPECT_EQ(Traced("helicopter: Heli removed"), 1);
    EXPECT_NE(t.world.FindByPath("DestroyedHelicopter"), nullptr);
}

TEST_F(HelicopterTest, AWreckGoesFiveSecondsAfterItLandsOnAnythingButAnotherWreck) {
    struct Row {
        const char* what;
        const char* groundTag;  // null: nothing under it
        bool gone;
    };
    const Row rows[] = {
        {"lands on the ground", "Dirt", true},
        {"lands on another wreck", "CrashedHelicopter", false},
        {"never lands", nullptr, false},
    };
    // Each wreck drops from y = 3. Its box is 2 high, so it falls 2 units to the ground, whose top
    // is at y = 0. Landing takes under a second, so a wreck that counts down goes between 5 and 6
    // seconds, and the checks at 4.5 and 7 seconds enclose that.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::GameObject* ground = nullptr;
        if (row.groundTag) {
            ground = &t.world.CreateGameObject("Ground");
            ground->SetActive(false);  // sizes count from when the colliders go live
            ground->tag = row.groundTag;
            ground->transform().SetPosition({0, -0.5f, 40});
            ground->AddComponent<engine::BoxCollider>().size = {200, 1, 200};
            ground->SetActive(true);
        }
        engine::GameObject& wreck = t.world.CreateGameObject("Wreck");
        wreck.SetActive(false);
        wreck.tag = "CrashedHelicopter";
        wreck.transform().SetPosition({0, 3, 40});
        wreck.AddComponent<engine::BoxCollider>().size = {3, 2, 6};
        wreck.AddComponent<engine::Rigidbody>();
        wreck.AddComponent<DestroyCrashedHelicopter>();
        wreck.SetActive(true);
        // The wreck may be destroyed during the steps, and the reference must not be used then.
        // The id can still be looked up and gives null once the object is gone.
        const engine::ObjectId id = wreck.instanceId();
        // It falls for under a second; five seconds later it is gone, or not.
        t.world.StepSeconds(4.5f);
        EXPECT_NE(t.world.objects().Get(id), nullptr) << "not before five seconds";
        t.world.StepSeconds(2.5f);
        EXPECT_EQ(t.world.objects().Get(id) == nullptr, row.gone);
        if (t.world.objects().Get(id)) t.world.Destroy(&wreck);
        if (ground) t.world.Destroy(ground);
        t.world.Step(1);
    }
}

TEST_F(HelicopterTest, ItsNoseTurnsTowardsItsWaypointTwiceAsFastAsItsHeading) {
    // Hovering with its nose free to turn, a waypoint 15 ahead and off to the side.
    Heli h = MakeHeli({0, 12, 30}, 90, 1, 15, [](HeliControler& c) {
        // Only the speed is set to zero; unlike in Hover, faceHeading stays as it is so that the
        // nose can turn.
        c.speed = 0.0f;
        c.damping = 1.0f;
    });
    t.world.Step(2);  // the loop has gone to the player: the waypoint stands still from now on
    HeliControler& c = *h.controller;
    // The way from the helicopter to its waypoint. Neither moves from here on, so both gaps close
    // towards a fixed goal.
    const glm::vec3 goal = c.waypoints[0]->position() - h.go->transform().position();
    const float heading0 = glm::length(c.currentHeading - goal);
    const float nose0 = glm::length(c.currentHeadingRotation - goal);
    t.world.StepSeconds(0.5f);
    // Each fixed step closes the heading's gap by damping × step and the
    // nose's by twice that: after n steps (1 - 2k)^n against (1 - k)^n.
    const float k = c.damping * t.world.time().fixedDeltaTime;
    // Dividing by the starting gap leaves the share still open. With a step of 0.02, for example,
    // 25 steps would leave 0.98^25 = 0.60 for the heading and 0.96^25 = 0.36 for the nose.
    const float heading = glm::length(c.currentHeading - goal) / heading0;
    const float nose = glm::length(c.currentHeadingRotation - goal) / nose0;
    // Makes sure the gap has closed noticeably; near 1 the logarithm below would be close to zero
    // and the quotient meaningless.
    ASSERT_LT(heading, 0.9f);
    // The quotient of the logarithms cancels the number of steps n, so the test does not depend on
    // how many fixed steps fit into half a second.
    EXPECT_NEAR(std::log(nose) / std::log(heading), std::log(1 - 2 * k) / std::log(1 - k), 1e-3f);
    // The body faces where the nose points.
    EXPECT_GT(glm::dot(h.go->transform().forward(), glm::normalize(c.currentHeadingRotation)),
              0.9999f);
}

TEST_F(HelicopterTest, ItsGunnersShotsPassThroughItsOwnBody) {
    // Level with the player, nose on him, a part of its own body between the
    // gunner's eye and the player.
    Heli h = MakeHeli({0, 0, 12}, 180, 4, 15, [](HeliControler& c) {
        Hover(c);
        c.startFireRadiousMin = 5;
        c.startFireRadiousMax = 20;
    });
    engine::GameObject& pod = t.world.CreateGameObject("GunPod", &h.go->transform());
    pod.layer = 13;
    pod.SetActive(false);
    // The ray falls from 1.8 at z = 12 to the aim point 1.0 at z = 0, so at z = 10.5 it is at 1.8
    // - 0.8 x 1.5 / 12 = 1.7, right through the middle of the pod.
    pod.transform().SetPosition({0, 1.7f, 10.5f});  // the gunner looks from 1.8 up
    pod.AddComponent<engine::BoxCollider>().size = {2, 2, 1};
    pod.SetActive(true);
    // Passes the pod's new place to the physics before the first shot is cast.
    engine::PhysicsSystem::Of(t.world).SyncTransforms();
    const float before = pool->Health;
    t.world.StepSeconds(0.5f);
    // ASSERT, because without a shot the list of hits and the health below would say nothing.
    ASSERT_TRUE(h.controller->firing());
    // Searches the whole list, since the pod may stand anywhere among the things the ray crossed.
    const bool podOnTheRay = std::any_of(
        h.gunner->hits.begin(), h.gunner->hits.end(),
        [&](const engine::PhysicsHit& hit) { return hit.transform == &pod.transform(); });
    EXPECT_TRUE(podOnTheRay) << "the ray crosses its own pod";
    EXPECT_LT(pool->Health, before) << "and still wounds the player behind it";
}

}  // namespace
