/*
 * Moves a character along a navigation path to a target point, or for a short time in a given
 * direction, by feeding a CharacterMotor. The calls that begin a walk only set up mode, speed,
 * heading and path; Update does the walking, one step per frame, once startDelay is cleared. move
 * marks the frame as moving, and Update compares that mark with the previous frame's to announce
 * starts and stops. updatePath refills the corner list and resets the index; StepToPosition
 * follows the list and re-plans when the character drifts. PrepareWalk has to run first, since it
 * fetches the motor.
 */
#include "game/player/RouteWalker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "kits/third_person/CharacterMotor.h"

namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
// Near enough to a path corner to head for the next one whatever lies between.
constexpr float kCornerReached = 0.3f;

// From `point` to the nearest point of the segment a-b.
glm::vec3 ToNearestPointOnSegment(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float lengthSq = glm::dot(ab, ab);
    // A leg of zero length gives t = 0, its start, instead of a division by zero. For a leg from
    // (0,0,0) to (4,0,0) and the point (1,0,2), t is 0.25 and the result (0,0,-2) leads back to
    // the leg.
    float t = lengthSq > 0.0f ? glm::dot(point - a, ab) / lengthSq : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return a + ab * t - point;
}

glm::vec3 NormalizedOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}

}  // namespace

RouteWalker::RouteWalker() = default;
RouteWalker::~RouteWalker() = default;

void RouteWalker::PrepareWalk() {
    _motor.Reset(GetComponent<kit::CharacterMotor>());
    if (!_path) _path = std::make_unique<engine::NavMeshPath>();
    startDelay = true;
}

void RouteWalker::SetAgentDestination() {
    engine::Transform* target = Target();
    if (!target) return;
    // The destination is the target's own position, so moveTo sees no distance and does not plan;
    // hence the explicit updatePath.
    moveTo(target->position(), 2.0f);
    updatePath();
}

void RouteWalker::ToSprintTo(const glm::vec3& destination) {
    moveTo(destination, 2.0f);
}

void RouteWalker::ToSprintInDirection(const glm::vec3& direction) {
    _mode = Mode::inDirection;
    _speed = 2.0f;
    // Counted down by deltaTime in Update, so a walk longer than 0.3 seconds needs the call
    // repeated.
    _inDirectionLeft = 0.3f;
    updateDirection(direction, true);
}

void RouteWalker::moveTo(const glm::vec3& destination, float speed) {
    _mode = Mode::toPosition;
    if (engine::Transform* target = Target()) {
        if (glm::distance(target->position(), destination) > 0.3f) {
            // The target object itself is moved, so anything else that reads its transform sees
            // the new place. Within 0.3 the old target and path stay.
            target->SetPosition(destination);
            updatePath();
        }
    }
    _speed = speed;
}

void RouteWalker::updatePath() {
    engine::Transform* target = Target();
    if (!target) return;
    if (!_path) _path = std::make_unique<engine::NavMeshPath>();
    const glm::vec3 goal = target->position();
    engine::NavigationSystem::Of(world()).CalculatePath(transform().position(), goal, *_path);
    _pathLength = std::min(_path->GetCornersNonAlloc(_pathPoints.data(), kMaxCorners), kMaxCorners);
    _currentPathIndex = 0;
    if (_pathLength >= 2) {
        const glm::vec3 leg = _pathPoints[1] - _pathPoints[0];
        const float length = glm::length(leg);
        if (length > 0.3f) updateDirection(leg / length, true);
    }
    // Each new plan arms the check again, so OnPositionUnreachable is sent at most once per plan.
    _hasCheckedIfReachable = false;
    _positionToCheckIfReachable = goal;
}

void RouteWalker::updateDirection(const glm::vec3& value, bool force) {
    // For unit vectors 0.95 is about 18 degrees: smaller turns are neither stored nor announced
    // unless forced.
    if (!force && glm::dot(_direction, value) >= 0.95f) return;
    _direction = value;
    Message("OnWalkDirection", value);
}

bool RouteWalker::canMoveInDirection(const glm::vec3& vector) {
    const glm::vec3 from = transform().position();
    return !engine::NavigationSystem::Of(world()).Raycast(from, from + vector);
}

bool RouteWalker::IsFree(const glm::vec3& origin, const glm::vec3& direction) {
    ownColliders_.clear();
    gameObject().GetComponentsInChildren(ownColliders_);
    // Covers block, other characters do not (the default options).
    return engine::PhysicsSystem::Of(world()).FreeSpaceProbe(origin, direction, 0.5f,
                                                             ownColliders_);
}

void RouteWalker::move(glm::vec3 direction, float speed, bool noPath) {
    const glm::vec3 origin = transform().position() + 0.5f * kWorldUp;
    if (!IsFree(origin, direction)) {
        // Without a path a blocked step turns sideways: direction (0,0,1) tries (-1,0,0), then
        // (1,0,0), and keeps its course if both are blocked. With a path only the plan is renewed;
        // this frame still moves the old way.
        if (noPath) {
            const glm::vec3 side = glm::cross(direction, kWorldUp);
            if (IsFree(origin, side))
                direction = side;
            else if (IsFree(origin, -side))
                direction = -side;
        } else {
            updatePath();
        }
    }
    if (_motor) {
        kit::CharacterMovement movement;
        movement.Direction = direction;
        movement.Magnitude = speed;
        movement.MinDuration = 0.0f;
        movement.IsSlowedDown = false;
        _motor->InputMovement(movement);
    }
    _isMoving = true;
}

