/*
 * Turns script text into steps and plays them into a world, frame by frame. Load reads a file for
 * Parse, which gives each line that is neither blank nor a comment to ParseLine; Check can then
 * test the click and slider paths through the caller's lookup. BeforeFrame, meant to run once
 * ahead of each frame, works the steps from next_ on until a `wait` or `frames` step suspends it.
 * The position and the pending wait are kept in the Script itself, so it plays through once, and
 * parsing into it again starts afresh.
 */
#include "app/Script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/store/StoreText.h"
#include "engine/ui/UiInput.h"

namespace longshot {

namespace {

using Kind = Script::Step::Kind;

struct ActionName {
    const char* name;
    engine::InputAction action;
};
// ParseLine lowercases both this name and the script's word, so "gunnext" finds GunNext.
constexpr ActionName kActions[] = {
    {"Fire", engine::InputAction::Fire},
    {"Zoom", engine::InputAction::Zoom},
    {"Reload", engine::InputAction::Reload},
    {"Crouch", engine::InputAction::Crouch},
    {"Pause", engine::InputAction::Pause},
    {"GunNext", engine::InputAction::GunNext},
    {"GunPrevious", engine::InputAction::GunPrevious},
    {"Grenade", engine::InputAction::Grenade},
};
// Kept by hand beside kActions and used for the error message, so a new action belongs in both.
constexpr const char* kActionList =
    "Fire, Zoom, Reload, Crouch, Pause, GunNext, GunPrevious, Grenade";
// Likewise kept by hand: it has to follow the branches of ParseLine.
constexpr const char* kCommandList =
    "click, slider, wait, frames, press, release, tap, look, pilot";

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative for bytes above 127, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The words are views into `s` and last no longer than its text.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        // White space at the end of the text leaves i equal to start; without the test it would
        // add an empty word.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// A finite number, the whole word.
bool Number(std::string_view word, float& out) {
    // The word is read as a double and then narrowed, so finiteness is tested twice: 1e39 is
    // finite as a double but infinite as an IEEE float, and is refused. from_chars also reads
    // "inf" and "nan", which the first test turns away.
    double v = 0.0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

// Accepts a minus sign, so the caller checks the range. A number too large for a long is an error,
// not a wrapped value.
bool Whole(std::string_view word, long& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// One line into a step; false with the reason (no file or line in it).
bool ParseLine(std::string_view line, Script::Step& step, std::string& why) {
    // Needs a line with at least one word and no white space at its ends; Parse trims and skips
    // empty lines first. Without that, words[0] would not exist and `rest` would be cut at the
    // wrong place.
    const std::vector<std::string_view> words = Words(line);
    const std::string command = Lower(words[0]);
    // What follows the command word, as written (a path may hold spaces).
    const std::string_view rest = Trim(line.substr(words[0].size()));
    // `n` counts the arguments without the command word, so `look 10 5` has three words for n = 2.
    auto count = [&](size_t n, const char* form) {
        if (words.size() == n + 1) return true;
        why = fmt::format("{} wants {}: {}", command, form, engine::QuotedText(line));
        return false;
    };
    if (command == "click") {
        step.kind = Kind::Click;
        if (rest.empty()) {
            why = "click wants the path of a UI object, such as Canvas/Buttons/PlayButton";
            return false;
        }
        step.path = rest;
        return true;
    }
    if (command == "slider") {
        step.kind = Kind::Slider;
        // At least three words, not exactly three: the path itself may contain spaces, and the
        // last word is the value.
        if (words.size() < 3) {
            why = fmt::format("slider wants a path and a value: {}", engine::QuotedText(line));
            return false;
        }
        if (!Number(words.back(), step.value)) {
            why = fmt::format("slider wants a number as its value, not {}",
                              engine::QuotedText(words.back()));
            return false;
        }
        // Cuts the value off the end: "Canvas/Sound Bar 0.5" leaves "Canvas/Sound Bar".
        step.path = Trim(rest.substr(0, rest.size() - words.back().size()));
        return true;
    }
    if (command == "wait") {
        step.kind = Kind::Wait;
        if (!count(1, "a number of seconds")) return false;
        if (!Number(words[1], step.value)) {
            why =
                fmt::format("wait wants a number of seconds, not {}", engine::QuotedText(words[1]));
            return false;
        }
        if (step.value < 0.0f) {
            why = fmt::format("a wait cannot be negative: {}", words[1]);
            return false;
        }
        return true;
    }
    if (command == "frames") {
        step.kind = Kind::Frames;
        if (!count(1, "a number of frames")) return false;
        if (!Whole(words[1], step.frames) || step.frames < 0) {
            why = fmt::format("frames wants a whole number of frames, 0 or more, not {}",
                              engine::QuotedText(words[1]));
            return false;
        }
        return true;
    }
    if (command == "press" || command == "release" || command == "tap") {
        step.kind = command == "press"     ? Kind::Press
                    : command == "release" ? Kind::Release
                                           : Kind::Tap;
        if (!count(1, "one action")) return false;
        for (const ActionName& a : kActions) {
            if (Lower(a.name) == Lower(words[1])) {
                step.action = a.action;
                return true;
            }
        }
        why = fmt::format("unknown action {} (the actions are {})", engine::QuotedText(words[1]),
                          kActionList);
        return false;
    }
    if (command == "look") {
        step.kind = Kind::Look;
        if (!count(2, "a yaw and a pitch in degrees")) return false;
        if (!Number(words[1], step.value) || !Number(words[2], step.pitch)) {
            why = fmt::format("look wants two numbers of degrees: {}", engine::QuotedText(line));
            return false;
        }
        return true;
    }
    if (command == "pilot") {
        step.kind = Kind::Pilot;
        if (!count(1, "auto, idle or off")) return false;
        const std::string mode = Lower(words[1]);
        if (mode == "auto")
            step.pilot = PilotMode::Auto;
        else if (mode == "idle")
            step.pilot = PilotMode::Idle;
        else if (mode == "off")
            step.pilot = PilotMode::Off;
        else {
            why =
                fmt::format("pilot wants auto, idle or off, not {}", engine::QuotedText(words[1]));
            return false;
        }
        return true;
    }
    why = fmt::format("unknown command {} (the commands are {})", engine::QuotedText(words[0]),
                      kCommandList);
    return false;
}

}  // namespace

bool Script::Parse(const std::string& text, const std::string& name, Script& out,
                   std::string& error) {
    // Clears steps, position and waits of an earlier use. After a failure `out` holds the steps
    // that came before the bad line.
    out = Script();
    out.name_ = name;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank lines and comments count too, so the number matches the file's own.
        ++number;
        const std::string_view line = Trim(raw);
        // A # starts a comment only as the first character after trimming; further along it
        // belongs to the line, for instance to a path.
        if (line.empty() || line.front() == '#') continue;
        Step step;
        step.line = number;
        // Copies the text: `line` is a view into `raw`, which the next getline overwrites.
        step.text = line;
        std::string why;
        if (!ParseLine(line, step, why)) {
            error = fmt::format("{}:{}: {}.", engine::CutText(name), number, why);
            return false;
        }
        out.steps_.push_back(std::move(step));
    }
    return true;
}

bool Script::Load(const std::string& path, Script& out, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = fmt::format("Cannot read the script {}.", path);
        return false;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, but str() still gives an empty string, which
    // parses as a script without steps.
    text << file.rdbuf();
    return Parse(text.str(), path, out, error);
}

// Looks at the script without playing it, so a bad path shows up before any step has run. An empty
// script passes.
bool Script::Check(const Lookup& lookup, std::string& error) const {
    for (const Step& step : steps_) {
        if (step.kind != Kind::Click && step.kind != Kind::Slider) continue;
        switch (lookup(step.path, step.kind)) {
            case Target::Control:
                // Inside the switch this continues the for loop with the next step.
                continue;
            case Target::Nothing:
                error =
                    fmt::format("{}:{}: no scene of the game has an object {}.",
                                engine::CutText(name_), step.line, engine::QuotedText(step.path));
                return false;
            case Target::NoControl:
                error = fmt::format("{}:{}: {} has no {} to {}.", engine::CutText(name_), step.line,
                                    engine::QuotedText(step.path),
                                    step.kind == Kind::Click ? "button" : "slider",
                                    step.kind == Kind::Click ? "click" : "drag");
                return false;
        }
    }
    return true;
}

void Script::BeforeFrame(engine::World& world) {
    // Both kinds of wait are settled before any step runs. Once a `wait` is over, the loop below
    // goes on in the same call, so no extra frame is lost.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    if (waiting_) {
        // A little slack: sixtieths of a second add up to the waited time.
        if (world.time().unscaledTime + 1e-4 < waitUntil_) return;
        waiting_ = false;
    }
    while (next_ < steps_.size()) {
        // next_ moves on before the step runs, so a step that returns from here is not played
        // again by the next call.
        const Step& step = steps_[next_++];
        if (world.trace) world.Emit(fmt::format("script: line {}: {}", step.line, step.text));
        switch (step.kind) {
            case Kind::Click:
                engine::ui::Click(world, step.path);
                break;
            case Kind::Slider:
                engine::ui::SetSlider(world, step.path, step.value);
                break;
            case Kind::Press:
                world.input.Press(step.action);
                break;
            case Kind::Release:
                world.input.Release(step.action);
                break;
            case Kind::Tap:
                world.input.Tap(step.action);
                break;
            case Kind::Look:
                world.input.AddLook(step.value, step.pitch);
                break;
            case Kind::Pilot:
                pilot_ = step.pilot;
                break;
            case Kind::Frames:
                // Without this test a script ending in `frames 0` would leave waitFrames_ at -1,
                // and finished(), which asks for 0, would stay false. `frames 3` sets 2: this
                // frame passes, the next two calls count down, and the call after them plays on.
                if (step.frames == 0) break;
                // This frame is the first of them.
                waitFrames_ = step.frames - 1;
                return;
            case Kind::Wait:
                if (step.value <= 0.0f) break;
                waiting_ = true;
                // Measured from the clock as this step is reached, so a wait does not make up for
                // the overshoot of the one before. `wait 0.5` reached at 2.0 ends at 2.5.
                waitUntil_ = world.time().unscaledTime + step.value;
                return;
        }
    }
}

}  // namespace longshot
