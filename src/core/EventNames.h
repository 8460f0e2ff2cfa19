#pragma once
// Names of the notification bus: group, a point and the event, except where
// a value is spelled otherwise (kept character for character, trailing blanks
// included: publishers and listeners elsewhere use these exact texts).

struct EventNames {
  struct AchievenMent {
    static constexpr const char* Fresh = "AchievenMent.Fresh";
    static constexpr const char* NewMsg = "AchievenMent.NewMsg";
  };
  struct Amount {
    static constexpr const char* Close = "Amount.Close";
  };
  struct Battle {
    static constexpr const char* GotoScene = "Battle.GotoScene";
    static constexpr const char* Start = "Battle.Start";
    static constexpr const char* Airplane = "Battle.MonsterInfo";
    static constexpr const char* Account = "Battle.Account";
  };
  struct Chat {
    static constexpr const char* CommonFresh = "Chat.CommonFresh";
    static constexpr const char* MAFresh = "Chat.MAFresh";
    static constexpr const char* P2PMessageMine = "Chat.P2PMessageMine";
    static constexpr const char* P2PMessageFriend = "Chat.P2PMessageFirend";
    static constexpr const char* MAMessage = "Chat.MAMessage";
    static constexpr const char* NewP2PMessage = "Chat.NewP2P";
    static constexpr const char* NewMAMessage = "Chat.NewMA";
    static constexpr const char* SendBack = "Chat.SendBack";
    static constexpr const char* MAResult = "Chat.MAResult";
  };
  struct DeadTide {
    static constexpr const char* DeadTideStart = "DeadTide.DeadTideStart";
    static constexpr const char* DeadTideShow = "DeadTide.DeadTideShow";
    static constexpr const char* DeadTideOver = "DeadTide.DeadTideOver";
    static constexpr const char* DeadTideOverIMT = "DeadTide.DeadTideOverIMT";
  };
  struct Guidance {
    static constexpr const char* FirstWin = "Guidance.FirstWin";
    static constexpr const char* StartGather = "Guidance.StartGather";
    static constexpr const char* Drop = "Guidance.Drop";
    static constexpr const char* HelicopterArrived = "Guidance.HilicopterArrived";
    static constexpr const char* HilicopterStartAttack = "Guidance.HilicopterStartAttack";
    static constexpr const char* HilicopterForceRage = "Guidance.HilicopterForceRage";
    static constexpr const char* EnterBattle = "Guidance.EnterBattle";
    static constexpr const char* OpenMap = "Guidance.OpenMap";
    static constexpr const char* EnterMainUI = "Guidance.EnterMainUI";
  };
  struct LoginGame {
    static constexpr const char* HasMapData = "LoginGame.HasMapData";
    static constexpr const char* CompelteSetName = "LoginGame.CompelteSetName ";
    static constexpr const char* GoogleLogin = "LoginGame.GoogleLogn ";
    static constexpr const char* GoogleLogout = "LoginGame.GoogleLogout ";
  };
  struct Mercenary {
    static constexpr const char* StrengthenWeapon = "Mercenary.StrengthenWeapon";
    static constexpr const char* HeadShotCompelete = "Mercenary.HeadShotCompelete";
    static constexpr const char* UpgradBodyLv = "Mercenary.UpgradBodyLv";
    static constexpr const char* WeaponMaster = "Mercenary.WeaponMaster";
    static constexpr const char* WeaponRefrom = "Mercenary.WeaponRefrom";
    static constexpr const char* StartHeadShot = "Mercenary.StartHeadShot";
    static constexpr const char* ActiveMercenaryClue = "Mercenary.ActiveMercenaryClue";
    static constexpr const char* RescueMercenary = "Mercenary.RescueMercenary";
    static constexpr const char* DeleteMercenary = "Mercenary.DeleteMercenary";
    static constexpr const char* AddMercenary = "Mercenary.AddMercenary";
    static constexpr const char* FreshCollection = "Mercenary.FreshCollection";
    static constexpr const char* FreshState = "Mercenary.FreshState";
    static constexpr const char* FreshAll = "Mercenary.FreshAll";
  };
  struct MilitaryRwdInfo {
    static constexpr const char* GetReward = "MilitaryRwdInfo.GetReward";
    static constexpr const char* Apply = "MilitaryRwdInfo.Apply";
    static constexpr const char* FreshRank = "MilitaryRwdInfo.FreshRank";
  };
  struct Net {
    static constexpr const char* ServerList = "Net.ServerList";
  };
  struct OilWell {
    static constexpr const char* Fresh = "OilWell.Fresh";
    static constexpr const char* MapState = "OilWell.MapState";
    static constexpr const char* GiveUp = "OilWell.GiveUp";
    static constexpr const char* ShowTip = "OilWell.ShowTip";
  };
  struct Other {
    static constexpr const char* DrawMap = "Other.DrawMap";
    static constexpr const char* Trade = "Other.Trade";
    static constexpr const char* GMTool = "Other.GMTool";
    static constexpr const char* GMToolTestZombie = "Other.GMToolTestZombie";
    static constexpr const char* GameOver = "Other.GameOver";
    static constexpr const char* Sign = "Other.Sign";
    static constexpr const char* Exchange = "Other.Exchange";
    static constexpr const char* MainRes = "Other.MainRes";
    static constexpr const char* CloseServer = "Other.WillLogout";
  };
  struct Package {
    static constexpr const char* StartGather = "Package.StartGather";
    static constexpr const char* FreshUI = "Package.FreshUI";
    static constexpr const char* GiftUse = "Package.GiftUse";
  };
  struct People {
    static constexpr const char* FreshUI = "People.FreshUI";
  };
  struct PlanRemould {
    static constexpr const char* Fresh = "PlanRemould.Fresh";
  };
  struct Radio {
    static constexpr const char* NewMsg = "Radio.NewMsg";
  };
  struct RandomEvent {
    static constexpr const char* OpenDrop = "RandomEvent.OpenDrop";
    static constexpr const char* Open = "RandomEvent.Open";
    static constexpr const char* Fresh = "RandomEvent.Fresh";
    static constexpr const char* FreshDrop = "RandomEvent.FreshDrop";
    static constexpr const char* MapFresh = "RandomEvent.MapFresh";
  };
  struct RankEvent {
    static constexpr const char* Fresh = "RankEvent.Fresh";
  };
  struct ResPoint {
    static constexpr const char* MapState = "ResPoint.MapState";
    static constexpr const char* LevelUp = "ResPoint.LevelUp";
    static constexpr const char* TrainMercenary = "ResPoint.TrainMercenary";
    static constexpr const char* RecoverMercenary = "ResPoint.RecoverMercenary";
    static constexpr const char* StartGather = "ResPoint.StartGather";
    static constexpr const char* CompeleteGather = "ResPoint.CompeleteGather";
    static constexpr const char* FreshFood = "ResPoint.FreshFood";
  };
  struct ResPointRankInfo {
    static constexpr const char* FreshTop = "ResPointRankInfo.FreshTop";
    static constexpr const char* FreshMy = "ResPointRankInfo.FreshMy";
    static constexpr const char* Account = "ResPointRankInfo.Account";
  };
  struct SDK {
    static constexpr const char* UWP_BIND_ACCOUNT = "UWP_BIND_ACCOUNT";
  };
  struct Unlimited {
    static constexpr const char* RefreshInfo = "UnlimitedBattle.RefreshInfo";
  };
  struct ZombiedInfo {
    static constexpr const char* Fresh = "ZombiedInfo.Fresh";
  };
};
