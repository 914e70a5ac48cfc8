#include "engine/store/SqliteStoreBackend.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/JournalCheck.h"
#include "engine/store/StoreLock.h"
#include "engine/store/StoreText.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateProgress =
    "CREATE TABLE progress ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float')), "
    "int_value INTEGER, "
    "real_value REAL)";

// One row: the journal token (see the class comment) and the highest record
// number ever committed.
constexpr const char* kCreateMeta =
    "CREATE TABLE store_meta ("
    "id INTEGER PRIMARY KEY CHECK (id = 1), "
    "journal_token INTEGER NOT NULL, "
    "previous_token INTEGER NOT NULL, "
    "journal_state INTEGER NOT NULL, "
    "last_record INTEGER NOT NULL)";

// Committed records not yet known to be in the record file.
constexpr const char* kCreateRecords =
    "CREATE TABLE store_records (seq INTEGER PRIMARY KEY, line TEXT NOT NULL)";

// Values the game could not read as they were stored, kept before anything
// was written over them: the key, what it held, and when (unix time).
constexpr const char* kCreateAside =
    "CREATE TABLE store_aside (key TEXT NOT NULL, stored TEXT NOT NULL, kept_at INTEGER NOT "
    "NULL, PRIMARY KEY (key, stored))";

constexpr const char* kUpsert =
    "INSERT INTO progress (key, type, int_value, real_value) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value, "
    "real_value = excluded.real_value";

// Where a journal is in its life, as store_meta.journal_state.
enum JournalState : int {
    kFresh = 0,   // the file was just checkpointed under this token; no journal yet
    kOpen = 1,    // the journal's first commit wrote the token into it
    kSealed = 2,  // the journal is complete and being checkpointed
};

// Besides the checkpoints at mission ends and scene changes: a journal
// never grows past about 256 KB, so a disk short of room fails at a
// checkpoint the game tells of.
constexpr int kRotateFrames = 64;
// A progress file of a few thousand keys is well under a megabyte.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

struct ColumnShape {
    const char* name;
    const char* type;
    bool primaryKey;
};
constexpr ColumnShape kProgressColumns[] = {
    {"key", "TEXT", true},
    {"type", "TEXT", false},
    {"int_value", "INTEGER", false},
    {"real_value", "REAL", false},
};
constexpr ColumnShape kMetaColumns[] = {
    {"id", "INTEGER", true},
    {"journal_token", "INTEGER", false},
    {"previous_token", "INTEGER", false},
    {"journal_state", "INTEGER", false},
    {"last_record", "INTEGER", false},
};
constexpr ColumnShape kAsideColumns[] = {
    {"key", "TEXT", true},
    {"stored", "TEXT", true},
    {"kept_at", "INTEGER", false},
};
constexpr ColumnShape kRecordColumns[] = {
    {"seq", "INTEGER", true},
    {"line", "TEXT", false},
};

enum class Outcome { Ok, Corrupt, Failed };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
    bool ok() const { return outcome == Outcome::Ok; }
};

// What a file's store_meta row says.
struct Meta {
    bool present = false;
    sqlite3_int64 token = 0;
    sqlite3_int64 previous = 0;
    int state = kFresh;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

// A damaged or foreign file shows up as one of these codes; anything else
// (busy, disk full, I/O) is a problem of the moment and must not cost the
// player the file.
bool MeansCorrupt(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// The trouble in our own words; SQLite's only for the rare rest.
std::string Describe(sqlite3* db, int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program holds a lock on it; close that program and try again";
        case SQLITE_READONLY:
            return "it is read-only, or its folder is";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_IOERR:
            return "reading or writing it failed (a disk error)";
        case SQLITE_CANTOPEN:
            return "it cannot be opened";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "permission is denied";
        case SQLITE_NOTADB:
            return "it is not a SQLite database";
        case SQLITE_CORRUPT:
            return "its pages are damaged";
        case SQLITE_NOMEM:
            return "the machine is out of memory";
        default:
            break;
    }
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return EscapeText(message ? message : sqlite3_errstr(code));
}

Attempt Fail(sqlite3* db, int code) {
    return {MeansCorrupt(code) ? Outcome::Corrupt : Outcome::Failed, Describe(db, code)};
}

Attempt Exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc);
    return {};
}

Attempt Prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt) {
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc);
    return {};
}

// Runs a statement that yields a single text row (pragmas) and returns it.
Attempt QueryText(sqlite3* db, const char* sql, std::string& result) {
    sqlite3_stmt* stmt = nullptr;
    Attempt attempt = Prepare(db, sql, &stmt);
    if (!attempt.ok()) return attempt;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        result = ColumnText(stmt, 0);
    } else if (rc != SQLITE_DONE) {
        attempt = Fail(db, rc);
    }
    sqlite3_finalize(stmt);
    return attempt;
}

