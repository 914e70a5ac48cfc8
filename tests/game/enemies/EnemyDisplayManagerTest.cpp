// The enemy overlay: bars over the enemies well inside the view, arrows at
// the edge toward the others (mirrored when behind the camera), the sight
// margin, the player's side left out, stale bars and arrows handed back,
// missing prototypes, and the counts in the trace.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/EnemyDisplayManager.h"
#include "kits/third_person/Actor.h"
#include "kits/third_person/HealthBar.h"
#include "kits/third_person/HealthBase.h"
#include "support/TestWorld.h"

#include "OverlayScene.h"

namespace {

// Screen size in pixels that the expectations assume. ViewportOf divides by it, so it has to agree
// with the size the scene runs at.
constexpr glm::vec2 kScreen{1600.0f, 900.0f};

// Brings an angle into the range above -180 up to and including 180, so equal rolls compare equal.
// 270 gives fmod(810, 360) - 180 = -90, and 180 gives -180, which the last line turns back into
// 180. Inputs below -540 would leave the range, because fmod keeps the sign.
float Wrapped(float degrees) {
    float a = std::fmod(degrees + 540.0f, 360.0f) - 180.0f;
    return a == -180.0f ? 180.0f : a;
}

class EnemyDisplayManagerTest : public ::testing::Test {
protected:
    // Must run first in each test: overlay and camera are null until then. It returns void because
    // ASSERT_EQ can only leave a function that returns nothing, so the results go into the
    // members.
    void Load(
        const std::string& fields = R"("HealthPrototype": "Bar", "ArrowPrototype": "Arrow")") {
        ASSERT_EQ(t.LoadScene(overlaytest::OverlayScene(fields)), "");
        t.world.Step(1);
        overlay = t.Find("Hud/Overlay")->GetComponent<EnemyDisplayManager>();
        camera = t.Find("Camera")->GetComponent<engine::Camera>();
    }
    // A living character of `side` at viewport point `v` of the camera.
    kit::HealthBase& Character(const std::string& name, glm::vec3 v, int side = 1) {
        // The z of a viewport point is the distance in front of the camera, so a negative z puts
        // the character behind it.
        engine::GameObject& go = t.world.CreateGameObject(name);
        go.transform().SetPosition(camera->ViewportToWorldPoint(v));
        go.AddComponent<kit::Actor>().Side = side;  // before the health: it joins the registry
        return go.AddComponent<kit::HealthBase>();
    }
    // The overlay learns of the move only in its next pass, so callers step the world before they
    // look.
    void MoveTo(kit::HealthBase& c, glm::vec3 v) {
        c.transform().SetPosition(camera->ViewportToWorldPoint(v));
    }
    // The viewport point the pivot of a bar or arrow sits at.
    glm::vec2 ViewportOf(const engine::GameObject& instance) {
        return overlay->ScreenRectOf(instance).center() / kScreen;
    }
    // The engine may report a right-pointing arrow as 270 or as -90; wrapping makes both -90.
    float RollOf(const engine::GameObject& instance) {
        return Wrapped(instance.transform().localEulerAngles().z);
    }
    // Counts direct children that are switched on. Instances handed back to the pool remain
    // children but are off, so this tells what is on screen, while childCount tells how many were
    // ever made and kept.
    int ShownChildren(const std::string& name) {
        int n = 0;
        for (engine::Transform* c : overlay->transform().children())
            if (c->gameObject().name == name && c->gameObject().activeSelf()) ++n;
        return n;
    }

