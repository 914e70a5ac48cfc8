#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

namespace engine {
namespace {

constexpr float kMaxRayDistance = 100000.0f;  // world units
constexpr float kRayEndAllowance = 0.001f;    // a surface at the ray's end still counts
constexpr float kMinMass = 0.001f;            // kg
constexpr float kBoxMargin = 0.04f;           // Bullet's default convex margin

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

// Float noise from a transform round trip must not count as a move (that would
// teleport a body every frame and keep it awake).
bool PoseDiffers(const glm::vec3& p0, const glm::quat& q0, const glm::vec3& p1,
                 const glm::quat& q1) {
    const float scale = std::max({1.0f, std::abs(p1.x), std::abs(p1.y), std::abs(p1.z)});
    const float posTolerance = 1e-6f * scale;
    for (int i = 0; i < 3; ++i)
        if (std::abs(p0[i] - p1[i]) > posTolerance) return true;
    for (int i = 0; i < 4; ++i)
        if (std::abs(q0[i] - q1[i]) > 1e-6f) return true;
    return false;
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

enum class PairRule { Reject, Contact, Trigger };

struct RaySetup {
    btVector3 from;
    btVector3 to;
    glm::vec3 origin;
    glm::vec3 direction;  // unit
    float length = 0.0f;  // of the cast, allowance included
};

}  // namespace

struct PhysicsWorld::Impl {
    struct Slot {
        std::uint32_t generation = 1;
        bool live = false;
        bool inWorld = false;
        bool hasBody = false;
        ColliderSettings settings;
        RigidBodySettings body;
        glm::vec3 position{0.0f};  // owner pose as last set
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::vector<float> meshVertices;
        std::vector<int> meshIndices;
        std::unique_ptr<btTriangleIndexVertexArray> mesh;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> object;

        bool IsDynamic() const { return hasBody && !body.isKinematic; }
    };

    // A pair touching at the end of a step.
    struct LivePair {
        std::uint64_t key = 0;
        bool trigger = false;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};  // from the higher-index collider towards the lower
    };

    // Layer matrix and trigger/body rules decide which pairs Bullet considers at all.
    class PairFilter : public btOverlapFilterCallback {
    public:
        explicit PairFilter(const Impl& impl) : impl_(impl) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl_.Rule(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject)) !=
                   PairRule::Reject;
        }

