#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

// A content folder with the six scenes, the mission one replaced by `mission`.
void WriteContent(const test::TempDir& dir, const std::string& mission) {
    std::filesystem::create_directories(dir.Path() / "content" / "scenes");
    for (const char* name :
         {"splash", "main_menu", "mode_selection", "level_selection", "gun_shop"}) {
        std::ofstream(dir.File(std::string("content/scenes/") + name + ".json"))
            << R"({"objects": [{"name": "Root"}]})";
    }
    std::ofstream(dir.File("content/scenes/mission.json")) << mission;
}

TEST(PlayCommandTest, RefusedContentExitsWithStatusTwoNamingFileObjectAndField) {
    test::TempDir dir;
    WriteContent(dir, R"({"objects": [{"name": "HUD", "children": [
        {"name": "Clock", "components": [{"type": "Text", "fields": {"fontSize": "big"}}]}]}]})");
    auto r = test::RunProcess({LONGSHOT_BINARY, "--save", dir.File("p.db"), "play", "--content",
                               dir.File("content"), "--mission", "1", "--frames", "5"});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("mission.json: HUD/Clock: fontSize:"), std::string::npos) << r.err;
}

TEST(PlayCommandTest, RunsTheRequestedNumberOfFramesAndSaysWhereProgressIs) {
    test::TempDir dir;
    WriteContent(dir, R"({"objects": [{"name": "Root"}]})");
    auto r = test::RunProcess({LONGSHOT_BINARY, "--save", dir.File("saves/p.db"), "play",
                               "--content", dir.File("content"), "--frames", "120"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("120 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(dir.File("saves/p.db")), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir.File("saves/p.db")));
}

}  // namespace
