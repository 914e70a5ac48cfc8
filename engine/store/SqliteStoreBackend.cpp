#include "engine/store/SqliteStoreBackend.h"

#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE progress ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float')), "
    "int_value INTEGER, "
    "real_value REAL)";

constexpr const char* kUpsert =
    "INSERT INTO progress (key, type, int_value, real_value) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value, "
    "real_value = excluded.real_value";

// The columns a progress table must have, in order, with their declared types.
struct ColumnShape {
    const char* name;
    const char* type;
    bool primaryKey;
};
constexpr ColumnShape kColumns[] = {
    {"key", "TEXT", true},
    {"type", "TEXT", false},
    {"int_value", "INTEGER", false},
    {"real_value", "REAL", false},
};

enum class Outcome { Ok, Corrupt, Failed };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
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

std::string Describe(sqlite3* db, int code) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return message ? message : sqlite3_errstr(code);
}

}  // namespace

struct SqliteStoreBackend::Impl {
    explicit Impl(Log& log) : log(log) {}
    ~Impl() { Close(); }

    void Close() {
        for (sqlite3_stmt** stmt : {&begin, &commit, &rollback, &upsert, &clear}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close(db);
        db = nullptr;
    }

    Attempt Fail(int code) {
        return {MeansCorrupt(code) ? Outcome::Corrupt : Outcome::Failed, Describe(db, code)};
    }

    Attempt Exec(const char* sql) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        return {};
    }

    Attempt Prepare(const char* sql, sqlite3_stmt** stmt) {
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        return {};
    }

