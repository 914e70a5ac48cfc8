// The splash and the main menu as the game ships them.
#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Slider.h"
#include "kits/services/AnalyticsSink.h"
#include "support/TempDir.h"

namespace menus_test {
namespace {

using SplashTest = MenuTest;
using MainMenuTest = MenuTest;

// Counts music objects among the roots that survive scene changes. One that is already being
// destroyed is left out, since it may still be listed for a while. The condition is added as 0 or
// 1.
int MusicObjects(engine::World& world) {
    int n = 0;
    for (engine::Transform* root : world.scenes().persistentScene().roots)
        n += root->gameObject().name == "MenuSound" && !root->gameObject().isDestroying();
    return n;
}

TEST_F(SplashTest, TheSplashKeepsTheMusicAndOpensTheMainMenuAfterItsTime) {
    Open(kSplash);
    // The pointer is kept so that the object found after the scene change can be shown to be the
    // same one, not a new copy with the same name.
    engine::GameObject* music = t.world.Find("MenuSound");
    ASSERT_NE(music, nullptr);
    const auto* source = music->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    // The shipped splash stays 3 seconds.
    t.world.StepSeconds(2.9f);
    EXPECT_EQ(ActiveScene(), kSplash);
    // 2.9 + 0.2 = 3.1 seconds, just past the splash's time.
    t.world.StepSeconds(0.2f);
    EXPECT_EQ(ActiveScene(), kMainMenu);
    // The same music object, still playing, outlives the splash.
    EXPECT_EQ(t.world.Find("MenuSound"), music);
    EXPECT_TRUE(source->isPlaying());
    // Find returns a single object and would not reveal a second copy, so the objects are counted
    // as well.
    EXPECT_EQ(MusicObjects(t.world), 1);
}

TEST_F(SplashTest, ASecondSplashLeavesOneMusicObject) {
    Open(kSplash);
    // Past the 3 seconds, so the main menu is up and the music has already outlived one splash.
    t.world.StepSeconds(3.1f);
    ASSERT_EQ(ActiveScene(), kMainMenu);
    engine::GameObject* first = t.world.Find("MenuSound");
    Open(kSplash);
    t.world.Step();
    EXPECT_EQ(MusicObjects(t.world), 1);
    // The survivor has to be the first object; if a newcomer replaced it, the count would still be
    // 1 but the music would start over.
    EXPECT_EQ(t.world.Find("MenuSound"), first);
}

// --- Volume --------------------------------------------------------------

constexpr const char* kSlider = "Canvas/SettingPanel/Box/VolumeSlider";

// One saved volume and what the menu must make of it. An empty optional means the key is never
// written, which differs from a stored 0.
struct VolumeCase {
    const char* what;
    std::optional<float> stored;  // "Volume" before the menu opens
    float shown;                  // the slider and the master volume
};

void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << c.what;
}

class MainMenuVolumeTest : public MenuTest, public testing::WithParamInterface<VolumeCase> {};

// Checks that opening the menu reads the volume without writing it. The last check falls back to
// -1, which no case stores, so on a first run it proves that the key is still absent.
TEST_P(MainMenuVolumeTest, TheSliderAndTheMasterVolumeStartAtTheStoredVolume) {
    const VolumeCase& c = GetParam();
    if (c.stored) t.store->SetFloat("Volume", *c.stored);
    // No case expects 0.77, so the check on the master volume can pass only if the menu has set
    // it.
    t.world.audio.masterVolume = 0.77f;  // whatever an earlier scene left
    Open(kMainMenu);
    const auto* slider = At(kSlider).GetComponent<engine::Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), c.shown);
    EXPECT_FLOAT_EQ(t.world.audio.masterVolume, c.shown);
    // Opening the menu is not a change by the player.
    EXPECT_EQ(t.store->GetFloat("Volume", -1.0f), c.stored.value_or(-1.0f));
}

