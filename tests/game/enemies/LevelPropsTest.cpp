// The mission scenes' props: the security-breach meter and its sound, the
// climb trigger that arms another, the turntable, the scientist's hands and
// the animation relay to the failed panel.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "game/enemies/EdgeClimbTriggerActivate.h"
#include "game/enemies/IkControllerScientist.h"
#include "game/enemies/ReviveAnimationCalling.h"
#include "game/enemies/Rotate.h"
#include "game/enemies/SecurityBreachHadler.h"
#include "game/mission/GamePlay.h"
#include "support/TestWorld.h"

namespace {

// A breach zone at the origin with its meter and looping sound; the player
// and a soldier wait 10 m away.
const char* const kBreachScene = R"({
  "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Meter", "id": "meter", "components": [
        {"type": "RectTransform"}, {"type": "Image", "fields": {"type": "Filled", "fillAmount": 0.4}}]}]},
    {"name": "Zone", "components": [
      {"type": "BoxCollider", "fields": {"size": [4, 3, 4], "isTrigger": true}},
      {"type": "AudioSource", "fields": {"clip": {"name": "alarm", "length": 30.0}, "loop": true, "playOnAwake": false}},
      {"type": "SecurityBreachHadler", "fields": {"bar": "#meter"}}]},
    {"name": "Player", "tag": "Player", "layer": 11, "position": [10, 0, 0], "components": [
      {"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}},
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}]},
    {"name": "Soldier", "layer": 13, "position": [-10, 0, 0], "components": [
      {"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}},
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}]}
  ]
})";

// Keeps one loaded breach scene and borrowed pointers to its zone, meter and sound, which the
// world owns. A test moves a character with Move, lets time run, then reads the meter, the sound
// and the trace lines gathered since setup.
class BreachZone : public ::testing::Test {
protected:
    void SetUp() override {
        // LoadScene answers with an error text, so an empty string means the scene loaded. A fatal
        // failure in SetUp keeps the test body from running on null pointers.
        ASSERT_EQ(t.LoadScene(kBreachScene), "");
        // Hooked up after loading, so lines from the load itself are not counted. Each line is
        // copied into a string, because a string_view does not own its text.
        t.world.trace = [this](std::string_view line) { trace.emplace_back(line); };
        zone = t.Find("Zone")->GetComponent<SecurityBreachHadler>();
        meter = t.Find("Canvas/Meter")->GetComponent<engine::Image>();
        sound = t.Find("Zone")->GetComponent<engine::AudioSource>();
        t.world.Step(2);
    }
    // Teleports a character and runs two frames. At 60 frames a second that is 0.033 s, longer
    // than one 0.02 s physics step, so at least one step sees the character in its new place
    // before the caller checks anything.
    void Move(const char* who, glm::vec3 to) {
        t.Find(who)->transform().SetPosition(to);
        t.world.Step(2);
    }
    // Counts lines that match in full, so a longer line that merely contains the text does not
    // count.
    int Traced(const std::string& line) const {
        return static_cast<int>(std::count(trace.begin(), trace.end(), line));
    }

    // Before the world, so the lines its teardown traces still have a home.
    std::vector<std::string> trace;
    test::TestWorld t;
    SecurityBreachHadler* zone = nullptr;
    engine::Image* meter = nullptr;
    engine::AudioSource* sound = nullptr;
};

TEST_F(BreachZone, TheMeterFillsFastThenSlowerWhileThePlayerStaysAndEmptiesWhenHeLeaves) {
    EXPECT_EQ(zone->sound.get(), sound);
    // The scene starts the meter at 0.4 so that an untouched meter can be told from one that was
    // reset to 0.
    EXPECT_FLOAT_EQ(meter->fillAmount(), 0.4f) << "nothing happens before anyone enters";
    Move("Player", {0, 0, 0});
    EXPECT_TRUE(zone->setBarValue);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(Traced("breach: Zone meter started"), 1);

    // Each second closes about the same share of what is left.
    float previous = meter->fillAmount();
    // Entering drops the 0.4 to 0. The two frames in Move then hold at most two steps of 0.5/60,
    // about 0.017, well under the limit.
    EXPECT_LT(previous, 0.05f) << "it starts from empty";
    // The fill runs from 0 to 1, so no first gain can reach this starting bound.
    float previousGain = 1.0f;
    for (int second = 0; second < 4; ++second) {
        // Fifty steps leave (1 - 0.5/60)^50, about 0.66, of the gap. From empty the gains are
        // therefore near 0.34, 0.23, 0.15 and 0.10.
        t.world.StepSeconds(1.0f);
        const float gain = meter->fillAmount() - previous;
        EXPECT_GT(gain, 0.0f);
        EXPECT_LT(gain, previousGain) << "it slows as it nears full";
        previousGain = gain;
        previous = meter->fillAmount();
    }
    // The formula gives about 0.81 after 200 steps. The tolerance covers the step or two already
    // taken in Move, each worth under 0.002 at this point.
    EXPECT_NEAR(meter->fillAmount(), 1.0f - std::pow(1.0f - 0.5f / 60.0f, 200.0f), 0.02f)
        << "50 steps a second, each closing half a smoothed frame time of the gap";
    EXPECT_EQ(Traced("breach: Zone meter full"), 0);
    // Sixteen seconds in total are some 800 steps, which bring the fill to about 0.999. The full
    // line must still appear once, although the steps go on after the reading is reached.
    t.world.StepSeconds(12.0f);
    EXPECT_GE(meter->fillAmount(), SecurityBreachHadler::kFullReading);
    EXPECT_LE(meter->fillAmount(), 1.0f);
    EXPECT_EQ(Traced("breach: Zone meter full"), 1);

    // The zone reaches 2 m from the origin and the player's radius is 0.35, so 10 m is clearly
    // outside.
    Move("Player", {10, 0, 0});
    EXPECT_FALSE(zone->setBarValue);
    EXPECT_FLOAT_EQ(meter->fillAmount(), 0.0f);
    EXPECT_TRUE(sound->isPaused());
    EXPECT_EQ(Traced("breach: Zone meter stopped"), 1);
    t.world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(meter->fillAmount(), 0.0f) << "outside it stays empty";
}

