/*
 * Runs the gun shop: browsing the catalogue, buying guns, diamonds, property levels, silencers and
 * skins, and going on to the next scene with the chosen gun. The progress store holds balances,
 * ownership and levels, and nearly every handler reads it afresh, changes it and then redraws from
 * it. `selectedIndex` ties the parts together, since the gun on show is the one that handlers
 * price, sell and draw. Gun and skin purchases take two steps, where an opening handler records
 * the offer and the matching Yes handler checks it. Start must settle the recommendation and the
 * ownership keys before the first drawing.
 */
#include "game/menus/Garage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameConstantsLocal.h"
#include "game/core/ProgressKeys.h"
#include "game/menus/GunRecommendation.h"
#include "game/menus/MenuDialog.h"

namespace {

// A bar covers a fifth of the remaining gap each frame: from 0 toward 0.5 it goes to 0.1, then
// 0.18, then 0.244, so it slows down as it gets near.
constexpr float kBarStep = 0.2f;        // share of the way to its target a bar moves per frame
// Five properties of five levels make 25, so a fully upgraded gun adds 1.0 to the overall bar,
// while one property at level 5 adds 0.2 to its own.
constexpr float kLevelsPerBar = 25.0f;  // one level fills 1/25 of a bar

constexpr std::string_view kNeedMoreCash = "Need More Cash watch video or play previous Level.";

// An empty reference is skipped, so a scene may leave out a panel or button and the handlers still
// run through.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& text, std::string_view value) {
    if (text) text->SetText(value);
}

// Within the int range, whatever was stored.
int Clamped(long long value) {
    // The sum arrives as a 64-bit value, so a balance at the int maximum plus a reward stays at
    // the maximum instead of wrapping to a negative number.
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// Quotes a shown text for a one-line trace.
std::string Quoted(std::string_view text) {
    // Line breaks, quotes and backslashes are escaped, so a text of several lines still takes one
    // trace line and its end can be told from a quote inside it.
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += {'\\', c};
        else
            out += c;
    }
    out += '"';
    return out;
}

}  // namespace

// What tells the five properties apart; everything else about them is one procedure.
struct Garage::PropertyInfo {
    // `name` goes into messages and `key` builds the store key from a gun's name. The rest are
    // pointers to members, bound to no object: `d.*info.prices` picks the price list out of a gun,
    // `this->*info.bar` the image out of the shop.
    const char* name;
    std::string (*key)(std::string_view gunName);
    std::vector<int> Details::*prices;
    float Details::*baseBar;
    float Garage::*requirement;
    engine::Ref<engine::Text> Garage::*levelText;
    engine::Ref<engine::Text> Garage::*priceText;
    engine::Ref<engine::GameObject> Garage::*maxUpgraded;
    engine::Ref<engine::Image> Garage::*bar;
    engine::Ref<engine::Image> Garage::*upgradeBar;
};

// Rows are looked up by the numeric value of Property, so they must stand in the order of its
// enumerators. The levels of a GunRecommendation and the prefixes in Register are matched by the
// same index; moving a row alone would mix up prices, bars and requirements.
const Garage::PropertyInfo Garage::kProperties[kPropertyCount] = {
    {"Scope", &ProgressKeys::GunScope, &Details::scopePrice, &Details::scopePropertyBarValue,
     &Garage::mandatoryUpgradeRequiredScope, &Garage::scopeLevelText, &Garage::scopePriceText,
     &Garage::scopeMaxUpgraded, &Garage::scopeBar, &Garage::scopeUpgradeBar},
    {"Range", &ProgressKeys::GunRange, &Details::rangePrice, &Details::rangePropertyBarValue,
     &Garage::mandatoryUpgradeRequiredRange, &Garage::rangeLevelText, &Garage::rangePriceText,
     &Garage::rangeMaxUpgraded, &Garage::rangeBar, &Garage::rangeUpgradeBar},
    {"Stability", &ProgressKeys::GunStability, &Details::StabilityPrice,
     &Details::stabilityPropertyBarValue, &Garage::mandatoryUpgradeRequiredStability,
     &Garage::stabilityLevelText, &Garage::stabilityPriceText, &Garage::stabilityMaxUpgraded,
     &Garage::stabilityBar, &Garage::stabilityUpgradeBar},
    {"Magzine", &ProgressKeys::GunMagzine, &Details::magzinePrice,
     &Details::magzinePropertyBarValue, &Garage::mandatoryUpgradeRequiredMagzine,
     &Garage::magzineLevelText, &Garage::magzinePriceText, &Garage::magzineMaxUpgraded,
     &Garage::magzineBar, &Garage::magzineUpgradeBar},
    {"Damage", &ProgressKeys::GunDamage, &Details::damagePrice, &Details::damagePropertyBarValue,
     &Garage::mandatoryUpgradeRequiredDamage, &Garage::damageLevelText, &Garage::damagePriceText,
     &Garage::damageMaxUpgraded, &Garage::damageBar, &Garage::damageUpgradeBar},
};

// ---------------------------------------------------------------- store

engine::ProgressStore* Garage::Store() const {
    // A world may run without a store. The helpers below then read 0 for every key and drop every
    // write, so the shop still draws but keeps nothing.
    engine::World& w = world();
    return w.hasStore() ? &w.store() : nullptr;
}

// A key never written reads as 0, which the rest of the shop relies on: no purchase means not
// owned, level 0, silencer off and the standard skin.
int Garage::GetInt(std::string_view key) const {
    const engine::ProgressStore* store = Store();
    return store ? store->GetInt(key, 0) : 0;
}

void Garage::SetInt(std::string_view key, int value) {
    if (engine::ProgressStore* store = Store()) store->SetInt(key, value);
}

// Payments pass a negative amount. The addition is done in 64 bits and clamped to the int range,
// but there is no floor at zero, so whether the player can pay has to be settled before the call.
void Garage::AddToInt(std::string_view key, long long amount) {
    SetInt(key, Clamped(static_cast<long long>(GetInt(key)) + amount));
}

// Null stands for an index outside the catalogue, which callers use as their range check. The
// pointer goes into `details` itself and lasts only as long as that vector is left unchanged.
const Details* Garage::Gun(int index) const {
    if (index < 0 || index >= static_cast<int>(details.size())) return nullptr;
    return &details[static_cast<size_t>(index)];
}

// Only a stored 1 counts as owned; an unknown gun is not owned.
bool Garage::Owned(int gun) const {
    const Details* d = Gun(gun);
    return d && GetInt(ProgressKeys::GunOwned(d->name)) == 1;
}

// An unknown gun has level 0, the same answer as a gun that was never upgraded. The stored number
// is returned as it is, without limiting it to 0 to 5.
int Garage::Level(int gun, Property property) const {
    const Details* d = Gun(gun);
    return d ? GetInt(kProperties[property].key(d->name)) : 0;
}

