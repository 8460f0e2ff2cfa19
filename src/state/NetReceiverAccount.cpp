// Account binding, notice, sign-in and gift-code handlers.
#include "state/NetReceiver.h"

#include "state/NetReceiverRows.h"

std::span<const MsgHandlerRow> receiver_rows::AccountRows() { return {}; }