// One line however many problems SQLite lists, and however many lines each
// of its rows holds: the first problem and how many more there are.
Attempt IntegrityCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    Attempt attempt = Prepare(db, "PRAGMA integrity_check(100)", &stmt);
    if (!attempt.ok()) return attempt;
    std::string first;
    int problems = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string_view rows = ColumnText(stmt, 0);
        while (!rows.empty()) {
            size_t end = std::min(rows.find('\n'), rows.size());
            std::string_view line = rows.substr(0, end);
            rows.remove_prefix(std::min(end + 1, rows.size()));
            // "ok", and the header naming the schema, are not problems.
            if (line.empty() || line == "ok" || line.starts_with("*** in database")) continue;
            if (problems++ == 0) first = line;
        }
    }
    if (rc != SQLITE_DONE) attempt = Fail(db, rc);
    sqlite3_finalize(stmt);
    if (!attempt.ok()) return attempt;
    if (problems == 0) return {};
    std::string reason = "the integrity check found: " + EscapeText(first);
    if (problems > 1) reason += fmt::format(" (and {} more problems)", problems - 1);
    return {Outcome::Corrupt, reason};
}

Attempt CheckColumns(sqlite3* db, const char* table, std::span<const ColumnShape> columns) {
    sqlite3_stmt* stmt = nullptr;
    Attempt attempt = Prepare(db, fmt::format("PRAGMA table_info({})", table).c_str(), &stmt);
    if (!attempt.ok()) return attempt;
    const Attempt wrong = {Outcome::Corrupt,
                           fmt::format("its {} table has the wrong columns", table)};
    size_t column = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        bool primaryKey = sqlite3_column_int(stmt, 5) != 0;
        if (column >= columns.size() || ColumnText(stmt, 1) != columns[column].name ||
            !EqualsNoCase(ColumnText(stmt, 2), columns[column].type) ||
            primaryKey != columns[column].primaryKey) {
            attempt = wrong;
            break;
        }
        ++column;
    }
    if (attempt.ok() && rc != SQLITE_ROW && rc != SQLITE_DONE) attempt = Fail(db, rc);
    if (attempt.ok() && column != columns.size()) attempt = wrong;
    sqlite3_finalize(stmt);
    return attempt;
}

// What the checks found in a file.
struct Shape {
    bool empty = false;  // no table at all: a new file
    bool hasMeta = false;
    bool hasRecords = false;
    bool hasAside = false;
    Meta meta;
};

// The file must hold exactly our tables (plus the index SQLite keeps for the
// progress key): anything else is not our progress file, and a foreign
// trigger or view must never run on our writes.
Attempt CheckShape(sqlite3* db, Shape& shape) {
    sqlite3_stmt* stmt = nullptr;
    Attempt attempt = Prepare(db, "SELECT type, name FROM sqlite_schema", &stmt);
    if (!attempt.ok()) return attempt;
    bool haveProgress = false;
    int objects = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++objects;
        std::string_view type = ColumnText(stmt, 0);
        std::string_view name = ColumnText(stmt, 1);
        if (type == "table" && name == "progress") {
            haveProgress = true;
        } else if (type == "table" && name == "store_meta") {
            shape.hasMeta = true;
        } else if (type == "table" && name == "store_records") {
            shape.hasRecords = true;
        } else if (type == "table" && name == "store_aside") {
            shape.hasAside = true;
        } else if (!(type == "index" && (name == "sqlite_autoindex_progress_1" ||
                                         name == "sqlite_autoindex_store_aside_1"))) {
            attempt = {Outcome::Corrupt, fmt::format("it holds a {} named \"{}\" that is not ours",
                                                     EscapeText(type), EscapeText(name, true))};
            break;
        }
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) attempt = Fail(db, rc);
    sqlite3_finalize(stmt);
    if (!attempt.ok()) return attempt;
    shape.empty = objects == 0;
    if (shape.empty) return {};
    if (!haveProgress) return {Outcome::Corrupt, "it has no progress table"};
    attempt = CheckColumns(db, "progress", kProgressColumns);
    if (attempt.ok() && shape.hasMeta) attempt = CheckColumns(db, "store_meta", kMetaColumns);
    if (attempt.ok() && shape.hasRecords)
        attempt = CheckColumns(db, "store_records", kRecordColumns);
    if (attempt.ok() && shape.hasAside) attempt = CheckColumns(db, "store_aside", kAsideColumns);
    if (!attempt.ok() || !shape.hasMeta) return attempt;

    attempt = Prepare(
        db, "SELECT journal_token, previous_token, journal_state FROM store_meta WHERE id = 1",
        &stmt);
    if (!attempt.ok()) return attempt;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        shape.meta.present = true;
        shape.meta.token = sqlite3_column_int64(stmt, 0);
        shape.meta.previous = sqlite3_column_int64(stmt, 1);
        shape.meta.state = sqlite3_column_int(stmt, 2);
    } else if (rc != SQLITE_DONE) {
        attempt = Fail(db, rc);
    }
    sqlite3_finalize(stmt);
    return attempt;
}

// Everything the opening checks look at, on any connection.
Attempt Examine(sqlite3* db, Shape& shape) {
    Attempt attempt = IntegrityCheck(db);
    if (!attempt.ok()) return attempt;
    return CheckShape(db, shape);
}

// Whether a journal that shows `journal` on top of a file that alone shows
// `file` was written on this very file.
bool JournalBelongs(const Meta& file, const Meta& journal) {
    // Files from before journal tokens cannot tell; a journal that only added
    // the token to such a file can.
    if (!file.present) return !journal.present || journal.previous == 0;
    if (!journal.present) return false;
    if (journal.token == file.token) {
        // The file's own journal, or the sealed one whose checkpoint was cut
        // short; not an older journal of a file that moved on.
        return file.state != kSealed || journal.state == kSealed;
    }
    // The new token written right after a checkpoint that completed.
    return journal.previous == file.token && file.state == kSealed;
}