float Garage::Requirement(Property property) const {
    return this->*kProperties[property].requirement;
}

// Every property must reach its own requirement; a surplus in one does not make up for another.
// With requirements 2, 1, 0, 0, 2 the levels 2, 1, 0, 0, 3 pass, but 5, 0, 5, 5, 5 fail on the
// second.
bool Garage::MeetsRequirement(int gun) const {
    for (int p = 0; p < kPropertyCount; ++p) {
        const auto property = static_cast<Property>(p);
        if (static_cast<float>(Level(gun, property)) < Requirement(property)) return false;
    }
    return true;
}

int Garage::PriceAt(const std::vector<int>& prices, int index, std::string_view what) const {
    if (index >= 0 && index < static_cast<int>(prices.size()))
        return prices[static_cast<size_t>(index)];
    // The result -1 means not for sale, and callers test for a negative price, so a listed price
    // of 0 still sells. The log entry is made here, which lets callers return without a message of
    // their own.
    log().Info(fmt::format("{} {} has no price (the catalogue lists {}); it is not for sale.", what,
                           index, prices.size()));
    return -1;
}

// Gives the price of the step up from the current level: at level 2 it is `prices[2]`, the cost of
// reaching level 3. Unlike PriceAt it returns -1 without a log entry, both for an unknown gun and
// for a level past the end of the list.
int Garage::UpgradePrice(int gun, Property property) const {
    const Details* d = Gun(gun);
    if (!d) return -1;
    const int level = Level(gun, property);
    const std::vector<int>& prices = d->*kProperties[property].prices;
    if (level < 0 || level >= static_cast<int>(prices.size())) return -1;
    return prices[static_cast<size_t>(level)];
}

// ---------------------------------------------------------------- scene parts

engine::GameObject* Garage::ListButtonPart(int gun, int child) const {
    // The buttons must be children in catalogue order, as the gun's index is used as the child
    // index. In a button, child 0 is shown for the gun on show and child 3 for the recommended
    // one. A part that isn't there gives null, which Show skips.
    if (!gunsScrollViewButtons) return nullptr;
    engine::Transform* button = gunsScrollViewButtons->transform().GetChild(gun);
    engine::Transform* part = button ? button->GetChild(child) : nullptr;
    return part ? &part->gameObject() : nullptr;
}

// The skin panels are also matched to guns by child order, so a gun added to the catalogue needs
// its panel at the same position under `textureParent`.
engine::GameObject* Garage::SkinPanel(int gun) const {
    if (!textureParent) return nullptr;
    engine::Transform* panel = textureParent->transform().GetChild(gun);
    return panel ? &panel->gameObject() : nullptr;
}

void Garage::Trace(std::string_view line) const {
    engine::World& w = world();
    if (w.trace) w.Emit(line);
}

void Garage::CacheShownKeys() {
    // The keys are built again only when another gun comes on show, since SetGunProperties needs
    // all five in every frame and would otherwise build five strings each time.
    if (details.empty() || cachedIndex_ == selectedIndex) return;
    cachedIndex_ = selectedIndex;
    for (int p = 0; p < kPropertyCount; ++p)
        shownLevelKeys_[static_cast<size_t>(p)] = kProperties[p].key(Shown().name);
}

// ---------------------------------------------------------------- opening

void Garage::Start() {
    // The flag is stored along with the gift, so the starting diamond is given at the first
    // opening only and later openings leave the balance alone.
    if (GetInt(ProgressKeys::SetRewardOnce) == 0) {
        SetInt(ProgressKeys::SetRewardOnce, 1);
        SetInt(ProgressKeys::Diamond, 1);  // sets, whatever was there
    }
    world().application.cursorLock = engine::CursorLockMode::None;
    world().SetTimeScale(1.0f);
    SetMandatoryUpgradeValues(0, 0, 0, 0, 0);
    RecommendGun();
    if (details.empty()) return;

    // The shop opens on the recommended gun. The clamp guards the index into `details`: with 4
    // guns and a recommendation of 6 it opens on gun 3, while `recommendedGunIndex` itself stays
    // 6.
    selectedIndex = std::clamp(recommendedGunIndex, 0, static_cast<int>(details.size()) - 1);
    // Each model is set on or off, whatever the scene had active, because SwitchGun later hides
    // only the one model it leaves.
    for (size_t i = 0; i < details.size(); ++i)
        Show(details[i].garageObject, static_cast<int>(i) == selectedIndex);
    Show(ListButtonPart(selectedIndex, 0), true);
    CacheShownKeys();
    // The ownership keys must be written before LockUIHandler reads them; the other way round, a
    // gun owned from the start would open with its price and no select button.
    LockHandler();
    LockUIHandler();
    // The scene's part: lock marks right before a skin panel shows, and each
    // gun's saved skin on its model.
    TextureLockUIHandlerStart();
    SetTextureOfGunStart();
    AnalyticsEvents::LogEvent(world(), AnalyticsEvents::CurrentSceneGunSelection);
}

void Garage::SetMandatoryUpgradeValues(float scopeF, float rangeF, float stabilityF, float magzineF,
                                       float damageF) {
    mandatoryUpgradeRequiredScope = scopeF;
    mandatoryUpgradeRequiredRange = rangeF;
    mandatoryUpgradeRequiredStability = stabilityF;
    mandatoryUpgradeRequiredMagzine = magzineF;
    mandatoryUpgradeRequiredDamage = damageF;
}

// Takes the gun and the five levels that suit the current mission. The levels become the shop's
// requirements, which limit what BuyLevel sells, decide the hints in OnClickSelect and set the
// targets of the upgrade bars.
void Garage::RecommendGun() {
    GameConstantsLocal& G = GameConstantsLocal::Of(world());
    const GunRecommendation r = GunRecommendation::For(G.LevelNo);
    recommendedGunIndex = r.gun;
    for (int p = 0; p < kPropertyCount; ++p)
        this->*kProperties[p].requirement = static_cast<float>(r.levels[static_cast<size_t>(p)]);
    if (scrollBarGuns) scrollBarGuns->SetValue(0.0f);
    // This mark is set once and left on while the player browses, unlike child 0, which follows
    // the gun on show.
    Show(ListButtonPart(recommendedGunIndex, 3), true);
    // Owned or not, the notice asks for the levels the recommended gun lacks.
    if (!MeetsRequirement(recommendedGunIndex)) {
        constexpr std::string_view heading = "Upgrade Weapon";
        constexpr std::string_view text =
            "Upgrade your weapon otherwise it will be tough to complete Mission.";
        SetText(mandatoryUpgradeHeadingText, heading);
        SetText(mandatoryUpgradeText, text);
        Show(mandatoryUpgradePanel, true);
        if (mandatoryUpgradePanel)
            Trace(fmt::format("dialog: {}: {} {}", mandatoryUpgradePanel->Path(), Quoted(heading),
                              Quoted(text)));
    }
}