void RouteWalker::Update() {
    if (startDelay) return;
    _isMoving = false;

    if (!_motor || !_motor->IsAlive) {
        // No stop of the walker's own: a dead player does not get damage
        // and the camera back.
        if (_wasMoving) {
            Message("OnStopMoving");
            _wasMoving = false;
        }
        // Cleared so that the walk does not resume by itself if the motor is alive again.
        _mode = Mode::none;
        return;
    }
    if (_mode == Mode::none) {
        if (_wasMoving) {
            Message("OnStopMoving");
            _wasMoving = false;
        }
        return;
    }

    if (_mode == Mode::toPosition) {
        if (engine::Transform* target = Target()) {
            glm::vec3 flat = target->position() - transform().position();
            // Height is left out, so a target point above or below the character's origin still
            // counts as reached.
            flat.y = 0.0f;
            StepToPosition(flat, NormalizedOrZero(flat));
        } else {
            _mode = Mode::none;  // nothing to walk to
        }
    } else if (_mode == Mode::inDirection) {
        // A blocked frame makes no move, yet the time below still runs down.
        if (canMoveInDirection(_direction)) move(_direction, _speed, true);
        _inDirectionLeft -= time().deltaTime;
        if (_inDirectionLeft <= kEpsilon) _mode = Mode::none;
    }

    if (_isMoving && !_wasMoving) {
        Message("OnMoving");
        log().Info("++OnMoving++");
        OnStartedMoving();
    } else if (_wasMoving && !_isMoving) {
        Message("OnStopMoving");
        log().Info("++OnStopMoving++");
        OnStoppedMoving();
    }
    _wasMoving = _isMoving;
}

// Needs a target and a motor; Update has checked both before the call.
void RouteWalker::StepToPosition(const glm::vec3& flat, const glm::vec3& flatDir) {
    engine::Transform& self = transform();
    const glm::vec3 targetPosition = Target()->position();
    auto& navigation = engine::NavigationSystem::Of(world());

    // How far we have drifted from the current leg; a re-plan below keeps
    // these measurements.
    glm::vec3 offset(0.0f);
    float offDist = 0.0f;
    // With no leg left to follow there is nothing to measure, so offset stays zero and the path is
    // planned anew.
    if (_currentPathIndex + 1 >= _pathLength) {
        updatePath();
    } else {
        offset = ToNearestPointOnSegment(self.position(), _pathPoints[_currentPathIndex],
                                         _pathPoints[_currentPathIndex + 1]);
        offDist = glm::length(offset);
        if (offDist >= 0.5f) updatePath();
    }

    const auto status = _path->status;
    // The last leg of a partial path does not lead to the target, so the branch below leaves the
    // corners and heads straight for it.
    const bool endOfPartial =
        _currentPathIndex >= _pathLength - 2 && status == engine::NavMeshPathStatus::PathPartial;

    if (status != engine::NavMeshPathStatus::PathInvalid && !_hasCheckedIfReachable) {
        if (_pathLength == 0 ||
            glm::distance(_pathPoints[_pathLength - 1], _positionToCheckIfReachable) >= 0.2f)
            Message("OnPositionUnreachable", _positionToCheckIfReachable);
        _hasCheckedIfReachable = true;
    }

    const float flatLength = glm::length(flat);
    if (endOfPartial || flatLength < 0.3f) {
        // Three bands of flat distance: up to 0.03 the character is put on the point and the walk
        // ends; from 0.2 it still walks, slower outside cover; between them it settles. Settling
        // makes no move, so the stop is announced before the point is reached.
        if (flatLength <= 0.03f) {
            self.SetPosition(targetPosition);
            _mode = Mode::none;
        } else if (flatLength >= 0.2f) {
            move(flatDir, _motor->IsInCover() ? 1.0f : 0.5f, false);
        } else {
            // Close enough to stop walking: take cover and settle onto the
            // point at rate 6 without a movement input.
            _motor->InputImmediateCoverSearch();
            const float dt = time().deltaTime;
            // The share of the gap closed follows the frame time: 0.02 seconds gives 1 -
            // exp(-0.24), about 0.21, and a longer frame gives more.
            const float blend = std::clamp(1.0f - std::exp(-12.0f * dt), 0.0f, 1.0f);
            self.SetPosition(self.position() + (targetPosition - self.position()) * blend);
        }
        return;
    }

    if (_path->status == engine::NavMeshPathStatus::PathInvalid || _pathLength == 0) updatePath();
    const glm::vec3 next =
        _currentPathIndex + 1 < _pathLength ? _pathPoints[_currentPathIndex + 1] : targetPosition;
    // next is already chosen, so this step still heads for it even after the new plan.
    if (!navigation.IsOnNavMesh(next)) updatePath();

    glm::vec3 v = next - self.position();
    const float d = glm::length(v);
    if (d > kEpsilon) v /= d;
    if (d < 1.0f && _currentPathIndex + 1 < _pathLength) {
        // The corner is cut only where the straight line to the one after it
        // stays on the mesh: cut at the foot of a narrow stair, the walk would
        // run beside the stair and be held at the mesh's edge.
        const glm::vec3 after = _currentPathIndex + 2 < _pathLength
                                    ? _pathPoints[_currentPathIndex + 2]
                                    : targetPosition;
        // At 0.25 from the corner the index advances in any case, at 0.8 only with a clear line.
        // This frame still heads for the old corner.
        if (d < kCornerReached || !navigation.Raycast(self.position(), after)) ++_currentPathIndex;
    }
    // A drift above 0.12 bends the heading back towards the leg.
    if (offDist > 0.12f) v = NormalizedOrZero(v + offset);
    // Turns of less than about 26 degrees are not announced here, though the character still moves
    // along v.
    if (glm::dot(v, _direction) < 0.9f) updateDirection(v, false);
    move(v, _speed, false);
}