    private:
        const Impl& impl_;
    };

    // Trigger pairs stay in the narrowphase even when both sides sleep or are
    // static, so a trigger is never left just because nothing moved.
    class Dispatcher : public btCollisionDispatcher {
    public:
        Dispatcher(btCollisionConfiguration* config, const Impl& impl)
            : btCollisionDispatcher(config), impl_(impl) {}
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            switch (impl_.Rule(a, b)) {
                case PairRule::Reject:
                    return false;
                case PairRule::Trigger:
                    return true;
                case PairRule::Contact:
                    return btCollisionDispatcher::needsCollision(a, b);
            }
            return false;
        }

    private:
        const Impl& impl_;
    };

    class RayCallback;
    class AllHitsCallback;
    class NearestHitCallback;
    class RayVisitor;

    void CastRay(const RaySetup& ray, RayCallback& callback) const;

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, *this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter pairFilter{*this};

    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveCount = 0;
    std::uint32_t layerMatrix[kLayerCount];
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<LivePair> previousPairs;  // sorted by key
    std::vector<LivePair> currentPairs;
    std::vector<ContactEvent> events;

    Impl() {
        std::fill(std::begin(layerMatrix), std::end(layerMatrix), kAllLayers);
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
        world.setGravity(ToBt(gravity));
        // Static colliders sleep; only moved ones refresh their bounds.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& slot : slots)
            if (slot.live && slot.inWorld) world.removeRigidBody(slot.object.get());
    }

    Slot* Find(ColliderId id) {
        if (id.index >= slots.size()) return nullptr;
        Slot& slot = slots[id.index];
        return slot.live && slot.generation == id.generation ? &slot : nullptr;
    }
    const Slot* Find(ColliderId id) const { return const_cast<Impl*>(this)->Find(id); }

    const Slot& SlotOf(const btCollisionObject* object) const {
        return slots[static_cast<std::size_t>(object->getUserIndex())];
    }

    ColliderId IdOf(std::uint32_t index) const { return {index, slots[index].generation}; }

    PairRule Rule(const btCollisionObject* a, const btCollisionObject* b) const {
        const Slot& sa = SlotOf(a);
        const Slot& sb = SlotOf(b);
        if ((layerMatrix[sa.settings.layer] & LayerBit(sb.settings.layer)) == 0)
            return PairRule::Reject;
        if (sa.settings.isTrigger || sb.settings.isTrigger) return PairRule::Trigger;
        if (sa.IsDynamic() || sb.IsDynamic()) return PairRule::Contact;
        return PairRule::Reject;
    }

    btTransform ShapeTransform(const Slot& slot) const {
        const btQuaternion rotation = ToBt(slot.rotation);
        const glm::vec3 origin = slot.position + slot.rotation * slot.settings.center;
        return btTransform(rotation, ToBt(origin));
    }

    void OwnerPoseFromBody(const Slot& slot, glm::vec3& position, glm::quat& rotation) const {
        const btTransform& t = slot.object->getWorldTransform();
        rotation = ToGlm(t.getRotation());
        position = ToGlm(t.getOrigin()) - rotation * slot.settings.center;
    }

    // Mass, flags, gravity, damping and factors; the object must be out of the world.
    void ConfigureObject(Slot& slot) {
        btRigidBody& object = *slot.object;
        int flags = object.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (slot.settings.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (slot.IsDynamic()) {
            btVector3 inertia(0, 0, 0);
            slot.shape->calculateLocalInertia(slot.body.mass, inertia);
            object.setMassProps(slot.body.mass, inertia);
            flags &= ~btCollisionObject::CF_STATIC_OBJECT;
            object.setCollisionFlags(flags);
            object.updateInertiaTensor();
            object.forceActivationState(ACTIVE_TAG);
            object.setDeactivationTime(0);
        } else {
            object.setMassProps(0, btVector3(0, 0, 0));
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            if (slot.hasBody) {
                // Kinematic: moved by SetPose, Bullet derives its velocity.
                flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT;
                object.forceActivationState(DISABLE_DEACTIVATION);
            }
            object.setCollisionFlags(flags);
            object.setLinearVelocity(btVector3(0, 0, 0));
            object.setAngularVelocity(btVector3(0, 0, 0));
        }
        if (slot.hasBody) {
            ApplyGravity(slot);
            ApplyConstraints(slot);
            object.setDamping(1.0f - std::exp(-std::max(0.0f, slot.body.drag)),
                              1.0f - std::exp(-std::max(0.0f, slot.body.angularDrag)));
        }
    }

    void ApplyGravity(Slot& slot) {
        btRigidBody& object = *slot.object;
        if (slot.body.useGravity && slot.IsDynamic()) {
            object.setFlags(object.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            object.setGravity(ToBt(gravity));
        } else {
            object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            object.setGravity(btVector3(0, 0, 0));
        }
    }

    void ApplyConstraints(Slot& slot) {
        const auto c = slot.body.constraints;
        auto free = [c](RigidBodyConstraints f) { return HasConstraint(c, f) ? 0.0f : 1.0f; };
        slot.object->setLinearFactor(btVector3(free(RigidBodyConstraints::FreezePositionX),
                                               free(RigidBodyConstraints::FreezePositionY),
                                               free(RigidBodyConstraints::FreezePositionZ)));
        slot.object->setAngularFactor(btVector3(free(RigidBodyConstraints::FreezeRotationX),
                                                free(RigidBodyConstraints::FreezeRotationY),
                                                free(RigidBodyConstraints::FreezeRotationZ)));
        if (slot.IsDynamic()) {
            slot.object->setLinearVelocity(slot.object->getLinearVelocity() *
                                           slot.object->getLinearFactor());
            slot.object->setAngularVelocity(slot.object->getAngularVelocity() *
                                            slot.object->getAngularFactor());
        }
    }

    // The object's transform is always current (SetPose writes it even while
    // out of the world), so insertion keeps it.
    void Insert(Slot& slot) {
        btRigidBody* object = slot.object.get();
        object->setInterpolationWorldTransform(object->getWorldTransform());
        world.addRigidBody(object, static_cast<int>(LayerBit(slot.settings.layer)), -1);
        if (slot.IsDynamic()) object->activate(true);
        slot.inWorld = true;
    }

    void Extract(Slot& slot) {
        world.removeRigidBody(slot.object.get());
        slot.inWorld = false;
    }

    // Changes that alter how the broadphase filters a collider take effect on
    // re-insertion; live pairs are kept so the next step's comparison decides.
    template <typename Change>
    void Reinsert(Slot& slot, Change&& change) {
        const bool wasInWorld = slot.inWorld;
        if (slot.IsDynamic()) OwnerPoseFromBody(slot, slot.position, slot.rotation);
        if (wasInWorld) Extract(slot);
        change();
        ConfigureObject(slot);
        if (wasInWorld) Insert(slot);
    }

    ColliderId Create(const ColliderSettings& settings, std::unique_ptr<btCollisionShape> shape,
                      const std::optional<RigidBodySettings>& body) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& slot = slots[index];
        slot.live = true;
        slot.settings = settings;
        slot.position = settings.position;
        slot.rotation = settings.rotation;
        slot.hasBody = body.has_value();
        slot.body = body.value_or(RigidBodySettings{});
        slot.body.mass = std::max(kMinMass, slot.body.mass);
        slot.shape = std::move(shape);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.shape.get());
        slot.object = std::make_unique<btRigidBody>(info);
        slot.object->setUserIndex(static_cast<int>(index));
        ConfigureObject(slot);
        slot.object->setWorldTransform(ShapeTransform(slot));
        if (settings.inWorld) Insert(slot);
        ++liveCount;
        return {index, slot.generation};
    }

    void Destroy(ColliderId id) {
        Slot* slot = Find(id);
        if (!slot) return;
        if (slot->inWorld) {
            Extract(*slot);
            EndPairsOf(id.index);
        }
        slot->object.reset();
        slot->shape.reset();
        slot->mesh.reset();
        slot->meshVertices = {};
        slot->meshIndices = {};
        slot->live = false;
        if (++slot->generation == 0) slot->generation = 1;
        freeSlots.push_back(id.index);
        --liveCount;
    }

    void QueueEvent(ContactKind kind, std::uint32_t a, std::uint32_t b, const LivePair& pair) {
        ContactEvent e;
        e.kind = kind;
        e.a = IdOf(a);
        e.b = IdOf(b);
        e.userA = slots[a].settings.userId;
        e.userB = slots[b].settings.userId;
        if (kind == ContactKind::CollisionEnter) {
            e.point = pair.point;
            e.normal = pair.normal;
        }
        events.push_back(e);
    }

    void PairEnded(const LivePair& pair) {
        if (!pair.trigger) return;
        QueueEvent(ContactKind::TriggerExit, static_cast<std::uint32_t>(pair.key >> 32),
                   static_cast<std::uint32_t>(pair.key), pair);
    }

    void PairBegan(const LivePair& pair) {
        QueueEvent(pair.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter,
                   static_cast<std::uint32_t>(pair.key >> 32), static_cast<std::uint32_t>(pair.key),
                   pair);
    }

    // A collider leaving the world ends its pairs now, while both ids still
    // name the colliders involved.
    void EndPairsOf(std::uint32_t index) {
        auto involves = [index](const LivePair& p) {
            return static_cast<std::uint32_t>(p.key >> 32) == index ||
                   static_cast<std::uint32_t>(p.key) == index;
        };
        for (const auto& pair : previousPairs)
            if (involves(pair)) PairEnded(pair);
        previousPairs.erase(std::remove_if(previousPairs.begin(), previousPairs.end(), involves),
                            previousPairs.end());
    }

    bool WasLive(std::uint64_t key, bool trigger) const {
        auto it = std::lower_bound(previousPairs.begin(), previousPairs.end(), key,
                                   [](const LivePair& p, std::uint64_t k) { return p.key < k; });
        return it != previousPairs.end() && it->key == key && it->trigger == trigger;
    }

    void CollectTouchingPairs() {
        currentPairs.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const int points = manifold->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = manifold->getBody0();
            const btCollisionObject* o1 = manifold->getBody1();
            // Manifolds of pairs that stopped being simulated keep stale points.
            const PairRule rule = Rule(o0, o1);
            if (rule == PairRule::Reject) continue;
            int deepest = 0;
            for (int p = 1; p < points; ++p)
                if (manifold->getContactPoint(p).getDistance() <
                    manifold->getContactPoint(deepest).getDistance())
                    deepest = p;
            const btManifoldPoint& point = manifold->getContactPoint(deepest);
            const auto i0 = static_cast<std::uint32_t>(o0->getUserIndex());
            const auto i1 = static_cast<std::uint32_t>(o1->getUserIndex());
            LivePair pair;
            pair.key = PairKey(i0, i1);
            pair.trigger = rule == PairRule::Trigger;
            // A pair starts touching at zero distance and stays touching while
            // Bullet keeps contact points (a few cm), so resting contacts do
            // not flicker.
            if (point.getDistance() > 0 && !WasLive(pair.key, pair.trigger)) continue;
            pair.point = ToGlm(point.getPositionWorldOnB());
            // Bullet's normal points from body1 towards body0.
            const glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
            pair.normal = i0 < i1 ? normal : -normal;
            currentPairs.push_back(pair);
        }
        std::sort(currentPairs.begin(), currentPairs.end(),
                  [](const LivePair& a, const LivePair& b) { return a.key < b.key; });
        currentPairs.erase(
            std::unique(currentPairs.begin(), currentPairs.end(),
                        [](const LivePair& a, const LivePair& b) { return a.key == b.key; }),
            currentPairs.end());
    }

    void ReportPairChanges() {
        std::size_t i = 0, j = 0;
        while (i < previousPairs.size() || j < currentPairs.size()) {
            if (j == currentPairs.size() ||
                (i < previousPairs.size() && previousPairs[i].key < currentPairs[j].key)) {
                PairEnded(previousPairs[i++]);
            } else if (i == previousPairs.size() || currentPairs[j].key < previousPairs[i].key) {
                PairBegan(currentPairs[j++]);
            } else {
                if (previousPairs[i].trigger != currentPairs[j].trigger) {
                    PairEnded(previousPairs[i]);
                    PairBegan(currentPairs[j]);
                }
                ++i;
                ++j;
            }
        }
        previousPairs.swap(currentPairs);
    }
};

