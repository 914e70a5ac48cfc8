// `longshot simulate`: the rows it measures, the same rows whether the runs
// go one at a time or on several threads at once, and the report a designer
// reads.
#include <gtest/gtest.h>

#include <map>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/Simulate.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using longshot::PilotMode;
using longshot::SimulatedMission;
using Outcome = longshot::MissionResult::Outcome;

// Measures simulated missions at three levels: SimulateMission called directly, the simulate
// command run as a child process, and the plot drawn from rows made up by hand. The direct calls
// check how shots, wounds and time are counted and that a seed repeats its mission. The command
// tests compare the printed table across job counts and read back the CSV and SVG files of a
// report. Commands that play missions get the longer timeout set here, while the one for bad
// values keeps the default.
test::ProcessOptions Slow() {
    test::ProcessOptions o;
    o.timeout = std::chrono::seconds(120);
    return o;
}

// SimulateMission runs inside the test process, so the content folder is handed over here; the
// other options keep their defaults.
longshot::SimulateOptions Options(PilotMode pilot) {
    longshot::SimulateOptions o;
    o.pilot = pilot;
    o.contentDir = LONGSHOT_TEST_CONTENT_DIR;
    return o;
}

// The table's rows without the wall-time column, which differs run to run.
// One CSV line's fields: commas split them, except inside double quotes
// (where "" is a quote).
std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The table's rows without the wall-time column, which differs run to run.
std::vector<std::string> TableRows(const std::string& out) {
    std::vector<std::string> rows;
    // Stays false through the progress lines printed before the table, so they are not taken for
    // rows.
    bool inTable = false;
    for (const std::string& l : test::OutputLines(out)) {
        if (l.rfind("mission seed", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        // The summary line, such as "6 runs: 6 won", ends the table and is not a row itself.
        if (l.find(" runs: ") != std::string::npos) break;
        // Starting the search three characters from the end passes over a space in front of a
        // one-letter unit: a row ending in " 1.2 s" is cut before the 1.2, not before the s.
        rows.push_back(l.substr(0, l.rfind(' ', l.size() - 3)));
    }
    return rows;
}

// The counts have to nest, kills within hits within shots, because one soldier may take several
// hits and a shot may miss.
TEST(SimulateTest, AWonMissionCountsItsShotsHitsKillsAndWounds) {
    // Mission 21's soldiers fire back; the expert wins with no revive.
    const SimulatedMission r = longshot::SimulateMission(Options(PilotMode::Auto), 21, 1);
    EXPECT_EQ(r.outcome, Outcome::Won) << r.reason;
    EXPECT_EQ(r.kills, 10);
    EXPECT_GE(r.shots, r.kills);
    EXPECT_GE(r.hits, r.kills);
    EXPECT_LE(r.hits, r.shots);
    EXPECT_EQ(r.timeLimit, 190.0);
    EXPECT_EQ(r.health, 500.0);
    EXPECT_GT(r.healthLost, 0.0);
    // Wounds are what he lost in play (some of it grew back), not the 300
    // the mission's start takes off the scene's 800 to give him 500.
    EXPECT_GE(r.healthLost, r.health - r.healthLeft - 0.01);
    // Had the 300 taken off at the start been counted, the loss could not stay below it. Regrown
    // health makes the loss larger than the difference: 120 lost and 50 regrown leaves 430 of 500,
    // so 120 is compared with 70.
    EXPECT_LT(r.healthLost, 300.0);
    EXPECT_GT(r.gameTime, 0.0);
    EXPECT_LT(r.gameTime, r.timeLimit);
}

// The idle pilot never fires, so the clock alone ends the mission, and the time used reaches the
// limit.
TEST(SimulateTest, NobodyAtTheControlsRunsOutOfTimeWithoutAShot) {
    const SimulatedMission r = longshot::SimulateMission(Options(PilotMode::Idle), 1, 1);
    EXPECT_EQ(r.outcome, Outcome::Lost);
    EXPECT_EQ(r.reason, "time out");
    EXPECT_EQ(r.shots, 0);
    EXPECT_EQ(r.kills, 0);
    EXPECT_GE(r.gameTime, r.timeLimit);
}

// Both pilots play mission 2 with seed 1, so the pilot is the one thing that differs between the
// first two runs.
TEST(SimulateTest, TheNoviceWinsWithMoreShotsAndMoreTimeThanTheExpert) {
    const SimulatedMission expert = longshot::SimulateMission(Options(PilotMode::Auto), 2, 1);
    const SimulatedMission novice = longshot::SimulateMission(Options(PilotMode::Novice), 2, 1);
    ASSERT_EQ(expert.outcome, Outcome::Won) << expert.reason;
    ASSERT_EQ(novice.outcome, Outcome::Won) << novice.reason;
    EXPECT_GT(novice.shots, expert.shots);
    EXPECT_LT(novice.accuracy(), expert.accuracy());
    EXPECT_GT(novice.gameTime, expert.gameTime);
    // His draws are seeded: the same seed plays the same mission again.
    const SimulatedMission again = longshot::SimulateMission(Options(PilotMode::Novice), 2, 1);
    EXPECT_EQ(again.shots, novice.shots);
    // Exact equality of the times is meant: a repeated run must match to the last bit, not just
    // closely.
    EXPECT_EQ(again.gameTime, novice.gameTime);
    const SimulatedMission other = longshot::SimulateMission(Options(PilotMode::Novice), 2, 2);
    // Shows that the seed really reaches the novice's draws; without this, ignoring it would still
    // pass the comparison above.
    EXPECT_NE(other.gameTime, novice.gameTime);
}

// Everything a row measures but the wall time.
std::string Measured(const SimulatedMission& r) {
    std::ostringstream s;
    s << r.mission << ' ' << r.seed << ' ' << static_cast<int>(r.outcome) << ' ' << r.reason << ' '
      << r.gameTime << ' ' << r.kills << ' ' << r.shots << ' ' << r.hits << ' ' << r.healthLost
      << ' ' << r.healthLeft << ' ' << r.slowMotionBullets;
    return s.str();
}

TEST(SimulateTest, TwoWorldsOnTwoThreadsPlayAsEachDoesAlone) {
    // Mission 1 walks, mission 19 lies prone with an ally: the shared game
    // state of one must never leak into the other.
    const longshot::SimulateOptions o = Options(PilotMode::Auto);
    const std::string alone1 = Measured(longshot::SimulateMission(o, 1, 1));
    const std::string alone19 = Measured(longshot::SimulateMission(o, 19, 1));
    SimulatedMission at1, at19;
    std::thread first([&] { at1 = longshot::SimulateMission(o, 1, 1); });
    std::thread second([&] { at19 = longshot::SimulateMission(o, 19, 1); });
    first.join();
    second.join();
    EXPECT_EQ(Measured(at1), alone1);
    EXPECT_EQ(Measured(at19), alone19);
    EXPECT_EQ(at1.outcome, Outcome::Won) << at1.reason;
    EXPECT_EQ(at19.outcome, Outcome::Won) << at19.reason;
}

TEST(SimulateCommandTest, RunsOnFourThreadsGiveTheRowsOfOneAtATime) {
    test::TempDir dir;
    const auto run = [&](const char* jobs) {
        return test::RunProcess({LONGSHOT_BINARY, "--save", dir.File("progress.db"), "simulate",
                                 "--missions", "1-3", "--seeds", "2", "--jobs", jobs},
                                Slow());
    };
    const test::ProcessResult one = run("1");
    const test::ProcessResult four = run("4");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(four.exitCode, 0) << four.err;
    const std::vector<std::string> rows = TableRows(one.out);
    ASSERT_EQ(rows.size(), 6u) << one.out;
    EXPECT_EQ(TableRows(four.out), rows) << four.out;
    for (const std::string& r : rows) EXPECT_NE(r.find(" won "), std::string::npos) << r;
    // Without a terminal, a plain line per finished run comes before the table.
    EXPECT_NE(one.out.find("mission 3 seed 2: won in "), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("6 runs: 6 won, 0 lost, 0 not finished;"), std::string::npos);
}

TEST(SimulateCommandTest, TheReportHoldsTheTableAsCsvAndThePlot) {
    test::TempDir dir;
    std::string lastOut;  // the table the last report printed
    // One report of the expert's wins, one of a mission lost by nobody at the controls.
    const auto report = [&](const std::string& name, const std::vector<std::string>& args) {
        const std::string folder = dir.File(name);
        std::vector<std::string> argv = {LONGSHOT_BINARY, "--save",   dir.File("progress.db"),
                                         "simulate",      "--report", folder};
        argv.insert(argv.end(), args.begin(), args.end());
        const test::ProcessResult r = test::RunProcess(argv, Slow());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        lastOut = r.out;
        std::pair<std::vector<std::string>, std::string> files;
        std::ifstream csvFile(folder + "/simulate.csv");
        std::stringstream csv;
        csv << csvFile.rdbuf();
        files.first = test::OutputLines(csv.str());
        std::ifstream svgFile(folder + "/simulate.svg");
        std::stringstream svg;
        svg << svgFile.rdbuf();
        files.second = svg.str();
        return files;
    };
    const auto [won, wonPlot] = report("won", {"--missions", "20-21"});
    ASSERT_EQ(won.size(), 3u);
    // Read back as any CSV reader would: every row has the header's columns,
    // and each says what the table printed for its run.
    const std::vector<std::string> header = CsvFields(won[0]);
    ASSERT_EQ(header.size(), 15u) << won[0];
    const std::vector<std::string> table = TableRows(lastOut);
    ASSERT_EQ(table.size(), 2u) << lastOut;
    for (size_t row = 1; row < won.size(); ++row) {
        SCOPED_TRACE(won[row]);
        const std::vector<std::string> fields = CsvFields(won[row]);
        ASSERT_EQ(fields.size(), header.size());
        std::map<std::string, std::string> f;
        for (size_t i = 0; i < header.size(); ++i) f[header[i]] = fields[i];
        const double health = std::stod(f["health"]);
        EXPECT_GE(std::stod(f["health_left"]), 0.0);
        EXPECT_LE(std::stod(f["health_left"]), health);
        EXPECT_GE(std::stod(f["accuracy"]), 0.0);
        EXPECT_LE(std::stod(f["accuracy"]), 1.0);
        EXPECT_LE(std::stoi(f["hits"]), std::stoi(f["shots"]));
        EXPECT_GT(std::stod(f["wall_s"]), 0.0);
        // The table's row for the run, column by column.
        const std::string expected = fmt::format(
            "{:>7} {:>4}  {:<24} {:>17} {:>5} {:>5} {:>8} {:>13} {:>7}", f["mission"], f["seed"],
            f["outcome"],
            fmt::format("{:.1f} / {} s", std::stod(f["time_used_s"]), f["time_limit_s"]),
            f["kills"], f["shots"], fmt::format("{:.0f} %", 100.0 * std::stod(f["accuracy"])),
            fmt::format("{} / {}", f["health_lost"], f["health"]), f["slow_motion_bullets"]);
        EXPECT_EQ(table[row - 1].substr(0, expected.size()), expected);
    }
    EXPECT_EQ(won[0].rfind("mission,seed,outcome,reason,time_used_s,time_limit_s,", 0), 0u);
    EXPECT_EQ(won[1].rfind("20,1,won,\"\",", 0), 0u) << won[1];
    EXPECT_EQ(won[2].rfind("21,1,won,\"\",", 0), 0u) << won[2];
    EXPECT_EQ(wonPlot.rfind("<svg ", 0), 0u);
    EXPECT_NE(wonPlot.find("</svg>"), std::string::npos);
    EXPECT_EQ(wonPlot.find("fill=\"#c83232\"><title>"), std::string::npos) << wonPlot;

    const auto [lost, lostPlot] = report("lost", {"--missions", "4", "--pilot", "idle"});
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0], won[0]);
    EXPECT_EQ(lost[1].rfind("4,1,lost,\"time out\",", 0), 0u) << lost[1];
    EXPECT_EQ(lostPlot.rfind("<svg ", 0), 0u);
    EXPECT_NE(lostPlot.find("fill=\"#c83232\"><title>mission 4: "), std::string::npos) << lostPlot;
}

