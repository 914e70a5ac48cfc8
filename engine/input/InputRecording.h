#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputFrame.h"

namespace engine {

class World;

// A control of the UI model a person worked between two frames.
struct RecordedUiInput {
    enum class Kind : uint8_t { Click, Slider };
    uint64_t frame = 0;  // the frame it came before
    Kind kind = Kind::Click;
    std::string path;    // "Canvas/PausePanel/Resume"
    float value = 0.0f;  // the slider's new value

    bool operator==(const RecordedUiInput&) const = default;
};

// Everything a person gave one run: the input of every frame from
// `firstFrame` on, and the UI controls worked before each frame.
struct InputRecording {
    uint64_t firstFrame = 0;
    std::vector<InputFrame> frames;
    std::vector<RecordedUiInput> ui;  // in the order they were worked

    void Clear() {
        firstFrame = 0;
        frames.clear();
        ui.clear();
    }
};

// Plays a recording into a world in place of whoever gave it: before each
// frame, the same UI controls are worked and the frame's input is fed
// exactly as it was recorded.
class InputPlayback {
public:
    explicit InputPlayback(const InputRecording& recording) : recording_(recording) {}

    // Call before every frame. False once the recording is used up (the
    // frame then gets no input).
    bool BeforeFrame(World& world);
    bool finished() const { return next_ >= recording_.frames.size(); }

private:
    const InputRecording& recording_;
    size_t next_ = 0;    // index of the next frame to feed
    size_t nextUi_ = 0;  // index of the next UI input to work
};

}  // namespace engine