// --- Ray queries -----------------------------------------------------------

namespace {

bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                RaySetup& ray) {
    const float dirLength = glm::length(direction);
    if (!(dirLength > 0.0f) || !std::isfinite(dirLength) || !(maxDistance > 0.0f)) return false;
    ray.origin = origin;
    ray.direction = direction / dirLength;
    ray.length = std::min(maxDistance, kMaxRayDistance) + kRayEndAllowance;
    ray.from = ToBt(origin);
    ray.to = ToBt(origin + ray.direction * ray.length);
    return true;
}

// Exact ray tests for the primitive shapes, in the shape's own frame (the ray
// direction unit length). Bullet's general convex cast costs about a
// microsecond per shape; these cost a few tens of nanoseconds. A ray that
// starts inside the shape does not hit it. `t` is the distance to the entry.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, float maxT, float& t,
            btVector3& normal) {
    float enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(o[i]) > half[i]) inside = false;
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > half[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t0 = (-half[i] - o[i]) * inv, t1 = (half[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (inside || axis < 0 || enter < 0 || enter > maxT) return false;
    t = enter;
    normal.setZero();
    normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

// Roots are found from the ray's closest approach to the centre rather than
// the textbook quadratic, which loses centimetres to cancellation when a far
// ray grazes the shape.
bool RaySphere(const btVector3& o, const btVector3& d, float radius, float maxT, float& t,
               btVector3& normal) {
    if (o.length2() <= radius * radius) return false;  // inside
    const float closest = -o.dot(d);
    const float disc = radius * radius - (o + d * closest).length2();
    if (disc < 0) return false;
    const float enter = closest - std::sqrt(disc);
    if (enter < 0 || enter > maxT) return false;
    t = enter;
    normal = (o + d * enter) / radius;
    return true;
}

// Capsule along local Y: a cylinder of half height `halfHeight` capped by two
// hemispheres. Entering the union of the cylinder and both end spheres from
// outside means entering whichever piece comes first.
bool RayCapsule(const btVector3& o, const btVector3& d, float radius, float halfHeight, float maxT,
                float& t, btVector3& normal) {
    const float y = std::clamp(o.y(), -halfHeight, halfHeight);
    if ((o - btVector3(0, y, 0)).length2() <= radius * radius) return false;  // inside
    bool found = false;
    float best = maxT;
    const float a = d.x() * d.x() + d.z() * d.z();
    if (a > 1e-12f) {
        // The side, seen from above: a circle met by the ray's projection.
        const float closest = -(o.x() * d.x() + o.z() * d.z()) / a;
        const float qx = o.x() + d.x() * closest, qz = o.z() + d.z() * closest;
        const float disc = (radius * radius - (qx * qx + qz * qz)) / a;
        if (disc >= 0) {
            const float enter = closest - std::sqrt(disc);
            const float hitY = o.y() + d.y() * enter;
            if (enter >= 0 && enter <= best && std::abs(hitY) <= halfHeight) {
                best = enter;
                normal = btVector3(o.x() + d.x() * enter, 0, o.z() + d.z() * enter) / radius;
                found = true;
            }
        }
    }
    for (float cap : {halfHeight, -halfHeight}) {
        const btVector3 center(0, cap, 0);
        float enter;
        btVector3 n;
        if (RaySphere(o - center, d, radius, best, enter, n) && (!found || enter < best)) {
            best = enter;
            normal = n;
            found = true;
        }
    }
    if (found) t = best;
    return found;
}

}  // namespace

namespace {

// Which colliders a query sees.
struct QueryFilter {
    LayerMask layerMask = kAllLayers;
    bool hitTriggers = true;
    bool probe = false;  // free-space probe rules below apply
    bool coversBlock = true;
    bool charactersBlock = false;
    std::span<const std::uint64_t> ignoreUserIds;
};

}  // namespace

class PhysicsWorld::Impl::RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const Impl& impl, const QueryFilter& filter, const RaySetup& ray)
        : impl_(impl), filter_(filter), ray_(ray) {
        // Bullet's default sub-simplex cast is off by millimetres on capsules.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ColliderSettings& s = impl_.SlotOf(object).settings;
        if ((filter_.layerMask & LayerBit(s.layer)) == 0) return false;
        if (s.isTrigger && !filter_.hitTriggers) return false;
        if (filter_.probe) {
            if (s.isCover && !filter_.coversBlock) return false;
            if (s.isCharacter && !filter_.charactersBlock) return false;
            if (std::find(filter_.ignoreUserIds.begin(), filter_.ignoreUserIds.end(), s.userId) !=
                filter_.ignoreUserIds.end())
                return false;
        }
        return true;
    }

protected:
    RaycastHit MakeHit(const btCollisionWorld::LocalRayResult& result,
                       bool normalInWorldSpace) const {
        const btCollisionObject* object = result.m_collisionObject;
        const auto index = static_cast<std::uint32_t>(object->getUserIndex());
        const auto& slot = impl_.slots[index];
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.length2() > 0) normal.normalize();
        RaycastHit hit;
        hit.distance = result.m_hitFraction * ray_.length;
        hit.point = ray_.origin + ray_.direction * hit.distance;
        hit.normal = ToGlm(normal);
        hit.collider = impl_.IdOf(index);
        hit.userId = slot.settings.userId;
        hit.layer = slot.settings.layer;
        hit.isTrigger = slot.settings.isTrigger;
        hit.hasRigidBody = slot.hasBody;
        return hit;
    }

    const Impl& impl_;
    const QueryFilter& filter_;
    const RaySetup& ray_;
};

