/*
 * Moves a transform along a chain of points by share of path length, not by point index, so long
 * and short legs are crossed at the same speed. Play resets the clock and places the target,
 * Update then advances the clock and places it again each frame, and PlaceAt does the geometry
 * afresh from the points' current positions.
 */
#include "kits/services/CameraPathPlayer.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kit {

void CameraPathPlayer::Start() {
    int set = 0;
    for (const auto& p : points) set += p ? 1 : 0;
    if (set < 2)
        log().Info(fmt::format("The camera path \"{}\" has {} point{}; it needs two to play.",
                               gameObject().Path(), set, set == 1 ? "" : "s"));
}

void CameraPathPlayer::Play(float duration) {
    duration_ = std::max(duration, 0.0f);
    elapsed_ = 0.0f;
    playing_ = true;
    // Without a duration the target jumps straight to the end of the path and the playing ends in
    // this same call.
    PlaceAt(duration_ > 0.0f ? 0.0f : 1.0f);
    if (duration_ <= 0.0f) playing_ = false;
}

float CameraPathPlayer::progress() const {
    if (duration_ <= 0.0f) return playing_ ? 0.0f : 1.0f;
    return std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
}

void CameraPathPlayer::Update() {
    if (!playing_) return;
    elapsed_ += time().deltaTime;
    PlaceAt(progress());
    // Checked after placing, so the last frame still puts the target at the full fraction.
    if (elapsed_ >= duration_) playing_ = false;
}

void CameraPathPlayer::PlaceAt(float fraction) {
    engine::Transform& moved = target ? *target : transform();
    // The path's length over the points that are still there.
    float length = 0.0f;
    const engine::Transform* previous = nullptr;
    for (const auto& p : points) {
        if (!p) continue;
        if (previous) length += glm::distance(previous->position(), p->position());
        previous = p.get();
    }
    if (!previous) return;
    float along = fraction * length;
    previous = nullptr;
    for (const auto& p : points) {
        if (!p) continue;
        if (!previous) {
            previous = p.get();
            continue;
        }
        const float leg = glm::distance(previous->position(), p->position());
        // Legs of 2 and 6 with a fraction of 0.5 give 4 along: the first leg takes 2 off, and 2 /
        // 6 places the target a third into the second. Legs of no length are passed over, which
        // avoids a division by zero.
        if (along <= leg && leg > 0.0f) {
            const float t = along / leg;
            moved.SetPositionAndRotation(glm::mix(previous->position(), p->position(), t),
                                         glm::slerp(previous->rotation(), p->rotation(), t));
            return;
        }
        along -= leg;
        previous = p.get();
    }
    // Reached when rounding leaves a little distance over, or when all the points coincide or only
    // one is left.
    moved.SetPositionAndRotation(previous->position(), previous->rotation());
}

}  // namespace kit
