/*
 * Flies a helicopter along waypoints that travel with the player and decides when its gunner
 * fires. Awake finds the player through the main camera's control and detaches the waypoint
 * holder. FixedUpdate then steers the heading, moves the holder and tests range and facing, while
 * Update applies the heading as motion and advances the waypoint index. Both go through Flies, so
 * a crash, a missing target or a parked helicopter stops them alike.
 */
#include "game/enemies/HeliControler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/enemies/NPCAttackHeli.h"
#include "kits/first_person/CameraControl.h"
#include "kits/first_person/Walker.h"

void HeliControler::Awake() {
    // The loop stays with the player, not with the helicopter.
    if (waypointsHoder) waypointsHoder->SetParent(nullptr);
    attackHeli = GetComponent<NPCAttackHeli>();
    if (engine::Camera* cam = engine::Camera::main(world())) {
        if (auto* control = cam->GetComponent<kit::CameraControl>()) playerObj = control->playerObj;
    }
    if (engine::GameObject* player = playerObj.get()) {
        playerTransform = &player->transform();
        target = playerTransform;
        FPSWalker = player->GetComponent<kit::Walker>();
        if (FPSWalker) targetEyeHeight = FPSWalker->capsuleHeight * 0.25f;
        lastVisibleTargetPosition =
            playerTransform->position() + playerTransform->up() * targetEyeHeight;
    }
    searchMask = kSearchMask;
    xform = &transform();
    currentHeading = transform().forward();
    // Without waypoints there is no route to follow, so the component switches itself off.
    if (waypoints.empty()) {
        log().Info("No waypoints on " + gameObject().name);
        SetEnabled(false);
    }
    targetwaypoint = 0;
    body = GetComponent<engine::Rigidbody>();
}

void HeliControler::Start() {
    // On the first frame: the rotor's sound starts when its object comes on,
    // after this object's own set-up.
    if (notMoving && backRotor) {
        if (auto* rotorSound = backRotor->GetComponent<engine::AudioSource>()) rotorSound->Pause();
    }
    TraceState(notMoving ? "parked" : "flying");
}

bool HeliControler::Flies() const {
    return !isDestroyed && target && !notMoving;
}

void HeliControler::Update() {
    if (!Flies()) return;
    if (topRotor) topRotor->Rotate({0.0f, kRotationSpeed, 0.0f});
    if (backRotor) backRotor->Rotate({kRotationSpeed, 0.0f, 0.0f});
    // The heading carries distance, so at speed 1.5 a heading 10 units long gives 15 units per
    // second. Without a rigidbody the step has to be scaled by deltaTime here.
    if (engine::Rigidbody* rb = body.get())
        rb->SetVelocity(currentHeading * speed);
    else
        transform().Translate(currentHeading * time().deltaTime * speed);
    // The rotation heading starts at zero and is filled by FixedUpdate; until then there is no
    // direction to look along.
    if (faceHeading && glm::dot(currentHeadingRotation, currentHeadingRotation) > 1e-12f)
        transform().LookAt(transform().position() + currentHeadingRotation);

    if (targetwaypoint < 0 || targetwaypoint >= static_cast<int>(waypoints.size())) return;
    const engine::Transform* point = waypoints[targetwaypoint].get();
    if (!point || glm::distance(point->position(), transform().position()) > waypointRadius) return;
    if (++targetwaypoint < static_cast<int>(waypoints.size())) return;
    // The index goes back to 0 before the loop test, so it is in range whether the route repeats
    // or ends.
    targetwaypoint = 0;
    if (!loop) {
        TraceState("at the end of its route");
        SetEnabled(false);
    }
}

void HeliControler::FixedUpdate() {
    if (!Flies()) return;
    const float dt = time().deltaTime;
    if (targetwaypoint >= 0 && targetwaypoint < static_cast<int>(waypoints.size())) {
        if (const engine::Transform* point = waypoints[targetwaypoint].get()) {
            const glm::vec3 h = point->position() - transform().position();
            // The heading is not normalised: the farther the waypoint, the faster.
            currentHeading = glm::mix(currentHeading, h, std::clamp(damping * dt, 0.0f, 1.0f));
            // The nose uses twice the damping and so leads the flight path. With damping 0.1 and a
            // step of 0.02 s, the heading closes 0.002 of its gap and the rotation 0.004.
            currentHeadingRotation =
                glm::mix(currentHeadingRotation, h, std::clamp(2.0f * damping * dt, 0.0f, 1.0f));
        }
    }
    const glm::vec3 player = target->position();
    if (engine::Transform* holder = waypointsHoder.get(); holder && holder->position() != player)
        holder->SetPosition(player);

    const glm::vec3 toPlayer = player - transform().position();
    const float length = glm::length(toPlayer);
    // The length test comes first, so standing exactly on the player counts as not facing him
    // instead of dividing by zero.
    dirTowardsTarget =
        length > 1e-6f && glm::dot(toPlayer / length, transform().forward()) >= kFacingDot;
    const glm::vec3 centre = waypointsHoder ? waypointsHoder->position() : player;
    const float d = glm::distance(transform().position(), centre);
    // With the default bounds of 0 and 0 no distance passes, so content must set the ring before
    // this helicopter can fire.
    const bool fire = startFireRadiousMin < d && d < startFireRadiousMax && dirTowardsTarget;
    if (fire) {
        lastVisibleTargetPosition = player + target->up() * targetEyeHeight;
        if (NPCAttackHeli* gunner = attackHeli.get()) gunner->Fire();
    }
    if (fire != firing_) {
        firing_ = fire;
        TraceState(fire ? "firing" : "flying");
    }
}

void HeliControler::OnDestroy() {
    // Awake took the holder out of the helicopter's hierarchy, so it has to be destroyed
    // separately or it would outlive its owner.
    if (engine::Transform* holder = waypointsHoder.get()) world().Destroy(&holder->gameObject());
    TraceState("removed");
}

void HeliControler::TraceState(const char* state) {
    if (world().trace) world().Emit(fmt::format("helicopter: {} {}", gameObject().Path(), state));
}
