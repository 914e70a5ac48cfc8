#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/SqliteStoreBackend.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file directly, the way another tool would.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    sqlite3_stmt* stmt = nullptr;
    std::string verdict = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return verdict;
}

// Every "<file>.corrupt-*" beside `path` (not their -wal companions).
std::vector<std::string> AsideFiles(const std::string& path) {
    std::vector<std::string> found;
    fs::path file(path);
    std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal")) found.push_back(entry.path());
    }
    return found;
}

class SqliteStoreTest : public ::testing::Test {
protected:
    SqliteStoreTest() { log.SetCapture(true); }

    std::unique_ptr<ProgressStore> Open(const std::string& path) {
        std::string error;
        auto store = ProgressStore::OpenFile(path, log, error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Error) lines.push_back(line.text);
        return lines;
    }

    test::TempDir dir;
    std::string path = dir.File("progress.db");
    Log log;
};

TEST_F(SqliteStoreTest, CommittedValuesAreInTheFileForTheNextStore) {
    auto writer = Open(path);
    writer->SetInt("CurrentCash", 300);
    writer->SetInt("Lowest", INT_MIN);
    writer->SetInt("Highest", INT_MAX);
    writer->SetFloat("Volume", 0.1f);
    writer->SetFloat("Tiny", -1e-30f);
    writer->Commit();

    // Read while the writer is still open, as `longshot save show` beside a game would.
    auto reader = Open(path);
    EXPECT_EQ(reader->GetInt("CurrentCash"), 300);
    EXPECT_EQ(reader->GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(reader->GetInt("Highest"), INT_MAX);
    EXPECT_EQ(reader->GetFloat("Volume", 1.0f), 0.1f);
    EXPECT_EQ(reader->GetFloat("Tiny", 1.0f), -1e-30f);
    EXPECT_EQ(reader->GetFloat("CurrentCash", 2.0f), 2.0f) << "types survive the file";
    EXPECT_TRUE(ErrorLines().empty());

    writer->SetInt("CurrentCash", 250);  // an update of an existing row
    writer->Commit();
    EXPECT_EQ(Open(path)->GetInt("CurrentCash"), 250);
}

TEST_F(SqliteStoreTest, UncommittedWritesStayOutOfTheFileUntilCommitOrClose) {
    auto writer = Open(path);
    writer->SetInt("CurrentCash", 300);
    EXPECT_EQ(Open(path)->GetInt("CurrentCash", -1), -1);
    writer.reset();  // closing commits what is pending
    EXPECT_EQ(Open(path)->GetInt("CurrentCash", -1), 300);
}

TEST_F(SqliteStoreTest, KeysWithQuotesAndSqlInThemRoundTrip) {
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "x'); DROP TABLE progress; --",
        "\"; DELETE FROM progress; SELECT \"",
        "50% _ * ?1 :name @v $x",
        "Sniper Rifle \xC3\x84 Texture1",
        "tab\tnew\nline",
        "nul\0inside"s,
        "",
    };
    {
        auto store = Open(path);
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 1);
        store->Commit();
    }
    auto store = Open(path);
    ASSERT_EQ(store->Entries().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1) << "key: " << keys[i];
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST_F(SqliteStoreTest, ResetEmptiesTheFile) {
    auto store = Open(path);
    store->SetInt("CurrentCash", 300);
    store->Commit();
    ASSERT_TRUE(store->Reset());
    EXPECT_TRUE(Open(path)->Entries().empty());
}

TEST_F(SqliteStoreTest, MissingFoldersAreCreated) {
    std::string nested = dir.File("a/b/c/progress.db");
    auto store = Open(nested);
    ASSERT_TRUE(store);
    store->SetInt("Diamond", 1);
    store->Commit();
    EXPECT_TRUE(fs::is_regular_file(nested));
}

TEST_F(SqliteStoreTest, AnImpossiblePathIsReportedNotThrown) {
    WriteBytes(dir.File("plain"), "a regular file");
    struct Case {
        std::string path;
        std::string mention;  // what the message must name
    };
    const Case cases[] = {
        {dir.File("plain/progress.db"), dir.File("plain")},  // folder would be a file
        {dir.File("plain/x/progress.db"), dir.File("plain")},
        {dir.Path().string(), dir.Path().string()},  // the path is a folder
    };
    for (const auto& c : cases) {
        std::string error;
        auto store = ProgressStore::OpenFile(c.path, log, error);
        EXPECT_FALSE(store) << c.path;
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    }
    EXPECT_EQ(ReadBytes(dir.File("plain")), "a regular file");
}

