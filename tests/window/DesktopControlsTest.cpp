// Keyboard, mouse and touch events written into the world's input.
#include <SDL.h>

#include <gtest/gtest.h>

#include "app/window/DesktopControls.h"
#include "engine/input/Input.h"
#include "support/TestWorld.h"
#include "window/WindowFixture.h"

namespace {

using engine::InputAction;
using engine::Key;
using longshot::window::DesktopControls;
using longshot::window::KeyFor;

// Zeroing the event first leaves key.repeat at 0, so what comes back counts as a fresh press; a
// test that wants a repeat sets the field itself afterwards.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

// The default position is for tests that do not care where the click lands: whether a UI control
// took it is told to Handle by its second argument, not worked out from x and y.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x = 10, int y = 10) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Key::Count is the answer for a key the engine has no name for, as the F11 and F1 rows expect; a
// caller has to check for it before using the result as a key.
TEST(DesktopKeys, SdlKeysNameTheEnginesKeys) {
    const struct {
        SDL_Keycode sdl;
        Key key;
    } table[] = {{SDLK_a, Key::A},         {SDLK_r, Key::R},          {SDLK_z, Key::Z},
                 {SDLK_0, Key::Digit0},    {SDLK_9, Key::Digit9},     {SDLK_ESCAPE, Key::Escape},
                 {SDLK_SPACE, Key::Space}, {SDLK_RSHIFT, Key::Shift}, {SDLK_LEFT, Key::Left},
                 {SDLK_F11, Key::Count},   {SDLK_F1, Key::Count}};
    for (const auto& row : table) EXPECT_EQ(KeyFor(row.sdl), row.key) << SDL_GetKeyName(row.sdl);
}

struct DesktopControlsTest : ::testing::Test {
    test::TestWorld tw;
    DesktopControls controls;
    uint64_t frame = 0;

    engine::Input& input() { return tw.world.input; }
    // Down and Up last for one frame, so the tests latch after handing events over and before
    // reading them. The number rises with each call, starting at 1, so no two latches share a
    // frame.
    void Latch() { input().BeginFrame(++frame); }
};

TEST_F(DesktopControlsTest, TheDesktopKeysPressTheGamesActions) {
    // The last argument says whether the cursor may be held. With false no click is spent on
    // taking the cursor, and with no window given the events come straight from the test.
    controls.Attach(input(), nullptr, false);
    const struct {
        SDL_Keycode key;
        InputAction action;
    } table[] = {{SDLK_r, InputAction::Reload},      {SDLK_c, InputAction::Crouch},
                 {SDLK_g, InputAction::Grenade},     {SDLK_e, InputAction::GunNext},
                 {SDLK_q, InputAction::GunPrevious}, {SDLK_ESCAPE, InputAction::Pause}};
    for (const auto& row : table) {
        // Press and release go into separate frames so that each edge can be read by itself, and
        // the key is up again before the next row starts.
        controls.Handle(KeyEvent(SDL_KEYDOWN, row.key), false);
        Latch();
        EXPECT_TRUE(input().Down(row.action)) << SDL_GetKeyName(row.key);
        controls.Handle(KeyEvent(SDL_KEYUP, row.key), false);
        Latch();
        EXPECT_TRUE(input().Up(row.action)) << SDL_GetKeyName(row.key);
        EXPECT_FALSE(input().Held(row.action)) << SDL_GetKeyName(row.key);
    }
    // A held key's repeats are not new presses.
    controls.Handle(KeyEvent(SDL_KEYDOWN, SDLK_r), false);
    Latch();
    // SDL reports a key kept down as further KEYDOWN events with repeat set and no KEYUP between
    // them. Held must outlast these while Down must not come back, or a held R would reload again
    // and again.
    SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDLK_r);
    repeat.key.repeat = 1;
    controls.Handle(repeat, false);
    Latch();
    EXPECT_TRUE(input().Held(InputAction::Reload));
    EXPECT_FALSE(input().Down(InputAction::Reload));

    // 1 to 9 choose the slots 0 to 8.
    controls.Handle(KeyEvent(SDL_KEYDOWN, SDLK_3), false);
    Latch();
    // R is still down from the step above and does not disturb the choice: key 3 gives slot 3 - 1
    // = 2.
    EXPECT_EQ(input().GunSlot(), 2);
}

TEST_F(DesktopControlsTest, MouseButtonsFireAndScopeTheWheelZooms) {
    controls.Attach(input(), nullptr, false);
    controls.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), false);
    controls.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), false);
    Latch();
    EXPECT_TRUE(input().Held(InputAction::Zoom));
    EXPECT_TRUE(input().Held(InputAction::Fire));
    controls.Handle(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), false);
    // The wheel's movement reaches the input unscaled: y = 2 reads back as 2.0. The right button
    // gets no release here, so Zoom has to stay held through this frame.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    controls.Handle(wheel, false);
    Latch();
    EXPECT_FALSE(input().Held(InputAction::Fire));
    EXPECT_TRUE(input().Held(InputAction::Zoom));
    EXPECT_FLOAT_EQ(input().Wheel(), 2.0f);

    // A click on a UI control is the UI's: no shot.
    controls.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), true);
    Latch();
    EXPECT_FALSE(input().Held(InputAction::Fire));

    // Away from the window nothing stays held.
    controls.ReleaseAll();
    // The right button went down in the first frame and no release event was ever handed over, so
    // the Up edge read below comes from ReleaseAll alone.
    Latch();
    EXPECT_FALSE(input().Held(InputAction::Zoom));
    EXPECT_TRUE(input().Up(InputAction::Zoom));
}

