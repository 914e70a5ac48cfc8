#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "kits/third_person/AIBase.h"

namespace engine {
class Collider;
class NavMeshPath;
class Transform;
}  // namespace engine
namespace kit {
class CharacterMotor;
}  // namespace kit

// The walk that the player character and the civilians share: plans a path
// over the navigation mesh to a destination, sprints along it, slows down
// near the end, eases onto the exact point and takes cover there. What the
// walker does when it starts or stops walking, and where it is heading, is
// up to the behaviour built on it.
class RouteWalker : public kit::AIBase {
public:
    enum class Mode : int {
        none = 0,         // stand still
        inDirection = 1,  // walk in a fixed direction for a short time
        toPosition = 2,   // walk the planned path to the target point
    };
    static constexpr int kMaxCorners = 64;

    RouteWalker();
    ~RouteWalker() override;

    engine::Ref<kit::CharacterMotor> _motor;
    Mode _mode = Mode::none;
    std::unique_ptr<engine::NavMeshPath> _path;  // made at start, reused by every plan
    int _pathLength = 0;                         // valid corners in _pathPoints
    std::array<glm::vec3, kMaxCorners> _pathPoints{};
    int _currentPathIndex = 0;  // the corner last reached
    bool _hasCheckedIfReachable = false;
    glm::vec3 _positionToCheckIfReachable{0.0f};
    glm::vec3 _direction{0.0f};     // the walking direction last announced
    float _speed = 1.0f;            // motor magnitude: 2 sprint, 1 run, 0.5 walk
    float _inDirectionLeft = 0.0f;  // seconds
    bool _wasMoving = false;
    bool _isMoving = false;
    bool startDelay = true;  // the per-frame step waits for the start routine

    void Update() override;

    // Re-plans to the destination, always, and sprints there.
    void SetAgentDestination();
    void ToSprintTo(const glm::vec3& destination);
    void ToSprintInDirection(const glm::vec3& direction);

    void moveTo(const glm::vec3& destination, float speed);
    void updatePath();
    void updateDirection(const glm::vec3& value, bool force);
    bool canMoveInDirection(const glm::vec3& vector);
    void move(glm::vec3 direction, float speed, bool noPath);

protected:
    // Where the walk goes; null while there is nowhere to go.
    virtual engine::Transform* Target() const = 0;
    // The moment the walker starts giving the motor movement input, and the
    // moment it stops (not when the motor dies).
    virtual void OnStartedMoving() {}
    virtual void OnStoppedMoving() {}
    // Looks up the motor and makes the path: call when the behaviour starts.
    void PrepareWalk();

private:
    bool IsFree(const glm::vec3& origin, const glm::vec3& direction);
    void StepToPosition(const glm::vec3& flat, const glm::vec3& flatDir);

    std::vector<engine::Collider*> ownColliders_;  // refilled per probe; capacity kept
};
