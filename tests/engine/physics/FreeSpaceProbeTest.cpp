/*
 * Checks when the space ahead of a character counts as free. Build fills a fresh PhysicsWorld with
 * the character's own two colliders and at most one further box, and each test then sends short
 * probes from hip height and compares the yes or no answer. The first test runs through the kinds
 * of obstacle with default options, the second drops the ignore list, and the third changes the
 * options one at a time.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

enum class Ahead { Nothing, Cover, Wall, OtherCharacter, Trigger, OwnPart, CoverBeyondReach };

constexpr std::uint64_t kBody = 100;
constexpr std::uint64_t kHand = 101;
const glm::vec3 kHip(0, 0.5f, 0);  // route movement probes 0.5 m ahead from here
const std::vector<std::uint64_t> kOwn{kBody, kHand};

// A character stands at the origin: a capsule marked as character and a hand
// box to its right (+X) that only the ignore list spares. One thing stands
// 0.4 m ahead of it along +Z.
void Build(PhysicsWorld& world, Ahead ahead) {
    ColliderSettings body;
    body.userId = kBody;
    body.layer = 11;
    body.isCharacter = true;
    body.center = {0, 1, 0};
    RigidBodySettings kinematic;
    kinematic.isKinematic = true;
    world.CreateCapsule(body, 0.3f, 2.0f, kinematic);
    ColliderSettings hand;
    hand.userId = kHand;
    hand.position = {0.45f, 0.5f, 0};
    world.CreateBox(hand, glm::vec3(0.1f));

    // The box is 0.1 m deep on either side of its centre, so at z = 0.5 its near face is at 0.4: a
    // 0.5 m probe reaches it and a 0.3 m probe does not.
    ColliderSettings thing;
    thing.userId = 7;
    thing.position = {0, 0.5f, 0.5f};
    switch (ahead) {
        case Ahead::Nothing:
            return;
        case Ahead::Cover:
            thing.isCover = true;
            break;
        case Ahead::Wall:
            break;
        case Ahead::OtherCharacter:
            thing.isCharacter = true;
            thing.layer = 13;
            break;
        case Ahead::Trigger:
            thing.isTrigger = true;
            break;
        case Ahead::OwnPart:
            // Shares the hand's user id although it is a separate collider, so the probe has to
            // ignore by user id, for every collider that carries it.
            thing.userId = kHand;
            break;
        case Ahead::CoverBeyondReach:
            thing.isCover = true;
            // Near face at 1.2 - 0.1 = 1.1 m, well past the 0.5 m probe.
            thing.position.z = 1.2f;
            break;
    }
    world.CreateBox(thing, {1.0f, 0.5f, 0.1f});
}

TEST(FreeSpaceProbe, CoversAndWallsBlockWhileOwnCollidersAndOtherCharactersDoNot) {
    struct Case {
        Ahead ahead;
        bool free;
    };
    const Case cases[] = {
        {Ahead::Nothing, true},          {Ahead::Cover, false},  {Ahead::Wall, false},
        {Ahead::OtherCharacter, true},   {Ahead::Trigger, true}, {Ahead::OwnPart, true},
        {Ahead::CoverBeyondReach, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ahead " << static_cast<int>(c.ahead));
        PhysicsWorld world;
        Build(world, c.ahead);
        EXPECT_EQ(world.FreeSpaceProbe(kHip, {0, 0, 1}, 0.5f, kOwn), c.free);
        EXPECT_TRUE(world.FreeSpaceProbe(kHip, {0, 0, -1}, 0.5f, kOwn)) << "nothing behind";
        EXPECT_TRUE(world.FreeSpaceProbe(kHip, {0, 0, 1}, 0.3f, kOwn)) << "short of it";
    }
}

TEST(FreeSpaceProbe, WithoutTheIgnoreListTheCharactersOwnHandBlocks) {
    PhysicsWorld world;
    Build(world, Ahead::Nothing);
    EXPECT_TRUE(world.FreeSpaceProbe(kHip, {1, 0, 0}, 0.5f, kOwn));
    // The hand's near face is at 0.45 - 0.1 = 0.35 m, inside the 0.5 m reach.
    EXPECT_FALSE(world.FreeSpaceProbe(kHip, {1, 0, 0}, 0.5f, {}));
    // The capsule around the origin is never hit from inside.
    EXPECT_TRUE(world.FreeSpaceProbe(kHip, {-1, 0, 0}, 0.5f, {}));
}

TEST(FreeSpaceProbe, OptionsDecideAboutCoversCharactersAndLayers) {
    {
        PhysicsWorld world;
        Build(world, Ahead::Cover);
        FreeSpaceOptions options;
        options.coversBlock = false;
        EXPECT_TRUE(world.FreeSpaceProbe(kHip, {0, 0, 1}, 0.5f, kOwn, options));
        // Back to the defaults, so covers block again and the next result can come from the layer
        // mask alone.
        options = {};
        options.layerMask = ~LayerBit(0);
        EXPECT_TRUE(world.FreeSpaceProbe(kHip, {0, 0, 1}, 0.5f, kOwn, options));
    }
    {
        PhysicsWorld world;
        Build(world, Ahead::OtherCharacter);
        FreeSpaceOptions options;
        options.charactersBlock = true;
        EXPECT_FALSE(world.FreeSpaceProbe(kHip, {0, 0, 1}, 0.5f, kOwn, options));
        EXPECT_FALSE(world.FreeSpaceProbe(kHip, {0, 0, 4}, 0.5f, kOwn, options))
            << "direction need not be unit length";
    }
}

}  // namespace
}  // namespace engine
