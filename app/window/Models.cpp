/*
 * Builds the scene's models out of simple shapes and supplies the joint matrices that move them.
 * Functions such as Pine or Gun fill a Builder with parts in rest model space and return its
 * Model; the ModelLibrary constructor runs them once and keeps the results in models_, where Find
 * looks them up by name. Character also ties its parts to skeleton joints, marks headgear with
 * look bits and copies a gun into the right fist. PoseJoints then spins rotors for plain models or
 * blends and solves a pose for characters. Part positions must stay in step with the skeleton's
 * joint pivots.
 */
#include "app/window/Models.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace longshot::window {

namespace {

using engine::Color;
using engine::RenderShape;
using S = RenderShape;

// Red sits in bits 16-23, green in 8-15 and blue in 0-7; dividing by 255 makes 0xFF exactly 1.
// 0x4B5A3A becomes about (0.29, 0.35, 0.23) with alpha 1.
Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            1.0f};
}

// Builds a model part by part: a shape centred at `at`, `size` metres, turned
// by `degrees` (x, y, z) about its centre.
struct Builder {
    Model model;

    // The texture is kept as a view, so its characters must outlive the model; the string literals
    // used here do. A part starts untinted and keeps the default look mask, which puts it in every
    // look.
    Builder& Add(S shape, glm::vec3 at, glm::vec3 size, Color color, Joint joint = Joint::Fixed,
                 glm::vec3 degrees = {0, 0, 0}, std::string_view texture = {}) {
        // Read from right to left: a vertex is scaled in the shape's own axes, turned about z, x
        // and y in that order, then moved to `at`. So `size` is the size before turning: {0.45, 4,
        // 0.45} turned 90 degrees about x is a 4 m rod along z.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
        if (degrees.y != 0) m = glm::rotate(m, glm::radians(degrees.y), {0, 1, 0});
        if (degrees.x != 0) m = glm::rotate(m, glm::radians(degrees.x), {1, 0, 0});
        if (degrees.z != 0) m = glm::rotate(m, glm::radians(degrees.z), {0, 0, 1});
        m = glm::scale(m, size);
        model.parts.push_back({shape, m, color, joint, false, texture});
        return *this;
    }
    // Changes the part added last, so it must directly follow an Add; calling back() on an empty
    // part list is undefined.
    Builder& Tinted() {
        model.parts.back().tinted = true;
        return *this;
    }
};

// A body's clothes and kit.
struct Outfit {
    // Outfits are filled by position in the ModelLibrary constructor, so reordering these fields
    // silently repaints people. `head` colours a kitted man's headgear but the others' hair,
    // `gear` also colours the woolly hat, and `vest` is read only for soldiers and commandos.
    Color shirt, trousers, skin, head, boots, vest, gear;
    enum class Kind { Soldier, Commando, Civilian, Prisoner } kind = Kind::Soldier;
};

// The held rifle: a catalogue gun's parts in the right fist.
void Hold(Builder& b, const Model& gun) {
    for (const ModelPart& part : gun.parts) {
        ModelPart held = part;
        // Guns are built with the grip at the origin, so this offset drops the grip into the
        // centre of the right hand's box. It must equal the skeleton's kGripRest, which Solve
        // takes off again when it places an armed man's rifle.
        held.local = glm::translate(glm::mat4(1.0f), {0.26f, 0.82f, 0.02f}) * part.local;
        held.joint = Joint::HandRight;
        // A gun's receiver is tinted in the catalogue; left that way it would take the colour
        // meant for the man's clothes.
        held.tinted = false;
        b.model.parts.push_back(held);
    }
}

