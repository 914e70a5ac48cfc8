// Which component types content may name has one answer: the list in
// game/GameTypes. The program, the benchmarks and every test fixture
// register from it, and none re-lists types of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"
#include "game/GameTypes.h"
#include "support/TestWorld.h"
#include "support/app/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;

// The folder that holds the test content also holds the source folders scanned below. The defined
// path must not end in a slash, or parent_path would strip only that.
const fs::path kRoot = fs::path(LONGSHOT_TEST_CONTENT_DIR).parent_path();

// Fills a registry of its own from the list, so the result does not depend on any game or fixture.
std::vector<std::string> AllTypeNames() {
    engine::TypeRegistry registry;
    RegisterAllTypes(registry);
    return registry.TypeNames();
}

// One inactive object per type (nothing wakes), so any type loads on its
// own whatever its behaviour needs once awake.
std::string OneObjectPerType(const std::vector<std::string>& names) {
    // For Camera this adds an object "WithCamera", a name the fixture test uses to find it again.
    // The outermost braces after "components" make it a list with one entry.
    engine::Json objects = engine::Json::array();
    for (const std::string& name : names)
        objects.push_back(
            {{"name", "With" + name}, {"active", false}, {"components", {{{"type", name}}}}});
    return engine::Json{{"name", "every type"}, {"objects", objects}}.dump();
}

// Returns the loader's error, or an empty string on success. Only a scene that loaded is activated
// and handed to the world; after an error it is dropped. The file name is just the label given to
// the text.
std::string LoadInto(engine::World& world, const engine::TypeRegistry& registry,
                     const std::string& text) {
    auto scene = std::make_unique<engine::Scene>();
    std::string error;
    if (!engine::SceneLoader(world, registry).LoadText(text, "every_type.json", *scene, error))
        return error;
    world.scenes().ActivateScene(std::move(scene));
    return "";
}

// A sample, not the full list: it notices when a whole folder drops out of the registration, while
// a single lost type shows only if it is named here.
TEST(RegistrationTest, TheListHoldsEveryFoldersTypes) {
    const std::vector<std::string> names = AllTypeNames();
    const std::set<std::string> known(names.begin(), names.end());
    // One type of each folder that registers types.
    for (const char* name :
         {"Canvas", "AudioSource", "Camera", "BoxCollider", "NavMeshSource", "CharacterMotor",
          "Crosshair", "DeathFade", "TextTyper", "PlayerAutoMovement", "MissionAIFire",
          "MissionHealthBar", "GamePlay", "AdsManager"})
        EXPECT_TRUE(known.count(name)) << name << " is missing from RegisterAllTypes";
}

TEST(RegistrationTest, AFileUsingAnyRegisteredTypeLoadsInTheProgramAndInTheTestFixture) {
    const std::vector<std::string> names = AllTypeNames();
    const std::string text = OneObjectPerType(names);

    test::HeadlessGame game;
    // Compares vectors, so the order of the names has to agree as well as the names.
    EXPECT_EQ(game.session().registry().TypeNames(), names);
    EXPECT_EQ(LoadInto(game.world(), game.session().registry(), text), "");

    test::TestWorld fixture;
    EXPECT_EQ(fixture.registry.TypeNames(), names);
    EXPECT_EQ(LoadInto(fixture.world, fixture.registry, text), "");
    // An empty error alone would not show that each component was really made, so every object is
    // looked up and searched for an instance of its type. The objects are inactive, and Find has
    // to reach them all the same.
    for (const std::string& name : names) {
        engine::GameObject* go = fixture.Find("With" + name);
        ASSERT_NE(go, nullptr) << name;
        const engine::ComponentType* type = fixture.registry.Find(name);
        ASSERT_NE(type, nullptr) << name;
        bool found = false;
        for (const auto& c : go->components()) found = found || type->isInstance(*c);
        EXPECT_TRUE(found) << name << " was not attached";
    }
}

struct SourceLine {
    // Relative to kRoot, as in "game/GameTypes.cpp".
    std::string file;
    int line;
    std::string text;
};

