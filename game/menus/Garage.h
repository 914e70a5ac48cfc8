#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/ads/RewardedVideoShop.h"
#include "game/menus/Details.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class ProgressStore;
class Scrollbar;
class Text;
class Transform;
struct AsyncOperation;
template <class C>
class FieldTable;
}  // namespace engine

// The gun shop: one gun of the catalogue on show at a time, browsed with
// wrap-around; guns bought with cash and diamonds, single diamonds with
// cash, cash for a rewarded video; five upgrade properties, a silencer and
// skins per owned gun; the mission's recommended gun and upgrade
// requirement, which also caps what may be upgraded. Continuing stores the
// chosen gun and skin for the mission.
class Garage : public RewardedVideoShop {
public:
    // The five upgrade properties, in the order the shop lists them.
    enum Property { Scope, Range, Stability, Magzine, Damage, kPropertyCount };

    static constexpr int kFreeCashReward = 100;      // cash a watched video pays
    static constexpr float kNoticeSeconds = 5.0f;    // game time a notice stays
    static constexpr float kUnlockSoundLife = 6.0f;  // seconds
    static constexpr int kMinimumGuns = 5;           // the recommendations name guns 0 to 4

    // --- Scene references and values -----------------------------------
    engine::Ref<engine::AudioSource> buttonClickSound;
    int diamondPrice = 0;                                   // cash for one diamond
    std::vector<Details> details;                           // the catalogue, in gun-index order
    std::vector<engine::Ref<engine::GameObject>> lockedUI;  // shown only for guns not owned
    engine::Ref<engine::GameObject> selectButton;
    // One list button per gun; child 0 its highlight, child 3 its recommended badge.
    engine::Ref<engine::GameObject> gunsScrollViewButtons;
    engine::Ref<engine::Scrollbar> scrollBarGuns;
    engine::Ref<engine::GameObject> mandatoryUpgradePanel;
    engine::Ref<engine::Text> mandatoryUpgradeHeadingText;
    engine::Ref<engine::Text> mandatoryUpgradeText;
    engine::Ref<engine::GameObject> upgradeInfoPanel;  // the hint dialog
    engine::Ref<engine::Text> upgradeInfoText;
    engine::Template unlockSound;
    engine::Ref<engine::GameObject> priceTextObject;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> priceInDiamondText;
    // One skin panel per gun; child i of a panel is skin i's button, whose
    // child 0 is its lock mark.
    engine::Ref<engine::GameObject> textureParent;
    engine::Ref<engine::Text> availableCashText;
    engine::Ref<engine::Text> availableDiamondText;
    engine::Ref<engine::Text> gunName;
    engine::Ref<engine::GameObject> purchasePanel;
    engine::Ref<engine::Text> purchaseTitleText;
    engine::Ref<engine::Text> purchaseStatementText;
    engine::Ref<engine::GameObject> buyYesButton;
    engine::Ref<engine::GameObject> buyNoButton;
    engine::Ref<engine::GameObject> isOkButton;
    engine::Ref<engine::GameObject> buyYesButtonDiamond;
    engine::Ref<engine::GameObject> buyYesButtonGunTexture;
    engine::Ref<engine::Text> rewardedVideoText;  // the one-line notice
    engine::Ref<engine::GameObject> upgradeButton;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::Image> loadingBar;

    // The upgrade panel: per property its level and price texts, its max
    // marker, its bar and its upgrade bar.
    engine::Ref<engine::GameObject> upgradePanel;
    engine::Ref<engine::Text> scopeLevelText, rangeLevelText, stabilityLevelText, magzineLevelText,
        damageLevelText;
    engine::Ref<engine::Text> scopePriceText, rangePriceText, stabilityPriceText, magzinePriceText,
        damagePriceText;
    engine::Ref<engine::GameObject> scopeMaxUpgraded, rangeMaxUpgraded, stabilityMaxUpgraded,
        magzineMaxUpgraded, damageMaxUpgraded;
    engine::Ref<engine::Image> scopeBar, rangeBar, stabilityBar, magzineBar, damageBar;
    engine::Ref<engine::Image> scopeUpgradeBar, rangeUpgradeBar, stabilityUpgradeBar,
        magzineUpgradeBar, damageUpgradeBar;
    engine::Ref<engine::Text> silencerPriceText;
    engine::Ref<engine::GameObject> enableSilencer;
    engine::Ref<engine::GameObject> disableSilencer;
    engine::Ref<engine::Image> propertyBar;         // overall strength
    engine::Ref<engine::Image> propertyUpgradeBar;  // overall strength asked for
    engine::Ref<engine::Text> pointsText;           // overall strength in percent