// Writes guns owned from the start into the store, so that ownership has one source and Owned
// needs no second test. Only a stored 0 is replaced, so running it again changes nothing.
void Garage::LockHandler() {
    for (const Details& d : details) {
        const std::string key = ProgressKeys::GunOwned(d.name);
        if (d.unlocked && GetInt(key) == 0) SetInt(key, 1);
    }
}

void Garage::SetLockedUI(bool SetAs) {
    for (const auto& go : lockedUI) Show(go, SetAs);
}

// Redraws everything that depends on whether the gun on show is owned. It reads the store, so
// after a purchase it has to run once the ownership key is written; ShowGun calls it for each
// newly shown gun.
void Garage::LockUIHandler() {
    if (details.empty()) return;
    const Details& d = Shown();
    SetText(gunName, d.name);
    SetText(priceText, fmt::format("Price: {}", d.price));
    SetText(priceInDiamondText, fmt::format("+{}", d.priceInDiamond));
    // Ownership splits the controls into two sets: select, upgrade and skins for an owned gun,
    // price and lock marks for one still to be bought.
    const bool owned = Owned(selectedIndex);
    Show(selectButton, owned);
    Show(priceTextObject, !owned);
    SetLockedUI(!owned);
    Show(upgradeButton, owned);
    if (owned)
        UpgradeUIHandler();
    else
        Show(upgradePanel,
             false);  // it would show the last gun's levels and sell them for this one
    Show(SkinPanel(selectedIndex), owned);
}

// Guards the upgrade, silencer and skin handlers, which scene buttons call directly. They refuse a
// gun that isn't owned even if their button can still be pressed. It uses Shown(), so callers
// first make sure the catalogue isn't empty.
bool Garage::ShownOwned(std::string_view what) const {
    if (Owned(selectedIndex)) return true;
    log().Info(fmt::format("{} is not owned: no {} is sold for it.", Shown().name, what));
    return false;
}

// ---------------------------------------------------------------- browsing

void Garage::ShowGun(int index) {
    // The index must be valid here, which SwitchGun has checked. It is set before anything else
    // because Shown(), the cached keys and LockUIHandler all work from `selectedIndex`.
    selectedIndex = index;
    CacheShownKeys();
    Show(Shown().garageObject, true);
    Show(ListButtonPart(index, 0), true);
    if (Owned(index)) Show(SkinPanel(index), true);
    LockUIHandler();
}

void Garage::SwitchGun(int index) {
    PlayButtonClick();
    // An unknown index is refused before anything is hidden, so the gun on show stays complete
    // with its model, mark and skin panel.
    if (!Gun(index)) {
        log().Info(fmt::format("There is no gun {} in the catalogue of {} guns to show.", index,
                               details.size()));
        return;
    }
    // The old gun's parts are found through `selectedIndex`, so they have to be hidden before
    // ShowGun overwrites it; otherwise two models and two skin panels would be visible together.
    if (Gun(selectedIndex)) {
        Show(ListButtonPart(selectedIndex, 0), false);
        Show(SkinPanel(selectedIndex), false);
        Show(Shown().garageObject, false);
    }
    ShowGun(index);
}

void Garage::OnClickNextButton() {
    if (details.empty()) return;
    const int last = static_cast<int>(details.size()) - 1;
    // Browsing wraps round: with 8 guns, next on gun 7 shows gun 0.
    SwitchGun(selectedIndex >= last ? 0 : selectedIndex + 1);
}

void Garage::OnClickPreviousButton() {
    if (details.empty()) return;
    const int last = static_cast<int>(details.size()) - 1;
    // The same wrap the other way: previous on gun 0 shows the last gun, and with a single gun
    // both directions show it again.
    SwitchGun(selectedIndex <= 0 ? last : selectedIndex - 1);
}

void Garage::OnClickGunButton(int GunIndex) {
    SwitchGun(GunIndex);
}

// ---------------------------------------------------------------- dialogs

void Garage::ShowDialog(std::string_view title, std::string_view statement,
                        std::initializer_list<engine::GameObject*> buttons) {
    SetText(purchaseTitleText, title);
    SetText(purchaseStatementText, statement);
    // All the dialogs share one panel, so each of its five buttons is set every time: those in the
    // list on, the others off. Without this a Yes button of an earlier dialog would stay visible
    // beside the new text and buy something else.
    for (const auto* set :
         {&buyYesButton, &buyNoButton, &isOkButton, &buyYesButtonDiamond, &buyYesButtonGunTexture})
        Show(*set, std::find(buttons.begin(), buttons.end(), set->get()) != buttons.end());
    Show(purchasePanel, true);
    if (purchasePanel)
        Trace(fmt::format("dialog: {}: {} {}", purchasePanel->Path(), Quoted(title),
                          Quoted(statement)));
}

// Closing withdraws both the gun offer and the skin offer, so a later Yes for either finds no
// match and is refused.
void Garage::CloseDialog() {
    dialogGun_ = -1;
    dialogTextureGun_ = -1;
    Show(purchasePanel, false);
}

void Garage::OnBuyNo() {
    PlayButtonClick();
    CloseDialog();
}

// Each notice starts its own timer and doesn't stop the one already running.
void Garage::Notice(std::string_view text) {
    SetText(rewardedVideoText, text);
    Trace(fmt::format("shop: notice {}", Quoted(text)));
    StartRoutine(WaitForRewardedVideo());
}

engine::Routine Garage::WaitForRewardedVideo() {
    co_await engine::Wait(kNoticeSeconds);
    // Whichever notice ends first clears the line, a later one's text too.
    SetText(rewardedVideoText, "");
}

void Garage::TracePurchase(std::string_view what, int cash, int diamonds) {
    engine::World& w = world();
    // Checked before any text is put together, so a shop without a trace formats nothing here.
    if (!w.trace) return;
    const std::string price = diamonds > 0 ? fmt::format("{} cash and {} {}", cash, diamonds,
                                                         diamonds == 1 ? "diamond" : "diamonds")
                                           : fmt::format("{} cash", cash);
    // The balances are read back from the store, so this must come after every change the purchase
    // makes. For a gun the price is the catalogue's, while the balance includes the diamond given
    // back: 3 diamonds paid out of 10 are reported with 8 left.
    w.Emit(fmt::format("shop: bought {} for {}; cash {}, diamonds {}", what, price,
                       GetInt(ProgressKeys::CurrentCash), GetInt(ProgressKeys::Diamond)));
}