std::string Bytes(std::uintmax_t n) {
    return fmt::format("{} byte{}", n, n == 1 ? "" : "s");
}

sqlite3_int64 NewToken() {
    sqlite3_int64 token = 0;
    sqlite3_randomness(sizeof token, &token);
    token &= std::numeric_limits<sqlite3_int64>::max();
    return token == 0 ? 1 : token;
}

std::uintmax_t SizeOrZero(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Renames `from` to `to` when `from` exists; false with `error` set if that
// fails.
bool MoveIfPresent(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return true;
    fs::rename(from, to, ec);
    if (ec) {
        error =
            fmt::format("could not rename {} to {}: {}", from.string(), to.string(), ec.message());
        return false;
    }
    return true;
}

// A name beside `base` that nothing has yet.
std::string FreeName(const std::string& base) {
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n)
        name = fmt::format("{}-{}", base, n);
    return name;
}

// Moves a damaged file aside together with its journal (so the log of the
// old file is never replayed into the fresh one) and returns the new name.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    aside =
        FreeName(fmt::format("{}.corrupt-{}", path, static_cast<long long>(std::time(nullptr))));
    if (!MoveIfPresent(path, aside, error)) return false;
    if (!MoveIfPresent(path + "-wal", aside + "-wal", error)) return false;
    if (!MoveIfPresent(path + "-journal", aside + "-journal", error)) return false;
    // The shared-memory index only describes the old journal.
    std::error_code ec;
    fs::remove(path + "-shm", ec);
    return true;
}

}  // namespace

struct SqliteStoreBackend::Impl {
    Impl(Log& log, bool writable) : log(log), writable(writable) {}
    ~Impl() {
        // A session that wrote nothing since the last checkpoint left the
        // file standing alone already.
        if (writable && prepared && !standsAlone) RotateJournal();
        Close();
        if (!lookFolder.empty()) {
            std::error_code ec;
            fs::remove_all(lookFolder, ec);
        }
    }