class PhysicsWorld::Impl::AllHitsCallback : public RayCallback {
public:
    AllHitsCallback(const Impl& impl, const QueryFilter& filter, const RaySetup& ray,
                    std::vector<RaycastHit>& hits)
        : RayCallback(impl, filter, ray), hits_(hits) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        m_collisionObject = result.m_collisionObject;
        const RaycastHit hit = MakeHit(result, normalInWorldSpace);
        // A mesh reports each triangle it crosses, one object at a time: keep
        // the nearest per collider.
        if (!hits_.empty() && hits_.back().collider == hit.collider) {
            if (hit.distance < hits_.back().distance) hits_.back() = hit;
        } else {
            hits_.push_back(hit);
        }
        return m_closestHitFraction;
    }

private:
    std::vector<RaycastHit>& hits_;
};

class PhysicsWorld::Impl::NearestHitCallback : public RayCallback {
public:
    using RayCallback::RayCallback;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        if (result.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            hit = MakeHit(result, normalInWorldSpace);
        }
        // A probe needs only to know something blocks.
        return filter_.probe ? btScalar(0) : m_closestHitFraction;
    }

    RaycastHit hit;
};

// Walks the broadphase along the ray; primitive shapes are tested exactly
// here, meshes through Bullet's triangle ray test.
class PhysicsWorld::Impl::RayVisitor : public btBroadphaseRayCallback {
public:
    RayVisitor(const RaySetup& ray, RayCallback& callback) : ray_(ray), callback_(callback) {
        const btVector3 dir = ToBt(ray.direction);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = ray.length;
        rayFrom_.setIdentity();
        rayFrom_.setOrigin(ray.from);
        rayTo_.setIdentity();
        rayTo_.setOrigin(ray.to);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (callback_.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!callback_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        const int type = shape->getShapeType();
        if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE &&
            type != CAPSULE_SHAPE_PROXYTYPE) {
            btCollisionWorld::rayTestSingle(rayFrom_, rayTo_, object, shape, pose, callback_);
            return true;
        }
        const btMatrix3x3& basis = pose.getBasis();
        const btVector3 o = (ray_.from - pose.getOrigin()) * basis;  // into the shape's frame
        const btVector3 d = ToBt(ray_.direction) * basis;
        const float maxT = callback_.m_closestHitFraction * ray_.length;
        float t = 0;
        btVector3 normal;
        bool hit = false;
        if (type == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(shape);
            hit = RayBox(o, d, box->getHalfExtentsWithMargin(), maxT, t, normal);
        } else if (type == SPHERE_SHAPE_PROXYTYPE) {
            hit = RaySphere(o, d, static_cast<const btSphereShape*>(shape)->getRadius(), maxT, t,
                            normal);
        } else {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            hit = RayCapsule(o, d, capsule->getRadius(), capsule->getHalfHeight(), maxT, t, normal);
        }
        if (hit) {
            btVector3 worldNormal = basis * normal;
            btCollisionWorld::LocalRayResult result(object, nullptr, worldNormal, t / ray_.length);
            callback_.addSingleResult(result, true);
        }
        return true;
    }

private:
    const RaySetup& ray_;
    RayCallback& callback_;
    btTransform rayFrom_, rayTo_;
};