    test::TestWorld t;
    EnemyDisplayManager* overlay = nullptr;
    engine::Camera* camera = nullptr;
};

// A point behind the camera is mirrored through the middle first: (0.3, 0.6) becomes (0.7, 0.4),
// and (1.3, 0.5) becomes (-0.3, 0.5), which is then held at 0.05. Arrows are kept between 0.05 and
// 0.95 on both axes. Roll 0 points up, 90 left, -90 right and 180 down; a mirrored point that
// lands inside the view keeps roll 0.
TEST_F(EnemyDisplayManagerTest, ViewportPointsGetABarOrAnArrowAtTheEdgeWithItsRoll) {
    Load();
    // The margin is 0.01 of the height and m of the width, the same 9 pixels on each side. That is
    // why x = 0.004 gets an arrow and 0.006 a bar, while y = 0.0101 is just enough.
    struct Row {
        const char* what;
        glm::vec3 v;
        bool bar;
        glm::vec2 arrowAt;
        float roll;
    };
    // m = 0.01 x 900 / 1600 = 0.005625 of the width.
    const Row rows[] = {
        {"middle of the view", {0.5f, 0.5f, 10}, true, {}, 0},
        {"above 0.99, below 1", {0.5f, 0.995f, 10}, false, {0.5f, 0.95f}, 0},
        {"behind, right of the view", {1.3f, 0.5f, -2}, false, {0.05f, 0.5f}, 90},
        {"behind, mirrored into the view", {0.3f, 0.6f, -5}, false, {0.7f, 0.4f}, 0},
        {"above and left of the view", {-0.2f, 1.3f, 8}, false, {0.05f, 0.95f}, 45},
        {"above and right", {1.2f, 1.2f, 8}, false, {0.95f, 0.95f}, -45},
        {"right", {1.1f, 0.3f, 8}, false, {0.95f, 0.3f}, -90},
        {"below and left", {-0.1f, -0.1f, 8}, false, {0.05f, 0.05f}, 135},
        {"below", {0.4f, 0.005f, 8}, false, {0.4f, 0.05f}, 180},
        {"below and right", {1.1f, -0.3f, 8}, false, {0.95f, 0.05f}, -135},
        {"inside the left margin", {0.004f, 0.5f, 8}, false, {0.05f, 0.5f}, 90},
        {"just past the left margin", {0.006f, 0.5f, 8}, true, {}, 0},
        {"on the bottom margin", {0.5f, 0.0101f, 8}, true, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        kit::HealthBase& enemy = Character("Enemy", row.v);
        t.world.Step(1);
        const engine::GameObject* bar = overlay->BarOf(enemy.gameObject());
        const engine::GameObject* arrow = overlay->ArrowOf(enemy.gameObject());
        // The two checks together demand exactly one of bar and arrow for each row.
        EXPECT_EQ(bar != nullptr, row.bar);
        EXPECT_EQ(arrow != nullptr, !row.bar);
        if (arrow) {
            EXPECT_TRUE(arrow->activeInHierarchy());
            const glm::vec2 at = ViewportOf(*arrow);
            // A tolerance of 0.001 of the view is 1.6 pixels across and 0.9 pixels up.
            EXPECT_NEAR(at.x, row.arrowAt.x, 1e-3f);
            EXPECT_NEAR(at.y, row.arrowAt.y, 1e-3f);
            EXPECT_NEAR(RollOf(*arrow), row.roll, 1e-2f);
        }
        t.world.Destroy(&enemy.gameObject());
        t.world.Step(2);  // gone at the end of the first frame, handed back in the second
        // The next row counts on an empty overlay, so a leftover is reported under the row that
        // caused it.
        EXPECT_EQ(overlay->barCount() + overlay->arrowCount(), 0);
    }
}

TEST_F(EnemyDisplayManagerTest, ABarSitsOverItsEnemyAndShowsItsHealth) {
    Load();
    kit::HealthBase& enemy = Character("Enemy", {0.25f, 0.4f, 20});
    t.world.Step(1);
    const engine::GameObject* bar = overlay->BarOf(enemy.gameObject());
    ASSERT_NE(bar, nullptr);
    // The offset is a tenth of the screen height above the enemy.
    const glm::vec2 centre = overlay->ScreenRectOf(*bar).center();
    // In pixels: x is 0.25 x 1600 = 400, and y is 360 for the enemy plus 90 for the offset, so
    // 450.
    EXPECT_NEAR(centre.x, 0.25f * kScreen.x, 0.05f);
    EXPECT_NEAR(centre.y, 0.4f * kScreen.y + 0.1f * kScreen.y, 0.05f);
    const auto* widget = bar->GetComponent<kit::HealthBar>();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->Target.get(), &enemy);
    enemy.Deal(40.0f);
    // The widget takes over the new health in a step, not in the call that deals the damage.
    t.world.Step(1);
    // 40 points off a full pool of 100 leave 0.6.
    EXPECT_FLOAT_EQ(widget->Value, 0.6f);
}

TEST_F(EnemyDisplayManagerTest, BarsTurnIntoArrowsAndBackAndGoWithTheirEnemy) {
    Load();
    kit::HealthBase& enemy = Character("Enemy", {0.5f, 0.5f, 10});
    t.world.Step(1);
    ASSERT_NE(overlay->BarOf(enemy.gameObject()), nullptr);
    // Taken after the first pass, so it already includes the pooled instances. The same count at
    // the end shows that the switches between bar and arrow created nothing.
    const int made = overlay->transform().childCount();

    MoveTo(enemy, {0.5f, 0.5f, -10});  // behind the camera now
    t.world.Step(1);
    EXPECT_EQ(overlay->BarOf(enemy.gameObject()), nullptr);
    ASSERT_NE(overlay->ArrowOf(enemy.gameObject()), nullptr);
    EXPECT_EQ(ShownChildren("Bar"), 0) << "the bar is handed back the pass it goes out of sight";
    EXPECT_EQ(ShownChildren("Arrow"), 1);

    MoveTo(enemy, {0.5f, 0.5f, 10});
    t.world.Step(1);
    EXPECT_NE(overlay->BarOf(enemy.gameObject()), nullptr);
    EXPECT_EQ(overlay->ArrowOf(enemy.gameObject()), nullptr);
    EXPECT_EQ(ShownChildren("Arrow"), 0);

    // Far more than the enemy has, so a single call is enough to kill him.
    enemy.Deal(1000.0f);  // dead: out of the registry
    t.world.Step(1);
    EXPECT_EQ(overlay->barCount(), 0);
    EXPECT_EQ(ShownChildren("Bar") + ShownChildren("Arrow"), 0);
    EXPECT_EQ(overlay->transform().childCount(), made) << "bars and arrows are reused, not made";
}

TEST_F(EnemyDisplayManagerTest, ThePlayersSideGetsNothingUnlessNoPlayerIsNamed) {
    Load();
    engine::GameObject& player = t.world.CreateGameObject("PlayerBody");
    player.AddComponent<kit::Actor>().Side = 0;
    // The overlay compares each character's side with this actor's, so side 0 is left out and side
    // 1 is shown.
    overlay->Player = player.GetComponent<kit::Actor>();
    // The ally stands in plain view, where an enemy would get a bar; only his side can keep him
    // off the overlay.
    kit::HealthBase& ally = Character("Ally", {0.5f, 0.5f, 10}, 0);
    kit::HealthBase& enemy = Character("Enemy", {0.5f, 0.5f, -10}, 1);
    t.world.Step(1);
    EXPECT_EQ(overlay->BarOf(ally.gameObject()), nullptr);
    EXPECT_EQ(overlay->ArrowOf(ally.gameObject()), nullptr);
    EXPECT_NE(overlay->ArrowOf(enemy.gameObject()), nullptr);

    // With no player there is no side to compare with, so the same ally gets a bar in the next
    // pass.
    overlay->Player = nullptr;
    t.world.Step(1);
    EXPECT_NE(overlay->BarOf(ally.gameObject()), nullptr);
}

TEST_F(EnemyDisplayManagerTest, ACharacterWithoutAnActorIsLeftOut) {
    Load();
    engine::GameObject& go = t.world.CreateGameObject("Prop");
    go.transform().SetPosition(camera->ViewportToWorldPoint({0.5f, 0.5f, 10}));
    // There is no Actor on this object, hence no side to judge it by, although it has health and
    // stands in the middle of the view.
    go.AddComponent<kit::HealthBase>();
    t.world.Step(1);
    EXPECT_EQ(overlay->barCount() + overlay->arrowCount(), 0);
}

TEST_F(EnemyDisplayManagerTest, WithoutABarPrototypeEveryEnemyGetsAnArrowAndTheManagerSaysSo) {
    // These fields replace the default ones altogether, so leaving HealthPrototype out is what
    // unsets it.
    Load(R"("ArrowPrototype": "Arrow")");
    EXPECT_EQ(
        t.world.log.Count("\"Hud/Overlay\" has no HealthPrototype: enemies in sight get no bar."),
        1);
    kit::HealthBase& enemy = Character("Enemy", {0.5f, 0.5f, 10});
    t.world.Step(2);
    EXPECT_EQ(overlay->barCount(), 0);
    const engine::GameObject* arrow = overlay->ArrowOf(enemy.gameObject());
    ASSERT_NE(arrow, nullptr);
    // The arrow stands in for the bar at the enemy's own place in the view, here the middle, not
    // at the left or right edge.
    EXPECT_NEAR(ViewportOf(*arrow).x, 0.5f, 1e-3f);
}

TEST_F(EnemyDisplayManagerTest, WithoutAnArrowPrototypeArrowsGoAway) {
    Load();
    kit::HealthBase& enemy = Character("Enemy", {0.5f, 0.5f, -10});
    t.world.Step(1);
    ASSERT_EQ(overlay->arrowCount(), 1);
    // Cleared while an arrow is showing, so the next pass has to take back one it handed out
    // earlier.
    overlay->ArrowPrototype = {};
    t.world.Step(1);
    EXPECT_EQ(overlay->arrowCount(), 0);
    EXPECT_EQ(ShownChildren("Arrow"), 0);
    (void)enemy;
}

TEST_F(EnemyDisplayManagerTest, MoreEnemiesThanThePoolMakesMoreAndTheTraceTellsTheCounts) {
    std::vector<std::string> trace;
    // Installed before Load, because the first count line is written while the scene starts.
    t.world.trace = [&](std::string_view l) { trace.emplace_back(l); };
    Load(R"("HealthPrototype": "Bar", "ArrowPrototype": "Arrow", "poolSize": 2)");
    // The three stand at x = 0.2, 0.4 and 0.6, all well inside the view. With a pool of 2, the
    // third bar has to be made on demand.
    for (int i = 0; i < 3; ++i) Character("Front" + std::to_string(i), {0.2f + 0.2f * i, 0.5f, 10});
    Character("Behind", {0.5f, 0.5f, -10});
    t.world.Step(3);
    EXPECT_EQ(overlay->barCount(), 3);
    EXPECT_EQ(overlay->arrowCount(), 1);
    EXPECT_EQ(ShownChildren("Bar"), 3);
    std::vector<std::string> counts;
    // rfind with start 0 can only match at the beginning, so this picks the lines with that
    // prefix.
    for (const auto& l : trace)
        if (l.rfind("overlay: ", 0) == 0) counts.push_back(l);
    ASSERT_EQ(counts.size(), 2u) << "one line at start, one when the counts changed";
    EXPECT_EQ(counts[0], "overlay: 0 bars, 0 arrows");
    // Three steps ran with the same counts, yet only one line follows the first: unchanged counts
    // are not repeated.
    EXPECT_EQ(counts[1], "overlay: 3 bars, 1 arrows");
}

}  // namespace

