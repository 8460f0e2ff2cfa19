// Battle, endless-mode and battle-rank handlers.
#include "state/NetReceiver.h"

#include "state/NetReceiverRows.h"

std::span<const MsgHandlerRow> receiver_rows::BattleRows() { return {}; }