// ---------------------------------------------------------------- buying guns

void Garage::OnClickBuy() {
    if (details.empty()) return;
    // The buy control is hidden for owned guns; a gun owned is never sold twice.
    if (Owned(selectedIndex)) return;
    PlayButtonClick();
    // Held in 64 bits so that the differences shown in the texts can't overflow, even with a
    // balance at either end of the int range.
    const long long C = GetInt(ProgressKeys::CurrentCash);
    const long long D = GetInt(ProgressKeys::Diamond);
    const long long P = Shown().price;
    const long long Q = Shown().priceInDiamond;
    // An earlier offer is dropped first, so only the confirmation branch below leaves one
    // standing; an insufficient-funds dialog can't be followed by a valid Yes.
    dialogGun_ = -1;
    // Having exactly the price is enough. With 700 cash and 2 diamonds, a gun at 1000 and 2 fails
    // on cash alone and the text asks for 300 more; with 1 diamond it fails on both and the text
    // names both gaps.
    if (C >= P && D >= Q) {
        dialogGun_ = selectedIndex;
        ShowDialog("Confirmation!", "Are you sure you want to purchase this Gun?",
                   {buyYesButton.get(), buyNoButton.get()});
    } else if (C < P && D < Q) {
        ShowDialog(
            "Insufficient Cash And Diamond",
            fmt::format("You need {} More Cash and {} Diamond to purchase this Gun.", P - C, Q - D),
            {isOkButton.get()});
    } else if (C < P) {
        ShowDialog("Insufficient Cash",
                   fmt::format("You need {} more cash to purchase this Gun. watch video or play "
                               "previous Level.",
                               P - C),
                   {isOkButton.get()});
    } else {
        ShowDialog("Insufficient Diamond",
                   fmt::format("You need {} more Diamond to purchase this Gun.", Q - D),
                   {isOkButton.get()});
    }
}

// Completes the offer OnClickBuy recorded. The gun on show must still be the one offered, since
// the player may have browsed on with the dialog open.
void Garage::OnBuyYes() {
    PlayButtonClick();
    if (details.empty()) return;
    if (dialogGun_ != selectedIndex || Owned(selectedIndex)) {
        // Only the confirmation of the gun on show buys it, and only once.
        log().Info(fmt::format("No purchase of {}: the dialog did not offer it.", Shown().name));
        CloseDialog();
        return;
    }
    const Details& d = Shown();
    // Cash and diamonds are both taken before the ownership key is set, and LockUIHandler comes
    // after that key because it reads it to swap the price for the select and upgrade controls.
    AddToInt(ProgressKeys::CurrentCash, -static_cast<long long>(d.price));
    AddToInt(ProgressKeys::Diamond, -static_cast<long long>(d.priceInDiamond));
    SetInt(ProgressKeys::GunOwned(d.name), 1);
    LockUIHandler();
    // Every gun bought gives one diamond back, so a gun priced at 3 diamonds lowers the balance by
    // 2.
    AddToInt(ProgressKeys::Diamond, 1);
    // The offer is used up here, so a second Yes is refused by the check at the top.
    dialogGun_ = -1;
    ShowDialog("Congratulations!", "Gun purchased Sucessfully.", {isOkButton.get()});
    PlayUnlockSound();
    AnalyticsEvents::SpendVirtualCurrency(world(), d.price);
    TracePurchase(fmt::format("gun {}", d.name), d.price, d.priceInDiamond);
}

void Garage::OnClickDiamond() {
    PlayButtonClick();
    const long long C = GetInt(ProgressKeys::CurrentCash);
    const long long R = diamondPrice;
    // A balance equal to the price is enough to be offered the diamond; one below it is told the
    // gap, so 450 cash against a price of 500 asks for 50 more.
    if (C < R) {
        ShowDialog("Insufficient Cash",
                   fmt::format("You need {} more cash to purchase 1 Diamond watch video or play "
                               "previous Level.",
                               R - C),
                   {isOkButton.get()});
    } else {
        ShowDialog(
            "Confirmation!",
            fmt::format("Are you sure you want to purchase Diamond? Price per Diamond is {}", R),
            {buyNoButton.get(), buyYesButtonDiamond.get()});
    }
}

void Garage::OnBuyYesDiamond() {
    PlayButtonClick();
    AddToInt(ProgressKeys::CurrentCash, -static_cast<long long>(diamondPrice));
    // The diamond is added after this redraw without harm to the display, since LockUIHandler
    // shows prices and ownership, while the balances are rewritten each frame by Update.
    LockUIHandler();
    AddToInt(ProgressKeys::Diamond, 1);
    ShowDialog("Congratulations!", "1 Diamond purchased Sucessfully.", {isOkButton.get()});
    PlayUnlockSound();
    AnalyticsEvents::SpendVirtualCurrency(world(), diamondPrice);
    TracePurchase("1 diamond", diamondPrice, 0);
}

// ---------------------------------------------------------------- choosing

void Garage::OnClickSelect() {
    PlayButtonClick();
    if (details.empty()) return;
    const bool recommended = selectedIndex == recommendedGunIndex;
    // Only the recommended gun at its required levels goes straight on. A recommended gun that
    // falls short gets the upgrade hint, and any other gun gets the hint to take the recommended
    // one, however high its levels are.
    if (recommended && MeetsRequirement(selectedIndex)) {
        OnClickSelectaAndContinue();
        return;
    }
    // The call below starts with `::` to reach the free function, which is given the hint panel
    // and its text; without it the name would mean the member that fills the purchase panel.
    const std::string_view hint =
        recommended ? "Hint\nUpgrade your gun otherwise it will be tough to complete "
                      "Mission.\nYou want to Upgrade your gun?"
                    : "Hint\nSelect the Recommended gun otherwise it will be tough to complete "
                      "Mission.\nYou want to Select Recommended Gun?";
    ::ShowDialog(upgradeInfoPanel.get(), upgradeInfoText.get(), hint);
}

void Garage::OnClickSelectaAndContinue() {
    PlayButtonClick();
    if (details.empty()) return;
    // Further presses are ignored while a load is running, so the next scene isn't requested
    // twice.
    if (asyncOper && !asyncOper->isDone) return;  // on the way already
    // Gun and skin are stored before the load starts, so the choice is already in the store when
    // the next scene comes up. The skin is kept under the gun's own name, which is where
    // SetTextureOfGunStart finds it at the next opening.
    SetInt(ProgressKeys::SelectedVehicle, selectedIndex);
    SetInt(ProgressKeys::GunSelectedTexturePref(Shown().name), selectedTextureIndex);
    Trace(fmt::format("shop: continue with gun {} ({}), skin {}", selectedIndex, Shown().name,
                      selectedTextureIndex));
    StartRoutine(LoadLevelLoadingProgress(world().scenes().activeScene().buildIndex + 1));
}

