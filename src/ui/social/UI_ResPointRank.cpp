/*
 * Requests the top list of one resource point and shows the answer as rows. InitializeUI
 * subscribes to the answer, SetResPointName sets the title and sends the request, and
 * FreshResPointRank turns the reply into row data for the view. InitializeUI therefore has to run
 * before SetResPointName, or the title has no label and the reply no listener.
 */
#include "ui/social/UI_ResPointRank.h"

#include "config/Language.h"
#include "core/EventNames.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "net/messages/BattleMessages.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"

using namespace eng::ui;
using eng::Object;

MF_COMPONENT(SPUI_ResPointRank);
MF_SCREEN(UI_ResPointRank);

namespace {
// Acts on the widget component only, so the object stays active; null objects and ones without a
// widget are ignored.
void Enable(Object* o, bool on) {
  if (auto* w = o ? o->GetComponent<UIWidget>() : nullptr) w->SetEnabled(on);
}
}  // namespace

void SPUI_ResPointRank::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  LB_ResPointName = Widget<UILabel>("Anchor_Center/FR_Up/LB_ResPointName");
  FR_Rank = Node("Anchor_Center/FR_Center/SV_Rank/GD");
  MGrid = FR_Rank ? FR_Rank->GetComponent<UIGrid>() : nullptr;
  RankItem = Node("RankItem", FR_Rank);
  if (RankItem) RankItem->SetActive(false);
}

void SPUI_ResPointRank::SetRankInfo(const std::vector<ResPointRankItem>& items) {
  if (!RankItem) return;
  Object* grid = RankItem->Parent();
  // Hides the old rows before deleting them, so they are out of sight even if their removal is not
  // immediate.
  for (Object* c : grid->Children())
    if (c != RankItem) c->SetActive(false);
  DeleteBrothers(RankItem);
  const uint64_t own = PlayerData::Instance()->BasicData.ID;
  for (const ResPointRankItem& row : items) {
    Object* item = eng::Instantiate(RankItem, grid);
    NormalizeTransform(item);
    SetLabelText(Node("LB_RankNum", item), row.rank);
    SetLabelText(Node("LB_ID", item), HelpUtil::PlayerCode(row.id));
    SetLabelText(Node("LB_Points", item), row.count);
    Object* name = Node("LB_Name", item);
    Object* playerName = Node("LB_PlayerName", item);
    // The two name labels exclude each other. The own row deactivates the whole LB_Name object,
    // which needs no undoing because rows are cloned afresh on every call.
    if (row.id == own) {
      if (name) name->SetActive(false);
      Enable(playerName, true);
      SetLabelText(playerName, row.name);
    } else {
      Enable(name, true);
      SetLabelText(name, row.name);
      Enable(playerName, false);
    }
    item->SetName(std::to_string(row.id));
    item->SetActive(true);
  }
  if (MGrid) MGrid->Reposition();
}

void UI_ResPointRank::InitializeUI() {
  subResPointRankFresh =
      EventManager::Subscribe(EventNames::ResPointRankInfo::FreshTop, this, &UI_ResPointRank::FreshResPointRank);
  spui = View<SPUI_ResPointRank>();
  if (spui) OnClick(spui->BT_Close, &UI_ResPointRank::ClickClose);
}

// Also sends the request for the point's ranking, so calling it just to change the title asks the
// server again.
void UI_ResPointRank::SetResPointName(const std::string& name, int32_t id) {
  if (spui && spui->LB_ResPointName)
    spui->LB_ResPointName->SetText(FormatText("{0} \u2022 {1}", {name, Language::Instance.GetWord(1000918)}));
  if (NetSender* net = NetSender::Instance()) net->OnGetBattleRankTopReq(id);
}

// A null message empties the stored list but leaves the rows on screen as they are.
void UI_ResPointRank::FreshResPointRank(const std::shared_ptr<const CMsgBattleRankTopRes>& msg) {
  rankItemsList.clear();
  if (!msg) return;
  // The place is the position in the server's list, not its rank field.
  int32_t place = 0;
  // The place is raised before use, so the first entry gets 1. Two players with equal points still
  // get different places.
  for (const RankInfo& info : msg->rankInfoList)
    rankItemsList.push_back({++place, info.roleName, info.roleId, info.rankPoint});
  if (spui) spui->SetRankInfo(rankItemsList);
}

// Ends the subscription before closing, so a reply still on its way is no longer handled here.
void UI_ResPointRank::ClickClose() {
  subResPointRankFresh.Reset();
  Close();
}
