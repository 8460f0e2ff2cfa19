#pragma once
// The message catalogue: each group of messages adds its rows to the
// id-to-class table (MsgClassTable::Catalogue()).
#include "net/MsgClassTable.h"

void AddSessionMessages(MsgClassTable& table);
void AddPlayerResourceMessages(MsgClassTable& table);
void AddItemMessages(MsgClassTable& table);
void AddMercenaryMessages(MsgClassTable& table);
void AddTrainingMessages(MsgClassTable& table);
void AddResPointMessages(MsgClassTable& table);
void AddRoleMessages(MsgClassTable& table);