// Accepting the hint doesn't leave the shop: it puts the recommended gun on show and closes the
// panel. If that gun was on show already, SwitchGun hides it and shows it again, with its controls
// redrawn.
void Garage::OnClickSelectaAndContinueOk() {
    PlayButtonClick();
    SwitchGun(recommendedGunIndex);
    Show(upgradeInfoPanel, false);
}

void Garage::OnClickmandatoryUpgradePanelOk() {
    PlayButtonClick();
    Show(mandatoryUpgradePanel, false);
}

// Loads the scene with build index `a` in the background and copies its progress to the bar once
// per frame. The operation is kept in `asyncOper`, which OnClickSelectaAndContinue reads to see
// whether a load is running.
engine::Routine Garage::LoadLevelLoadingProgress(int a) {
    Show(loadingPanel, true);
    asyncOper = world().scenes().LoadSceneAsync(a);
    while (!asyncOper->isDone) {
        if (loadingBar) loadingBar->SetFillAmount(asyncOper->progress);
        co_await engine::NextFrame();
    }
}

void Garage::OnClickBack() {
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowSecondaryAd();
    PlayButtonClick();
    // The neighbouring scenes are found by build order: from index 2, back loads 1 and continuing
    // loads 3, so reordering the scene list changes where both lead.
    world().scenes().LoadScene(world().scenes().activeScene().buildIndex - 1);
}

// ---------------------------------------------------------------- free cash

void Garage::OnClickWatchVideoFreeCoins() {
    PlayButtonClick();
    // Marks a request as open before the ads are asked, so that an answer of no video, even one
    // given at once, gets past the check in VideoNotAvailable.
    videoCheck = true;
    if (AdsManager* ads = AdsManager::instance(world())) {
        ads->ShowRewardedVideoOnPriority(AdsManager::Priority::PrimaryFirst);
    } else {
        // Nothing could ever answer: the same as no video.
        log().Info("There is no ads facade to ask for a video.");
        VideoNotAvailable();
    }
}

void Garage::GiveRewardedVideoReward() {
    Notice("Reward Given.");
    // The reward goes through AddToInt, so a balance close to the int maximum stops there. The
    // trace follows the write and reports the new balance.
    AddToInt(ProgressKeys::CurrentCash, kFreeCashReward);
    Trace(fmt::format("shop: free cash {}; cash {}", kFreeCashReward,
                      GetInt(ProgressKeys::CurrentCash)));
}

void Garage::VideoNotAvailable() {
    // Only an open request is answered, and answering closes it, so repeated reports of a missing
    // video show a single notice.
    if (!videoCheck) return;
    videoCheck = false;
    Notice("Video Not Available.");
}

void Garage::WatchFullVideo() {
    Notice("Watch Full Video.");
}

// ---------------------------------------------------------------- sounds

void Garage::PlayButtonClick() {
    if (buttonClickSound) buttonClickSound->Play();
}

void Garage::PlayUnlockSound() {
    // Each call makes a new instance with its own lifetime, so two purchases in quick succession
    // can sound over each other, and the delayed Destroy keeps the instances from piling up.
    if (!unlockSound.valid()) return;
    if (engine::GameObject* sound = engine::Instantiate(world(), unlockSound))
        world().Destroy(sound, kUnlockSoundLife);
}

// ---------------------------------------------------------------- upgrades

void Garage::OnClickUpgrade() {
    PlayButtonClick();
    // The labels are filled before the panel appears, so it opens with the levels and prices of
    // the gun on show.
    UpgradeUIHandler();
    Show(upgradePanel, true);
    Show(upgradeButton, false);
}

// Panel and upgrade button take turns: opening one hides the other, and going back restores the
// button without touching any level.
void Garage::OnClickUpgradeBack() {
    PlayButtonClick();
    Show(upgradePanel, false);
    Show(upgradeButton, true);
}

void Garage::OnClickScopeUpgrade() {
    BuyLevel(Scope);
}
void Garage::OnClickRangeUpgrade() {
    BuyLevel(Range);
}
void Garage::OnClickStabilityUpgrade() {
    BuyLevel(Stability);
}
void Garage::OnClickMagzineUpgrade() {
    BuyLevel(Magzine);
}
void Garage::OnClickDamageUpgrade() {
    BuyLevel(Damage);
}

// Sells one level of one property; the five click handlers differ only in the property they pass.
// The table row supplies the key, the price list and the requirement, so a change to the rules
// here applies to all five.
void Garage::BuyLevel(Property property) {
    PlayButtonClick();
    if (details.empty()) return;
    if (!ShownOwned("upgrade")) return;
    const PropertyInfo& info = kProperties[property];
    const Details& d = Shown();
    const std::string key = info.key(d.name);
    const int L = GetInt(key);
    const float R = this->*info.requirement;
    // Levels are sold only up to the mission's requirement, for whichever gun is on show. With
    // requirement 3 and level 2, `prices[2]` buys level 3; the next press then finds 3 > 3 false
    // and sells nothing.
    if (L <= 4 && R > static_cast<float>(L)) {
        const int price =
            PriceAt(d.*info.prices, L, fmt::format("{}'s {} level", d.name, info.name));
        if (price < 0) return;
        if (GetInt(ProgressKeys::CurrentCash) < price) {
            Notice(kNeedMoreCash);
            return;
        }
        // The store is updated before UpgradeUIHandler runs, because that reads the new level back
        // to choose the next price or the mark for the highest level.
        AddToInt(ProgressKeys::CurrentCash, -static_cast<long long>(price));
        PlayUnlockSound();
        SetInt(key, L + 1);
        UpgradeUIHandler();
        AnalyticsEvents::SpendVirtualCurrency(world(), price);
        TracePurchase(fmt::format("{} {} level {}", d.name, info.name, L + 1), price, 0);
        return;
    }
    // Reached when nothing is for sale: from level 5 on the property is full, below that it
    // already meets this mission's requirement and a later mission may ask for more.
    Notice(L >= 5 ? "Max Upgraded." : "Upgraded As Required.");
}

