/*
 * Supplies the id-to-class table with the random-event, tutorial and map-piece messages, through
 * one file-local array and the function that adds it to the caller's table.
 */
#include "net/messages/EventGuideMessages.h"

namespace {

// The id alone doesn't pick one class here: CMsgActiveMapPiece and CMsgActiveMapPieceReq both
// stand under C2GS_ACTIVE_MAP_PIECE. Both write a single 16-bit field, so only the class and its
// name text tell the two rows apart.
const MsgClassRow kEventGuideRows[] = {
    MsgRow<CMsgActiveMapPiece>(C2GS_ACTIVE_MAP_PIECE, "CMsgActiveMapPiece", kFromClient),
    MsgRow<CMsgActiveMapPieceReq>(C2GS_ACTIVE_MAP_PIECE, "CMsgActiveMapPieceReq", kFromClient),
    MsgRow<CMsgHandleRandomEvent>(C2GS_HANDLE_RANDOM_EVENT, "CMsgHandleRandomEvent", kFromClient),
    MsgRow<CMsgUpdateGuideMainReq>(C2GS_UPDATE_GUIDE_MAIN, "CMsgUpdateGuideMainReq", kFromClient),
    MsgRow<CMsgUpdateGuideSubReq>(C2GS_UPDATE_GUIDE_SUB, "CMsgUpdateGuideSubReq", kFromClient),
    MsgRow<CMsgActiveMapPieceRes>(GS2C_ACTIVE_MAP_PIECE_RES, "CMsgActiveMapPieceRes", kFromGameServer),
    MsgRow<CMsgFreshRandomEvent>(GS2C_FRESH_RANDOM_EVENT, "CMsgFreshRandomEvent", kFromGameServer),
    MsgRow<CMsgHandleRandomEventRes>(GS2C_HANDLE_RANDOM_EVENT_RES, "CMsgHandleRandomEventRes", kFromGameServer),
    MsgRow<CMsgHandRandomEventItem>(GS2C_HANDLE_RANDOM_EVENT_ITEM, "CMsgHandRandomEventItem", kFromGameServer),
    MsgRow<CMsgGuideInfo>(GS2C_GUIDE_INFO, "CMsgGuideInfo", kFromGameServer),
    MsgRow<CMsgUpdateMainGuideRes>(GS2C_UPDATE_GUIDE_MAIN_RES, "CMsgUpdateMainGuideRes", kFromGameServer),
};

}  // namespace

void AddEventGuideMessages(MsgClassTable& table) { table.Add(kEventGuideRows); }
