#pragma once
// The mercenary screen: every mercenary of the mercenary table as a head in a
// sorted list, and a page about the one selected. A page shows only for an
// owned mercenary above 0 hit points: an unowned one always shows its clues,
// a fallen one its rescue. Opened from the map and the tutorial on the main
// page, and from the backpack on the page of the item used (JumpTo).
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "state/PlayerData.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"
#include "ui/mercenary/SPUI_Mercenary.h"

class CollectionConfig;
class EmotionConfig;
class WeaponMasterConfig;

class UI_Mercenary : public UI_Logic, public IMercenaryView {
 public:
  static constexpr const char* ClassName = "UI_Mercenary";
  // The view's pages plus None, for no page chosen yet.
  enum class EUIStatus : int32_t {
    Main = 0,
    FightLv = 1,
    Physique = 2,
    Emotion = 3,
    Weapon = 4,
    WeaponTrain = 5,
    HeadShot = 6,
    Exploration = 7,
    Summary = 8,
    Statistics = 9,
    Clue = 10,
    ConvertDrug = 11,
    Rescue = 12,
    None = 13,
  };
  // A collectible bought from a mercenary, while its reply is awaited.
  struct BuyCollectionRcd {
    int32_t mercenaryId = 0;
    int32_t collectionId = 0;
    int64_t money = 0;
    int32_t bullion = 0;
  };
  // Played on the second music channel while a fallen mercenary is selected.
  static constexpr const char* kRescueSound = "SoundRescueInterface";

  UI_Mercenary();
  void InitializeUI() override;

  // ---- Openers ----
  void SetCurrentUI(IMercenaryView::EUIStatus status) override { currentUI = static_cast<EUIStatus>(status); }
  // -1: the head shown first in the list as sorted now; nothing without heads.
  void ChooseOneMer(int32_t id) override;
  // The backpack's entry: `page` is the used item's function type.
  void JumpTo(int32_t page, int32_t mercenaryId);

  // ---- Frame ----
  void ClickMercenaryHead(eng::Object* sender);
  void ClickButton(eng::Object* sender);
  void ClickClose(eng::Object* go);

  // ---- Head list ----
  void InitAllMercenary();
  void FreshAllMercenary();
  void RefreshAll() { FreshAllMercenary(); }
  // The state icon index: 1 training, 2 recovering, 3 gathering, else 0.
  static int32_t State2Int(int32_t states);

  // ---- Bus handlers ----
  void FreshState();
  void DeleteMercenary();
  void AddMercenary(int32_t id);

  // ---- Main and fighting-level pages ----
  void RefreshMainUI(const MercenaryOverview& mercen);
  void RefreshFightLvUI(const MercenaryOverview& mercen);

  // ---- Mood page ----
  void SetAllEmotion();
  void RefreshEmotionUI();

  // ---- Summary, statistics, exploration ----
  void RefreshSumarryUI(const MercenaryOverview& mercen);
  void IntSummarryParms();
  void RefreshStatisticsUI(const MercenaryOverview& mercen);
  void RefreshExplorationUI(const MercenaryOverview& mercen);
  // Spoke k of the summary chart: the stat over its scale; 0 at a scale of 0.
  static float SummarySpoke(float stat, float scale);

  // ---- Upgrade, clue, rescue and collection pages (their own files) ----
  void RefreshPhysiqueUI(const MercenaryOverview& mercen);
  void RefreshWeaponUI();
  void RefreshWeaponMasterUI();
  void RefreshHeadShotUI();
  void RefreshRescueUI();
  void RefresCuleUI();
  void ShowNewMercenary(int32_t logicId);
  void FreshCollection(const MercenaryOverview& mercen);
  void StrengthenWPClick(eng::Object* sender);
  void GetMercenary(eng::Object* sender);
  void UpgreadHeadShot(eng::Object* sender);
  void UpgreadHeadShotNow(eng::Object* sender);
  void ClickPhyUp(eng::Object* sender);
  void WeaponMaterOne(eng::Object* sender);
  void WeaponMaterAll(eng::Object* sender);
  void ResueMercenary(eng::Object* sender);
  void ActiveClue(eng::Object* sender);
  void ClickCollection(eng::Object* go);
  void AfterStrengthen(bool success, std::optional<int32_t> gain);
  void CompeleteHeadShot();
  void CompeleteUpgradBodyLv();
  void WeaponMaster(int32_t levelBefore);
  void ShowClue(int32_t clueItem);
  void ResueSucceed();

