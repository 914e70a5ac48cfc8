/*
 * Exercises an Animator through a scene with one "Door" object whose four parameters cover a
 * trigger, a bool, a float and an int. GoogleTest builds the fixture anew for each test, so
 * changed parameters do not carry over. The tests first read and write parameters by name and
 * type, then step the world to see how long triggers last and when IK callbacks run.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "support/TestWorld.h"

namespace {

using engine::Animator;
using engine::AvatarIKGoal;

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        EXPECT_EQ(t.LoadScene(R"({"objects": [{"name": "Door", "components": [
            {"type": "Animator", "fields": {"controller": "prisonDoor", "speed": 0.5,
              "parameters": [
                {"name": "Open", "type": "Trigger"},
                {"name": "Walk", "type": "Bool", "boolValue": true},
                {"name": "Speed", "type": "Float", "floatValue": 2.5},
                {"name": "Pose", "type": "Int", "intValue": 3}]}}]}]})"),
                  "");
    }
    Animator& Anim() { return *t.Find("Door")->GetComponent<Animator>(); }

    test::TestWorld t;
};

TEST_F(AnimatorTest, ContentDeclaresParametersWithStartingValues) {
    Animator& a = Anim();
    EXPECT_EQ(a.controller, "prisonDoor");
    EXPECT_FLOAT_EQ(a.speed, 0.5f);
    EXPECT_TRUE(a.GetBool("Walk"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.5f);
    EXPECT_EQ(a.GetInteger("Pose"), 3);
    // The content gives the trigger no value, so it starts unset; GetBool reads triggers as well
    // as bools.
    EXPECT_FALSE(a.GetBool("Open"));
    // Missing parameters read as their type's zero.
    EXPECT_FALSE(a.GetBool("Nope"));
    EXPECT_FLOAT_EQ(a.GetFloat("Nope"), 0.0f);
    EXPECT_EQ(a.GetInteger("Nope"), 0);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilConsumedOrReset) {
    Animator& a = Anim();
    a.SetTrigger("Open");
    t.world.Step(10);
    EXPECT_TRUE(a.GetBool("Open"));
    // Consuming reports the set trigger once and clears it, so the second call returns false.
    EXPECT_TRUE(a.ConsumeTrigger("Open"));
    EXPECT_FALSE(a.ConsumeTrigger("Open"));
    a.SetTrigger("Open");
    a.ResetTrigger("Open");
    EXPECT_FALSE(a.ConsumeTrigger("Open"));
    // "Walk" is true here, so only its type can make this return false, and the refused call must
    // leave the value alone.
    EXPECT_FALSE(a.ConsumeTrigger("Walk")) << "a bool is not a trigger";
    EXPECT_TRUE(a.GetBool("Walk"));
}

TEST_F(AnimatorTest, SettersUpdateInPlaceAddMissingAndRefuseOtherTypes) {
    Animator& a = Anim();
    // Writing the four declared parameters must neither append an entry nor move the array, so its
    // address and size are compared afterwards.
    const auto* storage = a.parameters().data();
    a.SetFloat("Speed", 4.0f);
    a.SetBool("Walk", false);
    a.SetInteger("Pose", -1);
    EXPECT_EQ(a.parameters().data(), storage);
    EXPECT_EQ(a.parameters().size(), 4u);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 4.0f);
    EXPECT_FALSE(a.GetBool("Walk"));
    EXPECT_EQ(a.GetInteger("Pose"), -1);

    // An undeclared name is added by the setter. This comes after the address check because
    // growing the array may move it.
    a.SetFloat("Aim", 0.25f);
    EXPECT_TRUE(a.HasParameter("Aim"));
    EXPECT_FLOAT_EQ(a.GetFloat("Aim"), 0.25f);

    // "Walk" was set to false above. A float write must not turn it true, and reading it as a
    // float gives zero.
    a.SetFloat("Walk", 1.0f);
    EXPECT_FALSE(a.GetBool("Walk"));
    EXPECT_FLOAT_EQ(a.GetFloat("Walk"), 0.0f);
    EXPECT_TRUE(t.world.log.Contains(
        "Animator on \"Door\": parameter \"Walk\" is a Bool, not a Float; use the matching "
        "setter."));
}

TEST_F(AnimatorTest, PlayRecordsTheState) {
    Animator& a = Anim();
    EXPECT_EQ(a.currentState(), "");
    a.Play("Open");
    EXPECT_EQ(a.currentState(), "Open");
}

class HandPlacer : public engine::Behaviour {
public:
    int passes = 0;
};

TEST_F(AnimatorTest, IKPassRunsEachFrameWhileItsOwnerIsEnabled) {
    Animator& a = Anim();
    auto& placer = t.world.CreateGameObject("Scientist").AddComponent<HandPlacer>();
    // The callback keeps a raw pointer to the placer, so it may run only while that owner exists.
    // It asks for a weight of 2, which is read back below as 1.
    a.AddIKPass(placer, [&a, p = &placer](int layer) {
        EXPECT_EQ(layer, 0);
        ++p->passes;
        a.SetIKPositionWeight(AvatarIKGoal::LeftHand, 2.0f);
        a.SetIKPosition(AvatarIKGoal::LeftHand, {1, 2, 3});
    });
    t.world.Step(3);
    EXPECT_EQ(placer.passes, 3);
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_EQ(a.GetIKPosition(AvatarIKGoal::LeftHand), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);

    // Two steps while disabled leave the count at 3; the pass stays registered, so one step after
    // enabling makes it 4.
    placer.SetEnabled(false);
    t.world.Step(2);
    EXPECT_EQ(placer.passes, 3);
    placer.SetEnabled(true);
    t.world.Step(1);
    EXPECT_EQ(placer.passes, 4);

    t.world.Destroy(&placer.gameObject());
    t.world.Step(2);  // must not call into the destroyed owner
}

}  // namespace
