// Formation, tutorial, map, refuge and battle-entry handlers.
#include "state/NetReceiver.h"

#include "state/NetReceiverRows.h"

std::span<const MsgHandlerRow> receiver_rows::MapRows() { return {}; }
