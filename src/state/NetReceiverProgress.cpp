// Aircraft, military-action, ranking, trade and handbook handlers.
#include "state/NetReceiver.h"

#include "state/NetReceiverRows.h"

std::span<const MsgHandlerRow> receiver_rows::ProgressRows() { return {}; }
