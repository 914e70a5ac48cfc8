/*
 * Drives a progress store over a backend that keeps everything in readable members, so that both
 * sides of a commit can be compared. A test fills the preloaded members, makes the store, calls it
 * as a game would each frame, and then looks at the backend, the store's answers and the captured
 * log. Writes live in the store until a commit hands them over together, and a failed commit
 * leaves them there to be tried again. The record tests add a real text file, since there the
 * order counts: commit to the backend, append to the file, drop from the backend.
 */
#include "engine/store/ProgressStore.h"

#include <gtest/gtest.h>

#include <map>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/RecordFile.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// A store made in a test body is destroyed before these members, so the log handed to it outlives
// it.
class ProgressStoreTest : public ::testing::Test {
protected:
    ProgressStoreTest() { log.SetCapture(true); }

    // A store on `memory`; `memory` stays readable after the store took it.
    std::unique_ptr<ProgressStore> MakeStore() {
        // The backend gets copies, so preloaded and preloadedOdd must be filled before this call;
        // changing them later does not reach the store already made.
        auto owned = std::make_unique<MemoryStoreBackend>();
        owned->data = preloaded;
        owned->odd = preloadedOdd;
        // Taken before the move, because owned is null afterwards. The store decides how long the
        // backend lives, so this pointer is good only as long as the store is.
        memory = owned.get();
        return std::make_unique<ProgressStore>(std::move(owned), log);
    }

    int ErrorLines() const {
        int n = 0;
        // The comparison counts as 1 for an error line and 0 for the rest.
        for (const auto& line : log.Lines()) n += line.level == LogLevel::Error;
        return n;
    }

    Log log;
    std::map<std::string, StoreValue, std::less<>> preloaded;
    std::vector<OddEntry> preloadedOdd;
    // Not owned. It stays null until MakeStore runs, so switches such as failCommits are set after
    // it, and a test that builds its backend by hand cannot use it.
    MemoryStoreBackend* memory = nullptr;
};

TEST_F(ProgressStoreTest, MissingKeysReadAsTheirDefaults) {
    auto store = MakeStore();
    // Without a default of its own an int reads as 0, so a caller who must tell a missing key from
    // a stored 0 has to use Find.
    EXPECT_EQ(store->GetInt("CurrentCash"), 0);
    EXPECT_EQ(store->GetInt("CurrentCash", 7), 7);
    EXPECT_EQ(store->GetFloat("Volume", 1.0f), 1.0f);
    EXPECT_EQ(store->GetFloat("Volume", -2.5f), -2.5f);
    // The four reads above must not create the keys they asked for.
    EXPECT_TRUE(store->Entries().empty());
    EXPECT_FALSE(store->Find("CurrentCash").has_value());
}

TEST_F(ProgressStoreTest, ValuesStoredBeforeOpeningAreRead) {
    preloaded.emplace("Diamond", StoreValue::Int(12));
    preloaded.emplace("Volume", StoreValue::Float(0.25f));
    auto store = MakeStore();
    EXPECT_EQ(store->GetInt("Diamond"), 12);
    EXPECT_EQ(store->GetFloat("Volume", 1.0f), 0.25f);
}

TEST_F(ProgressStoreTest, WritesShowAtOnceAndOneCommitWritesThemAll) {
    auto store = MakeStore();
    store->SetInt("CurrentCash", 300);
    store->SetInt("Diamond", -4);
    store->SetFloat("Volume", 0.5f);
    store->SetInt("CurrentCash", 350);  // a second write in the same frame

    EXPECT_EQ(store->GetInt("CurrentCash"), 350);
    EXPECT_EQ(store->GetInt("Diamond"), -4);
    EXPECT_EQ(store->GetFloat("Volume", 1.0f), 0.5f);
    EXPECT_TRUE(memory->data.empty()) << "nothing reaches the backend before Commit";
    EXPECT_TRUE(store->HasPendingChanges());

    store->Commit();
    // Four writes to three keys make one backend commit. CurrentCash arrives as 350, since the 300
    // was replaced in memory before anything was handed over.
    EXPECT_EQ(memory->commitCount, 1);
    EXPECT_FALSE(store->HasPendingChanges());
    // Asserted first because at() throws on a missing key.
    ASSERT_EQ(memory->data.size(), 3u);
    EXPECT_EQ(memory->data.at("CurrentCash"), StoreValue::Int(350));
    EXPECT_EQ(memory->data.at("Diamond"), StoreValue::Int(-4));
    EXPECT_EQ(memory->data.at("Volume"), StoreValue::Float(0.5f));
}

