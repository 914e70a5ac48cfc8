// The shipped missions drawn offscreen: sky, HUD corners, enemies where the
// camera's projection puts them, and a HUD that stays inside a resized window.
#include <memory>
#include <string>

#include <fmt/format.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "app/MissionRun.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/mission/GamePlay.h"
#include "game/mission/PlayerAutoMovement.h"
#include "game/player/CharacterHealth.h"
#include "kits/third_person/HealthBar.h"
#include "kits/third_person/HealthBase.h"
#include "support/app/HeadlessGame.h"
#include "window/WindowFixture.h"

namespace {

const engine::Color kForestSky{0x9C / 255.0f, 0xC8 / 255.0f, 0xE8 / 255.0f, 1};
const engine::Color kCitySky{0xB8 / 255.0f, 0xBC / 255.0f, 0xC8 / 255.0f, 1};

class MissionWindowTest : public test::WindowTest {
protected:
    // The mission from a save that has seen the story, nobody at the controls.
    void Start(int mission) {
        run.reset();  // a run never outlives the game it plays in
        game.reset();
        game = std::make_unique<test::HeadlessGame>();
        run = game->StartMission(mission, longshot::PilotMode::Idle);
        OpenWindow();
    }

    // Plays until the player has walked to the first firing point and
    // stopped there.
    void PlayToFirstPoint() {
        bool walked = false, arrived = false;
        for (int frame = 0; frame < 60 * 60 && !arrived; ++frame) {
            ASSERT_TRUE(run->Step());
            const auto* route = world().FindObjectOfType<PlayerAutoMovement>();
            ASSERT_NE(route, nullptr);
            walked = walked || route->_isMoving;
            arrived = walked && !route->_isMoving && GameConstantsLocal::Of(world()).ApplyDamage;
        }
        ASSERT_TRUE(arrived) << "the player never reached the first point";
    }

    // The HUD text's rectangle (x0, y0, x1, y1 from the top-left) in the last view.
    const engine::UiItem* UiItemOf(const std::string& path) const {
        const engine::GameObject* go = game->world().FindByPath(path);
        for (const engine::UiItem& item : frontEnd->view().ui)
            if (go && item.id == go->instanceId()) return &item;
        return nullptr;
    }

    // Pixels of the text's own colour inside its rectangle.
    int TextPixels(const longshot::window::Pixels& p, const std::string& path) const {
        const engine::UiItem* item = UiItemOf(path);
        if (!item) return -1;
        int count = 0;
        for (int y = std::max(0, static_cast<int>(item->min.y));
             y < std::min(p.height, static_cast<int>(item->max.y)); ++y)
            for (int x = std::max(0, static_cast<int>(item->min.x));
                 x < std::min(p.width, static_cast<int>(item->max.x)); ++x)
                if (test::Near(p.At(x, y), item->color, 40)) ++count;
        return count;
    }

    // The sky's rows above the horizon: every sampled pixel near `sky`.
    static int SkyPixelsInTopRows(const longshot::window::Pixels& p, const engine::Color& sky) {
        int matching = 0;
        for (int y = 0; y < 8; y += 2)
            for (int x = 4; x < p.width; x += 97)
                if (test::Near(p.At(x, y), sky, 10)) ++matching;
        return matching;
    }

    engine::World& world() { return game->world(); }

