// Oil-well and dead-tide handlers (the dead-tide refresh that ends the login is with the login handlers).
#include "state/NetReceiver.h"

#include "state/NetReceiverRows.h"

std::span<const MsgHandlerRow> receiver_rows::OilTideRows() { return {}; }