// Uses made-up rows so that the bar heights can be worked out: value / limit * 200 px.
TEST(SimulatePlotTest, BarsAreColouredByOutcomeAndScaledToTheLimits) {
    std::vector<SimulatedMission> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[i].mission = 4 + i;
        rows[i].timeLimit = 200.0;
        rows[i].health = 800.0;
    }
    rows[0].outcome = Outcome::Won;
    rows[0].gameTime = 100.0;  // half the clock
    rows[0].healthLost = 200.0;
    rows[1].outcome = Outcome::Lost;
    rows[1].gameTime = 200.0;
    rows[2].outcome = Outcome::Won;
    rows[2].gameTime = 50.0;
    const std::string svg = longshot::SimulationSvg(rows);
    // The won mission at half its clock: a green bar half the panel's 200 px.
    EXPECT_NE(svg.find("height=\"100.0\" fill=\"#3a8f3a\"><title>mission 4: 100 s of 200 s"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("fill=\"#c83232\"><title>mission 5: 200 s of 200 s"), std::string::npos);
    // The second panel shows health: 200 / 800 * 200 px = 50. The bar is green because the colour
    // follows the mission's outcome, not the loss.
    EXPECT_NE(svg.find("height=\"50.0\" fill=\"#3a8f3a\"><title>mission 4: 200 of 800"),
              std::string::npos);
}

// Covers a range that starts below 1, a range that runs backwards, a count of zero, an unknown
// word and a negative number.
TEST(SimulateCommandTest, BadValuesAreToldInOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{"--missions", "0-3"},
         "--missions wants a mission or a range of them within 1 to 50 (7, 1-50), not \"0-3\"."},
        {{"--missions", "9-4"},
         "--missions wants a mission or a range of them within 1 to 50 (7, 1-50), not \"9-4\"."},
        {{"--seeds", "0"}, "--seeds wants 1 to 1000, not \"0\"."},
        {{"--pilot", "off"}, "--pilot wants auto, novice or idle, not \"off\"."},
        {{"--jobs", "-1"}, "--jobs wants 0 to 256, not \"-1\"."},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        std::vector<std::string> argv = {LONGSHOT_BINARY, "--save", dir.File("progress.db"),
                                         "simulate"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const test::ProcessResult r = test::RunProcess(argv);
        EXPECT_EQ(r.exitCode, 64) << c.line;
        // The whole error output is compared, so a usage text or a second message would fail the
        // test.
        EXPECT_EQ(r.err, c.line + "\n");
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
