#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace longshot {

// What `longshot play` was asked to do.
struct PlayOptions {
    std::string savePath;         // progress file; created with its folder if missing
    std::string contentDir;       // root of the scene files
    std::optional<int> mission;   // --mission N: straight into mission N
    std::optional<int> missions;  // --missions N: missions to play (default 1)
    std::string script;           // --script FILE: input a line at a time
    std::optional<long> frames;   // --frames N: stop after N frames
    std::string pilot = "auto";   // --pilot auto|idle|off
    bool pilotGiven = false;      // --pilot was on the command line
    std::string ads = "ready";    // --ads ready|none|skip|late
    uint32_t seed = 1;            // --seed S
    bool log = false;             // --log: the game's own log lines too
    bool trace = false;           // --trace: and every trace line, led by frame and game time
    bool headless = false;        // --headless
    std::string screenshot;       // --screenshot FILE.png: draw offscreen, write the frame, stop
    std::string scene;            // --scene NAME: show this scene of the build list, no mission
    bool editor = false;          // --editor: report the Editor platform
    bool inspector = false;       // --inspector: the window opens with the inspector (F1)
    std::string inspect;          // --inspect PATH: and this object selected in it
    std::string quality;          // --quality low|medium|high (empty: by the driver)
};

// Runs the game; returns the process exit status: 0 played, 1 the save
// cannot be used, 2 content refused, 64 a script with a bad line.
int RunPlay(const PlayOptions& options);

}  // namespace longshot