    // Runs a statement that yields a single text row (pragmas) and returns it.
    Attempt QueryText(const char* sql, std::string& result) {
        sqlite3_stmt* stmt = nullptr;
        Attempt attempt = Prepare(sql, &stmt);
        if (attempt.outcome != Outcome::Ok) return attempt;
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            result = ColumnText(stmt, 0);
        } else if (rc != SQLITE_DONE) {
            attempt = Fail(rc);
        }
        sqlite3_finalize(stmt);
        return attempt;
    }

    // The file must hold exactly our table (plus the index SQLite keeps for
    // its primary key): anything else is not our progress file, and a foreign
    // trigger or view must never run on our writes.
    Attempt CheckShape(bool& empty) {
        sqlite3_stmt* stmt = nullptr;
        Attempt attempt = Prepare("SELECT type, name FROM sqlite_schema", &stmt);
        if (attempt.outcome != Outcome::Ok) return attempt;
        bool haveTable = false;
        int objects = 0;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++objects;
            std::string_view type = ColumnText(stmt, 0);
            std::string_view name = ColumnText(stmt, 1);
            if (type == "table" && name == "progress") {
                haveTable = true;
            } else if (!(type == "index" && name == "sqlite_autoindex_progress_1")) {
                attempt = {Outcome::Corrupt,
                           fmt::format("it holds a {} named \"{}\" that is not ours", type, name)};
                break;
            }
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) attempt = Fail(rc);
        sqlite3_finalize(stmt);
        if (attempt.outcome != Outcome::Ok) return attempt;
        empty = objects == 0;
        if (empty) return {};
        if (!haveTable) return {Outcome::Corrupt, "it has no progress table"};

        attempt = Prepare("PRAGMA table_info(progress)", &stmt);
        if (attempt.outcome != Outcome::Ok) return attempt;
        size_t column = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            bool primaryKey = sqlite3_column_int(stmt, 5) != 0;
            if (column >= std::size(kColumns) || ColumnText(stmt, 1) != kColumns[column].name ||
                !EqualsNoCase(ColumnText(stmt, 2), kColumns[column].type) ||
                primaryKey != kColumns[column].primaryKey) {
                attempt = {Outcome::Corrupt, "its progress table has the wrong columns"};
                break;
            }
            ++column;
        }
        if (attempt.outcome == Outcome::Ok && rc != SQLITE_ROW && rc != SQLITE_DONE)
            attempt = Fail(rc);
        if (attempt.outcome == Outcome::Ok && column != std::size(kColumns))
            attempt = {Outcome::Corrupt, "its progress table has the wrong columns"};
        sqlite3_finalize(stmt);
        return attempt;
    }

    Attempt Open(const std::string& path, bool checkIntegrity) {
        int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        sqlite3_extended_result_codes(db, 1);
        // Until the file has passed the checks, closing must not checkpoint a
        // leftover WAL into it: a rejected file and its WAL go aside untouched.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3_db_readonly(db, "main") == 1) return {Outcome::Failed, "the file is read-only"};
        // Another process (the command line beside a running game) may hold
        // the write lock for a moment.
        sqlite3_busy_timeout(db, 250);

        // Look before changing anything: a file that turns out not to be ours
        // is moved aside exactly as it was found.
        Attempt attempt;
        if (checkIntegrity) {
            std::string verdict;
            attempt = QueryText("PRAGMA integrity_check", verdict);
            if (attempt.outcome != Outcome::Ok) return attempt;
            if (verdict != "ok")
                return {Outcome::Corrupt, fmt::format("integrity check: {}", verdict)};
        }

        bool empty = false;
        attempt = CheckShape(empty);
        if (attempt.outcome != Outcome::Ok) return attempt;

        std::string mode;
        attempt = QueryText("PRAGMA journal_mode = WAL", mode);
        if (attempt.outcome != Outcome::Ok) return attempt;
        if (!EqualsNoCase(mode, "wal"))
            return {Outcome::Failed, fmt::format("the file refused the WAL journal ({})", mode)};
        // In WAL mode NORMAL writes every commit into the log before COMMIT
        // returns; only a power cut can lose the last commits, never a killed
        // process. FULL would add an fsync to every frame.
        attempt = Exec("PRAGMA synchronous = NORMAL");
        if (attempt.outcome != Outcome::Ok) return attempt;

        if (empty) {
            attempt = Exec(kCreateTable);
            if (attempt.outcome != Outcome::Ok) return attempt;
        }

        for (auto [sql, stmt] : {std::pair{"BEGIN IMMEDIATE", &begin}, std::pair{"COMMIT", &commit},
                                 std::pair{"ROLLBACK", &rollback}, std::pair{kUpsert, &upsert},
                                 std::pair{"DELETE FROM progress", &clear}}) {
            attempt = Prepare(sql, stmt);
            if (attempt.outcome != Outcome::Ok) return attempt;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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

    Log& log;
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* clear = nullptr;
};

namespace {

bool Readable(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return file.good();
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

// Moves a damaged file aside together with its WAL (so the log of the old
// file is never replayed into the fresh one) and returns the new name.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    std::string base =
        fmt::format("{}.corrupt-{}", path, static_cast<long long>(std::time(nullptr)));
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = fmt::format("{}-{}", base, n);
    if (!MoveIfPresent(path, aside, error)) return false;
    if (!MoveIfPresent(path + "-wal", aside + "-wal", error)) return false;
    if (!MoveIfPresent(path + "-journal", aside + "-journal", error)) return false;
    // The shared-memory index only describes the old WAL.
    fs::remove(path + "-shm", ec);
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
    // An empty file is what SQLite itself leaves before the first write: start
    // it like a new one.
    bool hasContent = exists && fs::file_size(file, ec) > 0;

    auto impl = std::make_unique<Impl>(log);
    Attempt attempt = impl->Open(path, hasContent);
    if (attempt.outcome == Outcome::Failed && exists && !Readable(path))
        attempt.outcome = Outcome::Corrupt;
    if (attempt.outcome == Outcome::Corrupt) {
        impl->Close();
        std::string aside;
        std::string moveError;
        if (!MoveAside(path, aside, moveError)) {
            error = fmt::format("The progress file {} cannot be used ({}) and {}.", path,
                                attempt.reason, moveError);
            return nullptr;
        }
        log.Error(fmt::format(
            "The progress file {} could not be used ({}); it was moved to {} and progress starts "
            "from defaults.",
            path, attempt.reason, aside));
        attempt = impl->Open(path, false);
    }
    if (attempt.outcome != Outcome::Ok) {
        error = fmt::format("Cannot open the progress file {}: {}.", path, attempt.reason);
        return nullptr;
    }
    return std::unique_ptr<SqliteStoreBackend>(new SqliteStoreBackend(path, std::move(impl)));
}

SqliteStoreBackend::SqliteStoreBackend(std::string path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {}

SqliteStoreBackend::~SqliteStoreBackend() = default;

bool SqliteStoreBackend::LoadAll(std::vector<StoreEntry>& entries, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(impl_->db, "SELECT key, type, int_value, real_value FROM progress",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error =
            fmt::format("Reading the progress file {} failed: {}", path_, Describe(impl_->db, rc));
        return false;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string_view type = ColumnText(stmt, 1);
        if (type == "int" && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER) {
            sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
            if (value >= std::numeric_limits<std::int32_t>::min() &&
                value <= std::numeric_limits<std::int32_t>::max()) {
                entries.push_back({std::string(ColumnText(stmt, 0)),
                                   StoreValue::Int(static_cast<std::int32_t>(value))});
                continue;
            }
        } else if (type == "float" && (sqlite3_column_type(stmt, 3) == SQLITE_FLOAT ||
                                       sqlite3_column_type(stmt, 3) == SQLITE_INTEGER)) {
            entries.push_back(
                {std::string(ColumnText(stmt, 0)),
                 StoreValue::Float(static_cast<float>(sqlite3_column_double(stmt, 3)))});
            continue;
        }
        ++skipped;
    }
    if (rc != SQLITE_DONE)
        error =
            fmt::format("Reading the progress file {} failed: {}", path_, Describe(impl_->db, rc));
    sqlite3_finalize(stmt);
    if (skipped > 0)
        impl_->log.Error(fmt::format(
            "The progress file {} has {} entries that are neither a 32-bit int nor a float; they "
            "read as missing.",
            path_, skipped));
    return rc == SQLITE_DONE;
}

bool SqliteStoreBackend::Commit(std::span<const StoreChange> changes, std::string& error) {
    if (changes.empty()) return true;
    Impl& s = *impl_;
    if (!s.Step(s.begin, error)) return s.Abort(error, "Starting the progress transaction");
    for (const StoreChange& change : changes) {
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
    if (!s.Step(s.commit, error)) return s.Abort(error, "Committing the progress file");
    return true;
}

bool SqliteStoreBackend::Clear(std::string& error) {
    Impl& s = *impl_;
    if (!s.Step(s.clear, error)) return s.Abort(error, "Clearing the progress file");
    return true;
}

}  // namespace engine
