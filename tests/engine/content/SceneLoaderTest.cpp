#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Template.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Ref;

class Probe : public engine::Behaviour {
public:
    int count = 0;
    float speed = 1.5f;
    std::string label = "none";
    Ref<GameObject> target;
    Ref<Probe> partner;
    std::vector<Ref<engine::Transform>> points;
    engine::Template spawnable;
    int awakeSawTarget = -1;

    void Awake() override { awakeSawTarget = target ? 1 : 0; }
};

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
    SceneLoaderTest() { RegisterProbe(t.registry); }
    test::TestWorld t;
};

TEST_F(SceneLoaderTest, BuildsTreeFieldsAndReferencesBeforeAwake) {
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
    EXPECT_EQ(p->partner.get(), t.Find("Root/B")->GetComponent<Probe>());
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[0].get(), &t.Find("Root")->transform());
    EXPECT_EQ(p->awakeSawTarget, 1);
    EXPECT_EQ(a->layer, 13);
    EXPECT_EQ(a->tag, "Player");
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
    const char* what;
    const char* json;
    const char* mustContain;  // a part of the refusal line
};

class BadContentTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadContentTest, IsRefusedWithOneLineAndLeavesNothing) {
    test::TestWorld t;
    RegisterProbe(t.registry);
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Existing"}]})"), "");
    const size_t before = t.world.objectCount();

    std::string error = t.LoadScene(GetParam().json, "bad.json");
    EXPECT_NE(error.find("bad.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mustContain), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(t.world.objectCount(), before);
    EXPECT_NE(t.Find("Existing"), nullptr) << "a refused file leaves the old scene in place";
}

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
        BadFile{
            "wrong type",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": "three"}}]}]})",
            "A: count: expected a whole number"},
        BadFile{
            "unknown field",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 1, "cuont": 2}}]}]})",
            "A: cuont: unknown field"},
        BadFile{
            "dangling reference",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 1, "target": "#ghost"}}]}]})",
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
        BadFile{"objects missing", R"({"name": "x"})", "objects: expected an array"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(SceneLoaderTest, RefusedSceneFileKeepsTheRunningSceneAndSaysWhy) {
    ASSERT_EQ(t.LoadScene(R"({"objects": [{"name": "Keep"}]})"), "");
    EXPECT_FALSE(
        t.world.scenes().LoadSceneFileNow(std::string(LONGSHOT_TEST_FIXTURES) + "/missing.json"));
    EXPECT_NE(t.world.scenes().lastContentError().find("missing.json"), std::string::npos);
    EXPECT_NE(t.Find("Keep"), nullptr);
}

}  // namespace

namespace {

TEST(SceneIncludeTest, IncludedFilesPlaceTheirPartsUnderTheScenesObjects) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "missions");
    std::ofstream(dir.File("mission.json")) << R"({"objects": [
        {"name": "LevelManager", "children": [{"name": "1"}, {"name": "2"}]}],
        "includes": ["missions/01.json"]})";
    std::ofstream(dir.File("missions/01.json")) << R"({"objects": [
        {"name": "Group0", "parent": "LevelManager/1", "children": [{"name": "Enemy"}]}]})";
    std::ofstream(dir.File("escape.json")) << R"({"objects": [], "includes": ["../mission.json"]})";
    std::ofstream(dir.File("broken.json"))
        << R"({"objects": [{"name": "Kept"}], "includes": ["missions/02.json"]})";
    std::ofstream(dir.File("badpart.json")) << R"({"objects": [
        {"name": "LevelManager", "children": [{"name": "1"}]}], "includes": ["missions/03.json"]})";
    std::ofstream(dir.File("missions/03.json")) << R"({"objects": [
        {"name": "Group0", "parent": "LevelManager/1", "position": "here"}]})";

    test::TestWorld t;
    ASSERT_TRUE(t.world.scenes().LoadSceneFileNow(dir.File("mission.json")))
        << t.world.scenes().lastContentError();
    EXPECT_NE(t.Find("LevelManager/1/Group0/Enemy"), nullptr);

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
    EXPECT_EQ(t.world.objectCount(), before) << "a refused include leaves nothing behind";
}

}  // namespace