void PhysicsWorld::Impl::CastRay(const RaySetup& ray, RayCallback& callback) const {
    RayVisitor visitor(ray, callback);
    // Bullet's ray walk does not change the broadphase, but is not marked const.
    const_cast<btDbvtBroadphase&>(broadphase).rayTest(ray.from, ray.to, visitor);
}

// --- PhysicsWorld ----------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::CreateBox(const ColliderSettings& settings, const glm::vec3& halfExtents,
                                   const std::optional<RigidBodySettings>& body) {
    if (!ValidLayer(settings.layer)) return {};
    if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return {};
    auto shape = std::make_unique<btBoxShape>(ToBt(halfExtents));
    // Bullet keeps the margin inside the box; thin walls need a thinner one.
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    shape->setMargin(std::min(kBoxMargin, smallest * 0.5f));
    return impl_->Create(settings, std::move(shape), body);
}

ColliderId PhysicsWorld::CreateSphere(const ColliderSettings& settings, float radius,
                                      const std::optional<RigidBodySettings>& body) {
    if (!ValidLayer(settings.layer) || !(radius > 0)) return {};
    return impl_->Create(settings, std::make_unique<btSphereShape>(radius), body);
}

ColliderId PhysicsWorld::CreateCapsule(const ColliderSettings& settings, float radius, float height,
                                       const std::optional<RigidBodySettings>& body) {
    if (!ValidLayer(settings.layer) || !(radius > 0)) return {};
    const float cylinder = std::max(0.0f, height - 2.0f * radius);
    return impl_->Create(settings, std::make_unique<btCapsuleShape>(radius, cylinder), body);
}