    void Close() {
        for (sqlite3_stmt** stmt : {&begin, &commit, &rollback, &upsert, &clear, &insertRecord,
                                    &dropRecords, &markJournal, &insertAside}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        prepared = false;
        sqlite3_close(db);
        db = nullptr;
    }

    Attempt OpenConnection(const std::string& file) {
        int rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(db, rc);
        sqlite3_extended_result_codes(db, 1);
        // Until the journal has passed the checks, closing must not
        // checkpoint it: a rejected file or journal goes aside untouched.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3_db_readonly(db, "main") == 1) return {Outcome::Failed, "it is read-only"};
        // Another program (a database tool) may hold the write lock for a moment.
        sqlite3_busy_timeout(db, 250);
        return {};
    }

    // The file on its own, without its journal, read from a copy in memory so
    // that nothing on disk changes. Corrupt when it cannot be a progress file.
    static Attempt ExamineFileAlone(const std::string& file, std::uintmax_t size, Shape& shape) {
        if (size < 512)
            return {Outcome::Corrupt,
                    fmt::format("it is {} long, too short to be a progress file", Bytes(size))};
        std::string bytes(size, '\0');
        {
            std::ifstream in(file, std::ios::binary);
            if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
                return {Outcome::Failed, "it cannot be read"};
        }
        if (std::memcmp(bytes.data(), "SQLite format 3\0", 16) != 0)
            return {Outcome::Corrupt, "it is not a SQLite database"};
        unsigned pageSize =
            (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
        if (pageSize == 1) pageSize = 65536;
        if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
            return {Outcome::Corrupt, "its header is damaged"};
        if (size < pageSize)
            return {Outcome::Corrupt,
                    fmt::format("it is {} long, shorter than its first page", Bytes(size))};
        // A memory database cannot run a journal: read it as a plain file.
        if (bytes[18] == 2) bytes[18] = 1;
        if (bytes[19] == 2) bytes[19] = 1;

        sqlite3* memory = nullptr;
        int rc = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr);
        Attempt attempt;
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(size));
        if (rc != SQLITE_OK || !copy) {
            sqlite3_free(copy);
            attempt = {Outcome::Failed, "the machine is out of memory"};
        } else {
            std::memcpy(copy, bytes.data(), size);
            rc = sqlite3_deserialize(memory, "main", copy, static_cast<sqlite3_int64>(size),
                                     static_cast<sqlite3_int64>(size),
                                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
            attempt = rc == SQLITE_OK ? Examine(memory, shape) : Fail(memory, rc);
        }
        sqlite3_close(memory);
        return attempt;
    }

    // Puts a journal that does not belong to its file out of the way: aside
    // beside the file, or (in a look at a copy) simply out of the copy.
    Attempt DropJournal(const std::string& file, const std::string& shown,
                        const std::string& reason) {
        std::error_code ec;
        if (!writable) {
            fs::remove(file + "-wal", ec);
            fs::remove(file + "-shm", ec);
            log.Error(fmt::format(
                "The journal {}-wal does not belong to {} ({}); it is left out here, and the "
                "game moves it aside when it next opens the file.",
                shown, shown, reason));
            return {};
        }
        std::string aside = FreeName(
            fmt::format("{}-wal.foreign-{}", file, static_cast<long long>(std::time(nullptr))));
        std::string error;
        if (!MoveIfPresent(file + "-wal", aside, error)) return {Outcome::Failed, error};
        fs::remove(file + "-shm", ec);
        log.Error(fmt::format(
            "The journal {}-wal does not belong to {} ({}); it was moved to {}, and the progress "
            "file is used as it was last saved on its own.",
            shown, shown, reason, aside));
        return {};
    }

    // Opens `file` and decides whether its journal may be replayed. Touches
    // nothing before the verdict: a rejected file or journal is left exactly
    // as it was found.
    Attempt OpenChecked(const std::string& file, const std::string& shown) {
        this->file = file;
        const std::uintmax_t fileSize = SizeOrZero(file);
        bool journal = SizeOrZero(file + "-wal") > 0;

        Shape alone;
        alone.empty = fileSize == 0;
        Attempt fileAlone;
        // The game writes a file as it makes it: one that is there but empty
        // was cut (or lost its bytes), and is told like any damaged file.
        std::error_code ec;
        if (fileSize == 0 && fs::exists(file, ec))
            return {Outcome::Corrupt, "it is empty (0 bytes)"};
        if (fileSize > 0) {
            fileAlone = ExamineFileAlone(file, fileSize, alone);
            if (fileAlone.outcome == Outcome::Failed) return fileAlone;
        }
        if (journal && fileAlone.ok()) {
            // Read whole or not at all: SQLite would replay a damaged journal
            // up to the damage and say nothing.
            const std::string damage = JournalDamage(file + "-wal", journalMark);
            if (!damage.empty()) {
                Attempt dropped = DropJournal(file, shown, "it is damaged: " + damage);
                if (!dropped.ok()) return dropped;
                journal = false;
            }
        }
        if (journal && fileSize == 0) {
            Attempt dropped = DropJournal(file, shown, "there is no progress file for it");
            if (!dropped.ok()) return dropped;
            journal = false;
        }
        if (!journal) {
            if (!fileAlone.ok()) return fileAlone;
            Attempt attempt = OpenConnection(file);
            if (!attempt.ok()) return attempt;
            shape = alone;
            return Finish();
        }

        Attempt attempt = OpenConnection(file);
        if (!attempt.ok()) return attempt;
        Shape replayed;
        Attempt view = Examine(db, replayed);
        if (view.outcome == Outcome::Failed) return view;
        // A file that fails alone but reads whole with its journal was cut
        // short in a checkpoint: the journal completes it.
        if (view.ok() && (!fileAlone.ok() || JournalBelongs(alone.meta, replayed.meta))) {
            shape = replayed;
            return Finish();
        }
        if (!fileAlone.ok()) return view.ok() ? fileAlone : view;

        Close();
        attempt = DropJournal(file, shown,
                              view.ok() ? "it was written on another copy of the save, or on "
                                          "this file before it moved on"
                                        : "it is damaged: " + view.reason);
        if (!attempt.ok()) return attempt;
        attempt = OpenConnection(file);
        if (!attempt.ok()) return attempt;
        shape = alone;
        return Finish();
    }

    // The checks passed: make the file ours and start a journal.
    Attempt Finish() {
        if (!writable) return {};
        std::string mode;
        Attempt attempt = QueryText(db, "PRAGMA journal_mode = WAL", mode);
        if (!attempt.ok()) return attempt;
        if (!EqualsNoCase(mode, "wal"))
            return {Outcome::Failed, fmt::format("the file refused the WAL journal ({})", mode)};
        // In WAL mode NORMAL writes every commit into the journal before
        // COMMIT returns; only a power cut can lose the last commits, never a
        // killed process. FULL would add an fsync to every frame.
        attempt = Exec(db, "PRAGMA synchronous = NORMAL");
        // Checkpoints are ours alone (RotateJournal): one SQLite ran on its own
        // would move the file on without a new token.
        if (attempt.ok()) attempt = Exec(db, "PRAGMA wal_autocheckpoint = 0");
        if (attempt.ok() && shape.empty) attempt = Exec(db, kCreateProgress);
        if (attempt.ok() && !shape.hasRecords) attempt = Exec(db, kCreateRecords);
        if (attempt.ok() && !shape.hasAside) attempt = Exec(db, kCreateAside);
        if (attempt.ok() && !shape.meta.present) {
            if (!shape.hasMeta) attempt = Exec(db, kCreateMeta);
            if (attempt.ok())
                attempt = Exec(db, fmt::format("INSERT INTO store_meta VALUES (1, {}, 0, {}, 0)",
                                               NewToken(), static_cast<int>(kOpen))
                                       .c_str());
        }
        if (!attempt.ok()) return attempt;

        for (auto [sql, stmt] : {
                 std::pair{"BEGIN IMMEDIATE", &begin},
                 std::pair{"COMMIT", &commit},
                 std::pair{"ROLLBACK", &rollback},
                 std::pair{kUpsert, &upsert},
                 std::pair{"DELETE FROM progress", &clear},
                 std::pair{"INSERT INTO store_records (seq, line) VALUES (?1, ?2)", &insertRecord},
                 std::pair{"DELETE FROM store_records WHERE seq <= ?1", &dropRecords},
                 std::pair{"INSERT OR IGNORE INTO store_aside (key, stored, kept_at) "
                           "VALUES (?1, ?2, ?3)",
                           &insertAside},
                 std::pair{"UPDATE store_meta SET journal_state = 1, "
                           "last_record = max(last_record, ?1) WHERE id = 1",
                           &markJournal},
             }) {
            attempt = Prepare(db, sql, stmt);
            if (!attempt.ok()) return attempt;
        }
        prepared = true;
        sqlite3_wal_hook(db, &Impl::OnJournalWrite, this);
        // Replays what the last run left and starts this run's journal under
        // a new token. A game that could not save is no game: another
        // program's write lock is told now, not at the first commit.
        return RotateJournal();
    }

    static int OnJournalWrite(void* self, sqlite3*, const char*, int frames) {
        static_cast<Impl*>(self)->journalFrames = frames;
        return SQLITE_OK;
    }

    // SQLITE_OK, or why the journal could not be moved into the file.
    int Checkpoint() {
        int logFrames = 0, copied = 0;
        return sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, &logFrames,
                                         &copied);
    }

