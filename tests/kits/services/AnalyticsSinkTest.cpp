/*
 * Tests the analytics sink, which turns logged events into JSON lines in a file. The fixture gets
 * one sink from a test world, and most tests point it at a file in a temporary folder, log events,
 * step the world and read the file back. In a world with a store, the lines go out with the commit
 * of a frame, so a test must step after logging before it looks. The rest cover numbering across
 * runs, rolling at a size cap, in-memory capture, the trace and a file that cannot be opened.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/RecordFile.h"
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
    // Declaration order matters here: sink is taken from t.world and path from dir, so both
    // sources must be declared first.
    test::TestWorld t;
    test::TempDir dir;
    AnalyticsSink& sink = AnalyticsSink::Of(t.world);
    const std::string path = dir.File("analytics.jsonl");
};

TEST_F(AnalyticsSinkTest, EachEventIsOneJsonLineWithItsNameParameterFrameAndNumber) {
    ASSERT_TRUE(sink.SetFilePath(path));
    // Three steps bring the world to frame 3, which the first event records. Two more make it 5
    // for the next two events.
    t.world.Step(3);
    sink.LogEvent("Start_Level_1");
    t.world.Step(2);
    sink.LogEvent(AnalyticsSink::kEventEarnVirtualCurrency, "Cash", 300);
    sink.LogEvent("with \"quotes\"");
    // The last two events belong to the current frame, so without this step the file would still
    // lack them.
    t.world.Step();

    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"name":"Start_Level_1","frame":3,"seq":1})");
    // The parameter and value keys appear when the event was logged with them; the first line
    // above has neither.
    EXPECT_EQ(
        lines[1],
        R"({"name":"earn_virtual_currency","parameter":"Cash","value":300,"frame":5,"seq":2})");
    // Parsed instead of compared as text, so the check is that the quotes survive the round trip,
    // however they are escaped.
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "with \"quotes\"");
}

TEST_F(AnalyticsSinkTest, AnEventReachesTheFileOnlyAfterTheCommitOfItsFrame) {
    ASSERT_TRUE(sink.SetFilePath(path));
    t.world.Step();
    sink.LogEvent(AnalyticsSink::kEventEarnVirtualCurrency, "Cash", 300);
    // A value saved in the same frame as the event lets the test compare when each of them
    // arrives.
    t.store->SetInt("EarnVirtualCurrency", 300);
    EXPECT_TRUE(ReadLines(path).empty()) << "written before the frame's values were saved";
    EXPECT_TRUE(t.backend->records.empty());

    // While saving fails, the event waits with the values.
    t.backend->failCommits = true;
    // Three frames in a row fail to commit. The event must neither be written early nor be dropped
    // by the failures.
    t.world.Step(3);
    EXPECT_TRUE(ReadLines(path).empty());

    t.backend->failCommits = false;
    t.world.Step();
    // Exactly one line, so the three failed attempts left no duplicates behind.
    ASSERT_EQ(ReadLines(path).size(), 1u);
    EXPECT_EQ(t.backend->data.at("EarnVirtualCurrency"), engine::StoreValue::Int(300));
    EXPECT_EQ(t.backend->records.size(), 1u) << "committed in the same transaction";
}

TEST_F(AnalyticsSinkTest, ANewRunAppendsToTheSameFileAndNumbersOn) {
    ASSERT_TRUE(sink.SetFilePath(path));
    sink.LogEvent("first");
    t.world.Step();
    {
        // A second world has its own sink, which stands in for a new run of the game on the same
        // file.
        test::TestWorld second;
        ASSERT_TRUE(AnalyticsSink::Of(second.world).SetFilePath(path));
        AnalyticsSink::Of(second.world).LogEvent("second");
        second.world.Step();
    }
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "second");
    // This sink has logged just one event itself, so the number 2 can only continue from the line
    // already in the file.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["seq"], 2);
}

TEST_F(AnalyticsSinkTest, AWorldWithoutAStoreWritesAtOnce) {
    engine::World bare;
    AnalyticsSink& own = AnalyticsSink::Of(bare);
    ASSERT_TRUE(own.SetFilePath(path));
    // With no store there is no commit to wait for, so the line is read back without a step. That
    // is also why the frame is 0.
    own.LogEvent("Current_Scene_MainMenu");
    EXPECT_EQ(ReadLines(path),
              (std::vector<std::string>{R"({"name":"Current_Scene_MainMenu","frame":0,"seq":1})"}));
}

TEST_F(AnalyticsSinkTest, TheFileIsRolledAtItsCapKeepingOneOlderFile) {
    // The longest line, {"name":"Start_Level_39","frame":39,"seq":40}, has 45 characters, so about
    // eight lines fit in 400 bytes. Forty events come to well over the 800 bytes that two files
    // may hold, which forces several rolls.
    constexpr std::uint64_t kCap = 400;
    ASSERT_TRUE(sink.SetFilePath(path, kCap));
    constexpr int kEvents = 40;
    for (int i = 0; i < kEvents; ++i) {
        sink.LogEvent("Start_Level_" + std::to_string(i));
        // One step per event makes each one a commit of its own, so the file grows line by line.
        t.world.Step();
    }
    const std::string older = dir.File("analytics.1.jsonl");
    EXPECT_EQ(engine::RecordFile::OlderPath(path), older);
    const auto current = ReadLines(path);
    const auto previous = ReadLines(older);
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(previous.empty());
    EXPECT_LE(std::filesystem::file_size(path), kCap);
    EXPECT_LE(std::filesystem::file_size(older), kCap);
    // The two files hold the newest events, in order, with nothing in between lost.
    std::vector<std::string> all = previous;
    all.insert(all.end(), current.begin(), current.end());
    // Numbers start at 1, so the event logged with i = 39 carries 40.
    EXPECT_EQ(nlohmann::json::parse(all.back())["seq"], kEvents);
    // Each number is one above its neighbour. As the two files were joined, this also covers the
    // seam between them.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(all[i])["seq"].get<int>(),
                  nlohmann::json::parse(all[i - 1])["seq"].get<int>() + 1);
    EXPECT_LT(all.size(), static_cast<size_t>(kEvents)) << "the oldest ones were dropped";
    // Files from earlier rolls must be gone, so the folder may hold just these two.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_TRUE(entry.path() == path || entry.path() == older) << entry.path();
}

TEST_F(AnalyticsSinkTest, CaptureKeepsEventsInOrderOnlyWhileOn) {
    sink.LogEvent("before");
    sink.SetCapture(true);
    // Moves the world to frame 1, the last field of both expected events.
    t.world.Step();
    sink.LogEvent("a");
    sink.LogEvent("b", "Cash", -5);
    // An event logged without a parameter has an empty one and no value, which differs from a
    // value of 0. A negative value is kept as it is.
    const std::vector<kit::AnalyticsEvent> expected = {{"a", "", std::nullopt, 1},
                                                       {"b", "Cash", -5, 1}};
    EXPECT_EQ(sink.Captured(), expected);
}

TEST_F(AnalyticsSinkTest, TheTraceShowsEveryEvent) {
    std::vector<std::string> trace;
    // The line is a view, so it is copied into the vector. No step follows, which shows that
    // tracing does not wait for a commit.
    t.world.trace = [&](std::string_view line) { trace.emplace_back(line); };
    sink.LogEvent("Current_Scene_MainMenu");
    sink.LogEvent(AnalyticsSink::kEventSpendVirtualCurrency, "Cash", 120);
    EXPECT_EQ(trace, (std::vector<std::string>{"analytics: Current_Scene_MainMenu",
                                               "analytics: spend_virtual_currency Cash=120"}));
}

TEST_F(AnalyticsSinkTest, AFileThatCannotBeOpenedIsReportedOnceAndEventsStillGoElsewhere) {
    sink.SetCapture(true);
    // The parent folders do not exist, so opening fails. The call returns false, logs one line and
    // leaves the path empty.
    EXPECT_FALSE(sink.SetFilePath(dir.File("no/such/folder/analytics.jsonl")));
    EXPECT_EQ(t.world.log.Lines().size(), 1u);
    EXPECT_EQ(sink.filePath(), "");
    sink.LogEvent("kept");
    t.world.Step();
    EXPECT_EQ(sink.Captured().size(), 1u);
    // Still one line after another event and a commit: the failure is not reported again for later
    // events.
    EXPECT_EQ(t.world.log.Lines().size(), 1u);
}

}  // namespace
