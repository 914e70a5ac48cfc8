#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Pilot.h"
#include "engine/input/InputFrame.h"

namespace engine {
class World;
}

namespace longshot {

// Input given as a tester gives it, one line each (see the README): taps
// on UI objects by path, slider drags, waits, held and tapped actions of
// the engine's input, camera turns, and handing over to the pilot.
class Script {
public:
    struct Step {
        enum class Kind { Click, Slider, Wait, Frames, Press, Release, Tap, Look, Pilot };
        Kind kind = Kind::Click;
        int line = 0;        // 1-based, in the file
        std::string text;    // the line as written, trimmed
        std::string path;    // click, slider
        float value = 0.0f;  // slider value, wait seconds, look yaw
        float pitch = 0.0f;  // look
        long frames = 0;     // frames
        engine::InputAction action = engine::InputAction::Fire;  // press, release, tap
        PilotMode pilot = PilotMode::Off;
    };

    // Reads the lines; false with `error` = "FILE:LINE: what is wrong" for
    // the first bad line.
    static bool Parse(const std::string& text, const std::string& name, Script& out,
                      std::string& error);
    static bool Load(const std::string& path, Script& out, std::string& error);

    // What a path of a click or slider line names in the game's scenes.
    enum class Target { Nothing, NoControl, Control };
    using Lookup = std::function<Target(const std::string& path, Step::Kind kind)>;
    // Refuses the first click or slider line whose path names no object of
    // the game, or one without the control the line works; `error` as Parse's.
    bool Check(const Lookup& lookup, std::string& error) const;

    const std::vector<Step>& steps() const { return steps_; }

    // Works the lines due before the next frame: everything up to the next
    // wait, or what is left of one.
    void BeforeFrame(engine::World& world);
    bool finished() const { return next_ >= steps_.size() && waitFrames_ == 0 && !waiting_; }
    // Who plays beside the script and after it: nobody until a `pilot` line.
    PilotMode pilot() const { return pilot_; }

private:
    std::string name_;  // the file, for messages
    std::vector<Step> steps_;
    size_t next_ = 0;
    long waitFrames_ = 0;   // `frames`: frames still to let pass
    bool waiting_ = false;  // `wait`: until the clock reaches waitUntil_
    double waitUntil_ = 0.0;
    PilotMode pilot_ = PilotMode::Off;
};

}  // namespace longshot
