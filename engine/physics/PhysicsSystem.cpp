/*
 * Mirrors the scene's colliders into a PhysicsWorld and turns what comes back into scene pointers
 * and call-backs. A fixed step pushes changed poses in, simulates and reads poses out;
 * AfterFixedStep then drains the contact events and tells the behaviours on both sides. Queries
 * push poses first as well, so they meet objects where they stand now. Physics knows a collider
 * only by a 64-bit user id, and ColliderOf looks that id up afresh for each event and hit.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
    world_.AddSystem(this);
    events_.reserve(64);
}

PhysicsSystem::~PhysicsSystem() {
    world_.RemoveSystem(this);
}

// The list holds plain pointers that SyncTransforms and FixedStep dereference, so a collider must
// be unregistered before it dies.
void PhysicsSystem::Register(Collider& c) {
    colliders_.push_back(&c);
}

void PhysicsSystem::Unregister(Collider& c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
}

Collider* PhysicsSystem::ColliderOf(uint64_t userId) const {
    // The high half of the id fills the first field and the low half the second:
    // 0x0000000500000002 gives {5, 2}.
    ObjectId id{static_cast<uint32_t>(userId >> 32), static_cast<uint32_t>(userId & 0xffffffffu)};
    Object* object = world_.objects().Get(id);
    return object ? ComponentCast<Collider>(object->AsComponent()) : nullptr;
}

void PhysicsSystem::SyncTransforms() {
    // Every query asks for this; when nothing moved there is nothing to push.
    if (world_.poseEpoch() == syncedEpoch_) return;
    // SyncPose compares each collider's own pose version, so one moved object costs a walk of the
    // list but not a push for every collider.
    for (Collider* c : colliders_) c->SyncPose(physics_);
    syncedEpoch_ = world_.poseEpoch();
}

void PhysicsSystem::FixedStep(float dt) {
    SyncTransforms();
    physics_.Step(dt);
    // Poses are read back only after the step, when the bodies hold their new positions;
    // call-backs wait for AfterFixedStep and so see the updated objects.
    for (Collider* c : colliders_) c->ReadBackPose(physics_);
}

void PhysicsSystem::AfterFixedStep() {
    // DrainEvents appends, so without this the previous step's events would be delivered again.
    events_.clear();
    physics_.DrainEvents(events_);
    for (const ContactEvent& e : events_) {
        Collider* a = ColliderOf(e.userA);
        Collider* b = ColliderOf(e.userB);
        // An exit whose other side is already gone still reaches the survivor.
        Deliver(a, b, e);
        Deliver(b, a, e);
    }
}

void PhysicsSystem::Deliver(Collider* self, Collider* other, const ContactEvent& e) {
    if (!self) return;
    GameObject& go = self->gameObject();
    // Enter events need both colliders and an active object. An exit passes this test even on an
    // inactive object, because switching an object off is itself a way to leave a trigger.
    if (e.kind != ContactKind::TriggerExit && (!other || !go.activeInHierarchy())) return;
    Collision collision;
    if (e.kind == ContactKind::CollisionEnter && other) {
        collision.collider = other;
        collision.gameObject = &other->gameObject();
        collision.point = e.point;
        // The event's normal points from b towards a, so it is flipped for b and each side gets
        // one pointing at itself. With a resting on b, a receives (0, 1, 0) and b receives (0, -1,
        // 0).
        collision.normal = self == ColliderOf(e.userA) ? e.normal : -e.normal;
    }
    // Behaviours may be added or removed by a call-back; walk by index.
    for (size_t i = 0; i < go.components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(go.components()[i].get());
        if (!b || dynamic_cast<Collider*>(b)) continue;
        switch (e.kind) {
            case ContactKind::TriggerEnter:
                // Tested for each behaviour in turn, as an earlier call-back may have disabled
                // this one. The check at the top guarantees that `other` is set here.
                if (b->isActiveAndEnabled()) b->OnTriggerEnter(*other);
                break;
            case ContactKind::TriggerExit:
                if (other) b->OnTriggerExit(*other);
                break;
            case ContactKind::CollisionEnter:
                if (b->isActiveAndEnabled()) b->OnCollisionEnter(collision);
                break;
        }
    }
}

PhysicsHit PhysicsSystem::ToHit(const RaycastHit& h) const {
    PhysicsHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.isTrigger = h.isTrigger;
    out.collider = ColliderOf(h.userId);
    // When the id no longer names a collider the three pointers stay null, while point, normal and
    // distance are still filled in.
    if (out.collider) {
        out.transform = &out.collider->transform();
        out.rigidbody = out.collider->attachedRigidbody();
    }
    return out;
}

int PhysicsSystem::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                              float maxDistance, LayerMask mask, std::vector<PhysicsHit>& hits,
                              TriggerQuery triggers) {
    SyncTransforms();
    hits.clear();
    physics_.RaycastAll(origin, direction, maxDistance, mask, scratch_, triggers);
    for (const RaycastHit& h : scratch_) {
        PhysicsHit hit = ToHit(h);
        // Dropping unresolved hits can make the returned count smaller than the number physics
        // found.
        if (hit.collider) hits.push_back(hit);
    }
    return static_cast<int>(hits.size());
}

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                            LayerMask mask, PhysicsHit* hit, TriggerQuery triggers) {
    SyncTransforms();
    RaycastHit h;
    if (!physics_.Raycast(origin, direction, maxDistance, mask, &h, triggers)) return false;
    if (hit) *hit = ToHit(h);
    return true;
}

namespace {

// A collider filter in the physics world's terms: hits on what no longer
// names a collider are passed through, as RaycastAll leaves them out.
class UserIdFilter : public HitFilter {
public:
    UserIdFilter(const PhysicsSystem& system, const ColliderFilter& accept)
        : system_(system), accept_(accept) {}
    bool Accepts(std::uint64_t userId) const override {
        const Collider* c = system_.ColliderOf(userId);
        // Runs during the ray walk, so a refused collider does not hide an accepted one behind it.
        return c && accept_.Accepts(*c);
    }

private:
    const PhysicsSystem& system_;
    const ColliderFilter& accept_;
};

}  // namespace

bool PhysicsSystem::RaycastClosest(const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance, LayerMask mask, const ColliderFilter& accept,
                                   PhysicsHit* hit, TriggerQuery triggers) {
    SyncTransforms();
    RaycastHit h;
    const UserIdFilter filter(*this, accept);
    if (!physics_.RaycastClosest(origin, direction, maxDistance, mask, triggers, filter, &h))
        return false;
    if (hit) *hit = ToHit(h);
    return true;
}

bool PhysicsSystem::Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask,
                             PhysicsHit* hit, TriggerQuery triggers) {
    SyncTransforms();
    RaycastHit h;
    if (!physics_.Linecast(from, to, mask, &h, triggers)) return false;
    if (hit) *hit = ToHit(h);
    return true;
}

bool PhysicsSystem::FreeSpaceProbe(const glm::vec3& origin, const glm::vec3& direction,
                                   float distance, std::span<Collider* const> ignore,
                                   const FreeSpaceOptions& options) {
    SyncTransforms();
    // Physics compares user ids, not pointers, so the list is translated first; null entries are
    // skipped.
    ignoreScratch_.clear();
    for (Collider* c : ignore)
        if (c) ignoreScratch_.push_back(Collider::UserIdOf(*c));
    return physics_.FreeSpaceProbe(origin, direction, distance, ignoreScratch_, options);
}

}  // namespace engine