    // --- State (reset each time the scene loads) ------------------------
    int selectedIndex = 0;  // the gun on show
    int recommendedGunIndex = 0;
    // The mission's upgrade requirement, a level 0 to 5 per property; also
    // the cap of what may be upgraded.
    float mandatoryUpgradeRequiredScope = 0.0f;
    float mandatoryUpgradeRequiredRange = 0.0f;
    float mandatoryUpgradeRequiredStability = 0.0f;
    float mandatoryUpgradeRequiredMagzine = 0.0f;
    float mandatoryUpgradeRequiredDamage = 0.0f;
    bool videoCheck = false;  // a free-cash video was asked for and not yet refused
    std::shared_ptr<const engine::AsyncOperation> asyncOper;
    // The skin chosen in this visit; kept when another gun is shown, so the
    // skin index chosen last is stored for the gun taken.
    int selectedTextureIndex = 0;
    int TextureIndexPurchased = 0;  // the skin the open purchase dialog offers
    float percentageText = 0.0f;    // overall strength in percent, as last shown

    // --- Engine hooks ------------------------------------------------------
    void Start() override;   // opening the shop
    void Update() override;  // balances and property bars

    // --- Buttons (each plays the click first) ------------------------------
    void OnClickNextButton();
    void OnClickPreviousButton();
    void OnClickGunButton(int GunIndex);
    void OnClickBuy();
    void OnBuyYes();
    void OnClickDiamond();
    void OnBuyYesDiamond();
    void OnBuyNo();
    void OnClickSelect();
    void OnClickSelectaAndContinue();
    void OnClickSelectaAndContinueOk();
    void OnClickmandatoryUpgradePanelOk();
    void OnClickWatchVideoFreeCoins();
    void OnClickBack();
    void OnClickUpgrade();
    void OnClickUpgradeBack();
    void OnClickScopeUpgrade();
    void OnClickRangeUpgrade();
    void OnClickStabilityUpgrade();
    void OnClickMagzineUpgrade();
    void OnClickDamageUpgrade();
    void OnClickSilencerUpgrade();
    void OnClickGunTextureButton(int TextureIndex);
    void OnBuyYesTexture();

    // --- The ads facade's answers to a free-cash video -----------------
    void GiveRewardedVideoReward() override;
    void VideoNotAvailable() override;
    void WatchFullVideo() override;

    // --- Internal operations, also invoked by the scene ----------------
    void RecommendGun();
    void LockHandler();
    void LockUIHandler();
    void SetLockedUI(bool SetAs);
    void PlayButtonClick();
    void PlayUnlockSound();
    void UpgradeUIHandler();
    void SetGunProperties();
    void TextureLockUIHandler();
    void TextureLockUIHandlerStart();
    void SetTextureOfGunStart();
    void SetMandatoryUpgradeValues(float scopeF, float rangeF, float stabilityF, float magzineF,
                                   float damageF);
    engine::Routine WaitForRewardedVideo();
    engine::Routine LoadLevelLoadingProgress(int a);

    // --- Reading the shop (tests, the shop pilot) -------------------------
    // The stored level of `property` of gun `gun`, and the requirement.
    int Level(int gun, Property property) const;
    float Requirement(Property property) const;
    // The cash price of the next level of `property` of gun `gun` at its
    // stored level, or -1 when that level has no price (not for sale).
    int UpgradePrice(int gun, Property property) const;
    // No stored level of gun `gun` is below the requirement.
    bool MeetsRequirement(int gun) const;
    bool Owned(int gun) const;

    // Refuses a catalogue of one to four guns and gun names that are empty
    // or used twice.
    static void Register(engine::FieldTable<Garage>& table);

private:
    struct PropertyInfo;
    static const PropertyInfo kProperties[kPropertyCount];

    engine::ProgressStore* Store() const;
    int GetInt(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void AddToInt(std::string_view key, long long amount);
    const Details* Gun(int index) const;
    const Details& Shown() const { return details[static_cast<size_t>(selectedIndex)]; }
    // Child `child` of list button `gun`, or null.
    engine::GameObject* ListButtonPart(int gun, int child) const;
    engine::GameObject* SkinPanel(int gun) const;
    void ShowGun(int index);
    void SwitchGun(int index);
    void BuyLevel(Property property);
    // Upgrades, silencers and skins are sold for owned guns only; one line
    // says so for a gun not owned.
    bool ShownOwned(std::string_view what) const;
    // A price from `prices` at `index`; -1, with one line naming the gun and
    // what was looked up, when the index is outside the array.
    int PriceAt(const std::vector<int>& prices, int index, std::string_view what) const;
    void ShowDialog(std::string_view title, std::string_view statement,
                    std::initializer_list<engine::GameObject*> buttons);
    void CloseDialog();
    void Notice(std::string_view text);
    void TracePurchase(std::string_view what, int cash, int diamonds);
    void Trace(std::string_view line) const;
    // Builds the level keys of the gun on show when it has changed.
    void CacheShownKeys();
    void ApplySkin(int gun, int skin);

    // The gun a confirmation dialog was opened for, or -1; accepting acts
    // only while that gun is still on show.
    int dialogGun_ = -1;
    int dialogTextureGun_ = -1;
    // Level keys of the gun on show, read every frame; built when it changes.
    std::array<std::string, kPropertyCount> shownLevelKeys_;
    int cachedIndex_ = -1;
};
