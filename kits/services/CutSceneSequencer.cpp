/*
 * Keeps a clock and one done flag per marker; Play resets both and runs what is due at once, and
 * Update advances the clock and looks again.
 */
#include "kits/services/CutSceneSequencer.h"

#include "engine/content/Registry.h"
#include "engine/core/Time.h"

namespace kit {

const engine::FieldTable<CutSceneMarker>& CutSceneMarker::Fields() {
    static const engine::FieldTable<CutSceneMarker> table = [] {
        engine::FieldTable<CutSceneMarker> t;
        t.Field("time", &CutSceneMarker::time).Field("call", &CutSceneMarker::call);
        return t;
    }();
    return table;
}

void CutSceneSequencer::Start() {
    if (playOnAwake && !playing_) Play();
}

void CutSceneSequencer::Play() {
    done_.assign(markers.size(), false);
    elapsed_ = 0.0f;
    playing_ = true;
    RunDueMarkers();
}

void CutSceneSequencer::Stop() {
    playing_ = false;
}

void CutSceneSequencer::Update() {
    if (!playing_) return;
    elapsed_ += time().deltaTime;
    RunDueMarkers();
}

void CutSceneSequencer::RunDueMarkers() {
    bool left = false;
    // A call may stop the timeline or replace the scene: check each time.
    for (size_t i = 0; i < markers.size() && playing_; ++i) {
        if (done_[i]) continue;
        // The scan goes on past a marker that is still ahead, so the list need not be sorted by
        // time.
        if (markers[i].time > elapsed_) {
            left = true;
            continue;
        }
        done_[i] = true;
        markers[i].call.Invoke();
    }
    // The timeline ends itself in the frame its last marker runs; with no markers, Play ends at
    // once.
    if (!left) playing_ = false;
}

}  // namespace kit