TEST_F(ProgressStoreTest, CommitDoesNothingWhenNothingChanged) {
    preloaded.emplace("CurrentCash", StoreValue::Int(300));
    auto store = MakeStore();
    store->Commit();
    EXPECT_EQ(memory->commitCount, 0);

    store->SetInt("CurrentCash", 300);  // same value as stored
    // What counts as a change is the value, not the call, so a game may set the same number every
    // frame without causing a write.
    store->Commit();
    EXPECT_EQ(memory->commitCount, 0);

    store->SetInt("CurrentCash", 301);
    store->Commit();
    store->Commit();
    EXPECT_EQ(memory->commitCount, 1) << "a committed key is no longer pending";
}

// A value of the other type is never lost: a whole number reads as itself,
// anything else as missing, each told once, and what was stored is kept
// aside in the commit that writes over it (or the next one).
TEST_F(ProgressStoreTest, AKeyReadWithTheOtherTypeIsReadWhereItCanBeAndKeptAside) {
    // Each row has the type opposite to the one read below. 3.0 and 1 convert without loss; 2.5
    // has no whole value, so that read gives the caller's default, 7.
    preloaded = {{"UnlockedLevels", StoreValue::Float(3.0f)},
                 {"Volume", StoreValue::Int(1)},
                 {"CurrentCash", StoreValue::Float(2.5f)}};
    auto store = MakeStore();
    // Nine reads in all, against three error lines expected afterwards.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(store->GetInt("UnlockedLevels"), 3);
        EXPECT_EQ(store->GetFloat("Volume", 0.5f), 1.0f);
        EXPECT_EQ(store->GetInt("CurrentCash", 7), 7);
    }
    // Told once per key, naming it, however often it is read.
    EXPECT_EQ(ErrorLines(), 3);
    EXPECT_TRUE(log.Contains(
        "The progress key \"UnlockedLevels\" holds the float 3 where the game reads an int; it "
        "reads as 3, and the stored value is kept in the save's table store_aside."));
    EXPECT_TRUE(log.Contains(
        "The progress key \"CurrentCash\" holds the float 2.5 where the game reads an int; it "
        "reads as missing, and the stored value is kept in the save's table store_aside."));

    // The game's own write replaces the value, and the old one stays aside.
    store->SetInt("UnlockedLevels", 4);
    store->SetInt("CurrentCash", 300);
    store->Commit();
    EXPECT_EQ(memory->data.at("UnlockedLevels"), StoreValue::Int(4));
    EXPECT_EQ(memory->data.at("CurrentCash"), StoreValue::Int(300));
    // Keyed by the progress key and a text of the old value, with the number of times it was kept.
    // Volume is here although the game did not write it: the read alone was enough to have it kept
    // by this commit.
    const std::map<std::pair<std::string, std::string>, int> aside = {
        {{"CurrentCash", "float 2.5"}, 1},
        {{"UnlockedLevels", "float 3"}, 1},
        {{"Volume", "int 1"}, 1}};
    EXPECT_EQ(memory->aside, aside);
    // A further commit of a key that was once odd must not raise its count.
    store->SetInt("CurrentCash", 301);
    store->Commit();
    EXPECT_EQ(memory->aside, aside) << "kept once";
}

// A value written with the other type than the one stored keeps the old one
// aside even when nothing read it first.
TEST_F(ProgressStoreTest, AWriteOfTheOtherTypeKeepsTheOldValueAside) {
    preloaded = {{"UnlockedLevels", StoreValue::Float(2.5f)}};
    auto store = MakeStore();
    // No read comes first, so it is the write itself that must notice the stored 2.5 is a float.
    store->SetInt("UnlockedLevels", 1);
    store->Commit();
    EXPECT_EQ(memory->data.at("UnlockedLevels"), StoreValue::Int(1));
    EXPECT_EQ(memory->aside.count({"UnlockedLevels", "float 2.5"}), 1u);
}

// Rows that are not values as they stand (the backend's odd entries) are
// kept aside at the first commit; one that reads as a value is written back
// as that value.
TEST_F(ProgressStoreTest, OddRowsAreKeptAsideAndThoseThatReadAsAValueAreWrittenBack) {
    // The last member is the value the row can be read as, or nothing when it has none.
    preloadedOdd = {{"UnlockedLevels", "the text \"3\"", StoreValue::Int(3)},
                    {"CurrentCash", "a blob", std::nullopt}};
    auto store = MakeStore();
    EXPECT_EQ(store->GetInt("UnlockedLevels"), 3);
    EXPECT_EQ(store->GetInt("CurrentCash", -1), -1);
    // No setter was called, so the odd rows by themselves are reason enough to write.
    store->Commit();
    EXPECT_EQ(memory->aside.count({"UnlockedLevels", "the text \"3\""}), 1u);
    EXPECT_EQ(memory->aside.count({"CurrentCash", "a blob"}), 1u);
    EXPECT_EQ(memory->data.at("UnlockedLevels"), StoreValue::Int(3));
}

