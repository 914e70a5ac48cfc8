// The window's sound: a mission heard through the mixer's captured output,
// and SDL's device opened on its dummy driver (no sound card needed).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/MissionRun.h"
#include "engine/audio/AudioListener.h"
#include "kits/first_person/Weapon.h"
#include "kits/first_person/WeaponList.h"
#include "support/app/HeadlessGame.h"
#include "window/WindowFixture.h"

namespace {

using longshot::window::FrontEnd;

const std::string kSounds = std::string(LONGSHOT_TEST_CONTENT_DIR) + "/sounds.json";

class SoundWindowTest : public test::WindowTest {
protected:
    void OpenWithSound(FrontEnd::Options::Sound sound) {
        frontEnd = std::make_unique<FrontEnd>();
        FrontEnd::Options o;
        o.offscreen = true;
        o.sound = sound;
        o.soundsFile = kSounds;
        std::string error;
        ASSERT_TRUE(frontEnd->Open(o, error)) << error;
    }

    // The mission started from a new game's save.
    void StartMission(int mission, longshot::PilotMode pilot) {
        test::HeadlessGame::Options o;
        o.storySeen = false;
        run.reset();  // a run never outlives the game it plays in
        game.reset();
        game = std::make_unique<test::HeadlessGame>(o);
        run = game->StartMission(mission, pilot);
    }

    // One game frame and the 1/60 s of sound the audio thread would mix for it.
    struct Heard {
        float peak = 0.0f;
        double left = 0.0, right = 0.0;  // energy
    };
    Heard Frame() {
        EXPECT_TRUE(run->Step());
        frontEnd->UpdateSound(game->world());
        std::vector<float> out(2 * 800);
        frontEnd->audio().MixNow(out.data(), 800);
        Heard h;
        for (size_t i = 0; i < 800; ++i) {
            h.peak = std::max({h.peak, std::fabs(out[2 * i]), std::fabs(out[2 * i + 1])});
            h.left += out[2 * i] * out[2 * i];
            h.right += out[2 * i + 1] * out[2 * i + 1];
        }
        return h;
    }

    std::unique_ptr<test::HeadlessGame> game;
    std::unique_ptr<longshot::MissionRun> run;
};

TEST_F(SoundWindowTest, AMissionIsHeardItsShotsStandOutAndNoVolumeIsSilence) {
    OpenWithSound(FrontEnd::Options::Sound::Capture);
    StartMission(1, longshot::PilotMode::Auto);
    // The forest plays from the first frame, even while the briefing holds
    // the game: it is flat, so both channels alike.
    Heard first = Frame();
    first = Frame();
    EXPECT_GT(first.left, 0.0);
    EXPECT_NEAR(first.left, first.right, 1e-6 * first.left + 1e-12);
    float ambience = first.peak;
    for (int i = 0; i < 60; ++i) ambience = std::max(ambience, Frame().peak);

    // The pilot walks to the first point and shoots: each shot stands out
    // of the forest heard in the second before it.
    std::vector<const kit::Weapon*> weapons;
    game->world().FindObjectsOfType(weapons, true);
    auto shots = [&] {
        int n = 0;
        for (const kit::Weapon* w : weapons) n += w->shotsFired();
        return n;
    };
    std::vector<float> peaks;
    int firstShot = -1;
    for (int frame = 0; frame < 60 * 60 && firstShot < 0; ++frame) {
        const int before = shots();
        peaks.push_back(Frame().peak);
        if (shots() > before) firstShot = frame;
    }
    ASSERT_GE(firstShot, 60) << "the pilot never fired, or fired at once";
    const float forest =
        *std::max_element(peaks.end() - 61, peaks.end() - 1);  // the second before the shot
    EXPECT_GT(peaks.back(), 2.0f * forest) << "the shot is heard over the forest";

    engine::audio::SetMasterVolume(game->world(), 0.0f);
    Frame();  // the gain ramps down over one block
    for (int i = 0; i < 30; ++i) ASSERT_EQ(Frame().peak, 0.0f) << "frame " << i;
}

TEST_F(SoundWindowTest, TheDeviceMixesOnItsOwnThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    OpenWithSound(FrontEnd::Options::Sound::Device);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(frontEnd->audio().hasDevice()) << frontEnd->note();
    EXPECT_EQ(frontEnd->audio().Description(), "48000 Hz stereo on the dummy audio driver");
    StartMission(1, longshot::PilotMode::Idle);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(run->Step());
        frontEnd->UpdateSound(game->world());
    }
    EXPECT_EQ(frontEnd->audio().framesHandedOver(), 5u);
    // The device's thread takes the newest frame and mixes on.
    const uint64_t mixed = frontEnd->audio().blocksMixed();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((frontEnd->audio().frameWaiting() || frontEnd->audio().blocksMixed() < mixed + 3) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(frontEnd->audio().frameWaiting());
    EXPECT_GE(frontEnd->audio().blocksMixed(), mixed + 3);
    // With the device mixing, nothing else may pull its frames.
    std::vector<float> out(2 * 64, 1.0f);
    frontEnd->audio().MixNow(out.data(), 64);
    for (float s : out) ASSERT_EQ(s, 0.0f);
}

TEST_F(SoundWindowTest, WithoutAnAudioDriverTheGamePlaysOnSilentAndSaysSo) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    OpenWithSound(FrontEnd::Options::Sound::Device);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(frontEnd->audio().hasDevice());
    EXPECT_NE(frontEnd->note().find("No sound: "), std::string::npos) << frontEnd->note();
    StartMission(1, longshot::PilotMode::Idle);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(run->Step());
        frontEnd->UpdateSound(game->world());
    }
}

TEST_F(SoundWindowTest, ABadRecipeFileIsToldAndEverySoundIsSilent) {
    frontEnd = std::make_unique<FrontEnd>();
    FrontEnd::Options o;
    o.offscreen = true;
    o.sound = FrontEnd::Options::Sound::Capture;
    o.soundsFile = "/nonexistent/sounds.json";
    std::string error;
    ASSERT_TRUE(frontEnd->Open(o, error)) << error;
    EXPECT_NE(frontEnd->note().find("The sounds were not made, so the game plays silent: "),
              std::string::npos)
        << frontEnd->note();
    StartMission(1, longshot::PilotMode::Idle);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame().peak, 0.0f);
}

}  // namespace
