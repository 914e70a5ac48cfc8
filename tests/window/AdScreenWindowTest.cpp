// The shop's free-cash video as a player meets it in the window: drawn over
// the whole screen with the game held still; headless the same tap keeps
// the simulators' frame timing and draws nothing.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window/Screenshot.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct AdScreenWindowTest : ::testing::Test {
    test::TempDir dir;

    // From the splash into the gun shop, then the free-cash video.
    fs::path Script() {
        const fs::path file = dir.Path() / "free-cash.txt";
        std::ofstream(file) << "wait 3.2\n"
                               "click Canvas/Buttons/PlayButton\n"
                               "frames 2\n"
                               "click Canvas/Modes/MountainAssault/Button\n"
                               "frames 2\n"
                               "click Canvas/LevelButtons/Level01\n"
                               "click Canvas/NextButton\n"
                               "wait 1\n"
                               "click Canvas/TopBar/FreeCash\n"
                               "frames 30\n";
        return file;
    }
    test::ProcessResult Play(std::vector<std::string> args) {
        std::vector<std::string> argv = {LONGSHOT_BINARY, "--save",
                                         (dir.Path() / "save.db").string(), "play", "--trace"};
        argv.insert(argv.end(), args.begin(), args.end());
        test::ProcessOptions o;
        o.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        o.timeout = std::chrono::seconds(120);
        return test::RunProcess(argv, o);
    }
};

TEST_F(AdScreenWindowTest, TheVideoCoversTheWindowAndHoldsTheGameHeadlessItDoesNot) {
    const fs::path script = Script();
    const fs::path png = dir.Path() / "ad.png";
    const auto shown =
        Play({"--script", script.string(), "--screenshot", png.string(), "--frames", "330"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("ui: shown AdScreen/Screen\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("time scale: 0\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("ui: text AdScreen/Screen/Countdown = \"Reward in 14 s\""),
              std::string::npos);
    longshot::window::Pixels p;
    std::string why;
    ASSERT_TRUE(longshot::window::ReadPng(png.string(), p, why)) << why;
    // The video's card in the middle, the cover in every corner: nothing of
    // the shop shows through.
    const uint8_t* card = p.At(p.width / 2, p.height / 2 - 100);
    EXPECT_NEAR(card[0], 28, 4);
    EXPECT_NEAR(card[1], 59, 4);
    EXPECT_NEAR(card[2], 97, 4);
    for (auto [x, y] : {std::pair{5, 5}, {p.width - 5, p.height / 2}, {5, p.height - 5}}) {
        const uint8_t* c = p.At(x, y);
        EXPECT_NEAR(c[0], 10, 3) << x << "," << y;
        EXPECT_NEAR(c[1], 13, 3) << x << "," << y;
        EXPECT_NEAR(c[2], 18, 3) << x << "," << y;
    }

    const auto headless = Play({"--script", script.string(), "--headless", "--frames", "330"});
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_EQ(headless.out.find("AdScreen"), std::string::npos);
    EXPECT_NE(headless.out.find("ads: primary rewarded video closed"), std::string::npos)
        << "the simulator pays and closes within frames";
}

}  // namespace