// Fills the upgrade panel from the stored levels of the gun on show without opening or closing it.
// It runs after each level bought, before the panel opens and whenever LockUIHandler draws an
// owned gun.
void Garage::UpgradeUIHandler() {
    if (details.empty()) return;
    const Details& d = Shown();
    for (const PropertyInfo& info : kProperties) {
        const engine::Ref<engine::Text>& level = this->*info.levelText;
        const engine::Ref<engine::Text>& price = this->*info.priceText;
        const engine::Ref<engine::GameObject>& max = this->*info.maxUpgraded;
        const int L = GetInt(info.key(d.name));
        // Each row starts from its normal look, mark hidden and price visible, because the gun
        // shown before may have left the row at its highest level or without a price.
        Show(max, false);
        if (price) Show(&price->gameObject(), true);
        if (L >= 5) {
            // A level above 5 is shown as stored.
            SetText(level, fmt::format("Level {}", L));
            if (price) Show(&price->gameObject(), false);
            Show(max, true);
            continue;
        }
        const int cost =
            PriceAt(d.*info.prices, L, fmt::format("{}'s {} level", d.name, info.name));
        // Level 0 reads as an invitation to upgrade instead of a number. The price beside it is
        // the next step's, so \"Level 2\" stands next to `prices[2]`.
        SetText(level, L == 0 ? std::string("Upgrade") : fmt::format("Level {}", L));
        // A level without a price keeps its level text but hides the price, so the last gun's
        // figure doesn't stay on view.
        if (cost < 0) {
            if (price) Show(&price->gameObject(), false);
            continue;
        }
        SetText(price, fmt::format("Price {}", cost));
    }

    // Two keys describe the silencer: one says it was bought, the other whether it is on. The on
    // and off marks are shown only once it is bought, one at a time; until then the price takes
    // their place.
    const bool bought = GetInt(ProgressKeys::GunSilencer(d.name)) == 1;
    if (bought) {
        if (silencerPriceText) Show(&silencerPriceText->gameObject(), false);
        const bool on = GetInt(ProgressKeys::GunSilencerEnable(d.name)) != 0;
        Show(enableSilencer, on);
        Show(disableSilencer, !on);
    } else {
        Show(enableSilencer, false);
        Show(disableSilencer, false);
        if (silencerPriceText) Show(&silencerPriceText->gameObject(), true);
        SetText(silencerPriceText, fmt::format("Price {}", d.silencerPrice));
    }
}

// One button both buys and switches: the first successful press pays, and every press after that
// only turns the silencer on or off without charge.
void Garage::OnClickSilencerUpgrade() {
    PlayButtonClick();
    if (details.empty() || !ShownOwned("silencer")) return;
    const Details& d = Shown();
    const std::string enableKey = ProgressKeys::GunSilencerEnable(d.name);
    if (GetInt(ProgressKeys::GunSilencer(d.name)) == 1) {
        // Any stored value other than 0 counts as on and is switched to 0, the same reading
        // UpgradeUIHandler uses when it chooses the mark.
        const int on = GetInt(enableKey) == 0 ? 1 : 0;
        SetInt(enableKey, on);
        Show(enableSilencer, on == 1);
        Show(disableSilencer, on == 0);
        return;
    }
    if (GetInt(ProgressKeys::CurrentCash) < d.silencerPrice) {
        Notice(kNeedMoreCash);
        return;
    }
    AddToInt(ProgressKeys::CurrentCash, -static_cast<long long>(d.silencerPrice));
    SetInt(ProgressKeys::GunSilencer(d.name), 1);
    PlayUnlockSound();
    // A silencer just bought is switched on at once, and the marks are set to match without
    // redrawing the whole panel.
    SetInt(enableKey, 1);
    Show(enableSilencer, true);
    Show(disableSilencer, false);
    if (silencerPriceText) Show(&silencerPriceText->gameObject(), false);
    AnalyticsEvents::SpendVirtualCurrency(world(), d.silencerPrice);
    TracePurchase(fmt::format("{} silencer", d.name), d.silencerPrice, 0);
}

// ---------------------------------------------------------------- skins

void Garage::OnClickGunTextureButton(int TextureIndex) {
    PlayButtonClick();
    if (details.empty() || !ShownOwned("skin")) return;
    const Details& d = Shown();
    // Skin 0 is the standard look and needs no purchase, so neither the store nor the price list
    // is asked. `selectedTextureIndex` is set with the look because it is the value saved when the
    // player goes on.
    if (TextureIndex == 0) {
        selectedTextureIndex = 0;
        ApplySkin(selectedIndex, 0);
        return;
    }
    // A skin already bought is put on at once, without a dialog.
    if (GetInt(ProgressKeys::GunTexture(d.name, TextureIndex)) != 0) {
        selectedTextureIndex = TextureIndex;
        ApplySkin(selectedIndex, TextureIndex);
        return;
    }
    const int P = PriceAt(d.texturePrice, TextureIndex, fmt::format("{}'s skin", d.name));
    if (P < 0) return;
    const long long C = GetInt(ProgressKeys::CurrentCash);
    if (C < P) {
        // Withdraws an offer made for a cheaper skin before, so it can't be confirmed after this
        // refusal.
        dialogTextureGun_ = -1;
        ShowDialog("Insufficient Cash",
                   fmt::format("You need {} more cash to purchase this Texture watch video or play "
                               "previous Level.Texture Price is {}",
                               P - C, P),
                   {isOkButton.get()});
        return;
    }
    // The offer is kept as a pair, skin and gun, because the skin index alone would mean a
    // different skin if the player moved to another gun. The look and the selection change only
    // once the purchase is confirmed.
    TextureIndexPurchased = TextureIndex;
    dialogTextureGun_ = selectedIndex;
    ShowDialog("Confirmation!",
               fmt::format("Are you sure you want to purchase Texture? Texture Price is {}", P),
               {buyNoButton.get(), buyYesButtonGunTexture.get()});
}

void Garage::OnBuyYesTexture() {
    PlayButtonClick();
    if (details.empty()) return;
    const Details& d = Shown();
    // The offered skin is one of the gun on show's when the dialog opened.
    const int price =
        dialogTextureGun_ == selectedIndex
            ? PriceAt(d.texturePrice, TextureIndexPurchased, fmt::format("{}'s skin", d.name))
            : -1;
    // Covers a missing offer, an offer made for another gun and a skin without a price; all of
    // them close the dialog and leave the balance as it was.
    if (price < 0) {
        log().Info(fmt::format("No skin purchase for {}: the dialog did not offer one.", d.name));
        CloseDialog();
        return;
    }
    // The selection and the store key must both be set before TextureLockUIHandler, which finds
    // the button through the first and decides on the lock mark through the second.
    selectedTextureIndex = TextureIndexPurchased;
    AddToInt(ProgressKeys::CurrentCash, -static_cast<long long>(price));
    SetInt(ProgressKeys::GunTexture(d.name, selectedTextureIndex), 1);
    TextureLockUIHandler();
    dialogTextureGun_ = -1;
    ShowDialog("Congratulations!", "Texture purchased Sucessfully.", {isOkButton.get()});
    PlayUnlockSound();
    AnalyticsEvents::SpendVirtualCurrency(world(), price);
    ApplySkin(selectedIndex, selectedTextureIndex);
    TracePurchase(fmt::format("{} skin {}", d.name, selectedTextureIndex), price, 0);
}

