#pragma once
// The bag and what is done with it: selling, using and buying items, oil
// trades, collectibles, item packages and gift codes. Offsets count from the
// payload (frame offset 6).
#include <cstdint>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/LengthDefine.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/messages/CommonRecords.h"
#include "net/messages/PlayerWireFields.h"

// One bag entry; 8 bytes.
struct TableItem {
  int32_t nItemType = 0;  // an id of the item table
  int32_t nItemNum = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&TableItem::nItemType), wire::i32(&TableItem::nItemNum));
  }
};

// One collectible; 8 bytes.
struct TableCollection {
  int32_t nCollectionId = 0;  // an id of the collection table
  int32_t nCollectionNum = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&TableCollection::nCollectionId), wire::i32(&TableCollection::nCollectionNum));
  }
};

// One item package, held in the bag as one entry; 73 bytes.
struct TableResourceItem {
  int32_t nItemID = 0;      // the package's id
  int32_t nResPointId = 0;  // the map area it comes from
  uint8_t nType = 0;        // 0 resource box (item 1501), 1 gift box (item 1309)
  // All 64 bytes: the NULs after the name stay in it as U+0000 characters.
  std::string szName;
  static constexpr auto Fields() {
    using R = TableResourceItem;
    return wire::Layout(wire::i32(&R::nItemID), wire::i32(&R::nResPointId), wire::u8(&R::nType),
                        wire::text_all<LengthDefine::GiftPkgName>(&R::szName));
  }
};

// 5: client to game server. Sells items (answer 16395). Frame 12 bytes.
class CMsgSaleItemReq final : public WireMessage<CMsgSaleItemReq> {
 public:
  CMsgSaleItemReq() { m_wMsgId = C2GS_SALE_ITEMS_REQ; }
  int32_t m_nID = 0;
  uint16_t m_wCount = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgSaleItemReq::m_nID), wire::u16(&CMsgSaleItemReq::m_wCount));
  }
};

// 26: client to game server. Uses an item (answer 16418). For an item package
// m_nID is 1501 and m_wCount the package's id. Frame 14 bytes.
class CMsgUseItemReq final : public WireMessage<CMsgUseItemReq> {
 public:
  CMsgUseItemReq() { m_wMsgId = C2GS_USE_ITEMS_REQ; }
  int32_t m_nID = 0;
  int32_t m_wCount = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgUseItemReq::m_nID), wire::i32(&CMsgUseItemReq::m_wCount));
  }
};

// 27: client to game server. Buys items for money (answer 16419). Frame 12 bytes.
class CMsgBuyItemReq final : public WireMessage<CMsgBuyItemReq> {
 public:
  CMsgBuyItemReq() { m_wMsgId = C2GS_BUY_ITEMS_REQ; }
  int32_t m_nID = 0;
  uint16_t m_wCount = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgBuyItemReq::m_nID), wire::u16(&CMsgBuyItemReq::m_wCount));
  }
};

// 70: client to game server. Buys a collectible for a mercenary (answer
// 16470). Frame 26 bytes.
class CMsgBuyCollectionReq final : public WireMessage<CMsgBuyCollectionReq> {
 public:
  CMsgBuyCollectionReq() { m_wMsgId = C2GS_BUY_COLLECTION; }
  int32_t nMercenaryId = 0;
  int32_t nCollectionId = 0;
  int64_t llMoney = 0;
  int32_t nBullion = 0;
  static constexpr auto Fields() {
    using M = CMsgBuyCollectionReq;
    return wire::Layout(wire::i32(&M::nMercenaryId), wire::i32(&M::nCollectionId), wire::i64(&M::llMoney),
                        wire::i32(&M::nBullion));
  }
};

// 101: client to game server. Trades oil for a stock (answer 16493). Frame 11 bytes.
class CMsgTradeReq final : public WireMessage<CMsgTradeReq> {
 public:
  CMsgTradeReq() { m_wMsgId = C2GS_TRADE_REQ; }
  uint8_t byType = 0;  // 1 food, 2 bullets, 3 money, 4 helicopter fuel
  int32_t wCount = 0;  // the oil to spend
  static constexpr auto Fields() {
    return wire::Layout(wire::u8(&CMsgTradeReq::byType), wire::i32(&CMsgTradeReq::wCount));
  }
};

// 142: client to game server. Redeems a gift code (answer 16545). Frame 22
// bytes: a longer code is cut to 16 bytes, a shorter one padded with NULs.
class MsgExchangeCodeReq final : public WireMessage<MsgExchangeCodeReq> {
 public:
  static constexpr int32_t kCodeLength = 16;

  MsgExchangeCodeReq() { m_wMsgId = C2GS_EXCHANGE_CODE_REQ; }
  int32_t CodeLength = kCodeLength;
  std::string code;
  static constexpr auto Fields() { return wire::Layout(wire::text_cut<kCodeLength>(&MsgExchangeCodeReq::code)); }
};

// 16391: game server to client, at login. The whole bag.
class CMsgItem final : public WireMessage<CMsgItem> {
 public:
  CMsgItem() {
    m_wMsgId = GS2C_ROLE_BAG_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;
  std::vector<TableItem> m_listItem;
  static constexpr auto Fields() { return wire::Layout(wire::list16(&CMsgItem::m_wCount, &CMsgItem::m_listItem)); }
};

// 16395: game server to client. Answers 5. Payload 20 bytes.
class CMsgSaleItemRes final : public WireMessage<CMsgSaleItemRes> {
 public:
  CMsgSaleItemRes() { m_wMsgId = GS2C_SALE_ITEMS_RES; }
  int32_t m_nResult = 0;
  int32_t m_wID = 0;
  int32_t m_nCount = 0;  // left of the item; 0 or less removes it
  int64_t lMoney = 0;    // money after the sale
  static constexpr auto Fields() {
    using M = CMsgSaleItemRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_wID), wire::i32(&M::m_nCount), wire::i64(&M::lMoney));
  }
};

