/*
 * Builds the one id-to-class table by passing it through the Add function of each message group in
 * turn.
 */
#include "net/messages/MsgCatalogue.h"

// One call per message group, in id-table order of the groups.
const MsgClassTable& MsgClassTable::Catalogue() {
  // Filled on the first call only; later calls return the same const table, so no row can be added
  // through it afterwards.
  static const MsgClassTable table = [] {
    MsgClassTable t;
    AddSessionMessages(t);
    AddPlayerResourceMessages(t);
    AddItemMessages(t);
    AddMercenaryMessages(t);
    AddTrainingMessages(t);
    AddResPointMessages(t);
    AddRoleMessages(t);
    AddBattleMessages(t);
    AddPlaneMessages(t);
    AddOilWellMessages(t);
    AddDeadTideMessages(t);
    AddEventGuideMessages(t);
    AddRadioChatMessages(t);
    AddProgressMessages(t);
    AddSignNoticeMessages(t);
    return t;
  }();
  return table;
}
