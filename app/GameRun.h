#pragma once

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/MenuPilot.h"
#include "app/MissionRun.h"
#include "app/Pilot.h"
#include "app/ShopPilot.h"

namespace engine {
class World;
}

namespace longshot {

class Script;

// The whole game played headless, the way a person plays it: from the
// splash through the main menu, mode and level selection and the gun shop
// into a mission, and after it back through the menus into the next, until
// the missions asked for are played. Or, with a mission given, straight
// into that mission. The pilots (or a script) are at the controls; the run
// only watches which scene is up.
class GameRun {
public:
    // A menu that keeps the pilot waiting this long, frames, ends the run:
    // nothing on it leads on.
    static constexpr long kStuckFrames = 60L * 30L;

    struct Options {
        int missions = 1;            // missions to play before the run ends
        std::optional<int> mission;  // start in this mission instead of the splash
        PilotMode pilot = PilotMode::Auto;
        uint32_t seed = 1;              // the pilot's own draws
        std::optional<long> maxFrames;  // all frames of the run; none: no limit
        Script* script = nullptr;       // plays first, in place of the pilot
    };

    // Why the run ended.
    // AllWon: the last mission was won with more asked for, and nothing
    // lies beyond it.
    enum class End { Played, FrameLimit, Stuck, Quit, ScriptDone, ContentRefused, AllWon };

    GameRun(engine::World& world, const Options& options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Told as they happen: a mission's end, and things the player should
    // know that are not the game's own lines (a mission set's faults, a
    // shop that is not there).
    std::function<void(const MissionResult&)> onMissionEnd;
    std::function<void(std::string_view)> onNotice;

    // Loads the first scene. False when its content was refused; `error`
    // then names the file, object and field.
    bool Start(std::string& error);
    // Plays one frame of `realSeconds`. False once the run is over.
    bool Step(float realSeconds = engine::World::kHeadlessFrame);
    void RunToEnd();
    // Ends the run where it stands (the window was closed, the screenshot
    // taken); a mission under way is reported as not finished.
    void Stop();

    // Switches the pilot from outside the run (the inspector): from the next
    // frame on, in the menus and in the mission. A script still decides
    // while it plays.
    void SetPilot(PilotMode mode);
    PilotMode pilot() const { return options_.pilot; }

    bool finished() const { return end_.has_value(); }
    End end() const { return end_.value_or(End::Played); }
    // What the run ended on, for the report: "frame limit", the stuck scene.
    const std::string& endReason() const { return endReason_; }
    const std::vector<MissionResult>& missions() const { return missions_; }
    // Whether the run's end cut a mission short (its summary says so).
    bool endedMidMission() const { return endedMidMission_; }
    long frames() const { return frames_; }
    int menuClicks() const { return menuPilot_.clicks(); }
    // Buttons the shop pilot tapped, over every visit of the shop.
    int shopTaps() const { return shopTaps_; }

private:
    bool InMission() const;
    void MissionFrame(float realSeconds);
    void MenuFrame(float realSeconds);
    void EndMission();
    void Finish(End end, std::string reason);
    bool PilotOn() const;
    // The menu pilot's look at the screen; false when it has found nothing
    // to tap for too long (the run is over then).
    bool PilotLooks();
    // The gun shop scene without a shop in it: on with the gun already chosen.
    void PassEmptyShop();
    // The shop pilot's look at the gun shop; false when it gave up (the run
    // is over then).
    bool ShopPilotLooks();

    engine::World& world_;
    Options options_;
    MenuPilot menuPilot_;
    std::unique_ptr<ShopPilot> shopPilot_;  // one per visit of the shop
    int shopTaps_ = 0;
    std::unique_ptr<MissionRun> mission_;
    std::vector<MissionResult> missions_;
    std::optional<End> end_;
    std::string endReason_;
    bool endedMidMission_ = false;
    long frames_ = 0;
    // A new scene resets the counts below.
    void NoteScene();
    long sceneFrames_ = 0;  // frames the current menu scene has been up
    long idleFrames_ = 0;   // frames the menu pilot has found nothing to tap
    const void* scene_ = nullptr;
    int clicksSeen_ = 0;
};

}  // namespace longshot