// Updates the lock mark of the selected skin alone, which is enough after one purchase. The mark
// is child 0 of the skin's button; a scene without it is left as it is.
void Garage::TextureLockUIHandler() {
    if (details.empty()) return;
    engine::GameObject* panel = SkinPanel(selectedIndex);
    engine::Transform* button = panel ? panel->transform().GetChild(selectedTextureIndex) : nullptr;
    engine::Transform* lock = button ? button->GetChild(0) : nullptr;
    if (!lock) return;
    lock->gameObject().SetActive(
        selectedTextureIndex != 0 &&
        GetInt(ProgressKeys::GunTexture(Shown().name, selectedTextureIndex)) == 0);
}

// Sets the lock mark of every skin of every gun, including guns whose panel is hidden, so ShowGun
// can reveal a panel without going through its buttons. The button's position in the panel is the
// skin's index.
void Garage::TextureLockUIHandlerStart() {
    for (size_t g = 0; g < details.size(); ++g) {
        engine::GameObject* panel = SkinPanel(static_cast<int>(g));
        if (!panel) continue;
        const engine::Transform& buttons = panel->transform();
        for (int i = 0; i < buttons.childCount(); ++i) {
            engine::Transform* lock = buttons.GetChild(i)->GetChild(0);
            if (!lock) continue;
            lock->gameObject().SetActive(i != 0 &&
                                         GetInt(ProgressKeys::GunTexture(details[g].name, i)) == 0);
        }
    }
}

// Gives all the gun's materials the same texture, so a model made of several parts changes as one.
// An index outside the gun's skin list is ignored and the current look stays.
void Garage::ApplySkin(int gun, int skin) {
    const Details* d = Gun(gun);
    if (!d || skin < 0 || skin >= static_cast<int>(d->GunTexture.size())) return;
    for (const auto& material : d->GunMaterial)
        if (material) material->mainTexture = d->GunTexture[static_cast<size_t>(skin)];
}

void Garage::SetTextureOfGunStart() {
    log().Info("Checking 001");
    for (size_t g = 0; g < details.size(); ++g) {
        const Details& d = details[g];
        log().Info("Checking 002");
        // A gun without a saved choice reads 0 and gets its standard look. The saved number is
        // checked against the list, since the catalogue may hold fewer skins than when it was
        // stored.
        const int skin = GetInt(ProgressKeys::GunSelectedTexturePref(d.name));
        const bool known = skin >= 0 && skin < static_cast<int>(d.GunTexture.size());
        if (!known) {
            log().Info(fmt::format("{}'s saved skin {} is not one of its {} skins; its look stays.",
                                   d.name, skin, d.GunTexture.size()));
        }
        for (const auto& material : d.GunMaterial) {
            log().Info("Checking 003");
            if (known && material) material->mainTexture = d.GunTexture[static_cast<size_t>(skin)];
        }
    }
}

// ---------------------------------------------------------------- per frame

void Garage::Update() {
    // Written into a buffer: nothing is allocated while the numbers stand.
    char buffer[16];
    // The longest int, the minimum with its sign, takes 11 characters, so 16 always hold it and
    // `end.size` never runs past the buffer.
    auto write = [&buffer](const engine::Ref<engine::Text>& text, int value) {
        if (!text) return;
        const auto end = fmt::format_to_n(buffer, sizeof buffer, "{}", value);
        text->SetText(std::string_view(buffer, end.size));
    };
    // The balances are read from the store every frame, so purchases and rewards need no label
    // update of their own.
    write(availableCashText, GetInt(ProgressKeys::CurrentCash));
    write(availableDiamondText, GetInt(ProgressKeys::Diamond));
    SetGunProperties();
}

// Moves the bars one step toward the stored levels and the requirements. Because the targets are
// worked out anew each frame, buying a level or changing guns makes the bars glide without any
// call from those handlers.
void Garage::SetGunProperties() {
    if (details.empty()) return;
    CacheShownKeys();
    const Details& d = Shown();
    const bool recommended = selectedIndex == recommendedGunIndex;
    float levels = 0.0f;
    float required = 0.0f;
    auto approach = [](const engine::Ref<engine::Image>& bar, float target) {
        if (bar) bar->SetFillAmount(bar->fillAmount() + kBarStep * (target - bar->fillAmount()));
    };
    for (int p = 0; p < kPropertyCount; ++p) {
        const PropertyInfo& info = kProperties[p];
        const float L = static_cast<float>(GetInt(shownLevelKeys_[static_cast<size_t>(p)]));
        const float R = this->*info.requirement;
        const float base = d.*info.baseBar;
        levels += L;
        required += R;
        // With base 0.3 and level 2 the bar heads for 0.38. If the gun is the recommended one and
        // the requirement is 3, the upgrade bar heads for 0.42 and the difference shows what is
        // lacking; for other guns both bars share one target.
        approach(this->*info.bar, base + L / kLevelsPerBar);
        approach(this->*info.upgradeBar, base + (recommended ? R : L) / kLevelsPerBar);
    }
    // The overall bars work the same way on the sums: base 0.4 with 6 levels owned and 9 required
    // gives 0.64 for the gun and 0.76 for the upgrade bar.
    approach(propertyUpgradeBar,
             d.objectPropertyBarValue + (recommended ? required : levels) / kLevelsPerBar);
    approach(propertyBar, d.objectPropertyBarValue + levels / kLevelsPerBar);
    if (!propertyBar) return;
    // Taken from the bar as it stands now, not from its target, so the number runs along with the
    // movement. The cast below drops the fraction: a fill of 0.645 shows 64.
    percentageText = propertyBar->fillAmount() * 100.0f;
    if (pointsText) {
        char buffer[16];
        const auto end =
            fmt::format_to_n(buffer, sizeof buffer, "{}", static_cast<int>(percentageText));
        pointsText->SetText(std::string_view(buffer, end.size));
    }
}

// ---------------------------------------------------------------- content