// Reads every .cpp and .h file below the given folders. Lines of one file come in order, but the
// order of the files is unspecified, so callers must not rely on it. A folder that does not exist
// throws.
std::vector<SourceLine> SourceLines(const std::vector<std::string>& folders) {
    std::vector<SourceLine> out;
    for (const std::string& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            int n = 0;
            // The count goes up before the line is stored, so numbering starts at 1 as in an
            // editor.
            for (std::string text; std::getline(in, text);)
                out.push_back({fs::relative(entry.path(), kRoot).string(), ++n, text});
        }
    }
    return out;
}

// A fixture, benchmark or front end that lists types itself would disagree
// with the game sooner or later: they all take the one list instead.
TEST(RegistrationTest, NoFixtureBenchmarkOrFrontEndListsTypesOfItsOwn) {
    const std::vector<std::string> names = AllTypeNames();
    const std::set<std::string> gameTypes(names.begin(), names.end());
    // Matches a call such as RegisterSomeTypes( and also RegisterAllTypes( itself, so the loop
    // below has to tell the two apart.
    const std::regex folderCall(R"(\b(Register\w*Types)\s*\()");
    // Captures the quoted name, so that a test may still register types of its own under names the
    // game does not use.
    const std::regex relisted(R"(Register<[\w:]+>\s*\(\s*"(\w+)\")");
    // Matches a registry that is created, as in "TypeRegistry registry;", but not a reference to
    // one, where an ampersand follows the type.
    const std::regex ownRegistry(R"(\bTypeRegistry\s+\w+\s*[;{])");

    std::vector<std::string> faults;
    // Compared only after the scan, since a registry may be declared in a header and filled in the
    // source file, and either can be read first. This file is scanned too, and AllTypeNames puts
    // it in both sets.
    std::set<std::string> filesWithOwnRegistry, filesCallingTheList;
    // A class's header and source count as one place.
    auto unit = [](const std::string& file) { return fs::path(file).replace_extension().string(); };
    for (const SourceLine& s : SourceLines({"tests", "bench", "app"})) {
        // A cheap filter before the regexes. It is cut short at "Regist" because "Register" would
        // miss lines that only mention TypeRegistry.
        if (s.text.find("Regist") == std::string::npos) continue;
        const std::string where = s.file + ":" + std::to_string(s.line) + ": ";
        // Goes through every match, as one line can hold several calls.
        for (std::sregex_iterator m(s.text.begin(), s.text.end(), folderCall), end; m != end; ++m) {
            if ((*m)[1] == "RegisterAllTypes")
                filesCallingTheList.insert(unit(s.file));
            else
                faults.push_back(where + (*m)[1].str() +
                                 " lists one folder; call RegisterAllTypes");
        }
        for (std::sregex_iterator m(s.text.begin(), s.text.end(), relisted), end; m != end; ++m)
            if (gameTypes.count((*m)[1]))
                faults.push_back(where + "registers the game's own \"" + (*m)[1].str() +
                                 "\" again; RegisterAllTypes already has it");
        if (std::regex_search(s.text, ownRegistry)) filesWithOwnRegistry.insert(unit(s.file));
    }
    for (const std::string& file : filesWithOwnRegistry)
        if (!filesCallingTheList.count(file))
            faults.push_back(file + ".*: fills a TypeRegistry without RegisterAllTypes");

    // Inside the layers, only the list itself calls a folder's registration.
    for (const SourceLine& s : SourceLines({"engine", "kits", "game"})) {
        if (s.file == "game/GameTypes.cpp") continue;
        const std::string& t = s.text;
        if (t.find("Register") == std::string::npos) continue;
        // A line that declares or defines such a function looks like a call to the pattern, so it
        // is left out by its return type.
        if (t.find("void Register") != std::string::npos) continue;  // declarations
        std::smatch m;
        if (std::regex_search(t, m, folderCall))
            faults.push_back(s.file + ":" + std::to_string(s.line) + ": " + m[1].str() +
                             " is called outside game/GameTypes.cpp");
    }

    // Faults are gathered first and reported one by one without stopping, so a single run shows
    // them all.
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
