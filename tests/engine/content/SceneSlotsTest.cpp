// A scene's slot files: each gives one part under each container, at its
// own index, and a fault of one file stays with that file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

// Slot file n: its part under each of Starts and Groups, one object inside.
std::string GoodSlot(int n) {
    // Both parts of a file share one name: GoodSlot(3) gives Starts/Part3 and Groups/Part3, and
    // only the one under Groups holds an Enemy.
    const std::string name = "Part" + std::to_string(n);
    return R"({"objects": [
        {"name": ")" +
           name + R"(", "parent": "Starts"},
        {"name": ")" +
           name + R"(", "parent": "Groups", "children": [{"name": "Enemy"}]}]})";
}

class SceneSlotsTest : public ::testing::Test {
protected:
    // Writes the first and third slot files only. Each test supplies the second or leaves it
    // missing, so a fault there has a good slot on either side and any shift of Part3 shows.
    SceneSlotsTest() {
        std::filesystem::create_directories(dir.Path() / "parts");
        Write("parts/01.json", GoodSlot(1));
        Write("parts/03.json", GoodSlot(3));
    }
    void Write(const std::string& file, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement, before a load can read it.
        std::ofstream(dir.File(file)) << text;
    }
    // The scene with its containers and the three slot files; `slots` replaces
    // the slots entry when given.
    void WriteScene(const std::string& slots = "") {
        // The argument is spliced in as raw JSON, so it must be a complete value, braces included.
        Write("scene.json", R"({"objects": [{"name": "Starts"}, {"name": "Groups"}],
            "slots": )" +
                                (slots.empty() ? R"({"under": ["Starts", "Groups"],
                "files": ["parts/01.json", "parts/02.json", "parts/03.json"]})"
                                               : slots) +
                                "}");
    }
    bool Load() { return t.world.scenes().LoadSceneFileNow(dir.File("scene.json")); }
    // Names come in child order, with " off" added to an inactive object. A path that is not found
    // gives an empty list, the same as a container without children.
    std::vector<std::string> Children(const std::string& path) {
        std::vector<std::string> names;
        if (engine::GameObject* go = t.Find(path))
            for (const engine::Transform* c : go->transform().children())
                names.push_back(c->gameObject().name +
                                (c->gameObject().activeSelf() ? "" : " off"));
        return names;
    }
    // This is a reference to the scene's own list, so a test that compares across a further load
    // must copy the size first.
    const std::vector<engine::SlotFault>& Faults() {
        return t.world.scenes().activeScene().slotFaults;
    }

    test::TempDir dir;
    test::TestWorld t;
};

TEST_F(SceneSlotsTest, EachFileGivesTheChildAtItsIndexUnderEveryContainer) {
    // Inner is a third object, but its parent is the file's own Part2, so each container still
    // gets exactly one object from this file.
    Write("parts/02.json", R"({"objects": [
        {"name": "Part2", "parent": "Starts"},
        {"name": "Part2", "parent": "Groups"},
        {"name": "Inner", "parent": "Groups/Part2"}]})");
    WriteScene();
    ASSERT_TRUE(Load()) << t.world.scenes().lastContentError();
    EXPECT_TRUE(Faults().empty());
    EXPECT_EQ(Children("Starts"), (std::vector<std::string>{"Part1", "Part2", "Part3"}));
    EXPECT_EQ(Children("Groups"), (std::vector<std::string>{"Part1", "Part2", "Part3"}));
    EXPECT_NE(t.Find("Groups/Part2/Inner"), nullptr) << "a part may hold the file's other objects";
}

