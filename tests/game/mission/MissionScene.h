/*
 * Writes a whole mission scene as JSON text, loads it through the engine's own loader and gives
 * tests a fixture to drive it with. The small helpers each return one piece of JSON, and SceneJson
 * nests them and returns the text. Objects refer to each other by slash-separated paths, so
 * renaming or moving one means changing each path that names it, in the tests as well.
 * MissionTest::Load sets the level number, loads the text and activates the scene; StartRunning
 * goes on through the first frame and the briefing.
 */
#pragma once

// A small mission scene for the mission controller's tests: the player
// character with three guns, the camera, the 50 start poses and mission
// sets, the scenery materials and skies, and the HUD with its panels and
// buttons bound to GamePlay's handlers.

#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/SceneIndex.h"
#include "game/mission/GamePlay.h"
#include "game/player/CharacterHealth.h"
#include "kits/third_person/Crosshair.h"
#include "kits/third_person/Gun.h"
#include "kits/third_person/ThirdPersonController.h"
#include "support/TestWorld.h"

namespace mission_test {

using Json = nlohmann::json;

// Keys are written only when they differ from the default: no component or child list when it is
// empty, and "active" just for objects that start off. Callers often pass {} to skip an argument,
// which arrives as null rather than as an empty array, so both are tested for.
inline Json Obj(const std::string& name, Json components = Json::array(),
                Json children = Json::array(), bool active = true) {
    Json o = {{"name", name}};
    if (!components.is_null() && !components.empty()) o["components"] = std::move(components);
    if (!children.is_null() && !children.empty()) o["children"] = std::move(children);
    if (!active) o["active"] = false;
    return o;
}
// Without fields the key is left out, so the component keeps its own defaults.
inline Json Comp(const std::string& type, Json fields = Json::object()) {
    Json c = {{"type", type}};
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}
// The target is the root object named GamePlay that SceneJson adds at the end. Only a null arg
// means "no argument": the gun button with index 0 still gets its "arg", because a JSON 0 is not
// null.
inline Json ButtonTo(const std::string& method, Json arg = nullptr) {
    Json call = {{"target", "GamePlay"}, {"method", method}};
    if (!arg.is_null()) call["arg"] = std::move(arg);
    // The list is made with Json::array because nested braces alone can be read as key and value
    // pairs and turn into an object.
    return Comp("Button", {{"onClick", Json::array({call})}});
}
inline Json TextComp(const std::string& text = "") {
    return Comp("Text", {{"text", text}});
}
// The name serves both the object and its clip. playOnAwake is off, so a sound that is heard in a
// test was started by code and not by the scene loading.
inline Json Sound(const std::string& name, bool loop = false) {
    return Obj(name, {Comp("AudioSource", {{"clip", {{"name", name}, {"length", 0.5}}},
                                           {"playOnAwake", false},
                                           {"loop", loop}})});
}
// A health bar whose image beats its heart in the low state; the bar itself
// carries the warning animation.
inline Json HealthBarObj(const std::string& name, Json bar) {
    // One object carries both the looping heartbeat and the bar's image, so the path ending in
    // /Fill leads to either. Sound always writes a component list, which is why the image can
    // simply be appended.
    Json fill = Sound("Fill", true);
    fill["components"].push_back(Comp("Image"));
    Json warning = Comp("Animator", {{"controller", "Warning"}});
    // "enabled" belongs beside "type" on the component, not among its fields, so it is set here by
    // hand. The warning animation starts switched off.
    warning["enabled"] = false;
    return Obj(name, {warning, Comp("MissionHealthBar", std::move(bar))}, {fill});
}
inline Json MaterialObj(const std::string& name, Json color, const std::string& texture) {
    return Obj(name, {Comp("Material", {{"color", std::move(color)}, {"mainTexture", texture}})});
}

// These names are the stem for three sets of materials: the shared one, and the Forest and City
// versions with the setting put in front. The loop over them below counts to 6, and the zone
// entries spell the same names out, so an added material has to be entered there too.
inline const char* const kSharedMaterials[] = {"Container", "Floor",    "Hurdle",
                                               "Road",      "RoadPath", "StreetHouse"};

struct SceneOptions {
    // Set apart from the number of names below, so a test can make the two differ. Neither changes
    // the guns the player carries, of which there are three.
    int gunButtons = 4;  // gun buttons in the gun panel
    int guns = 4;        // names in gunsName
    // With this set, the scene gains an Ally root whose Body holds the health and the bar; the HUD
    // parts it refers to are there either way.
    bool ally = false;   // an ally to protect, marked for the controller
    // The rating page's settings; empty leaves them unset.
    std::string storePagePrefix = "market://details?id=";
    std::string applicationIdentifier = "org.example.longshot";
};

// Builds the object list from the player to the controller and returns it as text. Paths may point
// ahead: the ally names parts of the Canvas and the buttons name GamePlay, both added later, so
// references must be resolved once all objects exist.
inline std::string SceneJson(const SceneOptions& options = {}) {
    Json objects = Json::array();

    // The player character starts switched off; set-up switches it on.
    Json guns = Json::array();
    Json weapons = Json::array();
    // Makes Gun0 to Gun2, named G0 to G2, and lists the path of each for the controller's Weapons
    // in the same order. The path has to match the nesting used just below, Player, then Guns,
    // then the gun.
    for (int i = 0; i < 3; ++i) {
        guns.push_back(
            Obj("Gun" + std::to_string(i), {Comp("Gun", {{"Name", fmt::format("G{}", i)}})}));
        weapons.push_back("Player/Guns/Gun" + std::to_string(i));
    }
    objects.push_back(
        Obj("Player",
            {Comp("ThirdPersonController", {{"Weapons", weapons}}),
             Comp("CharacterHealth", {{"Health", 100}, {"MaxHealth", 100}, {"IsPlayer", true}})},
            {Obj("Guns", {}, guns)}, false));
    Json camera = Obj("MainCamera", {Comp("Camera", {{"farClipPlane", 900}})});
    // Obj has no parameter for a tag, so it is added to the finished object.
    camera["tag"] = "MainCamera";
    objects.push_back(camera);
    // Health and bar sit on the child Body, not on the Ally root, so the bar's target is
    // Ally/Body. The bar, revive button and zoom button it names start hidden in the HUD.
    if (options.ally) {
        objects.push_back(Obj(
            "Ally", {},
            {Obj("Body",
                 {Comp("CharacterHealth", {{"Health", 400}, {"MaxHealth", 400}, {"IsAlly", true}}),
                  Comp("MissionHealthBar", {{"Target", "Ally/Body"},
                                            {"enemyHealthImage", "Canvas/HUD/AllyHealth/Fill"},
                                            {"ReviveBtn", "Canvas/HUD/AllyRevive"}}),
                  Comp("EnableAllyHealthBar", {{"AllyHealth", "Canvas/HUD/AllyHealth"},
                                               {"ZoomButton", "Canvas/HUD/Zoom"}})})}));
    }

    Json starts = Json::array();
    Json sets = Json::array();
    // Missions count from 1 while children count from 0, so mission n has its start and its set at
    // child index n - 1.
    for (int n = 1; n <= 50; ++n) {
        Json p = Obj("Start" + std::to_string(n));
        // Every start gets a pose of its own, so a test can tell from the player's place which one
        // was used: mission 3 starts at (3, 0, 6), turned 3 degrees about y.
        p["position"] = {n, 0, 2 * n};
        p["rotation"] = {0, n, 0};
        starts.push_back(p);
        // Each mission set starts off, so a set that is on later was switched on by code.
        sets.push_back(Obj("Mission" + std::to_string(n), {}, {}, false));
    }
    objects.push_back(Obj("PositionManager", {}, starts, false));
    objects.push_back(Obj("LevelManager", {}, sets, false));
    objects.push_back(Obj("IndicatorHelperRoot", {}, {Obj("IndicatorHelper")}));

    Json materials = Json::array();
    // The shared materials start white and without a texture, a look that none of the setting
    // versions has, so applying a setting shows up in both colour and texture.
    for (const char* m : kSharedMaterials) materials.push_back(MaterialObj(m, "#FFFFFF", ""));
    for (int i = 0; i < 6; ++i) {
        const std::string part = kSharedMaterials[i];
        // For "Road" this gives ForestRoad in green with texture forest_Road, and below it
        // CityRoad in grey with city_Road.
        materials.push_back(MaterialObj("Forest" + part, "#00FF00", "forest_" + part));
        materials.push_back(MaterialObj("City" + part, "#808080", "city_" + part));
    }
    materials.push_back(MaterialObj("ForestSky", "#00AA00", "forest_sky"));
    materials.push_back(MaterialObj("CitySky", "#AAAAAA", "city_sky"));
    objects.push_back(Obj("Materials", {}, materials));

    Json gunButtons = Json::array();
    // Each button passes its own index to the handler and has a label, a lock and a mark as
    // children; the mark starts hidden. The label has the same form as the names in gunsName, G0
    // for index 0.
    for (int i = 0; i < options.gunButtons; ++i) {
        gunButtons.push_back(Obj("Gun" + std::to_string(i), {ButtonTo("OnClickGunButton(int)", i)},
                                 {Obj("Label", {TextComp(fmt::format("G{}", i))}), Obj("Lock"),
                                  Obj("Mark", {}, {}, false)}));
    }
    // Back and Title share the holder with the gun buttons and come after them, so child i is gun
    // button i, but the child count is two more than the number of guns.
    gunButtons.push_back(Obj("Back", {ButtonTo("OnClickGunSelectionBack")}));
    gunButtons.push_back(Obj("Title", {TextComp("Select gun")}));

    // The animator declares the Bool parameter "Start" and no controller, so a test can read
    // whether the timer's animation was asked for.
    Json timeText = Obj(
        "TimeText",
        {TextComp(),
         Comp("Animator", {{"parameters", Json::array({{{"name", "Start"}, {"type", "Bool"}}})}})});
    // Parts whose last argument is false start hidden, so a test that finds one shown knows that
    // the mission showed it. The revive statement and both revive buttons are among them.
    Json hud = Obj(
        "HUD", {},
        {timeText, Obj("Kills", {TextComp()}), Obj("Pause", {ButtonTo("OnClickPause")}),
         Obj("GunButton", {ButtonTo("OnClickGunButton")}), Obj("Crosshair", {Comp("Crosshair")}),
         Obj("Indicator", {Comp("RectTransform"), Comp("Image")}), Obj("Scope", {Comp("Image")}),
         Obj("HealthBG", {}, {}, false), Obj("HealthPlus", {}, {}, false),
         Obj("NextDestination", {}, {}, false),
         HealthBarObj("PlayerHealth", {{"Target", "Player"},
                                       {"playerHealthImage", "Canvas/HUD/PlayerHealth/Fill"},
                                       {"ReviveBtn", "Canvas/HUD/Revive"}}),
         Obj("Revive", {ButtonTo("OnClickReviveButton")}, {}, false),
         Obj("ReviveStatement", {TextComp("No video right now.")}, {}, false),
         Obj("AllyHealth", {}, {Obj("Fill", {Comp("Image")})}, false),
         Obj("AllyRevive", {ButtonTo("OnClickReviveButton")}, {}, false),
         Obj("Zoom", {}, {}, false)});
    // The HUD is the one part that starts visible; the panels and the fade image start off and are
    // opened by the running mission. A button in a closed panel is therefore not shown until its
    // panel is.
    Json canvas = Obj(
        "Canvas", {Comp("Canvas")},
        {hud,
         Obj("ObjectivePanel", {},
             {Obj("Ok", {ButtonTo("OnClickObjectivePanelOk")}), Obj("MissionNo", {TextComp()}),
              Obj("Statement", {TextComp(), Comp("TextTyper")})},
             false),
         Obj("PausePanel", {},
             {Obj("Resume", {ButtonTo("OnClickResume")}),
              Obj("Restart", {ButtonTo("OnClickRestart")}), Obj("Exit", {ButtonTo("OnClickExit")}),
              Obj("Statement", {TextComp()})},
             false),
         Obj("SelectGunPanel", {}, {Obj("Holder", {}, gunButtons)}, false),
         Obj("LevelClearedPanel", {},
             {Obj("CashEarnStatement", {TextComp()}), Obj("Next", {ButtonTo("OnClickNextLevel")})},
             false),
         Obj("LevelFailedPanel", {}, {Obj("SecondChance", {ButtonTo("LevelFailed")})}, false),
         Obj("RevivePanel",
             {Comp("PanelAnimation",
                   {{"length", 2.0},
                    {"onComplete", Json::array({{{"target", "GamePlay"},
                                                 {"method", "OnCompleteReviveAnim"}}})}})},
             {Obj("TimeAnim", {}, {}, false), Obj("LifeAnim", {}, {}, false),
              Obj("Revive", {ButtonTo("OnClickReviveButton")})},
             false),
         Obj("RatePanel", {},
             {Obj("Rate", {ButtonTo("OnClickRate")}), Obj("Cross", {ButtonTo("OnClickRateCross")})},
             false),
         Obj("Fade", {Comp("Image")}, {}, false),
         Obj("LoadingPanel", {}, {Obj("Bar", {Comp("Image", {{"fillAmount", 0}})})}, false)});
    objects.push_back(canvas);
    // Only the forest sound loops here, being the background; the other four are played once per
    // event.
    objects.push_back(Obj("Sounds", {},
                          {Sound("Click"), Sound("Objective"), Sound("Forest", true),
                           Sound("MissionComplete"), Sound("MissionFailed")}));
    // Kept on an active root object of its own, while the fade image it drives starts switched
    // off. Both fields give the same path, one for the object and one for the Image on it.
    objects.push_back(Obj("DeathFade", {Comp("MissionDeathFade", {{"fadeObject", "Canvas/Fade"},
                                                                  {"fadeImage", "Canvas/Fade"},
                                                                  {"fadeTime", 1.0},
                                                                  {"hideDelay", 1.0}})}));

    // The default of four names goes one past the player's three guns, so G3 has a name and a
    // button but no gun on the character.
    Json names = Json::array();
    for (int i = 0; i < options.guns; ++i) names.push_back(fmt::format("G{}", i));
    // The order decides the index: entry 0 is the forest and entry 1 the city. Each entry names
    // the six materials of its setting by path.
    Json zone = Json::array();
    for (const char* setting : {"Forest", "City"}) {
        std::string s = setting;
        zone.push_back({{"containerTexture", "Materials/" + s + "Container"},
                        {"floorTexture", "Materials/" + s + "Floor"},
                        {"hurdleTexture", "Materials/" + s + "Hurdle"},
                        {"roadTexture", "Materials/" + s + "Road"},
                        {"roadPathTexture", "Materials/" + s + "RoadPath"},
                        {"streetHouseTexture", "Materials/" + s + "StreetHouse"}});
    }
    // The keys must match the controller's field names letter for letter, with their mixed
    // capitals. Most values are paths, and one path may serve several fields, as the HUD's
    // Indicator does for both its rotation and its image. Two are not paths into the scene:
    // gunsName is a list of plain names, and headshotObject names the template added at the end.
    Json fields = {
        {"playerCharacter", "Player"},
        {"buttonClickSoundGP", "Sounds/Click"},
        {"objectiveSound", "Sounds/Objective"},
        {"forestSound", "Sounds/Forest"},
        {"missionCompleteSound", "Sounds/MissionComplete"},
        {"MissionFailedSound", "Sounds/MissionFailed"},
        {"ratePanel", "Canvas/RatePanel"},
        {"reviveTimeAnim", "Canvas/RevivePanel/TimeAnim"},
        {"reviveLifeAnim", "Canvas/RevivePanel/LifeAnim"},
        {"nextButton", "Canvas/LevelClearedPanel/Next"},
        {"reviveBTN", "Canvas/HUD/Revive"},
        {"cashEarnStatement", "Canvas/LevelClearedPanel/CashEarnStatement"},
        {"reviveStatement", "Canvas/HUD/ReviveStatement"},
        {"playerHealth", "Canvas/HUD/PlayerHealth"},
        {"UiCanvas", "Canvas"},
        {"nextDestinationButton", "Canvas/HUD/NextDestination"},
        {"headshotObject", "Headshot"},
        {"pausePanel", "Canvas/PausePanel"},
        {"objectivePanel", "Canvas/ObjectivePanel"},
        {"levelClearedPanel", "Canvas/LevelClearedPanel"},
        {"levelFailedPanel", "Canvas/LevelFailedPanel"},
        {"selectGunPanel", "Canvas/SelectGunPanel"},
        {"revivePanel", "Canvas/RevivePanel"},
        {"loadingPanel", "Canvas/LoadingPanel"},
        {"healthBGImage", "Canvas/HUD/HealthBG"},
        {"healthPlus", "Canvas/HUD/HealthPlus"},
        {"TimeText", "Canvas/HUD/TimeText"},
        {"missionNo", "Canvas/ObjectivePanel/MissionNo"},
        {"missionStatementPaused", "Canvas/PausePanel/Statement"},
        {"killsText", "Canvas/HUD/Kills"},
        {"gunsName", names},
        {"missionStatementTyper", "Canvas/ObjectivePanel/Statement"},
        {"crosshair", "Canvas/HUD/Crosshair"},
        {"player", "Player"},
        {"cameraTransform", "MainCamera"},
        {"levelManager", "LevelManager"},
        {"positionManager", "PositionManager"},
        {"indicatorRotate", "Canvas/HUD/Indicator"},
        {"indicatorImage", "Canvas/HUD/Indicator"},
        {"indicatorHelperRoot", "IndicatorHelperRoot"},
        {"indicatorHelper", "IndicatorHelperRoot/IndicatorHelper"},
        {"disableObjects", {"Canvas/HUD/Pause", "Canvas/HUD/GunButton"}},
        {"disableImages", {"Canvas/HUD/Scope"}},
        {"loadingBar", "Canvas/LoadingPanel/Bar"},
        {"zoneTextures", zone},
        {"containerMaterial", "Materials/Container"},
        {"floorMaterial", "Materials/Floor"},
        {"hurdleMaterial", "Materials/Hurdle"},
        {"roadMaterial", "Materials/Road"},
        {"roadPathMaterial", "Materials/RoadPath"},
        {"streetHouseMaterial", "Materials/StreetHouse"},
        {"forestSkybox", "Materials/ForestSky"},
        {"citySkybox", "Materials/CitySky"},
    };
    // An empty option leaves the key out altogether instead of writing an empty text, so a test
    // can see the controller with the setting missing.
    if (!options.storePagePrefix.empty()) fields["storePagePrefix"] = options.storePagePrefix;
    if (!options.applicationIdentifier.empty())
        fields["applicationIdentifier"] = options.applicationIdentifier;
    // The name has to stay GamePlay, as the buttons, the revive panel's callback and Load all look
    // for it.
    objects.push_back(Obj("GamePlay", {Comp("GamePlay", fields)}));

    // The headshot text is a template and not an object, so nothing of that name is in the scene
    // until the controller makes one.
    Json doc = {{"name", "Mission"},
                {"objects", objects},
                {"templates", {{"Headshot", Obj("Headshot", {TextComp("HEADSHOT")})}}}};
    return doc.dump();
}

// Each test has a world of its own, so it starts from the initial shared state.
class MissionTest : public ::testing::Test {
protected:
    GameConstantsLocal& G() { return GameConstantsLocal::Of(t.world); }

