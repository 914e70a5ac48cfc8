#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kits/services/AnalyticsSink.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using kit::AnalyticsSink;

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class AnalyticsSinkTest : public ::testing::Test {
protected:
    test::TestWorld t;
    test::TempDir dir;
    AnalyticsSink& sink = AnalyticsSink::Of(t.world);
};

TEST_F(AnalyticsSinkTest, EachEventIsOneJsonLineWithItsNameParameterAndFrame) {
    const std::string path = dir.File("analytics.jsonl");
    ASSERT_TRUE(sink.SetFilePath(path));
    t.world.Step(3);
    sink.LogEvent("Start_Level_1");
    t.world.Step(2);
    sink.LogEvent(AnalyticsSink::kEventEarnVirtualCurrency, "Cash", 300);
    sink.LogEvent("with \"quotes\"");

    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"name":"Start_Level_1","frame":3})");
    EXPECT_EQ(lines[1],
              R"({"name":"earn_virtual_currency","parameter":"Cash","value":300,"frame":5})");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "with \"quotes\"");
}

TEST_F(AnalyticsSinkTest, ANewRunAppendsToTheSameFile) {
    const std::string path = dir.File("analytics.jsonl");
    ASSERT_TRUE(sink.SetFilePath(path));
    sink.LogEvent("first");
    {
        test::TestWorld second;
        ASSERT_TRUE(AnalyticsSink::Of(second.world).SetFilePath(path));
        AnalyticsSink::Of(second.world).LogEvent("second");
    }
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "second");
}

TEST_F(AnalyticsSinkTest, CaptureKeepsEventsInOrderOnlyWhileOn) {
    sink.LogEvent("before");
    sink.SetCapture(true);
    t.world.Step();
    sink.LogEvent("a");
    sink.LogEvent("b", "Cash", -5);
    const std::vector<kit::AnalyticsEvent> expected = {{"a", "", std::nullopt, 1},
                                                       {"b", "Cash", -5, 1}};
    EXPECT_EQ(sink.Captured(), expected);
}

TEST_F(AnalyticsSinkTest, TheTraceShowsEveryEvent) {
    std::vector<std::string> trace;
    t.world.trace = [&](std::string_view line) { trace.emplace_back(line); };
    sink.LogEvent("Current_Scene_MainMenu");
    sink.LogEvent(AnalyticsSink::kEventSpendVirtualCurrency, "Cash", 120);
    EXPECT_EQ(trace, (std::vector<std::string>{"analytics: Current_Scene_MainMenu",
                                               "analytics: spend_virtual_currency Cash=120"}));
}

TEST_F(AnalyticsSinkTest, AFileThatCannotBeOpenedIsReportedOnceAndEventsStillGoElsewhere) {
    sink.SetCapture(true);
    EXPECT_FALSE(sink.SetFilePath(dir.File("no/such/folder/analytics.jsonl")));
    EXPECT_EQ(t.world.log.Lines().size(), 1u);
    EXPECT_EQ(sink.filePath(), "");
    sink.LogEvent("kept");
    EXPECT_EQ(sink.Captured().size(), 1u);
    EXPECT_EQ(t.world.log.Lines().size(), 1u);
}

}  // namespace
