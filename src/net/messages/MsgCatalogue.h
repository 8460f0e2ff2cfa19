#pragma once
// The message catalogue: each group of messages adds its rows to the
// id-to-class table (MsgClassTable::Catalogue()).
#include "net/MsgClassTable.h"

void AddSessionMessages(MsgClassTable& table);
