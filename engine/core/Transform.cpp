/*
 * Keeps a local position, rotation and scale per transform and derives world values from them
 * through the parent chain. Every local setter ends in MarkChanged, which raises the version of
 * the transform and its whole subtree, and the next world read sees the mismatch and calls
 * RefreshPose. World setters convert into the parent's space and go through the local setters, so
 * the local values stay the one source of truth. Euler angles are converted to and from
 * quaternions on demand and are not stored.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Maps an angle into 0 to 360, so -30 becomes 330. Values within 0.0005 of a full turn give 0, so
// rounding noise around zero does not flip between 0 and 359.9999.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0.0f;
    return d;
}

}  // namespace

// Yaw (Y) applied last, then pitch (X), then roll (Z): the editor's convention.
glm::quat QuatFromEulerDegrees(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerDegreesFromQuat(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // The clamp above matters here: rounding can push the sine just past 1, and asin would then
    // return NaN.
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 degrees yaw and roll turn about the same axis, so only their combination
    // can be read from the matrix.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::MarkChanged() {
    if (table()) world().NotePoseChange();
    BumpVersions();
}

void Transform::BumpVersions() {
    // Pose compares only a transform's own version, so every descendant has to be bumped or it
    // would keep a stale world pose. The cost grows with the size of the subtree.
    ++version_;
    for (Transform* c : children_) c->BumpVersions();
}

uint32_t Transform::poseVersion() const {
    return version_;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkChanged();
}

void Transform::SetLocalRotation(const glm::quat& r) {
    localRotation_ = glm::normalize(r);
    MarkChanged();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkChanged();
}

glm::vec3 Transform::localEulerAngles() const {
    return EulerDegreesFromQuat(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(QuatFromEulerDegrees(degrees));
}

void Transform::RefreshPose() const {
    // Scale applies first, then rotation, then translation. With a parent at x = 10 and scale 2, a
    // local x of 1 lands at world x = 12.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                            glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        // The parent's pose is refreshed first; its version moved with ours.
        const WorldPose& up = parent_->Pose();
        pose_.matrix = up.matrix * local;
        pose_.position = glm::vec3(up.matrix * glm::vec4(localPosition_, 1.0f));
        pose_.rotation = up.rotation * localRotation_;
        // Scales multiply per axis, apart from the matrix, so shear from a rotated child under an
        // unevenly scaled parent shows in the matrix alone.
        pose_.scale = up.scale * localScale_;
    } else {
        pose_.matrix = local;
        pose_.position = localPosition_;
        pose_.rotation = localRotation_;
        pose_.scale = localScale_;
    }
    pose_.version = version_;
}

void Transform::SetPosition(const glm::vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // Undoes the parent's full matrix, scale included: under a parent at x = 10 with scale 2,
    // world x = 12 is stored as local x = 1.
    SetLocalPosition(glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)));
}

void Transform::SetRotation(const glm::quat& r) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

glm::vec3 Transform::eulerAngles() const {
    return EulerDegreesFromQuat(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(QuatFromEulerDegrees(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::Rotate(const glm::vec3& degrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    SetLocalRotation(localRotation_ * QuatFromEulerDegrees(degrees));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target closer than about a millionth of a unit gives no direction, and the rotation is
    // left as it was.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // Within about 0.8 degrees of the up vector the sideways axis is undefined, as when looking
    // straight up with the default up, so Z stands in.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // quatLookAtLH looks down +Z, our forward.
    SetRotation(glm::quatLookAtLH(dir, up));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// An empty path gives this transform, and empty parts are skipped, so "a//b" equals "a/b". At each
// level only the first child with the name is followed: with two children called "Panel",
// "Panel/Icon" searches just the first.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Without the npos case, slash + 1 would wrap to 0 and the last part would be read
        // forever.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Counts a transform as a child of itself, which World::MayReparent relies on to refuse an object
// as its own parent. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject().sceneRoots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject().sceneRoots();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The list is already one shorter here, so in a list of four an index of 9 becomes 3, the last
    // place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, const_cast<Transform*>(this));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    gameObject().Reparent(parent, worldPositionStays);
}

}  // namespace engine
