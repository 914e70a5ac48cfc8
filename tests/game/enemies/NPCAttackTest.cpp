// Enemy gunfire: the aim point (exact within 2.5, the eye-height raise only
// for a standing player), the ray that ends at the aim point, bursts, the
// layer dispatch with its two damage gates, impact effects, the shot sound,
// the muzzle flash and tracer.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/core/GameConstantsLocal.h"
#include "game/enemies/NPCAttack.h"
#include "game/mission/GamePlay.h"
#include "kits/first_person/BreakableObject.h"
#include "kits/first_person/CharacterDamage.h"
#include "kits/first_person/DropOnHit.h"
#include "kits/first_person/ExplosiveObject.h"
#include "kits/first_person/FirstPersonPlayer.h"
#include "kits/first_person/LeanColliderDamage.h"
#include "kits/first_person/NpcAI.h"
#include "kits/first_person/Walker.h"
#include "kits/third_person/HealthBase.h"
#include "support/TestWorld.h"

#include "../player/EffectsScene.h"

namespace {

// Sets up a player with one health pool and an enemy 30 units up the z axis, then works the
// enemy's gun by hand. The constructor steps the world once, switches the soldier's AI off and
// fills in what it would have seen, so a test controls the target, the stance and the spread. A
// shot goes through Shoot, which clears the busy flag, fires and steps one frame, or through Fire
// where the state before that step matters. Results are read from the attack's own fields, the
// receivers' damage counts, the shared pool and the particle counts.
class NPCAttackTest : public ::testing::Test {
protected:
    NPCAttackTest() {
        G().ApplyDamage = true;
        EXPECT_EQ(t.LoadScene(fxtest::EffectsScene()), "");
        player = t.Find("Player");
        pool = &player->AddComponent<kit::HealthBase>();
        // Deep enough that gunfire does not empty it: the burst table fires at most 6 × (1 + 1 + 4
        // + 4) = 60 shots of up to 20 each, 1200 in all.
        pool->Health = pool->MaxHealth = 100000.0f;
        fpPlayer = player->GetComponent<kit::FirstPersonPlayer>();
        fpPlayer->healthPool = pool;
        walker = player->GetComponent<kit::Walker>();
        gamePlay = &t.world.CreateGameObject("GamePlay").AddComponent<GamePlay>();

        engine::GameObject& e = t.world.CreateGameObject("Enemy");
        e.layer = 13;
        e.transform().SetPosition({0, 0, 30});
        ai = &e.AddComponent<kit::NpcAI>();
        ai->shootDelay = 1e6f;  // the tests pull the trigger
        source = &e.AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        attack = &e.AddComponent<NPCAttack>();
        attack->firesnd = {"enemy-shot", 0.5f};
        engine::GameObject& gun = t.world.CreateGameObject("Flash", &e.transform());
        gun.transform().SetLocalPosition({0.3f, 1.4f, 0.5f});
        flash = &gun.AddComponent<engine::Renderer>();
        attack->muzzleFlash = flash;
        t.world.Step(1);
        t.world.SetTimeScale(1.0f);  // past the mission's briefing
        gamePlay->isEnd = false;
        // The soldier's brain stands still; the tests set what it saw.
        ai->SetEnabled(false);
        ai->target = &player->transform();
        ai->lastVisibleTargetPosition = {0, 0, -1};
        attack->OnEnable();
    }

