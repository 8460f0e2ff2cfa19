// Mercenary and weapon handlers.
#include "state/NetReceiver.h"

#include <algorithm>
#include <string>
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "net/MsgId.h"
#include "net/NetError.h"
#include "net/messages/TrainingMessages.h"
#include "platform/log.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"

namespace {

using receiver_rows::Call;

const MsgHandlerRow kRows[] = {
    Call<CMsgStrengthenWeaponRes, &NetReceiver::OnStrengthenWeapon>(GS2C_STRENGTHEN_WEAPON_RES),
};

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::MercenaryRows() { return kRows; }

void NetReceiver::OnStrengthenWeapon(const CMsgStrengthenWeaponRes& msg) {
  // A lost strengthening is an ordinary outcome, reported to the screen and
  // never logged.
  if (msg.m_nResult == WEAPON_STRENGTH_LOST) {
    EventManager::Notify(EventNames::Mercenary::StrengthenWeapon, {false});
    return;
  }
  if (!CheckErroInfo(msg.m_nResult)) return;
  auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  auto it = mercenaries.find(msg.m_nMercenaryId);
  if (it == mercenaries.end() || !it->second.weapon) {
    eng::Log::Warning("OnStrengthenWeapon: no mercenary " + std::to_string(msg.m_nMercenaryId));
    return;
  }
  WeaponData& weapon = *it->second.weapon;
  const int32_t before = weapon.Attack();
  weapon.Level = std::min<int32_t>(msg.m_wWeaponLv, WeaponData::kMaxLevel);
  const int32_t after = weapon.Attack();
  EventManager::Notify(EventNames::Mercenary::StrengthenWeapon, {true, after - before});
}