// A man of 1.8 m on the skeleton's bones: boots, shins and thighs, hips and
// belt, torso, vest and pouches, arms, hands, head and what is on it.
Model Character(std::string name, const Outfit& o, const Model* rifle, bool armed) {
    Builder b;
    b.model.name = std::move(name);
    b.model.character = true;
    b.model.armed = armed;
    using K = Outfit::Kind;
    const bool kit = o.kind == K::Soldier || o.kind == K::Commando;
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0.0f;
        const Joint leg = left ? Joint::LegLeft : Joint::LegRight;
        const Joint shin = left ? Joint::ShinLeft : Joint::ShinRight;
        const float x = 0.11f * side;
        // Thigh and shin overlap around the knee pivot at y = 0.5, which hides the seam when the
        // leg bends: the thigh spans 0.47 to 0.99, the shin 0.07 to 0.53.
        b.Add(S::Capsule, {x, 0.73f, 0.0f}, {0.19f, 0.52f, 0.2f}, o.trousers, leg);
        b.Add(S::Capsule, {x, 0.3f, 0.0f}, {0.15f, 0.46f, 0.16f}, o.trousers, shin);
        // The boot hangs on the shin, as the skeleton has no foot joint. Its centre lies 5 cm
        // forward, which puts the heel at z = -0.09 and the toe at 0.19.
        b.Add(S::Box, {x, 0.06f, 0.05f}, {0.14f, 0.12f, 0.28f}, o.boots, shin);
        if (kit) {
            b.Add(S::Box, {x, 0.5f, 0.09f}, {0.12f, 0.1f, 0.05f}, o.gear, shin);
            // A thigh pouch on the outside of the leg.
            b.Add(S::Box, {x + 0.08f * side, 0.75f, 0.0f}, {0.05f, 0.16f, 0.13f}, o.gear, leg);
        }
        const Joint arm = left ? Joint::ArmLeft : Joint::ArmRight;
        const Joint fore = left ? Joint::ForearmLeft : Joint::ForearmRight;
        const Joint hand = left ? Joint::HandLeft : Joint::HandRight;
        // The elbow overlaps like the knee: the upper arm reaches down to y = 1.12, the forearm up
        // to 1.17, and the pivot lies between them at 1.15.
        b.Add(S::Capsule, {0.24f * side, 1.3f, 0.0f}, {0.13f, 0.36f, 0.13f}, o.shirt, arm).Tinted();
        b.Add(S::Capsule, {0.255f * side, 1.01f, 0.0f}, {0.11f, 0.32f, 0.11f}, o.shirt, fore)
            .Tinted();
        b.Add(S::Box, {0.26f * side, 0.82f, 0.02f}, {0.09f, 0.11f, 0.1f},
              kit ? o.gear * 0.6f : o.skin, hand);
        // Shoulders rounded off.
        b.Add(S::Sphere, {0.22f * side, 1.44f, 0.0f}, {0.17f, 0.14f, 0.17f}, o.shirt, Joint::Torso)
            .Tinted();
    }
    b.Add(S::Box, {0.0f, 0.95f, 0.0f}, {0.36f, 0.2f, 0.24f}, o.trousers, Joint::Root);
    b.Add(S::Box, {0.0f, 1.04f, 0.0f}, {0.38f, 0.05f, 0.26f}, o.gear, Joint::Root);
    b.Add(S::Box, {0.0f, 1.27f, 0.0f}, {0.4f, 0.46f, 0.24f}, o.shirt, Joint::Torso).Tinted();
    if (kit) {
        // Wider and deeper than the torso box, so the vest encloses it, but shorter, so the shirt
        // shows above and below. Its front is at z = 0.15; the pouches start at 0.135 and are thus
        // sunk 1.5 cm into it.
        b.Add(S::Box, {0.0f, 1.27f, 0.0f}, {0.44f, 0.36f, 0.3f}, o.vest, Joint::Torso);
        for (float x : {-0.13f, 0.0f, 0.13f})
            b.Add(S::Box, {x, 1.16f, 0.17f}, {0.1f, 0.13f, 0.07f}, o.gear, Joint::Torso);
        b.Add(S::Box, {-0.12f, 1.38f, 0.17f}, {0.08f, 0.1f, 0.05f}, o.gear * 0.8f, Joint::Torso);
        // Pack and radio on the back.
        b.Add(S::Box, {0.0f, 1.3f, -0.22f}, {0.32f, 0.38f, 0.16f}, o.gear, Joint::Torso);
        b.Add(S::Box, {0.1f, 1.55f, -0.24f}, {0.03f, 0.22f, 0.03f}, o.gear * 0.5f, Joint::Torso);
    } else if (o.kind == K::Prisoner) {
        // A number patch on the jumpsuit.
        b.Add(S::Box, {-0.1f, 1.36f, 0.125f}, {0.12f, 0.08f, 0.01f}, o.gear, Joint::Torso);
    } else {
        b.Add(S::Box, {0.0f, 1.45f, 0.1f}, {0.16f, 0.06f, 0.06f}, o.shirt * 0.8f, Joint::Torso);
    }
    b.Add(S::Cylinder, {0.0f, 1.55f, 0.0f}, {0.11f, 0.1f, 0.11f}, o.skin, Joint::Head);
    b.Add(S::Sphere, {0.0f, 1.66f, 0.01f}, {0.21f, 0.25f, 0.23f}, o.skin, Joint::Head);
    b.Add(S::Box, {0.0f, 1.65f, 0.12f}, {0.04f, 0.06f, 0.04f}, o.skin * 0.92f, Joint::Head);
    // Narrows the part added last to one look, so it must directly follow that part's Add. look(2)
    // stores 1 << 2 = 4; parts without a call, such as neck and face, keep 0xFF and show in every
    // look.
    const auto look = [&](int n) { b.model.parts.back().looks = static_cast<uint8_t>(1u << n); };
    if (kit) {
        // Must agree with the bits set below: looks 0, 1 and 2 make three. Raise it together with
        // any further look.
        b.model.looks = 3;
        // Look 0: a helmet with its rim; 1: a cap; 2: a balaclava.
        b.Add(S::Sphere, {0.0f, 1.74f, 0.0f}, {0.28f, 0.2f, 0.3f}, o.head, Joint::Head);
        look(0);
        b.Add(S::Cylinder, {0.0f, 1.69f, 0.0f}, {0.3f, 0.03f, 0.32f}, o.head * 0.9f, Joint::Head);
        look(0);
        b.Add(S::Cylinder, {0.0f, 1.77f, 0.0f}, {0.23f, 0.08f, 0.25f}, o.head, Joint::Head);
        look(1);
        b.Add(S::Box, {0.0f, 1.74f, 0.15f}, {0.2f, 0.02f, 0.12f}, o.head * 0.85f, Joint::Head);
        look(1);
        // A little larger than the skull (0.225 against 0.21 across), so it covers the skin. The
        // skin-coloured strip added next reaches z = 0.13, just beyond this sphere's front at
        // 0.1275, and reads as the eye slot.
        b.Add(S::Sphere, {0.0f, 1.665f, 0.005f}, {0.225f, 0.265f, 0.245f}, Hex(0x1E1F1E),
              Joint::Head);
        look(2);
        b.Add(S::Box, {0.0f, 1.68f, 0.12f}, {0.16f, 0.04f, 0.02f}, o.skin, Joint::Head);
        look(2);
    } else {
        b.model.looks = 2;
        // Short hair, or a woolly hat.
        b.Add(S::Sphere, {0.0f, 1.72f, -0.01f}, {0.22f, 0.16f, 0.24f}, o.head, Joint::Head);
        look(0);
        b.Add(S::Cylinder, {0.0f, 1.76f, 0.0f}, {0.23f, 0.12f, 0.25f}, o.gear, Joint::Head);
        look(1);
    }
    // A null rifle leaves the fists empty whatever `armed` says; `armed` decides whether the arms
    // are posed as if holding one.
    if (rifle) Hold(b, *rifle);
    return b.model;
}

