// Resource-point, training and gathering handlers.
#include "state/NetReceiver.h"

#include "state/NetReceiverRows.h"

std::span<const MsgHandlerRow> receiver_rows::ResPointRows() { return {}; }
