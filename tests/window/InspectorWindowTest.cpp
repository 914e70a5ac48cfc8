// The inspector over a mission in the window: F1 opens and closes it; open,
// it draws its windows and the chosen lines over the view, and a click on
// its windows stays out of the game; closed, it changes nothing at all.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MissionRun.h"
#include "engine/core/Transform.h"
#include "game/mission/GamePlay.h"
#include "support/app/HeadlessGame.h"
#include "window/WindowFixture.h"

namespace {

// A mission started from a new game's save.
struct Mission {
    // Declared before the run because the run is started from it; members are destroyed in
    // reverse, so the run also goes before the session it plays in.
    test::HeadlessGame game{NewSave()};
    std::unique_ptr<longshot::MissionRun> run;

    explicit Mission(int mission, longshot::PilotMode pilot = longshot::PilotMode::Auto)
        : run(game.StartMission(mission, pilot)) {}
    static test::HeadlessGame::Options NewSave() {
        test::HeadlessGame::Options o;
        o.storySeen = false;
        return o;
    }
    engine::World& world() { return game.world(); }
};

void PushF1() {
    // A press and its release together make one toggle and leave F1 up, so the next call is a
    // fresh press again. Nothing happens until a Draw takes the events off SDL's queue.
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_F1;
        e.key.keysym.scancode = SDL_SCANCODE_F1;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

class InspectorWindowTest : public test::WindowTest {};

TEST_F(InspectorWindowTest, F1OpensItsWindowsAndTheLinesAskedForAndClosesThemAgain) {
    OpenWindow();
    Mission m(1);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(m.run->Step());
    auto& inspector = frontEnd->inspector();
    // The overlays are switched on while the inspector is still closed, so the first picture and
    // its line count already show that the flags alone draw nothing.
    inspector.drawColliders = inspector.drawNavMesh = inspector.drawPath = true;
    // A fixed path of three points makes two lines whatever the mission does; they are the 2 in
    // the count expected below.
    inspector.hooks.playerPath = [](engine::World&, std::vector<glm::vec3>& path) {
        path = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    };
    const longshot::window::Pixels closed = Draw(m.world());
    const size_t tracersClosed = frontEnd->view().tracers.size();

    PushF1();
    // The mission is not stepped between the two pictures, so what differs is the inspector's
    // doing.
    const longshot::window::Pixels open = Draw(m.world());
    ASSERT_TRUE(inspector.open());
    // The scene tree's window at the top left covers what was drawn there.
    int changed = 0;
    // 46 rows by 30 columns give 1380 sample points; more than half of them, 690, must have
    // changed.
    for (int y = 40; y < 500; y += 10)
        for (int x = 20; x < 320; x += 10)
            changed += !test::NearPixel(open.At(x, y), closed.At(x, y), 2);
    EXPECT_GT(changed, 30 * 46 / 2);
    const size_t withAll = frontEnd->view().tracers.size();
    EXPECT_GT(withAll, tracersClosed + 12 + 2) << "a box's edges at least, and the path";

    // Each overlay adds its own lines.
    using longshot::window::Inspector;
    for (bool Inspector::*flag :
         {&Inspector::drawColliders, &Inspector::drawNavMesh, &Inspector::drawPath}) {
        // One overlay goes off while the other two stay on, and it is put back before the next
        // round, so each is measured against the same total.
        inspector.*flag = false;
        Draw(m.world());
        EXPECT_LT(frontEnd->view().tracers.size(), withAll);
        inspector.*flag = true;
    }

    PushF1();
    const longshot::window::Pixels again = Draw(m.world());
    EXPECT_FALSE(inspector.open());
    // All three flags are still set here: being closed is what must remove the lines.
    EXPECT_EQ(frontEnd->view().tracers.size(), tracersClosed) << "no lines while closed";
    for (int y = 40; y < 500; y += 50)
        for (int x = 20; x < 320; x += 50)
            EXPECT_TRUE(test::NearPixel(again.At(x, y), closed.At(x, y), 2)) << x << "," << y;
}

TEST_F(InspectorWindowTest, ClosedItLeavesTheMissionExactlyAsWithoutAWindow) {
    OpenWindow();
    // Both missions start from the same options, seed included, and each has its own world. Only
    // the first is rendered, so any difference at the end comes from the window.
    Mission drawn(1), plain(1);
    auto& inspector = frontEnd->inspector();
    inspector.drawColliders = inspector.drawNavMesh = true;
    // Opened and closed again before play, with an object picked.
    inspector.SetOpen(true);
    Draw(drawn.world());
    inspector.Select(drawn.world().FindByPath("Player"));
    inspector.SetOpen(false);
    for (int i = 0; i < 240; ++i) {
        ASSERT_TRUE(drawn.run->Step());
        ASSERT_TRUE(plain.run->Step());
        frontEnd->Render(drawn.world());
    }
    // Only their presence is checked: two worlds without a mission would agree on everything below
    // just as well.
    const auto* a = drawn.world().FindObjectOfType<GamePlay>();
    const auto* b = plain.world().FindObjectOfType<GamePlay>();
    ASSERT_TRUE(a && b);
    // Compared exactly, with no tolerance: the same steps must give the same floats.
    EXPECT_EQ(drawn.world().time().time, plain.world().time().time);
    EXPECT_EQ(drawn.world().time().timeScale, plain.world().time().timeScale);
    EXPECT_EQ(drawn.world().FindByPath("Player")->transform().position(),
              plain.world().FindByPath("Player")->transform().position());
    auto texts = [](const engine::World& w) {
        std::vector<std::string> lines;
        for (const auto& line : w.log.Lines()) lines.push_back(line.text);
        return lines;
    };
    EXPECT_EQ(texts(drawn.world()), texts(plain.world()));
    // Two empty logs would be equal too, so the comparison above counts only if something was
    // logged.
    EXPECT_FALSE(texts(plain.world()).empty());
}

TEST_F(InspectorWindowTest, AClickOnItsWindowsStaysOutOfTheGame) {
    OpenWindow();
    // With the pilot off, no shot of his can be taken for the click's.
    Mission m(1, longshot::PilotMode::Off);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(m.run->Step());
    // The closed round is the control: it proves that this very click does fire when no inspector
    // window is in its way.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        frontEnd->inspector().SetOpen(open);
        frontEnd->inspector().Select(nullptr);
        Draw(m.world());
        // On the tree's first node: open, the click selects it.
        PushClick(120, 68);
        bool fired = false;
        // Down lasts a single frame, so the result is gathered over several steps instead of
        // relying on the one that sees the click.
        for (int i = 0; i < 3; ++i) {
            Draw(m.world());
            ASSERT_TRUE(m.run->Step());
            fired = fired || m.world().input.Down(engine::InputAction::Fire);
        }
        EXPECT_EQ(fired, !open);
        EXPECT_EQ(frontEnd->inspector().selected() != nullptr, open);
    }
}

}  // namespace

namespace {

TEST(InspectorFps, TheFigureIsFramesASecondOverTheFramesRecordedLately) {
    longshot::window::Inspector inspector;
    // With no frame recorded the answer is 0, not a division by zero.
    EXPECT_FLOAT_EQ(inspector.FramesPerSecond(), 0.0f);
    for (int i = 0; i < 10; ++i) inspector.Record(1.0f / 50.0f, 3);
    EXPECT_NEAR(inspector.FramesPerSecond(), 50.0f, 0.01f);
    // Slower frames for longer than the window holds: only they count.
    for (int i = 0; i < 1000; ++i) inspector.Record(1.0f / 20.0f, 3);
    // If the ten fast frames still counted, the figure would be 1010 frames over 50.2 s, about
    // 20.12, which is outside the tolerance.
    EXPECT_NEAR(inspector.FramesPerSecond(), 20.0f, 0.01f);
}

}  // namespace