TEST_F(DesktopControlsTest, TheCursorIsHeldOnlyWhileTheGameAsksForIt) {
    // With true the cursor may be held, but permission alone does not take it: aiming() stays
    // false until the game asks.
    controls.Attach(input(), nullptr, true);
    EXPECT_FALSE(controls.aiming()) << "the menus come first";
    // No ask: a click on open ground is a click, the cursor stays free.
    controls.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), false);
    EXPECT_FALSE(controls.aiming());
    controls.Handle(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), false);
    // The ask begins: taken; it ends: let go.
    controls.FollowLockRequest(true, true);
    // The first argument is the game's ask, the second whether the player can give the cursor now;
    // both must be true. The state changes within the call, so no Latch is needed before reading
    // aiming().
    EXPECT_TRUE(controls.aiming());
    controls.FollowLockRequest(false, true);
    EXPECT_FALSE(controls.aiming());
    // Asked while the player cannot give it (focus away, the inspector):
    // free, and taken when he can again.
    controls.FollowLockRequest(true, false);
    EXPECT_FALSE(controls.aiming());
    controls.FollowLockRequest(true, true);
    EXPECT_TRUE(controls.aiming());
    // A window that may not hold the cursor never aims.
    DesktopControls offscreen;
    // The second controls get a world of their own, so nothing they write mixes with the input the
    // fixture's controls are attached to.
    test::TestWorld other;
    offscreen.Attach(other.world.input, nullptr, false);
    offscreen.FollowLockRequest(true, true);
    EXPECT_FALSE(offscreen.aiming());
}

TEST_F(DesktopControlsTest, WhileAimingTheMouseTurnsTheViewAndEscapeFreesTheCursor) {
    controls.Attach(input(), nullptr, true);
    controls.FollowLockRequest(true, true);
    ASSERT_TRUE(controls.aiming());
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.xrel = 10;
    move.motion.yrel = -5;
    // The same motion twice in one frame must add up, not overwrite: 2 x 10 = 20 pixels across and
    // 2 x -5 = -10 down, each then turned into degrees. The vertical sign is kept as SDL gives it.
    controls.Handle(move, false);
    controls.Handle(move, false);
    Latch();
    EXPECT_FLOAT_EQ(input().Look().x, 20.0f * DesktopControls::kDegreesPerPixel);
    EXPECT_FLOAT_EQ(input().Look().y, -10.0f * DesktopControls::kDegreesPerPixel);

    controls.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), false);
    EXPECT_FALSE(controls.aiming());
    // The event still carries xrel 10 and yrel -5 from above, so the zero look below shows that
    // relative motion is ignored once the cursor is free, not that there was none.
    move.motion.x = 300;
    move.motion.y = 200;
    controls.Handle(move, false);
    Latch();
    EXPECT_EQ(input().Look(), glm::vec2(0.0f)) << "a free cursor turns nothing";
    EXPECT_EQ(input().PointerPosition(), glm::vec2(300, 200));

    // A click on open ground takes the cursor back and is no shot yet.
    controls.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), false);
    Latch();
    EXPECT_TRUE(controls.aiming());
    EXPECT_FALSE(input().Held(InputAction::Fire));
    // This press follows the first with no release between them. The click that took the cursor
    // back must therefore leave nothing behind that makes this one look like a button already
    // down.
    controls.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), false);
    Latch();
    EXPECT_TRUE(input().Held(InputAction::Fire));
}

TEST_F(DesktopControlsTest, TouchesReachTheInputsFingers) {
    controls.Attach(input(), nullptr, false);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // The finger's id is SDL's own number and need not start at 0; the touches are read back by
    // index, so finger 7 is touch 0.
    finger.tfinger.fingerId = 7;
    controls.Handle(finger, false);
    Latch();
    ASSERT_EQ(input().TouchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).phase, engine::TouchPhase::Began);
    finger.type = SDL_FINGERUP;
    controls.Handle(finger, false);
    Latch();
    // A lifted finger still counts as a touch in the frame that reports its end; code that reads
    // only the count would miss that it is gone.
    ASSERT_EQ(input().TouchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).phase, engine::TouchPhase::Ended);
}

// Through the window: a click on a HUD button is a UI click, not a shot.
class WindowControlsTest : public test::WindowTest {};

TEST_F(WindowControlsTest, KeysPushedToTheWindowReachTheWorldsInput) {
    test::TestWorld tw;
    OpenWindow(320, 200);
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_r);
    SDL_PushEvent(&down);
    // PumpEvents moves SDL's queue into the world's input and the step after it makes the press
    // visible as Down. Stepping first would latch a frame without the key.
    frontEnd->PumpEvents(tw.world);
    tw.world.Step();
    EXPECT_TRUE(tw.world.input.Down(InputAction::Reload));
}

}  // namespace
