// Looking components up by type without asking the language each time: the
// answers are dynamic_cast's, for the type itself, a base, an interface
// beside the component base, and a type it is not, asked once and again.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace {

struct Base : engine::Behaviour {};
struct Derived : Base {};
struct Other : engine::Behaviour {};
struct Aimable {
    virtual ~Aimable() = default;
    int aims = 0;
};
// The interface sits after the component base: its part is at an offset.
struct Turret : engine::Behaviour, Aimable {};

struct Objects {
    engine::World world;
    engine::GameObject& go = world.CreateGameObject("Thing");
    Derived& derived = go.AddComponent<Derived>();
    Base& base = go.AddComponent<Base>();
    Turret& turret = go.AddComponent<Turret>();
};

TEST(ComponentCast, AnswersAsDynamicCastDoesAndKeepsAnsweringSo) {
    Objects o;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first asked" : "asked again");
        // The first component that is one, in the object's order.
        EXPECT_EQ(o.go.GetComponent<Base>(), static_cast<Base*>(&o.derived));
        EXPECT_EQ(o.go.GetComponent<Derived>(), &o.derived);
        EXPECT_EQ(o.go.GetComponent<Turret>(), &o.turret);
        EXPECT_EQ(o.go.GetComponent<Other>(), nullptr);
        Aimable* aimable = o.go.GetComponent<Aimable>();
        ASSERT_EQ(aimable, dynamic_cast<Aimable*>(&o.turret));
        EXPECT_NE(static_cast<void*>(aimable), static_cast<void*>(&o.turret));
        aimable->aims = round + 1;
        EXPECT_EQ(o.turret.aims, round + 1);
        const engine::Component* constBase = &o.base;
        EXPECT_EQ(engine::ComponentCast<Base>(constBase), &o.base);
        EXPECT_EQ(engine::ComponentCast<Derived>(constBase), nullptr);

        std::vector<engine::Behaviour*> all;
        o.go.GetComponents(all);
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[0], &o.derived);
        EXPECT_EQ(all[1], &o.base);
        EXPECT_EQ(all[2], &o.turret);
        std::vector<Base*> bases;
        o.go.GetComponents(bases);
        EXPECT_EQ(bases.size(), 2u);
    }
}

// What one world learnt is its own: a second world asks afresh and gets the
// same answers.
TEST(ComponentCast, EachWorldLearnsForItself) {
    Objects a;
    EXPECT_EQ(a.go.GetComponent<Aimable>(), dynamic_cast<Aimable*>(&a.turret));
    Objects b;
    EXPECT_EQ(b.go.GetComponent<Aimable>(), dynamic_cast<Aimable*>(&b.turret));
    EXPECT_EQ(b.go.GetComponent<Other>(), nullptr);
    EXPECT_EQ(a.go.GetComponent<Base>(), static_cast<Base*>(&a.derived));
}

}  // namespace