// Leaving pauses the sound but entering again rewinds it, so the kept position can be seen only
// while the player is away.
TEST_F(BreachZone, ComingBackRestartsTheMeterFromZeroAndTheSoundFromItsStart) {
    Move("Player", {0, 0, 0});
    t.world.StepSeconds(3.0f);
    Move("Player", {10, 0, 0});
    const float soundAtLeave = sound->time();
    // About three seconds have played. A position this far in is needed for the later check near 0
    // to prove a rewind.
    ASSERT_GT(soundAtLeave, 2.5f);
    t.world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(sound->time(), soundAtLeave) << "paused, not stopped: the place is kept";

    Move("Player", {0, 0, 0});
    EXPECT_TRUE(sound->isPlaying());
    // Two frames after entry the sound can have played about 0.033 s.
    EXPECT_LT(sound->time(), 0.05f) << "the sound starts over";
    EXPECT_LT(meter->fillAmount(), 0.02f) << "the meter starts over";
    // One line for each entry: the second visit is reported as a new start.
    EXPECT_EQ(Traced("breach: Zone meter started"), 2);
}

// The soldier has the same capsule and kinematic body as the player but lacks the Player tag and
// sits on another layer, so a zone that reacted to any body would fail here.
TEST_F(BreachZone, OnlyThePlayerSetsItOff) {
    Move("Soldier", {0, 0, 0});
    EXPECT_FALSE(zone->setBarValue);
    EXPECT_FALSE(sound->isPlaying());
    t.world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(meter->fillAmount(), 0.4f);
    Move("Soldier", {-10, 0, 0});
    EXPECT_FLOAT_EQ(meter->fillAmount(), 0.4f) << "nor does a soldier leaving";
    // The trace has been recording since before the setup frames, so this also shows that the idle
    // zone reports nothing.
    EXPECT_TRUE(trace.empty());
}

// The climb trigger and what it arms.
const char* const kClimbScene = R"({
  "objects": [
    {"name": "Ledge", "components": [
      {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}},
      {"type": "EdgeClimbTriggerActivate", "fields": {"triggerToActivate": "#roof"}}]},
    {"name": "Roof", "id": "roof", "position": [0, 5, 0], "components": [
      {"type": "BoxCollider", "enabled": false, "fields": {"size": [2, 2, 2], "isTrigger": true}}]},
    {"name": "Crate", "position": [8, 0, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}]}
  ]
})";

// Moves an untagged crate in and out of the ledge and watches the roof's collider, which the scene
// loads disabled. The roof box spans heights 4 to 6, out of the crate's reach, so a change there
// comes from the ledge.
TEST(ClimbTrigger, AnythingThatEntersArmsTheOtherTriggerForGood) {
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(kClimbScene), "");
    auto* roof = t.Find("Roof")->GetComponent<engine::BoxCollider>();
    // Lets the scene run with the crate 8 m off, to show that loading alone does not arm the roof.
    t.world.Step(3);
    EXPECT_FALSE(roof->enabled());
    t.Find("Crate")->transform().SetPosition({0, 0, 0});  // not the player: no tag test
    t.world.Step(3);
    EXPECT_TRUE(roof->enabled());
    t.Find("Crate")->transform().SetPosition({8, 0, 0});
    t.world.Step(3);
    EXPECT_TRUE(roof->enabled()) << "leaving does not disarm it";
}