// Loaded into a scene that holds the containers already, as a tool does: the
// stand-ins are the load's own, so they go with its objects.
TEST_F(SceneSlotsTest, AStandInGoesWithTheObjectsOfItsLoad) {
    Write("parts/02.json", R"({"objects": [{"name": "Stray"}]})");
    WriteScene();
    ASSERT_TRUE(Load()) << t.world.scenes().lastContentError();
    const size_t before = t.world.objectCount();
    engine::SceneLoader loader(t.world, t.registry);
    std::vector<engine::GameObject*> roots;
    std::string error;
    const std::string again = R"({"objects": [], "slots": {"under": ["Starts", "Groups"],
        "files": ["parts/01.json", "parts/02.json"]}})";
    // The second text lists no objects, so its "under" names can only resolve to the Starts and
    // Groups already in this scene.
    engine::Scene& scene = t.world.scenes().activeScene();
    ASSERT_TRUE(loader.LoadText(again, dir.File("again.json"), scene, error, &roots)) << error;
    EXPECT_EQ(Children("Starts").size(), 5u) << "three, then one part and a stand-in";
    loader.DiscardDormant(roots);
    EXPECT_EQ(t.world.objectCount(), before);
    EXPECT_EQ(Children("Starts"), (std::vector<std::string>{"Part1", "02 off", "Part3"}));
    // A refused load takes its stand-ins and its lines back with it.
    const size_t faults = Faults().size();
    // The 7 is not a file name, so the slots entry itself is at fault and the whole load is
    // refused. The fault in parts/02.json alone would only have cost its slot, as in the load
    // above.
    const std::string refused = R"({"objects": [], "slots": {"under": ["Starts", "Groups"],
        "files": ["parts/02.json", 7]}})";
    EXPECT_FALSE(loader.LoadText(refused, dir.File("refused.json"), scene, error, &roots));
    EXPECT_EQ(t.world.objectCount(), before);
    EXPECT_EQ(Faults().size(), faults);
}

struct BrokenSlot {
    // Also used as the test's name in the suite below, so it must be unique and hold only letters,
    // digits and underscores.
    const char* what;
    std::string text;  // of parts/02.json; empty: the file is missing
    std::string line;  // what the fault's line holds
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the struct.
    friend void PrintTo(const BrokenSlot& c, std::ostream* os) { *os << c.what; }
};

// SceneSlotsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenSlotTest : public SceneSlotsTest, public ::testing::WithParamInterface<BrokenSlot> {};

TEST_P(BrokenSlotTest, IsToldAgainstItsFileAndMovesNoOtherSlot) {
    const BrokenSlot& c = GetParam();
    if (!c.text.empty()) Write("parts/02.json", c.text);
    WriteScene();
    ASSERT_TRUE(Load()) << "the other slots still load: " << t.world.scenes().lastContentError();
    ASSERT_EQ(Faults().size(), 1u);
    const engine::SlotFault& f = Faults()[0];
    // Slots count from zero: parts/02.json is the second entry of "files", hence 1.
    EXPECT_EQ(f.slot, 1);
    EXPECT_EQ(f.file, dir.File("parts/02.json"));
    // rfind with position 0 can match only at the start, so this checks that the line begins with
    // the file's path.
    EXPECT_EQ(f.line.rfind(dir.File("parts/02.json"), 0), 0u) << f.line;
    EXPECT_NE(f.line.find(c.line), std::string::npos) << f.line;
    EXPECT_EQ(f.line.find('\n'), std::string::npos) << "one line";
    // An empty stand-in keeps the place of the refused file's part.
    EXPECT_EQ(Children("Starts"), (std::vector<std::string>{"Part1", "02 off", "Part3"}));
    EXPECT_EQ(Children("Groups"), (std::vector<std::string>{"Part1", "02 off", "Part3"}));
    EXPECT_NE(t.Find("Groups/Part3/Enemy"), nullptr);
    EXPECT_EQ(t.Find("Stray"), nullptr) << "nothing of the refused file stays";
    EXPECT_EQ(t.Find("Groups/02/Enemy"), nullptr);
}

