/*
 * Declares the bus events as compile-time constants, each pairing the text that keys the bus with
 * the argument types that go with it. A publisher hands a constant to EventManager::Notify, which
 * boxes the arguments as those types; a subscriber hands the same constant to Subscribe, and its
 * handler gets them unboxed. The constants carry no run-time state beyond a pointer to a string
 * literal. Two sides meet when their texts are equal, whatever C++ name led there, so changing a
 * text cuts off code that still uses the old one.
 */
#pragma once
// Names of the notification bus: group, a point and the event, except where
// a value is spelled otherwise (kept character for character, trailing blanks
// included: publishers and listeners elsewhere use these exact texts).
//
// Each name carries the types its publisher boxes, in order (core/Event.h);
// a trailing std::optional is an argument some notifications leave out.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/OrderedMap.h"

// Payload types of other layers, named only.
class AirplaneData;
class NormalStageData;
class RankingItem;
struct ChatMessage;
struct MAChatMessage;
class CMsgBattleRankMyRes;
class CMsgBattleRankTopRes;
class CMsgMAChatInfoRes;
class CMsgMyP2pChatInfoRes;
class CMsgOtherP2pChatInfoRes;
class CMsgRefreshChatRes;
class CMsgRefreshMAChatRes;

// The nesting only scopes the C++ names; nothing ties a group to the prefix in its texts.
// Guidance, Package and ResPoint can each have a StartGather because the three texts differ. None
// of the texts holds a colon, while EventManager::Publisher always inserts one, so its
// notifications cannot reach these events.
struct EventNames {
  // Items gained, item id to amount.
  using ItemCounts = OrderedMap<int32_t, int32_t>;

