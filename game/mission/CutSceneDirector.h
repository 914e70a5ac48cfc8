#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
namespace kit {
class CutSceneSequencer;
}
class GamePlay;

// Decides, as the mission scene opens, whether a story sequence plays
// instead of the mission, and plays the outro when the last mission is won:
// - the story intro before mission 1 while "CutshotScene" is 0 (a new game);
// - the later story intro before mission 16, and the research-base intro
//   before mission 21, when that mission is the next one to win, once per
//   run of the game;
// - the outro when mission 50 is won, before its cleared panel.
// An intro is decided as the scene wakes: the mission controller then does
// not start the mission (no briefing, clock or level-start event), the
// mission (player, enemies, HUD) is hidden and the game clock runs; the
// intro's own end, or the skip button, reloads the mission fresh.
class CutSceneDirector : public engine::Behaviour {
public:
    enum class Sequence { None, StoryIntro, LaterStoryIntro, BaseIntro };

    engine::Ref<GamePlay> gamePlay;
    // Each sequencer's object holds its sequence's cameras, captions and
    // actors, and is switched on when the sequence plays.
    engine::Ref<kit::CutSceneSequencer> storyIntro;
    engine::Ref<kit::CutSceneSequencer> laterStoryIntro;
    engine::Ref<kit::CutSceneSequencer> baseIntro;
    engine::Ref<kit::CutSceneSequencer> outro;
    // What a story sequence hides: the player, the enemies, the gameplay
    // camera, the HUD (not the panels: the outro ends on the cleared panel).
    std::vector<engine::Ref<engine::GameObject>> missionObjects;

    static constexpr int kLaterStoryMission = 16;
    static constexpr int kBaseMission = 21;

    // Which intro opens mission `levelNo`, given the store's "CutshotScene"
    // and "UnlockedLevels" and which intros this run has shown.
    static Sequence ChooseIntro(int levelNo, int cutshotScene, int unlockedLevels, bool laterShown,
                                bool baseShown);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    Sequence playing() const { return playing_; }
    // The intro playing now, or null.
    kit::CutSceneSequencer* playingSequencer() const;

private:
    kit::CutSceneSequencer* SequencerFor(Sequence sequence) const;
    void PlayIntro(Sequence sequence, kit::CutSceneSequencer& sequencer);
    void StartOutro();

    Sequence playing_ = Sequence::None;
    Sequence chosen_ = Sequence::None;
    bool outroStarted_ = false;
    bool rateHeld_ = false;  // the rating prompt waits for the outro's end
};
