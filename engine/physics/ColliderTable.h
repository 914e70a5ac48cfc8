#pragma once

// Inside the physics module only: game and kit code never see Bullet types.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

// One collider: what it was created with, and its Bullet object and shape.
struct ColliderSlot {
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

inline constexpr float kMinBodyMass = 0.001f;  // kg; lighter bodies are made this heavy

// How Bullet treats a pair of colliders.
enum class PairRule { Reject, Contact, Trigger };

// The colliders of one physics world in generational slots, and the Bullet
// world that simulates them. Every Bullet object carries its slot index as
// its user index. Whether a slot is in the Bullet world is the caller's
// call: Insert and Extract move it, nothing else does.
class ColliderTable {
public:
    ColliderTable();
    ~ColliderTable();
    ColliderTable(const ColliderTable&) = delete;
    ColliderTable& operator=(const ColliderTable&) = delete;

    // Takes a free slot (or a new one) and inserts the object when
    // `settings.inWorld` says so. The settings are trusted: callers check
    // layer and sizes.
    ColliderId Create(const ColliderSettings& settings, std::unique_ptr<btCollisionShape> shape,
                      const std::optional<RigidBodySettings>& body);
    // Frees a live slot that is out of the world; its id goes stale.
    void Release(ColliderId id);

    ColliderSlot* Find(ColliderId id) {
        if (id.index >= slots_.size()) return nullptr;
        ColliderSlot& slot = slots_[id.index];
        return slot.live && slot.generation == id.generation ? &slot : nullptr;
    }
    const ColliderSlot* Find(ColliderId id) const {
        return const_cast<ColliderTable*>(this)->Find(id);
    }
    ColliderSlot& At(std::uint32_t index) { return slots_[index]; }
    const ColliderSlot& At(std::uint32_t index) const { return slots_[index]; }
    const ColliderSlot& SlotOf(const btCollisionObject* object) const {
        return slots_[static_cast<std::size_t>(object->getUserIndex())];
    }
    ColliderId IdOf(std::uint32_t index) const { return {index, slots_[index].generation}; }
    std::size_t LiveCount() const { return liveCount_; }

    // Asked for every pair the broadphase and the contact tracking meet: inline.
    PairRule Rule(const btCollisionObject* a, const btCollisionObject* b) const {
        const ColliderSlot& sa = SlotOf(a);
        const ColliderSlot& sb = SlotOf(b);
        if ((layerMatrix_[sa.settings.layer] & LayerBit(sb.settings.layer)) == 0)
            return PairRule::Reject;
        if (sa.settings.isTrigger || sb.settings.isTrigger) return PairRule::Trigger;
        if (sa.IsDynamic() || sb.IsDynamic()) return PairRule::Contact;
        return PairRule::Reject;
    }

    void Insert(ColliderSlot& slot);
    void Extract(ColliderSlot& slot);
    // Changes that alter how the broadphase filters a collider take effect on
    // re-insertion; live pairs are kept so the next step's comparison decides.
    template <typename Change>
    void Reinsert(ColliderSlot& slot, Change&& change) {
        const bool wasInWorld = slot.inWorld;
        if (slot.IsDynamic()) OwnerPoseFromBody(slot, slot.position, slot.rotation);
        if (wasInWorld) Extract(slot);
        change();
        Configure(slot);
        if (wasInWorld) Insert(slot);
    }

    // Mass, flags, gravity, damping and factors; the object must be out of the world.
    void Configure(ColliderSlot& slot);
    void ApplyGravity(ColliderSlot& slot);
    void ApplyConstraints(ColliderSlot& slot);

    // Moves the owner to a pose; a real change only (see PoseDiffers).
    void SetPose(ColliderSlot& slot, const glm::vec3& position, const glm::quat& rotation);
    void OwnerPoseFromBody(const ColliderSlot& slot, glm::vec3& position,
                           glm::quat& rotation) const;

    void SetGravity(const glm::vec3& gravity);
    const glm::vec3& Gravity() const { return gravity_; }
    bool LayersMeet(int a, int b) const { return (layerMatrix_[a] & LayerBit(b)) != 0; }
    // Rebuilds every pair, as pairs are filtered when the broadphase makes them.
    void SetLayersMeet(int a, int b, bool meet);

    void Step(float fixedDeltaTime);
    const btCollisionDispatcher& Dispatcher() const { return dispatcher_; }
    // Bullet's ray walk does not change the broadphase, but is not marked const.
    btDbvtBroadphase& Broadphase() const { return const_cast<btDbvtBroadphase&>(broadphase_); }

private:
    // Layer matrix and trigger/body rules decide which pairs Bullet considers at all.
    class PairFilter : public btOverlapFilterCallback {
    public:
        explicit PairFilter(const ColliderTable& table) : table_(table) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    private:
        const ColliderTable& table_;
    };

    // Trigger pairs stay in the narrowphase even when both sides sleep or are
    // static, so a trigger is never left just because nothing moved.
    class PairDispatcher : public btCollisionDispatcher {
    public:
        PairDispatcher(btCollisionConfiguration* config, const ColliderTable& table)
            : btCollisionDispatcher(config), table_(table) {}
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

    private:
        const ColliderTable& table_;
    };

    btTransform ShapeTransform(const ColliderSlot& slot) const;

    btDefaultCollisionConfiguration config_;
    PairDispatcher dispatcher_{&config_, *this};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    PairFilter pairFilter_{*this};

    std::vector<ColliderSlot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveCount_ = 0;
    std::uint32_t layerMatrix_[kLayerCount];
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace engine