Model Helicopter() {
    Builder b;
    b.model.name = "helicopter";
    const Color body = Hex(0x4B5A3A), dark = Hex(0x222222), glass = Hex(0x8FB3C8);
    b.Add(S::Sphere, {0.0f, 1.4f, 0.3f}, {2.2f, 2.0f, 4.2f}, body).Tinted();
    b.Add(S::Sphere, {0.0f, 1.6f, 1.6f}, {1.6f, 1.3f, 1.6f}, glass);
    // The boom's length is given along y and then turned flat, so it runs from z = -5.3 to -1.3.
    // That is half a metre inside the hull, whose rear end is at -1.8.
    b.Add(S::Cylinder, {0.0f, 1.7f, -3.3f}, {0.45f, 4.0f, 0.45f}, body, Joint::Fixed, {90, 0, 0})
        .Tinted();
    b.Add(S::Box, {0.0f, 2.3f, -5.1f}, {0.15f, 1.3f, 0.8f}, body).Tinted();
    b.Add(S::Box, {-0.7f, 0.2f, 0.3f}, {0.1f, 0.1f, 3.2f}, dark);
    b.Add(S::Box, {0.7f, 0.2f, 0.3f}, {0.1f, 0.1f, 3.2f}, dark);
    b.Add(S::Box, {-0.7f, 0.45f, 0.9f}, {0.08f, 0.5f, 0.08f}, dark);
    b.Add(S::Box, {0.7f, 0.45f, 0.9f}, {0.08f, 0.5f, 0.08f}, dark);
    b.Add(S::Cylinder, {0.0f, 2.55f, 0.3f}, {0.3f, 0.35f, 0.3f}, dark);
    // Main rotor: two crossed blades spinning about the mast.
    b.Add(S::Box, {0.0f, 2.75f, 0.3f}, {9.0f, 0.05f, 0.3f}, dark, Joint::Rotor);
    b.Add(S::Box, {0.0f, 2.75f, 0.3f}, {0.3f, 0.05f, 9.0f}, dark, Joint::Rotor);
    // This centre equals the TailRotor pivot in the skeleton, so the blade spins on the spot. The
    // main blades turn about y, so they need to match their pivot in x and z but not in height.
    b.Add(S::Box, {0.12f, 2.3f, -5.3f}, {0.04f, 1.4f, 0.15f}, dark, Joint::TailRotor);
    return b.model;
}