TEST_F(ProgressStoreTest, AFailedCommitKeepsEverythingAndIsRetriedWithOneLogLine) {
    auto store = MakeStore();
    memory->failCommits = true;
    store->SetInt("CurrentCash", 300);
    store->SetFloat("Volume", 0.5f);
    // Five attempts fail in a row; the values must survive each one to be written by the sixth.
    for (int frame = 0; frame < 5; ++frame) store->Commit();

    EXPECT_EQ(ErrorLines(), 1) << "one line for the failure, not one per frame";
    EXPECT_EQ(store->GetInt("CurrentCash"), 300);
    EXPECT_EQ(store->GetFloat("Volume", 1.0f), 0.5f);
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_TRUE(memory->data.empty());

    store->SetInt("Diamond", 2);  // written while failing
    memory->failCommits = false;
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());
    // The failed attempts are not counted, and the one that works carries the old writes together
    // with the one made in between.
    EXPECT_EQ(memory->commitCount, 1);
    EXPECT_EQ(memory->data.at("CurrentCash"), StoreValue::Int(300));
    EXPECT_EQ(memory->data.at("Volume"), StoreValue::Float(0.5f));
    EXPECT_EQ(memory->data.at("Diamond"), StoreValue::Int(2));
    EXPECT_TRUE(log.Contains("Progress is saved again."));

    memory->failCommits = true;  // a later failure is reported again
    store->SetInt("Diamond", 3);
    store->Commit();
    // The success in between ended the first run of failures, so this failure gets a line of its
    // own.
    EXPECT_EQ(ErrorLines(), 2);
}

TEST_F(ProgressStoreTest, EntriesAreSortedWithTheirTypes) {
    auto store = MakeStore();
    store->SetInt("b", 2);
    store->SetFloat("a", 1.5f);
    store->SetInt("C", 3);
    auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);
    // The order is by byte, not by alphabet: \"C\" is 0x43 and comes before \"a\", 0x61.
    EXPECT_EQ(entries[0].key, "C");
    EXPECT_EQ(entries[0].value, StoreValue::Int(3));
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].value, StoreValue::Float(1.5f));
    EXPECT_EQ(entries[2].key, "b");
}

TEST_F(ProgressStoreTest, ResetClearsMemoryAndBackendAndDropsPendingWrites) {
    preloaded.emplace("CurrentCash", StoreValue::Int(300));
    auto store = MakeStore();
    store->SetInt("Diamond", 5);  // pending
    // Both kinds of data must go: the committed CurrentCash and the Diamond that is still waiting.
    ASSERT_TRUE(store->Reset());
    EXPECT_TRUE(memory->data.empty());
    EXPECT_TRUE(store->Entries().empty());
    EXPECT_EQ(store->GetInt("CurrentCash"), 0);
    EXPECT_FALSE(store->HasPendingChanges());
    store->Commit();
    EXPECT_TRUE(memory->data.empty()) << "a write from before the reset came back";

    store->SetInt("Diamond", 1);  // the store still works afterwards
    store->Commit();
    EXPECT_EQ(memory->data.at("Diamond"), StoreValue::Int(1));
}

TEST_F(ProgressStoreTest, AFailedResetChangesNothing) {
    preloaded.emplace("CurrentCash", StoreValue::Int(300));
    auto store = MakeStore();
    // The same switch makes the backend refuse the reset. Memory may be cleared only after the
    // backend agreed, or the two would disagree.
    memory->failCommits = true;
    EXPECT_FALSE(store->Reset());
    EXPECT_EQ(store->GetInt("CurrentCash"), 300);
    EXPECT_EQ(memory->data.size(), 1u);
    EXPECT_EQ(ErrorLines(), 1);
}

// A file that does not exist gives no lines, which the tests use to show that nothing was written
// yet. A last line without a newline is still returned.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ProgressStoreRecordTest : public ProgressStoreTest {
protected:
    test::TempDir dir;
    // Must stay below dir, since members are initialised in the order of their declaration.
    const std::string path = dir.File("analytics.jsonl");
};