TEST(Turntable, TurnsAHundredDegreesASecondAboutTheVerticalKeepingItsTilt) {
    test::TestWorld t;
    engine::GameObject& go = t.world.CreateGameObject("Table");
    // A tilt other than zero is needed to notice if turning about the vertical wiped it out.
    go.transform().SetEulerAngles({10.0f, 30.0f, 0.0f});
    auto& rotate = go.AddComponent<Rotate>();
    t.world.Step(1);  // Start takes the object's angles, the first Update turns
    EXPECT_NEAR(rotate.angle.x, 10.0f, 1e-3f);
    // One frame adds 100/60, about 1.67 degrees, so 30 becomes 31.67.
    EXPECT_NEAR(rotate.angle.y, 30.0f + 100.0f / 60.0f, 1e-3f);
    t.world.StepSeconds(1.0f);
    // Sixty more frames add 100 degrees, giving 131.67. The tolerance is wider because sixty float
    // additions gather rounding error.
    EXPECT_NEAR(rotate.angle.y, 130.0f + 100.0f / 60.0f, 0.01f);
    // Checks the object as well as the field: its forward axis must match the one computed from
    // the stored angles, so an angle that was counted but not applied would fail.
    const glm::vec3 forward = go.transform().forward();
    const glm::vec3 expected = engine::QuatFromEulerDegrees(rotate.angle) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(forward, expected), 0.0f, 1e-4f);
    // At time scale 0 the frames still run but no game time passes, so the angle must stay at
    // 131.67.
    t.world.SetTimeScale(0.0f);
    t.world.StepSeconds(1.0f);
    EXPECT_NEAR(rotate.angle.y, 130.0f + 100.0f / 60.0f, 0.01f) << "paused, it stands";
}

TEST(Scientist, EachHandGoesToItsSettingAndAMissingSettingLeavesThatHand) {
    // Says which hands are given a goal transform; the other hand's setting stays null.
    struct Case {
        bool left, right;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        // A new world for each case keeps weights and goals of the last one from leaking in.
        test::TestWorld t;
        engine::GameObject& go = t.world.CreateGameObject("Scientist");
        // Held inactive until the settings are assigned, so the component first runs with its
        // goals in place.
        go.SetActive(false);
        auto& animator = go.AddComponent<engine::Animator>();
        auto& ik = go.AddComponent<IkControllerScientist>();
        engine::GameObject& leftGoal = t.world.CreateGameObject("LeftGoal");
        leftGoal.transform().SetPosition({-0.4f, 1.2f, 0.3f});
        engine::GameObject& rightGoal = t.world.CreateGameObject("RightGoal");
        rightGoal.transform().SetPosition({0.4f, 1.1f, 0.35f});
        rightGoal.transform().SetEulerAngles({0.0f, 45.0f, 0.0f});
        if (c.left) ik.leftHandSetting = &leftGoal.transform();
        if (c.right) ik.RightHandSetting = &rightGoal.transform();
        go.SetActive(true);
        t.world.Step(2);
        // The test never assigns this reference; the component finds the animator on its own
        // object.
        EXPECT_EQ(ik.AnimatorComponent.get(), &animator);
        using engine::AvatarIKGoal;
        // A hand with a setting gets full weight and one without gets 0, independently of the
        // other hand.
        EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::LeftHand), c.left ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(animator.GetIKRotationWeight(AvatarIKGoal::LeftHand), c.left ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::RightHand),
                        c.right ? 1.0f : 0.0f);
        if (c.right) {
            // The setting moves: the next pass follows it.
            rightGoal.transform().SetPosition({0.5f, 1.0f, 0.2f});
            t.world.Step(1);
            EXPECT_EQ(animator.GetIKPosition(AvatarIKGoal::RightHand), glm::vec3(0.5f, 1.0f, 0.2f));
            // The dot product of two unit quaternions is 1 when they are the same rotation.
            EXPECT_NEAR(glm::dot(animator.GetIKRotation(AvatarIKGoal::RightHand),
                                 rightGoal.transform().rotation()),
                        1.0f, 1e-5f);
        }
        if (c.left) {
            // The left goal is never moved, so its first position must hold even after the extra
            // frame in the case with both hands.
            EXPECT_EQ(animator.GetIKPosition(AvatarIKGoal::LeftHand), glm::vec3(-0.4f, 1.2f, 0.3f));
        } else {
            EXPECT_EQ(animator.GetIKPosition(AvatarIKGoal::LeftHand), glm::vec3(0.0f));
        }
    }
}

// Calls the relay by hand in place of an animation event. The same relay fails quietly while the
// controller is inactive and succeeds once it is active, so the lookup happens at the call and a
// miss is not remembered.
TEST(ReviveRelay, AnAnimationEventOpensTheFailedPanel) {
    test::TestWorld t;
    engine::GameObject& panel = t.world.CreateGameObject("FailedPanel");
    panel.SetActive(false);
    engine::GameObject& controller = t.world.CreateGameObject("GamePlay");
    controller.SetActive(false);
    controller.AddComponent<GamePlay>().levelFailedPanel = &panel;
    engine::GameObject& relay = t.world.CreateGameObject("Relay");
    auto& calling = relay.AddComponent<ReviveAnimationCalling>();

    calling.CallFromAnimation();
    EXPECT_FALSE(panel.activeSelf()) << "a controller that is switched off is not found";
    controller.SetActive(true);
    calling.CallFromAnimation();
    EXPECT_TRUE(panel.activeSelf());
    // Opening the panel also stops game time.
    EXPECT_EQ(t.world.time().timeScale, 0.0f);
}

}  // namespace
