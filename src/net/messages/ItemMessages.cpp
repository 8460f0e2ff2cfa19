/*
 * Connects the ids of the bag, shop, oil-trade, collectible, item-package and gift-code messages
 * with their classes for the table that AddItemMessages receives. The array is local to this file,
 * so that function is the way in for other code.
 */
#include "net/messages/ItemMessages.h"

namespace {

// The MsgExchangeCodeRes row matters more than its neighbours: that class's constructor sets no
// m_wMsgId, so this row is what links it to GS2C_EXCHANGE_CODE_RES. The other classes also set
// their id themselves, and it has to match the row.
const MsgClassRow kItemRows[] = {
    MsgRow<CMsgSaleItemReq>(C2GS_SALE_ITEMS_REQ, "CMsgSaleItemReq", kFromClient),
    MsgRow<CMsgUseItemReq>(C2GS_USE_ITEMS_REQ, "CMsgUseItemReq", kFromClient),
    MsgRow<CMsgBuyItemReq>(C2GS_BUY_ITEMS_REQ, "CMsgBuyItemReq", kFromClient),
    MsgRow<CMsgBuyCollectionReq>(C2GS_BUY_COLLECTION, "CMsgBuyCollectionReq", kFromClient),
    MsgRow<CMsgTradeReq>(C2GS_TRADE_REQ, "CMsgTradeReq", kFromClient),
    MsgRow<MsgExchangeCodeReq>(C2GS_EXCHANGE_CODE_REQ, "MsgExchangeCodeReq", kFromClient),
    MsgRow<CMsgItem>(GS2C_ROLE_BAG_INFO, "CMsgItem", kFromGameServer),
    MsgRow<CMsgSaleItemRes>(GS2C_SALE_ITEMS_RES, "CMsgSaleItemRes", kFromGameServer),
    MsgRow<CMsgFreshItem>(GS2C_FRESH_ITEMS, "CMsgFreshItem", kFromGameServer),
    MsgRow<CMsgUseItemRes>(GS2C_USE_ITEMS_RES, "CMsgUseItemRes", kFromGameServer),
    MsgRow<CMsgBuyItemRes>(GS2C_BUY_ITEMS_RES, "CMsgBuyItemRes", kFromGameServer),
    MsgRow<CMsgCollection>(GS2C_COLLECTION_INFO, "CMsgCollection", kFromGameServer),
    MsgRow<CMsgBuyCollectionRes>(GS2C_BUY_COLLECTION_RES, "CMsgBuyCollectionRes", kFromGameServer),
    MsgRow<CMsgTradeRes>(GS2C_TRADE_RES, "CMsgTradeRes", kFromGameServer),
    MsgRow<CMsgResourceItem>(GS2C_ITEM_PKG_INFO, "CMsgResourceItem", kFromGameServer),
    MsgRow<CMsgResourceItemOne>(GS2C_ITEM_PKG_ONE, "CMsgResourceItemOne", kFromGameServer),
    MsgRow<MsgExchangeCodeRes>(GS2C_EXCHANGE_CODE_RES, "MsgExchangeCodeRes", kFromGameServer),
};

}  // namespace

void AddItemMessages(MsgClassTable& table) { table.Add(kItemRows); }
