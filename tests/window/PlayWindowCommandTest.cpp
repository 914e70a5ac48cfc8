// `longshot play` choosing between the window and headless, and its
// screenshots, run as a person runs the command.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window/Screenshot.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the real program as a child process and judges it by its exit code, its output and the
// files it leaves. A new fixture, and so a new folder and save file, is made for each test; runs
// inside one test share that save.
struct PlayWindowCommandTest : ::testing::Test {
    test::TempDir dir;

    test::ProcessResult Play(std::vector<std::string> args, std::vector<std::string> env = {}) {
        std::vector<std::string> argv = {LONGSHOT_BINARY, "--save",
                                         (dir.Path() / "save.db").string(), "play"};
        argv.insert(argv.end(), args.begin(), args.end());
        test::ProcessOptions o;
        // A bare name takes that variable out of the child's environment, NAME=value sets it. With
        // an empty list, whether there is a display depends on the machine the tests run on.
        o.env = std::move(env);
        o.timeout = std::chrono::seconds(120);
        return test::RunProcess(argv, o);
    }

    static std::string FirstLine(const std::string& text) {
        return text.substr(0, text.find('\n'));
    }
    static int Lines(const std::string& text) {
        int n = 0;
        // Newlines are counted, so a last line that lacks one is not: two lines with a single
        // newline between them count as 1.
        for (char c : text) n += c == '\n';
        return n;
    }
};

TEST_F(PlayWindowCommandTest, AScreenshotIsWrittenAfterTheFramesAskedForWithoutADisplay) {
    const fs::path png = dir.Path() / "mission.png";
    const auto r = Play({"--mission", "1", "--frames", "30", "--screenshot", png.string()},
                        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(FirstLine(r.out).find("offscreen"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Screenshot of frame 30 written to " + png.string()), std::string::npos)
        << r.out;
    longshot::window::Pixels p;
    std::string why;
    // Reading the file back shows that it is a whole image, not just a file of that name.
    ASSERT_TRUE(longshot::window::ReadPng(png.string(), p, why)) << why;
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
}

TEST_F(PlayWindowCommandTest, WithADisplayPlayOpensTheWindowAndAPersonPlaysUnlessAPilotIsAsked) {
    if (!fs::exists("/usr/bin/xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    auto inXvfb = [&](std::vector<std::string> args) {
        // The same command as Play with xvfb-run in front, which starts an X server for it and
        // sets DISPLAY. The -a picks a free server number, so tests running at once do not
        // collide.
        std::vector<std::string> argv = {"/usr/bin/xvfb-run",
                                         "-a",
                                         LONGSHOT_BINARY,
                                         "--save",
                                         (dir.Path() / "save.db").string(),
                                         "play"};
        argv.insert(argv.end(), args.begin(), args.end());
        test::ProcessOptions o;
        // Both are taken out so that SDL settles on the X server; the x11 driver expected in the
        // first line depends on it.
        o.env = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
        o.timeout = std::chrono::seconds(120);
        return test::RunProcess(argv, o);
    };
    // A save that has seen the story: mission 1 opens without its intro.
    ASSERT_EQ(test::RunProcess({LONGSHOT_BINARY, "--save", (dir.Path() / "save.db").string(),
                                "save", "set", "CutshotScene", "1"})
                  .exitCode,
              0);
    const auto person = inXvfb({"--mission", "1", "--frames", "30"});
    ASSERT_EQ(person.exitCode, 0) << person.out << person.err;
    const std::string first = FirstLine(person.out);
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(first.rfind("Playing in a window: 1280x720, OpenGL", 0), 0u) << first;
    EXPECT_NE(first.find("(x11 video driver)"), std::string::npos) << first;
    EXPECT_NE(first.find("with you at the controls"), std::string::npos) << first;
    // Nobody dismissed the briefing: the game's clock has not moved.
    EXPECT_NE(person.out.find(": 0.0 s of game time"), std::string::npos) << person.out;

    // Same mission, frames and save as the person's run. The pilot is the one difference, so a
    // clock that has moved is its doing.
    const auto pilot = inXvfb({"--mission", "1", "--frames", "30", "--pilot", "auto"});
    ASSERT_EQ(pilot.exitCode, 0) << pilot.out << pilot.err;
    EXPECT_NE(FirstLine(pilot.out).find("with the auto pilot"), std::string::npos) << pilot.out;
    EXPECT_EQ(pilot.out.find(": 0.0 s of game time"), std::string::npos)
        << "the pilot plays: " << pilot.out;
}

TEST_F(PlayWindowCommandTest, WithoutADisplayPlayRunsHeadlessAndSaysSoFirst) {
    const auto r = Play({"--mission", "1", "--frames", "10"},
                        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole line is compared, so the reason, the mission and the pilot are all fixed. Headless
    // play takes the auto pilot without being asked.
    EXPECT_EQ(FirstLine(r.out),
              "No display (DISPLAY and WAYLAND_DISPLAY are not set): playing headless, mission 1 "
              "with the auto pilot.");
    // The environment is left as it is: the flag decides, and the line gives it as the reason
    // instead of the missing display.
    const auto h = Play({"--mission", "1", "--frames", "10", "--headless"});
    ASSERT_EQ(h.exitCode, 0) << h.err;
    EXPECT_EQ(FirstLine(h.out), "Playing headless (--headless), mission 1 with the auto pilot.");
}

TEST_F(PlayWindowCommandTest, AMenuSceneIsShownWithoutAMission) {
    const fs::path png = dir.Path() / "menu.png";
    // With no mission given, the word must not appear in the output at all, while the screenshot
    // is still written.
    const auto r = Play({"--scene", "main_menu", "--frames", "5", "--screenshot", png.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("Mission"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(png));
    const auto h = Play({"--scene", "main_menu", "--frames", "3", "--headless"});
    ASSERT_EQ(h.exitCode, 0) << h.err;
    EXPECT_NE(h.out.find("Scene main_menu ran for 3 frames."), std::string::npos) << h.out;
    EXPECT_NE(Play({"--scene", "nowhere"}).exitCode, 0) << "an unknown scene is refused";
}

TEST_F(PlayWindowCommandTest, AScreenshotPathThatCannotBeWrittenIsOneLineAndStatusOne) {
    const fs::path folder = dir.Path() / "a-folder";
    fs::create_directory(folder);
    // Each path fails for its own reason: the first has no parent folder, the second is itself a
    // folder. The words beside it must appear in the message.
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {(dir.Path() / "missing" / "x.png").string(), "does not exist"},
        {folder.string(), "it is a folder"},
    };
    for (const auto& c : cases) {
        const auto r = Play({"--mission", "1", "--frames", "5", "--screenshot", c.path});
        EXPECT_EQ(r.exitCode, 1) << c.path;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("Cannot write the screenshot " + c.path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        // No mission output means the path was turned down before play was reported, not after the
        // frames were drawn.
        EXPECT_EQ(r.out.find("Mission 1"), std::string::npos) << "nothing was played: " << r.out;
    }
}

TEST_F(PlayWindowCommandTest, AContextTheDriverCannotMakeNamesWhatWasAskedAndWhatIsOffered) {
    // No driver offers OpenGL 9.9, so making the context fails on any machine.
    const auto r =
        Play({"--mission", "1", "--frames", "5", "--screenshot", (dir.Path() / "x.png").string()},
             {"LONGSHOT_GL_VERSION=9.9"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("9.9"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the driver offers OpenGL"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.Path() / "x.png"));
}

}  // namespace