    // The position is a world position even under a parent. The closing sync hands the pose to
    // physics at once, so a test can fire at the box without stepping the world first.
    engine::Collider& Box(const std::string& name, int layer, glm::vec3 at, glm::vec3 size,
                          engine::GameObject* parent = nullptr) {
        engine::GameObject& go =
            t.world.CreateGameObject(name, parent ? &parent->transform() : nullptr);
        go.layer = layer;
        go.transform().SetPosition(at);
        go.SetActive(false);  // the size counts from when the collider goes live
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.size = size;
        go.SetActive(true);
        engine::PhysicsSystem::Of(t.world).SyncTransforms();
        return box;
    }
    // A collider of the player's on `layer` that carries the player's damage
    // receiver (on the rig's one health pool).
    kit::FirstPersonPlayer& PlayerCollider(const std::string& name, int layer) {
        // The enemy fires from z 30 towards negative z, so he meets the face at -1 + 0.3 = -0.7, a
        // little before the aim point at z -1 that the tests use with this box.
        engine::Collider& c = Box(name, layer, {0, 1.0f, -1}, {0.6f, 1.6f, 0.6f}, player);
        // A receiver of its own has its own damage count, which lets a test tell hits on this
        // collider from hits on the player's main receiver, though both draw on the same pool.
        auto& receiver = c.gameObject().AddComponent<kit::FirstPersonPlayer>();
        receiver.healthPool = pool;
        return receiver;
    }
    // One shot now, however the last one went.
    void Shoot() {
        attack->shooting = false;
        attack->Fire();
        t.world.Step(1);
    }
    // Counts the particles alive now, not a total of impacts, so callers take the number before a
    // shot and compare it with the one after.
    int Sprayed(const std::string& burst) {
        return t.Find("Bursts/" + burst + "/Spray")
            ->GetComponent<engine::ParticleSystem>()
            ->particleCount();
    }

    test::TestWorld t;
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }
    engine::GameObject* player = nullptr;
    kit::HealthBase* pool = nullptr;
    kit::FirstPersonPlayer* fpPlayer = nullptr;
    kit::Walker* walker = nullptr;
    GamePlay* gamePlay = nullptr;
    kit::NpcAI* ai = nullptr;
    engine::AudioSource* source = nullptr;
    NPCAttack* attack = nullptr;
    engine::Renderer* flash = nullptr;
};

TEST_F(NPCAttackTest, AimsExactlyUpCloseAndRaisesOnlyForAStandingPlayer) {
    struct Row {
        const char* what;
        glm::vec3 seen;
        kit::Walker::Stance stance;
        bool atAnotherCharacter;
        // Measured from the height of the seen place. With an eye height of 1.6 and a spread of
        // 0.5 a raised shot falls between 1.1 and 2.1, an unraised one between -0.5 and 0.5. Exact
        // rows do not read these bounds.
        float minY, maxY;  // of the aim point
        bool exact;
    };
    // Along z, far is 30 + 1 = 31 from the enemy and near is 30 - 28 = 2, one on each side of the
    // 2.5 limit.
    const glm::vec3 far(0, 0, -1), near(0, 0, 28);  // the enemy stands at z 30
    const Row rows[] = {
        {"standing, far", far, kit::Walker::Stance::Stand, false, 1.6f - 0.5f, 1.6f + 0.5f, false},
        {"crouched, far", far, kit::Walker::Stance::Crouch, false, -0.5f, 0.5f, false},
        {"prone, far", far, kit::Walker::Stance::Prone, false, -0.5f, 0.5f, false},
        {"another character, far", far, kit::Walker::Stance::Stand, true, -0.5f, 0.5f, false},
        {"standing, 2.0 away", near, kit::Walker::Stance::Stand, false, 0, 0, true},
        {"another character, 2.0 away", near, kit::Walker::Stance::Stand, true, 0, 0, true},
    };
    kit::NpcAI& other = t.world.CreateGameObject("Ally").AddComponent<kit::NpcAI>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        walker->SetStance(row.stance);
        ai->targetAI = row.atAnotherCharacter ? &other : nullptr;
        ai->lastVisibleTargetPosition = row.seen;
        ai->targetEyeHeight = 1.6f;
        float lowest = 1e9f, highest = -1e9f;
        // The spread is random, so the bounds and the width are judged over forty shots; a single
        // shot could land inside the bounds by luck and would say nothing about the width.
        for (int i = 0; i < 40; ++i) {
            Shoot();
            const glm::vec3 aim = attack->targetPos;
            if (row.exact) {
                ASSERT_EQ(aim, row.seen);
                continue;
            }
            EXPECT_LE(std::abs(aim.x - row.seen.x), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(aim.z - row.seen.z), 0.5f + 1e-5f);
            lowest = std::min(lowest, aim.y - row.seen.y);
            highest = std::max(highest, aim.y - row.seen.y);
        }
        if (!row.exact) {
            EXPECT_GE(lowest, row.minY - 1e-5f);
            EXPECT_LE(highest, row.maxY + 1e-5f);
            EXPECT_GT(highest - lowest, 0.3f);  // spread, not one point
        }
        // The ray starts at the enemy's eyes and not at the muzzle flash, and its direction is a
        // unit vector, close up as well as far away.
        const glm::vec3 eye = glm::vec3(0, 0, 30) + glm::vec3(0, ai->eyeHeight, 0);
        EXPECT_EQ(attack->rayOrigin, eye);
        EXPECT_NEAR(glm::length(attack->targetDir), 1.0f, 1e-5f);
    }
}

