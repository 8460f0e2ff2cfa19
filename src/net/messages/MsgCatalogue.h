/*
 * Declares the functions through which the message groups hand over their rows; Catalogue() calls
 * each of them once on the table it is filling. A new group needs a declaration here and a call
 * there.
 */
#pragma once
// The message catalogue: each group of messages adds its rows to the
// id-to-class table (MsgClassTable::Catalogue()).
#include "net/MsgClassTable.h"

void AddSessionMessages(MsgClassTable& table);
void AddPlayerResourceMessages(MsgClassTable& table);
void AddItemMessages(MsgClassTable& table);
// Declared in MercenaryMessages.h as well; change both together, since a different parameter type
// would declare a second overload.
void AddMercenaryMessages(MsgClassTable& table);
void AddTrainingMessages(MsgClassTable& table);
void AddResPointMessages(MsgClassTable& table);
void AddRoleMessages(MsgClassTable& table);
void AddBattleMessages(MsgClassTable& table);
void AddPlaneMessages(MsgClassTable& table);
void AddOilWellMessages(MsgClassTable& table);
void AddDeadTideMessages(MsgClassTable& table);
void AddEventGuideMessages(MsgClassTable& table);
void AddRadioChatMessages(MsgClassTable& table);
void AddProgressMessages(MsgClassTable& table);
void AddSignNoticeMessages(MsgClassTable& table);