    // A checkpoint held up by another program waits for the next turn; any
    // other failure (a full disk) is told.
    static bool HeldUp(int rc) {
        return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    }

    // Seals the journal, checkpoints it into the file, and writes a new token:
    // from now on no copy of the old journal is taken for this file's own.
    // Fails only when the seal cannot be written (another program holds the
    // write lock); a checkpoint held up by a reader waits for the next turn,
    // and the journal stays valid meanwhile.
    Attempt RotateJournal() {
        Attempt sealed = Exec(db, "UPDATE store_meta SET journal_state = 2 WHERE id = 1");
        if (!sealed.ok()) return sealed;
        if (int rc = Checkpoint(); rc != SQLITE_OK) return HeldUp(rc) ? Attempt{} : Fail(db, rc);
        Attempt token =
            Exec(db, fmt::format("UPDATE store_meta SET previous_token = journal_token, "
                                 "journal_token = {}, journal_state = 0 WHERE id = 1",
                                 NewToken())
                         .c_str());
        if (!token.ok()) return token;
        journalOpen = false;
        journalFrames = 0;
        if (int rc = Checkpoint(); rc != SQLITE_OK) return HeldUp(rc) ? Attempt{} : Fail(db, rc);
        // Nothing is left to replay: closing may now remove the journal file.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        standsAlone = true;
        return {};
    }

    // Runs a prepared statement that returns no rows; leaves it reset.
    bool Step(sqlite3_stmt* stmt, std::string& error) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        error = Describe(db, rc);
        return false;
    }

    // Reports a failed commit step and undoes the open transaction.
    bool Abort(std::string& error, std::string_view what) {
        error = fmt::format("{} failed: {}", what, error);
        if (!sqlite3_get_autocommit(db)) {
            std::string ignored;
            Step(rollback, ignored);
        }
        return false;
    }

    // After a commit: how far the journal is committed, for the next open.
    void MarkJournal() {
        if (!lock) return;
        if (!salts || journalFrames < markedFrames) salts = JournalSalts(file + "-wal");
        if (!salts) return;
        markedFrames = journalFrames;
        lock->SetJournalMark(
            {salts->first, salts->second, static_cast<std::uint32_t>(journalFrames)});
    }

    Log& log;
    const bool writable;
    std::string file;  // the file SQLite opens (a look's copy, a symlink's target)
    std::optional<StoreLock::JournalMark> journalMark;             // what the last game left
    std::optional<std::pair<std::uint32_t, std::uint32_t>> salts;  // of the journal being written
    int markedFrames = 0;
    sqlite3* db = nullptr;
    Shape shape;
    bool prepared = false;
    bool journalOpen = false;  // this journal has written its token
    bool standsAlone = false;  // checkpointed under a new token, nothing written since
    int journalFrames = 0;
    std::string lookFolder;  // the copy a look reads, removed with it
    std::unique_ptr<StoreLock> lock;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* insertRecord = nullptr;
    sqlite3_stmt* dropRecords = nullptr;
    sqlite3_stmt* markJournal = nullptr;
    sqlite3_stmt* insertAside = nullptr;
};

namespace {

bool Writable(const fs::path& path) {
    return access(path.c_str(), W_OK) == 0;
}

}  // namespace