TEST_F(NPCAttackTest, TheRayEndsAtTheAimPoint) {
    attack->inaccuracy = 0.0f;
    walker->SetStance(kit::Walker::Stance::Crouch);  // no raise: the aim point is the seen place
    ai->lastVisibleTargetPosition = {0, 1.6f, 10};   // level with the enemy's eyes
    engine::Collider& behind = Box("Behind", 0, {0, 1.6f, 9.8f}, {1, 1, 0.2f});
    auto& broken = behind.gameObject().AddComponent<kit::BreakableObject>();
    Shoot();
    EXPECT_FALSE(attack->hitObject);  // its face is at 9.9, past the aim point
    EXPECT_FLOAT_EQ(broken.hitPoints, 50.0f);
    behind.transform().SetPosition({0, 1.6f, 10.2f});
    // The box was moved by hand and no step has run since, so physics is given the new pose before
    // the shot.
    engine::PhysicsSystem::Of(t.world).SyncTransforms();
    Shoot();
    EXPECT_TRUE(attack->hitObject);  // its face is at 10.1, before it
}

TEST_F(NPCAttackTest, ABurstFiresItsShotsOneIntervalApartAndNoBurstStillFiresOne) {
    struct Row {
        int burstShots;
        int randomShots;
        int minShots, maxShots;
    };
    // The random part stops one short of its setting: 2 shots plus 0, 1 or 2 more make 2 to 4,
    // never 5. A burst of 0 still fires its one shot.
    const Row rows[] = {{0, 0, 1, 1}, {1, 0, 1, 1}, {4, 0, 4, 4}, {2, 3, 2, 4}};
    kit::FirstPersonPlayer& second = PlayerCollider("Second body", 20);
    walker->SetStance(kit::Walker::Stance::Crouch);
    ai->lastVisibleTargetPosition = {0, 1.0f, -1};
    attack->inaccuracy = 0.0f;
    attack->fireRate = 0.097f;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.burstShots << " + " << row.randomShots);
        attack->burstShots = row.burstShots;
        attack->randomShots = row.randomShots;
        // Repeated because the last row's length is random, and because each burst must start
        // cleanly after the one before.
        for (int burst = 0; burst < 6; ++burst) {
            t.world.StepSeconds(0.5f);  // the last burst is over
            const int before = second.damageCount();
            attack->Fire();  // the AI's one call
            // The first shot leaves inside the call, before any step; the others come from later
            // frames. That is why the list of times starts with the present moment.
            EXPECT_EQ(second.damageCount(), before + 1);
            std::vector<double> times{t.world.time().time};
            // 90 frames are 1.5 s, while three gaps of about 0.1 s are the most a row needs, so a
            // shot too many would still be counted.
            for (int f = 0; f < 90; ++f) {
                const int n = second.damageCount();
                t.world.Step(1);
                if (second.damageCount() > n) times.push_back(t.world.time().time);
            }
            const int shots = static_cast<int>(times.size());
            EXPECT_GE(shots, row.minShots);
            EXPECT_LE(shots, row.maxShots);
            for (size_t i = 1; i < times.size(); ++i) {
                // A shot waits for the first frame at or after the interval. 0.097 s is 5.82
                // frames of 1/60 s, so the gap is six frames, 0.1 s; five would be too short and
                // seven, 0.117 s, would break the upper bound.
                EXPECT_GT(times[i] - times[i - 1], 0.097 - 1e-6);
                EXPECT_LT(times[i] - times[i - 1], 0.097 + 1.0 / 60 + 1e-6);
            }
            EXPECT_TRUE(attack->doneShooting);
            // The counter goes back to zero when the burst ends, ready for the next one.
            EXPECT_EQ(attack->shotsFired, 0);
        }
    }
}

