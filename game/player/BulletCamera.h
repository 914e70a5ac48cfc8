#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

// The camera of a slow-motion shot, a child of the bullet: while the
// bullet flies the screen shows it (the main camera still aims and fires),
// placed behind and beside the bullet and turned to the target, so the
// bullet, its trail and the man it flies to are all in view; it stops a few
// metres short of him and watches the hit and the slow kill from there.
// The bullet lets it go when normal speed returns.
class BulletCamera : public engine::Behaviour {
public:
    float followDistance = 1.8f;  // metres behind the bullet
    float height = 0.12f;         // metres above the line of flight
    float side = 0.3f;            // metres to its right
    float standOff = 3.0f;        // the nearest the camera comes to the target, metres
    float trailWidth = 0.008f;    // metres
    float trailLength = 0.6f;     // metres of flight the trail shows

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Where the bullet flies to (the body part), set each step by the bullet.
    void SetTarget(const glm::vec3& target) { target_ = target; }
    // The screen goes back to the main camera, for good.
    void Release();
    bool viewing() const { return viewing_; }

    // The trail's points, oldest first, for the view.
    static constexpr int kTrailPoints = 32;
    int trailCount() const { return trailCount_; }
    glm::vec3 TrailPoint(int i) const;

private:
    void Place(const glm::vec3& bullet);
    void AddTrailPoint(const glm::vec3& at);

    glm::vec3 target_{0.0f};
    glm::vec3 direction_{0.0f, 0.0f, 1.0f};  // of the flight, kept once the bullet arrives
    bool viewing_ = false;
    std::array<glm::vec3, kTrailPoints> trail_{};
    int trailHead_ = 0;  // the next slot written
    int trailCount_ = 0;
};

// Adds the trail of every viewing bullet camera to the world's drawing
// (once per world).
void AddBulletTrailsToView(engine::World& world);