namespace {

// A new save is made under a passing name and renamed into place once it
// holds its database header, so a run killed while making it never leaves the
// empty file that a later start must tell as damaged.
bool MakeFreshFile(const std::string& file, std::string& reason) {
    const std::string making = file + ".new";
    std::error_code ec;
    fs::remove(making, ec);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(making.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    if (rc == SQLITE_OK) {
        fs::rename(making, file, ec);
        if (ec) reason = ec.message();
    }
    if (rc != SQLITE_OK || ec) {
        std::error_code ignored;
        fs::remove(making, ignored);
        fs::remove(making + "-wal", ignored);
        fs::remove(making + "-shm", ignored);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<SqliteStoreBackend> SqliteStoreBackend::Open(const std::string& path, Log& log,
                                                             std::string& error) {
    if (path.empty()) {
        error = "No progress file was given.";
        return nullptr;
    }
    fs::path file(path);
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            error = fmt::format("Cannot create the folder {} for the progress file: {}.",
                                file.parent_path().string(), ec.message());
            return nullptr;
        }
    }
    auto status = fs::status(file, ec);
    bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) {
        error = fmt::format("The progress file {} is not a regular file; pass another --save path.",
                            path);
        return nullptr;
    }
    if (!Writable(folder)) {
        error = fmt::format(
            "The folder {} of the progress file cannot be written, and the game keeps its "
            "journal and lock beside the file; make the folder writable or pass another --save "
            "path.",
            folder.string());
        return nullptr;
    }
    if (exists && !Writable(file)) {
        error = fmt::format(
            "The progress file {} is read-only, so the game cannot save progress in it; make it "
            "writable or pass another --save path (`longshot save show` can still read it).",
            path);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(log, true);
    impl->lock = StoreLock::Acquire(path, StoreLock::Kind::Create, error);
    if (!impl->lock) return nullptr;
    impl->journalMark = impl->lock->journalMark();
    if (exists && fs::file_size(file, ec) > kMaxFileBytes) {
        error = fmt::format(
            "The file {} is far too large to be a progress file; pass another --save path.", path);
        return nullptr;
    }
    // A save reached through a symlink keeps its journal beside the file
    // itself, where SQLite looks for it.
    const std::string real =
        fs::is_symlink(fs::symlink_status(file, ec)) ? StoreLock::RealPath(path) : path;

    if (!exists) {
        std::string reason;
        if (!MakeFreshFile(real, reason)) {
            error = fmt::format("Cannot create the progress file {}: {}.", path, reason);
            return nullptr;
        }
    }
    Attempt attempt = impl->OpenChecked(real, path);
    if (attempt.outcome == Outcome::Corrupt) {
        impl->Close();
        std::string aside;
        std::string moveError;
        if (!MoveAside(real, aside, moveError)) {
            error = fmt::format("The progress file {} cannot be used ({}) and {}.", path,
                                attempt.reason, moveError);
            return nullptr;
        }
        log.Error(fmt::format(
            "The progress file {} could not be used ({}); it was moved to {} and progress starts "
            "from defaults.",
            path, attempt.reason, aside));
        std::string reason;
        if (!MakeFreshFile(real, reason)) {
            error = fmt::format("Cannot create the progress file {}: {}.", path, reason);
            return nullptr;
        }
        attempt = impl->OpenChecked(real, path);
    }
    if (!attempt.ok()) {
        error = fmt::format("Cannot open the progress file {}: {}.", path, attempt.reason);
        return nullptr;
    }
    // The file exists now (made afresh, or in place of a damaged one): it is
    // held itself from here on.
    if (!impl->lock->HoldFile(error)) return nullptr;
    return std::unique_ptr<SqliteStoreBackend>(new SqliteStoreBackend(path, std::move(impl)));
}

std::unique_ptr<SqliteStoreBackend> SqliteStoreBackend::OpenToRead(const std::string& path,
                                                                   Log& log, std::string& error,
                                                                   bool& missing) {
    missing = false;
    if (path.empty()) {
        error = "No progress file was given.";
        return nullptr;
    }
    // Looked at under the lock: a game that holds the save, even one that
    // has not written its file yet, is told; one that starts meanwhile waits.
    auto lock = StoreLock::Acquire(path, StoreLock::Kind::IfPresent, error);
    if (!lock) return nullptr;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            missing = true;
            error = fmt::format("No progress is saved in {} yet.", path);
        } else {
            error = fmt::format("The progress file {} cannot be reached: {}.", path,
                                errno == ENOTDIR ? "a part of its path is a file, not a folder"
                                                 : std::strerror(errno));
        }
        return nullptr;
    }
    std::error_code ec;
    if (!S_ISREG(info.st_mode)) {
        error = fmt::format("The progress file {} is not a regular file; pass another --save path.",
                            path);
        return nullptr;
    }
    if (fs::file_size(path, ec) > kMaxFileBytes) {
        error = fmt::format(
            "The file {} is far too large to be a progress file; pass another --save path.", path);
        return nullptr;
    }

    auto impl = std::make_unique<Impl>(log, false);
    std::string folder = (fs::temp_directory_path(ec) / "longshot-look-XXXXXX").string();
    if (ec || !mkdtemp(folder.data())) {
        error = fmt::format("No temporary folder to read a copy of {} in: {}.", path,
                            std::strerror(errno));
        return nullptr;
    }
    impl->lookFolder = folder;
    const std::string copy = folder + "/progress.db";
    {
        fs::copy_file(path, copy, ec);
        if (!ec && SizeOrZero(path + "-wal") > 0) fs::copy_file(path + "-wal", copy + "-wal", ec);
        // A read-only save is still read: the copies are ours to open.
        for (const std::string& copied : {copy, copy + "-wal"}) {
            std::error_code ignored;
            if (!ec && fs::exists(copied, ignored))
                fs::permissions(copied, fs::perms::owner_read | fs::perms::owner_write, ignored);
        }
        if (ec) {
            error = fmt::format("The progress file {} cannot be read: {}.", path, ec.message());
            return nullptr;
        }
    }
    impl->journalMark = lock->journalMark();
    lock.reset();  // the copy is what is read from here on
    Attempt attempt = impl->OpenChecked(copy, path);
    if (attempt.outcome == Outcome::Corrupt) {
        error = fmt::format(
            "The progress file {} is damaged ({}); `longshot play` moves it aside and starts from "
            "defaults.",
            path, attempt.reason);
        return nullptr;
    }
    if (!attempt.ok()) {
        error = fmt::format("Cannot read the progress file {}: {}.", path, attempt.reason);
        return nullptr;
    }
    return std::unique_ptr<SqliteStoreBackend>(new SqliteStoreBackend(path, std::move(impl)));
}

