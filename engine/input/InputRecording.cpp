/*
 * Plays one recorded frame per call: the UI controls come first, since they were worked before
 * that frame.
 */
#include "engine/input/InputRecording.h"

#include "engine/core/World.h"
#include "engine/ui/UiInput.h"

namespace engine {

bool InputPlayback::BeforeFrame(World& world) {
    if (finished()) return false;
    const uint64_t frame = recording_.firstFrame + next_;
    const auto& ui = recording_.ui;
    // Controls worked before the recording's first frame go with it.
    while (nextUi_ < ui.size() && ui[nextUi_].frame <= frame) {
        const RecordedUiInput& u = ui[nextUi_++];
        if (u.kind == RecordedUiInput::Kind::Click)
            ui::Click(world, u.path);
        else
            ui::SetSlider(world, u.path, u.value);
    }
    // The recorded frame already holds what those controls gave the input, so raw writes they make
    // now are dropped.
    world.input.Replay(recording_.frames[next_++]);
    return true;
}

}  // namespace engine