TEST_F(NPCAttackTest, TheBurstStopsWhenTheSoldierLosesItsTarget) {
    kit::FirstPersonPlayer& second = PlayerCollider("Second body", 20);
    walker->SetStance(kit::Walker::Stance::Crouch);
    ai->lastVisibleTargetPosition = {0, 1.0f, -1};
    attack->inaccuracy = 0.0f;
    attack->burstShots = 10;
    attack->Fire();
    t.world.StepSeconds(0.25f);
    // Taken just before the target goes, so an unchanged count a second later shows that the rest
    // of the ten shots was dropped. doneShooting then shows the burst closed and not merely
    // paused.
    const int during = second.damageCount();
    EXPECT_GE(during, 3);
    ai->target = nullptr;
    t.world.StepSeconds(1.0f);
    EXPECT_EQ(second.damageCount(), during);
    EXPECT_TRUE(attack->doneShooting);
}

TEST_F(NPCAttackTest, LayersElevenAndTwentyGateTheWoundAndShowNoImpact) {
    struct Row {
        const char* what;
        int layer;
        bool applyDamage;
        bool wounds;
        bool indicator;
    };
    // Layer 11 wounds the player, and records the shooter in GamePlay, while ApplyDamage is on.
    // Layer 20 wounds with the gate on or off and leaves that record alone.
    const Row rows[] = {
        {"body, at a point", 11, true, true, true},
        {"body, walking", 11, false, false, false},
        {"second body, at a point", 20, true, true, false},
        {"second body, walking", 20, false, true, false},
    };
    walker->SetStance(kit::Walker::Stance::Crouch);
    ai->lastVisibleTargetPosition = {0, 1.0f, -1};
    attack->inaccuracy = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        kit::FirstPersonPlayer& receiver = PlayerCollider("Body", row.layer);
        engine::GameObject& body = receiver.gameObject();
        // On a soldier's layer this tag does bring up a Flesh burst, as a later test shows, so the
        // unchanged count here comes from the layer and not from a missing tag.
        body.tag = "Flesh";
        G().ApplyDamage = row.applyDamage;
        // Cleared for each row, or the shooter recorded by the first row would pass for a fresh
        // one.
        gamePlay->enemy = nullptr;
        const float before = pool->Health;
        const int flesh = Sprayed("Flesh");
        Shoot();
        ASSERT_TRUE(attack->hitObject);
        EXPECT_EQ(pool->Health < before, row.wounds);
        if (row.wounds) {
            EXPECT_GE(before - pool->Health, 10.0f - 1e-3f);  // damage to 2 × damage
            EXPECT_LE(before - pool->Health, 20.0f + 1e-3f);
            EXPECT_EQ(receiver.lastAttacker(), &attack->transform());
        }
        EXPECT_EQ(gamePlay->enemy.get() == &attack->transform(), row.indicator);
        EXPECT_EQ(Sprayed("Flesh"), flesh);  // no impact on the player's colliders
        // The next row puts its own body in the same place, so this one has to be gone before
        // then.
        t.world.Destroy(&body);
        t.world.Step(1);
    }
}

TEST_F(NPCAttackTest, AColliderWithoutThePlayersReceiverIsNotWounded) {
    walker->SetStance(kit::Walker::Stance::Crouch);
    ai->lastVisibleTargetPosition = {0, 1.0f, -1};
    attack->inaccuracy = 0.0f;
    for (int layer : {11, 20}) {
        // The box hangs under the player, who does carry a receiver. The untouched pool therefore
        // also shows that the shot does not climb to the parent to find one.
        engine::Collider& bare = Box("Bare", layer, {0, 1.0f, -1}, {0.6f, 1.6f, 0.6f}, player);
        const float before = pool->Health;
        Shoot();
        ASSERT_TRUE(attack->hitObject) << layer;
        EXPECT_FLOAT_EQ(pool->Health, before) << layer;
        t.world.Destroy(&bare.gameObject());
        t.world.Step(1);
    }
}

