/*
 * Plays taps and slider drags on controls named by object path. Both entry points record the input
 * first, then have Reach find and test the control, and act only if it returns one. Reach also
 * logs the refusals, so its callers do not.
 */
#include "engine/ui/UiInput.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace engine::ui {

namespace {

// Finds the control and checks a tap could reach it; logs why not.
template <class C>
C* Reach(World& world, std::string_view path, const char* action, const char* kind,
         ClickResult& result) {
    GameObject* go = world.FindByPath(path);
    // An object that is being destroyed counts as missing.
    if (!go || go->isDestroying()) {
        world.log.Info(fmt::format("{} refused: there is no object \"{}\".", action, path));
        result = ClickResult::NotFound;
        return nullptr;
    }
    C* control = go->GetComponent<C>();
    if (!control) {
        world.log.Info(fmt::format("{} refused: \"{}\" has no {}.", action, path, kind));
        result = ClickResult::NoButton;
        return nullptr;
    }
    result = control->Reachable();
    if (result == ClickResult::Hidden) {
        // Hidden has three causes, so Reachable's tests are repeated in its own order to name one;
        // what remains after the first two is a disabled canvas.
        const char* why = !go->activeInHierarchy() ? "is hidden"
                          : !control->enabled()    ? "has its control switched off"
                                                   : "is on a canvas that is switched off";
        world.log.Info(fmt::format("{} refused: \"{}\" {}.", action, path, why));
        return nullptr;
    }
    if (result == ClickResult::NotInteractable) {
        // Several causes may apply at once, but one is logged: the control's own switch first,
        // then a group that is not interactable, then one that lets taps through.
        CanvasGroup::Effect groups = CanvasGroup::On(*go);
        if (!control->interactable) {
            world.log.Info(fmt::format("{} refused: \"{}\" is not interactable.", action, path));
        } else if (groups.firstNotInteractable) {
            world.log.Info(
                fmt::format("{} refused: \"{}\" is in the canvas group \"{}\", which "
                            "is not interactable.",
                            action, path, groups.firstNotInteractable->gameObject().Path()));
        } else {
            const CanvasGroup* g = groups.firstNotBlocking;
            world.log.Info(
                fmt::format("{} refused: \"{}\" is in the canvas group \"{}\", which "
                            "lets taps through.",
                            action, path, g ? g->gameObject().Path() : "?"));
        }
        return nullptr;
    }
    return control;
}

}  // namespace

ClickResult Click(World& world, std::string_view path) {
    // Every tap is the person's input, also one the control refuses: a
    // replay taps the same and is refused the same.
    world.input.NoteClick(path);
    // Reach assigns this on every path, so it holds the reason whenever the pointer is null.
    ClickResult result;
    Button* button = Reach<Button>(world, path, "Click", "button", result);
    if (!button) return result;
    if (world.trace) world.Emit(fmt::format("ui: click {}", path));
    // Reach has already checked Reachable, so the event is invoked directly. The trace goes out
    // first and so precedes anything the handlers emit.
    button->onClick.Invoke();
    return ClickResult::Clicked;
}

ClickResult SetSlider(World& world, std::string_view path, float value) {
    // Records the value as asked for; SetValue clamps and rounds it later.
    world.input.NoteSlider(path, value);
    ClickResult result;
    Slider* slider = Reach<Slider>(world, path, "Slider change", "slider", result);
    if (!slider) return result;
    slider->SetValue(value);
    return ClickResult::Clicked;
}

}  // namespace engine::ui