// A real progress file with enough rows to span many pages.
void MakeLargeStore(const std::string& path, Log& log) {
    std::string error;
    auto store = ProgressStore::OpenFile(path, log, error);
    ASSERT_TRUE(store) << error;
    for (int i = 0; i < 2000; ++i)
        store->SetInt("Gun number " + std::to_string(i) + " with a long name for more pages", i);
    store->Commit();
}

struct DamagedFile {
    const char* name;
    void (*make)(const std::string& path, Log& log);
};

const DamagedFile kDamagedFiles[] = {
    {"garbage bytes",
     [](const std::string& path, Log&) {
         std::string bytes;
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
         WriteBytes(path, bytes);
     }},
    {"zero-filled file",
     [](const std::string& path, Log&) { WriteBytes(path, std::string(4096, '\0')); }},
    {"text file", [](const std::string& path, Log&) { WriteBytes(path, "CurrentCash=300\n"); }},
    {"SQLite header then garbage",
     [](const std::string& path, Log&) {
         WriteBytes(path, "SQLite format 3\0"s + std::string(4080, '\x5a'));
     }},
    {"truncated SQLite file",
     [](const std::string& path, Log& log) {
         MakeLargeStore(path, log);
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"progress table of another shape",
     [](const std::string& path, Log&) {
         RawExec(path,
                 "CREATE TABLE progress (name TEXT, amount INTEGER);"
                 "INSERT INTO progress VALUES ('CurrentCash', 300);");
     }},
    {"another program's database",
     [](const std::string& path, Log&) {
         RawExec(path, "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('x');");
     }},
    {"progress table with a foreign trigger",
     [](const std::string& path, Log&) {
         RawExec(path,
                 "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                 "int_value INTEGER, real_value REAL);"
                 "CREATE TABLE spy (key TEXT);"
                 "CREATE TRIGGER copy AFTER INSERT ON progress BEGIN "
                 "INSERT INTO spy VALUES (new.key); END;");
     }},
};