ColliderId PhysicsWorld::CreateMesh(const ColliderSettings& settings,
                                    std::span<const glm::vec3> vertices,
                                    std::span<const std::uint32_t> indices) {
    if (!ValidLayer(settings.layer)) return {};
    if (indices.empty() || indices.size() % 3 != 0) return {};
    if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) return {};
    std::vector<float> meshVertices;
    meshVertices.reserve(vertices.size() * 3);
    for (const auto& v : vertices) meshVertices.insert(meshVertices.end(), {v.x, v.y, v.z});
    std::vector<int> meshIndices(indices.begin(), indices.end());
    auto mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(meshIndices.size() / 3), meshIndices.data(), 3 * sizeof(int),
        static_cast<int>(vertices.size()), meshVertices.data(), 3 * sizeof(float));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
    const ColliderId id = impl_->Create(settings, std::move(shape), std::nullopt);
    // The vectors' buffers move with them, so the mesh's pointers stay valid.
    auto& slot = impl_->slots[id.index];
    slot.meshVertices = std::move(meshVertices);
    slot.meshIndices = std::move(meshIndices);
    slot.mesh = std::move(mesh);
    return id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    impl_->Destroy(id);
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return impl_->Find(id) != nullptr;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->liveCount;
}

std::uint64_t PhysicsWorld::GetUserId(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    return slot ? slot->settings.userId : 0;
}

void PhysicsWorld::AddToWorld(ColliderId id) {
    auto* slot = impl_->Find(id);
    if (slot && !slot->inWorld) impl_->Insert(*slot);
}

void PhysicsWorld::RemoveFromWorld(ColliderId id) {
    auto* slot = impl_->Find(id);
    if (!slot || !slot->inWorld) return;
    impl_->Extract(*slot);
    impl_->EndPairsOf(id.index);
}

bool PhysicsWorld::IsInWorld(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    return slot && slot->inWorld;
}

void PhysicsWorld::SetPose(ColliderId id, const glm::vec3& position, const glm::quat& rotation) {
    auto* slot = impl_->Find(id);
    if (!slot) return;
    glm::vec3 currentPosition = slot->position;
    glm::quat currentRotation = slot->rotation;
    if (slot->IsDynamic()) impl_->OwnerPoseFromBody(*slot, currentPosition, currentRotation);
    if (!PoseDiffers(currentPosition, currentRotation, position, rotation)) return;
    slot->position = position;
    slot->rotation = rotation;
    btRigidBody& object = *slot->object;
    object.setWorldTransform(impl_->ShapeTransform(*slot));
    if (slot->IsDynamic()) {
        object.setInterpolationWorldTransform(object.getWorldTransform());
        object.activate(true);
    }
    if (slot->inWorld) impl_->world.updateSingleAabb(&object);
}