Model Pine() {
    Builder b;
    b.model.name = "pine";
    const Color needles = Hex(0x2F5A2C), darker = Hex(0x244A23);
    b.Add(S::Cylinder, {0.0f, 1.2f, 0.0f}, {0.35f, 2.4f, 0.35f}, Hex(0x6B4A2E), Joint::Fixed, {},
          "bark");
    // The three cones overlap so the tiers join up: they span y 1.3 to 3.9, 2.75 to 5.05 and 4.1
    // to 6.1.
    b.Add(S::Cone, {0.0f, 2.6f, 0.0f}, {3.2f, 2.6f, 3.2f}, darker).Tinted();
    b.Add(S::Cone, {0.0f, 3.9f, 0.0f}, {2.5f, 2.3f, 2.5f}, needles).Tinted();
    b.Add(S::Cone, {0.0f, 5.1f, 0.0f}, {1.7f, 2.0f, 1.7f}, needles).Tinted();
    return b.model;
}

Model LeafyTree() {
    Builder b;
    b.model.name = "leafy_tree";
    const Color leaves = Hex(0x4E7A2E);
    b.Add(S::Cylinder, {0.0f, 1.6f, 0.0f}, {0.45f, 3.2f, 0.45f}, Hex(0x6B4A2E), Joint::Fixed, {},
          "bark");
    // The crown's lowest point is y = 2.6, so the trunk, which ends at 3.2, finishes inside it.
    b.Add(S::Sphere, {0.0f, 4.0f, 0.0f}, {3.4f, 2.8f, 3.4f}, leaves).Tinted();
    b.Add(S::Sphere, {0.9f, 3.5f, 0.5f}, {2.0f, 1.8f, 2.0f}, leaves * 0.9f).Tinted();
    b.Add(S::Sphere, {-0.8f, 3.6f, -0.6f}, {2.2f, 1.9f, 2.2f}, leaves * 1.05f).Tinted();
    return b.model;
}

Model Rock() {
    Builder b;
    b.model.name = "rock";
    const Color stone = Hex(0x7D7B74);
    // Half the height is 0.45 and the centre 0.35, so the stone reaches 10 cm below y = 0 and
    // looks bedded in the ground rather than balanced on it.
    b.Add(S::Sphere, {0.0f, 0.35f, 0.0f}, {1.6f, 0.9f, 1.3f}, stone, Joint::Fixed, {0, 20, 0},
          "concrete")
        .Tinted();
    b.Add(S::Box, {0.35f, 0.3f, 0.2f}, {0.8f, 0.6f, 0.7f}, stone * 0.9f, Joint::Fixed, {10, 35, 15},
          "concrete")
        .Tinted();
    return b.model;
}

Model Crate() {
    Builder b;
    b.model.name = "crate";
    const Color wood = Hex(0x9A7444), frame = Hex(0x6E5030);
    b.Add(S::Box, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, wood, Joint::Fixed, {}, "bark").Tinted();
    // The posts cover 0.44 to 0.52 from the centre and so stand 2 cm proud of the crate's sides;
    // their height of 1.02 also clears top and bottom by 1 cm. Flush faces would flicker against
    // the crate's own.
    for (float x : {-0.48f, 0.48f})
        for (float z : {-0.48f, 0.48f}) b.Add(S::Box, {x, 0.5f, z}, {0.08f, 1.02f, 0.08f}, frame);
    return b.model;
}