  SPUI_Mercenary* spui = nullptr;
  Subscription subStrengthWeapon, subHeadShotCompelete, subUpgradBodyLv, subWeaponMaster, subStartHeadShot,
      subActiveMercenaryClue, subRescueMercenary, subDeleteMercenary, subAddMercenary, subFreshMercenaryState,
      subFreshAll;
  // The row chosen last; its record pointer is renewed at every refresh.
  MercenaryOverview selected;
  float c1 = 0;
  int32_t c2 = 0;
  const CollectionConfig* CollectionCfg = nullptr;
  const EmotionConfig* EmotionCfg = nullptr;
  bool FromBackpack = false;
  float maxHp = 0, maxAttack = 0, maxMelee = 0, maxDodge = 0;
  std::map<int32_t, MercenaryOverview> overviewMercenary;
  SPUI_Mercenary::HeadMap headButtons;
  EUIStatus currentUI = EUIStatus::None;
  int32_t currentCollect = 0;
  BuyCollectionRcd buyCollentrcd;
  Subscription sub_freshcollection;
  // The summary chart's scales, read once per screen.
  std::vector<float> summarryParms;
  std::vector<int32_t> NextWeaponList;
  const WeaponMasterConfig* _weaponMasterCfg = nullptr;
  int32_t weaponMasterItem = 0;
  bool _useAll = false;
  int32_t headShotNeedTime = 0;

 private:
  // Clue, rescue and collection pages
  struct GoldAmount {
    int32_t id = 0;
    int32_t num = 0;
  };
  void WireCluePages();
  void JoinNewMercenary(eng::Object* go);
  eng::Routine IResueSucceed();
  void ClickBuyCollection(eng::Object* go);
  // The price of collectible `value` from the selected mercenary; nullopt: it refuses.
  std::optional<int32_t> CollectionPrice(int32_t value) const;
  // Subscribes to the reply, sends the purchase and keeps what it moves.
  void BuyCollection(int64_t money, std::vector<GoldAmount> bars);
  // The purchase's reply: mirrored in the player model only when the server took it.
  void FreshCollection(bool isOk);
  eng::Weak<eng::Object> ui_clcDetail;
  // The gold bars of the pending purchase, by kind.
  std::vector<GoldAmount> buyBars;
  int32_t newMercenaryId = 0;

  // Fills a row and its head from the tables and the player model.
  void ReadMercenary(MercenaryOverview& row, SPUI_Mercenary::MercenaryHead& head);
  // Owned and above 0 hit points: the only mercenaries with pages.
  bool SelectedHasPages() const;
  // Draws `page` for the selected mercenary and starts its tutorial branch.
  void RefreshPage(EUIStatus page);
  static int32_t RemainingMood(const MercenaryData& m);

  // ---- Physique, weapon, training and head-shot pages ----
 public:
  // Wires the four pages' buttons; part of InitializeUI.
  void InitUpgradePages();
  // Appends the weapons that follow `id` to NextWeaponList, the first choice
  // of each stage; a chain that comes back to a weapon already in the line
  // ends there.
  void NextWeapon(int32_t id);
  // The weapon line: used weapons, the current one, the next ones; cut to the
  // four slots around the current weapon.
  std::vector<SPUI_Mercenary::WeaponUIData> WeaponLine() const;
  // The reform button: the comparison of the first two candidates, in the reform dialog.
  void RefromWeapon(eng::Object* sender);
  // After a reform: its sound, the weapon page and the list.
  void ReformSucceed();
  // The comparison of the current weapon with candidate `id` at level 0.
  SPUI_Mercenary::CompareWeapon Compare(int32_t id) const;
  // Items to feed at once: what the top level still needs, capped by the items held.
  static int32_t FeedAllCount(int32_t held, int32_t topExp, int32_t exp, float perItem);

  eng::RoutineHandle headShotOilCost;

 private:
  // The finish-now price while the training runs; one at a time.
  eng::Routine RefreshHeadShotOilCost();
  // Seconds left of the selected mercenary's head-shot training (negative once run out).
  int32_t HeadShotRest() const;
  // The mastery table holds rows for the weapon type.
  bool HasMasteryRows(int32_t wpType) const;
  // An item's icon; an item without a row shows none and is said once.
  std::string ItemIcon(int32_t id);
  // Rows found missing, each said once per screen.
  std::set<std::string> saidMissing_;
};
