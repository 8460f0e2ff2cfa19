/*
 * Registers the resource point messages, so that a message id can be matched to the class that
 * lays out its payload. The classes and their field layouts are in the header; here each id is
 * tied to a class, its name as text and the side that sends it. The rows reach the table through
 * one function, which hands them over as a block.
 */
#include "net/messages/ResPointMessages.h"

namespace {

// Client requests come first, then the game server's messages, each group in ascending id order.
// CMsgDrivePeople has two rows because one layout serves both ways: 23 carries the request and
// 16415 the answer. Its constructor presets 23, so the class alone does not tell the two apart;
// the id does.
const MsgClassRow kResPointRows[] = {
    MsgRow<CMsgResPointUpgradeReq>(C2GS_RESPOINT_UPGRADE_REQ, "CMsgResPointUpgradeReq", kFromClient),
    MsgRow<CMsgResPointUpgradeCompleteReq>(C2GS_RESPOINT_UPGRADE_COMPLETE_REQ, "CMsgResPointUpgradeCompleteReq",
                                           kFromClient),
    MsgRow<CMsgResPointTrainReq>(C2GS_RESPOINT_TRAIN_REQ, "CMsgResPointTrainReq", kFromClient),
    MsgRow<CMsgResPointTrainCompleteReq>(C2GS_RESPOINT_TRAIN_COMPLETE_REQ, "CMsgResPointTrainCompleteReq", kFromClient),
    MsgRow<CMsgResPointRecoverReq>(C2GS_RESPOINT_RECOVER_REQ, "CMsgResPointRecoverReq", kFromClient),
    MsgRow<CMsgResPointRecoverCompleteReq>(C2GS_RESPOINT_RECOVER_COMPLETE_REQ, "CMsgResPointRecoverCompleteReq",
                                           kFromClient),
    MsgRow<CMsgResPointGatherReq>(C2GS_RESPOINT_GATHER_REQ, "CMsgResPointGatherReq", kFromClient),
    MsgRow<CMsgResPointGatherCompleteReq>(C2GS_RESPOINT_GATHER_COMPLETE_REQ, "CMsgResPointGatherCompleteReq",
                                          kFromClient),
    MsgRow<CMsgDrivePeople>(C2GS_DRIVE_PEOPLE_REQ, "CMsgDrivePeople", kFromClient),
    MsgRow<CMsgResourcePoint>(GS2C_ROLE_RESOURCE_POINT_INFO, "CMsgResourcePoint", kFromGameServer),
    MsgRow<CMsgResPointUpgradeRes>(GS2C_RESPOINT_UPGRADE_RES, "CMsgResPointUpgradeRes", kFromGameServer),
    MsgRow<CMsgResPointUpgradeCompleteRes>(GS2C_RESPOINT_UPGRADE_COMPLETE_RES, "CMsgResPointUpgradeCompleteRes",
                                           kFromGameServer),
    MsgRow<CMsgResPointTrainRes>(GS2C_RESPOINT_TRAIN_RES, "CMsgResPointTrainRes", kFromGameServer),
    MsgRow<CMsgResPointTrainCompleteRes>(GS2C_RESPOINT_TRAIN_COMPLETE_RES, "CMsgResPointTrainCompleteRes",
                                         kFromGameServer),
    MsgRow<CMsgResPointRecoverRes>(GS2C_RESPOINT_RECOVER_RES, "CMsgResPointRecoverRes", kFromGameServer),
    MsgRow<CMsgResPointRecoverCompleteRes>(GS2C_RESPOINT_RECOVER_COMPLETE_RES, "CMsgResPointRecoverCompleteRes",
                                           kFromGameServer),
    MsgRow<CMsgResPointGatherRes>(GS2C_RESPOINT_GATHER_RES, "CMsgResPointGatherRes", kFromGameServer),
    MsgRow<CMsgResPointGatherCompleteRes>(GS2C_RESPOINT_GATHER_COMPLETE_RES, "CMsgResPointGatherCompleteRes",
                                          kFromGameServer),
    MsgRow<CMsgDrivePeople>(GS2C_DRIVE_PEOPLE_RES, "CMsgDrivePeople", kFromGameServer),
    MsgRow<CMsgResPointChangeStatus>(GS2C_RES_POINT_CHANGE_STATUS, "CMsgResPointChangeStatus", kFromGameServer),
};

}  // namespace

// The array takes its length from its initialiser, so a new row needs no count changed here.
void AddResPointMessages(MsgClassTable& table) { table.Add(kResPointRows); }