Model Sandbags() {
    Builder b;
    b.model.name = "sandbags";
    const Color sand = Hex(0xB8A47A);
    // Three staggered courses of bags across a 1.6 m wall, 1 m high; each bag
    // a slab turned a little, so the wall reads as stacked sacks.
    for (int row = 0; row < 3; ++row) {
        // Courses are centred at 0.17, 0.5 and 0.83. With bags 0.3 high that leaves a 3 cm joint
        // between them and puts the top at 0.98.
        const float y = 0.17f + 0.33f * static_cast<float>(row);
        const float offset = row % 2 ? 0.2f : 0.0f;
        for (int i = 0; i < 4; ++i) {
            const float x = -0.6f + 0.4f * static_cast<float>(i) + offset;
            // In the shifted middle course the fourth bag would land at x = 0.8 and overhang the
            // end, so it is dropped: the courses hold 4, 3 and 4 bags.
            if (x > 0.7f) continue;
            // A fixed pattern instead of random numbers, so the wall is the same on every run.
            // Remainders 0 to 4 become -4 to 4 degrees; the bottom course gets -4, 0, 4 and -2.
            const float turn = static_cast<float>((i * 7 + row * 3) % 5) * 2.0f - 4.0f;
            b.Add(S::Box, {x, y, 0.0f}, {0.42f, 0.3f, 0.4f}, sand * (row % 2 ? 0.92f : 1.0f),
                  Joint::Fixed, {0, turn, turn * 0.5f})
                .Tinted();
        }
    }
    return b.model;
}

Model House() {
    Builder b;
    b.model.name = "house";
    const Color wall = Hex(0xC9B79A), roof = Hex(0x8A3B2A), window = Hex(0x2B3440),
                door = Hex(0x5A3A22);
    b.Add(S::Box, {0.0f, 1.5f, 0.0f}, {6.0f, 3.0f, 5.0f}, wall, Joint::Fixed, {}, "brick").Tinted();
    // A square beam turned 45 degrees: its upper half is the gable roof.
    b.Add(S::Box, {0.0f, 3.0f, 0.0f}, {3.9f, 3.9f, 5.4f}, roof, Joint::Fixed, {0, 0, 45});
    // Centred 1 cm beyond the wall plane at z = 2.5 and 5 cm thick, the slab reaches 2.535 and
    // shares no face with the wall. The windows use the same offset.
    b.Add(S::Box, {0.0f, 0.9f, 2.51f}, {0.9f, 1.8f, 0.05f}, door);
    for (float x : {-1.9f, 1.9f}) b.Add(S::Box, {x, 1.7f, 2.51f}, {1.0f, 0.9f, 0.05f}, window);
    for (float x : {-1.9f, 0.0f, 1.9f})
        b.Add(S::Box, {x, 1.7f, -2.51f}, {1.0f, 0.9f, 0.05f}, window);
    return b.model;
}

// A block of `floors` storeys with a band of windows on every side per
// floor, in a 1 x 1 x 1 footprint scaled by the renderer's size.
Model Building(std::string name, int floors, Color wall, std::string_view texture) {
    Builder b;
    b.model.name = std::move(name);
    const Color window = Hex(0x33404E), trim = wall * 0.8f;
    b.Add(S::Box, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, wall, Joint::Fixed, {}, texture).Tinted();
    b.Add(S::Box, {0.0f, 1.0f, 0.0f}, {1.02f, 0.02f, 1.02f}, trim);
    const float storey = 1.0f / static_cast<float>(floors);
    for (int f = 0; f < floors; ++f) {
        // With six floors a storey is 0.167 high, so the lowest band is centred at 0.167 * 0.55 =
        // 0.092 and is 0.07 high. The top band ends near 0.96, below the roof trim that starts at
        // 0.99.
        const float y = storey * (static_cast<float>(f) + 0.55f);
        const float h = storey * 0.42f;
        // Four sides in two slabs that stick out through the walls.
        b.Add(S::Box, {0.0f, y, 0.0f}, {0.86f, h, 1.006f}, window);
        // Each slab is 0.86 wide where the other is 1.006 deep, so the bands stop short of the
        // corners. They protrude by 0.003 of the footprint, which is 6 cm on a block 20 m wide.
        b.Add(S::Box, {0.0f, y, 0.0f}, {1.006f, h, 0.86f}, window);
    }
    return b.model;
}

