/*
 * Plays the menus by finding a shown button and clicking it through the UI. BeforeFrame waits out
 * a pause, then asks the screen handlers in turn until one lands a tap. Each handler recognises
 * its screen by a component in the world and returns false when that is absent, which passes the
 * look on to the next. The search helpers skip hidden objects and those being destroyed.
 */
#include "app/MenuPilot.h"

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "game/menus/MainMenuLocal.h"
#include "game/menus/SelectLevel.h"
#include "game/menus/SelectMode.h"
#include "game/mission/GamePlay.h"

namespace longshot {

namespace {

bool ShownAndLive(const engine::GameObject* go) {
    return go && go->activeInHierarchy() && !go->isDestroying();
}

// The shown button called `name` under `parent`, or null.
engine::GameObject* ButtonOn(const engine::GameObject* parent, std::string_view name) {
    if (!ShownAndLive(parent)) return nullptr;
    engine::Transform* t = parent->transform().Find(name);
    if (!t || !ShownAndLive(&t->gameObject()) || !t->gameObject().GetComponent<engine::Button>())
        return nullptr;
    return &t->gameObject();
}

// The first shown button called `name` in the active scene, in tree order.
engine::GameObject* SceneButton(engine::World& world, std::string_view name) {
    std::vector<engine::Transform*> stack(world.scenes().activeScene().roots.rbegin(),
                                          world.scenes().activeScene().roots.rend());
    // Depth first with an explicit stack. Children are pushed last to first, so the first is
    // popped first: with B and C under A, all of B's subtree is searched before C. A hidden object
    // drops its whole subtree.
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        engine::GameObject& go = t->gameObject();
        if (!ShownAndLive(&go)) continue;
        if (go.name == name && go.GetComponent<engine::Button>()) return &go;
        stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
    }
    return nullptr;
}

}  // namespace

MenuPilot::MenuPilot(engine::World& world) : world_(world) {}

// The attempt is counted before its outcome is known. A refused click returns false, so no pause
// starts and BeforeFrame looks again on the next frame.
bool MenuPilot::Tap(engine::GameObject* button) {
    if (!button) return false;
    ++clicks_;
    return engine::ui::Click(world_, button->Path()) == engine::ClickResult::Clicked;
}

void MenuPilot::BeforeFrame() {
    // A new screen is looked at before it is tapped.
    if (scene_ != &world_.scenes().activeScene()) {
        scene_ = &world_.scenes().activeScene();
        wait_ = kTapPause;
    }
    // A new scene sets the wait to 12 and this same call already uses one, so calls 1 to 12 only
    // wait and the 13th may tap. After a tap the next 12 calls wait as well.
    if (wait_ > 0) {
        --wait_;
        return;
    }
    const bool tapped = MainMenu() || ModeSelection() || LevelSelection() || MissionEnd();
    if (tapped) wait_ = kTapPause;
}

bool MenuPilot::MainMenu() {
    const auto* menu = world_.FindObjectOfType<MainMenuLocal>();
    if (!menu) return false;
    // Someone left the settings open: close them first.
    if (ShownAndLive(menu->settingPanel.get())) return Tap(SceneButton(world_, "BackButton"));
    return Tap(SceneButton(world_, "PlayButton"));
}

bool MenuPilot::ModeSelection() {
    const auto* modes = world_.FindObjectOfType<SelectMode>();
    if (!modes) return false;
    if (ShownAndLive(modes->infoPanel.get())) return Tap(SceneButton(world_, "OkButton"));
    // The first mode that is open to play.
    return Tap(SceneButton(world_, "Button"));
}

bool MenuPilot::LevelSelection() {
    const auto* levels = world_.FindObjectOfType<SelectLevel>();
    if (!levels) return false;
    // On its way to the shop.
    if (ShownAndLive(levels->loadingPanel.get())) return false;
    // Comes before the mission buttons; otherwise the pilot would keep choosing the mission and
    // not go on.
    if (ShownAndLive(levels->nextButton.get())) return Tap(levels->nextButton.get());
    // The furthest open mission: tapped, it shows the continue button.
    const engine::GameObject* buttons = levels->levelButtons.get();
    if (!buttons) return false;
    engine::GameObject* furthest = nullptr;
    // The last shown child wins: if the first three of five are shown, the third is tapped. With
    // none shown, furthest stays null and Tap does nothing.
    for (engine::Transform* child : buttons->transform().children())
        if (ShownAndLive(&child->gameObject())) furthest = &child->gameObject();
    return Tap(furthest);
}

bool MenuPilot::MissionEnd() {
    const auto* gp = world_.FindObjectOfType<GamePlay>();
    if (!gp) return false;
    // The rate panel goes first, so it is closed before an end panel shown with it. ButtonOn looks
    // under the given panel, so a button of the same name elsewhere is not hit.
    if (ShownAndLive(gp->ratePanel.get())) return Tap(ButtonOn(gp->ratePanel.get(), "CrossButton"));
    if (ShownAndLive(gp->levelClearedPanel.get()))
        return Tap(ButtonOn(gp->levelClearedPanel.get(), "NextButton"));
    if (ShownAndLive(gp->levelFailedPanel.get()))
        return Tap(ButtonOn(gp->levelFailedPanel.get(), "ExitButton"));
    return false;
}

}  // namespace longshot