// Each row has to produce exactly one fault. In ABadTemplate the objects are well formed and the
// template alone refuses the file. NotJson and Missing ask only for the file's name, which leaves
// the wording of a parse or open error free to change.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenSlotTest,
    testing::Values(
        BrokenSlot{"TwoPartsUnderOneContainer", R"({"objects": [
            {"name": "Part2", "parent": "Starts"},
            {"name": "Part2", "parent": "Groups", "children": [{"name": "Enemy"}]},
            {"name": "Part2", "parent": "Groups"}]})",
                   "places 2 objects under Groups (Part2, Part2); a slot file places one object "
                   "under each of Starts and Groups"},
        BrokenSlot{"NothingUnderAContainer", R"({"objects": [
            {"name": "Part2", "parent": "Groups", "children": [{"name": "Enemy"}]}]})",
                   "places nothing under Starts"},
        BrokenSlot{"AnObjectOutsideTheContainers", R"({"objects": [
            {"name": "Part2", "parent": "Starts"},
            {"name": "Part2", "parent": "Groups"},
            {"name": "Stray"}]})",
                   "Stray: parent: a slot file places its objects under Starts and Groups or "
                   "inside its own parts"},
        BrokenSlot{"ABadField", R"({"objects": [
            {"name": "Part2", "parent": "Starts"},
            {"name": "Part2", "parent": "Groups", "children": [{"name": "Enemy", "position": "here"}]}]})",
                   "Groups/Part2/Enemy: position:"},
        BrokenSlot{"ABadTemplate", R"({"objects": [
            {"name": "Part2", "parent": "Starts"},
            {"name": "Part2", "parent": "Groups", "children": [{"name": "Enemy"}]}],
            "templates": {"Soldier": {"name": "Soldier", "layer": 99}}})",
                   "templates/Soldier: layer:"},
        BrokenSlot{"NotJson", R"({"objects": [)", "parts/02.json"},
        BrokenSlot{"Missing", "", "parts/02.json"}),
    [](const auto& info) { return std::string(info.param.what); });

struct BrokenSlots {
    const char* what;
    // Handed to WriteScene as it stands, so it must not be empty: an empty string would select the
    // default, valid entry.
    std::string slots;
    std::string line;
    friend void PrintTo(const BrokenSlots& c, std::ostream* os) { *os << c.what; }
};

class BrokenSlotsTest : public SceneSlotsTest, public ::testing::WithParamInterface<BrokenSlots> {};

// A fault of the scene's own slots entry refuses the scene, as any of its fields.
TEST_P(BrokenSlotsTest, RefusesTheScene) {
    // All three slot files are good here, which leaves the slots entry as the only possible cause
    // of a refusal.
    Write("parts/02.json", GoodSlot(2));
    WriteScene(GetParam().slots);
    // Taken before any load, so even the containers, which are well formed, must be gone after the
    // refusal.
    const size_t before = t.world.objectCount();
    EXPECT_FALSE(Load());
    const std::string& error = t.world.scenes().lastContentError();
    EXPECT_NE(error.find(GetParam().line), std::string::npos) << error;
    EXPECT_EQ(t.world.objectCount(), before);
}

// Three rows list no files, so the entry is refused before any slot file matters. In
// DanglingContainer, Starts resolves and the error names index 1. OutsideTheFolder expects the
// path rule to be reported, not a missing file, although ../x.json is never written.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenSlotsTest,
    testing::Values(
        BrokenSlots{"UnknownKey", R"({"under": ["Starts"], "files": [], "order": 1})",
                    "scene.json: (file): slots.order: unknown field"},
        BrokenSlots{"DanglingContainer", R"({"under": ["Starts", "Nowhere"], "files": []})",
                    R"(slots.under[1]: dangling reference "Nowhere")"},
        BrokenSlots{"NoContainers", R"({"under": [], "files": []})", "slots.under: expected"},
        BrokenSlots{"OutsideTheFolder", R"({"under": ["Starts"], "files": ["../x.json"]})",
                    "slots.files[0]: a slot file must be a relative path inside the scene's "
                    "folder"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
