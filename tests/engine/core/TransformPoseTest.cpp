// The world pose a transform keeps between reads: after any change up its
// chain it reads what the chain of local poses makes, never the kept one.
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"

namespace {

using engine::Transform;

// grandparent -> parent -> child, with a second root to move the child to.
struct Chain {
    // Declared first because the four references below are initialised from it in order: each
    // parent must exist before the object created under it, and the world must outlive them all.
    engine::World world;
    Transform& grandparent = world.CreateGameObject("Grandparent").transform();
    Transform& parent = world.CreateGameObject("Parent", &grandparent).transform();
    Transform& child = world.CreateGameObject("Child", &parent).transform();
    Transform& other = world.CreateGameObject("Other").transform();

    Chain() {
        grandparent.SetLocalPosition({1.0f, 2.0f, 3.0f});
        grandparent.SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        parent.SetLocalPosition({0.0f, 0.0f, 4.0f});
        parent.SetLocalEulerAngles({10.0f, 0.0f, 0.0f});
        // Uneven on purpose to matter: the child's local offset (0.5, 1, 0) becomes (0.5, 2, 0)
        // before the parent's own rotation and position apply, so a wrong order of scale and
        // rotation shows.
        parent.SetLocalScale({1.0f, 2.0f, 1.0f});
        child.SetLocalPosition({0.5f, 1.0f, 0.0f});
        other.SetLocalPosition({-5.0f, 0.0f, 0.0f});
        other.SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
    }
};

// The child's world matrix from the local poses alone.
glm::mat4 FromLocals(const Transform& t) {
    // Scale acts first, then rotation, then translation.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                  glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
    // Recurses to the root, each ancestor multiplying from the left. It reads only local values,
    // so no kept world pose can leak into the expectation.
    return t.parent() ? FromLocals(*t.parent()) * m : m;
}

// Composed apart from the matrix, whose axes also carry the chain's scale and so are not a pure
// rotation.
glm::quat RotationFromLocals(const Transform& t) {
    return t.parent() ? RotationFromLocals(*t.parent()) * t.localRotation() : t.localRotation();
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what;
}

struct Change {
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::function<void(Chain&)> apply;
};

// Found by GoogleTest when it prints the parameter, so a failure shows the name and not the raw
// bytes of the struct.
void PrintTo(const Change& change, std::ostream* os) {
    *os << change.name;
}

class CachedPose : public testing::TestWithParam<Change> {};

TEST_P(CachedPose, ReadsTheNewPoseAfterAChangeUpTheChain) {
    Chain c;
    // Every world value read once, so each is kept.
    const glm::vec3 position = c.child.position();
    const glm::quat rotation = c.child.rotation();
    const glm::vec3 scale = c.child.lossyScale();
    const glm::vec3 point = c.child.TransformPoint({0.0f, 0.0f, 1.0f});
    // Taken after the reads and before the change, so the comparison below covers the change
    // alone.
    const uint32_t version = c.child.poseVersion();

    GetParam().apply(c);

    const glm::mat4 expected = FromLocals(c.child);
    ExpectNear(c.child.position(), glm::vec3(expected[3]), "position");
    ExpectNear(c.child.TransformPoint({0.0f, 0.0f, 1.0f}),
               glm::vec3(expected * glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)), "a point");
    const glm::quat r = RotationFromLocals(c.child);
    // A quaternion and its negation are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(c.child.rotation(), r)), 1.0f, 1e-5f) << "rotation";
    // Multiplied per axis up the chain: (1, 2, 1) at the start, (3, 6, 3) once the grandparent is
    // scaled by 3.
    glm::vec3 chainScale(1.0f);
    for (const Transform* t = &c.child; t; t = t->parent()) chainScale *= t->localScale();
    ExpectNear(c.child.lossyScale(), chainScale, "scale");
    // Only a different version is required, not a greater one or a step of one.
    EXPECT_NE(c.child.poseVersion(), version);
    // And it did change: the kept values are not what is read now.
    const bool moved = glm::distance(c.child.position(), position) > 1e-3f ||
                       glm::distance(c.child.TransformPoint({0.0f, 0.0f, 1.0f}), point) > 1e-3f ||
                       std::abs(glm::dot(c.child.rotation(), rotation)) < 0.9999f ||
                       glm::distance(c.child.lossyScale(), scale) > 1e-3f;
    // One differing value is enough, since a change need not touch them all: moving the parent
    // leaves rotation and scale alone. Without this check, a change that did nothing would pass
    // the comparisons above.
    EXPECT_TRUE(moved);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CachedPose,
    testing::Values(
        Change{"ParentMoved",
               [](Chain& c) {
                   c.parent.SetLocalPosition({2.0f, 0.0f, 4.0f});
               }},
        Change{"ParentMovedInTheWorld",
               [](Chain& c) {
                   // Set in world space under a turned grandparent; the expectation then uses
                   // whatever local position this leaves in the parent.
                   c.parent.SetPosition({0.0f, 10.0f, 0.0f});
               }},
        Change{"GrandparentRotated",
               [](Chain& c) {
                   c.grandparent.SetLocalEulerAngles({0.0f, 120.0f, 0.0f});
               }},
        Change{"GrandparentTurnedByLookAt",
               [](Chain& c) {
                   // The target differs from the grandparent's position (1, 2, 3) only in X, so
                   // the look direction is level.
                   c.grandparent.LookAt({10.0f, 2.0f, 3.0f});
               }},
        Change{"Reparented",
               [](Chain& c) { c.child.SetParent(&c.other, /*worldPositionStays=*/false); }},
        Change{"ParentReparented",
               [](Chain& c) { c.parent.SetParent(&c.other, /*worldPositionStays=*/false); }},
        Change{"GrandparentScaled",
               [](Chain& c) {
                   c.grandparent.SetLocalScale({3.0f, 3.0f, 3.0f});
               }},
        Change{"ParentScaled",
               [](Chain& c) {
                   c.parent.SetLocalScale({0.5f, 1.0f, 2.0f});
               }}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// Re-parenting that keeps the world pose keeps what is read, though the
// local pose under the new parent is new.
TEST(CachedPose, ReparentingThatKeepsTheWorldPoseReadsTheSamePose) {
    Chain c;
    const glm::vec3 position = c.child.position();
    const glm::vec3 local = c.child.localPosition();
    c.child.SetParent(&c.other);
    ExpectNear(c.child.position(), position, "position");
    // Here the chain runs through the new parent, so the rewritten local pose must lead back to
    // the same place.
    ExpectNear(c.child.position(), glm::vec3(FromLocals(c.child)[3]), "from the locals");
    // Guards against a re-parenting that left the local position as it was.
    EXPECT_GT(glm::distance(c.child.localPosition(), local), 1e-3f);
}

}  // namespace
