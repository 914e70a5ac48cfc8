// The AI's trigger finger: bursts and cooldowns, the two gates a game adds,
// the line of fire, reloading, and standing down.

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "kits/third_person/AIFire.h"
#include "kits/third_person/CharacterMotor.h"
#include "kits/third_person/Gun.h"

#include "KitTestScene.h"

namespace {

// A game's version of the fire component with both gates switchable.
class GatedFire : public kit::AIFire {
public:
    // Both gates start open, so a test sees plain firing until it closes one.
    bool checkLine = true;
    bool allowTrigger = true;

protected:
    bool ShouldCheckLineOfFire() const override { return checkLine; }
    bool MayPullTrigger() const override { return allowTrigger; }
};

// A soldier with a gun and the fire component, already firing at a fixed point when a test begins.
// The numbers set here are the ones the expected shot times are worked out from.
class AIFireTest : public kittest::KitTest {
protected:
    AIFireTest() {
        engine::GameObject& go = w.CreateGameObject("Soldier");
        motor = &go.AddComponent<kit::CharacterMotor>();
        engine::GameObject& g = w.CreateGameObject("Gun", &go.transform());
        g.transform().SetLocalPosition({0, 1.5f, 0.3f});
        gun = &g.AddComponent<kit::Gun>();
        // With the gun's Rate at zero, the spacing measured comes from the burst settings alone.
        // The large magazine keeps reloads out of the timing.
        gun->Rate = 0.0f;
        gun->MagazineSize = gun->LoadedBullets = 1000;
        motor->InputEquip(gun);
        fire = &go.AddComponent<GatedFire>();
        fire->BurstSize = 3;
        fire->BurstInterval = 0.15f;
        fire->BurstCooldown = 1.5f;
        // aim is declared further down but has its value already, because member initialisers run
        // before the constructor body.
        fire->FireAt(aim);
    }
    // Steps frame by frame, noting the game time of every shot.
    std::vector<double> ShotTimes(float seconds) {
        std::vector<double> times;
        // Adding a half rounds to the nearest frame, so a float just under a whole number does not
        // lose one: 2.5 s gives 150 frames.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            const int before = gun->LoadedBullets;
            w.Step(1);
            // A shot is seen as a change in the bullet count over one frame, so a frame adds at
            // most one entry.
            if (gun->LoadedBullets != before) times.push_back(w.time().time);
        }
        return times;
    }

    const glm::vec3 aim{0.0f, 1.4f, 20.0f};
    kit::CharacterMotor* motor = nullptr;
    kit::Gun* gun = nullptr;
    GatedFire* fire = nullptr;
};

TEST_F(AIFireTest, FiresBurstsOfBurstSizeWithTheCooldownBetween) {
    const std::vector<double> shots = ShotTimes(4.0f);
    // 3 shots 0.15 s apart, 1.5 s, 3 more, 1.5 s, 3 more.
    ASSERT_EQ(shots.size(), 9u);
    const double frame = engine::World::kHeadlessFrame;
    for (size_t i = 1; i < shots.size(); ++i) {
        // Shots 3 and 6 each open a new burst and follow the cooldown; the others follow the
        // interval within a burst.
        const double expected = i % 3 == 0 ? 1.5 : 0.15;
        // 0.15 s is 9 frames and 1.5 s is 90, so a tolerance of half a frame demands the exact
        // frame.
        EXPECT_NEAR(shots[i] - shots[i - 1], expected, frame * 0.5) << "shot " << i;
    }
    EXPECT_NEAR(shots[0], frame, 1e-6) << "the first shot goes at once";
}

TEST_F(AIFireTest, AFrozenGameFiresNothingAndTheBurstGoesOnAfter) {
    w.SetTimeScale(0.0f);
    EXPECT_TRUE(ShotTimes(2.0f).empty());
    w.SetTimeScale(1.0f);
    // Half a second has room for the shots at about 0, 0.15 and 0.3 s; the cooldown holds back a
    // fourth.
    EXPECT_EQ(ShotTimes(0.5f).size(), 3u);
}

