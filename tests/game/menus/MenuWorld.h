#pragma once

// The game's own menu scenes, loaded from content in a test world whose
// build list is the game's: a menu that steps forward or back lands in the
// real scene next to it.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameConstantsLocal.h"
#include "support/TestWorld.h"

namespace menus_test {

enum Scene { kSplash = 0, kMainMenu, kModeSelection, kLevelSelection, kGunShop, kMission };

inline std::vector<std::string> GameBuildList() {
    std::vector<std::string> list;
    for (const char* name :
         {"splash", "main_menu", "mode_selection", "level_selection", "gun_shop", "mission"})
        list.push_back(fmt::format("{}/scenes/{}.json", LONGSHOT_TEST_CONTENT_DIR, name));
    return list;
}

class MenuTest : public ::testing::Test {
protected:
    test::TestWorld t;

    void SetUp() override { t.world.scenes().SetBuildList(GameBuildList()); }
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }

    // Loads a scene of the build order and runs its first frame (Start).
    void Open(Scene scene) {
        ASSERT_TRUE(t.world.scenes().LoadSceneNow(scene)) << t.world.scenes().lastContentError();
        t.world.Step();
    }
    int ActiveScene() { return t.world.scenes().activeScene().buildIndex; }

    engine::GameObject& At(const std::string& path) {
        engine::GameObject* go = t.Find(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) throw std::runtime_error("no object " + path);
        return *go;
    }
    bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    std::string TextAt(const std::string& path) {
        auto* text = At(path).GetComponent<engine::Text>();
        return text ? text->text() : "<no text>";
    }
    // A tap on the control at `path`, then the frame it lands in.
    engine::ClickResult Tap(const std::string& path) {
        const engine::ClickResult r = engine::ui::Click(t.world, path);
        t.world.Step();
        return r;
    }
};

}  // namespace menus_test