namespace {

TEST_F(EnemyDisplayManagerTest, ABarStaysAboveTheHeadHoweverNearAndInTheScopeOnlyInsideItsCircle) {
    Load(R"("HealthPrototype": "Bar", "ArrowPrototype": "Arrow", "headHeight": 1.9,
            "Offset": [0, 0.03])");
    const struct {
        float distance;  // metres: far off, and near as the scope brings him
    } rows[] = {{120.0f}, {8.0f}};
    for (const auto& row : rows) {
        kit::HealthBase& enemy = Character("Enemy", {0.5f, 0.3f, row.distance});
        t.world.Step(1);
        const engine::GameObject* bar = overlay->BarOf(enemy.gameObject());
        ASSERT_NE(bar, nullptr);
        // The point headHeight above the enemy's origin, projected the same way as his feet.
        const glm::vec3 head = camera->WorldToViewportPoint(enemy.transform().position() +
                                                            glm::vec3(0.0f, 1.9f, 0.0f));
        const engine::Rect r = overlay->ScreenRectOf(*bar);
        // Screen y grows upwards, so position.y is the bottom edge of the bar. At 8 m the body
        // fills far more of the view than at 120 m, and an offset of 0.03 of the height, 27
        // pixels, counted from the feet would end up below the head.
        EXPECT_GT(r.position.y, head.y * kScreen.y)
            << "the bar's bottom is above his head at " << row.distance << " m";
        t.world.Destroy(&enemy.gameObject());
        t.world.Step(1);
    }

    // A full-screen scope: its clear circle is 0.47 of the height round the centre.
    engine::GameObject& scope = t.world.CreateGameObject("Scope");
    scope.transform().SetParent(&t.Find("Hud")->transform(), false);
    auto& rect = scope.AddComponent<engine::RectTransform>();
    // Anchors at opposite corners and no extra size make the rectangle fill its parent, here the
    // whole 1600 x 900 screen.
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    overlay->scopeOverlay = &scope;
    // The circle has a radius of 0.47 x 900 = 423 pixels round (800, 450). The first enemy stands
    // on its vertical axis; the second is at x = 1440, 640 pixels to the side, so his height
    // cannot bring him in.
    kit::HealthBase& inside = Character("Inside", {0.5f, 0.45f, 30});
    kit::HealthBase& outside = Character("Outside", {0.9f, 0.45f, 30});
    t.world.Step(1);
    ASSERT_NE(overlay->BarOf(inside.gameObject()), nullptr);
    ASSERT_NE(overlay->BarOf(outside.gameObject()), nullptr);
    EXPECT_TRUE(overlay->BarOf(inside.gameObject())->activeSelf());
    // A clipped bar still belongs to its enemy, as the checks above show, and is merely switched
    // off. That lets it come back without a new one being handed out.
    EXPECT_FALSE(overlay->BarOf(outside.gameObject())->activeSelf()) << "clipped by the circle";
    scope.SetActive(false);  // out of the scope: every bar in sight shows
    t.world.Step(1);
    EXPECT_TRUE(overlay->BarOf(outside.gameObject())->activeSelf());
}

}  // namespace