Model Jail() {
    Builder b;
    b.model.name = "jail";
    const Color floor = Hex(0x6D6D6D), bars = Hex(0x3A3A3A);
    b.Add(S::Box, {0.0f, 0.1f, 0.0f}, {4.0f, 0.2f, 4.0f}, floor, Joint::Fixed, {}, "concrete");
    b.Add(S::Box, {0.0f, 2.9f, 0.0f}, {4.1f, 0.2f, 4.1f}, floor, Joint::Fixed, {}, "concrete");
    // Counting to 10 inclusive gives eleven bars a side, from -2 to 2. They stand from y = 0.2 to
    // 2.8, exactly between the top of the floor slab and the underside of the roof slab.
    for (int i = 0; i <= 10; ++i) {
        const float t = -2.0f + 0.4f * static_cast<float>(i);
        for (glm::vec3 at : {glm::vec3{t, 1.5f, 2.0f}, glm::vec3{t, 1.5f, -2.0f},
                             glm::vec3{2.0f, 1.5f, t}, glm::vec3{-2.0f, 1.5f, t}})
            b.Add(S::Cylinder, at, {0.06f, 2.6f, 0.06f}, bars).Tinted();
    }
    return b.model;
}

Model Vehicle() {
    Builder b;
    b.model.name = "vehicle";
    const Color paint = Hex(0x8C2F28), glass = Hex(0x2E3A46), tyre = Hex(0x1B1B1B);
    b.Add(S::Box, {0.0f, 0.55f, 0.0f}, {1.8f, 0.6f, 4.2f}, paint).Tinted();
    b.Add(S::Box, {0.0f, 1.1f, -0.3f}, {1.6f, 0.55f, 2.1f}, paint).Tinted();
    // The negative turn about x carries the upper edge towards -z, so the windscreen leans back
    // over the cabin, whose front is at z = 0.75.
    b.Add(S::Box, {0.0f, 1.1f, 0.77f}, {1.5f, 0.45f, 0.05f}, glass, Joint::Fixed, {-25, 0, 0});
    b.Add(S::Box, {0.81f, 1.1f, -0.3f}, {0.02f, 0.4f, 1.9f}, glass);
    b.Add(S::Box, {-0.81f, 1.1f, -0.3f}, {0.02f, 0.4f, 1.9f}, glass);
    // A cylinder's axis is y, so 90 degrees about z lays it along the axle. The 0.7 m diameter
    // with the centre at 0.35 makes the tyres just touch y = 0.
    for (float x : {-0.85f, 0.85f})
        for (float z : {-1.35f, 1.35f})
            b.Add(S::Cylinder, {x, 0.35f, z}, {0.7f, 0.25f, 0.7f}, tyre, Joint::Fixed, {0, 0, 90});
    return b.model;
}

// The catalogue's guns, laid along +z with the grip at the origin. Each has
// its own build so they tell apart in the shop.
struct GunShape {
    float barrel;    // metres in front of the body
    float body;      // receiver length
    float stock;     // behind the grip; 0: none
    float scope;     // scope length; 0: iron sights
    float magazine;  // magazine depth; 0: none
    bool bipod;
    bool drum;  // round magazine
    bool thickBarrel;
};

