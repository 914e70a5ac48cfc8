/*
 * Shows a slow-motion shot through a camera parented to the bullet. Start takes over the view and
 * registers the trail drawing, LateUpdate records the flight and places the camera again, and
 * Release, which OnDestroy also calls, hands the view back. The flight is kept in a fixed ring of
 * points that the render feed reads through TrailPoint.
 */
#include "game/player/BulletCamera.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderView.h"

namespace {

constexpr engine::Color kTrail{1.0f, 0.9f, 0.6f, 0.85f};
constexpr float kTrailStep = 0.05f;  // metres between trail points

// Held as a world service, so `added` covers the whole world and the feed's reference does not
// depend on one camera's lifetime.
struct TrailFeed {
    bool added = false;
    std::vector<BulletCamera*> cameras;  // scratch, keeps its storage
};

}  // namespace

void AddBulletTrailsToView(engine::World& world) {
    TrailFeed& feed = world.Service<TrailFeed>();
    if (feed.added) return;
    feed.added = true;
    engine::World* w = &world;
    // Looks the cameras up on each call instead of capturing one, so the single feed also serves
    // later shots after the first camera is gone.
    engine::RenderHooks::Of(world).feeds.push_back([w, &feed](engine::RenderView& view) {
        feed.cameras.clear();
        w->FindObjectsOfType(feed.cameras);
        for (const BulletCamera* cam : feed.cameras) {
            if (!cam->viewing()) continue;
            // The last `trailLength` metres of the flight, back from the bullet,
            // fading toward the tail.
            float left = cam->trailLength;
            for (int i = cam->trailCount() - 1; i > 0 && left > 0.0f; --i) {
                const glm::vec3 to = cam->TrailPoint(i);
                glm::vec3 from = cam->TrailPoint(i - 1);
                float length = glm::distance(from, to);
                if (length <= 0.0f) continue;
                // Cuts the segment where the trail runs out. With 0.6 m to show and segments of
                // 0.25 m, `left` goes 0.6, 0.35, 0.1, and the third segment is shortened to 0.1 m.
                if (length > left) {
                    from = to + (from - to) * (left / length);
                    length = left;
                }
                engine::Color c = kTrail;
                // `left` is still the value before this segment, so the one at the bullet gets the
                // full alpha.
                c.a *= left / cam->trailLength;
                view.tracers.push_back({from, to, cam->trailWidth, c});
                left -= length;
            }
        }
    });
}

void BulletCamera::Start() {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    camera->SetEnabled(true);
    engine::RenderHooks::Of(world()).viewCamera = camera;
    viewing_ = true;
    AddBulletTrailsToView(world());
    const engine::Transform* bullet = transform().parent();
    const glm::vec3 at = bullet ? bullet->position() : transform().position();
    AddTrailPoint(at);
    Place(at);
}

void BulletCamera::LateUpdate() {
    if (!viewing_) return;
    const engine::Transform* bullet = transform().parent();
    if (!bullet) return;
    const glm::vec3 at = bullet->position();
    // The spacing keeps a slow bullet from filling the ring with near-equal points: 32 points at
    // least 0.05 m apart span 1.55 m or more of path.
    if (trailCount_ == 0 || glm::distance(at, TrailPoint(trailCount_ - 1)) >= kTrailStep)
        AddTrailPoint(at);
    Place(at);
}

void BulletCamera::Place(const glm::vec3& bullet) {
    const glm::vec3 toTarget = target_ - bullet;
    const float left = glm::length(toTarget);
    // Within 5 cm the last direction is kept, since dividing by a length near zero would make the
    // view jump or turn invalid.
    if (left > 0.05f) direction_ = toTarget / left;
    const glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
    glm::vec3 right = glm::cross(worldUp, direction_);
    // A vertical flight makes the cross product vanish, and normalizing that would give no usable
    // vector, so world x stands in.
    right = glm::length(right) > 1e-3f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
    // Measured back from the target: at 5 m left the camera is 6.8 m away, while at 1 m left the
    // sum of 2.8 is raised to 3.
    const float back = std::max(left + followDistance, standOff);
    transform().SetPosition(target_ - direction_ * back + worldUp * height + right * side);
    transform().LookAt(target_);
}

void BulletCamera::AddTrailPoint(const glm::vec3& at) {
    trail_[static_cast<size_t>(trailHead_)] = at;
    trailHead_ = (trailHead_ + 1) % kTrailPoints;
    trailCount_ = std::min(trailCount_ + 1, kTrailPoints);
}

glm::vec3 BulletCamera::TrailPoint(int i) const {
    // Adding the ring size keeps the remainder from going negative: head 5 with 32 points gives
    // slot 5, the next one to be overwritten.
    const int oldest = (trailHead_ - trailCount_ + kTrailPoints) % kTrailPoints;
    return trail_[static_cast<size_t>((oldest + i) % kTrailPoints)];
}

void BulletCamera::Release() {
    if (!viewing_) return;
    viewing_ = false;
    auto& hooks = engine::RenderHooks::Of(world());
    auto* camera = GetComponent<engine::Camera>();
    // Clears the view only if it is still this camera, so one that took over meanwhile is left in
    // place.
    if (camera && hooks.viewCamera.get() == camera) hooks.viewCamera.Reset();
    if (camera) camera->SetEnabled(false);
}

void BulletCamera::OnDestroy() {
    Release();
}
