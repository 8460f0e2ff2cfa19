// Random-event, collection, radio and achievement handlers.
#include "state/NetReceiver.h"

#include "state/NetReceiverRows.h"

std::span<const MsgHandlerRow> receiver_rows::EventRows() { return {}; }