// The name is padded to two digits, 3 giving "gun03" and 11 "gun11", and is the key Find matches.
// A stock, scope or magazine length of zero leaves that part out.
Model Gun(int index, const GunShape& g, Color metal, Color furniture) {
    Builder b;
    b.model.name = "gun" + std::string(index < 10 ? "0" : "") + std::to_string(index);
    const float w = 0.06f;
    b.Add(S::Box, {0.0f, 0.06f, g.body * 0.5f}, {w, 0.09f, g.body}, metal).Tinted();
    const float barrelWidth = g.thickBarrel ? 0.045f : 0.025f;
    // The barrel starts where the receiver ends. For a body of 0.4 and a barrel of 0.36 the centre
    // is at z = 0.4 + 0.18 = 0.58 and the muzzle at 0.76.
    b.Add(S::Cylinder, {0.0f, 0.07f, g.body + g.barrel * 0.5f},
          {barrelWidth, g.barrel, barrelWidth}, metal, Joint::Fixed, {90, 0, 0});
    b.Add(S::Box, {0.0f, -0.05f, 0.05f}, {0.045f, 0.14f, 0.06f}, furniture, Joint::Fixed,
          {-15, 0, 0});
    if (g.stock > 0.0f)
        b.Add(S::Box, {0.0f, 0.02f, -g.stock * 0.5f}, {0.05f, 0.12f, g.stock}, furniture);
    if (g.scope > 0.0f) {
        b.Add(S::Cylinder, {0.0f, 0.16f, g.body * 0.5f}, {0.05f, g.scope, 0.05f}, Hex(0x111111),
              Joint::Fixed, {90, 0, 0});
        // The mount spans y 0.10 to 0.14 and so bridges the gap between the receiver's top at
        // 0.105 and the scope's underside at 0.135.
        b.Add(S::Box, {0.0f, 0.12f, g.body * 0.5f}, {0.03f, 0.04f, 0.05f}, Hex(0x111111));
    }
    if (g.magazine > 0.0f) {
        // For a drum the magazine depth serves as the diameter, and the cylinder is turned so its
        // axis runs across the gun.
        if (g.drum)
            b.Add(S::Cylinder, {0.0f, -0.04f, g.body * 0.6f}, {g.magazine, 0.06f, g.magazine},
                  metal, Joint::Fixed, {0, 0, 90});
        else
            b.Add(S::Box, {0.0f, -0.04f - g.magazine * 0.5f, g.body * 0.55f},
                  {0.035f, g.magazine, 0.07f}, metal, Joint::Fixed, {12, 0, 0});
    }
    if (g.bipod) {
        // The legs sit 60 percent of the way along the barrel. Their opposite turns about z bring
        // the tops together and spread the feet.
        const float z = g.body + g.barrel * 0.6f;
        b.Add(S::Box, {-0.04f, -0.08f, z}, {0.012f, 0.2f, 0.012f}, metal, Joint::Fixed,
              {0, 0, -15});
        b.Add(S::Box, {0.04f, -0.08f, z}, {0.012f, 0.2f, 0.012f}, metal, Joint::Fixed, {0, 0, 15});
    }
    return b.model;
}

}  // namespace

