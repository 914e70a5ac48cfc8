#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A set of physics layers, bit n for layer n (0–31). Built from unsigned shifts
// so layer 31 is an ordinary bit.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;
constexpr LayerMask LayerBit(int layer) {
    return 1u << static_cast<unsigned>(layer);
}

// Generational handle of a collider in a PhysicsWorld; reads as invalid once the
// collider is destroyed and its slot is reused.
struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 = no collider

    bool IsNull() const { return generation == 0; }
    friend bool operator==(ColliderId, ColliderId) = default;
};

// Whether a query reports trigger volumes.
enum class TriggerQuery : std::uint8_t { Collide, Ignore };

// Which colliders a closest-hit query may stop at, asked of each collider
// the ray reaches, by the user id it was created with.
class HitFilter {
public:
    virtual bool Accepts(std::uint64_t userId) const = 0;

protected:
    ~HitFilter() = default;
};

struct RaycastHit {
    glm::vec3 point{0.0f};   // world units
    glm::vec3 normal{0.0f};  // unit surface normal, facing the ray's origin
    float distance = 0.0f;   // from the ray's origin, world units
    ColliderId collider;
    std::uint64_t userId = 0;
    int layer = 0;
    bool isTrigger = false;
    bool hasRigidBody = false;
};

enum class ContactKind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };

// One change of contact between two colliders, reported after a physics step.
// `a` has the lower slot index of the pair. For CollisionEnter, `point` and
// `normal` are the deepest contact (normal points from b towards a); trigger
// events leave them zero.
struct ContactEvent {
    ContactKind kind = ContactKind::TriggerEnter;
    ColliderId a;
    ColliderId b;
    std::uint64_t userA = 0;
    std::uint64_t userB = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// Per-axis locks of a rigid body, in world axes.
enum class RigidBodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<std::uint8_t>(a) |
                                             static_cast<std::uint8_t>(b));
}
constexpr bool HasConstraint(RigidBodyConstraints set, RigidBodyConstraints flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) ==
           static_cast<std::uint8_t>(flag);
}

// What every collider carries, whatever its shape.
struct ColliderSettings {
    std::uint64_t userId = 0;  // opaque to physics: the owner's component handle
    int layer = 0;             // 0–31
    bool isTrigger = false;    // reports enter/exit, no physical response
    bool isCover = false;  // something characters take cover behind; blocks the free-space probe
    bool isCharacter = false;  // part of a character; other characters' probes pass through it
    glm::vec3 center{0.0f};    // offset of the shape in the owner's frame, world units
    glm::vec3 position{0.0f};  // owner's initial world pose
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool inWorld = true;  // false: created outside the world (owner inactive)
};

struct RigidBodySettings {
    float mass = 1.0f;  // kg, clamped to at least 0.001
    bool useGravity = true;
    bool isKinematic = false;  // moved only by SetPose; pushes dynamic bodies
    float drag = 0.0f;         // 1/s: velocity decays as e^(-drag t)
    float angularDrag = 0.05f;
    RigidBodyConstraints constraints = RigidBodyConstraints::None;
};

// How the free-space probe treats what it meets. Triggers never block.
struct FreeSpaceOptions {
    LayerMask layerMask = kAllLayers;  // only these layers can block
    bool coversBlock = true;
    bool charactersBlock = false;
};

}  // namespace engine
