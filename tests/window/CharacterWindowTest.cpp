// Characters as a player sees them: how much of the screen a soldier at a
// sniper's range fills, and the highlight's outline around him.
#include <array>
#include <cstdlib>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/Renderer.h"
#include "support/TestWorld.h"
#include "window/WindowFixture.h"

namespace {

class CharacterWindowTest : public test::WindowTest {
protected:
    // A camera at eye height looking down the +z axis (60 degrees, the
    // default), and one soldier standing `distance` metres ahead.
    void Stage(float distance, bool aiming = false) {
        auto& cam = tw.world.CreateGameObject("Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 1.5f, 0});
        cam.AddComponent<engine::Camera>();
        auto& body = tw.world.CreateGameObject("Soldier");
        body.transform().SetPosition({0, 0, distance});
        body.transform().SetEulerAngles({0, 180, 0});
        soldier = &body.AddComponent<engine::Renderer>();
        soldier->shape = engine::RenderShape::Model;
        soldier->model = "soldier";
        soldier->color = {0.31f, 0.42f, 0.23f, 1};
        // Enemies wear their zone's outline all the time (the forest's yellow).
        engine::RenderHooks::Of(tw.world).outlineColor = [this](const engine::Renderer& r) {
            return &r == soldier && outlined ? kRim : engine::colors::clear;
        };
        auto& animator = body.AddComponent<engine::Animator>();
        animator.SetBool("Aim", aiming);
        tw.world.Step();
    }

    // Pixels that differ from the same frame without the soldier.
    int Covered(const longshot::window::Pixels& with, const longshot::window::Pixels& without) {
        int n = 0;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x)
                n += !test::NearPixel(with.At(x, y), without.At(x, y), 12);
        return n;
    }

    static inline const engine::Color kRim{1.0f, 0.92f, 0.016f, 1.0f};
    test::TestWorld tw;
    engine::Renderer* soldier = nullptr;
    bool outlined = true;
};

// The outline's pixels, grouped into pieces that touch (8 neighbours).
std::vector<int> RingPieces(const longshot::window::Pixels& p, const engine::Color& rim) {
    std::vector<int> seen(static_cast<size_t>(p.width * p.height), 0);
    std::vector<int> pieces;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const size_t i = static_cast<size_t>(y * p.width + x);
            if (seen[i] || !test::Near(p.At(x, y), rim, 30)) continue;
            int size = 0;
            std::queue<std::pair<int, int>> open;
            open.push({x, y});
            seen[i] = 1;
            while (!open.empty()) {
                const auto [cx, cy] = open.front();
                open.pop();
                ++size;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                        const size_t n = static_cast<size_t>(ny * p.width + nx);
                        if (seen[n] || !test::Near(p.At(nx, ny), rim, 30)) continue;
                        seen[n] = 1;
                        open.push({nx, ny});
                    }
            }
            pieces.push_back(size);
        }
    return pieces;
}

TEST_F(CharacterWindowTest, ASoldierAtFiftyMetresFillsTwiceWhatTheBoxFigureDid) {
    Stage(50.0f);
    OpenWindow();
    Draw(tw.world);
    const auto with = Draw(tw.world);
    soldier->SetEnabled(false);
    tw.world.Step();
    const auto without = Draw(tw.world);
    const int covered = Covered(with, without);
    EXPECT_EQ(RingPieces(with, kRim).size(), 1u) << "one ring at 50 m too";
    // The figure of stacked boxes covered 119 pixels here, its outline
    // included (measured on the build before these characters, same camera,
    // frame size and outline).
    EXPECT_GE(covered, 2 * 119) << covered;
    EXPECT_LT(covered, 2000) << "still a man at 50 m";
}

TEST_F(CharacterWindowTest, TheOutlineIsOneRingAroundTheBody) {
    Stage(12.0f, true);
    OpenWindow();
    Draw(tw.world);
    const auto p = Draw(tw.world);
    const std::vector<int> pieces = RingPieces(p, kRim);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.size(), 1u) << "the ring is in " << pieces.size() << " pieces";
    // A ring, not a filled body: fewer pixels than the body covers.
    outlined = false;
    tw.world.Step();
    const auto bare = Draw(tw.world);
    soldier->SetEnabled(false);
    tw.world.Step();
    const int body = Covered(bare, Draw(tw.world));
    EXPECT_GT(pieces[0], 100);
    EXPECT_LT(pieces[0], body / 2) << "ring " << pieces[0] << ", body " << body;
}

}  // namespace
