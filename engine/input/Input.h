#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/InputFrame.h"

namespace engine {

struct InputRecording;

// The player's input, one per world. Writers (the window from keyboard,
// mouse and touch events; the pilot and scripts headless) give raw state at
// any time; the frame loop latches it once at the start of each frame, so
// every reader sees the same frame from its first phase to its last, and
// "down this frame" and "up this frame" are exact. Writes made during a
// frame count for the next one.
class Input {
public:
    Input();

    // --- Readers: this frame ---------------------------------------------
    const InputFrame& frame() const { return frame_; }
    bool Held(InputAction a) const { return (frame_.actions.held & ActionBit(a)) != 0; }
    bool Down(InputAction a) const { return (frame_.actions.down & ActionBit(a)) != 0; }
    bool Up(InputAction a) const { return (frame_.actions.up & ActionBit(a)) != 0; }
    bool Held(Key k) const { return (frame_.keys.held & KeyBit(k)) != 0; }
    bool Down(Key k) const { return (frame_.keys.down & KeyBit(k)) != 0; }
    bool Up(Key k) const { return (frame_.keys.up & KeyBit(k)) != 0; }
    // Degrees to turn the view this frame: yaw right positive, pitch down positive.
    glm::vec2 Look() const { return frame_.look; }
    float Axis(InputAxis a) const { return frame_.axes[static_cast<size_t>(a)]; }
    bool HasPointer() const { return frame_.hasPointer; }
    glm::vec2 PointerPosition() const { return frame_.pointer; }
    glm::vec2 PointerDelta() const { return frame_.pointerDelta; }
    float Wheel() const { return frame_.wheel; }
    int TouchCount() const { return frame_.touchCount; }
    const Touch& GetTouch(int i) const { return frame_.touches[static_cast<size_t>(i)]; }
    // The inventory slot chosen this frame, or InputFrame::kNoGunSlot.
    int GunSlot() const { return frame_.gunSlot; }

    // --- Writers: for the next frame -------------------------------------
    // Pressing what is held, or releasing what is not, changes nothing, so
    // a writer may give its level every frame.
    void Press(InputAction a);
    void Release(InputAction a);
    void SetHeld(InputAction a, bool held) { held ? Press(a) : Release(a); }
    // Pressed and released before the next frame: down and up in one frame.
    void Tap(InputAction a);
    void PressKey(Key k);
    void ReleaseKey(Key k);
    // Adds to the next frame's turn, degrees (drags add up between frames).
    void AddLook(float yawDegrees, float pitchDegrees);
    void SetAxis(InputAxis a, float value);  // clamped to -1..1
    // The pointer's place; the delta is measured from where it was.
    void MovePointer(glm::vec2 position);
    // A relative move (a locked cursor reports only these).
    void MovePointerBy(glm::vec2 delta);
    void AddWheel(float notches);
    // Fingers by the id the device gives; beyond kMaxTouches they are ignored.
    void BeginTouch(int32_t id, glm::vec2 position);
    void MoveTouch(int32_t id, glm::vec2 position);
    void EndTouch(int32_t id, glm::vec2 position);
    void CancelTouch(int32_t id);
    // Chooses an inventory slot (a gun button, a number key); the last
    // choice before a frame counts.
    void SelectGun(int slot);

    // Keys that also press an action, or choose a gun slot, while they go
    // down. A key may press several actions; the window binds its keys
    // here and then gives only key events.
    void Bind(Key k, InputAction a);
    void BindGunSlot(Key k, int slot);
    void ClearBindings();
    // Mouse left fires, right zooms, R reloads, C crouches, Escape pauses,
    // E and Q step through the guns, G takes a grenade, 1 to 9 choose
    // slots 0 to 8.
    void UseDesktopBindings();

    // --- The cursor ------------------------------------------------------
    // A behaviour that aims with the mouse asks for the cursor every frame
    // it wants it held (a mission while the player aims); the ask lapses at
    // the next frame's start, so a scene that stops asking, or is gone,
    // frees the cursor without anyone having to let it go.
    void RequestCursorLock() { cursorLockRequested_ = true; }
    bool cursorLockRequested() const { return cursorLockRequested_; }

    // --- Replay and recording --------------------------------------------
    // The next frame is exactly `frame`; raw writes made until then are
    // dropped, and later frames go on from its state.
    void Replay(const InputFrame& frame);
    // Appends every frame latched from now on, and every UI control worked
    // (see NoteUiInput), to `into`, until StopRecording.
    void StartRecording(InputRecording& into);
    void StopRecording() { recording_ = nullptr; }
    bool recording() const { return recording_ != nullptr; }
    // The UI model reports each control a person works here.
    void NoteClick(std::string_view path);
    void NoteSlider(std::string_view path, float value);

    // --- The frame loop ----------------------------------------------------
    // Latches what writers gave since the last frame as frame `frameNumber`.
    void BeginFrame(uint64_t frameNumber);

private:
    template <class Bits>
    struct RawButtons {
        Bits held = 0;
        Bits pressed = 0;   // went down since the last latch
        Bits released = 0;  // came up since the last latch
    };
    struct RawTouch {
        Touch touch;
        bool began = false;  // not yet reported as Began
        bool ended = false;
        bool canceled = false;
    };

    RawTouch* FindTouch(int32_t id);
    uint16_t BoundActions(uint64_t keys) const;
    void LatchTouches();
    void SyncRawTo(const InputFrame& frame);

    InputFrame frame_;
    RawButtons<uint64_t> keys_;
    RawButtons<uint16_t> actions_;
    glm::vec2 look_{0.0f};
    std::array<float, static_cast<size_t>(InputAxis::Count)> axes_{};
    glm::vec2 pointer_{0.0f};
    glm::vec2 pointerDelta_{0.0f};
    bool hasPointer_ = false;
    float wheel_ = 0.0f;
    std::array<RawTouch, InputFrame::kMaxTouches> touches_{};
    int touchCount_ = 0;
    int gunSlot_ = InputFrame::kNoGunSlot;

    std::array<uint16_t, static_cast<size_t>(Key::Count)> keyActions_{};
    std::array<int8_t, static_cast<size_t>(Key::Count)> keyGunSlots_{};

    bool replayPending_ = false;
    InputFrame replay_;
    InputRecording* recording_ = nullptr;
    uint64_t frameNumber_ = 0;  // the frame last latched
    bool cursorLockRequested_ = false;
};

}  // namespace engine
