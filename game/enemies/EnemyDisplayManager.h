#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class GameObject;
}
namespace kit {
class Actor;
}

// The screen overlay of enemies: after all per-frame work, a health bar
// over every living enemy well inside the view, and an arrow at the screen
// edge toward every other one (toward where it really is, also when it is
// behind the camera). Bars and arrows are copies of their prototypes, made
// ahead and reused: an enemy that leaves the view hands its bar back and
// takes an arrow, and the other way round.
class EnemyDisplayManager : public engine::Behaviour {
public:
    static constexpr float kSightMargin = 0.01f;  // of the screen height, on every edge
    static constexpr float kArrowEdge = 0.05f;    // viewport units from each edge

    engine::Template HealthPrototype;  // one screen bar, with the health-bar widget; none: no bars
    engine::Template ArrowPrototype;   // one edge arrow; none: no arrows
    engine::Ref<kit::Actor> Player;    // his side gets nothing; none: every character counts
    glm::vec2 Offset{0.0f, 0.1f};      // of a bar from its enemy, in screen heights
    // World units above an enemy's feet the bar is placed from (his head's
    // top, so the bar stays above the head however near the scope brings
    // him); 0: from his feet.
    float headHeight = 0.0f;
    // While this overlay shows (the scope), bars outside its clear circle
    // (0.47 of its shorter side round its centre) are not drawn.
    engine::Ref<engine::GameObject> scopeOverlay;
    int poolSize = 16;  // bars and arrows made at start, each

    // An enemy and what it shows.
    struct Marker {
        engine::Ref<engine::GameObject> enemy;
        engine::Ref<engine::GameObject> instance;
    };
    std::vector<Marker> _bars;
    std::vector<Marker> _away;
    std::vector<engine::ObjectId> _keep;  // enemies handled in the current pass

    void Start() override;
    void LateUpdate() override;

    // Whether viewport point `v` is well inside a screen of this aspect
    // (height / width): in front, and 1 % of the height in from every edge.
    static bool InSight(const glm::vec3& v, float heightOverWidth);
    // Where the arrow toward viewport point `v` sits (viewport units) and its
    // roll in degrees; a point behind the camera is mirrored first.
    struct ArrowPlace {
        glm::vec2 at;
        float roll;
    };
    static ArrowPlace PlaceArrow(const glm::vec3& v);

    // What the overlay shows now, for the player (and the pilot).
    const engine::GameObject* BarOf(const engine::GameObject& enemy) const;
    const engine::GameObject* ArrowOf(const engine::GameObject& enemy) const;
    int barCount() const { return static_cast<int>(_bars.size()); }
    int arrowCount() const { return static_cast<int>(_away.size()); }
    // The screen rectangle (pixels, from the lower left) of a bar or arrow.
    engine::Rect ScreenRectOf(const engine::GameObject& instance) const;

private:
    struct Pool {
        std::vector<engine::Ref<engine::GameObject>> free;
        int made = 0;
    };
    engine::GameObject* Take(Pool& pool, const engine::Template& prototype);
    void Give(Pool& pool, engine::GameObject* instance);
    // Moves a bar or arrow so its pivot sits at `pixel` on the screen.
    void PlaceOnScreen(engine::GameObject& instance, glm::vec2 pixel) const;
    bool Counts(const engine::GameObject* object, const kit::Actor* actor) const;
    static Marker* Find(std::vector<Marker>& markers, const engine::GameObject& enemy);
    void TraceCounts();

    Pool barPool_, arrowPool_;
    glm::vec2 screen_{1280.0f, 720.0f};  // pixels, this pass
    engine::Rect parentRect_;            // this object's rectangle on the screen, this pass
    float scale_ = 1.0f;                 // screen pixels per canvas unit, this pass
    int tracedBars_ = -1, tracedArrows_ = -1;
};