TEST_F(SqliteStoreTest, ADamagedFileIsMovedAsideAndPlayStartsFresh) {
    for (const auto& damaged : kDamagedFiles) {
        SCOPED_TRACE(damaged.name);
        test::TempDir caseDir;
        std::string file = caseDir.File("progress.db");
        damaged.make(file, log);
        std::string original = ReadBytes(file);
        log.ClearCaptured();

        auto store = Open(file);
        ASSERT_TRUE(store);
        auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        auto aside = AsideFiles(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the old file is not kept as it was";

        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("CurrentCash", 10);
        store->Commit();
        EXPECT_FALSE(store->HasPendingChanges());
        store.reset();

        log.ClearCaptured();
        auto again = Open(file);
        EXPECT_EQ(again->GetInt("CurrentCash"), 10);
        EXPECT_TRUE(ErrorLines().empty()) << "the fresh file is healthy";
        EXPECT_EQ(AsideFiles(file).size(), 1u);
    }
}

TEST_F(SqliteStoreTest, AnEmptyFileIsANewStore) {
    WriteBytes(path, "");
    auto store = Open(path);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_TRUE(AsideFiles(path).empty());
    store->SetInt("Diamond", 1);
    store->Commit();
    EXPECT_EQ(Open(path)->GetInt("Diamond"), 1);
}

TEST_F(SqliteStoreTest, TheWalOfADamagedFileGoesAsideWithIt) {
    // Leave a WAL behind the way a killed game does: a second connection
    // writes with checkpoints off and the file is copied before it closes.
    std::string source = dir.File("source.db");
    {
        auto store = Open(source);
        store->SetInt("CurrentCash", 1);
        store->Commit();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "INSERT INTO progress VALUES ('Diamond', 'int', 99, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(fs::exists(source + "-wal"));
    fs::copy_file(source + "-wal", path + "-wal");
    sqlite3_close(db);
    WriteBytes(path, std::string(4096, '\x33'));  // the main file is lost
    std::string lostFile = ReadBytes(path);
    std::string leftWal = ReadBytes(path + "-wal");

    auto store = Open(path);
    ASSERT_TRUE(store);
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_TRUE(store->Entries().empty()) << "the old WAL was replayed into the fresh file";
    auto aside = AsideFiles(path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0]) == lostFile) << "the old WAL was written into the old file";
    EXPECT_TRUE(ReadBytes(aside[0] + "-wal") == leftWal);
    store->SetInt("CurrentCash", 5);
    store->Commit();
    store.reset();
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST_F(SqliteStoreTest, HandEditedRowsOfNoKnownTypeReadAsMissing) {
    {
        auto store = Open(path);
        store->SetInt("CurrentCash", 300);
        store->Commit();
    }
    RawExec(path,
            "INSERT INTO progress VALUES ('Huge', 'int', 4294967296, NULL);"
            "INSERT INTO progress VALUES ('NoValue', 'float', NULL, NULL);");
    auto store = Open(path);
    EXPECT_EQ(store->GetInt("CurrentCash"), 300);
    EXPECT_EQ(store->GetInt("Huge", -1), -1);
    EXPECT_EQ(store->GetFloat("NoValue", 2.0f), 2.0f);
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_TRUE(AsideFiles(path).empty()) << "the rest of the file is still good";
}

TEST_F(SqliteStoreTest, ACommitBlockedByAnotherWriterIsRetried) {
    auto store = Open(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->SetInt("CurrentCash", 300);
    store->Commit();
    store->Commit();
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_EQ(store->GetInt("CurrentCash"), 300);
    EXPECT_EQ(ErrorLines().size(), 1u);

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_EQ(Open(path)->GetInt("CurrentCash"), 300);
}

// The child writes frames (every key of frame n holds n) and reports each
// committed frame on `ackFd`, until it is killed.
[[noreturn]] void WriteFramesUntilKilled(const std::string& path, int ackFd) {
    Log log;
    std::string error;
    auto store = ProgressStore::OpenFile(path, log, error);
    if (!store) _exit(2);
    for (int frame = 1; frame < 1000000; ++frame) {
        store->SetInt("Frame", frame);
        store->SetInt("A", frame);
        store->SetInt("B", frame);
        store->SetFloat("F", static_cast<float>(frame));
        store->SetInt("Gun" + std::to_string(frame % 50) + "Damage", frame);
        store->Commit();
        if (store->HasPendingChanges()) _exit(3);
        if (write(ackFd, &frame, sizeof frame) != sizeof frame) _exit(4);
    }
    _exit(0);
}

TEST_F(SqliteStoreTest, AKilledWriterLeavesEveryCommittedFrameWhole) {
    struct Round {
        int killAfterFrames;
        int extraMicroseconds;  // lands the kill at different points of a commit
    };
    const Round rounds[] = {{1, 0}, {137, 50}, {1000, 0}, {2719, 333}, {4000, 1234}};
    for (const auto& round : rounds) {
        SCOPED_TRACE("kill after " + std::to_string(round.killAfterFrames));
        test::TempDir roundDir;
        std::string file = roundDir.File("progress.db");
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            WriteFramesUntilKilled(file, acks[1]);
        }
        close(acks[1]);
        int acknowledged = 0;
        int frame = 0;
        while (acknowledged < round.killAfterFrames &&
               read(acks[0], &frame, sizeof frame) == sizeof frame)
            acknowledged = frame;
        if (round.extraMicroseconds > 0) usleep(round.extraMicroseconds);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped early, status " << status;
        while (read(acks[0], &frame, sizeof frame) == sizeof frame) acknowledged = frame;
        close(acks[0]);
        ASSERT_GE(acknowledged, round.killAfterFrames);

        EXPECT_EQ(IntegrityCheck(file), "ok");
        log.ClearCaptured();
        auto store = Open(file);
        ASSERT_TRUE(store);
        EXPECT_TRUE(ErrorLines().empty());
        int last = store->GetInt("Frame", -1);
        EXPECT_GE(last, acknowledged) << "an acknowledged frame was lost";
        EXPECT_LE(last, acknowledged + 1);
        EXPECT_EQ(store->GetInt("A", -1), last);
        EXPECT_EQ(store->GetInt("B", -1), last);
        EXPECT_EQ(store->GetFloat("F", -1.0f), static_cast<float>(last));
        EXPECT_EQ(store->GetInt("Gun" + std::to_string(last % 50) + "Damage", -1), last);
    }
}

}  // namespace
}  // namespace engine
