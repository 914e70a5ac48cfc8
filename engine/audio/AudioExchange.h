#pragma once

#include <mutex>

#include "engine/audio/AudioFrame.h"

namespace engine {

// Where the game thread hands its frames of commands to the audio thread.
// The game thread holds the lock only to swap lists (or, when the audio
// thread has not taken the last frame yet, to append this frame's
// one-shots to it); the audio thread never waits for the lock at all.
// Neither side allocates: the frames' lists keep their reserved room.
class AudioExchange {
public:
    // Game thread: hands `frame` over. It comes back empty, with its room.
    void Publish(AudioFrame& frame);
    // Audio thread: the newest frame handed over since the last call, or
    // null when there is none (or the game thread holds the lock this
    // instant; the frame is then taken on the next call).
    const AudioFrame* Take();
    // Frames handed over that the audio thread has not taken.
    bool pending() const;

private:
    static void SwapLists(AudioFrame& a, AudioFrame& b);
    static void CopyScalars(const AudioFrame& from, AudioFrame& to);

    mutable std::mutex mutex_;
    AudioFrame shared_;
    AudioFrame taken_;
    bool fresh_ = false;
};

}  // namespace engine