bool PhysicsWorld::GetPose(ColliderId id, glm::vec3& position, glm::quat& rotation) const {
    const auto* slot = impl_->Find(id);
    if (!slot) return false;
    if (slot->IsDynamic()) {
        impl_->OwnerPoseFromBody(*slot, position, rotation);
    } else {
        position = slot->position;
        rotation = slot->rotation;
    }
    return true;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    auto* slot = impl_->Find(id);
    if (!slot || !ValidLayer(layer) || slot->settings.layer == layer) return;
    impl_->Reinsert(*slot, [&] { slot->settings.layer = layer; });
}

int PhysicsWorld::GetLayer(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    return slot ? slot->settings.layer : 0;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
    auto* slot = impl_->Find(id);
    if (!slot || slot->settings.isTrigger == isTrigger) return;
    impl_->Reinsert(*slot, [&] { slot->settings.isTrigger = isTrigger; });
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    return slot && slot->settings.isTrigger;
}

void PhysicsWorld::SetCover(ColliderId id, bool isCover) {
    if (auto* slot = impl_->Find(id)) slot->settings.isCover = isCover;
}

void PhysicsWorld::SetCharacter(ColliderId id, bool isCharacter) {
    if (auto* slot = impl_->Find(id)) slot->settings.isCharacter = isCharacter;
}

bool PhysicsWorld::HasRigidBody(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    return slot && slot->hasBody;
}

void PhysicsWorld::SetVelocity(ColliderId id, const glm::vec3& velocity) {
    auto* slot = impl_->Find(id);
    if (!slot || !slot->IsDynamic()) return;
    slot->object->setLinearVelocity(ToBt(velocity) * slot->object->getLinearFactor());
    slot->object->activate(true);
}

glm::vec3 PhysicsWorld::GetVelocity(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    if (!slot || !slot->hasBody) return glm::vec3(0.0f);
    return ToGlm(slot->object->getLinearVelocity());
}

void PhysicsWorld::SetAngularVelocity(ColliderId id, const glm::vec3& radiansPerSecond) {
    auto* slot = impl_->Find(id);
    if (!slot || !slot->IsDynamic()) return;
    slot->object->setAngularVelocity(ToBt(radiansPerSecond) * slot->object->getAngularFactor());
    slot->object->activate(true);
}

glm::vec3 PhysicsWorld::GetAngularVelocity(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    if (!slot || !slot->hasBody) return glm::vec3(0.0f);
    return ToGlm(slot->object->getAngularVelocity());
}

void PhysicsWorld::AddForce(ColliderId id, const glm::vec3& force) {
    auto* slot = impl_->Find(id);
    if (!slot || !slot->IsDynamic()) return;
    slot->object->applyCentralForce(ToBt(force));
    slot->object->activate(true);
}

void PhysicsWorld::AddForceAtPosition(ColliderId id, const glm::vec3& force,
                                      const glm::vec3& worldPoint) {
    auto* slot = impl_->Find(id);
    if (!slot || !slot->IsDynamic()) return;
    btRigidBody& object = *slot->object;
    // Bullet's applyForce scales the torque by the linear factor; a body frozen
    // in place must still turn.
    object.applyCentralForce(ToBt(force));
    object.applyTorque((ToBt(worldPoint) - object.getCenterOfMassPosition()).cross(ToBt(force)));
    object.activate(true);
}

void PhysicsWorld::SetUseGravity(ColliderId id, bool useGravity) {
    auto* slot = impl_->Find(id);
    if (!slot || !slot->hasBody) return;
    slot->body.useGravity = useGravity;
    impl_->ApplyGravity(*slot);
    if (slot->IsDynamic()) slot->object->activate(true);
}

bool PhysicsWorld::GetUseGravity(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    return slot && slot->hasBody && slot->body.useGravity;
}

void PhysicsWorld::SetKinematic(ColliderId id, bool isKinematic) {
    auto* slot = impl_->Find(id);
    if (!slot || !slot->hasBody || slot->body.isKinematic == isKinematic) return;
    impl_->Reinsert(*slot, [&] { slot->body.isKinematic = isKinematic; });
    if (!isKinematic) {
        // The velocity Bullet derived from pose changes is not the body's own.
        slot->object->setLinearVelocity(btVector3(0, 0, 0));
        slot->object->setAngularVelocity(btVector3(0, 0, 0));
    }
}

