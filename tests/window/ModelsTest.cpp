// The shapes, models, poses and textures the window builds in code.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "app/window/Mesh.h"
#include "app/window/Models.h"
#include "app/window/Textures.h"
#include "engine/render/Renderer.h"

namespace {

using longshot::window::Joint;
using longshot::window::Model;
using longshot::window::ModelLibrary;
using longshot::window::PoseClock;

// The mesh is measured first by its bounds and then face by face. The bounds show that it fills
// the unit box, the normals that no face is turned inward.
TEST(Shapes, FillTheUnitBoxWithFacesTurnedOutward) {
    using engine::RenderShape;
    for (RenderShape shape : {RenderShape::Box, RenderShape::Sphere, RenderShape::Capsule,
                              RenderShape::Cylinder, RenderShape::Cone, RenderShape::Plane}) {
        const auto mesh = longshot::window::BuildShape(shape);
        ASSERT_FALSE(mesh.vertices.empty());
        // Three vertices make a face and no index list is read, so a count that is not a multiple
        // of 3 would send the face loop past the end.
        ASSERT_EQ(mesh.vertices.size() % 3, 0u);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        const float height = shape == RenderShape::Plane ? 0.0f : 1.0f;
        EXPECT_NEAR(hi.x - lo.x, 1.0f, 0.02f) << static_cast<int>(shape);
        EXPECT_NEAR(hi.y - lo.y, height, 0.02f) << static_cast<int>(shape);
        EXPECT_NEAR(hi.z - lo.z, 1.0f, 0.06f) << static_cast<int>(shape);
        // A flat sheet has no inside. If it passes through the origin, the dot product below would
        // be 0, so it is checked by direction instead.
        if (shape == RenderShape::Plane) {
            EXPECT_GT(mesh.vertices[0].normal.y, 0.99f) << "the plane faces up";
            continue;
        }
        // Convex and centred: every face's normal points away from the centre.
        for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
            const glm::vec3 mid = (mesh.vertices[i].position + mesh.vertices[i + 1].position +
                                   mesh.vertices[i + 2].position) /
                                  3.0f;
            // On the box's +x side the middle of a face has x = 0.5 and the normal is (1, 0, 0),
            // which gives 0.5; the same face turned inward gives -0.5. The first vertex's normal
            // stands for the whole face.
            ASSERT_GT(glm::dot(mesh.vertices[i].normal, mid), 0.0f)
                << static_cast<int>(shape) << " face " << i / 3;
        }
    }
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Models, EveryModelTheContentNamesIsBuilt) {
    const ModelLibrary library;
    const std::regex named(R"re("model":\s*"([^"]+)")re");
    std::set<std::string> used;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(LONGSHOT_TEST_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = ReadAll(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
             it != std::sregex_iterator(); ++it)
            used.insert((*it)[1]);
    }
    EXPECT_GE(used.size(), 8u) << "the shipped scenes draw models";
    for (const std::string& name : used) EXPECT_NE(library.Find(name), nullptr) << name;
    for (const char* name :
         {"soldier", "commando", "civilian", "helicopter", "pine", "leafy_tree", "rock", "crate",
          "sandbags", "house", "building", "tall_building", "jail", "vehicle", "prisoner"})
        EXPECT_NE(library.Find(name), nullptr) << name;
    EXPECT_EQ(library.Find("no such model"), nullptr);
    // Content is checked against the engine's list of names at load: the
    // list and what the window builds are the same.
    std::set<std::string> listed;
    for (std::string_view name : engine::kModelNames) {
        listed.insert(std::string(name));
        EXPECT_NE(library.Find(name), nullptr) << name;
    }
    for (const Model& m : library.models()) EXPECT_EQ(listed.count(m.name), 1u) << m.name;
    for (std::string_view bone : engine::kBoneNames) {
        Joint j = Joint::Fixed;
        EXPECT_TRUE(longshot::window::JointNamed(bone, j)) << bone;
    }
}

// The gun's side view (along z, up y) as a coarse grid of filled cells,
// each part taken as the box its corners span.
std::vector<bool> SideView(const Model& gun) {
    // The grid covers 2.2 by 0.6 units in 48 by 16 cells, each about 0.046 long and 0.038 high.
    // What lies outside that range is not recorded.
    constexpr int kW = 48, kH = 16;
    constexpr float kZ0 = -0.5f, kZ1 = 1.7f, kY0 = -0.3f, kY1 = 0.3f;
    std::vector<bool> cells(kW * kH, false);
    for (const auto& part : gun.parts) {
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (int c = 0; c < 8; ++c) {
            // Bits 0, 1 and 2 of c choose the sign of x, y and z: c = 5 gives (0.5, -0.5, 0.5). A
            // tilted part ends up as the upright box around it, which is larger than the part.
            const glm::vec4 corner(c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f,
                                   1.0f);
            const glm::vec3 p = glm::vec3(part.local * corner);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int i = 0; i < kW; ++i) {
            for (int j = 0; j < kH; ++j) {
                // A cell is tested at its centre, so column 0 stands for z = -0.477. A part thin
                // enough to lie between two rows of centres leaves no mark.
                const float z = kZ0 + (kZ1 - kZ0) * (static_cast<float>(i) + 0.5f) / kW;
                const float y = kY0 + (kY1 - kY0) * (static_cast<float>(j) + 0.5f) / kH;
                if (z >= lo.z && z <= hi.z && y >= lo.y && y <= hi.y)
                    cells[static_cast<size_t>(j * kW + i)] = true;
            }
        }
    }
    return cells;
}

TEST(Models, TheTwelveCatalogueGunsHaveTwelveSilhouettes) {
    const ModelLibrary library;
    std::vector<std::vector<bool>> views;
    for (int i = 0; i < 12; ++i) {
        const std::string name = (i < 10 ? "gun0" : "gun") + std::to_string(i);
        const Model* gun = library.Find(name);
        ASSERT_NE(gun, nullptr) << name;
        views.push_back(SideView(*gun));
    }
    for (int a = 0; a < 12; ++a) {
        for (int b = a + 1; b < 12; ++b) {
            int differ = 0;
            // A differing cell adds 1. Six of the 768 cells are enough to tell two guns apart.
            for (size_t c = 0; c < views[a].size(); ++c) differ += views[a][c] != views[b][c];
            EXPECT_GE(differ, 6) << "gun " << a << " and gun " << b << " look alike from the side";
        }
    }
}

// Where a model-space point of `joint` goes in the pose.
glm::vec3 Posed(const ModelLibrary& library, const Model& m, const engine::PoseState& pose,
                const PoseClock& clock, Joint joint, glm::vec3 p, float time = 0.0f) {
    longshot::window::JointMatrices joints{};
    library.PoseJoints(m, pose, clock, time, joints);
    return glm::vec3(joints[static_cast<size_t>(joint)] * glm::vec4(p, 1.0f));
}

PoseClock Advance(engine::PoseState pose, float seconds, uint32_t variant = 0) {
    PoseClock clock;
    clock.variant = variant;
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) clock.Advance(pose, 1.0f / 60.0f);
    return clock;
}

// Every bone's pivot where the pose puts it.
std::vector<glm::vec3> Skeleton(const ModelLibrary& library, const Model& m,
                                const engine::PoseState& pose, const PoseClock& clock) {
    std::vector<glm::vec3> out;
    for (int j = static_cast<int>(Joint::Root); j <= static_cast<int>(Joint::ShinRight); ++j)
        out.push_back(Posed(library, m, pose, clock, static_cast<Joint>(j),
                            longshot::window::JointPivot(static_cast<Joint>(j))));
    return out;
}

TEST(Models, CharactersTakeTheAnimatorsPose) {
    const ModelLibrary library;
    const Model& soldier = *library.Find("soldier");
    const glm::vec3 foot{-0.11f, 0.06f, 0.05f}, head{0.0f, 1.66f, 0.0f}, grip{0.26f, 0.82f, 0.02f};
    const auto at = [&](const engine::PoseState& pose, const PoseClock& clock, Joint j,
                        glm::vec3 p) { return Posed(library, soldier, pose, clock, j, p); };

    const engine::PoseState standing;
    const PoseClock still = Advance(standing, 1.0f);
    EXPECT_LT(glm::distance(at(standing, still, Joint::ShinLeft, foot), foot), 0.08f)
        << "standing on his feet";

    // Walking swings the legs; running swings them further.
    engine::PoseState walk;
    walk.speed = 1.5f;
    engine::PoseState run;
    run.speed = 3.5f;
    float walkSwing = 0.0f, runSwing = 0.0f;
    for (float t = 0.1f; t < 2.0f; t += 0.05f) {
        walkSwing =
            std::max(walkSwing, std::fabs(at(walk, Advance(walk, t), Joint::ShinLeft, foot).z));
        runSwing = std::max(runSwing, std::fabs(at(run, Advance(run, t), Joint::ShinLeft, foot).z));
    }
    EXPECT_GT(walkSwing, 0.2f);
    EXPECT_GT(runSwing, walkSwing + 0.1f);

    engine::PoseState crouch;
    crouch.crouch = true;
    EXPECT_LT(at(crouch, Advance(crouch, 1.0f), Joint::Head, head).y, head.y - 0.3f);

    // Aiming raises the rifle to the shoulder: the grip comes up and the
    // whole skeleton takes another pose.
    engine::PoseState aim;
    aim.aim = true;
    const PoseClock aimed = Advance(aim, 1.0f);
    const glm::vec3 low = at(standing, still, Joint::HandRight, grip);
    const glm::vec3 raised = at(aim, aimed, Joint::HandRight, grip);
    EXPECT_GT(raised.y, low.y + 0.1f);
    EXPECT_GT(raised.z, 0.1f) << "in front of him";
    const auto idleBones = Skeleton(library, soldier, standing, still);
    const auto aimBones = Skeleton(library, soldier, aim, aimed);
    float moved = 0.0f;
    for (size_t i = 0; i < idleBones.size(); ++i) moved += glm::distance(idleBones[i], aimBones[i]);
    EXPECT_GT(moved, 0.5f) << "the skeleton's pose changes";

    engine::PoseState prone;
    prone.prone = true;
    EXPECT_LT(at(prone, Advance(prone, 1.0f), Joint::Head, head).y, 0.5f);
}

TEST(Models, BothHandsHoldTheRifleAndAShotKicksIt) {
    const ModelLibrary library;
    const Model& soldier = *library.Find("soldier");
    const glm::vec3 grip{0.26f, 0.82f, 0.02f}, fore = grip + glm::vec3(0.0f, 0.03f, 0.25f);
    const glm::vec3 leftFist{-0.26f, 0.82f, 0.02f};
    for (bool aiming : {false, true}) {
        engine::PoseState pose;
        pose.aim = aiming;
        const PoseClock clock = Advance(pose, 1.0f);
        // The left fist sits on the fore-grip, and the arms reach it: the
        // wrist is where the forearm ends.
        const glm::vec3 onRifle = Posed(library, soldier, pose, clock, Joint::HandRight, fore);
        EXPECT_LT(
            glm::distance(Posed(library, soldier, pose, clock, Joint::HandLeft, leftFist), onRifle),
            0.01f);
        for (Joint fore : {Joint::ForearmLeft, Joint::ForearmRight}) {
            const Joint hand = static_cast<Joint>(static_cast<int>(fore) + 1);
            const glm::vec3 wrist = longshot::window::JointPivot(hand);
            EXPECT_LT(glm::distance(Posed(library, soldier, pose, clock, fore, wrist),
                                    Posed(library, soldier, pose, clock, hand, wrist)),
                      0.03f)
                << (aiming ? "aiming" : "idle") << ", arm " << static_cast<int>(fore);
        }
    }
    engine::PoseState aim;
    aim.aim = true;
    const PoseClock steady = Advance(aim, 1.0f);
    engine::PoseState shot = aim;
    shot.fire = true;
    PoseClock kicked = steady;
    kicked.Advance(shot, 1.0f / 60.0f);
    kicked.Advance(shot, 1.0f / 60.0f);
    const glm::vec3 before = Posed(library, soldier, aim, steady, Joint::HandRight, grip);
    const glm::vec3 during = Posed(library, soldier, shot, kicked, Joint::HandRight, grip);
    EXPECT_LT(during.z, before.z - 0.02f) << "the recoil pushes the rifle back";
    for (int i = 0; i < 30; ++i) kicked.Advance(shot, 1.0f / 60.0f);
    EXPECT_LT(glm::distance(Posed(library, soldier, shot, kicked, Joint::HandRight, grip), before),
              0.02f)
        << "and it settles: a held trigger is one shot";
}

TEST(Models, EveryDeathEndsWithTheBodyOnTheGround) {
    const ModelLibrary library;
    const glm::vec3 head{0.0f, 1.66f, 0.0f};
    std::set<std::pair<int, int>> ways;
    for (const char* name : {"soldier", "civilian"}) {
        const Model& body = *library.Find(name);
        for (uint32_t variant = 0; variant < 4; ++variant) {
            engine::PoseState dead;
            dead.dead = true;
            const PoseClock falling = Advance(dead, 0.3f, variant);
            const PoseClock fallen = Advance(dead, 2.0f, variant);
            EXPECT_GT(Posed(library, body, dead, falling, Joint::Head, head).y, 0.9f)
                << "a fall takes a moment";
            for (const glm::vec3& bone : Skeleton(library, body, dead, fallen)) {
                EXPECT_LT(bone.y, 0.55f) << name << " fall " << variant;
                EXPECT_GT(bone.y, -0.1f)
                    << name << " fall " << variant << ": not through the ground";
            }
            const glm::vec3 down = Posed(library, body, dead, fallen, Joint::Head, head);
            ways.insert(
                {static_cast<int>(std::lround(down.x)), static_cast<int>(std::lround(down.z))});
            engine::PoseState up;
            PoseClock revived = fallen;
            revived.Advance(up, 1.0f / 60.0f);
            EXPECT_GT(Posed(library, body, up, revived, Joint::Head, head).y, 1.4f)
                << "a revive stands him up";
        }
    }
    EXPECT_EQ(ways.size(), 4u) << "backwards, forwards and to either side";
}

TEST(Models, TheHelicoptersRotorsTurnWithGameTime) {
    const ModelLibrary library;
    const Model& heli = *library.Find("helicopter");
    const glm::vec3 tip{4.5f, 2.75f, 0.3f};
    const glm::vec3 a = Posed(library, heli, {}, {}, Joint::Rotor, tip, 0.0f);
    const glm::vec3 b = Posed(library, heli, {}, {}, Joint::Rotor, tip, 0.05f);
    EXPECT_GT(glm::distance(a, b), 0.5f);
    EXPECT_NEAR(a.y, b.y, 1e-4f) << "in the rotor's plane";
    EXPECT_NEAR(glm::distance(glm::vec2(b.x, b.z), glm::vec2(0.0f, 0.3f)), 4.5f, 1e-3f)
        << "about the mast";
    EXPECT_EQ(Posed(library, heli, {}, {}, Joint::Fixed, tip, 0.05f), tip);
}

TEST(Textures, SeededNoiseIsRepeatableAndMidGrey) {
    const auto a = longshot::window::BuildTextures(7, 64);
    const auto b = longshot::window::BuildTextures(7, 64);
    const auto c = longshot::window::BuildTextures(8, 64);
    ASSERT_EQ(a.size(), 4u);
    const char* names[] = {"ground", "bark", "brick", "concrete"};
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, names[i]);
        EXPECT_EQ(a[i].rgba, b[i].rgba) << a[i].name;
        EXPECT_NE(a[i].rgba, c[i].rgba) << a[i].name;
        // The shader doubles it: about 1 on average keeps the material's colour.
        double sum = 0.0, lo = 255.0, hi = 0.0;
        for (size_t p = 0; p < a[i].rgba.size(); p += 4) {
            const double l = (a[i].rgba[p] + a[i].rgba[p + 1] + a[i].rgba[p + 2]) / 3.0;
            sum += l;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        // Four bytes make a pixel. A mean between 0.38 and 0.62 becomes 0.76 to 1.24 once doubled.
        const double mean = sum / (a[i].rgba.size() / 4) / 255.0;
        EXPECT_NEAR(mean, 0.5, 0.12) << a[i].name;
        // A flat grey would pass the mean test, so the darkest and lightest pixels have to differ
        // as well.
        EXPECT_GT(hi - lo, 20.0) << a[i].name << " has detail";
    }
}

}  // namespace
