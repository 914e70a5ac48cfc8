/*
 * Gathers raw input between frames and turns it into one InputFrame per BeginFrame. Writers change
 * two sorts of state: levels that last (held bits, axes, pointer position, live touches) and
 * amounts that build up until the next latch (look, wheel, deltas, press and release marks).
 * BeginFrame derives edges from the previous frame_, so it must run once per frame, after that
 * frame's writes. A queued replay frame takes the place of the live state and is then copied back
 * into it, so live input can carry on from there.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/input/InputRecording.h"

namespace engine {

namespace {

// The edges of one frame from the levels at its start and the previous
// frame's, plus what was pressed and released again in between (a tap, or a
// quick re-press of something held).
template <class Bits>
InputFrame::Buttons<Bits> Edges(Bits held, Bits previous, Bits pulse) {
    // A tap between frames has held 0, previous 0, pulse 1: down and up are both set though held
    // never shows it. A quick re-press of a held key has held 1, previous 1, pulse 1, and without
    // the pulse would give no edge at all.
    InputFrame::Buttons<Bits> b;
    b.held = held;
    b.down = static_cast<Bits>((held & ~previous) | pulse);
    b.up = static_cast<Bits>((previous & ~held) | pulse);
    return b;
}

template <class Bits>
void PressBit(Bits& held, Bits& pressed, Bits bit) {
    // A repeated press of something already held leaves no mark, so key auto-repeat cannot pass
    // for a re-press.
    if (held & bit) return;
    held = static_cast<Bits>(held | bit);
    pressed = static_cast<Bits>(pressed | bit);
}

template <class Bits>
void ReleaseBit(Bits& held, Bits& released, Bits bit) {
    // A release with no press before it is dropped; otherwise it could pair with a later press and
    // make a false pulse.
    if (!(held & bit)) return;
    held = static_cast<Bits>(held & ~bit);
    released = static_cast<Bits>(released | bit);
}

}  // namespace

Input::Input() {
    // Slot 0 is a real slot, so unbound keys need their own marker rather than zero.
    keyGunSlots_.fill(InputFrame::kNoGunSlot);
}

// ------------------------------------------------------------------ writers

void Input::Press(InputAction a) {
    PressBit(actions_.held, actions_.pressed, ActionBit(a));
}

void Input::Release(InputAction a) {
    ReleaseBit(actions_.held, actions_.released, ActionBit(a));
}

void Input::Tap(InputAction a) {
    // Marks both edges without touching the held level, so an action already held stays held
    // afterwards.
    const uint16_t bit = ActionBit(a);
    actions_.pressed |= bit;
    actions_.released |= bit;
}

void Input::PressKey(Key k) {
    if (k >= Key::Count) return;
    PressBit(keys_.held, keys_.pressed, KeyBit(k));
}

void Input::ReleaseKey(Key k) {
    if (k >= Key::Count) return;
    ReleaseBit(keys_.held, keys_.released, KeyBit(k));
}

void Input::AddLook(float yawDegrees, float pitchDegrees) {
    look_ += glm::vec2(yawDegrees, pitchDegrees);
}

void Input::SetAxis(InputAxis a, float value) {
    if (a >= InputAxis::Count) return;
    // An axis is a level: it keeps its value over later frames until set again.
    axes_[static_cast<size_t>(a)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::MovePointer(glm::vec2 position) {
    // The first known position gives no delta, as there is nothing to measure it from.
    if (hasPointer_) pointerDelta_ += position - pointer_;
    pointer_ = position;
    hasPointer_ = true;
}

void Input::MovePointerBy(glm::vec2 delta) {
    pointerDelta_ += delta;
    pointer_ += delta;
}

void Input::AddWheel(float notches) {
    wheel_ += notches;
}

Input::RawTouch* Input::FindTouch(int32_t id) {
    for (int i = 0; i < touchCount_; ++i) {
        RawTouch& t = touches_[static_cast<size_t>(i)];
        // Finished touches are passed over, so an id used again before the next latch starts a new
        // entry.
        if (t.touch.id == id && !t.ended && !t.canceled) return &t;
    }
    return nullptr;
}

void Input::BeginTouch(int32_t id, glm::vec2 position) {
    if (FindTouch(id)) {
        MoveTouch(id, position);  // a repeated begin is a move
        return;
    }
    // A finger beyond the limit is dropped, and its later moves and end find no entry and do
    // nothing. Finished touches still take up room until latched.
    if (touchCount_ >= InputFrame::kMaxTouches) return;
    RawTouch& t = touches_[static_cast<size_t>(touchCount_++)];
    t = RawTouch{};
    t.touch.id = id;
    t.touch.position = position;
    t.began = true;
}

void Input::MoveTouch(int32_t id, glm::vec2 position) {
    RawTouch* t = FindTouch(id);
    if (!t) return;
    // Deltas add up between latches: x going 10, 14, 11 gives +4 then -3, so 1.
    t->touch.delta += position - t->touch.position;
    t->touch.position = position;
}

void Input::EndTouch(int32_t id, glm::vec2 position) {
    RawTouch* t = FindTouch(id);
    if (!t) return;
    t->touch.delta += position - t->touch.position;
    t->touch.position = position;
    t->ended = true;
}

void Input::CancelTouch(int32_t id) {
    if (RawTouch* t = FindTouch(id)) t->canceled = true;
}

void Input::SelectGun(int slot) {
    // The slot must fit the int8_t it is narrowed to in the frame. The last valid call before the
    // latch wins.
    if (slot < 0 || slot > INT8_MAX) return;
    gunSlot_ = slot;
}

// ----------------------------------------------------------------- bindings

void Input::Bind(Key k, InputAction a) {
    if (k >= Key::Count || a >= InputAction::Count) return;
    // Bindings add up: one key may drive several actions, and several keys the same action. A gun
    // slot, by contrast, is replaced.
    keyActions_[static_cast<size_t>(k)] |= ActionBit(a);
}

void Input::BindGunSlot(Key k, int slot) {
    if (k >= Key::Count || slot < 0 || slot > INT8_MAX) return;
    keyGunSlots_[static_cast<size_t>(k)] = static_cast<int8_t>(slot);
}

void Input::ClearBindings() {
    // Actions from keys are worked out afresh at each live latch, so clearing while a key is held
    // makes its action go up on the next one.
    keyActions_.fill(0);
    keyGunSlots_.fill(InputFrame::kNoGunSlot);
}

void Input::UseDesktopBindings() {
    ClearBindings();
    Bind(Key::MouseLeft, InputAction::Fire);
    Bind(Key::MouseRight, InputAction::Zoom);
    Bind(Key::R, InputAction::Reload);
    Bind(Key::C, InputAction::Crouch);
    Bind(Key::Escape, InputAction::Pause);
    Bind(Key::E, InputAction::GunNext);
    Bind(Key::Q, InputAction::GunPrevious);
    Bind(Key::G, InputAction::Grenade);
    // Digit1 selects slot 0 and the ninth key slot 8; this relies on the nine digit keys being
    // consecutive in Key.
    for (int i = 0; i < 9; ++i) BindGunSlot(static_cast<Key>(static_cast<int>(Key::Digit1) + i), i);
}

uint16_t Input::BoundActions(uint64_t keys) const {
    uint16_t actions = 0;
    while (keys) {
        const int k = std::countr_zero(keys);
        // Clears the lowest set bit, so the loop runs once per held key, not once per possible
        // key.
        keys &= keys - 1;
        actions |= keyActions_[static_cast<size_t>(k)];
    }
    return actions;
}

// --------------------------------------------------------- replay, recording

void Input::Replay(const InputFrame& frame) {
    // Holds one frame only: a second call before BeginFrame replaces the first.
    replay_ = frame;
    replayPending_ = true;
}

void Input::StartRecording(InputRecording& into) {
    into.Clear();
    // Recording starts with the next frame to begin. The pointer is kept, so the recording must
    // outlive its use here.
    into.firstFrame = frameNumber_ + 1;
    recording_ = &into;
}

void Input::NoteClick(std::string_view path) {
    if (!recording_) return;
    // Stamped with the coming frame's number, to match firstFrame.
    recording_->ui.push_back(
        {frameNumber_ + 1, RecordedUiInput::Kind::Click, std::string(path), 0.0f});
}

void Input::NoteSlider(std::string_view path, float value) {
    if (!recording_) return;
    recording_->ui.push_back(
        {frameNumber_ + 1, RecordedUiInput::Kind::Slider, std::string(path), value});
}

// --------------------------------------------------------------- the frame

void Input::LatchTouches() {
    int kept = 0;
    frame_.touchCount = static_cast<uint8_t>(touchCount_);
    for (int i = 0; i < touchCount_; ++i) {
        RawTouch t = touches_[static_cast<size_t>(i)];
        bool gone = false;
        if (t.began) {
            // A finger that came and went between two frames still shows as
            // Began once, and as Ended (or Canceled) the frame after.
            t.touch.phase = TouchPhase::Began;
            t.began = false;
        } else if (t.canceled) {
            t.touch.phase = TouchPhase::Canceled;
            gone = true;
        } else if (t.ended) {
            t.touch.phase = TouchPhase::Ended;
            gone = true;
        } else {
            t.touch.phase =
                t.touch.delta != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        frame_.touches[static_cast<size_t>(i)] = t.touch;
        t.touch.delta = glm::vec2(0.0f);
        // Compacts in place; kept never passes i, so no unread entry is overwritten. With three
        // touches and the middle one ended, the frame reports three and two stay for the next.
        if (!gone) touches_[static_cast<size_t>(kept++)] = t;
    }
    for (int i = touchCount_; i < InputFrame::kMaxTouches; ++i)
        frame_.touches[static_cast<size_t>(i)] = Touch{};
    touchCount_ = kept;
}

void Input::SyncRawTo(const InputFrame& frame) {
    // With no marks left over, the next live frame gets edges only from what changes after the
    // replayed one.
    keys_ = {frame.keys.held, 0, 0};
    // What a bound key holds is let go with the key, not kept on its own.
    actions_ = {static_cast<uint16_t>(frame.actions.held & ~BoundActions(frame.keys.held)), 0, 0};
    look_ = glm::vec2(0.0f);
    axes_ = frame.axes;
    pointer_ = frame.pointer;
    pointerDelta_ = glm::vec2(0.0f);
    hasPointer_ = frame.hasPointer;
    wheel_ = 0.0f;
    gunSlot_ = InputFrame::kNoGunSlot;
    touchCount_ = 0;
    // Finished touches are not carried on. The others resume with began unset, so they next show
    // as Moved or Stationary, not Began again.
    for (int i = 0; i < frame.touchCount && i < InputFrame::kMaxTouches; ++i) {
        const Touch& t = frame.touches[static_cast<size_t>(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        RawTouch& raw = touches_[static_cast<size_t>(touchCount_++)];
        raw = RawTouch{};
        raw.touch = t;
        raw.touch.delta = glm::vec2(0.0f);
    }
}

void Input::BeginFrame(uint64_t frameNumber) {
    frameNumber_ = frameNumber;
    cursorLockRequested_ = false;
    if (replayPending_) {
        replayPending_ = false;
        frame_ = replay_;
        SyncRawTo(frame_);
    } else {
        const uint64_t keyPulse = keys_.pressed & keys_.released;
        // frame_.keys.held on the right is still the previous frame's level, read before the
        // assignment.
        frame_.keys = Edges<uint64_t>(keys_.held, frame_.keys.held, keyPulse);
        // Direct and key-driven levels are merged before edges are taken. Letting go of one key
        // while pressing another bound to the same action therefore gives no edge.
        const uint16_t actionsHeld = actions_.held | BoundActions(keys_.held);
        const uint16_t actionPulse =
            (actions_.pressed & actions_.released) | BoundActions(keyPulse);
        frame_.actions = Edges<uint16_t>(actionsHeld, frame_.actions.held, actionPulse);

        // An explicit SelectGun beats the keys. Among several slot keys going down together the
        // highest Key value wins: Digit1 with Digit3 gives slot 2.
        int slot = gunSlot_;
        if (slot == InputFrame::kNoGunSlot) {
            for (uint64_t down = frame_.keys.down; down; down &= down - 1) {
                const int8_t bound = keyGunSlots_[static_cast<size_t>(std::countr_zero(down))];
                if (bound != InputFrame::kNoGunSlot) slot = bound;
            }
        }
        frame_.gunSlot = static_cast<int8_t>(slot);
        frame_.look = look_;
        frame_.axes = axes_;
        frame_.pointer = pointer_;
        frame_.pointerDelta = pointerDelta_;
        frame_.hasPointer = hasPointer_;
        frame_.wheel = wheel_;
        LatchTouches();

        // Cleared only after the pulses and the frame have been built from them; held levels, axes
        // and pointer position stay.
        keys_.pressed = keys_.released = 0;
        actions_.pressed = actions_.released = 0;
        look_ = glm::vec2(0.0f);
        pointerDelta_ = glm::vec2(0.0f);
        wheel_ = 0.0f;
        gunSlot_ = InputFrame::kNoGunSlot;
    }
    // Replayed frames are recorded as well as live ones.
    if (recording_) recording_->frames.push_back(frame_);
}

}  // namespace engine
