// Bag and item handlers.
#include "state/NetReceiver.h"

#include "state/NetReceiverRows.h"

std::span<const MsgHandlerRow> receiver_rows::ItemRows() { return {}; }