    std::unique_ptr<test::HeadlessGame> game;
    std::unique_ptr<longshot::MissionRun> run;
};

// Samples SkyPixelsInTopRows takes.
constexpr int kTopSamples = 4 * 14;

// Pixels whose view ray points below the horizon but that nothing was drawn
// on (the depth buffer still clear): the sky showing under the land's edge.
int SkyBelowTheHorizon(const engine::RenderView& view, glm::ivec2 size) {
    std::vector<float> depth(static_cast<size_t>(size.x * size.y));
    glReadPixels(0, 0, size.x, size.y, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    const glm::mat4 unproject = glm::inverse(view.projectionMatrix * view.viewMatrix);
    int open = 0;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::vec4 far = unproject * glm::vec4((x + 0.5f) / size.x * 2.0f - 1.0f,
                                                        (y + 0.5f) / size.y * 2.0f - 1.0f, 1, 1);
            const glm::vec3 ray = glm::normalize(glm::vec3(far) / far.w - view.cameraPosition);
            if (ray.y < -0.02f && depth[static_cast<size_t>(y * size.x + x)] >= 1.0f) ++open;
        }
    return open;
}

TEST_F(MissionWindowTest, TheStoryIntroNeverShowsTheEdgeOfTheLand) {
    test::HeadlessGame::Options o;
    o.storySeen = false;
    game = std::make_unique<test::HeadlessGame>(o);
    run = game->StartMission(1, longshot::PilotMode::Idle);
    OpenWindow(320, 180);
    int looked = 0, worst = 0;
    // The 28 s of the intro, a look every second.
    for (int frame = 1; frame <= 28 * 60; ++frame) {
        ASSERT_TRUE(run->Step());
        if (frame % 60 != 0) continue;
        frontEnd->Render(world());
        if (!frontEnd->view().hasCamera) continue;
        ++looked;
        worst = std::max(worst, SkyBelowTheHorizon(frontEnd->view(), frontEnd->size()));
    }
    EXPECT_GE(looked, 20);
    EXPECT_EQ(worst, 0) << "sky below the horizon in some frame";
}

TEST_F(MissionWindowTest, MissionOneShowsTheForestSkyTheHudCornersAndTheEnemy) {
    Start(1);
    PlayToFirstPoint();
    frontEnd->Render(world());
    const longshot::window::Pixels p = frontEnd->ReadPixels();

    // The HUD and the tallest trees cover some samples; none is the city's sky.
    EXPECT_GE(SkyPixelsInTopRows(p, kForestSky), kTopSamples / 2);
    EXPECT_LT(SkyPixelsInTopRows(p, kCitySky), 3);

    // The clock at the top centre, the kills at the top right.
    const engine::UiItem* clock = UiItemOf("UiCanvas/TopBar/TimeText");
    const engine::UiItem* kills = UiItemOf("UiCanvas/TopBar/KillsText");
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(kills, nullptr);
    EXPECT_LT(clock->max.y, p.height * 0.2f);
    EXPECT_NEAR((clock->min.x + clock->max.x) / 2, p.width / 2.0f, 2.0f);
    EXPECT_LT(kills->max.y, p.height * 0.2f);
    EXPECT_GT(kills->min.x, p.width * 0.75f);
    EXPECT_GT(TextPixels(p, "UiCanvas/TopBar/TimeText"), 80);
    EXPECT_GT(TextPixels(p, "UiCanvas/TopBar/KillsText"), 20);

    // The nearest enemy of the point: its pixels are where the camera puts it.
    engine::Camera* camera = engine::Camera::main(world());
    ASSERT_NE(camera, nullptr);
    engine::GameObject* group = world().FindByPath("LevelManager/Mission01/Group0");
    ASSERT_NE(group, nullptr);
    engine::GameObject* nearest = nullptr;
    float best = 1e9f;
    for (engine::Transform* t : group->transform().children()) {
        const float d = glm::distance(t->position(), camera->transform().position());
        if (t->gameObject().activeInHierarchy() && d < best) {
            best = d;
            nearest = &t->gameObject();
        }
    }
    ASSERT_NE(nearest, nullptr);
    // The head shows above the cover; project a point between chest and head.
    const glm::vec3 at =
        camera->WorldToScreenPoint(nearest->transform().position() + glm::vec3(0, 1.1f, 0));
    ASSERT_GT(at.z, 0.0f) << "the enemy is behind the camera";
    const int cx = static_cast<int>(at.x), cy = p.height - static_cast<int>(at.y);
    ASSERT_TRUE(cx > 0 && cx < p.width && cy > 0 && cy < p.height) << cx << "," << cy;

    // Without the enemy's renderer the same spot shows what lies behind him.
    auto* body = nearest->GetComponent<engine::Renderer>();
    ASSERT_NE(body, nullptr);
    body->SetEnabled(false);
    frontEnd->Render(world());
    const longshot::window::Pixels without = frontEnd->ReadPixels();
    body->SetEnabled(true);
    const int radius = 40;
    int changed = 0, changedElsewhere = 0;
    for (int y = 0; y < p.height; y += 2) {
        for (int x = 0; x < p.width; x += 2) {
            const uint8_t* a = p.At(x, y);
            const uint8_t* b = without.At(x, y);
            const int diff = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            if (diff < 30) continue;
            if (std::abs(x - cx) <= radius && std::abs(y - cy) <= radius)
                ++changed;
            else
                ++changedElsewhere;
        }
    }
    EXPECT_GT(changed, 10) << "no enemy pixels near " << cx << "," << cy;
    // His shadow may fall a little way off; his body is near the spot.
    EXPECT_LT(changedElsewhere, changed * 2);
}

TEST_F(MissionWindowTest, ClickingTheHudsPauseAndResumeButtonsWorksTheMission) {
    Start(1);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(run->Step());
    ASSERT_GT(world().time().timeScale, 0.0f) << "the briefing was dismissed";
    auto clickOn = [&](const std::string& path) {
        frontEnd->Render(world());
        const engine::UiItem* button = UiItemOf(path);
        ASSERT_NE(button, nullptr) << path << " is not drawn";
        PushClick(static_cast<int>((button->min.x + button->max.x) / 2),
                  static_cast<int>((button->min.y + button->max.y) / 2));
        frontEnd->PumpEvents(world());
        ASSERT_TRUE(run->Step());
    };
    clickOn("UiCanvas/PauseButton");
    const engine::GameObject* panel = world().FindByPath("UiCanvas/PausePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(world().time().timeScale, 0.0f);
    clickOn("UiCanvas/PausePanel/ResumeButton");
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_GT(world().time().timeScale, 0.0f);
}

TEST_F(MissionWindowTest, EscapePausesAndResumesAndTheCursorIsHeldOnlyWhileAiming) {
    Start(1);
    OpenWindow(1280, 720, true);
    // The briefing waits for a click: the cursor is free.
    ASSERT_TRUE(run->Step());
    frontEnd->PumpEvents(world());
    const engine::GameObject* briefing = world().FindByPath("UiCanvas/ObjectivePanel");
    ASSERT_NE(briefing, nullptr);
    if (briefing->activeInHierarchy()) {
        EXPECT_FALSE(frontEnd->controls().aiming());
    }
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(run->Step());
    ASSERT_GT(world().time().timeScale, 0.0f) << "the briefing was dismissed";
    frontEnd->PumpEvents(world());
    EXPECT_TRUE(frontEnd->controls().aiming()) << "in the mission the mouse aims";

    const engine::GameObject* panel = world().FindByPath("UiCanvas/PausePanel");
    ASSERT_NE(panel, nullptr);
    PushKey(SDLK_ESCAPE);
    frontEnd->PumpEvents(world());
    ASSERT_TRUE(run->Step());
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(world().time().timeScale, 0.0f);
    frontEnd->PumpEvents(world());
    EXPECT_FALSE(frontEnd->controls().aiming()) << "the pause panel wants the cursor";
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run->Step());
    EXPECT_TRUE(panel->activeInHierarchy()) << "the pause stays until asked to end";

    PushKey(SDLK_ESCAPE);
    frontEnd->PumpEvents(world());
    ASSERT_TRUE(run->Step());
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_EQ(world().time().timeScale, 1.0f);
    frontEnd->PumpEvents(world());
    EXPECT_TRUE(frontEnd->controls().aiming());

    // The Pause action alone, as a script or the pilot gives it.
    world().input.Tap(engine::InputAction::Pause);
    ASSERT_TRUE(run->Step());
    EXPECT_TRUE(panel->activeInHierarchy());
    world().input.Tap(engine::InputAction::Pause);
    ASSERT_TRUE(run->Step());
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST_F(MissionWindowTest, EveryButtonLabelOfTheHudAndItsPanelsIsCentredAndReadable) {
    Start(1);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(run->Step());
    // The HUD on its own, then each panel over it, one at a time.
    const char* const panels[] = {
        nullptr,
        "UiCanvas/ObjectivePanel",
        "UiCanvas/PausePanel",
        "UiCanvas/LevelClearedPanel",
        "UiCanvas/LevelFailedPanel",
        "UiCanvas/SelectGunPanel",
        "UiCanvas/RevivePanel",
        "UiCanvas/RatePanel",
    };
    for (const char* path : panels) {
        if (!path) continue;
        engine::GameObject* panel = world().FindByPath(path);
        ASSERT_NE(panel, nullptr) << path;
        panel->SetActive(false);
    }
    int labels = 0;
    for (const char* path : panels) {
        SCOPED_TRACE(path ? path : "the HUD");
        engine::GameObject* root = world().FindByPath(path ? path : "UiCanvas");
        if (path) root->SetActive(true);
        std::vector<engine::Button*> buttons;
        root->GetComponentsInChildren(buttons);
        std::vector<engine::GameObject*> shown;
        for (engine::Button* b : buttons)
            for (engine::Transform* t : b->gameObject().transform().children()) {
                const auto* text = t->gameObject().GetComponent<engine::Text>();
                if (text && t->gameObject().activeInHierarchy() && !text->text().empty())
                    shown.push_back(&t->gameObject());
            }
        ASSERT_FALSE(shown.empty());
        // The labels' ink: what changes when they alone are switched off.
        frontEnd->Render(world());
        const longshot::window::Pixels with = frontEnd->ReadPixels();
        std::vector<engine::UiItem> boxes;
        for (engine::GameObject* go : shown) {
            const engine::UiItem* item = UiItemOf(go->Path());
            ASSERT_NE(item, nullptr) << go->Path();
            boxes.push_back(*item);
            go->SetActive(false);
        }
        frontEnd->Render(world());
        const longshot::window::Pixels without = frontEnd->ReadPixels();
        for (engine::GameObject* go : shown) go->SetActive(true);
        for (size_t i = 0; i < shown.size(); ++i) {
            const engine::UiItem& box = boxes[i];
            // Bright letters on the dark button.
            const test::Ink ink = test::InkBetween(
                with, without, static_cast<int>(box.min.x), static_cast<int>(box.min.y),
                static_cast<int>(box.max.x), static_cast<int>(box.max.y));
            const std::string name = shown[i]->Path();
            EXPECT_GT(ink.pixels, 20) << name;
            if (ink.pixels == 0) continue;
            EXPECT_NEAR(ink.CentreX(), (box.min.x + box.max.x) / 2.0, 3.0) << name;
            EXPECT_NEAR(ink.CentreY(), (box.min.y + box.max.y) / 2.0, 5.0) << name;
            ++labels;
        }
        if (path) root->SetActive(false);
    }
    EXPECT_GT(labels, 30);
}

TEST_F(MissionWindowTest, WithTheScopeOnTheCornersAreDarkAndTheCentreIsClear) {
    Start(21);
    // A sniper rifle in hand (catalogue gun 5), then the scope button held.
    game->store().SetInt(ProgressKeys::SelectedVehicle, 5);
    run.reset();
    run = game->StartMission(21, longshot::PilotMode::Idle);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(run->Step());
    const engine::GameObject* overlay = world().FindByPath("UiCanvas/ScopeOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->activeInHierarchy());
    const longshot::window::Pixels open = (frontEnd->Render(world()), frontEnd->ReadPixels());
    world().input.Press(engine::InputAction::Zoom);
    for (int i = 0; i < 10 && !overlay->activeInHierarchy(); ++i) ASSERT_TRUE(run->Step());
    ASSERT_TRUE(overlay->activeInHierarchy()) << "the scope did not come up";
    frontEnd->Render(world());
    const longshot::window::Pixels p = frontEnd->ReadPixels();
    auto brightness = [](const longshot::window::Pixels& px, int x, int y) {
        const uint8_t* c = px.At(x, y);
        return (c[0] + c[1] + c[2]) / 3;
    };
    const int w = p.width, h = p.height;
    for (auto [x, y] : {std::pair{3, 3}, {w - 4, 3}, {3, h - 4}, {w - 4, h - 4}}) {
        EXPECT_GT(brightness(open, x, y), 60) << "without the scope the corner shows the city";
        EXPECT_LT(brightness(p, x, y), 30) << "corner " << x << "," << y;
    }
    // Around the centre, off the reticle's lines: the zoomed city, as bright as the open view.
    int clear = 0;
    for (auto [x, y] : {std::pair{w / 2 + 40, h / 2 + 40},
                        {w / 2 - 40, h / 2 - 40},
                        {w / 2 + 40, h / 2 - 40},
                        {w / 2 - 40, h / 2 + 40}})
        clear += brightness(p, x, y) > 60;
    EXPECT_GE(clear, 3);
}

// The commando's bar at the top left shows what is left of his health while
// the soldiers wound him.
TEST_F(MissionWindowTest, TheAllysBarShowsHisHealthFallingUnderFire) {
    Start(19);
    const CharacterHealth* ally = nullptr;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        ASSERT_TRUE(run->Step());
        if (!ally) {
            const engine::GameObject* bar = world().FindByPath("UiCanvas/AllyHealth");
            if (bar && bar->activeInHierarchy()) ally = run->gamePlay()->allyCharacterHealth.get();
        }
        if (ally && ally->Health < 0.6f * ally->MaxHealth) break;
    }
    ASSERT_NE(ally, nullptr) << "the ally's bar never showed";
    ASSERT_LT(ally->Health, 0.6f * ally->MaxHealth) << "the soldiers never wounded him";
    const float left = ally->Health / ally->MaxHealth;
    frontEnd->Render(world());
    const longshot::window::Pixels p = frontEnd->ReadPixels();
    const engine::UiItem* fill = UiItemOf("UiCanvas/AllyHealth/Fill");
    ASSERT_NE(fill, nullptr);
    // The bar's own blue along its middle row, as a share of the bar's width.
    const engine::Color blue{0x3C / 255.0f, 0x90 / 255.0f, 0xC0 / 255.0f, 1};
    const int y = static_cast<int>((fill->min.y + fill->max.y) / 2);
    const int x0 = static_cast<int>(fill->min.x), x1 = static_cast<int>(fill->max.x);
    ASSERT_GT(x1 - x0, 100);
    int lit = 0;
    for (int x = x0; x < x1; ++x)
        if (test::Near(p.At(x, y), blue, 30)) ++lit;
    EXPECT_NEAR(static_cast<float>(lit) / (x1 - x0), left, 0.05f);
}

TEST_F(MissionWindowTest, MissionTwentyOneShowsTheCitySky) {
    Start(21);
    PlayToFirstPoint();
    frontEnd->Render(world());
    const longshot::window::Pixels p = frontEnd->ReadPixels();
    // Tower blocks stand into the top rows; between them, the city's sky.
    EXPECT_GE(SkyPixelsInTopRows(p, kCitySky), kTopSamples / 2);
    EXPECT_LT(SkyPixelsInTopRows(p, kForestSky), 3);
}

TEST_F(MissionWindowTest, EveryEnemyOnTheFieldCostsNoMoreDrawCallsAndGoneOnesAreForgotten) {
    Start(21);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run->Step());
    engine::GameObject* set = world().FindByPath("LevelManager/Mission21");
    ASSERT_NE(set, nullptr);
    frontEnd->Render(world());
    const int fewCalls = frontEnd->renderer().drawCalls();
    const size_t fewItems = frontEnd->view().items.size();
    const size_t fewCached = frontEnd->renderer().cachedObjects();

    int enemies = 0;
    for (engine::Transform* group : set->transform().children()) {
        group->gameObject().SetActive(true);
        enemies += group->childCount();
    }
    ASSERT_GE(enemies, 8);
    frontEnd->Render(world());
    EXPECT_GT(frontEnd->view().items.size(), fewItems + 4);
    EXPECT_GT(frontEnd->renderer().cachedObjects(), fewCached);
    // Soldiers share their parts' shapes: more of them is more instances, not more calls.
    EXPECT_LE(frontEnd->renderer().drawCalls(), fewCalls + 2);
    EXPECT_LT(frontEnd->renderer().drawCalls(), 40);

    // Destroyed, their animation clocks go with them.
    const size_t allCached = frontEnd->renderer().cachedObjects();
    for (engine::Transform* group : set->transform().children())
        for (engine::Transform* soldier : group->children())
            world().Destroy(&soldier->gameObject());
    ASSERT_TRUE(run->Step());
    frontEnd->Render(world());
    EXPECT_LE(frontEnd->renderer().cachedObjects() + static_cast<size_t>(enemies), allCached);
}

TEST_F(MissionWindowTest, AResizedWindowKeepsEveryAnchoredHudElementInside) {
    Start(1);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(run->Step());
    // SDL's offscreen surface keeps the size the window opened with, so the
    // window shrinks here: wide, 4:3, and taller than wide.
    const glm::ivec2 sizes[] = {{1280, 720}, {800, 600}, {1024, 720}, {480, 640}};
    for (glm::ivec2 size : sizes) {
        frontEnd->SetSize(size.x, size.y);
        frontEnd->PumpEvents(world());
        ASSERT_TRUE(run->Step());
        frontEnd->Render(world());
        ASSERT_EQ(frontEnd->size(), size);
        const engine::RenderView& view = frontEnd->view();
        ASSERT_FALSE(view.ui.empty());
        int shown = 0;
        for (const engine::UiItem& item : view.ui) {
            if (item.color.a <= 0.0f) continue;
            ++shown;
            const engine::GameObject* go =
                world().objects().Get(item.id)
                    ? static_cast<const engine::GameObject*>(world().objects().Get(item.id))
                    : nullptr;
            const std::string name = go ? go->Path() : "?";
            EXPECT_GE(item.min.x, -0.5f) << name << " at " << size.x << "x" << size.y;
            EXPECT_GE(item.min.y, -0.5f) << name << " at " << size.x << "x" << size.y;
            EXPECT_LE(item.max.x, size.x + 0.5f) << name << " at " << size.x << "x" << size.y;
            EXPECT_LE(item.max.y, size.y + 0.5f) << name << " at " << size.x << "x" << size.y;
        }
        EXPECT_GT(shown, 5);
        // The clock still reads at the top centre.
        const longshot::window::Pixels p = frontEnd->ReadPixels();
        EXPECT_GT(TextPixels(p, "UiCanvas/TopBar/TimeText"), 40) << size.x << "x" << size.y;
    }
}

// The player's green bar at the top left is cut to what is left of his
// health, not drawn whole.
TEST_F(MissionWindowTest, ThePlayersBarShowsWhatIsLeftOfHisHealth) {
    Start(21);
    PlayToFirstPoint();
    auto* bar = world().FindByPath("UiCanvas/PlayerHealth")->GetComponent<kit::HealthBar>();
    ASSERT_NE(bar, nullptr);
    kit::HealthBase* health = bar->Target.get();
    ASSERT_NE(health, nullptr);
    const engine::Color green{0x3C / 255.0f, 0xC0 / 255.0f, 0x50 / 255.0f, 1};
    for (const float left : {1.0f, 0.4f}) {
        SCOPED_TRACE(left);
        health->Health = left * health->MaxHealth;
        ASSERT_TRUE(run->Step());
        frontEnd->Render(world());
        const longshot::window::Pixels p = frontEnd->ReadPixels();
        const engine::UiItem* fill = UiItemOf("UiCanvas/PlayerHealth/Fill");
        ASSERT_NE(fill, nullptr);
        const int y = static_cast<int>((fill->min.y + fill->max.y) / 2);
        const int x0 = static_cast<int>(fill->min.x), x1 = static_cast<int>(fill->max.x);
        ASSERT_GT(x1 - x0, 100);
        int lit = 0;
        for (int x = x0; x < x1; ++x) lit += test::Near(p.At(x, y), green, 30);
        EXPECT_NEAR(static_cast<float>(lit) / (x1 - x0), left, 0.05f);
    }
}

}  // namespace
