/*
 * Loads scenes from JSON, first as text and later from files in a temporary folder, and checks
 * both what good content builds and how bad content is refused. Most tests register Probe, load
 * through a TestWorld, find objects by path and compare the probe's fields; a load reports an
 * empty string on success and a refusal line otherwise. Small builders make the deep or chained
 * JSON that would be unreadable by hand. Refusal tests also check that the world is as it was
 * before. Probe::awakes is shared by the whole process, so tests reset it or compare it with an
 * earlier reading.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "engine/content/Template.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Ref;

// One component with the kinds of field the loader has to bind: plain values, references to an
// object, to a component and to a list of transforms, and a template. The defaults matter, since a
// test checks that absent fields keep them.
class Probe : public engine::Behaviour {
public:
    int count = 0;
    float speed = 1.5f;
    std::string label = "none";
    Ref<GameObject> target;
    Ref<Probe> partner;
    std::vector<Ref<engine::Transform>> points;
    engine::Template spawnable;
    // Stays -1 until Awake runs, so a probe that never woke can be told from one that woke with no
    // target (0).
    int awakeSawTarget = -1;
    // Counts over all probes in the process and does not go back to zero between tests by itself.
    static inline int awakes = 0;

    void Awake() override {
        awakeSawTarget = target ? 1 : 0;
        ++awakes;
    }
};

// Only `count` is required, so probe JSON that is meant to load has to supply it. awakeSawTarget
// is left out, so content cannot set it; only Awake does.
void RegisterProbe(engine::TypeRegistry& r) {
    r.Register<Probe>("Probe")
        .Required("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("target", &Probe::target)
        .Field("partner", &Probe::partner)
        .Field("points", &Probe::points)
        .Field("spawnable", &Probe::spawnable);
}

class SceneLoaderTest : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so the world starts empty, but the static counter
    // has to be cleared by hand. Probe must be registered before a scene names it.
    SceneLoaderTest() {
        RegisterProbe(t.registry);
        Probe::awakes = 0;
    }
    test::TestWorld t;
};

TEST_F(SceneLoaderTest, BuildsTreeFieldsAndReferencesBeforeAwake) {
    // A stands before B in the file yet refers to it, both by id ("#b") and by path ("Root/B"), so
    // references can be settled only once the whole tree exists. B is inactive, which must not
    // hide it from them.
    std::string error = t.LoadScene(R"({
      "name": "Demo",
      "objects": [
        {"name": "Root", "id": "root", "position": [1, 2, 3], "children": [
          {"name": "A", "id": "a", "layer": 13, "tag": "Player", "components": [
            {"type": "Probe", "fields": {"count": 3, "target": "#b", "partner": "Root/B",
                                         "points": ["#root", "Root/B"], "spawnable": "Bullet"}}]},
          {"name": "B", "id": "b", "active": false, "components": [
            {"type": "Probe", "fields": {"count": 1}}]}
        ]}
      ],
      "templates": {
        "Bullet": {"name": "Bullet", "components": [{"type": "Probe", "fields": {"count": 9, "target": "."}}]}
      }
    })");
    ASSERT_EQ(error, "");
    GameObject* a = t.Find("Root/A");
    ASSERT_NE(a, nullptr);
    auto* p = a->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);  // default kept
    EXPECT_EQ(p->label, "none");
    EXPECT_EQ(p->target.get(), t.Find("Root/B"));
    // The path names an object, but the field is a Ref<Probe>, so it must end up at the Probe on
    // that object.
    EXPECT_EQ(p->partner.get(), t.Find("Root/B")->GetComponent<Probe>());
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[0].get(), &t.Find("Root")->transform());
    // 1 means the target was already set when Awake ran; setting it afterwards would leave 0.
    EXPECT_EQ(p->awakeSawTarget, 1);
    EXPECT_EQ(a->layer, 13);
    EXPECT_EQ(a->tag, "Player");
    // A gives no position, so it sits at its parent's place, Root's (1, 2, 3).
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(t.Find("Root/B")->activeSelf());
    EXPECT_EQ(t.world.scenes().activeScene().name, "Demo");

    // A template instance is a fresh copy whose "." points at itself.
    GameObject* b1 =
        engine::Instantiate(t.world, p->spawnable, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    GameObject* b2 = engine::Instantiate(t.world, p->spawnable);
    ASSERT_TRUE(b1 && b2);
    EXPECT_NE(b1, b2);
    EXPECT_EQ(b1->GetComponent<Probe>()->target.get(), b1);
    EXPECT_EQ(b2->GetComponent<Probe>()->target.get(), b2);
    EXPECT_EQ(b1->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(b1->GetComponent<Probe>()->count, 9);
}

struct BadFile {
    std::string what;
    std::string json;
    std::string mustContain;  // a part of the refusal line
};

// Keeps failure output short: the JSON of one case holds 200000 brackets alone.
void PrintTo(const BadFile& f, std::ostream* os) {
    *os << f.what;
}

// A chain of `levels` objects named "L", each the only child of the one before.
std::string Nested(int levels) {
    // The two halves grow together, so they balance when joined. The innermost object ends with an
    // empty children array, and one level adds one object.
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "L", "children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + close + "]}";
}

// "L/L/…/L", `levels` names long.
std::string NestedPath(int levels) {
    // Starts with one name and adds the rest: 3 gives "L/L/L". It is the path of the deepest
    // object Nested builds for the same number.
    std::string path = "L";
    for (int i = 1; i < levels; ++i) path += "/L";
    return path;
}

// Templates T0 … T(n-1), each an instance of the next, and one instance of T0.
std::string TemplateChain(int n) {
    std::string templates;
    // Stops one short of n, because the last template is a plain object and takes no trailing
    // comma. TemplateChain(3) gives T0 as an instance of T1, T1 of T2, and T2 as the object "End".
    // n must be at least 1.
    for (int i = 0; i + 1 < n; ++i)
        templates +=
            "\"T" + std::to_string(i) + "\": {\"instance\": \"T" + std::to_string(i + 1) + "\"}, ";
    templates += "\"T" + std::to_string(n - 1) + "\": {\"name\": \"End\"}";
    return R"({"objects": [{"instance": "T0"}], "templates": {)" + templates + "}}";
}

// One object with a Probe whose fields are `fields`.
std::string ProbeWith(const std::string& fields) {
    // `fields` is the inside of the object, without its braces, so several pairs can be passed as
    // one string. The object is named "A", hence the "A: " in the lines expected for these cases.
    return R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {)" + fields +
           "}}]}]}";
}

// A file whose template "Ghost" is never instanced; `part` is its child.
std::string GhostTemplate(const std::string& part) {
    // `part` must be a whole JSON object. Nothing in the file uses Ghost, so a mistake in `part`
    // can come to light only if the loader tries templates it was not asked to build.
    return R"({"objects": [{"name": "A", "id": "a"}], "templates": {"Ghost": {"name": "Ghost",
        "children": [)" +
           part + "]}}}";
}

class BadContentTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadContentTest, IsRefusedWithOneLineAndLeavesNothing) {
    // Each case has its own world, and the baselines are read only after the first scene is in.
    // Since this suite does not use SceneLoaderTest, the wake counter may hold earlier tests'
    // wakes and is compared with its own starting value.
    test::TestWorld t;
    RegisterProbe(t.registry);
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Existing"}]})"), "");
    const size_t before = t.world.objectCount();
    const int awakesBefore = Probe::awakes;

    // A steady clock is not moved by changes to the system time. The ten-second bound is loose on
    // purpose: it catches work that explodes with the input, not a slow machine.
    const auto start = std::chrono::steady_clock::now();
    std::string error = t.LoadScene(GetParam().json, "bad.json");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the line begins with the file name.
    EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().mustContain), std::string::npos) << error;
    // Object names and type names from the content end up in this line, so a raw line break in one
    // would split it. The cast keeps UTF-8 bytes of 0x80 and above from turning negative and
    // passing for control characters.
    for (char c : error) {
        ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            << "a control character in the line: " << error;
    }
    EXPECT_EQ(t.world.objectCount(), before);
    EXPECT_EQ(Probe::awakes, awakesBefore) << "nothing of a refused file comes to life";
    EXPECT_NE(t.Find("Existing"), nullptr) << "a refused file leaves the old scene in place";
    EXPECT_LT(took.count(), 10.0) << "refusing content is not a long job";
}

// Expected parts read as object path, field, reason. Nested(257) is one object too deep, so its
// line carries the 256-name path of the deepest allowed one. The number cases fail at different
// sizes: 1e999 is beyond a double and is quoted as written, 1e40 fits a double but not a float and
// comes back as 1e+40, and 3000000000 is above the int maximum of 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, BadContentTest,
    ::testing::Values(
        BadFile{"malformed", R"({"objects": [ {"name": "A" ]})", "malformed JSON"},
        BadFile{
            "unknown type",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
            "A/B: components[0].type: unknown component type \"Nope\""},
        BadFile{"missing required",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {}}]}]})",
                "A: count: required field is missing"},
        BadFile{"wrong type", ProbeWith(R"("count": "three")"),
                "A: count: expected a whole number"},
        BadFile{"fraction for a whole number", ProbeWith(R"("count": 2.5)"),
                "A: count: expected a whole number"},
        BadFile{"unknown field", ProbeWith(R"("count": 1, "cuont": 2)"), "A: cuont: unknown field"},
        BadFile{"dangling reference", ProbeWith(R"("count": 1, "target": "#ghost")"),
                "A: target: dangling reference \"#ghost\""},
        BadFile{
            "reference to wrong component",
            R"({"objects": [{"name": "A", "id": "a", "children": [{"name": "B", "components": [{"type": "Probe", "fields": {"count": 1, "partner": "#a"}}]}]}]})",
            "A/B: partner: \"#a\" has no component"},
        BadFile{
            "template contains itself",
            R"({"objects": [{"instance": "Loop"}], "templates": {"Loop": {"name": "L", "children": [{"instance": "Loop"}]}}})",
            "own ancestor"},
        BadFile{
            "placed under its own child",
            R"({"objects": [{"name": "A", "parent": "#b", "children": [{"name": "B", "id": "b"}]}]})",
            "A: parent: the object would be its own ancestor"},
        BadFile{"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})",
                "A: layer: layer must be 0 to 31"},
        BadFile{"objects missing", R"({"name": "x"})", "objects: expected an array"},
        // Nesting: past the limit the line names the deepest object allowed;
        // far past it the parser stops before building anything.
        BadFile{"nested past the limit", Nested(257),
                NestedPath(256) + ": objects nest deeper than 256 levels"},
        BadFile{"nested 2000 deep", Nested(2000), "nest deeper than"},
        BadFile{"nested 20000 deep", Nested(20000), "nest deeper than"},
        BadFile{"arrays nested 100000 deep",
                ProbeWith(R"("count": 1, "points": )" + std::string(100000, '[') +
                          std::string(100000, ']')),
                "A: points"},
        BadFile{"templates nested past the limit", TemplateChain(300),
                "templates nest deeper than 256 levels"},
        // Numbers no field can hold.
        BadFile{"1e999", ProbeWith(R"("count": 1, "speed": 1e999)"),
                "A: speed: number 1e999 is out of range"},
        BadFile{"-1e999 in a vector", R"({"objects": [{"name": "A", "position": [0, -1e999, 0]}]})",
                "A: position[1]: number -1e999 is out of range"},
        BadFile{"1e40 for a float", ProbeWith(R"("count": 1, "speed": 1e40)"),
                "A: speed: number 1e+40 is out of range"},
        BadFile{"1e40 in a vector", R"({"objects": [{"name": "A", "position": [0, 1e40, 0]}]})",
                "A: position: number 1e+40 is out of range"},
        BadFile{"3e9 for an int", ProbeWith(R"("count": 3e9)"),
                "A: count: number 3000000000.0 is out of range"},
        BadFile{"3000000000 for an int", ProbeWith(R"("count": 3000000000)"),
                "A: count: number 3000000000 is out of range"},
        // Keys given twice.
        BadFile{"duplicate field", ProbeWith(R"("count": 1, "speed": 2, "count": 3)"),
                "A: count: duplicate key \"count\""},
        BadFile{"duplicate name", R"({"objects": [{"name": "A", "name": "B"}]})",
                "A: name: duplicate key \"name\""},
        BadFile{"duplicate top-level key", R"({"objects": [], "objects": []})",
                "(file): objects: duplicate key \"objects\""},
        // Templates are tried whole at load, spawned or not.
        BadFile{
            "bad field in a template never spawned",
            GhostTemplate(
                R"({"name": "Part", "components": [{"type": "Probe", "fields": {"count": "x"}}]})"),
            "templates/Ghost/Part: count: expected a whole number"},
        BadFile{"unknown type in a template never spawned",
                GhostTemplate(R"({"name": "Part", "components": [{"type": "Nope"}]})"),
                "templates/Ghost/Part: components[0].type: unknown component type \"Nope\""},
        BadFile{"file id from inside a spawned template",
                R"({"objects": [{"name": "A", "id": "a", "components": [
                    {"type": "Probe", "fields": {"count": 1, "spawnable": "Ghost"}}]}],
                    "templates": {"Ghost": {"name": "Ghost", "children": [{"name": "Part",
                    "components": [{"type": "Probe", "fields": {"count": 1, "target": "#a"}}]}]}}})",
                "templates/Ghost (spawned)/Part: target: dangling reference \"#a\""},
        // Content text stays on one line.
        BadFile{"name holding a new line", R"({"objects": [{"name": "A\nB\u0000\f", "cuont": 1}]})",
                R"(A\nB\0\x0c: cuont: unknown field)"},
        BadFile{"type holding a tab",
                R"({"objects": [{"name": "A", "components": [{"type": "No\tpe"}]}]})",
                R"(unknown component type "No\tpe")"}),
    [](const auto& info) {
        // The names must still differ once the other characters are replaced, because gtest does
        // not accept two tests of the same name in a suite.
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(SceneLoaderTest, NestingUpToTheLimitLoads) {
    // With the 257-level case in the table above, this pins the limit from both sides: 256 is the
    // last depth that loads.
    ASSERT_EQ(t.LoadScene(Nested(256)), "");
    EXPECT_NE(t.Find(NestedPath(256)), nullptr);
}

TEST_F(SceneLoaderTest, ByteOrderMarkAtTheStartIsAccepted) {
    // The three bytes are the UTF-8 byte order mark. They need an ordinary literal, because a raw
    // string would keep the backslashes as text.
    ASSERT_EQ(t.LoadScene("\xEF\xBB\xBF"
                          R"({"objects": [{"name": "Marked"}]})"),
              "");
    EXPECT_NE(t.Find("Marked"), nullptr);

    test::TempDir dir;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before it is loaded. The other one-statement writes in these tests rely on
    // the same thing.
    std::ofstream(dir.File("bom.json")) << "\xEF\xBB\xBF"
                                           R"({"objects": [{"name": "FromFile"}]})";
    ASSERT_TRUE(t.world.scenes().LoadSceneFileNow(dir.File("bom.json")))
        << t.world.scenes().lastContentError();
    EXPECT_NE(t.Find("FromFile"), nullptr);
}

TEST_F(SceneLoaderTest, WholeNumbersWrittenWithAnExponentReadAsInts) {
    // An exponent alone does not make a number a fraction: 3e2 is 300 and fits an int, while 2.5
    // is refused in the table above. 3.4e38 lies just under the largest float, about 3.403e38.
    ASSERT_EQ(t.LoadScene(ProbeWith(R"("count": 3e2, "speed": 3.4e38)")), "");
    auto* p = t.Find("A")->GetComponent<Probe>();
    EXPECT_EQ(p->count, 300);
    EXPECT_FLOAT_EQ(p->speed, 3.4e38f);
}

TEST_F(SceneLoaderTest, ATemplateOnlyInstancedInTheFileMayUseTheFilesIds) {
    // The counterpart of the table's "file id from inside a spawned template" case. There a
    // template used for spawning may not use an id of the file; here Button is only instanced
    // within the file, so "#menu" resolves.
    ASSERT_EQ(t.LoadScene(R"({
      "objects": [{"name": "Menu", "id": "menu", "children": [{"instance": "Button"}]},
                  {"instance": "Button", "name": "Second"}],
      "templates": {"Button": {"name": "Button", "components": [
        {"type": "Probe", "fields": {"count": 1, "target": "#menu"}}]}}
    })"),
              "");
    // The name given beside "instance" replaces the template's own, so this copy is found as
    // "Second" and not as "Button".
    EXPECT_EQ(t.Find("Second")->GetComponent<Probe>()->target.get(), t.Find("Menu"));
    // Menu, the Button under it and Second. A trial copy of the template left behind would make it
    // more.
    EXPECT_EQ(t.world.objectCount(), 3u);
}

TEST_F(SceneLoaderTest, TemplatesTriedAtLoadLeaveNothingAndStillSpawn) {
    // Body's probe looks three ways: "#lid" is an id inside the template, "./Lid" must start from
    // Crate because Body has no children, and "Root" is an object of the scene outside the
    // template.
    std::string error = t.LoadScene(R"({
      "objects": [{"name": "Root", "components": [
        {"type": "Probe", "fields": {"count": 1, "spawnable": "Crate"}}]}],
      "templates": {
        "Crate": {"name": "Crate", "children": [
          {"name": "Lid", "id": "lid"},
          {"name": "Body", "components": [
            {"type": "Probe", "fields": {"count": 2, "target": "#lid", "points": ["./Lid", "Root"]}}]}]}
      }
    })");
    ASSERT_EQ(error, "");
    EXPECT_EQ(t.world.objectCount(), 1u) << "the trial copy of the template is gone";
    // The trial copy holds a Probe as well, so a count of 2 would mean it was woken.
    EXPECT_EQ(Probe::awakes, 1) << "only the scene's own probe woke";

    auto* root = t.Find("Root")->GetComponent<Probe>();
    GameObject* crate = engine::Instantiate(t.world, root->spawnable);
    ASSERT_NE(crate, nullptr);
    auto* body = crate->transform().Find("Body")->gameObject().GetComponent<Probe>();
    // Compared with the Lid of this very crate; a reference still pointing into some other copy
    // would fail.
    EXPECT_EQ(body->target.get(), &crate->transform().Find("Lid")->gameObject());
    ASSERT_EQ(body->points.size(), 2u);
    EXPECT_EQ(body->points[1].get(), &t.Find("Root")->transform());
}

TEST(SceneLoaderWorldTest, AWorldGoneWithADormantSceneFreesItsTreesOnce) {
    // Under the sanitizers a child freed twice, or not at all, fails this.
    auto t = std::make_unique<test::TestWorld>();
    engine::Scene dormant;
    std::string error;
    // The loader is called directly, so the tree belongs to `dormant` and the scene is never
    // handed to the world's scene manager here.
    ASSERT_TRUE(engine::SceneLoader(t->world, t->registry)
                    .LoadText(Nested(5) + " ", "dormant.json", dormant, error))
        << error;
    EXPECT_EQ(t->world.objectCount(), 5u);
    // The world goes first and `dormant` when the test ends. That order is the point: both have
    // known the same five objects, and they may be freed only once.
    t.reset();
}

TEST(SceneLoaderLimitsTest, TemplatesThatMultiplyAndIncludesThatFanOutAreRefused) {
    test::TempDir dir;
    // Each template holds two of the next: 2^15 objects from a few lines.
    std::string templates;
    // T0 to T14 each hold two instances of the next, and T15, added after the loop, is the leaf
    // that ends the chain.
    for (int i = 0; i < 15; ++i)
        templates += "\"T" + std::to_string(i) + "\": {\"name\": \"N\", \"children\": [" +
                     "{\"instance\": \"T" + std::to_string(i + 1) + "\"}, {\"instance\": \"T" +
                     std::to_string(i + 1) + "\"}]}, ";
    templates += R"("T15": {"name": "Leaf"})";
    std::ofstream(dir.File("multiply.json"))
        << R"({"objects": [{"name": "Keep"}], "templates": {)" + templates + "}}";
    // One empty file is enough for the fan: it is listed 301 times below, so the limit has to
    // count every inclusion and not just different files.
    std::ofstream(dir.File("empty.json")) << R"({"objects": []})";
    std::string includes = "\"empty.json\"";
    for (int i = 0; i < 300; ++i) includes += ", \"empty.json\"";
    std::ofstream(dir.File("fan.json")) << R"({"objects": [], "includes": [)" + includes + "]}";

    test::TestWorld t;
    engine::ContentLimits limits;
    // Counted from the leaf, the templates build 1, 3, 7 and so on, up to 511 for T7 and 1023 for
    // T6. T6 and those before it are therefore over 1000, while nothing in the scene's object list
    // uses any of them.
    limits.maxObjects = 1000;
    engine::SceneLoader loader(t.world, t.registry, limits);
    engine::Scene scene;
    std::string error;
    EXPECT_FALSE(loader.LoadFile(dir.File("multiply.json"), scene, error));
    // Stops at "templates/T" without a number, so the test does not depend on which of the
    // oversized templates is tried first.
    EXPECT_NE(error.find("multiply.json: templates/T"), std::string::npos) << error;
    EXPECT_NE(error.find("builds more than 1000 objects"), std::string::npos) << error;
    // Keep is valid on its own, yet it must not remain either: the file is refused as a whole.
    EXPECT_EQ(t.world.objectCount(), 0u);

    EXPECT_FALSE(loader.LoadFile(dir.File("fan.json"), scene, error));
    // fan.json itself counts as the first file, so includes[0] to includes[254] bring the total to
    // 256 and includes[255] is the first one too many.
    EXPECT_NE(error.find("fan.json: (file): includes[255]: "), std::string::npos) << error;
    EXPECT_NE(error.find("more than 256 files"), std::string::npos) << error;
}

TEST_F(SceneLoaderTest, RefusedSceneFileKeepsTheRunningSceneAndSaysWhy) {
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Keep"}]})"), "");
    // The test needs this file to be absent: adding a missing.json to the fixtures folder would
    // break it.
    EXPECT_FALSE(
        t.world.scenes().LoadSceneFileNow(std::string(LONGSHOT_TEST_FIXTURES) + "/missing.json"));
    EXPECT_NE(t.world.scenes().lastContentError().find("missing.json"), std::string::npos);
    EXPECT_NE(t.Find("Keep"), nullptr);
}

}  // namespace

namespace {

TEST(SceneIncludeTest, IncludedFilesPlaceTheirPartsUnderTheScenesObjects) {
    test::TempDir dir;
    // Opening an output stream does not create folders, so this one must exist before the mission
    // files are written.
    std::filesystem::create_directories(dir.Path() / "missions");
    std::ofstream(dir.File("mission.json")) << R"({"objects": [
        {"name": "LevelManager", "children": [{"name": "1"}, {"name": "2"}]}],
        "includes": ["missions/01.json"]})";
    // The part's "parent" is a path into the file that includes it; this file has no LevelManager
    // of its own.
    std::ofstream(dir.File("missions/01.json")) << R"({"objects": [
        {"name": "Group0", "parent": "LevelManager/1", "children": [{"name": "Enemy"}]}]})";
    // The path climbs out of the folder that holds the scene. It must be refused for where it
    // leads, so the message checked below is about the folder and not about a missing file.
    std::ofstream(dir.File("escape.json")) << R"({"objects": [], "includes": ["../mission.json"]})";
    // missions/02.json is never written, so this include fails because the file is not there, and
    // Kept must not survive it.
    std::ofstream(dir.File("broken.json"))
        << R"({"objects": [{"name": "Kept"}], "includes": ["missions/02.json"]})";
    std::ofstream(dir.File("badpart.json")) << R"({"objects": [
        {"name": "LevelManager", "children": [{"name": "1"}]}], "includes": ["missions/03.json"]})";
    // The parent is fine and only the position is wrong, so the refusal has to name a part that
    // was never placed.
    std::ofstream(dir.File("missions/03.json")) << R"({"objects": [
        {"name": "Group0", "parent": "LevelManager/1", "position": "here"}]})";
    std::ofstream(dir.File("badtemplate.json")) << R"({"objects": [
        {"name": "LevelManager", "children": [{"name": "1"}]}], "includes": ["missions/04.json"]})";
    // Nothing instances Soldier. Its layer of 99, above the highest allowed 31, is found only if
    // templates of included files are tried as well.
    std::ofstream(dir.File("missions/04.json")) << R"({"objects": [
        {"name": "Group0", "parent": "LevelManager/1"}],
        "templates": {"Soldier": {"name": "Soldier", "layer": 99}}})";

    test::TestWorld t;
    ASSERT_TRUE(t.world.scenes().LoadSceneFileNow(dir.File("mission.json")))
        << t.world.scenes().lastContentError();
    EXPECT_NE(t.Find("LevelManager/1/Group0/Enemy"), nullptr);

    // Read while the mission scene is running. The four refused scene loads and the additive one
    // below must all leave this number alone.
    const size_t before = t.world.objectCount();
    EXPECT_FALSE(t.world.scenes().LoadSceneFileNow(dir.File("escape.json")));
    EXPECT_NE(t.world.scenes().lastContentError().find("inside the scene's folder"),
              std::string::npos);
    EXPECT_FALSE(t.world.scenes().LoadSceneFileNow(dir.File("broken.json")));
    EXPECT_NE(t.world.scenes().lastContentError().find("02.json"), std::string::npos);
    EXPECT_FALSE(t.world.scenes().LoadSceneFileNow(dir.File("badpart.json")));
    EXPECT_NE(t.world.scenes().lastContentError().find("03.json: LevelManager/1/Group0: position:"),
              std::string::npos)
        << "a placed part is named by the path it would have: "
        << t.world.scenes().lastContentError();
    EXPECT_FALSE(t.world.scenes().LoadSceneFileNow(dir.File("badtemplate.json")));
    EXPECT_NE(t.world.scenes().lastContentError().find("04.json: templates/Soldier: layer:"),
              std::string::npos)
        << "an included file's templates are tried too: " << t.world.scenes().lastContentError();
    engine::SceneLoader loader(t.world, t.registry);
    std::string error;
    // Loaded directly instead of through an include, the same file must give the same line. The
    // LevelManager/1 it names is there in the mission scene, which is still running.
    EXPECT_FALSE(loader.LoadAdditive(dir.File("missions/04.json"), error));
    EXPECT_NE(error.find("04.json: templates/Soldier: layer:"), std::string::npos) << error;
    EXPECT_EQ(t.world.objectCount(), before) << "a refused include leaves nothing behind";
}

}  // namespace

namespace {

// A mission scene's templates seen by the mission files it includes.
class SharedTemplateTest : public ::testing::Test {
protected:
    // Runs before each test: the type has to be known before a load, and the folder has to exist
    // before Write is given a path inside it.
    SharedTemplateTest() {
        RegisterProbe(t.registry);
        std::filesystem::create_directories(dir.Path() / "missions");
    }
    // Opening the stream empties an existing file, so a test can write the same scene again and
    // load the new version.
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir.File(file)) << text;
    }
    // A scene holding the shared templates and including `mission`.
    void WriteScene(const std::string& scene, const std::string& soldier,
                    const std::string& mission) {
        // `soldier` is pasted in as a JSON object, while `mission` goes between quotes as a path.
        // The label "shared" and the count of 7 mark what comes from this file, so tests can tell
        // it from a mission's own template of the same name.
        Write(scene, R"({"objects": [{"name": "LevelManager", "children": [{"name": "1"}]}],
            "templates": {
              "Soldier": )" +
                         soldier + R"(,
              "Cover": {"name": "Cover", "components": [{"type": "Probe", "fields": {"count": 1, "label": "shared"}}]},
              "Bullet": {"name": "Bullet", "components": [{"type": "Probe", "fields": {"count": 7}}]}},
            "includes": [")" +
                         mission + R"("]})");
    }
    // Turns the scene manager's bool and stored message into one string, empty on success, so that
    // a failed comparison prints the reason.
    std::string Load(const std::string& scene) {
        return t.world.scenes().LoadSceneFileNow(dir.File(scene))
                   ? ""
                   : t.world.scenes().lastContentError();
    }
    // Null both when nothing is found at the path and when the object there has no Probe.
    Probe* ProbeAt(const std::string& path) {
        GameObject* go = t.Find(path);
        return go ? go->GetComponent<Probe>() : nullptr;
    }
    // Its "spawnable" names Bullet, which WriteScene defines in the same scene file.
    static constexpr const char* kSoldier = R"({"name": "Soldier", "components": [
        {"type": "Probe", "fields": {"count": 1, "label": "soldier", "spawnable": "Bullet"}}],
        "children": [{"name": "Head"}]})";
    // Declared before the world and therefore destroyed after it, so the world never outlives the
    // folder its scenes came from.
    test::TempDir dir;
    test::TestWorld t;
};

TEST_F(SharedTemplateTest, AMissionUsesTheScenesTemplatesWithItsOwnOverridesAndItsOwnFirst) {
    WriteScene("mission.json", kSoldier, "missions/01.json");
    // Four kinds of use in one file: an instance left as it is, one that overrides a field, a
    // template of the mission's own built on a shared one, and one that has the same name as a
    // shared one.
    Write("missions/01.json",
          R"({"objects": [{"name": "Group0", "parent": "LevelManager/1", "children": [
          {"instance": "Soldier", "name": "Plain"},
          {"instance": "Soldier", "name": "Tough", "components": [{"type": "Probe", "fields": {"count": 5}}]},
          {"instance": "Sniper", "name": "Sniper"},
          {"instance": "Cover", "name": "Cover"}]}],
        "templates": {
          "Cover": {"name": "Cover", "components": [{"type": "Probe", "fields": {"count": 2, "label": "own"}}]},
          "Sniper": {"instance": "Soldier", "components": [{"type": "Probe", "fields": {"count": 1, "speed": 9}}]}}})");
    ASSERT_EQ(Load("mission.json"), "");

    const std::string group = "LevelManager/1/Group0/";
    Probe* plain = ProbeAt(group + "Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->label, "soldier");
    EXPECT_EQ(plain->count, 1);
    EXPECT_NE(t.Find(group + "Plain/Head"), nullptr);
    // With the label checked next, this shows that an override is merged into the template's Probe
    // field by field: 5 comes from the instance and "soldier" from the template.
    EXPECT_EQ(ProbeAt(group + "Tough")->count, 5) << "the instance's override";
    EXPECT_EQ(ProbeAt(group + "Tough")->label, "soldier") << "fields not overridden stay";
    // Two steps deep: the instance uses the mission's Sniper, which is an instance of the scene's
    // Soldier. The speed comes from the first and the label from the second.
    EXPECT_FLOAT_EQ(ProbeAt(group + "Sniper")->speed, 9.0f)
        << "a mission's own template on a shared one";
    EXPECT_EQ(ProbeAt(group + "Sniper")->label, "soldier");
    EXPECT_EQ(ProbeAt(group + "Cover")->label, "own") << "the file's own template wins";

    // The shared soldier's bullet comes from the file that defines it.
    GameObject* bullet = engine::Instantiate(t.world, plain->spawnable);
    ASSERT_NE(bullet, nullptr);
    // The mission file has no Bullet, so the 7 can come only from the scene's template.
    EXPECT_EQ(bullet->GetComponent<Probe>()->count, 7);
}

TEST_F(SharedTemplateTest, ASpawnedMissionTemplateStillSeesTheScenesTemplates) {
    WriteScene("mission.json", kSoldier, "missions/01.json");
    // Flare is defined in the mission file, but the Bullet inside it only in the scene file. The
    // spawn happens after loading is over, so the template has to keep its way to both.
    Write("missions/01.json", R"({"objects": [{"name": "Launcher", "parent": "LevelManager/1",
          "components": [{"type": "Probe", "fields": {"count": 1, "spawnable": "Flare"}}]}],
        "templates": {"Flare": {"name": "Flare", "children": [{"instance": "Bullet", "name": "Spark"}]}}})");
    ASSERT_EQ(Load("mission.json"), "");
    GameObject* flare = engine::Instantiate(t.world, ProbeAt("LevelManager/1/Launcher")->spawnable);
    ASSERT_NE(flare, nullptr);
    // Checked first because the next line goes through the result of the same lookup.
    ASSERT_NE(flare->transform().Find("Spark"), nullptr);
    EXPECT_EQ(flare->transform().Find("Spark")->gameObject().GetComponent<Probe>()->count, 7);
}

TEST_F(SharedTemplateTest, RefusalsInsideASharedTemplateNameTheFileThatDefinesIt) {
    struct Case {
        const char* soldier;
        const char* expected;  // after "mission.json: "
    };
    // Three places to fail inside the shared template: a property of the object, a reference in a
    // component, and an instance nested below it. The path says where the copy was being placed,
    // while the file name says where the template was written.
    const Case cases[] = {
        {R"({"name": "Soldier", "layer": 99})", "LevelManager/1/Group0/Soldier: layer: "},
        {R"({"name": "Soldier", "components": [{"type": "Probe", "fields": {"count": 1, "target": "#nobody"}}]})",
         "LevelManager/1/Group0/Soldier: target: dangling reference"},
        {R"({"name": "Soldier", "children": [{"instance": "Nothing"}]})",
         "LevelManager/1/Group0/Soldier: instance: unknown template \"Nothing\""},
    };
    // Written once and valid throughout; only the scene file changes from case to case, so each
    // refusal comes from the soldier put into it.
    Write("missions/01.json", R"({"objects": [{"name": "Group0", "parent": "LevelManager/1",
          "children": [{"instance": "Soldier"}]}]})");
    for (const Case& c : cases) {
        // Adds the soldier's JSON to any failure in this pass, which shows which of the cases
        // broke.
        SCOPED_TRACE(c.soldier);
        WriteScene("mission.json", c.soldier, "missions/01.json");
        const std::string error = Load("mission.json");
        EXPECT_NE(error.find(std::string("mission.json: ") + c.expected), std::string::npos)
            << error;
        // The mission file merely places the soldier, so its name must not appear anywhere in the
        // line.
        EXPECT_EQ(error.find("01.json"), std::string::npos) << error;
    }
    // No load in this test succeeds and the fixture's world starts empty, so the count must still
    // be zero.
    EXPECT_EQ(t.world.objectCount(), 0u) << "nothing of a refused scene stays";
}

TEST_F(SharedTemplateTest, AnIncludedFilesTemplatesAreNotSeenByItsIncluderOrItsSiblings) {
    // First half: the scene uses a template that only its included file defines. Templates are
    // passed down to included files, not back up.
    Write("mission.json", R"({"objects": [{"name": "LevelManager", "children": [{"name": "1"}]},
        {"instance": "Mine"}], "includes": ["missions/01.json"]})");
    Write("missions/01.json", R"({"objects": [], "templates": {"Mine": {"name": "Mine"}}})");
    EXPECT_NE(Load("mission.json").find("unknown template \"Mine\""), std::string::npos);

    // Second half: 01.json is listed first, so its Mine comes earlier than 02.json's use of it and
    // must still be unknown there.
    Write("mission.json", R"({"objects": [{"name": "LevelManager", "children": [{"name": "1"}]}],
        "includes": ["missions/01.json", "missions/02.json"]})");
    Write("missions/02.json", R"({"objects": [{"instance": "Mine", "parent": "LevelManager/1"}]})");
    // The entry gives no name and its template is unknown, so the path stops at the parent it was
    // meant for, LevelManager/1.
    EXPECT_NE(
        Load("mission.json").find("02.json: LevelManager/1: instance: unknown template \"Mine\""),
        std::string::npos)
        << t.world.scenes().lastContentError();
}

}  // namespace