TEST_F(ProgressStoreRecordTest, ARecordIsCommittedWithTheFrameThenWrittenThenDropped) {
    auto store = MakeStore();
    std::string error;
    ASSERT_TRUE(store->SetRecordFile(path, error)) << error;
    // Numbers start at 1, which leaves 0 free to mean that a record was refused.
    EXPECT_EQ(store->AddRecord(R"({"name":"a"})"), 1u);
    EXPECT_EQ(store->AddRecord("{}"), 2u);
    EXPECT_TRUE(store->HasPendingChanges()) << "a record alone is worth a commit";
    EXPECT_TRUE(ReadLines(path).empty());

    store->Commit();
    EXPECT_EQ(memory->commitCount, 1);
    // The records are in the backend and in the file at once. Were the process killed between the
    // two steps, the backend's copy could still fill the gap in the file.
    EXPECT_EQ(memory->records.size(), 2u);
    // The number goes in before the closing brace, with a comma after an existing member and
    // without one in an empty object.
    EXPECT_EQ(ReadLines(path),
              (std::vector<std::string>{R"({"name":"a","seq":1})", R"({"seq":2})"}));
    // Once written, the next commit lets the backend drop them.
    store->SetInt("CurrentCash", 1);
    store->Commit();
    EXPECT_TRUE(memory->records.empty());
    // The last number outlives the dropped records, so that it is not given out again.
    EXPECT_EQ(memory->lastSeq, 2u);
    EXPECT_EQ(ReadLines(path).size(), 2u) << "written once";
}

TEST_F(ProgressStoreRecordTest, CommittedRecordsMissingFromTheFileAreWrittenWhenItIsSet) {
    // A run was killed after committing records 2 and 3 and before writing
    // them; record 1 had reached the file.
    std::ofstream(path) << R"({"name":"one","seq":1})" << '\n';
    // Built by hand because MakeStore has no way to preload records.
    auto owned = std::make_unique<MemoryStoreBackend>();
    owned->records = {{1, R"({"name":"one","seq":1})"},
                      {2, R"({"name":"two","seq":2})"},
                      {3, R"({"name":"three","seq":3})"}};
    owned->lastSeq = 3;
    ProgressStore store(std::move(owned), log);
    std::string error;
    // The file ends at 1 and the backend holds 1 to 3, so 2 and 3 are appended and 1 is not
    // repeated.
    ASSERT_TRUE(store.SetRecordFile(path, error));
    EXPECT_EQ(ReadLines(path),
              (std::vector<std::string>{R"({"name":"one","seq":1})", R"({"name":"two","seq":2})",
                                        R"({"name":"three","seq":3})"}));
    EXPECT_EQ(store.AddRecord("{}"), 4u);
}

TEST_F(ProgressStoreRecordTest, NumbersGoOnFromTheFileSoItsLastLineTellsHowFarItGot) {
    // A fresh save beside an older analytics file.
    std::ofstream(path) << R"({"name":"old","seq":50})" << '\n';
    auto store = MakeStore();
    std::string error;
    ASSERT_TRUE(store->SetRecordFile(path, error));
    // The fresh save would begin at 1, but the file has already reached 50, and the higher of the
    // two decides.
    EXPECT_EQ(store->AddRecord("{}"), 51u);
    store->Commit();
    EXPECT_EQ(engine::RecordFile::SeqOf(ReadLines(path).back()), 51u);
}

TEST_F(ProgressStoreRecordTest, ARecordThatCannotBeTakenIsRefused) {
    auto store = MakeStore();
    EXPECT_EQ(store->AddRecord("{}"), 0u) << "no record file";
    std::string error;
    ASSERT_TRUE(store->SetRecordFile(path, error));
    // Besides empty and half objects, this refuses an array and a good object followed by a space:
    // the closing brace must be the last character, because the number is put in before it.
    for (const char* bad : {"", "{", "}", "[1]", R"({"a":1} )"})
        EXPECT_EQ(store->AddRecord(bad), 0u) << bad;
    EXPECT_FALSE(store->HasPendingChanges());
}

TEST_F(ProgressStoreRecordTest, ALineCutShortDoesNotSwallowTheNextOne) {
    // The second line has neither its end nor a newline, as when a process dies while writing.
    std::ofstream(path) << R"({"name":"one","seq":1})" << '\n' << R"({"name":"tw)";
    std::string error;
    auto file = RecordFile::Open(path, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->LastSeq(), 1u) << "a cut line is no record";
    const StoreRecord next{2, R"({"name":"two","seq":2})"};
    ASSERT_TRUE(file->Append({&next, 1}, error));
    const auto lines = ReadLines(path);
    // The whole line, the cut piece and the new record. Append has to end the cut line first, or
    // the new record would be glued to it and both would be unreadable.
    ASSERT_EQ(lines.size(), 3u) << ReadLines(path)[0];
    EXPECT_EQ(lines[2], next.line);
    EXPECT_EQ(file->LastSeq(), 2u);
}

}  // namespace
}  // namespace engine
