/*
 * Casts one ray through the broadphase and turns what it meets into RaycastHit values. RayVisitor
 * takes each candidate that passes the callback's filter and either runs an exact shape test or
 * hands it to Bullet; both routes end in addSingleResult, where a RayCallback subclass decides
 * what to keep. Hits travel as fractions of ray.length, which includes the end allowance, and
 * become distances by multiplying with that same length. m_closestHitFraction is the shared state:
 * the visitor reads it as the reach still worth testing, and only NearestHitCallback lowers it.
 */
#include "engine/physics/RayQuery.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/BulletConversions.h"
#include "engine/physics/ColliderTable.h"
#include "engine/physics/ShapeRaycast.h"

namespace engine {
namespace {

// Keeps references to the table, filter and ray, so all three must outlive the cast.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const ColliderTable& colliders, const QueryFilter& filter, const RaySetup& ray)
        : colliders_(colliders), filter_(filter), ray_(ray) {
        // Bullet's default sub-simplex cast is off by millimetres on capsules.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // RayVisitor asks this before any shape test, so a refused collider can neither be reported
    // nor shorten the ray for those behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ColliderSettings& s = colliders_.SlotOf(object).settings;
        if ((filter_.layerMask & LayerBit(s.layer)) == 0) return false;
        if (s.isTrigger && !filter_.hitTriggers) return false;
        // Cover, character and ignore-list rules count only for a probe; other queries leave those
        // fields unread.
        if (filter_.probe) {
            if (s.isCover && !filter_.coversBlock) return false;
            if (s.isCharacter && !filter_.charactersBlock) return false;
            if (std::find(filter_.ignoreUserIds.begin(), filter_.ignoreUserIds.end(), s.userId) !=
                filter_.ignoreUserIds.end())
                return false;
        }
        // The caller's filter comes last, so it is asked only about colliders that passed the
        // layer, trigger and probe rules.
        return !filter_.accept || filter_.accept->Accepts(s.userId);
    }

protected:
    RaycastHit MakeHit(const btCollisionObject* object, const btVector3& hitNormal,
                       bool normalInWorldSpace, btScalar fraction) const {
        // The object's user index is its slot in the table, which leads from a Bullet object back
        // to its settings and id.
        const auto index = static_cast<std::uint32_t>(object->getUserIndex());
        const ColliderSlot& slot = colliders_.At(index);
        // Bullet may give the normal in the object's own frame; the basis alone turns it, since a
        // direction must not be moved by the position.
        btVector3 normal =
            normalInWorldSpace ? hitNormal : object->getWorldTransform().getBasis() * hitNormal;
        // A zero normal stays zero, as normalizing it would divide by zero.
        if (normal.length2() > 0) normal.normalize();
        RaycastHit hit;
        // The direction is unit, so this is in world units. A 10 unit ray is cast with length
        // 10.001, and fraction 0.5 gives 5.0005.
        hit.distance = fraction * ray_.length;
        hit.point = ray_.origin + ray_.direction * hit.distance;
        hit.normal = ToGlm(normal);
        hit.collider = colliders_.IdOf(index);
        hit.userId = slot.settings.userId;
        hit.layer = slot.settings.layer;
        hit.isTrigger = slot.settings.isTrigger;
        hit.hasRigidBody = slot.hasBody;
        return hit;
    }

    const ColliderTable& colliders_;
    const QueryFilter& filter_;
    const RaySetup& ray_;
};

// Leaves m_closestHitFraction at 1, so each collider is tested over the whole ray however near the
// earlier hits were.
class AllHitsCallback : public RayCallback {
public:
    AllHitsCallback(const ColliderTable& colliders, const QueryFilter& filter, const RaySetup& ray,
                    std::vector<RaycastHit>& hits)
        : RayCallback(colliders, filter, ray), hits_(hits) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        m_collisionObject = result.m_collisionObject;
        const RaycastHit hit = MakeHit(result.m_collisionObject, result.m_hitNormalLocal,
                                       normalInWorldSpace, result.m_hitFraction);
        // A mesh reports each triangle it crosses, one object at a time: keep
        // the nearest per collider.
        if (!hits_.empty() && hits_.back().collider == hit.collider) {
            // Triangles of one mesh met at 7, then 4, then 9 leave a single hit at 4.
            if (hit.distance < hits_.back().distance) hits_.back() = hit;
        } else {
            hits_.push_back(hit);
        }
        return m_closestHitFraction;
    }

private:
    std::vector<RaycastHit>& hits_;
};

// Keeps only what the nearest hit needs; the hit is made once, at the end.
class NearestHitCallback : public RayCallback {
public:
    using RayCallback::RayCallback;

    // Lowering m_closestHitFraction shortens the ray for later candidates: after a hit at 0.3 of a
    // 10.001 ray, the next shape is tested only up to about 3. An equal fraction replaces the
    // earlier hit.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        if (result.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            normal_ = result.m_hitNormalLocal;
            normalInWorldSpace_ = normalInWorldSpace;
        }
        // A probe needs only to know something blocks.
        return filter_.probe ? btScalar(0) : m_closestHitFraction;
    }

    // Call only after hasHit(), because MakeHit dereferences the stored object.
    RaycastHit Nearest() const {
        return MakeHit(m_collisionObject, normal_, normalInWorldSpace_, m_closestHitFraction);
    }

private:
    btVector3 normal_{0, 0, 0};
    bool normalInWorldSpace_ = true;
};

// The nearest by the distance a hit reports, the first met on a tie: what a
// walk over every hit would pick. The ray is not shortened as hits come in,
// so exactly the hits of that walk are compared.
class ClosestHitCallback : public RayCallback {
public:
    using RayCallback::RayCallback;