ModelLibrary::ModelLibrary() {
    models_.push_back(Helicopter());
    models_.push_back(Pine());
    models_.push_back(LeafyTree());
    models_.push_back(Rock());
    models_.push_back(Crate());
    models_.push_back(Sandbags());
    models_.push_back(House());
    models_.push_back(Building("building", 6, Hex(0xA8A39A), "concrete"));
    models_.push_back(Building("tall_building", 14, Hex(0x8E969E), "concrete"));
    models_.push_back(Jail());
    models_.push_back(Vehicle());
    const Color steel = Hex(0x2B2D30), black = Hex(0x161616), wood = Hex(0x6A4426),
                olive = Hex(0x4A5236), tan = Hex(0x9C8663);
    // Guns 0-4: the open-sight guns; 5-11: the seven sniper rifles.
    const GunShape shapes[12] = {
        {0.12f, 0.16f, 0.0f, 0.0f, 0.12f, false, false, false},  // pistol
        {0.18f, 0.3f, 0.18f, 0.0f, 0.22f, false, false, false},  // compact gun
        {0.45f, 0.32f, 0.3f, 0.0f, 0.0f, false, false, true},    // shotgun
        {0.36f, 0.4f, 0.3f, 0.0f, 0.2f, false, false, false},    // assault rifle
        {0.5f, 0.45f, 0.3f, 0.0f, 0.16f, true, true, true},      // machine gun
        {0.55f, 0.42f, 0.32f, 0.3f, 0.1f, false, false, false},  // sniper rifles from here
        {0.65f, 0.42f, 0.34f, 0.34f, 0.12f, true, false, false},
        {0.6f, 0.5f, 0.36f, 0.4f, 0.0f, false, false, true},
        {0.75f, 0.46f, 0.36f, 0.36f, 0.14f, true, false, true},
        {0.7f, 0.55f, 0.0f, 0.44f, 0.12f, false, false, false},
        {0.85f, 0.5f, 0.38f, 0.48f, 0.16f, true, false, true},
        {0.95f, 0.6f, 0.4f, 0.52f, 0.18f, true, true, true},
    };
    const Color furniture[12] = {black, black, wood,  olive, black, wood,
                                 olive, tan,   black, wood,  tan,   olive};
    // One index serves both tables and the gun's name, so moving a row in `shapes` changes which
    // gun a name stands for, and its furniture colour must move with it.
    for (int i = 0; i < 12; ++i) models_.push_back(Gun(i, shapes[i], steel, furniture[i]));
    // The enemies' and the commando's rifle: the catalogue's assault rifle.
    const Model rifle = Gun(3, shapes[3], steel, black);
    using K = Outfit::Kind;
    // Passing the address of the local rifle is fine, because Hold copies the parts during the
    // call and the model keeps no pointer to it.
    models_.push_back(Character("soldier",
                                {Hex(0x556B3A), Hex(0x4A5A32), Hex(0xC89F7A), Hex(0x3E4A2C),
                                 Hex(0x2A241E), Hex(0x4B5234), Hex(0x3A3F2A), K::Soldier},
                                &rifle, true));
    const Outfit commando{Hex(0x2E3338), Hex(0x24282C), Hex(0xB98A66), Hex(0x2B2E26),
                          Hex(0x151515), Hex(0x1E2226), Hex(0x34383C), K::Commando};
    models_.push_back(Character("commando", commando, &rifle, true));
    // The commando with empty hands on the rifle: the gun is whatever the
    // scene puts in his right hand (the main menu's sniper rifle).
    models_.push_back(Character("sniper", commando, nullptr, true));
    models_.push_back(Character("civilian",
                                {Hex(0x3C6EA8), Hex(0x5A4A3A), Hex(0xD8AF8C), Hex(0x3A2A1E),
                                 Hex(0x3A3A3A), Hex(0x3C6EA8), Hex(0x8A3A2A), K::Civilian},
                                nullptr, false));
    // The near-white last colour is the prisoner's `gear`: it paints the number patch, the belt
    // and the woolly hat.
    models_.push_back(Character("prisoner",
                                {Hex(0xD9782E), Hex(0xC96C26), Hex(0xC49A78), Hex(0x2A2018),
                                 Hex(0x2E2E2E), Hex(0xD9782E), Hex(0xEEEEEE), K::Prisoner},
                                nullptr, false));
}

// A linear search for an exact, case-sensitive match; an unknown name gives null, which callers
// have to expect. The pointer leads into models_, which is filled in the constructor and not
// changed by the other methods.
const Model* ModelLibrary::Find(std::string_view name) const {
    for (const Model& m : models_)
        if (m.name == name) return &m;
    return nullptr;
}

void ModelLibrary::PoseJoints(const Model& model, const engine::PoseState& pose,
                              const PoseClock& clock, float time, JointMatrices& out) const {
    // Identity first, so parts on joints that are not set below stay where they were built.
    out.fill(glm::mat4(1.0f));
    if (!model.character) {
        // Rotors turn at a steady rate whatever the helicopter does.
        const auto about = [](glm::vec3 pivot, float radians, glm::vec3 axis) {
            return glm::translate(glm::mat4(1.0f), pivot) *
                   glm::rotate(glm::mat4(1.0f), radians, axis) *
                   glm::translate(glm::mat4(1.0f), -pivot);
        };
        // The angle depends on `time` alone; `pose` and `clock` are not read on this path. 25
        // radians per second is about four turns a second, the tail rotor's 40 a little over six.
        out[static_cast<size_t>(Joint::Rotor)] =
            about(JointPivot(Joint::Rotor), time * 25.0f, {0, 1, 0});
        out[static_cast<size_t>(Joint::TailRotor)] =
            about(JointPivot(Joint::TailRotor), time * 40.0f, {1, 0, 0});
        return;
    }
    // `dead` is negative while the man lives. Once he dies he counts as unarmed, so the arms
    // follow the fall instead of reaching for the rifle, and the rifle goes along with the right
    // hand.
    Animations::Solve(animations_.Blend(pose, clock), model.armed && clock.dead < 0.0f, out);
}

}  // namespace longshot::window