// A missing key gives full volume, while a stored 0 stays 0 and is not taken for missing. A stored
// 4 is shown as 1, but the save still holds 4 afterwards.
INSTANTIATE_TEST_SUITE_P(Cases, MainMenuVolumeTest,
                         testing::Values(VolumeCase{"first_run", std::nullopt, 1.0f},
                                         VolumeCase{"turned_down", 0.35f, 0.35f},
                                         VolumeCase{"silent", 0.0f, 0.0f},
                                         VolumeCase{"above_the_slider", 4.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.what); });

// Uses a file store and a new world for each run instead of the fixture, because the volume has to
// travel through the saved file alone.
TEST(MainMenuRestartTest, AVolumeMovedToZeroStartsAtZeroWhenTheGameIsStartedAgain) {
    // Declared outside the loop, so the directory and its save are still there for the second run.
    test::TempDir dir;
    const std::string save = dir.File("progress.db");
    for (int run = 0; run < 2; ++run) {
        // The world is declared before the store and so destroyed after it. The store is given the
        // world's log, which has to live at least as long.
        test::TestWorld t;
        std::string error;
        auto store = engine::ProgressStore::OpenFile(save, t.world.log, error);
        ASSERT_NE(store, nullptr) << error;
        t.world.SetStore(store.get());
        // The fixture's SetUp does not run for a plain TEST, so the build list is set here.
        t.world.scenes().SetBuildList(GameBuildList());
        ASSERT_TRUE(t.world.scenes().LoadSceneNow(kMainMenu))
            << t.world.scenes().lastContentError();
        t.world.Step();
        auto* slider = t.Find(kSlider)->GetComponent<engine::Slider>();
        if (run == 0) {
            EXPECT_FLOAT_EQ(slider->value(), 1.0f);
            EXPECT_FLOAT_EQ(t.world.audio.masterVolume, 1.0f);
            // The slider refuses input while its panel is hidden, so the settings are opened
            // first.
            ASSERT_EQ(engine::ui::Click(t.world, "Canvas/Buttons/SettingButton"),
                      engine::ClickResult::Clicked);
            ASSERT_EQ(engine::ui::SetSlider(t.world, kSlider, 0.0f), engine::ClickResult::Clicked);
            EXPECT_FLOAT_EQ(t.world.audio.masterVolume, 0.0f);
            t.world.Step();
        } else {
            // The second run finds a stored 0 and must not fall back to the 1 that a missing key
            // gives.
            EXPECT_FLOAT_EQ(slider->value(), 0.0f);
            EXPECT_FLOAT_EQ(t.world.audio.masterVolume, 0.0f);
        }
        // Detached before the loop body ends, as the store is destroyed before the world, which
        // would otherwise be left with a dangling pointer.
        t.world.SetStore(nullptr);
    }
}

TEST_F(MainMenuTest, TheVolumeSliderSitsOnTheSettingsPanel) {
    Open(kMainMenu);
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
    // Hidden with its panel: nobody can drag it yet.
    EXPECT_EQ(engine::ui::SetSlider(t.world, kSlider, 0.5f), engine::ClickResult::Hidden);
    Tap("Canvas/Buttons/SettingButton");
    EXPECT_TRUE(Shown("Canvas/SettingPanel"));
    EXPECT_EQ(engine::ui::SetSlider(t.world, kSlider, 0.5f), engine::ClickResult::Clicked);
    // Checked with no frame in between: moving the slider has to reach the save and the master
    // volume at once. The fallback of -1 rules out a key that was never written.
    EXPECT_FLOAT_EQ(t.store->GetFloat("Volume", -1.0f), 0.5f);
    EXPECT_FLOAT_EQ(t.world.audio.masterVolume, 0.5f);
    Tap("Canvas/SettingPanel/Box/BackButton");
    EXPECT_FALSE(Shown("Canvas/SettingPanel"));
}

// --- The other buttons ---------------------------------------------------