  struct AchievenMent {
    static constexpr Event<int32_t> Fresh{"AchievenMent.Fresh"};
    static constexpr Event<> NewMsg{"AchievenMent.NewMsg"};
  };
  struct Amount {
    static constexpr Event<int32_t> Close{"Amount.Close"};
  };
  struct Battle {
    static constexpr Event<> GotoScene{"Battle.GotoScene"};
    // Both pointers lead to non-const objects and handlers get copies of the pointers, so a change
    // one listener makes to the stage or airplane data is seen by the listeners called after it.
    static constexpr Event<std::shared_ptr<NormalStageData>, std::shared_ptr<AirplaneData>> Start{"Battle.Start"};
    // The server refused a battle-start request; the argument is its result code.
    static constexpr Event<int32_t> StartFailed{"Battle.StartFailed"};
    // The text is the key, not the member name: a plain-name listener has to ask for
    // Battle.MonsterInfo, as Battle.Airplane does not match this event.
    static constexpr Event<> Airplane{"Battle.MonsterInfo"};
    static constexpr Event<> Account{"Battle.Account"};
  };
  struct Chat {
    // The check compares exact types, so the const counts here and in the message pointers below.
    // A hand-boxed shared_ptr to a non-const CMsgRefreshChatRes is refused with a logged error,
    // while a typed Notify converts it to the const form before boxing.
    static constexpr Event<std::shared_ptr<const CMsgRefreshChatRes>> CommonFresh{"Chat.CommonFresh"};
    static constexpr Event<std::shared_ptr<const CMsgRefreshMAChatRes>> MAFresh{"Chat.MAFresh"};
    static constexpr Event<std::shared_ptr<const CMsgMyP2pChatInfoRes>> P2PMessageMine{"Chat.P2PMessageMine"};
    static constexpr Event<std::shared_ptr<const CMsgOtherP2pChatInfoRes>> P2PMessageFriend{"Chat.P2PMessageFirend"};
    static constexpr Event<std::shared_ptr<const CMsgMAChatInfoRes>> MAMessage{"Chat.MAMessage"};
    static constexpr Event<std::shared_ptr<const ChatMessage>> NewP2PMessage{"Chat.NewP2P"};
    static constexpr Event<std::shared_ptr<const MAChatMessage>> NewMAMessage{"Chat.NewMA"};
    // The game server's answer to a private line: its byResult (0 taken).
    static constexpr Event<uint8_t> SendBack{"Chat.SendBack"};
    static constexpr Event<> MAResult{"Chat.MAResult"};
  };
  struct DeadTide {
    static constexpr Event<> DeadTideStart{"DeadTide.DeadTideStart"};
    static constexpr Event<> DeadTideShow{"DeadTide.DeadTideShow"};
    static constexpr Event<> DeadTideOver{"DeadTide.DeadTideOver"};
    static constexpr Event<> DeadTideOverIMT{"DeadTide.DeadTideOverIMT"};
  };
  struct Guidance {
    static constexpr Event<int32_t> FirstWin{"Guidance.FirstWin"};
    static constexpr Event<> StartGather{"Guidance.StartGather"};
    // Unlike the shared_ptr payloads, the map itself is boxed, and unboxing copies it for each
    // typed handler.
    static constexpr Event<ItemCounts> Drop{"Guidance.Drop"};
    static constexpr Event<> HelicopterArrived{"Guidance.HilicopterArrived"};
    static constexpr Event<> HilicopterStartAttack{"Guidance.HilicopterStartAttack"};
    static constexpr Event<> HilicopterForceRage{"Guidance.HilicopterForceRage"};
    static constexpr Event<> EnterBattle{"Guidance.EnterBattle"};
    // A typed Notify casts to uint8_t, so a wider value wraps without an error: 300 arrives as 44.
    static constexpr Event<uint8_t> OpenMap{"Guidance.OpenMap"};
    static constexpr Event<> EnterMainUI{"Guidance.EnterMainUI"};
  };
  struct LoginGame {
    static constexpr Event<> HasMapData{"LoginGame.HasMapData"};
    // The blank before the closing quote belongs to the key, here and in the two texts below. The
    // bus compares whole strings, so the same name without it finds none of these listeners.
    static constexpr Event<> CompelteSetName{"LoginGame.CompelteSetName "};
    // Positions 0 and 2 are both int32_t, so swapping their values passes the type check
    // unnoticed.
    static constexpr Event<int32_t, std::string, int32_t> GoogleLogin{"LoginGame.GoogleLogn "};
    static constexpr Event<> GoogleLogout{"LoginGame.GoogleLogout "};
  };
  struct Mercenary {
    // One or two arguments fit. Notify with just true boxes a single bool, and the handler reads
    // the second as nullopt; with true and 7 it boxes a bool and a plain int32_t. Passing an empty
    // optional boxes nothing, the same as leaving it out. An array of 0 or 3 values is refused as
    // not being 1 to 2.
    static constexpr Event<bool, std::optional<int32_t>> StrengthenWeapon{"Mercenary.StrengthenWeapon"};
    static constexpr Event<> HeadShotCompelete{"Mercenary.HeadShotCompelete"};
    static constexpr Event<> UpgradBodyLv{"Mercenary.UpgradBodyLv"};
    static constexpr Event<int32_t> WeaponMaster{"Mercenary.WeaponMaster"};
    static constexpr Event<> WeaponRefrom{"Mercenary.WeaponRefrom"};
    static constexpr Event<> StartHeadShot{"Mercenary.StartHeadShot"};
    static constexpr Event<int32_t> ActiveMercenaryClue{"Mercenary.ActiveMercenaryClue"};
    static constexpr Event<> RescueMercenary{"Mercenary.RescueMercenary"};
    static constexpr Event<> DeleteMercenary{"Mercenary.DeleteMercenary"};
    static constexpr Event<int32_t> AddMercenary{"Mercenary.AddMercenary"};
    static constexpr Event<bool> FreshCollection{"Mercenary.FreshCollection"};  // the purchase was taken
    static constexpr Event<> FreshState{"Mercenary.FreshState"};
    static constexpr Event<> FreshAll{"Mercenary.FreshAll"};
  };
  struct MilitaryRwdInfo {
    static constexpr Event<> GetReward{"MilitaryRwdInfo.GetReward"};
    static constexpr Event<> Apply{"MilitaryRwdInfo.Apply"};
    static constexpr Event<> FreshRank{"MilitaryRwdInfo.FreshRank"};
  };
  struct Net {
    // A hand-boxed array must hold exactly a uint16_t: the literal 5 is boxed as int, so the check
    // logs argument 0 and delivers nothing. A typed Notify casts it first.
    static constexpr Event<uint16_t> ServerList{"Net.ServerList"};
  };
  struct OilWell {
    static constexpr Event<> Fresh{"OilWell.Fresh"};
    static constexpr Event<> MapState{"OilWell.MapState"};
    static constexpr Event<> GiveUp{"OilWell.GiveUp"};
    static constexpr Event<> ShowTip{"OilWell.ShowTip"};
  };
  struct Other {
    static constexpr Event<> DrawMap{"Other.DrawMap"};
    static constexpr Event<> Trade{"Other.Trade"};
    // The whole vector is one argument, so a boxed array for this event has size 1 however many
    // floats the vector holds.
    static constexpr Event<std::vector<float>> GMTool{"Other.GMTool"};
    static constexpr Event<> GMToolTestZombie{"Other.GMToolTestZombie"};
    static constexpr Event<> GameOver{"Other.GameOver"};
    static constexpr Event<ItemCounts, bool> Sign{"Other.Sign"};
    static constexpr Event<uint8_t, ItemCounts> Exchange{"Other.Exchange"};
    static constexpr Event<> MainRes{"Other.MainRes"};
    static constexpr Event<int32_t> CloseServer{"Other.WillLogout"};
  };
  struct Package {
    static constexpr Event<> StartGather{"Package.StartGather"};
    static constexpr Event<> FreshUI{"Package.FreshUI"};
    static constexpr Event<ItemCounts, int32_t> GiftUse{"Package.GiftUse"};
  };
  struct People {
    static constexpr Event<> FreshUI{"People.FreshUI"};
  };
  struct PlanRemould {
    static constexpr Event<> Fresh{"PlanRemould.Fresh"};
  };
  struct Radio {
    static constexpr Event<> NewMsg{"Radio.NewMsg"};
  };
  struct RandomEvent {
    static constexpr Event<ItemCounts> OpenDrop{"RandomEvent.OpenDrop"};
    // Open and Fresh take the same types, so the check cannot tell when one is sent in place of
    // the other.
    static constexpr Event<uint16_t, std::vector<uint16_t>> Open{"RandomEvent.Open"};
    static constexpr Event<uint16_t, std::vector<uint16_t>> Fresh{"RandomEvent.Fresh"};
    static constexpr Event<ItemCounts> FreshDrop{"RandomEvent.FreshDrop"};
    static constexpr Event<> MapFresh{"RandomEvent.MapFresh"};
  };
  struct RankEvent {
    // RankingItem is only declared here, which is enough because Event never instantiates its
    // argument types. Boxing or unboxing does instantiate the map, so code doing that should
    // include RankingItem's definition.
    static constexpr Event<OrderedMap<uint64_t, RankingItem>> Fresh{"RankEvent.Fresh"};
  };
  struct ResPoint {
    static constexpr Event<> MapState{"ResPoint.MapState"};
    static constexpr Event<> LevelUp{"ResPoint.LevelUp"};
    static constexpr Event<> TrainMercenary{"ResPoint.TrainMercenary"};
    static constexpr Event<> RecoverMercenary{"ResPoint.RecoverMercenary"};
    static constexpr Event<> StartGather{"ResPoint.StartGather"};
    static constexpr Event<ItemCounts, int32_t> CompeleteGather{"ResPoint.CompeleteGather"};
    static constexpr Event<int32_t> FreshFood{"ResPoint.FreshFood"};
  };
  struct ResPointRankInfo {
    static constexpr Event<std::shared_ptr<const CMsgBattleRankTopRes>> FreshTop{"ResPointRankInfo.FreshTop"};
    static constexpr Event<std::shared_ptr<const CMsgBattleRankMyRes>> FreshMy{"ResPointRankInfo.FreshMy"};
    static constexpr Event<int32_t> Account{"ResPointRankInfo.Account"};
  };
  struct SDK {
    static constexpr Event<uint8_t> UWP_BIND_ACCOUNT{"UWP_BIND_ACCOUNT"};
  };
  struct Unlimited {
    static constexpr Event<> RefreshInfo{"UnlimitedBattle.RefreshInfo"};
  };
  struct ZombiedInfo {
    static constexpr Event<> Fresh{"ZombiedInfo.Fresh"};
  };
};
