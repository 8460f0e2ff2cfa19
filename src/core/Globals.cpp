/*
 * Publishes the managers of one holder object through static references, so other code reaches
 * them without a search. Awake looks up the components on its own object and creates the chat
 * manager, which is not a component; OnDestroy withdraws that one pointer. A later Awake
 * overwrites all the references, so they name the holder that woke last.
 */
#include "core/Globals.h"

#include "config/DataTableManager.h"
#include "core/DownloadManager.h"
#include "core/PlayerPrefsManager.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/ScenesManager.h"
#include "core/SoundManager.h"
#include "core/ThirdPlatformLogin.h"
#include "core/TimeManager.h"
#include "core/VersionManager.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/LSNetMgr.h"
#include "ui/framework/UIManager.h"
#include "world/ChatManager.h"
#include "world/DeadTideManager.h"
#include "world/GambleManager.h"
#include "world/GuidanceManager.h"
#include "world/MilitaryActionManager.h"
#include "world/RadioManager.h"

MF_COMPONENT(Globals);

Globals::Globals() = default;
Globals::~Globals() = default;

void Globals::Awake() {
  eng::Object* holder = GetObject();
  MVersionManager = holder->GetComponent<VersionManager>();
  MDataTableManager = holder->GetComponent<DataTableManager>();
  MUIManager = holder->GetComponent<UIManager>();
  MScenesManager = holder->GetComponent<ScenesManager>();
  MResourceManager = holder->GetComponent<ResourceManager>();
  MTimeManager = holder->GetComponent<TimeManager>();
  MPlayerPrefsManager = holder->GetComponent<PlayerPrefsManager>();
  MCSNetManager = holder->GetComponent<CSNetMgr>();
  MSoundManager = holder->GetComponent<SoundManager>();
  MDownloadManager = holder->GetComponent<DownloadManager>();
  MGuidanceManager = holder->GetComponent<GuidanceManager>();
  MRadioManager = holder->GetComponent<RadioManager>();
  MMilitaryActionManager = holder->GetComponent<MilitaryActionManager>();
  MDeadTideManager = holder->GetComponent<DeadTideManager>();
  MGambleManager = holder->GetComponent<GambleManager>();
  // Owned by this instance through chat_. The static is a bare pointer, unlike the weak references
  // around it, so it has to be cleared by hand.
  chat_ = std::make_unique<ChatManager>();
  MChatManager = chat_.get();
  MLSNetManager = holder->GetComponent<LSNetMgr>();
  MNetManager = holder->GetComponent<GSNetMgr>();
  MGoogleLogin = holder->GetComponent<ThirdPlatformLogin>();
}

void Globals::OnDestroy() {
  // Clears the pointer only while it still names this instance's chat manager; if another holder
  // has already woken, its newer pointer has to stay.
  if (MChatManager == chat_.get()) MChatManager = nullptr;
}
