/*
 * Plays missions in bulk without a player and reports how they went. RunSimulate makes a task for
 * each mission and seed, RunOnThreads shares the tasks out among threads, and SimulateMission
 * plays one of them in its own session on an in-memory store. Finished rows come back through a
 * callback under a lock, in whatever order the runs end. Once the threads are joined, the rows are
 * sorted, printed and totalled, and written as CSV and SVG when a report folder is given.
 */
#include "app/Simulate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/Services.h"
#include "engine/content/DocumentCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreBackend.h"
#include "game/core/MissionTable.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/GunRecommendation.h"
#include "game/mission/GamePlay.h"
#include "game/player/CharacterHealth.h"

namespace longshot {

namespace {

using Clock = std::chrono::steady_clock;
using Outcome = MissionResult::Outcome;

// substr stops at the end of `s`, so a line shorter than the prefix compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The save a player would bring to mission `mission` after the shop: the
// recommended gun owned, chosen and raised to the levels asked for.
void EquipRecommendation(engine::ProgressStore& store, const GamePlay& gp, int mission) {
    const GunRecommendation r = GunRecommendation::For(mission);
    store.SetInt(ProgressKeys::SelectedVehicle, r.gun);
    // The keys below are built from the gun's name, so an index outside the mission's list leaves
    // just the selection stored.
    if (r.gun < 0 || r.gun >= static_cast<int>(gp.gunsName.size())) return;
    const std::string& name = gp.gunsName[static_cast<size_t>(r.gun)];
    store.SetInt(ProgressKeys::GunOwned(name), 1);
    // The position in r.levels alone says which upgrade a number belongs to, so this order has to
    // stay in step with the one GunRecommendation fills in.
    store.SetInt(ProgressKeys::GunScope(name), r.levels[0]);
    store.SetInt(ProgressKeys::GunRange(name), r.levels[1]);
    store.SetInt(ProgressKeys::GunStability(name), r.levels[2]);
    store.SetInt(ProgressKeys::GunMagzine(name), r.levels[3]);
    store.SetInt(ProgressKeys::GunDamage(name), r.levels[4]);
}

// Each tab or line break becomes one space, so a reason stays on a single CSV line.
std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

// One run to play. The pair is unique within a batch, which lets the rows be put in order after
// arriving in any order.
struct Task {
    int mission;
    uint32_t seed;
};

// Runs the tasks `jobs` at a time on threads of this process, each task in
// a world of its own (worlds share nothing). Calls `done` with each row as
// its run ends, one call at a time, on whichever thread played it.
void RunOnThreads(const SimulateOptions& options, const std::vector<Task>& tasks,
                  const std::function<void(SimulatedMission)>& done) {
    std::atomic<size_t> next{0};
    std::mutex reporting;
    const auto work = [&] {
        // The atomic increment gives an index to one thread alone, and a thread that is done early
        // simply takes the next task. Each thread stops on its first index past the end, so 10
        // tasks on 4 threads leave `next` at 14.
        for (size_t i = next++; i < tasks.size(); i = next++) {
            SimulatedMission row;
            // An exception that leaves a thread's function ends the whole process, so it has to be
            // caught inside the loop.
            try {
                row = SimulateMission(options, tasks[i].mission, tasks[i].seed);
            } catch (const std::exception& e) {
                // One broken run is told in its row; the others go on.
                row = {};
                row.mission = tasks[i].mission;
                row.seed = tasks[i].seed;
                row.reason = fmt::format("its run stopped on an error ({})", e.what());
            }
            // Held while `done` runs, so the callback needs no lock of its own; playing the run
            // itself happens outside it.
            const std::lock_guard<std::mutex> lock(reporting);
            done(std::move(row));
        }
    };
    // A job count below 1 is taken as 1, and there are no more threads than tasks: 3 tasks with 8
    // jobs use 3, the calling thread and two in the pool. Without tasks the pool stays empty and
    // work() returns at once.
    const size_t threads = std::min(tasks.size(), static_cast<size_t>(std::max(options.jobs, 1)));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();  // this thread plays too
    // The threads hold references to this function's locals, so it must not return before they
    // have ended.
    for (std::thread& t : pool) t.join();
}

std::string Bar(size_t done, size_t total) {
    constexpr size_t kWidth = 30;
    // Integer division rounds down, so the bar is full only after the last run: 7 of 20 fill 10 of
    // the 30 places. A total of 0 shows a full bar instead of dividing by it. The carriage return
    // in the text lets each bar overwrite the one before.
    const size_t filled = total ? done * kWidth / total : kWidth;
    return fmt::format("\r[{}{}] {}/{} runs", std::string(filled, '#'),
                       std::string(kWidth - filled, '.'), done, total);
}

std::string OutcomeText(const SimulatedMission& r) {
    std::string s = ToString(r.outcome);
    // Its file's line is long; it is told once under the table.
    if (r.outcome == Outcome::NotStarted) return s;
    if (!r.reason.empty()) s += " (" + r.reason + ")";
    return s;
}

void PrintTable(const std::vector<SimulatedMission>& rows, std::ostream& out) {
    out << fmt::format("{:>7} {:>4}  {:<24} {:>17} {:>5} {:>5} {:>8} {:>13} {:>7} {:>7}\n",
                       "mission", "seed", "outcome", "time used / limit", "kills", "shots",
                       "accuracy", "health lost", "slow-mo", "wall");
    for (const SimulatedMission& r : rows) {
        // The widths are minimums: a long outcome is printed whole and pushes the rest of its line
        // to the right. A run without shots shows "-" instead of a percentage.
        out << fmt::format("{:>7} {:>4}  {:<24} {:>17} {:>5} {:>5} {:>8} {:>13} {:>7} {:>7}\n",
                           r.mission, r.seed, OutcomeText(r),
                           fmt::format("{:.1f} / {:.0f} s", r.gameTime, r.timeLimit), r.kills,
                           r.shots, r.shots ? fmt::format("{:.0f} %", 100.0 * r.accuracy()) : "-",
                           fmt::format("{:.0f} / {:.0f}", r.healthLost, r.health),
                           r.slowMotionBullets, fmt::format("{:.2f} s", r.wallSeconds));
    }
}

// Works on one character at a time, so the & of an entity just added is not escaped again.
std::string Escape(const std::string& text) {
    std::string s;
    for (char c : text) {
        if (c == '&')
            s += "&amp;";
        else if (c == '<')
            s += "&lt;";
        else if (c == '>')
            s += "&gt;";
        else if (c == '"')
            s += "&quot;";
        else
            s += c;
    }
    return s;
}

}  // namespace

SimulatedMission SimulateMission(const SimulateOptions& options, int mission, uint32_t seed) {
    // Taken before the session is built, so the wall time includes loading as well as play.
    const Clock::time_point began = Clock::now();
    SimulatedMission row;
    row.mission = mission;
    row.seed = seed;
    // A mission that is not in the table keeps the row's default limit and health; the run is
    // still tried.
    if (const MissionRow* table = MissionTable::Find(mission)) {
        row.timeLimit = table->time;
        row.health = table->health;
    }
    // Declared before the session, whose store is given this log, so it is destroyed after it.
    engine::Log storeLog;
    GameSession::Options so;
    so.contentDir = options.contentDir;
    so.seed = seed;
    so.navCacheDir = options.navCacheDir;
    so.documents = options.documents;
    GameSession session(so, std::make_unique<engine::ProgressStore>(
                                std::make_unique<engine::MemoryStoreBackend>(), storeLog));
    engine::World& world = session.world();
    // The empty path sets no analytics file, so runs going on at the same time do not write to a
    // common one.
    ConfigureServices(session, options.contentDir, "ready", "");
    engine::ProgressStore& store = session.store();
    // A player who has seen the story and opened every mission.
    store.SetInt(ProgressKeys::CutshotScene, 1);
    store.SetInt(ProgressKeys::UnlockedLevels, MissionTable::kLastMission);
    // The choice of gun is stored before the mission starts; ownership and upgrade levels follow
    // after Start, when the gun names can be had.
    store.SetInt(ProgressKeys::SelectedVehicle, GunRecommendation::For(mission).gun);
    // Shots, hits and slow-motion bullets are counted from the wording of trace lines. Whoever
    // changes those messages has to change these strings too, or the counts stay at 0 without an
    // error. A hit needs both an object under LevelManager and the Flesh surface.
    world.trace = [&row](std::string_view line) {
        if (StartsWith(line, "shot: ")) {
            ++row.shots;
            if (line.find(" hit LevelManager/") != std::string_view::npos &&
                line.find(" surface Flesh ") != std::string_view::npos)
                ++row.hits;
        } else if (StartsWith(line, "slow motion: bullet toward ")) {
            ++row.slowMotionBullets;
        }
    };

    MissionRun::Options ro;
    ro.mission = mission;
    ro.pilot = options.pilot;
    ro.seed = seed;
    MissionRun run(world, ro);
    std::string error;
    if (!run.Start(error)) {
        row.outcome = run.result().outcome;
        // The prefix marks content that was refused, as opposed to a mission that did not start.
        // RunSimulate looks for exactly this text, so the two places have to agree.
        row.reason = row.outcome == Outcome::NotStarted ? error : "content refused: " + error;
        row.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
        return row;
    }
    // The names come from the started mission's GamePlay, so this cannot move above Start; it
    // comes before the first Step so that the whole run is played with the equipment stored.
    if (const GamePlay* gp = run.gamePlay()) EquipRecommendation(store, *gp, mission);
    // Wounds are counted from the first frame on: the mission's start sets
    // the health from its table, which is no wound.
    float last = -1.0f;
    while (run.Step()) {
        const engine::GameObject* player = run.player();
        const auto* health = player ? player->GetComponent<CharacterHealth>() : nullptr;
        // Frames without a player or health leave `last` as it was, so a drop in between is
        // counted at the next reading.
        if (!health) continue;
        // Only drops are added, and healing is not set against them: readings of 100, 80, 90 and
        // 70 give 20 + 20 = 40 lost. The starting value of -1 keeps the first reading from being
        // compared.
        if (last >= 0.0f && health->Health < last) row.healthLost += last - health->Health;
        last = health->Health;
    }
    const MissionResult& result = run.result();
    row.outcome = result.outcome;
    row.reason = result.reason;
    row.gameTime = result.gameTime;
    row.kills = result.kills;
    row.healthLeft = result.playerAlive ? result.playerHealth : 0.0;
    // The callback refers to `row`; without it, trace lines emitted while the run and session are
    // torn down no longer change the counts.
    world.trace = nullptr;
    row.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    return row;
}

int RunSimulate(const SimulateOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<Task> tasks;
    // Missions 3 to 5 with 2 seeds give six tasks: (3,1), (3,2), (4,1) and so on. Seeds start at
    // 1, so the same options make the same tasks.
    for (int m = options.firstMission; m <= options.lastMission; ++m)
        for (int s = 1; s <= options.seeds; ++s) tasks.push_back({m, static_cast<uint32_t>(s)});
    const std::string pilot = options.pilot == PilotMode::Idle     ? "idle"
                              : options.pilot == PilotMode::Novice ? "novice"
                                                                   : "auto";
    out << fmt::format("Simulating missions {} to {}, {} {} each, with the {} pilot, {} at once.",
                       options.firstMission, options.lastMission, options.seeds,
                       options.seeds == 1 ? "seed" : "seeds", pilot, options.jobs)
        << '\n';
    out.flush();
    const Clock::time_point began = Clock::now();
    std::vector<SimulatedMission> rows;
    // Runs on whichever thread finished a mission, under the lock in RunOnThreads; that lock is
    // what protects `rows` and `out`. The size of `rows` doubles as the count of finished runs.
    const auto done = [&](SimulatedMission row) {
        rows.push_back(std::move(row));
        if (options.progressBar) {
            out << Bar(rows.size(), tasks.size()) << std::flush;
        } else {
            const SimulatedMission& r = rows.back();
            out << fmt::format("mission {} seed {}: {} in {:.1f} s of game time ({}/{})", r.mission,
                               r.seed, OutcomeText(r), r.gameTime, rows.size(), tasks.size())
                << '\n';
        }
    };
    // The scenes are parsed once for every run, on whichever thread asks first.
    engine::DocumentCache documents;
    SimulateOptions shared = options;
    // A cache the caller brought is kept. The local one outlives the runs because RunOnThreads
    // joins its threads before it returns, which is also why `rows` can be read without a lock
    // from there on.
    if (!shared.documents) shared.documents = &documents;
    RunOnThreads(shared, tasks, done);
    if (options.progressBar) out << '\n';
    const double wall = std::chrono::duration<double>(Clock::now() - began).count();
    // No two rows share both mission and seed, so the order of the table and the report does not
    // depend on which thread finished first.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.mission != b.mission ? a.mission < b.mission : a.seed < b.seed;
    });
    PrintTable(rows, out);
    int won = 0, lost = 0, notStarted = 0;
    double gameTime = 0.0;
    bool refused = false;
    for (const SimulatedMission& r : rows) {
        won += r.outcome == Outcome::Won;
        lost += r.outcome == Outcome::Lost;
        notStarted += r.outcome == Outcome::NotStarted;
        gameTime += r.gameTime;
        refused = refused || StartsWith(r.reason, "content refused: ");
    }
    // Whatever is neither won, lost nor not started counts as not finished: 10 runs with 6 won, 2
    // lost and 1 not started leave 1.
    out << fmt::format(
               "{} runs: {} won, {} lost, {} not finished{}; {:.0f} s of game time in {:.2f} s of "
               "wall time ({:.0f}x real time).",
               rows.size(), won, lost, static_cast<int>(rows.size()) - won - lost - notStarted,
               notStarted ? fmt::format(", {} not started", notStarted) : "", gameTime, wall,
               wall > 0.0 ? gameTime / wall : 0.0)
        << '\n';
    // Refused content goes first: if any run has it, this branch is skipped and the next one
    // answers. Both return before a report is written.
    if (notStarted && !refused) {
        // Each broken mission once, with its file's line.
        std::set<int> told;
        // The outcome is tested before the insert, so a seed that did start cannot use up its
        // mission's one message.
        for (const SimulatedMission& r : rows)
            if (r.outcome == Outcome::NotStarted && told.insert(r.mission).second)
                err << r.reason << '\n';
        return 2;
    }
    if (refused) {
        // The rows are sorted by now, so the one message told is that of the lowest mission and
        // seed refused, with the marker cut off.
        for (const SimulatedMission& r : rows)
            if (StartsWith(r.reason, "content refused: ")) {
                err << r.reason.substr(std::string_view("content refused: ").size()) << '\n';
                break;
            }
        return 2;
    }
    if (!options.reportDir.empty()) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(options.reportDir, ec);
        const fs::path csv = fs::path(options.reportDir) / "simulate.csv";
        const fs::path svg = fs::path(options.reportDir) / "simulate.svg";
        // The stream is a temporary that closes at the end of its statement, so both files are
        // written out before the check below. That check also covers a folder that could not be
        // made, whose error is not looked at separately.
        std::ofstream(csv) << SimulationCsv(rows);
        std::ofstream(svg) << SimulationSvg(rows);
        if (!fs::is_regular_file(csv, ec) || !fs::is_regular_file(svg, ec)) {
            err << fmt::format("The report cannot be written in {}.", options.reportDir) << '\n';
            return 1;
        }
        out << fmt::format("Report written: {} and {}.", csv.string(), svg.string()) << '\n';
    }
    return 0;
}