bool PhysicsWorld::IsKinematic(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    return slot && slot->hasBody && slot->body.isKinematic;
}

void PhysicsWorld::SetConstraints(ColliderId id, RigidBodyConstraints constraints) {
    auto* slot = impl_->Find(id);
    if (!slot || !slot->hasBody) return;
    slot->body.constraints = constraints;
    impl_->ApplyConstraints(*slot);
    if (slot->IsDynamic()) slot->object->activate(true);
}

RigidBodyConstraints PhysicsWorld::GetConstraints(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    return slot && slot->hasBody ? slot->body.constraints : RigidBodyConstraints::None;
}

void PhysicsWorld::SetMass(ColliderId id, float mass) {
    auto* slot = impl_->Find(id);
    if (!slot || !slot->hasBody) return;
    const btVector3 velocity = slot->object->getLinearVelocity();
    const btVector3 spin = slot->object->getAngularVelocity();
    impl_->Reinsert(*slot, [&] { slot->body.mass = std::max(kMinMass, mass); });
    if (slot->IsDynamic()) {
        slot->object->setLinearVelocity(velocity);
        slot->object->setAngularVelocity(spin);
    }
}

float PhysicsWorld::GetMass(ColliderId id) const {
    const auto* slot = impl_->Find(id);
    return slot && slot->hasBody ? slot->body.mass : 0.0f;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bullet skips sleeping and out-of-world bodies; every body follows here.
    for (auto& slot : impl_->slots)
        if (slot.live && slot.hasBody) impl_->ApplyGravity(slot);
}

glm::vec3 PhysicsWorld::GetGravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b) || GetLayerCollision(a, b) == collide) return;
    auto set = [](std::uint32_t& row, int layer, bool on) {
        row = on ? (row | LayerBit(layer)) : (row & ~LayerBit(layer));
    };
    set(impl_->layerMatrix[a], b, collide);
    set(impl_->layerMatrix[b], a, collide);
    // Pairs are filtered when the broadphase creates them: rebuild them all.
    for (auto& slot : impl_->slots) {
        if (!slot.live || !slot.inWorld) continue;
        impl_->Reinsert(slot, [] {});
    }
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (impl_->layerMatrix[a] & LayerBit(b)) != 0;
}

void PhysicsWorld::Step(float fixedDeltaTime) {
    if (!(fixedDeltaTime > 0.0f)) return;
    // One substep of exactly the given size: the engine owns the accumulator.
    impl_->world.stepSimulation(fixedDeltaTime, 1, fixedDeltaTime);
    impl_->CollectTouchingPairs();
    impl_->ReportPairChanges();
}

void PhysicsWorld::DrainEvents(std::vector<ContactEvent>& out) {
    out.insert(out.end(), impl_->events.begin(), impl_->events.end());
    impl_->events.clear();
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             LayerMask layerMask, std::vector<RaycastHit>& hits,
                             TriggerQuery triggers) const {
    hits.clear();
    RaySetup ray;
    if (!PrepareRay(origin, direction, maxDistance, ray)) return 0;
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = triggers == TriggerQuery::Collide;
    Impl::AllHitsCallback callback(*impl_, filter, ray, hits);
    impl_->CastRay(ray, callback);
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           LayerMask layerMask, RaycastHit* hit, TriggerQuery triggers) const {
    RaySetup ray;
    if (!PrepareRay(origin, direction, maxDistance, ray)) return false;
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = triggers == TriggerQuery::Collide;
    Impl::NearestHitCallback callback(*impl_, filter, ray);
    impl_->CastRay(ray, callback);
    if (!callback.hasHit()) return false;
    if (hit) *hit = callback.hit;
    return true;
}

bool PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask layerMask,
                            RaycastHit* hit, TriggerQuery triggers) const {
    const glm::vec3 delta = to - from;
    return Raycast(from, delta, glm::length(delta), layerMask, hit, triggers);
}

bool PhysicsWorld::FreeSpaceProbe(const glm::vec3& origin, const glm::vec3& direction,
                                  float distance, std::span<const std::uint64_t> ignoreUserIds,
                                  const FreeSpaceOptions& options) const {
    RaySetup ray;
    if (!PrepareRay(origin, direction, distance, ray)) return true;
    QueryFilter filter;
    filter.layerMask = options.layerMask;
    filter.hitTriggers = false;
    filter.probe = true;
    filter.coversBlock = options.coversBlock;
    filter.charactersBlock = options.charactersBlock;
    filter.ignoreUserIds = ignoreUserIds;
    Impl::NearestHitCallback callback(*impl_, filter, ray);
    impl_->CastRay(ray, callback);
    return !callback.hasHit();
}

}  // namespace engine