void Garage::Register(engine::FieldTable<Garage>& t) {
    // Content finds fields and methods by these strings, so renaming a member in C++ leaves
    // existing scenes working as long as its string stays the same.
    t.Field("buttonClickSound", &Garage::buttonClickSound)
        .Field("diamondPrice", &Garage::diamondPrice)
        .Field("details", &Garage::details)
        .Field("lockedUI", &Garage::lockedUI)
        .Field("selectButton", &Garage::selectButton)
        .Field("gunsScrollViewButtons", &Garage::gunsScrollViewButtons)
        .Field("scrollBarGuns", &Garage::scrollBarGuns)
        .Field("mandatoryUpgradePanel", &Garage::mandatoryUpgradePanel)
        .Field("mandatoryUpgradeHeadingText", &Garage::mandatoryUpgradeHeadingText)
        .Field("mandatoryUpgradeText", &Garage::mandatoryUpgradeText)
        .Field("upgradeInfoPanel", &Garage::upgradeInfoPanel)
        .Field("upgradeInfoText", &Garage::upgradeInfoText)
        .Field("unlockSound", &Garage::unlockSound)
        .Field("priceTextObject", &Garage::priceTextObject)
        .Field("priceText", &Garage::priceText)
        .Field("priceInDiamondText", &Garage::priceInDiamondText)
        .Field("textureParent", &Garage::textureParent)
        .Field("availableCashText", &Garage::availableCashText)
        .Field("availableDiamondText", &Garage::availableDiamondText)
        .Field("gunName", &Garage::gunName)
        .Field("purchasePanel", &Garage::purchasePanel)
        .Field("purchaseTitleText", &Garage::purchaseTitleText)
        .Field("purchaseStatementText", &Garage::purchaseStatementText)
        .Field("buyYesButton", &Garage::buyYesButton)
        .Field("buyNoButton", &Garage::buyNoButton)
        .Field("isOkButton", &Garage::isOkButton)
        .Field("buyYesButtonDiamond", &Garage::buyYesButtonDiamond)
        .Field("buyYesButtonGunTexture", &Garage::buyYesButtonGunTexture)
        .Field("rewardedVideoText", &Garage::rewardedVideoText)
        .Field("upgradeButton", &Garage::upgradeButton)
        .Field("loadingPanel", &Garage::loadingPanel)
        .Field("loadingBar", &Garage::loadingBar)
        .Field("upgradePanel", &Garage::upgradePanel)
        .Field("silencerPriceText", &Garage::silencerPriceText)
        .Field("enableSilencer", &Garage::enableSilencer)
        .Field("disableSilencer", &Garage::disableSilencer)
        .Field("propertyBar", &Garage::propertyBar)
        .Field("propertyUpgradeBar", &Garage::propertyUpgradeBar)
        .Field("pointsText", &Garage::pointsText);
    // These prefixes follow the order of `kProperties` and are joined to fixed endings: the fourth
    // yields \"magzineLevelText\", \"magzinePriceText\" and so on. The spelling is part of the
    // field names.
    static const char* const kPrefixes[kPropertyCount] = {"scope", "range", "stability", "magzine",
                                                          "damage"};
    for (int p = 0; p < kPropertyCount; ++p) {
        const PropertyInfo& info = kProperties[p];
        const std::string prefix = kPrefixes[p];
        t.Field(prefix + "LevelText", info.levelText)
            .Field(prefix + "PriceText", info.priceText)
            .Field(prefix + "MaxUpgraded", info.maxUpgraded)
            .Field(prefix + "Bar", info.bar)
            .Field(prefix + "UpgradeBar", info.upgradeBar);
    }
    // Besides the click handlers, the two skin set-up methods can be called by name; both work
    // only from the store and the catalogue, so calling them again repeats the same result.
    t.Method("OnClickNextButton", &Garage::OnClickNextButton)
        .Method("OnClickPreviousButton", &Garage::OnClickPreviousButton)
        .Method("OnClickGunButton", &Garage::OnClickGunButton)
        .Method("OnClickBuy", &Garage::OnClickBuy)
        .Method("OnBuyYes", &Garage::OnBuyYes)
        .Method("OnClickDiamond", &Garage::OnClickDiamond)
        .Method("OnBuyYesDiamond", &Garage::OnBuyYesDiamond)
        .Method("OnBuyNo", &Garage::OnBuyNo)
        .Method("OnClickSelect", &Garage::OnClickSelect)
        .Method("OnClickSelectaAndContinue", &Garage::OnClickSelectaAndContinue)
        .Method("OnClickSelectaAndContinueOk", &Garage::OnClickSelectaAndContinueOk)
        .Method("OnClickmandatoryUpgradePanelOk", &Garage::OnClickmandatoryUpgradePanelOk)
        .Method("OnClickWatchVideoFreeCoins", &Garage::OnClickWatchVideoFreeCoins)
        .Method("OnClickBack", &Garage::OnClickBack)
        .Method("OnClickUpgrade", &Garage::OnClickUpgrade)
        .Method("OnClickUpgradeBack", &Garage::OnClickUpgradeBack)
        .Method("OnClickScopeUpgrade", &Garage::OnClickScopeUpgrade)
        .Method("OnClickRangeUpgrade", &Garage::OnClickRangeUpgrade)
        .Method("OnClickStabilityUpgrade", &Garage::OnClickStabilityUpgrade)
        .Method("OnClickMagzineUpgrade", &Garage::OnClickMagzineUpgrade)
        .Method("OnClickDamageUpgrade", &Garage::OnClickDamageUpgrade)
        .Method("OnClickSilencerUpgrade", &Garage::OnClickSilencerUpgrade)
        .Method("OnClickGunTextureButton", &Garage::OnClickGunTextureButton)
        .Method("OnBuyYesTexture", &Garage::OnBuyYesTexture)
        .Method("TextureLockUIHandlerStart", &Garage::TextureLockUIHandlerStart)
        .Method("SetTextureOfGunStart", &Garage::SetTextureOfGunStart)
        .Validate([](const Garage& g, engine::LoadContext& ctx, std::string& error) {
            // No catalogue at all is a shop with nothing on show (a Garage
            // with its defaults); a short one would recommend guns it lacks.
            if (!g.details.empty() && g.details.size() < static_cast<size_t>(kMinimumGuns))
                return engine::FieldError(
                    ctx, error, "details",
                    fmt::format("has {} guns but needs at least {}: the recommendations name "
                                "guns 0 to {}",
                                g.details.size(), kMinimumGuns, kMinimumGuns - 1));
            // Names are checked because ownership, levels and skins are stored under them: two
            // guns with one name would share their keys, and buying either would unlock both.
            for (size_t i = 0; i < g.details.size(); ++i) {
                const std::string field = fmt::format("details[{}].name", i);
                if (g.details[i].name.empty())
                    return engine::FieldError(ctx, error, field,
                                              "a gun needs a name: its store keys start with it");
                // Each gun is compared only with those before it, which covers every pair once and
                // puts the error on the later of the two.
                for (size_t j = 0; j < i; ++j)
                    if (g.details[j].name == g.details[i].name)
                        return engine::FieldError(
                            ctx, error, field,
                            fmt::format("\"{}\" is the name of gun {} already; each gun's store "
                                        "keys start with its name, so names must differ",
                                        g.details[i].name, j));
            }
            return true;
        });
}