std::string SimulationCsv(const std::vector<SimulatedMission>& rows) {
    std::string csv =
        "mission,seed,outcome,reason,time_used_s,time_limit_s,kills,shots,hits,accuracy,"
        "health_lost,health,health_left,slow_motion_bullets,wall_s\n";
    for (const SimulatedMission& r : rows) {
        std::string reason = OneLine(r.reason);
        // The reason stands in double quotes, so that commas in it do not split the row; a double
        // quote inside would end the field early and becomes a single one.
        std::replace(reason.begin(), reason.end(), '"', '\'');
        // Accuracy is a fraction here: 0.640 where the table shows 64 %.
        csv += fmt::format(
            "{},{},{},\"{}\",{:.2f},{:.0f},{},{},{},{:.3f},{:.0f},{:.0f},{:.0f},{},{:.3f}\n",
            r.mission, r.seed, ToString(r.outcome), reason, r.gameTime, r.timeLimit, r.kills,
            r.shots, r.hits, r.accuracy(), r.healthLost, r.health, r.healthLeft,
            r.slowMotionBullets, r.wallSeconds);
    }
    return csv;
}

std::string SimulationSvg(const std::vector<SimulatedMission>& rows) {
    // Per mission, over its seeds: the mean time used and health lost, the
    // limits, and how many runs were lost.
    struct Mission {
        // `time` and `lost` are sums over the seeds until the panels divide them by `runs`.
        double time = 0, limit = 0, lost = 0, health = 0;
        int runs = 0, failed = 0;
    };
    std::map<int, Mission> missions;
    for (const SimulatedMission& r : rows) {
        Mission& m = missions[r.mission];
        m.time += r.gameTime;
        m.lost += r.healthLost;
        // Overwritten by each row rather than summed: SimulateMission takes limit and health from
        // the mission's table row, so they agree between seeds.
        m.limit = r.timeLimit;
        m.health = r.health;
        ++m.runs;
        // Any outcome but a win counts, so a run that was not finished is coloured as lost.
        m.failed += r.outcome != Outcome::Won;
    }
    constexpr double kWidth = 1000, kLeft = 70, kRight = 20, kPanel = 200, kTop = 50, kGap = 70;
    const double height = kTop + 2 * kPanel + kGap + 60;
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} "
        "{1}\" font-family=\"sans-serif\" font-size=\"12\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        "<text x=\"{2}\" y=\"24\" font-size=\"16\" font-weight=\"bold\">Difficulty by mission "
        "({3} runs)</text>\n",
        kWidth, height, kLeft, rows.size());
    // With no rows the picture is the title alone; the code below needs at least one mission for
    // its first and last.
    if (missions.empty()) return svg + "</svg>\n";
    const int first = missions.begin()->first;
    const int last = missions.rbegin()->first;
    // The slots cover every number from first to last, so a mission without rows leaves a gap.
    // Missions 1 to 10 get 910 / 10 = 91 units each, and mission 3 starts at 70 + 2 * 91 = 252.
    const double slot = (kWidth - kLeft - kRight) / (last - first + 1);
    const auto x = [&](int mission) { return kLeft + (mission - first) * slot; };
    // Draws one chart with its upper edge at `top`. `value` and `limit` pick the bar's and the
    // line's figure out of a Mission, so both charts share this code. `title` and `unit` go into
    // the markup as they are and must hold no markup characters.
    const auto panel = [&](double top, const char* title, const char* unit, auto value, auto limit,
                           const char* limitName) {
        // Starts at 1 so that a chart of zeros does not divide by 0. The limits count towards the
        // maximum too, which keeps their lines inside the panel.
        double top_value = 1.0;
        for (const auto& [n, m] : missions) top_value = std::max({top_value, value(m), limit(m)});
        // SVG's y grows downward, so values are subtracted from the base line: with top 70 and a
        // maximum of 200, a value of 50 lies at 70 + 200 - 50 = 220.
        const auto y = [&](double v) { return top + kPanel - v / top_value * kPanel; };
        svg += fmt::format("<text x=\"{}\" y=\"{}\" font-weight=\"bold\">{}</text>\n", kLeft,
                           top - 8, title);
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1}\" x2=\"{0}\" y2=\"{2}\" stroke=\"black\"/>\n"
            "<line x1=\"{0}\" y1=\"{2}\" x2=\"{3}\" y2=\"{2}\" stroke=\"black\"/>\n",
            kLeft, top, top + kPanel, kWidth - kRight);
        // Five grid lines at quarters of the maximum: 0, 50, 100, 150 and 200 for a maximum of
        // 200.
        for (int k = 0; k <= 4; ++k) {
            const double v = top_value * k / 4;
            svg += fmt::format(
                "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#ddd\"/>\n"
                "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\">{5:.0f}{6}</text>\n",
                kLeft + 1, y(v), kWidth - kRight, kLeft - 6, y(v) + 4, v, unit);
        }
        for (const auto& [n, m] : missions) {
            const double v = value(m);
            // One colour for no failures, one for some and one for all; the legend at the end
            // repeats these three codes and has to change with them.
            const char* colour = m.failed == 0       ? "#3a8f3a"
                                 : m.failed < m.runs ? "#e0a020"
                                                     : "#c83232";
            svg += fmt::format(
                "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
                "fill=\"{}\"><title>mission {}: {:.0f}{} of {:.0f}{}</title></rect>\n",
                x(n) + slot * 0.15, y(v), slot * 0.7, top + kPanel - y(v), colour, n, v, unit,
                limit(m), unit);
            // The limit's line spans 90 % of the slot and the bar 70 %, so the line stays visible
            // on both sides even where the bar rises above it.
            svg += fmt::format(
                "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"black\" "
                "stroke-width=\"2\"/>\n",
                x(n) + slot * 0.05, y(limit(m)), x(n) + slot * 0.95, y(limit(m)));
        }
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1}\" x2=\"{2}\" y2=\"{1}\" stroke=\"black\" "
            "stroke-width=\"2\"/><text x=\"{3}\" y=\"{4}\">{5}</text>\n",
            kWidth - kRight - 190, top - 12, kWidth - kRight - 170, kWidth - kRight - 165, top - 8,
            Escape(limitName));
    };
    // A mission enters the map together with a row, so m.runs is at least 1 and the means do not
    // divide by 0.
    panel(
        kTop + 20, "Game time used (bar) against the mission's clock (line)", " s",
        [](const Mission& m) { return m.time / m.runs; }, [](const Mission& m) { return m.limit; },
        "the mission's clock");
    panel(
        kTop + 20 + kPanel + kGap, "Health lost (bar) against the health the mission gives (line)",
        "", [](const Mission& m) { return m.lost / m.runs; },
        [](const Mission& m) { return m.health; }, "starting health");
    const double axis = kTop + 20 + 2 * kPanel + kGap;
    for (const auto& [n, m] : missions) {
        // Labels the first, the last and every multiple of 5, to keep the axis readable: missions
        // 3 to 12 show 3, 5, 10 and 12.
        if (n != first && n != last && n % 5 != 0) continue;
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>\n",
                           x(n) + slot / 2, axis + 16, n);
    }
    svg += fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\">mission</text>\n"
        "<rect x=\"{}\" y=\"{:.1f}\" width=\"10\" height=\"10\" fill=\"#3a8f3a\"/><text x=\"{}\" "
        "y=\"{:.1f}\">every run won</text>\n"
        "<rect x=\"{}\" y=\"{:.1f}\" width=\"10\" height=\"10\" fill=\"#e0a020\"/><text x=\"{}\" "
        "y=\"{:.1f}\">some runs lost</text>\n"
        "<rect x=\"{}\" y=\"{:.1f}\" width=\"10\" height=\"10\" fill=\"#c83232\"/><text x=\"{}\" "
        "y=\"{:.1f}\">every run lost</text>\n",
        kLeft + (kWidth - kLeft - kRight) / 2, axis + 34, kLeft, axis + 42, kLeft + 14, axis + 51,
        kLeft + 130, axis + 42, kLeft + 144, axis + 51, kLeft + 260, axis + 42, kLeft + 274,
        axis + 51);
    return svg + "</svg>\n";
}

}  // namespace longshot
