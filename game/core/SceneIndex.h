#pragma once

// The scenes of the build order, by their index in it.
struct SceneIndex {
    static constexpr int Splash = 0;
    static constexpr int MainMenu = 1;
    static constexpr int ModeSelection = 2;
    static constexpr int LevelSelection = 3;
    static constexpr int GunShop = 4;
    static constexpr int Mission = 5;
};

// Their files under content/scenes (".json" added), index for index.
inline constexpr const char* kBuildOrderScenes[] = {
    "splash", "main_menu", "mode_selection", "level_selection", "gun_shop", "mission",
};
static_assert(sizeof(kBuildOrderScenes) / sizeof(kBuildOrderScenes[0]) == SceneIndex::Mission + 1);
