/*
 * Runs the progress store on real SQLite files and checks what survives closing, damage, stray
 * journals, a second user and a kill. The helpers reach the file past the store, through byte
 * streams or plain SQLite calls, so a test can spoil a save and judge the outcome independently.
 * Damage cases sit in tables whose entries spoil a file and name a piece of the error line
 * expected; one test walks each table. Work that must end in a kill runs in a forked child, whose
 * lock goes with it while its journal stays. Bytes to be compared are read before the store opens
 * the file, and the captured log is cleared there too.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/SqliteStoreBackend.h"
#include "engine/store/StoreLock.h"
#include "engine/store/StoreText.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A missing file reads as no bytes, which Check relies on when a case leaves no journal. Binary
// mode and the buffer iterator keep every byte, white space included.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the bytes are flushed and the file closed before the next
    // statement runs.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file directly, the way another tool would.
void RawExec(const std::string& path, const std::string& sql) {
    // The SQL may hold several statements, run in order until one fails. A failed ASSERT returns
    // from this helper alone; the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    // When this is the last connection to a database in WAL mode, closing it moves the journal
    // into the file and deletes it. The case of a file killed in its checkpoint depends on that.
    sqlite3_close(db);
}

// The committed int under `key`, read the way another tool would.
std::optional<int> RawInt(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    sqlite3_stmt* stmt = nullptr;
    // Opened for reading beside a live store, this sees what is committed, the journal included,
    // but not what the store still holds in memory. No row and a file that cannot be read both
    // give no value.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT int_value FROM progress WHERE key = ?1", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        // The length -1 stops at the first zero byte, so a key with one inside cannot be looked up
        // here.
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    // The statement goes before the connection, which refuses to close while one is open. Both
    // calls accept null, so the failed paths need no branch.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// What the save's table store_aside keeps for `key`.
std::vector<std::string> RawAside(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::vector<std::string> stored;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT stored FROM store_aside WHERE key = ?1", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // One entry per row, so the size of the result tells how often something was kept. A save
        // without the table gives an empty list.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            stored.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return stored;
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error. With it, SQLite would make an empty
    // database and that would pass as \"ok\".
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when the open fails, and it has to be closed
        // all the same.
        sqlite3_close(db);
        return "cannot open";
    }
    sqlite3_stmt* stmt = nullptr;
    std::string verdict = "no answer";
    // Only the first row is read: a sound file answers with the single row \"ok\", and otherwise
    // the first problem is enough to fail the test.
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
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Full paths are returned because the error lines are searched for them.
        if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal")) found.push_back(entry.path());
    }
    return found;
}

class SqliteStoreTest : public ::testing::Test {
protected:
    SqliteStoreTest() { log.SetCapture(true); }

    // For files that must open. Tests that expect a refusal call OpenFile themselves, since a null
    // store is a failure here.
    std::unique_ptr<ProgressStore> Open(const std::string& path) {
        std::string error;
        auto store = ProgressStore::OpenFile(path, log, error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // Returns the texts and not a count, because the tests also search them for paths and reasons.
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Error) lines.push_back(line.text);
        return lines;
    }

    test::TempDir dir;
    // Needs dir to be initialised first, so it stays below it.
    std::string path = dir.File("progress.db");
    Log log;
};

TEST_F(SqliteStoreTest, CommittedValuesAreInTheFileForTheNextStore) {
    auto writer = Open(path);
    writer->SetInt("CurrentCash", 300);
    writer->SetInt("Lowest", INT_MIN);
    writer->SetInt("Highest", INT_MAX);
    // 0.1f has no exact binary form, but widening a float to SQLite's 8-byte real and narrowing it
    // again gives the same float, so the exact comparison below holds.
    writer->SetFloat("Volume", 0.1f);
    writer->SetFloat("Tiny", -1e-30f);
    writer->Commit();
    // The writer has to be gone before the reader opens: a file takes one store at a time.
    writer.reset();

    auto reader = Open(path);
    EXPECT_EQ(reader->GetInt("CurrentCash"), 300);
    EXPECT_EQ(reader->GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(reader->GetInt("Highest"), INT_MAX);
    EXPECT_EQ(reader->GetFloat("Volume", 1.0f), 0.1f);
    EXPECT_EQ(reader->GetFloat("Tiny", 1.0f), -1e-30f);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(reader->Find("CurrentCash"), StoreValue::Int(300)) << "types survive the file";

    reader->SetInt("CurrentCash", 250);  // an update of an existing row
    reader->Commit();
    reader.reset();
    EXPECT_EQ(Open(path)->GetInt("CurrentCash"), 250);
}

TEST_F(SqliteStoreTest, UncommittedWritesStayOutOfTheFileUntilCommitOrClose) {
    auto writer = Open(path);
    writer->SetInt("CurrentCash", 300);
    EXPECT_EQ(RawInt(path, "CurrentCash"), std::nullopt);
    writer->Commit();
    // The raw read looks at the file while the store is still open, so the value can have got
    // there only by the commit.
    EXPECT_EQ(RawInt(path, "CurrentCash"), 300);
    writer->SetInt("CurrentCash", 310);
    EXPECT_EQ(RawInt(path, "CurrentCash"), 300);
    writer.reset();  // closing commits what is pending
    EXPECT_EQ(Open(path)->GetInt("CurrentCash", -1), 310);
}

TEST_F(SqliteStoreTest, KeysWithQuotesAndSqlInThemRoundTrip) {
    // A key pasted into SQL text would break or run on several of these, so they have to travel as
    // bound values. The s suffix keeps the zero byte and what follows it; without it the key would
    // end at \"nul\".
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
        // Counting from 1 keeps every stored value different from 0, which is what a missing key
        // reads as.
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 1);
        store->Commit();
    }
    auto store = Open(path);
    ASSERT_EQ(store->Entries().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 1) << "key: " << keys[i];
    // Also shows that the table named in two of the keys is still there and sound.
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST_F(SqliteStoreTest, ResetEmptiesTheFile) {
    auto store = Open(path);
    store->SetInt("CurrentCash", 300);
    store->Commit();
    // No commit follows, so the reset has to reach the file by itself.
    ASSERT_TRUE(store->Reset());
    store.reset();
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
    // In the first two a regular file stands where a folder is needed, directly above the save or
    // one level higher. The third asks to open a folder as a database.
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
    // Keys of about 47 bytes over 2000 rows make more than 90 KB of keys alone, so cutting the
    // file in half loses many pages and not just the tail of one.
    for (int i = 0; i < 2000; ++i)
        store->SetInt("Gun number " + std::to_string(i) + " with a long name for more pages", i);
    store->Commit();
}

struct DamagedFile {
    const char* name;
    // A plain function pointer, so the cases cannot capture anything and get all they need as
    // arguments.
    void (*make)(const std::string& path, Log& log);
    const char* mention = "";  // in the one line that tells of it
};

// The last three are sound SQLite databases. They are turned away for their schema: other columns,
// no progress table at all, or a trigger that does not belong there.
const DamagedFile kDamagedFiles[] = {
    {"garbage bytes",
     [](const std::string& path, Log&) {
         std::string bytes;
         // Garbage that is the same on every run: values from 0 to 250 that repeat after 251
         // bytes. For i = 1 it is 7919 % 251 = 138. The largest product, 4999 * 7919 = 39587081,
         // fits an int.
         for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
         WriteBytes(path, bytes);
     }},
    // The game writes a file as it makes it: an empty one lost its bytes.
    {"a save cut to 0 bytes", [](const std::string& path, Log&) { WriteBytes(path, ""); },
     "(it is empty (0 bytes))"},
    {"zero-filled file",
     [](const std::string& path, Log&) { WriteBytes(path, std::string(4096, '\0')); }},
    {"text file", [](const std::string& path, Log&) { WriteBytes(path, "CurrentCash=300\n"); }},
    {"SQLite header then garbage",
     [](const std::string& path, Log&) {
         // The signature is 16 bytes with its closing zero, which the s suffix keeps. With 4080
         // more the file is 4096 bytes, one page that starts right and then makes no sense.
         WriteBytes(path, "SQLite format 3\0"s + std::string(4080, '\x5a'));
     }},
    {"truncated SQLite file",
     [](const std::string& path, Log& log) {
         MakeLargeStore(path, log);
         // MakeLargeStore has closed its store by now, so all rows are in the file. The header
         // still gives the full page count while half the pages are gone.
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"an index that lost its rows",
     [](const std::string& path, Log& log) {
         {
             std::string error;
             auto store = ProgressStore::OpenFile(path, log, error);
             // The rows are committed when the store closes at the end of this block, before the
             // SQL below. That SQL makes an index whose condition is never true, gives its empty
             // root page to the key index and deletes its entry. The three rows then have no index
             // entries, and the key index's former page, 3, belongs to nothing.
             for (const char* key : {"CurrentCash", "Diamond", "Gun1"}) store->SetInt(key, 1);
         }
         // The key index pointed at an empty one: SQLite lists a problem a row.
         RawExec(path,
                 "CREATE INDEX spare ON progress(type) WHERE 0; PRAGMA writable_schema=ON;"
                 "UPDATE sqlite_schema SET rootpage = (SELECT rootpage FROM sqlite_schema "
                 "WHERE name = 'spare') WHERE name = 'sqlite_autoindex_progress_1';"
                 "DELETE FROM sqlite_schema WHERE name = 'spare';");
     },
     "(the integrity check found: Page 3 is never used (and 4 more problems))"},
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
         // The columns would do for a save, but the trigger would copy each inserted key into
         // another table.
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
        // A folder for each case, so the count of files moved aside belongs to this case alone.
        test::TempDir caseDir;
        std::string file = caseDir.File("progress.db");
        damaged.make(file, log);
        std::string original = ReadBytes(file);
        // Some cases make their file with a real store on the same log, so anything it said must
        // not count as the message about the damage.
        log.ClearCaptured();

        auto store = Open(file);
        ASSERT_TRUE(store);
        auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << "one line: " << errors[0];
        EXPECT_NE(errors[0].find(damaged.mention), std::string::npos) << errors[0];
        auto aside = AsideFiles(file);
        ASSERT_EQ(aside.size(), 1u);
        // The one line must name both the save and the place it went to, so that a player can find
        // the old file.
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
        // Compared inside EXPECT_TRUE so that a failure prints the message and not thousands of
        // raw bytes.
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the old file is not kept as it was";

        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("CurrentCash", 10);
        store->Commit();
        EXPECT_FALSE(store->HasPendingChanges());
        store.reset();

        log.ClearCaptured();
        // A second open shows that the replacement is a proper save: no error, and no further file
        // moved aside.
        auto again = Open(file);
        EXPECT_EQ(again->GetInt("CurrentCash"), 10);
        EXPECT_TRUE(ErrorLines().empty()) << "the fresh file is healthy";
        EXPECT_EQ(AsideFiles(file).size(), 1u);
    }
}

TEST_F(SqliteStoreTest, TheWalOfADamagedFileGoesAsideWithIt) {
    // Leave a WAL behind the way a killed game does: a second connection
    // writes with checkpoints off and the file is copied before it closes.
    std::string source = dir.File("source.db");
    {
        // Makes the tables and closes, so the plain connection below has something to insert into.
        auto store = Open(source);
        store->SetInt("CurrentCash", 1);
        store->Commit();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off, the Diamond row stays in the journal and is not moved into
    // the main file.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "INSERT INTO progress VALUES ('Diamond', 'int', 99, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(fs::exists(source + "-wal"));
    // Copied while the connection is open, because closing it would delete the journal.
    fs::copy_file(source + "-wal", path + "-wal");
    sqlite3_close(db);
    WriteBytes(path, std::string(4096, '\x33'));  // the main file is lost
    std::string lostFile = ReadBytes(path);
    std::string leftWal = ReadBytes(path + "-wal");

    auto store = Open(path);
    ASSERT_TRUE(store);
    ASSERT_EQ(ErrorLines().size(), 1u);
    // A journal left beside a new database of the same name could bring back Diamond = 99, so it
    // has to be moved before the fresh file is made.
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

// Runs `body` in a child process that then dies without closing anything, as
// a killed game does: its lock goes with it, its journal stays. `body`
// returns false to report a failure.
void InChildThatDies(const std::function<bool()>& body) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit skips destructors and exit handlers, so the child neither closes the store nor runs
    // the test program's own ending. A failed expectation in the child would not reach the parent,
    // which is why the body answers with a bool.
    if (child == 0) _exit(body() ? 0 : 1);
    int status = 0;
    // Waiting matters for more than the status: the child's lock is certainly gone when this
    // returns.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
}

// Opens `path` in a child, stores `values`, commits and dies.
void LeaveJournal(const std::string& path, const std::map<std::string, int>& values,
                  const std::function<bool()>& afterCommit = {}) {
    InChildThatDies([&] {
        Log log;
        std::string error;
        auto store = ProgressStore::OpenFile(path, log, error);
        if (!store) return false;
        for (const auto& [key, value] : values) store->SetInt(key, value);
        store->Commit();
        // Commit returns nothing, so what is still pending is the sign that it failed.
        if (store->HasPendingChanges()) return false;
        // Runs while the store is open, which is the time to copy a journal that is in use.
        if (afterCommit && !afterCommit()) return false;
        _exit(0);  // no destructor: the journal is left as a kill leaves it
    });
}

// Every "<file>-wal.foreign-*" beside `path`.
std::vector<std::string> ForeignJournals(const std::string& path) {
    std::vector<std::string> found;
    fs::path file(path);
    std::string prefix = file.filename().string() + "-wal.foreign-";
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

// What MakeBaseSave stores and Check expects back. The float Volume = 0.5 is stored beside these
// and checked separately.
const std::map<std::string, int> kBaseInts = {
    {"CurrentCash", 1200}, {"Diamond", 7}, {"UnlockedLevels", 3}};

// A save as a cleanly closed game leaves it.
void MakeBaseSave(const std::string& path, Log& log) {
    std::string error;
    auto store = ProgressStore::OpenFile(path, log, error);
    ASSERT_TRUE(store) << error;
    // There is no commit: the store's destructor writes everything when the function returns, and
    // leaves the file without a journal.
    for (const auto& [key, value] : kBaseInts) store->SetInt(key, value);
    store->SetFloat("Volume", 0.5f);
}

struct SpoiledSave {
    const char* name;
    // Spoils the base save at `path`; `scratch` is a folder for other copies.
    std::function<void(const std::string& path, const std::string& scratch)> spoil;
    // KeyKept: the key reads as `readsAs` (-1: as missing), and what it held
    // is in the save's table store_aside.
    enum Verdict { FileAside, JournalAside, KeyKept } verdict;
    const char* mention;   // in the one error line
    const char* key = "";  // KeyKept: the key
    // The default passed by the reads in Check is also -1, so a key that reads as missing matches
    // it.
    int readsAs = -1;
};

// A killed game's journal of many commits, each of a few frames.
void LeaveLongJournal(const std::string& path) {
    InChildThatDies([&] {
        Log log;
        std::string error;
        auto store = ProgressStore::OpenFile(path, log, error);
        if (!store) return false;
        // Twenty separate commits put whole ones on both sides of the middle. Damage or a cut
        // there therefore loses later commits, although the journal still starts well.
        for (int i = 0; i < 20; ++i) {
            store->SetInt("CurrentCash", 2000 + i);
            store->SetInt(fmt::format("Gun{}", i), 1);
            store->Commit();
        }
        if (store->HasPendingChanges()) return false;
        _exit(0);
    });
}

// Each entry starts from the closed base save that Check has just made. The journal cases must
// leave the main file good, because Check expects all the base values from it afterwards.
const SpoiledSave kSpoiledSaves[] = {
    {"a killed game's journal with 64 bytes changed in its middle",
     [](const std::string& path, const std::string&) {
         LeaveLongJournal(path);
         std::string journal = ReadBytes(path + "-wal");
         // XOR with a value that is not zero changes each byte whatever it held, so the checksum
         // of the frame there can no longer match.
         for (size_t i = journal.size() / 2; i < journal.size() / 2 + 64; ++i) journal[i] ^= 0x5a;
         WriteBytes(path + "-wal", journal);
     },
     SpoiledSave::JournalAside, "is damaged: its frame"},
    {"a killed game's journal cut in half",
     [](const std::string& path, const std::string&) {
         LeaveLongJournal(path);
         fs::resize_file(path + "-wal", fs::file_size(path + "-wal") / 2);
     },
     SpoiledSave::JournalAside, "is damaged: it was cut short"},
    {"a killed game's journal cut at a frame's end",
     [](const std::string& path, const std::string&) {
         LeaveLongJournal(path);
         // A journal has a 32-byte header, then frames of a 24-byte header and a 4096-byte page.
         // With 40 frames it is 32 + 40 * 4120 = 164832 bytes, and the cut leaves 32 + 20 * 4120 =
         // 82432. The frames that remain have good checksums, so SQLite alone would take such a
         // journal for a shorter one; the store has to notice the loss itself.
         const auto frames = (fs::file_size(path + "-wal") - 32) / (24 + 4096);
         fs::resize_file(path + "-wal", 32 + (frames / 2) * (24 + 4096));
     },
     SpoiledSave::JournalAside, "is damaged: it was cut short"},
    {"a 1-byte file", [](const std::string& path, const std::string&) { WriteBytes(path, "x"); },
     SpoiledSave::FileAside, "1 byte long, too short"},
    {"a 100-byte file",
     [](const std::string& path, const std::string&) {
         // SQLite's file header is exactly 100 bytes, so this keeps a good header with no complete
         // page behind it.
         WriteBytes(path, ReadBytes(path).substr(0, 100));
     },
     SpoiledSave::FileAside, "100 bytes long, too short"},
    {"a foreign WAL",
     [](const std::string& path, const std::string& scratch) {
         const std::string other = scratch + "/other.db";
         // The other save is made in the scratch folder by a child that dies, which leaves a good
         // journal for the wrong file.
         LeaveJournal(other, {{"CurrentCash", 5}, {"Gun1", 1}, {"Gun2", 1}});
         fs::copy_file(other + "-wal", path + "-wal");
     },
     SpoiledSave::JournalAside, "does not belong to"},
    {"a WAL of another copy of the same save",
     [](const std::string& path, const std::string& scratch) {
         const std::string copy = scratch + "/copy.db";
         fs::copy_file(path, copy);
         // Both files were equal byte for byte until the child opened the copy, so their contents
         // alone do not show whose journal it is. Check expects CurrentCash to stay 1200 and not
         // become 1000299.
         LeaveJournal(copy, {{"CurrentCash", 1000299}});
         fs::copy_file(copy + "-wal", path + "-wal");
     },
     SpoiledSave::JournalAside, "does not belong to"},
    {"an older WAL of this file",
     [](const std::string& path, const std::string& scratch) {
         const std::string older = scratch + "/older-wal";
         InChildThatDies([&] {
             Log log;
             std::string error;
             auto store = ProgressStore::OpenFile(path, log, error);
             if (!store) return false;
             store->SetInt("Diamond", 1);
             store->Commit();
             // This copy holds Diamond = 1. The store then goes on and closes, so the file has
             // moved past the journal that is put back below.
             fs::copy_file(path + "-wal", older);
             store->SetInt("Diamond", 7);  // back as it was; the file moves on
             store.reset();                // a clean close checkpoints
             // The answer goes to the parent, which fails the test if the close left a journal
             // behind.
             return !fs::exists(path + "-wal");
         });
         fs::copy_file(older, path + "-wal");
     },
     SpoiledSave::JournalAside, "does not belong to"},
    {"an older WAL beside a file killed in its checkpoint",
     [](const std::string& path, const std::string& scratch) {
         const std::string older = scratch + "/older-wal";
         LeaveJournal(path, {{"Diamond", 1}}, [&] {
             fs::copy_file(path + "-wal", older);
             return true;
         });
         // The game went on, sealed its journal and checkpointed it, and was
         // killed right then, before the new token.
         RawExec(path,
                 "UPDATE progress SET int_value = 7 WHERE key = 'Diamond';"
                 "UPDATE store_meta SET journal_state = 2;");
         // RawExec took in the dead child's journal, set Diamond back to 7, and its close removed
         // the journal. The copy put back next would turn Diamond into 1 again if it were
         // replayed.
         ASSERT_FALSE(fs::exists(path + "-wal"));
         fs::copy_file(older, path + "-wal");
     },
     SpoiledSave::JournalAside, "does not belong to"},
    {"a float in an int key",
     [](const std::string& path, const std::string&) {
         // An integer column converts just what loses nothing by it, so 12.5 is stored as a real
         // there. The text and the blob in the cases below stay what they are for the same reason.
         RawExec(path, "UPDATE progress SET int_value = 12.5 WHERE key = 'CurrentCash'");
     },
     SpoiledSave::KeyKept, "the float 12.5 in an int row", "CurrentCash"},
    {"an int key stored as a float",
     [](const std::string& path, const std::string&) {
         // Type and value agree here, so the row is a good one by itself. It is the game's read as
         // an int that shows the mismatch.
         RawExec(path,
                 "UPDATE progress SET type = 'float', int_value = NULL, real_value = 12.5 "
                 "WHERE key = 'CurrentCash'");
     },
     SpoiledSave::KeyKept, "holds the float 12.5 where the game reads an int", "CurrentCash"},
    {"an int key stored as a whole float",
     [](const std::string& path, const std::string&) {
         // 3.0 is whole, so the key reads as 3 and not as missing, and the float is still kept
         // aside.
         RawExec(path,
                 "UPDATE progress SET type = 'float', int_value = NULL, real_value = 3.0 "
                 "WHERE key = 'UnlockedLevels'");
     },
     SpoiledSave::KeyKept, "holds the float 3 where the game reads an int; it reads as 3",
     "UnlockedLevels", 3},
    {"text in an int key",
     [](const std::string& path, const std::string&) {
         RawExec(path, "UPDATE progress SET int_value = 'lots' WHERE key = 'CurrentCash'");
     },
     SpoiledSave::KeyKept, "the text \"lots\"", "CurrentCash"},
    {"a blob in an int key",
     [](const std::string& path, const std::string&) {
         RawExec(path, "UPDATE progress SET int_value = x'00ff' WHERE key = 'CurrentCash'");
     },
     SpoiledSave::KeyKept, "a blob", "CurrentCash"},
    {"an int outside 32 bits",
     [](const std::string& path, const std::string&) {
         // This is 2 to the power of 32. Cut to 32 bits it would be 0, a believable amount, so it
         // has to be refused and not shortened.
         RawExec(path, "UPDATE progress SET int_value = 4294967296 WHERE key = 'CurrentCash'");
     },
     SpoiledSave::KeyKept, "4294967296, outside 32 bits", "CurrentCash"},
    {"a float outside the float range",
     [](const std::string& path, const std::string&) {
         // A real column holds 1e300, but a float ends near 3.4e38.
         RawExec(path, "UPDATE progress SET real_value = 1e300 WHERE key = 'Volume'");
     },
     SpoiledSave::KeyKept, "outside the range of a float", "Volume"},
};

class SpoiledSaveTest : public SqliteStoreTest {
protected:
    void Check(const SpoiledSave& spoiled);
};

TEST_F(SpoiledSaveTest, ALeftoverOrAValueOfTheWrongTypeIsToldOnceAndSpoilsNothingElse) {
    for (const auto& spoiled : kSpoiledSaves) {
        SCOPED_TRACE(spoiled.name);
        // An ASSERT that fails inside Check returns from Check alone, so the remaining cases still
        // run.
        Check(spoiled);
    }
}

void SpoiledSaveTest::Check(const SpoiledSave& spoiled) {
    {
        // Other saves are made in scratch, so what lies beside the tested file was put there by
        // the case or by the store.
        test::TempDir caseDir, scratch;
        const std::string file = caseDir.File("progress.db");
        MakeBaseSave(file, log);
        ASSERT_FALSE(fs::exists(file + "-wal")) << "a clean close leaves no journal";
        spoiled.spoil(file, scratch.Path().string());
        // Read before the store opens the file, as the measure for whatever is moved aside. The
        // journal's bytes are empty when there is none.
        const std::string spoiledFile = ReadBytes(file);
        const std::string spoiledJournal = ReadBytes(file + "-wal");
        log.ClearCaptured();

        auto store = Open(file);
        ASSERT_TRUE(store);
        if (spoiled.verdict == SpoiledSave::KeyKept) {
            // Read with the game's type, as the shop does: every frame.
            for (int frame = 0; frame < 3; ++frame) {
                // Volume is the one float key among the cases. Read as an int it would be a second
                // mismatch with a line of its own.
                if (std::string_view(spoiled.key) == "Volume")
                    EXPECT_EQ(store->GetFloat(spoiled.key, -1.0f), -1.0f);
                else
                    EXPECT_EQ(store->GetInt(spoiled.key, -1), spoiled.readsAs);
            }
        }
        auto errors = ErrorLines();
        // One line in spite of three reads, and whether the fault was noticed at opening or at the
        // first read.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(errors[0].find('\n'), std::string::npos);
        EXPECT_NE(errors[0].find(spoiled.mention), std::string::npos) << errors[0];

        std::map<std::string, int> expected = kBaseInts;
        switch (spoiled.verdict) {
            case SpoiledSave::FileAside: {
                auto aside = AsideFiles(file);
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
                EXPECT_TRUE(ReadBytes(aside[0]) == spoiledFile) << "the old file was changed";
                // The fresh save knows none of the base values, so the loop below has nothing left
                // to compare.
                expected.clear();
                EXPECT_TRUE(store->Entries().empty());
                break;
            }
            // The expected values stay complete: with the journal set aside, the main file alone
            // must still give all of them.
            case SpoiledSave::JournalAside: {
                auto journals = ForeignJournals(file);
                ASSERT_EQ(journals.size(), 1u);
                EXPECT_NE(errors[0].find(journals[0]), std::string::npos) << errors[0];
                EXPECT_TRUE(ReadBytes(journals[0]) == spoiledJournal);
                EXPECT_TRUE(AsideFiles(file).empty()) << "the file itself is still good";
                break;
            }
            case SpoiledSave::KeyKept:
                EXPECT_NE(errors[0].find(QuotedKey(spoiled.key)), std::string::npos) << errors[0];
                EXPECT_NE(errors[0].find("kept in"), std::string::npos) << errors[0];
                EXPECT_TRUE(AsideFiles(file).empty());
                // This key was checked by the reads above. For Volume there is nothing to erase,
                // as it is not among the ints.
                expected.erase(spoiled.key);
                break;
        }
        for (const auto& [key, value] : expected) EXPECT_EQ(store->GetInt(key, -1), value) << key;
        // Checked for this verdict only: a file moved aside takes Volume with it, and in one of
        // the key cases Volume is the spoiled value.
        if (spoiled.verdict == SpoiledSave::JournalAside) {
            EXPECT_EQ(store->GetFloat("Volume", -1.0f), 0.5f);
        }

        // The save goes on working; the game's own write over an odd value
        // leaves what was stored aside.
        store->SetInt("CurrentCash", 42);
        store->SetInt("UnlockedLevels", 4);
        // Closing commits both writes, and the reopened file must then show them.
        store.reset();
        log.ClearCaptured();
        EXPECT_EQ(Open(file)->GetInt("CurrentCash"), 42);
        EXPECT_EQ(IntegrityCheck(file), "ok");
        if (spoiled.verdict == SpoiledSave::KeyKept) {
            // Read straight from the file after two openings and a write, so a value kept again at
            // any of these steps would show as a second row.
            EXPECT_EQ(RawAside(file, spoiled.key).size(), 1u) << "kept aside once";
        }
    }
}

TEST_F(SqliteStoreTest, TheJournalOfAKilledGameIsReplayed) {
    MakeBaseSave(path, log);
    LeaveJournal(path, {{"CurrentCash", 1500}, {"Gun3", 1}});
    // Makes sure there is a journal to replay; without it the values below could have come from
    // the file.
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    log.ClearCaptured();
    auto store = Open(path);
    EXPECT_EQ(store->GetInt("CurrentCash"), 1500);
    EXPECT_EQ(store->GetInt("Gun3"), 1);
    // Diamond comes from the main file and the two values above from the journal, so the replay
    // must add to the file and not replace it.
    EXPECT_EQ(store->GetInt("Diamond"), 7);
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
    EXPECT_TRUE(ForeignJournals(path).empty());
}

TEST_F(SqliteStoreTest, AJournalFromBeforeJournalTokensIsReplayed) {
    // An older game's file: the progress table alone, and the journal its
    // killed process left.
    RawExec(path,
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK "
            "(type IN ('int', 'float')), int_value INTEGER, real_value REAL);"
            "INSERT INTO progress VALUES ('CurrentCash', 'int', 300, NULL);");
    // Uses plain SQLite because opening the store here would already change the old layout. WAL
    // mode is remembered in the file since RawExec set it, so this update goes to a journal.
    InChildThatDies([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
        if (sqlite3_exec(db,
                         "PRAGMA wal_autocheckpoint=0;"
                         "UPDATE progress SET int_value = 900 WHERE key = 'CurrentCash';",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        _exit(0);
    });
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    auto store = Open(path);
    EXPECT_EQ(store->GetInt("CurrentCash"), 900);
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
    store.reset();
    // The first open took in the old journal. This one shows that the file it left behind is
    // accepted as well.
    EXPECT_EQ(Open(path)->GetInt("CurrentCash"), 900) << "the file took on the journal tokens";
}

TEST_F(SqliteStoreTest, OneStoreAtATimeOnAFileAndTheSecondIsToldWhoHasIt) {
    auto first = Open(path);
    // The holder is this very process, so the lock has to refuse a second store inside one process
    // too, for reading as well as for writing.
    const std::string inUse =
        fmt::format("This progress file is in use by another longshot (pid {}).", getpid());
    std::string error;
    EXPECT_FALSE(ProgressStore::OpenFile(path, log, error));
    EXPECT_EQ(error, inUse);
    bool missing = false;
    EXPECT_FALSE(ProgressStore::OpenFileToRead(path, log, error, missing));
    EXPECT_EQ(error, inUse);
    first.reset();
    EXPECT_TRUE(Open(path));

    // A game that holds a save it has not written yet.
    const std::string fresh = dir.File("fresh.db");
    // Takes the lock alone, without a store, so that the name is held while no file exists under
    // it.
    auto held = StoreLock::Acquire(fresh, StoreLock::Kind::Create, error);
    ASSERT_TRUE(held) << error;
    EXPECT_FALSE(ProgressStore::OpenFileToRead(fresh, log, error, missing));
    // The lock is looked at before the file. Answering \"missing\" would suggest that the name is
    // free while a game is about to write it.
    EXPECT_FALSE(missing);
    EXPECT_EQ(error, inUse);
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(SqliteStoreTest, AKilledHolderFreesTheFileAtOnce) {
    // The child sends one byte when its commit is done, so the parent tries the file neither too
    // early nor after a guessed delay.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log childLog;
        std::string error;
        auto store = ProgressStore::OpenFile(path, childLog, error);
        if (!store) _exit(2);
        store->SetInt("CurrentCash", 300);
        store->Commit();
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        // Holds the lock until the signal comes.
        pause();
        _exit(0);
    }
    // With the parent's writing end closed, the read below returns 0 if the child dies early,
    // where it would otherwise wait for ever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);

    std::string error;
    EXPECT_FALSE(ProgressStore::OpenFile(path, log, error));
    EXPECT_EQ(error,
              fmt::format("This progress file is in use by another longshot (pid {}).", child));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped its lock is gone, so the next open needs no waiting or retrying.
    waitpid(child, &status, 0);
    auto store = ProgressStore::OpenFile(path, log, error);
    ASSERT_TRUE(store) << error;
    // The child had no chance to close, so the value comes from what its commit left on disk.
    EXPECT_EQ(store->GetInt("CurrentCash"), 300);
}

// Name and bytes of every file in `folder`.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Folders are listed as well, so a newly made empty one would show in the comparison.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? ReadBytes(entry.path()) : "<folder>";
    return files;
}

TEST_F(SqliteStoreTest, ALookCreatesMovesAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> make;
        bool opens;
        const char* mention;  // in the error or the one log line
    };
    const Case cases[] = {
        {"a killed game's journal",
         [&] {
             MakeBaseSave(path, log);
             LeaveJournal(path, {{"CurrentCash", 1500}});
         },
         true, ""},
        {"a foreign journal",
         [&] {
             MakeBaseSave(path, log);
             LeaveJournal(dir.File("other.db"), {{"CurrentCash", 5}});
             fs::copy_file(dir.File("other.db-wal"), path + "-wal");
             // Removes what else the other save left, so the folder holds nothing of it but the
             // journal copied beside the tested file.
             fs::remove(dir.File("other.db"));
             fs::remove(dir.File("other.db-wal"));
             fs::remove(dir.File("other.db.lock"));
         },
         true, "is left out here"},
        {"a damaged file", [&] { WriteBytes(path, std::string(4096, '\x33')); }, false,
         "is damaged"},
        {"a 1-byte file", [&] { WriteBytes(path, "x"); }, false, "too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same path, so each starts from an empty folder.
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        c.make();
        const auto before = Snapshot(dir.Path());
        log.ClearCaptured();
        std::string error;
        // Starts as the opposite of what is expected, so the check below proves that the call sets
        // it.
        bool missing = true;
        auto store = ProgressStore::OpenFileToRead(path, log, error, missing);
        EXPECT_FALSE(missing);
        EXPECT_EQ(store != nullptr, c.opens) << error;
        // A refusal explains itself in the error and a successful look in the log; joining them
        // lets one search serve both.
        std::string told = error;
        for (const auto& line : log.Lines()) told += line.text;
        EXPECT_NE(told.find(c.mention), std::string::npos) << told;
        if (store) {
            // 1500 shows that a journal of the save's own is read even in a look. With the foreign
            // one left out, the file's own 1200 remains.
            EXPECT_EQ(store->GetInt("CurrentCash"),
                      std::string(c.name) == "a foreign journal" ? 1200 : 1500);
            // Gives the store something to write, so the snapshot below also shows that closing it
            // does not commit.
            store->SetInt("CurrentCash", 1);
        }
        store.reset();
        // Covers names as well as bytes, so a lock file or a shared memory file left behind would
        // be noticed too.
        EXPECT_TRUE(Snapshot(dir.Path()) == before) << "a look changed the folder";
    }

    // No file, in a folder that does not exist either.
    std::string error;
    bool missing = false;
    EXPECT_FALSE(ProgressStore::OpenFileToRead(dir.File("new/progress.db"), log, error, missing));
    EXPECT_TRUE(missing);
    // OpenFile creates missing folders; a look must not.
    EXPECT_FALSE(fs::exists(dir.File("new")));
}

TEST_F(SqliteStoreTest, ACleanCloseLeavesTheFileStandingAlone) {
    MakeBaseSave(path, log);
    // With the journal merged and gone, copying the one file is enough, which the last check does.
    for (const char* leftover : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(path + leftover)) << leftover;
    // The file alone, copied elsewhere, is the whole save.
    fs::copy_file(path, dir.File("copy.db"));
    EXPECT_EQ(Open(dir.File("copy.db"))->GetInt("CurrentCash"), 1200);
}

TEST_F(SqliteStoreTest, ACommitBlockedByAnotherWriterIsRetried) {
    auto store = Open(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock at once without writing anything. A plain connection does not ask
    // for the store's own lock, so this can happen while a store is open.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->SetInt("CurrentCash", 300);
    store->Commit();
    store->Commit();
    // Both commits failed, yet the value stays pending and readable, and the two attempts share
    // one error line.
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_EQ(store->GetInt("CurrentCash"), 300);
    EXPECT_EQ(ErrorLines().size(), 1u);

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());
    store.reset();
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
        // A float holds whole numbers exactly up to 16777216, well above the last frame, so the
        // test can compare it exactly.
        store->SetFloat("F", static_cast<float>(frame));
        // Fifty keys take turns, so early frames add rows and later ones update them; frame 137
        // writes Gun37Damage.
        store->SetInt("Gun" + std::to_string(frame % 50) + "Damage", frame);
        store->Commit();
        if (store->HasPendingChanges()) _exit(3);
        // Sent after the commit, so a number in the pipe means that frame must survive. Four bytes
        // go into a pipe as one piece, so the kill cannot leave half a number.
        if (write(ackFd, &frame, sizeof frame) != sizeof frame) _exit(4);
    }
    _exit(0);
}

TEST_F(SqliteStoreTest, AKilledWriterLeavesEveryCommittedFrameWhole) {
    // The kill follows the frame count by a short delay, so rounds strike early and late and at
    // different moments of the writer's loop.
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
        // The parent must give up its writing end, or its reads would not see the end of the pipe
        // once the child is dead.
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
        // Confirms that the kill ended the writer and not one of its own exit codes. Frames
        // reported between the last read and the kill are still in the pipe, so they are read
        // until it is empty.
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
        // One more than reported is possible: the kill may fall after a commit and before its
        // report. Two more is not, since the next frame starts after the report is written.
        EXPECT_LE(last, acknowledged + 1);
        EXPECT_EQ(store->GetInt("A", -1), last);
        EXPECT_EQ(store->GetInt("B", -1), last);
        EXPECT_EQ(store->GetFloat("F", -1.0f), static_cast<float>(last));
        // All five keys must carry the same number. An older one among them would mean that part
        // of a frame was committed without the rest.
        EXPECT_EQ(store->GetInt("Gun" + std::to_string(last % 50) + "Damage", -1), last);
    }
}

}  // namespace
}  // namespace engine
