#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace longshot {

// Taps through the menus on the way to a mission and back, the way a
// person does: play on the main menu, the first open mode, the furthest
// open mission and its continue button, and after a mission the end
// panel's way back (next after a win, home after a loss). It acts only
// through taps on shown buttons (ui::Click), one every few frames, and
// looks at the screen only to see which buttons are shown.
class MenuPilot {
public:
    // Frames between two taps, and after a new scene opens before the
    // first: a quick but human pace.
    static constexpr int kTapPause = 12;

    explicit MenuPilot(engine::World& world);

    // Looks and acts once; call before every frame the menus (or a finished
    // mission's end panel) are on screen.
    void BeforeFrame();

    // Buttons tapped so far.
    int clicks() const { return clicks_; }

private:
    bool Tap(engine::GameObject* button);
    bool MainMenu();
    bool ModeSelection();
    bool LevelSelection();
    bool MissionEnd();

    engine::World& world_;
    const void* scene_ = nullptr;  // the scene the pause was counted in
    int wait_ = kTapPause;
    int clicks_ = 0;
};

}  // namespace longshot