TEST_F(MainMenuTest, OpeningTheMainMenuLogsItsSceneEventOnce) {
    // Switched on before the scene opens, because the event is logged while opening.
    kit::AnalyticsSink::Of(t.world).SetCapture(true);
    Open(kMainMenu);
    // Ten more frames, so an event sent once per frame would show up as extra entries.
    t.world.Step(10);
    const auto& events = kit::AnalyticsSink::Of(t.world).Captured();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Current_Scene_MainMenu");
    EXPECT_TRUE(events[0].parameter.empty());
}

TEST_F(MainMenuTest, PlayLeadsToModeSelection) {
    Open(kMainMenu);
    EXPECT_EQ(Tap("Canvas/Buttons/PlayButton"), engine::ClickResult::Clicked);
    // Tap runs one frame after the click, and that is enough for the next scene to be active.
    EXPECT_EQ(ActiveScene(), kModeSelection);
}

// One button, the address it opens and its side effects. The path is relative to Canvas, since not
// all of these buttons sit under Buttons.
struct AddressCase {
    const char* button;
    std::string opened;
    bool clicks;  // plays the click sound
    int rated;    // "ClickRateUS" afterwards
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.button;
}

class MainMenuAddressTest : public MenuTest, public testing::WithParamInterface<AddressCase> {};

TEST_P(MainMenuAddressTest, OpensItsPageInTheBrowserOrStore) {
    const AddressCase& c = GetParam();
    Open(kMainMenu);
    const auto* click = At("ButtonClickSound").GetComponent<engine::AudioSource>();
    ASSERT_FALSE(click->isPlaying());
    // Clicks without the extra frame that Tap would run, so the sound and the address are judged
    // right after the click itself.
    ASSERT_EQ(engine::ui::Click(t.world, std::string("Canvas/") + c.button),
              engine::ClickResult::Clicked);
    EXPECT_EQ(click->isPlaying(), c.clicks);
    // Has to stop the test on failure, as the next line reads the first entry.
    ASSERT_EQ(t.world.application.openedAddresses().size(), 1u);
    EXPECT_EQ(t.world.application.openedAddresses()[0], c.opened);
    EXPECT_EQ(t.store->GetInt("ClickRateUS"), c.rated);
    EXPECT_EQ(ActiveScene(), kMainMenu);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MainMenuAddressTest,
    testing::Values(
        AddressCase{"Buttons/RateButton", "market://details?id=org.example.longshot", true, 1},
        AddressCase{"Buttons/MoreGamesButton",
                    "https://play.example.org/store/apps/developer?id=Longshot+Games", true, 0},
        AddressCase{"PrivacyPolicyButton", "https://longshot.example.org/privacy-policy.html",
                    false, 0}),
    [](const auto& info) {
        // Test names may not contain a slash, so the part up to it is cut: "Buttons/RateButton"
        // gives "RateButton". "PrivacyPolicyButton" has none; find then returns npos, npos + 1
        // wraps to 0, and the whole name is kept.
        std::string name = info.param.button;
        return name.substr(name.find('/') + 1);
    });

TEST_F(MainMenuTest, ExitQuitsTheGame) {
    Open(kMainMenu);
    EXPECT_FALSE(t.world.application.quitRequested());
    Tap("Canvas/Buttons/ExitButton");
    // Quitting is only recorded as a request here, so the test can go on and read it.
    EXPECT_TRUE(t.world.application.quitRequested());
}

TEST_F(MainMenuTest, TheExitButtonIsNotOfferedOnIos) {
    for (auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::Editor,
                          engine::RuntimePlatform::IOS}) {
        // Set before the scene is opened, so the menu starts on the right platform. The scene is
        // loaded anew for each one, so nothing hidden for one platform carries over to the next.
        t.world.application.platform = platform;
        Open(kMainMenu);
        EXPECT_EQ(Shown("Canvas/Buttons/ExitButton"), platform != engine::RuntimePlatform::IOS)
            << static_cast<int>(platform);
    }
}

}  // namespace
}  // namespace menus_test
