// The health base: damage rules, the registry of living characters, body
// parts passing hits on, and the health bar that shows it.

#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/BodyPart.h"
#include "kits/third_person/Characters.h"
#include "kits/third_person/HealthBar.h"
#include "kits/third_person/HealthBase.h"

#include "KitTestScene.h"

namespace {

using kit::Characters;
using kit::HealthBase;

// A game-style health that marks the death itself instead of calling the base.
class SelfMarkingHealth : public HealthBase {
public:
    // Replaces the base rule outright: the raw amount comes off Health, DamageMultiplier and
    // IsTakingDamage are not consulted, and Changed is not raised here. The registry therefore has
    // to notice a death that never went through HealthBase::Deal.
    void Deal(float amount) override {
        Health -= amount;
        if (Health <= 0.0f) {
            Health = 0.0f;
            // Set before Died goes out, so a listener already sees a dead character.
            _isDead = true;
            Died.Invoke();
        }
    }
};

class HealthTest : public kittest::KitTest {
protected:
    // The object is active when the component is added, and the registry test finds the character
    // listed right after this call, with no frame stepped. Fields a test sets on the result thus
    // come after registration.
    template <class T = HealthBase>
    T& Character(const char* name) {
        return w.CreateGameObject(name).AddComponent<T>();
    }
    // A fresh copy of the registry in its own order. Plain pointers are enough, since the tests
    // compare identity and order only.
    std::vector<const HealthBase*> Registered() {
        std::vector<const HealthBase*> out;
        for (const auto& e : Characters::Of(w).All()) out.push_back(e.Health.get());
        return out;
    }
};

TEST_F(HealthTest, DealAppliesTheMultiplierClampsAndIgnoresWhatItShould) {
    struct Case {
        const char* name;
        float health, multiplier;
        bool takingDamage;
        float amount, expected;
        int changes, deaths;
    };
    // The amount is scaled first, then the result is held between 0 and MaxHealth: 100 - 30 x 0.5
    // = 85, 40 - 250 stops at 0, and 90 + 50 stops at 100. The last row sets Health to 0 directly,
    // so the character was never marked dead; damage must neither report a change nor kill it.
    const Case cases[] = {
        {"plain damage", 100, 1, true, 30, 70, 1, 0},
        {"multiplier", 100, 0.5f, true, 30, 85, 1, 0},
        {"overkill stops at 0 and kills", 40, 1, true, 250, 0, 1, 1},
        {"exactly to 0 kills", 30, 1, true, 30, 0, 1, 1},
        {"negative damage stops at the maximum", 90, 1, true, -50, 100, 1, 0},
        {"not taking damage", 100, 1, false, 30, 100, 0, 0},
        {"already at 0", 0, 1, true, 30, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HealthBase& h = Character(c.name);
        h.Health = c.health;
        h.MaxHealth = 100;
        h.DamageMultiplier = c.multiplier;
        h.IsTakingDamage = c.takingDamage;
        int changes = 0, deaths = 0;
        // Lies outside the 0 to 100 range of expected values, so a listener that never ran cannot
        // pass for one that reported 0.
        float reported = -1;
        // Both listeners refer to locals of this pass while the character stays in the world, so
        // nothing may deal damage to it once the pass has ended.
        h.Changed.AddListener([&](float v) {
            ++changes;
            reported = v;
        });
        h.Died.AddListener([&] { ++deaths; });
        h.Deal(c.amount);
        EXPECT_FLOAT_EQ(h.Health, c.expected);
        EXPECT_EQ(changes, c.changes);
        if (c.changes) {
            EXPECT_FLOAT_EQ(reported, c.expected);
        }
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(h._isDead, c.deaths == 1);
        h.Deal(c.amount);  // a dead character is not dealt with again
        // Survivors do take the second hit, 70 to 40 in the first case, so Health and the change
        // count are no longer comparable. None of them reaches 0, which keeps the death count
        // valid for every row.
        EXPECT_EQ(deaths, c.deaths);
    }
}

TEST_F(HealthTest, RegistryHoldsTheLivingInRegistrationOrder) {
    HealthBase& a = Character("A");
    HealthBase& b = Character("B");
    SelfMarkingHealth& c = Character<SelfMarkingHealth>("C");
    HealthBase& d = Character("D");
    // Added after the health and on another side: neither may affect whether or where D is listed.
    d.gameObject().AddComponent<kit::Actor>().Side = 1;
    EXPECT_EQ(Registered(), (std::vector<const HealthBase*>{&a, &b, &c, &d}));
    EXPECT_EQ(Characters::Of(w).All()[0].Object.get(), &a.gameObject());

    b.Deal(500);
    EXPECT_EQ(Registered(), (std::vector<const HealthBase*>{&a, &c, &d})) << "the dead leave";
    c.Deal(500);
    EXPECT_EQ(Registered(), (std::vector<const HealthBase*>{&a, &d}))
        << "also when a subclass marks the death itself";

    int resurrected = 0;
    b.Resurrected.AddListener([&] { ++resurrected; });
    // Differs from the 100 a health starts with, so a Health of 120 below shows that Resurrect
    // refills from MaxHealth.
    b.MaxHealth = 120;
    b.Resurrect();
    EXPECT_EQ(resurrected, 1);
    EXPECT_FALSE(b._isDead);
    EXPECT_FLOAT_EQ(b.Health, 120);
    EXPECT_EQ(Registered(), (std::vector<const HealthBase*>{&a, &d, &b})) << "back, at the end";
    // B is alive by now, so this call must not add a second entry: A, D and B make 3.
    b.Resurrect();
    EXPECT_EQ(Characters::Of(w).Count(), 3u) << "never twice";
    b.Deal(10);
    EXPECT_FLOAT_EQ(b.Health, 110) << "takes damage again";

    w.Destroy(&a.gameObject());
    // The entry is checked a frame after Destroy, so the test does not demand that it goes within
    // the call itself.
    w.Step(1);
    EXPECT_EQ(Registered(), (std::vector<const HealthBase*>{&d, &b})) << "destroyed ones leave";
}

TEST_F(HealthTest, BodyPartForwardsScaledHitsWithTheHeadFlag) {
    struct Case {
        const char* name;
        bool partIsHead, hitIsHead;
        float scale;
        bool expectHead;
        float expectDamage;
    };
    // The head flag is an OR of the part's and the hit's own, and the damage is 10 times the
    // scale: 10 x 3 = 30 for the head part, 10 x 0.5 = 5 for the marked hit.
    const Case cases[] = {
        {"body", false, false, 1.0f, false, 10},
        {"head part", true, false, 3.0f, true, 30},
        {"hit already marked as head", false, true, 0.5f, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& character = w.CreateGameObject(c.name);
        auto& health = character.AddComponent<kittest::RecordingHealth>();
        // Puts an object without health between the part and the character, so the search for a
        // target has to climb more than one level.
        engine::GameObject& spine = w.CreateGameObject("Spine", &character.transform());
        engine::GameObject& part = w.CreateGameObject("Part", &spine.transform());
        // Target is looked up as the component is added, so the part must already hang below an
        // object that has its health.
        auto& body = part.AddComponent<kit::BodyPart>();
        EXPECT_EQ(body.Target.get(), &health) << "found in the parents";
        body.IsHead = c.partIsHead;
        body.DamageScale = c.scale;
        kit::Hit hit;
        hit.Damage = 10;
        hit.IsHead = c.hitIsHead;
        kit::SendHit(part, hit);
        ASSERT_EQ(health.hits, 1);
        EXPECT_EQ(health.last.IsHead, c.expectHead);
        EXPECT_FLOAT_EQ(health.last.Damage, c.expectDamage);
        // RecordingHealth passes the hit on to the base, so the scaled damage really comes off:
        // 100 - 30 = 70 for the head part.
        EXPECT_FLOAT_EQ(health.Health, 100 - c.expectDamage);
    }
}

TEST_F(HealthTest, ABodyPartBesideItsHealthDoesNotDoubleTheHit) {
    engine::GameObject& go = w.CreateGameObject("Crate");
    HealthBase& health = go.AddComponent<HealthBase>();
    auto& part = go.AddComponent<kit::BodyPart>();
    // Makes the paths distinguishable: through the part alone the hit costs 10 x 2 = 20 and leaves
    // 80, whereas health taking the direct hit as well would lose 30 and end at 70.
    part.DamageScale = 2;
    kittest::HitCounter& counter = go.AddComponent<kittest::HitCounter>();
    kit::Hit hit;
    hit.Damage = 10;
    kit::SendHit(go, hit);
    EXPECT_FLOAT_EQ(health.Health, 80) << "once, through the body part";
    EXPECT_EQ(counter.hits, 1) << "every other receiver still hears it";
}

TEST_F(HealthTest, HealthBarFollowsItsTarget) {
    engine::GameObject& ui = w.CreateGameObject("Bar");
    engine::Image& fill = w.CreateGameObject("Fill", &ui.transform()).AddComponent<engine::Image>();
    auto& bar = ui.AddComponent<kit::HealthBar>();
    bar.FillImage = &fill;
    HealthBase& h = Character("Target");
    bar.Target = &h;

    struct Case {
        float health, max, value, fill;
    };
    // Value is the plain ratio and may pass 1, as 150 / 100 = 1.5 does, while the image's fill
    // stops at 1. A maximum of 0 gives 0 instead of a division by zero.
    const Case cases[] = {{100, 100, 1, 1},
                          {25, 100, 0.25f, 0.25f},
                          {0, 100, 0, 0},
                          {150, 100, 1.5f, 1},
                          {10, 0, 0, 0}};
    for (const Case& c : cases) {
        h.Health = c.health;
        h.MaxHealth = c.max;
        // The bar picks up its target's health during a frame, not when the fields are written.
        w.Step(1);
        EXPECT_FLOAT_EQ(bar.Value, c.value) << c.health << "/" << c.max;
        EXPECT_FLOAT_EQ(fill.fillAmount(), c.fill) << c.health << "/" << c.max;
    }
    // The last case left the bar at 0; a half-full bar makes a kept value distinguishable from one
    // reset to 0.
    h.Health = 50;
    h.MaxHealth = 100;
    w.Step(1);
    w.Destroy(&h.gameObject());
    w.Step(2);
    EXPECT_FLOAT_EQ(bar.Value, 0.5f) << "without a target the bar keeps its value";
}

}  // namespace
