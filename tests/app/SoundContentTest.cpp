// The sounds the shipped scenes name are all made by content/sounds.json,
// as long as the scenes say they are; and each mission hears its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "game/mission/GamePlay.h"
#include "support/app/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;

// Compares the sounds named in the scene files with the samples the sound bank makes from its
// recipes, then checks which ambience a loaded mission plays. FindClips walks a scene's JSON and
// recognises a clip by its shape alone, ShippedClips does this for the JSON files below the scenes
// folder, and the test asks the bank for each name found. The file name travels with the clip so
// that a failure says where to look.
struct NamedClip {
    std::string file;
    std::string name;
    double length;
};

// Every {"name": ..., "length": ...} in a scene file: the shape of a clip.
void FindClips(const nlohmann::json& j, const std::string& file, std::vector<NamedClip>& out) {
    if (j.is_object()) {
        // An object with a third member is not taken for a clip, but the walk still goes on into
        // its values.
        if (j.size() == 2 && j.contains("name") && j.contains("length") && j["name"].is_string() &&
            j["length"].is_number())
            out.push_back({file, j["name"].get<std::string>(), j["length"].get<double>()});
        for (const auto& [key, value] : j.items()) FindClips(value, file, out);
    } else if (j.is_array()) {
        for (const auto& value : j) FindClips(value, file, out);
    }
}

// Searches subfolders too and keeps duplicates: a clip named in several scenes appears once for
// each, so each stated length is checked.
std::vector<NamedClip> ShippedClips() {
    std::vector<NamedClip> clips;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(LONGSHOT_TEST_CONTENT_DIR) / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, broken JSON comes back as a discarded value. The expectation
        // reports the file, FindClips finds nothing in it, and the remaining files are still read.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << entry.path();
        FindClips(doc, entry.path().filename().string(), clips);
    }
    return clips;
}

TEST(SoundContent, EveryClipTheScenesNameIsMadeAndAsLongAsTheySay) {
    engine::SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.LoadFile(std::string(LONGSHOT_TEST_CONTENT_DIR) + "/sounds.json", error))
        << error;
    const std::vector<NamedClip> clips = ShippedClips();
    // Guards against a pass on nothing: if the clip's shape in the scenes changed, the list would
    // be empty and the loop below would check no clip.
    ASSERT_GT(clips.size(), 40u);
    std::set<std::string> names;
    for (const NamedClip& c : clips) {
        SCOPED_TRACE(c.file + ": " + c.name);
        names.insert(c.name);
        const engine::ClipSamples* made = bank.Get(c.name);
        ASSERT_NE(made, nullptr) << "no recipe";
        // The silent model stops a source after the length content gives.
        EXPECT_NEAR(made->seconds(), c.length, 1.0 / 60.0);
    }
    // The guns each fire a sound of their own, plain and silenced.
    for (const char* gun : {"scout", "ranger", "trooper", "warden", "raider", "hawk", "falcon",
                            "kestrel", "osprey", "condor", "harrier", "peregrine"}) {
        // These names come from the scenes, not from the bank. Together with the loop above, this
        // shows that a gun's sound is both used and made.
        EXPECT_TRUE(names.count(std::string("shot_") + gun)) << gun;
        EXPECT_TRUE(names.count(std::string("shot_") + gun + "_silenced")) << gun;
    }
}

// Missions 20 and 21 lie on either side of the change of place, and 1 and 50 are the ends, so a
// boundary moved by one mission fails.
TEST(SoundContent, ForestMissionsHearTheForestAndCityMissionsTheCity) {
    struct Case {
        int mission;
        const char* clip;
    } cases[] = {{1, "forest_ambience"},
                 {20, "forest_ambience"},
                 {21, "city_ambience"},
                 {50, "city_ambience"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        test::HeadlessGame::Options newSave;
        newSave.storySeen = false;
        test::HeadlessGame game(newSave);
        ASSERT_TRUE(game.LoadMission(c.mission));
        game.world().Step(2);
        const GamePlay* gp = game.world().FindObjectOfType<GamePlay>();
        ASSERT_NE(gp, nullptr);
        ASSERT_TRUE(gp->forestSound);
        // The forest and city ambience play through the same source, so its clip, not the field's
        // name, tells which place is heard.
        EXPECT_EQ(gp->forestSound->clip.name, c.clip);
        EXPECT_TRUE(gp->forestSound->isPlaying());
        EXPECT_TRUE(gp->forestSound->loop);
    }
}

}  // namespace
