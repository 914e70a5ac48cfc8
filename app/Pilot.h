#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine
namespace kit {
class ThirdPersonController;
class ThirdPersonInput;
}  // namespace kit
class GamePlay;
class LevelManager;
class TargetObjective;

namespace longshot {

// Who plays a headless mission.
enum class PilotMode {
    Auto,  // dismisses the briefing, aims at the current point's enemies and fires
    Idle,  // dismisses the briefing and never touches the controls again
};

// Plays a mission through the controls a person has: it taps HUD buttons by
// path, drags the camera a few degrees a frame, toggles zoom and holds or
// releases the fire button. It looks at the scene the way a player looks at
// the screen (where the enemies of the current point stand, which panel is
// open) and never writes game state.
class Pilot {
public:
    // Largest camera turn per frame, degrees: a quick but human drag.
    static constexpr float kMaxTurnPerFrame = 4.0f;
    // Beyond this distance, world units, the pilot zooms in.
    static constexpr float kZoomDistance = 25.0f;

    Pilot(engine::World& world, PilotMode mode);

    // Looks and acts once; call before every frame.
    void BeforeFrame();

    PilotMode mode() const { return mode_; }
    // Frames in which the fire button was held.
    long fireFrames() const { return fireFrames_; }
    // Buttons tapped, for the run's report.
    int clicks() const { return clicks_; }

private:
    // The scene's pieces, looked up again after a scene load.
    bool Refresh();
    bool TapFirstButtonOn(engine::GameObject& panel);
    // The nearest living enemy of the current point, or null.
    engine::GameObject* NearestEnemy(const glm::vec3& from) const;
    // Where to aim on `enemy`: its head part when it has one.
    glm::vec3 AimPoint(engine::GameObject& enemy) const;
    // Whether the camera's centre ray meets `enemy` before anything else.
    bool OnTarget(const engine::Transform& camera, engine::GameObject& enemy) const;
    void Fly();
    void HoldFire(bool on);

    engine::World& world_;
    PilotMode mode_;
    engine::Ref<GamePlay> gamePlay_;
    engine::Ref<TargetObjective> objective_;
    engine::Ref<LevelManager> levelManager_;
    engine::Ref<kit::ThirdPersonController> controller_;
    engine::Ref<kit::ThirdPersonInput> input_;
    long fireFrames_ = 0;
    int clicks_ = 0;
    bool fireHeld_ = false;
};

}  // namespace longshot