TEST_F(NPCAttackTest, ALeanColliderTakesItsDamageWhateverTheGate) {
    walker->SetStance(kit::Walker::Stance::Crouch);
    ai->lastVisibleTargetPosition = {0, 1.0f, -1};
    attack->inaccuracy = 0.0f;
    // This is layer 11 again, where a closed gate spares the body. The kind of receiver on the
    // collider makes the difference, not the layer.
    for (bool gate : {true, false}) {
        engine::Collider& lean = Box("Lean", 11, {0, 1.0f, -1}, {0.6f, 1.6f, 0.6f}, player);
        auto& receiver = lean.gameObject().AddComponent<kit::LeanColliderDamage>();
        G().ApplyDamage = gate;
        const int wounds = fpPlayer->damageCount();
        Shoot();
        EXPECT_GE(receiver.damageTaken(), 10.0f) << gate;
        EXPECT_EQ(fpPlayer->damageCount(), wounds) << "a lean hit is not a body hit";
        t.world.Destroy(&lean.gameObject());
        t.world.Step(1);
    }
}

TEST_F(NPCAttackTest, WorldPropsAndCharactersTakeTheShotAndShowItsImpact) {
    walker->SetStance(kit::Walker::Stance::Crouch);
    ai->lastVisibleTargetPosition = {0, 1.6f, 10};
    attack->inaccuracy = 0.0f;
    {
        engine::Collider& prop = Box("Prop", 0, {0, 1.6f, 11}, {1, 1, 1});
        prop.gameObject().tag = "Wood";
        auto& drop = prop.gameObject().AddComponent<kit::DropOnHit>();
        auto& breakable = prop.gameObject().AddComponent<kit::BreakableObject>();
        // Far more than one shot takes, so the object survives and its loss can be read.
        breakable.hitPoints = 1000;
        // Three receivers share the object: the drop and the breakable both answer the one shot,
        // while the explosive is passed over.
        auto& explosive = prop.gameObject().AddComponent<kit::ExplosiveObject>();
        const int wood = Sprayed("Wood");
        ai->lastVisibleTargetPosition = {0, 1.6f, 11};
        Shoot();
        EXPECT_TRUE(drop.dropped());
        EXPECT_LT(breakable.hitPoints, 1000.0f);
        EXPECT_FALSE(explosive.detonated());  // the breakable takes it
        // One impact adds five Wood particles here and two Flesh ones in the next block, so the
        // exact sums would also expose a second impact from the same shot.
        EXPECT_EQ(Sprayed("Wood"), wood + 5);
        t.world.Destroy(&prop.gameObject());
        t.world.Step(1);
    }
    {
        engine::Collider& soldier = Box("Soldier", 13, {0, 1.6f, 11}, {1, 1, 1});
        soldier.gameObject().tag = "Flesh";
        auto& receiver = soldier.gameObject().AddComponent<kit::CharacterDamage>();
        receiver.hitPoints = 1000;
        const int flesh = Sprayed("Flesh");
        Shoot();
        EXPECT_LT(receiver.hitPoints, 1000.0f - 10.0f + 1e-3f);
        EXPECT_GT(receiver.hitPoints, 1000.0f - 20.0f - 1e-3f);
        EXPECT_EQ(Sprayed("Flesh"), flesh + 2);
    }
}

TEST_F(NPCAttackTest, EveryShotIsHeardAtPointEightAndAQuietSourcePlaysNothing) {
    // The source's volume works as a switch and not as a scale: at 0.5 the shot is still played at
    // 0.8, and at 0 no one-shot is played at all.
    source->volume = 0.5f;
    ai->lastVisibleTargetPosition = {0, 0, -200};  // nothing there
    Shoot();
    EXPECT_FALSE(attack->hitObject);
    EXPECT_EQ(source->lastOneShot(), "enemy-shot");
    EXPECT_FLOAT_EQ(source->lastOneShotVolume(), 0.8f);
    EXPECT_GE(source->pitch, 0.86f);
    EXPECT_LE(source->pitch, 1.0f);
    const int played = source->oneShotCount();
    Shoot();
    EXPECT_EQ(source->oneShotCount(), played + 1);
    source->volume = 0.0f;
    Shoot();
    EXPECT_EQ(source->oneShotCount(), played + 1);
}

