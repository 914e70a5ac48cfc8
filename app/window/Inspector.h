#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class World;
struct RenderView;
}  // namespace engine

namespace longshot::window {

// What the window does not know of itself: the game's pilot and the
// player's route. Unset hooks leave their controls out.
struct InspectorHooks {
    std::function<bool()> pilotOn;
    std::function<void(bool)> setPilot;
    // The points the player walks through, in order.
    std::function<void(engine::World&, std::vector<glm::vec3>&)> playerPath;
};

// The live inspector (F1): the scene tree with each object's active flag;
// the selected object's transform and components, their fields read and
// written through the same field tables scene files are loaded with; the
// clock, a graph of frame times and the draw calls; lines over the view for
// colliders, the navmesh and the player's path; the pilot switch; the
// store's keys. Closed it draws nothing, reads nothing and changes nothing.
class Inspector {
public:
    InspectorHooks hooks;
    bool drawColliders = false;
    bool drawNavMesh = false;
    bool drawPath = false;

    bool open() const { return open_; }
    void SetOpen(bool open);
    void Toggle() { SetOpen(!open_); }
    // One of its windows, as last drawn, lies under `pixel` (top-left origin).
    bool Covers(glm::vec2 pixel) const;

    // Once a frame: how long it took, in seconds, and its draw calls.
    void Record(float frameSeconds, int drawCalls);
    // Frames a second over the frames recorded lately (0 before any).
    float FramesPerSecond() const;
    // Lines for the chosen overlays, added to this frame's view.
    void AddOverlays(engine::World& world, engine::RenderView& view) const;
    // Draws the inspector's windows into the current ImGui frame.
    void Draw(engine::World& world);

    void Select(engine::GameObject* object);
    engine::GameObject* selected() const;
    // The last refused edit's line, empty after one that was taken.
    const std::string& editError() const { return editError_; }

private:
    void DrawTree(engine::World& world);
    void DrawNode(engine::GameObject& object);
    void DrawSelected(engine::World& world);
    void DrawGame(engine::World& world);
    void DrawStore(engine::World& world);

    // Where the current window is: kept for Covers.
    void NoteWindow();

    bool open_ = false;
    std::vector<std::pair<glm::vec2, glm::vec2>> windows_;  // top-left, bottom-right
    engine::Ref<engine::GameObject> selected_;
    std::array<float, 240> frameTimes_{};
    int nextFrame_ = 0;
    int recorded_ = 0;  // frames in frameTimes_, up to its size
    int drawCalls_ = 0;
    std::string editError_;
};

}  // namespace longshot::window
