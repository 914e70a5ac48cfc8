/*
 * Enters the collider types and Rigidbody in a TypeRegistry, tying each listed field name to a
 * member pointer. Collider types get their shared fields from ColliderFields and then add those of
 * their shape.
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// This specialization has to be declared before anything instantiates EnumNames for this type.
template <>
struct EnumNames<RigidBodyConstraints> {
    // Covers the single flags and three combined values: FreezePosition is 1|2|4 = 7,
    // FreezeRotation is 8|16|32 = 56 and FreezeAll is 63. Other mixes, such as X and Y position
    // (3), have no row.
    static constexpr std::pair<RigidBodyConstraints, const char*> names[] = {
        {RigidBodyConstraints::None, "None"},
        {RigidBodyConstraints::FreezePositionX, "FreezePositionX"},
        {RigidBodyConstraints::FreezePositionY, "FreezePositionY"},
        {RigidBodyConstraints::FreezePositionZ, "FreezePositionZ"},
        {RigidBodyConstraints::FreezeRotationX, "FreezeRotationX"},
        {RigidBodyConstraints::FreezeRotationY, "FreezeRotationY"},
        {RigidBodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
        {RigidBodyConstraints::FreezePosition, "FreezePosition"},
        {RigidBodyConstraints::FreezeRotation, "FreezeRotation"},
        {RigidBodyConstraints::FreezeAll, "FreezeAll"},
    };
};

namespace {

// Adds the members declared in Collider and returns the table it was given, still typed for the
// concrete class C, so the caller can chain fields such as BoxCollider::size.
template <class C>
FieldTable<C>& ColliderFields(FieldTable<C>& t) {
    return t.Field("isTrigger", &Collider::isTrigger)
        .Field("isCover", &Collider::isCover)
        .Field("isCharacter", &Collider::isCharacter)
        .Field("center", &Collider::center);
}

}  // namespace

void RegisterPhysicsTypes(TypeRegistry& r) {
    ColliderFields(r.Register<BoxCollider>("BoxCollider")).Field("size", &BoxCollider::size);
    ColliderFields(r.Register<SphereCollider>("SphereCollider"))
        .Field("radius", &SphereCollider::radius);
    ColliderFields(r.Register<CapsuleCollider>("CapsuleCollider"))
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height);
    ColliderFields(r.Register<MeshCollider>("MeshCollider"))
        .Field("vertices", &MeshCollider::vertices)
        .Field("indices", &MeshCollider::indices);
    r.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints);
}

}  // namespace engine