TEST_F(AIFireTest, ATriggerTheGameHoldsNeverFiresAndKeepsTheTimerAtZero) {
    fire->allowTrigger = false;
    // 120 frames are two seconds, longer than the cooldown, so a timer running behind the held
    // trigger would show.
    for (int i = 0; i < 120; ++i) {
        w.Step(1);
        ASSERT_EQ(fire->FireCycleTimer(), 0.0f) << "frame " << i;
        ASSERT_EQ(fire->ShotsInBurst(), 0);
    }
    EXPECT_EQ(gun->LoadedBullets, 1000);

    // Held in the middle of a burst: the burst ends that frame, and the next
    // shot may go as soon as the trigger is allowed again.
    fire->allowTrigger = true;
    w.Step(1);
    EXPECT_EQ(fire->ShotsInBurst(), 1);
    EXPECT_GT(fire->FireCycleTimer(), 0.0f);
    fire->allowTrigger = false;
    w.Step(1);
    EXPECT_EQ(fire->ShotsInBurst(), 0);
    EXPECT_EQ(fire->FireCycleTimer(), 0.0f);
    fire->allowTrigger = true;
    w.Step(1);
    // One shot before the hold and one in the first frame after it make 998. The 0.15 s interval
    // was not waited for, since the hold had ended the burst.
    EXPECT_EQ(gun->LoadedBullets, 998);
}

TEST_F(AIFireTest, ABlockedLineHoldsFireOnlyWhileItIsChecked) {
    struct Case {
        const char* name;
        bool wall;
        int wallLayer;
        bool checkLine;
        bool expectShots;
    };
    const Case cases[] = {
        {"clear line", false, 0, true, true},
        {"wall in the way", true, 0, true, false},
        {"wall in the way, line not checked", true, 0, false, true},
        {"wall on a layer that is no obstacle", true, 13, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wall stands at z = 10, halfway to the aim point at z = 20, and is wide and tall
        // enough to cross the line from the gun.
        engine::GameObject* wall =
            c.wall ? &Box("Wall", {0, 1.5f, 10}, {4, 3, 0.5f}, c.wallLayer) : nullptr;
        fire->checkLine = c.checkLine;
        gun->LoadedBullets = 1000;
        EXPECT_EQ(ShotTimes(1.0f).empty(), !c.expectShots);
        if (wall) w.Destroy(wall);
        // The cases share one soldier. Standing down for a frame clears the burst and its timer,
        // so the next case does not begin in the cooldown of this one.
        fire->StopFiring();
        w.Step(1);
        fire->FireAt(aim);
    }
}

TEST_F(AIFireTest, ReloadsAnEmptyGunAndHoldsFireMeanwhile) {
    gun->MagazineSize = 2;
    gun->LoadedBullets = 0;
    gun->ReloadDuration = 1.0f;
    // The burst is far longer than the magazine, so the pauses measured are reloads and not
    // cooldowns.
    fire->BurstSize = 100;
    fire->BurstInterval = 0.1f;
    // Shots fall at about 1.0, 1.1, 2.1 and 2.2 s. The next would come at about 3.2 s, after the
    // 2.5 s are over.
    const std::vector<double> shots = ShotTimes(2.5f);
    // Reload at once (1 s), two shots, reload again (from the second shot).
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_NEAR(shots[0], 1.0, 0.05);
    EXPECT_NEAR(shots[1] - shots[0], 0.1, 0.01);
    EXPECT_NEAR(shots[2] - shots[1], 1.0, 0.05);
}

TEST_F(AIFireTest, StandingDownOrDyingEndsTheBurst) {
    w.Step(1);
    ASSERT_EQ(fire->ShotsInBurst(), 1);
    fire->StopFiring();
    // The burst is checked after a frame has run, not straight after StopFiring.
    w.Step(1);
    EXPECT_EQ(fire->ShotsInBurst(), 0);
    EXPECT_EQ(fire->FireCycleTimer(), 0.0f);

    fire->FireAt(aim);
    w.Step(1);
    ASSERT_EQ(fire->ShotsInBurst(), 1);
    motor->Die();
    const int left = gun->LoadedBullets;
    // Thirty frames are half a second, more than three burst intervals, so a burst that outlived
    // the soldier would have used up bullets.
    w.Step(30);
    EXPECT_EQ(fire->ShotsInBurst(), 0);
    EXPECT_EQ(fire->FireCycleTimer(), 0.0f);
    EXPECT_EQ(gun->LoadedBullets, left);
}

}  // namespace
