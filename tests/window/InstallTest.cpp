// `cmake --install` lays out what a desktop expects, and the installed
// program finds its content from wherever it is started.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/window/Screenshot.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Installs the build tree into a temporary prefix with cmake, checks the files that lands there,
// then runs the installed program against them. Everything after the install reads what it wrote,
// so a failed install or a missing program ends the test at once. The last part starts the program
// from the prefix without telling it where its content is.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Install, TheProgramItsContentADesktopEntryAndTheIcon) {
    test::TempDir prefix;
    const auto install = test::RunProcess({"/usr/bin/env", "cmake", "--install", LONGSHOT_BUILD_DIR,
                                           "--prefix", prefix.Path().string()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

    const fs::path bin = prefix.Path() / "bin" / "longshot";
    const fs::path content = prefix.Path() / "share" / "longshot" / "content";
    ASSERT_TRUE(fs::exists(bin));
    EXPECT_TRUE(fs::exists(content / "scenes" / "mission.json"));
    EXPECT_TRUE(fs::exists(content / "scenes" / "missions" / "21.json"));

    const std::string entry = Read(prefix.Path() / "share" / "applications" / "longshot.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]"), std::string::npos);
    // The line breaks on both sides pin the whole line: "TryExec=longshot" or "Exec=longshot --x"
    // would not match.
    EXPECT_NE(entry.find("\nExec=longshot\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=longshot\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;

    longshot::window::Pixels icon;
    std::string why;
    ASSERT_TRUE(longshot::window::ReadPng(
        (prefix.Path() / "share" / "icons" / "hicolor" / "256x256" / "apps" / "longshot.png")
            .string(),
        icon, why))
        << why;
    EXPECT_EQ(icon.width, 256);
    EXPECT_EQ(icon.height, 256);
    // Index 3 is the alpha byte of the pixel.
    EXPECT_EQ(icon.At(2, 2)[3], 0) << "the corners are see-through";
    EXPECT_EQ(icon.At(128, 60)[3], 255) << "the lens is opaque";

    // Started from another folder, with no --content, it plays the installed scenes.
    test::TempDir elsewhere;
    test::ProcessOptions o;
    const auto help = test::RunProcess({bin.string(), "play", "--help"}, o);
    // The help text has to name the content folder under this prefix, which shows that the default
    // was worked out from the installed copy.
    EXPECT_NE(help.out.find(content.string()), std::string::npos) << help.out;
    // A shell is used for its cd. The save path is relative, so it resolves inside the other
    // folder, and the single quotes keep paths with spaces whole.
    const auto play =
        test::RunProcess({"/bin/sh", "-c",
                          "cd '" + elsewhere.Path().string() + "' && '" + bin.string() +
                              "' --save save.db play --headless --mission 1 --frames 5"},
                         o);
    // Five frames are too few to finish the mission, and stopping there still counts as success:
    // exit code 0 with the "not finished" line.
    EXPECT_EQ(play.exitCode, 0) << play.out << play.err;
    EXPECT_NE(play.out.find("Mission 1 not finished"), std::string::npos) << play.out;
}

}  // namespace