    // Loads the scene for mission `levelNo` as the build list's mission
    // scene (index 5, where the ads facade sends its answers to GamePlay);
    // set-up has run, the first frame not.
    void Load(int levelNo, const SceneOptions& options = {}) {
        // Must come before the scene is activated, since set-up runs during activation and needs
        // to find the level number already in place.
        G().LevelNo = levelNo;
        auto scene = std::make_unique<engine::Scene>();
        scene->buildIndex = SceneIndex::Mission;
        std::string error;
        engine::SceneLoader loader(t.world, t.registry);
        loader.LoadText(SceneJson(options), "mission.json", *scene, error);
        // Checked before the scene is handed over, so a mistake in the JSON shows up with the
        // loader's own message. The ASSERT macros need a function that returns void, which is why
        // the controller is passed on through gp and not returned.
        ASSERT_EQ(error, "");
        // The world takes over the scene here, and the local pointer is empty afterwards.
        t.world.scenes().ActivateScene(std::move(scene));
        gp = t.Find("GamePlay")->GetComponent<GamePlay>();
        ASSERT_NE(gp, nullptr);
    }
    // Loads, runs mission start and dismisses the briefing: the mission runs.
    void StartRunning(int levelNo = 1, const SceneOptions& options = {}) {
        Load(levelNo, options);
        // The objective panel is off in the scene and is opened by mission start, so one frame has
        // to run before its Ok button can be clicked.
        t.world.Step();
        ASSERT_EQ(engine::ui::Click(t.world, "Canvas/ObjectivePanel/Ok"),
                  engine::ClickResult::Clicked);
    }

    // For paths the scene is known to hold, since a reference cannot stand for "not found". To
    // test that something is absent, use t.Find, which gives null.
    engine::GameObject& Get(const std::string& path) {
        engine::GameObject* go = t.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }
    // Looks the object up with the overload above and then its component, so a failure tells a
    // wrong path from a missing component.
    template <class T>
    T& Get(const std::string& path) {
        T* c = Get(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // Looks at the whole chain of parents: a button that is itself active counts as not shown
    // while its panel is closed.
    bool Shown(const std::string& path) { return Get(path).activeInHierarchy(); }
    const std::string& TextAt(const std::string& path) { return Get<engine::Text>(path).text(); }
    CharacterHealth& PlayerHealth() { return Get<CharacterHealth>("Player"); }

    test::TestWorld t;
    // Set by Load and null before it. The scene owns the controller, so this pointer is good only
    // as long as that scene stays loaded.
    GamePlay* gp = nullptr;
};

}  // namespace mission_test