SqliteStoreBackend::SqliteStoreBackend(std::string path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {}

SqliteStoreBackend::~SqliteStoreBackend() = default;

namespace {

// What a row holds when it is not one of the game's values as it stands
// (empty when it is), with the value the game reads for it in `value`.
std::string Classify(sqlite3_stmt* stmt, std::optional<StoreValue>& value) {
    std::string_view type = ColumnText(stmt, 1);
    const bool isInt = type == "int";
    if (!isInt && type != "float")
        return fmt::format("a value of the unknown type \"{}\"", EscapeText(type, true));
    const int column = isInt ? 2 : 3;
    // A whole number is the int it says, in either kind of row.
    auto number = [&value](double d) {
        if (std::isfinite(d) && d == std::trunc(d) &&
            d >= std::numeric_limits<std::int32_t>::min() &&
            d <= std::numeric_limits<std::int32_t>::max())
            value = StoreValue::Int(static_cast<std::int32_t>(d));
        else if (std::isfinite(d) && std::fabs(d) <= FLT_MAX)
            value = StoreValue::Float(static_cast<float>(d));
    };
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
            return "no value";
        case SQLITE_TEXT: {
            const std::string text(ColumnText(stmt, column));
            char* end = nullptr;
            errno = 0;
            const double d = std::strtod(text.c_str(), &end);
            if (!text.empty() && end == text.c_str() + text.size() && errno == 0 &&
                !std::isspace(static_cast<unsigned char>(text[0])))
                number(d);
            return fmt::format("the text \"{}\"", EscapeText(text, true));
        }
        case SQLITE_BLOB:
            return "a blob";
        default:
            break;
    }
    if (isInt) {
        if (sqlite3_column_type(stmt, column) == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(stmt, column);
            number(d);
            return fmt::format("the float {} in an int row", d);
        }
        sqlite3_int64 n = sqlite3_column_int64(stmt, column);
        if (n < std::numeric_limits<std::int32_t>::min() ||
            n > std::numeric_limits<std::int32_t>::max())
            return fmt::format("the integer {}, outside 32 bits", n);
        value = StoreValue::Int(static_cast<std::int32_t>(n));
        return {};
    }
    double d = sqlite3_column_double(stmt, column);
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
        return fmt::format("the number {}, outside the range of a float", d);
    value = StoreValue::Float(static_cast<float>(d));
    return {};
}

}  // namespace

bool SqliteStoreBackend::LoadAll(std::vector<StoreEntry>& entries, std::vector<OddEntry>& odd,
                                 std::string& error) {
    // A look at a file the game created but had not filled yet.
    if (impl_->shape.empty && !impl_->writable) return true;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(impl_->db, "SELECT key, type, int_value, real_value FROM progress",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error =
            fmt::format("Reading the progress file {} failed: {}", path_, Describe(impl_->db, rc));
        return false;
    }
    // One line per key, up to a point: a file full of them needs no thousand.
    constexpr int kReported = 20;
    int reported = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::optional<StoreValue> value;
        std::string stored = Classify(stmt, value);
        std::string key(ColumnText(stmt, 0));
        if (stored.empty()) {
            entries.push_back({std::move(key), *value});
            continue;
        }
        if (value) entries.push_back({key, *value});
        if (++reported <= kReported) {
            const std::string readAs = !value ? std::string("as missing")
                                       : value->IsInt()
                                           ? fmt::format("as the int {}", value->AsInt())
                                           : fmt::format("as the float {}", value->AsFloat());
            impl_->log.Error(fmt::format(
                "The progress file {} holds {} under the key {}; it reads {}{}.", path_, stored,
                QuotedKey(key), readAs,
                impl_->writable ? ", and what was stored is kept in its table store_aside" : ""));
        }
        odd.push_back({std::move(key), std::move(stored), value});
    }
    if (rc != SQLITE_DONE)
        error =
            fmt::format("Reading the progress file {} failed: {}", path_, Describe(impl_->db, rc));
    sqlite3_finalize(stmt);
    if (reported > kReported)
        impl_->log.Error(fmt::format(
            "The progress file {} holds {} more keys like these; they are kept aside too.", path_,
            reported - kReported));
    return rc == SQLITE_DONE;
}