    // Compares the same product that MakeHit reports, so fractions that round to one distance
    // count as a tie, and the strict comparison keeps the first met. The null object check lets
    // the first hit in whatever distance_ holds.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const float distance = result.m_hitFraction * ray_.length;
        if (!m_collisionObject || distance < distance_) {
            distance_ = distance;
            fraction_ = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            normal_ = result.m_hitNormalLocal;
            normalInWorldSpace_ = normalInWorldSpace;
        }
        return m_closestHitFraction;
    }

    RaycastHit Closest() const {
        return MakeHit(m_collisionObject, normal_, normalInWorldSpace_, fraction_);
    }

private:
    float distance_ = 0.0f;
    // Kept apart from m_closestHitFraction, which must stay at 1 for the ray to keep its full
    // reach.
    btScalar fraction_ = 1;
    btVector3 normal_{0, 0, 0};
    bool normalInWorldSpace_ = true;
};

// Visits what the broadphase finds along the ray.
class RayVisitor : public btBroadphaseRayCallback {
public:
    RayVisitor(const RaySetup& ray, RayCallback& callback)
        : ray_(ray),
          callback_(callback),
          from_(ToBt(ray.origin)),
          to_(ToBt(ray.origin + ray.direction * ray.length)) {
        // Prepares the broadphase's box tests. A zero component gets a huge finite inverse instead
        // of a division by zero; direction (0, -1, 0) gives signs 0, 1, 0.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                ray.direction[i] == 0 ? BT_LARGE_FLOAT : 1.0f / ray.direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // With a unit direction the ray parameter is a distance, so its limit is the length
        // itself.
        m_lambda_max = ray.length;
        rayFrom_.setIdentity();
        rayFrom_.setOrigin(from_);
        rayTo_.setIdentity();
        rayTo_.setOrigin(to_);
    }

    void Cast(btDbvtBroadphase& broadphase) { broadphase.rayTest(from_, to_, *this); }

    bool process(const btBroadphaseProxy* proxy) override {
        if (callback_.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // rayTestSingle does not filter, so it must happen here. The object's own handle is passed
        // because the proxy given is const.
        if (!callback_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        const int type = shape->getShapeType();
        if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE &&
            type != CAPSULE_SHAPE_PROXYTYPE) {
            // Meshes take this route. Bullet calls addSingleResult itself, with fractions of the
            // same from-to segment, so they compare directly with those made below.
            btCollisionWorld::rayTestSingle(rayFrom_, rayTo_, object, shape, pose, callback_);
            return true;
        }
        const btMatrix3x3& basis = pose.getBasis();
        // A vector times the basis applies the inverse rotation. With the shape turned 90 degrees
        // about Y, a world +X direction becomes local +Z. Rotation keeps lengths, so local
        // distances are also world distances.
        const glm::vec3 o = ToGlm((from_ - pose.getOrigin()) * basis);  // into the shape's frame
        const glm::vec3 d = ToGlm(ToBt(ray_.direction) * basis);
        const float maxDistance = callback_.m_closestHitFraction * ray_.length;
        ShapeRayHit shapeHit;
        bool hit = false;
        if (type == BOX_SHAPE_PROXYTYPE) {
            // Bullet stores box extents shrunk by the collision margin; this getter returns the
            // full size.
            const auto* box = static_cast<const btBoxShape*>(shape);
            hit = RayBox(o, d, ToGlm(box->getHalfExtentsWithMargin()), maxDistance, shapeHit);
        } else if (type == SPHERE_SHAPE_PROXYTYPE) {
            const auto* sphere = static_cast<const btSphereShape*>(shape);
            hit = RaySphere(o, d, sphere->getRadius(), maxDistance, shapeHit);
        } else {
            // Bullet's half height covers only the cylindrical part, without the caps.
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            hit = RayCapsule(o, d, capsule->getRadius(), capsule->getHalfHeight(), maxDistance,
                             shapeHit);
        }
        if (hit) {
            btVector3 worldNormal = basis * ToBt(shapeHit.normal);
            // The normal is already turned back to world space, hence the true flag below, and
            // there is no triangle to describe, hence the null.
            btCollisionWorld::LocalRayResult result(object, nullptr, worldNormal,
                                                    shapeHit.distance / ray_.length);
            callback_.addSingleResult(result, true);
        }
        return true;
    }

private:
    const RaySetup& ray_;
    RayCallback& callback_;
    btVector3 from_, to_;
    btTransform rayFrom_, rayTo_;
};

}  // namespace

// Appends without clearing, so `hits` should arrive empty: a leftover last entry for the first
// collider met would be merged with its new hit.
void CastRayAll(const ColliderTable& colliders, const RaySetup& ray, const QueryFilter& filter,
                std::vector<RaycastHit>& hits) {
    AllHitsCallback callback(colliders, filter, ray, hits);
    RayVisitor(ray, callback).Cast(colliders.Broadphase());
}

// On a miss `hit` is left untouched.
bool CastRayNearest(const ColliderTable& colliders, const RaySetup& ray, const QueryFilter& filter,
                    RaycastHit* hit) {
    NearestHitCallback callback(colliders, filter, ray);
    RayVisitor(ray, callback).Cast(colliders.Broadphase());
    if (!callback.hasHit()) return false;
    if (hit) *hit = callback.Nearest();
    return true;
}

// Costs more than CastRayNearest, since no hit shortens the ray, but picks the same collider as a
// scan over CastRayAll's results.
bool CastRayClosest(const ColliderTable& colliders, const RaySetup& ray, const QueryFilter& filter,
                    RaycastHit* hit) {
    ClosestHitCallback callback(colliders, filter, ray);
    RayVisitor(ray, callback).Cast(colliders.Broadphase());
    if (!callback.hasHit()) return false;
    if (hit) *hit = callback.Closest();
    return true;
}

}  // namespace engine
