#pragma once

#include <vector>

#include "engine/content/Event.h"
#include "engine/core/Behaviour.h"

namespace engine {
template <class C>
class FieldTable;
}

namespace kit {

// One moment of a cut scene's timeline: what the scene calls when the
// playhead passes `time`.
struct CutSceneMarker {
    float time = 0.0f;  // seconds of game time from the start
    engine::Event call;

    static const engine::FieldTable<CutSceneMarker>& Fields();
};

// Plays a timeline of markers on game time: each marker's calls run once,
// in the frame the playhead reaches it (all of a frame's markers in list
// order). Pausing the game pauses the timeline.
class CutSceneSequencer : public engine::Behaviour {
public:
    bool playOnAwake = false;  // starts by itself on its first frame
    std::vector<CutSceneMarker> markers;

    void Start() override;
    void Update() override;

    // From the start; markers at time 0 run at once.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }  // seconds since Play

private:
    void RunDueMarkers();

    std::vector<bool> done_;
    float elapsed_ = 0.0f;
    bool playing_ = false;
};

}  // namespace kit