bool SqliteStoreBackend::LoadRecords(StoredRecords& records, std::string& error) {
    if (!impl_->writable) return true;  // a look has no record file to fill
    sqlite3* db = impl_->db;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT seq, line FROM store_records ORDER BY seq", -1, &stmt,
                                nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        records.pending.push_back({static_cast<std::uint64_t>(sqlite3_column_int64(stmt, 0)),
                                   std::string(ColumnText(stmt, 1))});
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) {
        rc = sqlite3_prepare_v2(db, "SELECT last_record FROM store_meta WHERE id = 1", -1, &stmt,
                                nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            records.lastSeq = static_cast<std::uint64_t>(sqlite3_column_int64(stmt, 0));
            rc = SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_DONE) {
        error =
            fmt::format("Reading the analytics lines of {} failed: {}", path_, Describe(db, rc));
        return false;
    }
    return true;
}

bool SqliteStoreBackend::Commit(const StoreBatch& batch, std::string& error) {
    Impl& s = *impl_;
    if (!s.prepared) {
        error = fmt::format("The progress file {} was opened to read only", path_);
        return false;
    }
    if (batch.changes.empty() && batch.records.empty() && batch.aside.empty() &&
        batch.deliveredThrough == 0)
        return true;
    if (!s.Step(s.begin, error)) return s.Abort(error, "Starting the progress transaction");
    if (s.standsAlone) {
        // From here on the file needs its journal again.
        sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        s.standsAlone = false;
    }
    for (const StoreAside& kept : batch.aside) {
        sqlite3_bind_text(s.insertAside, 1, kept.key.data(), static_cast<int>(kept.key.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(s.insertAside, 2, kept.stored.data(),
                          static_cast<int>(kept.stored.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s.insertAside, 3, static_cast<sqlite3_int64>(std::time(nullptr)));
        bool stored = s.Step(s.insertAside, error);
        sqlite3_clear_bindings(s.insertAside);
        if (!stored) return s.Abort(error, "Keeping a value aside in the progress file");
    }
    for (const StoreChange& change : batch.changes) {
        // Keys come from outside (content, the command line): they are only
        // ever bound, never part of the SQL text.
        sqlite3_bind_text(s.upsert, 1, change.key.data(), static_cast<int>(change.key.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(s.upsert, 2, StoreTypeName(change.value.Type()), -1, SQLITE_STATIC);
        if (change.value.IsInt()) {
            sqlite3_bind_int(s.upsert, 3, change.value.AsInt());
            sqlite3_bind_null(s.upsert, 4);
        } else {
            sqlite3_bind_null(s.upsert, 3);
            sqlite3_bind_double(s.upsert, 4, change.value.AsFloat());
        }
        bool stored = s.Step(s.upsert, error);
        sqlite3_clear_bindings(s.upsert);
        if (!stored) return s.Abort(error, "Writing the progress file");
    }
    std::uint64_t lastSeq = 0;
    for (const StoreRecord& record : batch.records) {
        sqlite3_bind_int64(s.insertRecord, 1, static_cast<sqlite3_int64>(record.seq));
        sqlite3_bind_text(s.insertRecord, 2, record.line.data(),
                          static_cast<int>(record.line.size()), SQLITE_STATIC);
        bool stored = s.Step(s.insertRecord, error);
        sqlite3_clear_bindings(s.insertRecord);
        if (!stored) return s.Abort(error, "Writing the analytics lines");
        lastSeq = std::max(lastSeq, record.seq);
    }
    if (batch.deliveredThrough > 0) {
        sqlite3_bind_int64(s.dropRecords, 1, static_cast<sqlite3_int64>(batch.deliveredThrough));
        if (!s.Step(s.dropRecords, error)) return s.Abort(error, "Writing the analytics lines");
    }
    // The first commit of a journal writes its token into it.
    if (!s.journalOpen || lastSeq > 0) {
        sqlite3_bind_int64(s.markJournal, 1, static_cast<sqlite3_int64>(lastSeq));
        if (!s.Step(s.markJournal, error)) return s.Abort(error, "Writing the progress file");
    }
    if (!s.Step(s.commit, error)) return s.Abort(error, "Committing the progress file");
    s.journalOpen = true;
    s.MarkJournal();
    if (s.journalFrames > kRotateFrames) s.RotateJournal();
    return true;
}

bool SqliteStoreBackend::Checkpoint(std::string& error) {
    Impl& s = *impl_;
    if (!s.prepared || s.standsAlone) return true;
    Attempt attempt = s.RotateJournal();
    if (!attempt.ok()) {
        error = fmt::format("Checkpointing the progress file {} failed: {}", path_, attempt.reason);
        return false;
    }
    return true;
}

bool SqliteStoreBackend::CanWrite() const {
    return impl_->writable;
}

std::string SqliteStoreBackend::TakeLostNote() {
    return impl_->lock ? impl_->lock->lostNote() : std::string();
}

void SqliteStoreBackend::LeaveLostNote(std::string_view note) {
    if (impl_->lock) impl_->lock->LeaveLostNote(note);
}

bool SqliteStoreBackend::Clear(std::string& error) {
    Impl& s = *impl_;
    if (!s.prepared) {
        error = fmt::format("The progress file {} was opened to read only", path_);
        return false;
    }
    if (!s.Step(s.clear, error)) return s.Abort(error, "Clearing the progress file");
    return true;
}

}  // namespace engine