// 16396: game server to client. One bag entry changed. Payload 10 bytes.
class CMsgFreshItem final : public WireMessage<CMsgFreshItem> {
 public:
  CMsgFreshItem() { m_wMsgId = GS2C_FRESH_ITEMS; }
  int32_t m_nResult = 0;  // not looked at
  int32_t m_wID = 0;
  uint16_t m_wCount = 0;  // the new count; 0 removes the item
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgFreshItem::m_nResult), wire::i32(&CMsgFreshItem::m_wID),
                        wire::u16(&CMsgFreshItem::m_wCount));
  }
};

// 16418: game server to client. Answers 26 with what the use yielded.
class CMsgUseItemRes final : public WireMessage<CMsgUseItemRes> {
 public:
  CMsgUseItemRes() { m_wMsgId = GS2C_USE_ITEMS_RES; }
  int32_t m_nResult = 0;
  int32_t m_nItemType = 0;  // the item used; 1501 for an item package
  uint16_t m_wItemID = 0;   // the package's id for an item package
  uint16_t m_wCount = 0;
  std::vector<DropItem> m_listItem;
  static constexpr auto Fields() {
    using M = CMsgUseItemRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nItemType), wire::u16(&M::m_wItemID),
                        wire::list16(&M::m_wCount, &M::m_listItem));
  }
};

// 16419: game server to client. Answers 27. Payload 10 bytes.
class CMsgBuyItemRes final : public WireMessage<CMsgBuyItemRes> {
 public:
  CMsgBuyItemRes() { m_wMsgId = GS2C_BUY_ITEMS_RES; }
  int32_t m_nResult = 0;
  int32_t m_nID = 0;
  uint16_t m_wCount = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgBuyItemRes::m_nResult), wire::i32(&CMsgBuyItemRes::m_nID),
                        wire::u16(&CMsgBuyItemRes::m_wCount));
  }
};

// 16469: game server to client, at login. The player's collectibles.
class CMsgCollection final : public WireMessage<CMsgCollection> {
 public:
  CMsgCollection() { m_wMsgId = GS2C_COLLECTION_INFO; }
  uint16_t m_wCount = 0;
  std::vector<TableCollection> m_listItem;
  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgCollection::m_wCount, &CMsgCollection::m_listItem));
  }
};

// 16470: game server to client. Answers 70. Payload 1 byte.
class CMsgBuyCollectionRes final : public WireMessage<CMsgBuyCollectionRes> {
 public:
  CMsgBuyCollectionRes() { m_wMsgId = GS2C_BUY_COLLECTION_RES; }
  uint8_t isOk = 0;
  static constexpr auto Fields() { return wire::Layout(wire::u8(&CMsgBuyCollectionRes::isOk)); }
};

// 16493: game server to client. Answers 101. Payload 13 bytes. For food,
// bullets and fuel only the low 32 bits of llCurValue count.
class CMsgTradeRes final : public WireMessage<CMsgTradeRes> {
 public:
  CMsgTradeRes() { m_wMsgId = GS2C_TRADE_RES; }
  uint8_t byType = 0;
  int32_t wCurOil = 0;
  uint64_t llCurValue = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::u8(&CMsgTradeRes::byType), wire::i32(&CMsgTradeRes::wCurOil),
                        wire::u64(&CMsgTradeRes::llCurValue));
  }
};

// 16519: game server to client, at login. The item packages.
class CMsgResourceItem final : public WireMessage<CMsgResourceItem> {
 public:
  CMsgResourceItem() {
    m_wMsgId = GS2C_ITEM_PKG_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;
  std::vector<TableResourceItem> m_listItem;
  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgResourceItem::m_wCount, &CMsgResourceItem::m_listItem));
  }
};

// 16520: game server to client. One new item package, laid out as a
// TableResourceItem. Payload 73 bytes.
class CMsgResourceItemOne final : public WireMessage<CMsgResourceItemOne> {
 public:
  CMsgResourceItemOne() { m_wMsgId = GS2C_ITEM_PKG_ONE; }
  int32_t nId = 0;
  int32_t nResPointId = 0;
  uint8_t nType = 0;
  std::string szName;  // all 64 bytes, NULs kept
  static constexpr auto Fields() {
    using M = CMsgResourceItemOne;
    return wire::Layout(wire::i32(&M::nId), wire::i32(&M::nResPointId), wire::u8(&M::nType),
                        wire::text_all<LengthDefine::GiftPkgName>(&M::szName));
  }
};

// 16545: game server to client. Answers 142. The id is left to the reader.
class MsgExchangeCodeRes final : public WireMessage<MsgExchangeCodeRes> {
 public:
  MsgExchangeCodeRes() = default;
  uint8_t byResult = 0;  // 0 accepted; 1 or 2 refused
  uint16_t wCount = 0;
  std::vector<DropItem> m_listItem;
  static constexpr auto Fields() {
    return wire::Layout(wire::u8(&MsgExchangeCodeRes::byResult),
                        wire::list16(&MsgExchangeCodeRes::wCount, &MsgExchangeCodeRes::m_listItem));
  }
};

// The rows of these classes in the id-to-class table.
void AddItemMessages(MsgClassTable& table);
