#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include <glm/glm.hpp>

namespace engine {

// What the game asks of the player, by name. Devices, the pilot and scripts
// press them; the kits read them.
enum class InputAction : uint8_t {
    Fire,
    Zoom,  // also the scope: the two always go together
    Reload,
    Crouch,
    Pause,
    GunNext,
    GunPrevious,
    Grenade,
    Count,
};

// Keys and mouse buttons a desktop can give, one bit each.
// clang-format off
enum class Key : uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace, Shift, Control, Alt,
    Up, Down, Left, Right,
    MouseLeft, MouseRight, MouseMiddle,
    Count,
};
// clang-format on

// Levels from -1 to 1 (a stick, or keys held against each other).
enum class InputAxis : uint8_t {
    MoveX,  // right positive
    MoveY,  // forward positive
    Count,
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int32_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};  // screen pixels, top-left origin
    glm::vec2 delta{0.0f};     // pixels moved since the last frame

    bool operator==(const Touch&) const = default;
};

// One frame of the player's input as every reader sees it: what is held,
// what went down and what came up since the previous frame. Plain data, so
// a run can be recorded frame by frame and played again exactly.
struct InputFrame {
    static constexpr int kMaxTouches = 5;
    static constexpr int kNoGunSlot = -1;

    template <class Bits>
    struct Buttons {
        Bits held = 0;
        Bits down = 0;  // pressed since the previous frame (a tap is down and up at once)
        Bits up = 0;    // released since the previous frame

        bool operator==(const Buttons&) const = default;
    };

    Buttons<uint64_t> keys;     // one bit per Key
    Buttons<uint16_t> actions;  // one bit per InputAction
    glm::vec2 look{0.0f};       // degrees this frame: yaw right positive, pitch down positive
    std::array<float, static_cast<size_t>(InputAxis::Count)> axes{};
    glm::vec2 pointer{0.0f};       // screen pixels, top-left origin
    glm::vec2 pointerDelta{0.0f};  // pixels moved since the previous frame
    float wheel = 0.0f;            // notches since the previous frame, away from the user positive
    std::array<Touch, kMaxTouches> touches{};
    uint8_t touchCount = 0;
    int8_t gunSlot = kNoGunSlot;  // inventory slot chosen since the previous frame
    bool hasPointer = false;

    bool operator==(const InputFrame&) const = default;
};

static_assert(std::is_trivially_copyable_v<InputFrame>, "frames are recorded by copy");
static_assert(static_cast<int>(Key::Count) <= 64, "keys fit one 64-bit mask");
static_assert(static_cast<int>(InputAction::Count) <= 16, "actions fit one 16-bit mask");

constexpr uint64_t KeyBit(Key k) {
    return uint64_t{1} << static_cast<unsigned>(k);
}
constexpr uint16_t ActionBit(InputAction a) {
    return static_cast<uint16_t>(1u << static_cast<unsigned>(a));
}

}  // namespace engine