TEST_F(NPCAttackTest, TheFlashShowsForAThirdOfTheIntervalAndStartsTheTracer) {
    auto& tracers = *t.Find("Tracers/Npc")->GetComponent<engine::ParticleSystem>();
    attack->fireRate = 0.3f;  // flash for 0.099 s: six frames
    flash->SetEnabled(false);
    tracers.Clear();
    // Called without Shoot's step, so the tracer is read where it was born, before it has moved.
    attack->Fire();
    ASSERT_EQ(tracers.particleCount(), 1);
    const glm::vec3 muzzle = flash->transform().position();
    // The tracer starts 3 units behind the muzzle, back along the line of fire.
    EXPECT_NEAR(
        glm::distance(tracers.particles().back().position, muzzle - 3.0f * attack->targetDir), 0.0f,
        1e-4f);
    int shown = 0;
    // 0.099 s is 5.94 frames of 1/60 s, hence five or six lit frames. The 15 frames watched make
    // 0.25 s, less than the 0.3 s interval, so no later shot can light the flash again.
    for (int f = 0; f < 15; ++f) {
        t.world.Step(1);
        shown += flash->enabled() ? 1 : 0;
    }
    EXPECT_GE(shown, 5);
    EXPECT_LE(shown, 6);
    EXPECT_FALSE(flash->enabled());
}

TEST_F(NPCAttackTest, WithoutAMuzzleFlashThereIsNoTracerButTheShotStillHits) {
    auto& tracers = *t.Find("Tracers/Npc")->GetComponent<engine::ParticleSystem>();
    t.world.Destroy(&flash->gameObject());
    t.world.Step(1);
    // Enabled afresh once the flash object is gone, so the attack starts over without it.
    attack->OnEnable();
    tracers.Clear();
    walker->SetStance(kit::Walker::Stance::Crouch);
    ai->lastVisibleTargetPosition = {0, 1.0f, -1};
    attack->inaccuracy = 0.0f;
    kit::FirstPersonPlayer& second = PlayerCollider("Second body", 20);
    Shoot();
    EXPECT_EQ(tracers.particleCount(), 0);
    // The hit does not need the flash, since the ray leaves from the eyes.
    EXPECT_EQ(second.damageCount(), 1);
}

TEST_F(NPCAttackTest, AStoppedSoldierFiresAgainOnlyWhenCalled) {
    attack->StopCharacter();
    EXPECT_FALSE(attack->enabled());
    // Nothing else in the test enables the component again, so the call itself must do it.
    attack->FireOneShot();
    EXPECT_TRUE(attack->enabled());
}

}  // namespace

namespace {

// Before the briefing is dismissed and on the end screens the mission is
// not being played: a soldier who still sees the player holds his fire.
TEST_F(NPCAttackTest, HoldsFireWhileTheMissionIsNotPlayed) {
    PlayerCollider("Body", 20);
    attack->burstShots = 3;
    const float before = pool->Health;
    gamePlay->isEnd = true;
    Shoot();
    // Half a second more, in case the refused burst were merely put off.
    t.world.Step(30);
    EXPECT_EQ(attack->shotsFired, 0);
    EXPECT_EQ(pool->Health, before);
    gamePlay->isEnd = false;
    Shoot();
    // The burst of three is still running one frame after its first shot, so the counter has not
    // yet gone back to zero.
    EXPECT_GE(attack->shotsFired, 1);
    EXPECT_LT(pool->Health, before);
}

}  // namespace

namespace {

TEST_F(NPCAttackTest, AShotRaisesTheBodysFireForItsFrameOnly) {
    // Added after the fixture has enabled the attack, so the attack has to find the animator later
    // than that.
    auto& body = attack->gameObject().AddComponent<engine::Animator>();
    attack->burstShots = 1;
    attack->randomShots = 0;
    t.world.StepSeconds(0.5f);
    EXPECT_FALSE(body.GetBool("Fire"));
    attack->shooting = false;
    attack->Fire();
    // Read before the step, because the flag is up for the frame of the shot and the next frame
    // takes it down.
    EXPECT_TRUE(body.GetBool("Fire")) << "the recoil's frame";
    t.world.Step(1);
    EXPECT_FALSE(body.GetBool("Fire")) << "down again the next frame";
}

}  // namespace
