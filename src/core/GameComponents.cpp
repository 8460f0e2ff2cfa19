/*
 * Enters the platform's and the game's component classes in eng::ComponentRegistry, each game
 * class under a text name equal to its class name. One function does it all, and a flag local to
 * it makes repeat calls return without registering again. The registry needs the class as a
 * template argument, which is why the headers of so many otherwise unrelated layers meet here.
 */
#include "core/GameComponents.h"

#include "config/DataTableManager.h"
#include "config/TestConfig.h"
#include "core/DownloadManager.h"
#include "core/Globals.h"
#include "core/LocalNotificationManager.h"
#include "core/Main.h"
#include "core/PlayerPrefsManager.h"
#include "core/PushServiceManager.h"
#include "core/RanderOrder.h"
#include "core/ResourceManager.h"
#include "core/SDKReceiver.h"
#include "core/ScenesManager.h"
#include "core/SoundManager.h"
#include "core/Starter.h"
#include "core/ThirdPlatformLogin.h"
#include "core/TimeManager.h"
#include "core/VersionManager.h"
#include "core/WwwLoaderManager.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/LSNetMgr.h"
#include "platform/components.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/UI_Loading.h"
#include "world/DeadTideManager.h"
#include "world/GambleManager.h"
#include "world/GuidanceManager.h"
#include "world/MilitaryActionManager.h"
#include "world/PolyPlane.h"
#include "world/RadioManager.h"

void RegisterGameComponents() {
  // The flag is a plain bool without a lock, so calls must not overlap on different threads.
  static bool done = false;
  if (done) return;
  // Set ahead of the registrations, so a call made from within one of them would return at once
  // instead of starting over.
  done = true;
  using eng::ComponentRegistry;
  // Shares the guard with the game's own classes, so one call covers both sets, the platform's
  // first.
  eng::RegisterPlatformComponents();
  // The compiler checks the type but not the text beside it: renaming a class leaves its string as
  // it was, and a misspelt string still compiles.
  ComponentRegistry::Register<Main>("Main");
  ComponentRegistry::Register<Globals>("Globals");
  ComponentRegistry::Register<Starter>("Starter");
  ComponentRegistry::Register<RanderOrder>("RanderOrder");
  ComponentRegistry::Register<VersionManager>("VersionManager");
  ComponentRegistry::Register<DataTableManager>("DataTableManager");
  ComponentRegistry::Register<UIManager>("UIManager");
  ComponentRegistry::Register<ScenesManager>("ScenesManager");
  ComponentRegistry::Register<ResourceManager>("ResourceManager");
  ComponentRegistry::Register<TimeManager>("TimeManager");
  ComponentRegistry::Register<PlayerPrefsManager>("PlayerPrefsManager");
  ComponentRegistry::Register<CSNetMgr>("CSNetMgr");
  ComponentRegistry::Register<SoundManager>("SoundManager");
  ComponentRegistry::Register<DownloadManager>("DownloadManager");
  ComponentRegistry::Register<GuidanceManager>("GuidanceManager");
  ComponentRegistry::Register<RadioManager>("RadioManager");
  ComponentRegistry::Register<MilitaryActionManager>("MilitaryActionManager");
  ComponentRegistry::Register<DeadTideManager>("DeadTideManager");
  ComponentRegistry::Register<GambleManager>("GambleManager");
  ComponentRegistry::Register<LSNetMgr>("LSNetMgr");
  ComponentRegistry::Register<GSNetMgr>("GSNetMgr");
  ComponentRegistry::Register<ThirdPlatformLogin>("ThirdPlatformLogin");
  ComponentRegistry::Register<WwwLoaderManager>("WwwLoaderManager");
  // No include above bears this class's name; its declaration arrives through another header.
  // Check for such classes before dropping an include that looks unused.
  ComponentRegistry::Register<UpdateLoader>("UpdateLoader");
  ComponentRegistry::Register<LocalNotificationManager>("LocalNotificationManager");
  ComponentRegistry::Register<PushServiceManager>("PushServiceManager");
  ComponentRegistry::Register<TestConfig>("TestConfig");
  // Screen views and widget components placed in screen templates.
  ComponentRegistry::Register<SPUI_Message>("SPUI_Message");
  ComponentRegistry::Register<SPUI_MessageBox>("SPUI_MessageBox");
  ComponentRegistry::Register<SPUI_Loading>("SPUI_Loading");
  ComponentRegistry::Register<SPUI_LevelPoint>("SPUI_LevelPoint");
  ComponentRegistry::Register<SPUI_MoveUV>("SPUI_MoveUV");
  ComponentRegistry::Register<SPUI_Poly>("SPUI_Poly");
  ComponentRegistry::Register<SPUI_PopList>("SPUI_PopList");
  ComponentRegistry::Register<SPUI_Zoom>("SPUI_Zoom");
  ComponentRegistry::Register<SPUI_Ani_Waite>("SPUI_Ani_Waite");
  ComponentRegistry::Register<SPUI_ArrowShow>("SPUI_ArrowShow");
  ComponentRegistry::Register<PolyPlane>("PolyPlane");
  // A new component needs its header included above and a line of its own in this function, placed
  // after the flag check.
  ComponentRegistry::Register<SDKReceiver>("SDKReceiver");
}
