/*
 * Passes audio frames between two threads through one mutex-guarded slot: Publish swaps filled
 * lists into it, and Take swaps them out into a frame that is then read without the lock.
 */
#include "engine/audio/AudioExchange.h"

#include <utility>

namespace engine {

void AudioExchange::SwapLists(AudioFrame& a, AudioFrame& b) {
    std::swap(a.voices, b.voices);
    std::swap(a.shots, b.shots);
}

void AudioExchange::CopyScalars(const AudioFrame& from, AudioFrame& to) {
    to.hasListener = from.hasListener;
    to.listenerPosition = from.listenerPosition;
    to.listenerRight = from.listenerRight;
    to.masterVolume = from.masterVolume;
    to.paused = from.paused;
}

void AudioExchange::Publish(AudioFrame& frame) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fresh_) {
            // The audio thread has not taken the last frame: the sources'
            // state is replaced, its one-shots stay and these join them.
            std::swap(frame.voices, shared_.voices);
            for (const ShotCommand& s : frame.shots) {
                // Going past the reserved room would allocate under the lock. With room for 64 and
                // 60 waiting, ten new shots add four and lose six.
                if (shared_.shots.size() == shared_.shots.capacity()) break;
                shared_.shots.push_back(s);
            }
        } else {
            SwapLists(frame, shared_);
        }
        CopyScalars(frame, shared_);
        fresh_ = true;
    }
    frame.Clear();
}

const AudioFrame* AudioExchange::Take() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || !fresh_) return nullptr;
    // The frame returned last time goes back into the slot here, so a pointer kept from that call
    // now shows the new contents.
    SwapLists(shared_, taken_);
    CopyScalars(shared_, taken_);
    shared_.Clear();
    fresh_ = false;
    return &taken_;
}

bool AudioExchange::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fresh_;
}

}  // namespace engine
