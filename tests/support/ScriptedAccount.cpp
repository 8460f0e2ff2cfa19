/*
 * Turns a JSON account into the binary frames a game server sends at login, and answers a few
 * later requests from the same data. The constructor takes the document and encodes it once as a
 * check; after that doc_ is only read, and each call encodes afresh. The payload methods lay out
 * fields in wire order, and LoginPushes, DeadTideFrame and Replies wrap them in frames with their
 * message ids. The order of the chained writes is therefore the format itself, and moving one
 * shifts what follows it. Grown edits a copy of the default document before building an account
 * from it.
 */
#include "support/ScriptedAccount.h"

#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>

namespace mftest {
namespace {

// Reads a required field. A missing key becomes a runtime_error that names it, while a value of
// the wrong type leaves as the JSON library's own exception, which the constructor and Load
// translate.
template <class T>
T Get(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) throw std::runtime_error(std::string("account: missing field '") + key + "'");
  return it->get<T>();
}

// Reads an optional field. The fallback covers an absent key only: a key that is present with null
// or another wrong type still throws.
template <class T>
T Opt(const nlohmann::json& j, const char* key, T fallback) {
  auto it = j.find(key);
  return it == j.end() ? fallback : it->get<T>();
}

// The counts on the wire are 16 bits wide, so a list must stay at 65535 entries or fewer; the cast
// keeps just the low 16 bits.
uint16_t Count(const nlohmann::json& list) { return static_cast<uint16_t>(list.size()); }

// A counted list of [id, value] pairs, both i32 (bag items, collection entries).
ByteVec IdValuePairs(const nlohmann::json& list) {
  Bytes b;
  b.u16(Count(list));
  for (const auto& e : list) b.i32(e.at(0).get<int32_t>()).i32(e.at(1).get<int32_t>());
  return b;
}

// 143 bytes of fixed fields, then the two texts.
void Mercenary(Bytes& b, const nlohmann::json& m) {
  // The variable parts are read up front because their sizes go into the fixed block, ahead of the
  // data they describe.
  const auto collections = Opt<std::vector<uint32_t>>(m, "collections", {});
  const std::string used = Opt<std::string>(m, "usedWeapons", "");
  const std::string emotions = Opt<std::string>(m, "emotionData", "");
  b.i32(Get<int32_t>(m, "id"))
      .i32(Get<int32_t>(m, "exp"))
      .i32(Get<int32_t>(m, "bodyLevel"))
      .i32(Get<int32_t>(m, "hp"))
      .i64(Opt<int64_t>(m, "headShotStart", 0))
      .i32(Get<int32_t>(m, "weaponMasterExp"))
      .i32(Get<int32_t>(m, "headShotLv"))
      .i32(Get<int32_t>(m, "weaponId"))
      .i32(Get<int32_t>(m, "level"))
      .i64(Opt<int64_t>(m, "deathTime", 0))
      .i32(Get<int32_t>(m, "emotionId"))
      .i64(Opt<int64_t>(m, "emotionStart", 0))
      .i32(Opt<int32_t>(m, "keepOnTime", 0))
      .u32(Get<uint32_t>(m, "status"))
      .u8(Get<uint8_t>(m, "clue"))
      .i64(Get<int64_t>(m, "money"))
      .u32(Get<uint32_t>(m, "bullion"))
      .u16(static_cast<uint16_t>(collections.size()));
  // The block has five slots whatever the list holds. With two collections the count above is 2,
  // and the slots carry the two ids and then three zeros.
  for (size_t i = 0; i < 5; ++i) b.u32(i < collections.size() ? collections[i] : 0);
  // Both text lengths come before both texts, so a reader needs the pair of them to find where the
  // first text ends and where the next mercenary starts.
  b.i32(Get<int32_t>(m, "kills"))
      .i32(Get<int32_t>(m, "maxShot"))
      .i32(Get<int32_t>(m, "headShots"))
      .i32(Get<int32_t>(m, "skills"))
      .i32(Get<int32_t>(m, "dying"))
      .i32(Get<int32_t>(m, "battles"))
      .i32(Get<int32_t>(m, "gathers"))
      .i32(Get<int32_t>(m, "found"))
      .i32(Get<int32_t>(m, "gambleWins"))
      .u16(static_cast<uint16_t>(used.size()))
      .u16(static_cast<uint16_t>(emotions.size()))
      .raw(used)
      .raw(emotions);
}

// 138 bytes.
void ResourcePoint(Bytes& b, const nlohmann::json& p) {
  // The assigned mercenaries have no count of their own. They fill five slots further down, and a
  // 0 marks an unused one, so a missing list reads as five empty slots.
  const auto mercs = Opt<std::vector<int32_t>>(p, "mercs", {});
  b.i32(Get<int32_t>(p, "id"))
      .u8(Get<uint8_t>(p, "type"))
      .u8(Get<uint8_t>(p, "status"))
      .u8(Opt<uint8_t>(p, "attackedOnce", 0))
      .f32(Opt<float>(p, "fcWhenFall", 0))
      .i32(Get<int32_t>(p, "stage"))
      .i64(Opt<int64_t>(p, "safeStart", 0))
      .i32(Opt<int32_t>(p, "safeTime", 0))
      .i32(Opt<int32_t>(p, "activePieces", 0))
      .i32(Get<int32_t>(p, "people"))
      .i64(Opt<int64_t>(p, "upgradeStart", 0))
      .i32(Opt<int32_t>(p, "upgradeTime", 0))
      .u16(Get<uint16_t>(p, "level"))
      .i64(Opt<int64_t>(p, "trainStart", 0))
      .i32(Opt<int32_t>(p, "trainTime", 0))
      .i32(Opt<int32_t>(p, "trainId", 0))
      .u8(Opt<uint8_t>(p, "trainSpeedUp", 0))
      .i64(Opt<int64_t>(p, "recoverStart", 0))
      .i32(Opt<int32_t>(p, "recoverTime", 0))
      .i32(Opt<int32_t>(p, "recoverId", 0));
  for (size_t i = 0; i < 5; ++i) b.i32(i < mercs.size() ? mercs[i] : 0);
  b.i64(Opt<int64_t>(p, "gatherStart", 0))
      .i32(Opt<int32_t>(p, "gatherTime", 0))
      .i32(Get<int32_t>(p, "gatherVal"))
      .i32(Get<int32_t>(p, "resourceId"))
      .i32(Opt<int32_t>(p, "bestBattlePoint", 0))
      .i64(Opt<int64_t>(p, "preGetFoodTime", 0))
      .i32(Opt<int32_t>(p, "finishUpgradeFood", 0));
}

}  // namespace

ScriptedAccount ScriptedAccount::Load(const std::string& path) {
  // Opened as binary so that the parser sees the file's bytes without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("account: cannot open " + path);
  try {
    return ScriptedAccount(nlohmann::json::parse(in));
  } catch (const nlohmann::json::exception& e) {
    // Parse errors arrive here and gain the path. Errors from the constructor are already
    // runtime_errors, which this handler does not catch, so they pass through with their own text.
    throw std::runtime_error("account: " + path + ": " + e.what());
  }
}

std::string ScriptedAccount::DefaultPath() { return std::string(MF_SUPPORT_DATA_DIR) + "/account.json"; }

ScriptedAccount ScriptedAccount::Default() { return Load(DefaultPath()); }

namespace {

// Entries of `list` keyed by `key`, grown to `count`: the next free id from
// `from` up each time, on a copy of the entries there were, in turn.
void Grow(nlohmann::json& list, size_t count, int64_t from, const std::function<int64_t(const nlohmann::json&)>& key,
          const std::function<void(nlohmann::json&, int64_t)>& setKey) {
  // An empty list is left alone however large the count, since there is no entry to copy and the
  // modulo below would divide by zero. A list that is already long enough is never shortened.
  if (list.size() >= count || list.empty()) return;
  // Collected once from the entries there were. Added ids need no entry here, because id only
  // rises and cannot come round to one already given out.
  std::set<int64_t> used;
  for (const auto& e : list) used.insert(key(e));
  const size_t originals = list.size();
  for (int64_t id = from; list.size() < count; ++id) {
    // Skips an id without adding an entry, so gaps are filled first: with 1001, 1002 and 1004
    // taken, the new ids are 1003, 1005, 1006 and so on.
    if (used.contains(id)) continue;
    // Cycles through the original entries. With four of them, the first added entry has (4 - 4) %
    // 4 = 0 and copies entry 0, the fourth copies entry 3, and the fifth has (8 - 4) % 4 = 0 and
    // copies entry 0 again.
    nlohmann::json copy = list[(list.size() - originals) % originals];
    setKey(copy, id);
    list.push_back(std::move(copy));
  }
}

int64_t Id(const nlohmann::json& e) { return e.at("id").get<int64_t>(); }
void SetId(nlohmann::json& e, int64_t id) { e["id"] = id; }

}  // namespace

ScriptedAccount ScriptedAccount::Grown(const Size& size) {
  nlohmann::json doc = Default().Doc();
  // The keys differ by list: most entries are objects with an "id" field, while a bag entry is an
  // [id, value] pair keyed by its first element. A size left at 0 keeps that list as it is.
  Grow(doc.at("mercenaries"), size.mercenaries, 1001, Id, [](nlohmann::json& m, int64_t id) {
    SetId(m, id);
    // Active: a gathering one would have to be listed at a point.
    m["status"] = 1;
  });
  Grow(
      doc.at("bag"), size.bagEntries, 20001, [](const nlohmann::json& e) { return e.at(0).get<int64_t>(); },
      [](nlohmann::json& e, int64_t id) { e[0] = id; });
  Grow(doc.at("resourcePoints"), size.resourcePoints, 3000001, Id, [](nlohmann::json& p, int64_t id) {
    SetId(p, id);
    // An idle gathering point; 3000016 is the endless-mode district.
    p["type"] = id == 3000016 ? 3 : 2;
    // Cleared because the copied point's mercenaries would otherwise be listed at two points at
    // once.
    p["mercs"] = {0, 0, 0, 0, 0};
    // Set to 0 rather than erased, because ResourcePoint requires this field. The three erased
    // below are optional there and are encoded as 0 when absent.
    p["gatherVal"] = 0;
    p.erase("gatherStart");
    p.erase("gatherTime");
    p.erase("preGetFoodTime");
  });
  Grow(doc.at("radio"), size.radio, 601, Id, SetId);
  Grow(doc.at("notices"), size.notices, 101, Id, SetId);
  // The constructor encodes the grown document again, so the edits above pass the same check as a
  // loaded file.
  return ScriptedAccount(std::move(doc));
}

// From here on the document lives in doc_; the parameter has been moved from and must not be read
// in the body.
ScriptedAccount::ScriptedAccount(nlohmann::json doc) : doc_(std::move(doc)) {
  if (!doc_.is_object()) throw std::runtime_error("account: the document is not a JSON object");
  // Encode everything once, so a bad field is reported at load time.
  try {
    (void)LoginPushes();
    (void)DeadTideFrame();
  } catch (const nlohmann::json::exception& e) {
    // Reached by a list or object that at() does not find and by a value of the wrong type. A
    // field missing in Get is already a runtime_error and goes straight to the caller.
    throw std::runtime_error(std::string("account: ") + e.what());
  }
}

uint64_t ScriptedAccount::RoleId() const { return Get<uint64_t>(doc_, "roleId"); }
uint32_t ScriptedAccount::IncreaseId() const { return Get<uint32_t>(doc_, "increaseId"); }

ByteVec ScriptedAccount::ServerTimePayload() const { return Bytes().i64(Get<int64_t>(doc_, "serverTime")); }

ByteVec ScriptedAccount::BasicInfoPayload() const {
  const auto& b = doc_.at("basic");
  const std::string days = Get<std::string>(b, "signDays");
  // The digits are written last and without a length, so nothing on the wire would reveal a string
  // of another size. The check here makes it fail at load instead.
  if (days.size() != 7) throw std::runtime_error("account: signDays must hold 7 digits");
  return Bytes()
      .u16(1)
      .i32(Get<int32_t>(b, "oil"))
      .i64(Get<int64_t>(b, "money"))
      .i32(Get<int32_t>(b, "bullets"))
      .i32(Get<int32_t>(b, "food"))
      .i32(Get<int32_t>(b, "people"))
      .f32(Get<float>(b, "hungry"))
      .i64(Get<int64_t>(b, "enterGameTime"))
      .text(64, Get<std::string>(b, "name"))
      .i32(Get<int32_t>(b, "morale"))
      .u16(Get<uint16_t>(b, "formation"))
      .i32(Get<int32_t>(b, "planeOil"))
      .i32(Get<int32_t>(b, "chatCount"))
      .i64(Get<int64_t>(b, "chatTimePre"))
      .fill(8, 0)
      .raw(days);
}

// Each formation takes 26 bytes: five 4-byte slots, a 4-byte number and two single bytes.
ByteVec ScriptedAccount::FormationPayload() const {
  const auto& list = doc_.at("formations");
  Bytes b;
  b.u16(Count(list));
  int battle = 0;
  for (const auto& f : list) {
    const auto slots = f.get<std::vector<int32_t>>();
    // A formation with fewer than five members is padded with zeros, so [1001, 1002] is sent as
    // 1001, 1002, 0, 0, 0.
    for (size_t i = 0; i < 5; ++i) b.i32(i < slots.size() ? slots[i] : 0);
    // The number comes from the position in the document, starting at 1, so reordering the
    // formations renumbers them.
    b.i32(++battle).u8(0).u8(0);
  }
  return b;
}

ByteVec ScriptedAccount::BagPayload() const { return IdValuePairs(doc_.at("bag")); }

ByteVec ScriptedAccount::ResourceBoxPayload() const {
  const auto& list = doc_.at("resourceBoxes");
  Bytes b;
  b.u16(Count(list));
  for (const auto& e : list)
    b.i32(Get<int32_t>(e, "id"))
        .i32(Get<int32_t>(e, "point"))
        .u8(Get<uint8_t>(e, "type"))
        .text(64, Get<std::string>(e, "name"));
  return b;
}

// Entries differ in length because each ends in its own two texts; the count alone does not give
// the payload's size.
ByteVec ScriptedAccount::MercenaryPayload() const {
  const auto& list = doc_.at("mercenaries");
  Bytes b;
  b.u16(Count(list));
  for (const auto& m : list) Mercenary(b, m);
  return b;
}

// Unlike mercenaries, these entries have a fixed size: three points make 2 + 3 * 138 = 416 bytes.
ByteVec ScriptedAccount::ResourcePointPayload() const {
  const auto& list = doc_.at("resourcePoints");
  Bytes b;
  b.u16(Count(list));
  for (const auto& p : list) ResourcePoint(b, p);
  return b;
}

ByteVec ScriptedAccount::OilWellPayload() const {
  const auto& w = doc_.at("oilWell");
  const auto layers = Get<std::vector<uint16_t>>(w, "layers");
  Bytes b;
  b.u16(1)
      .u8(Get<uint8_t>(w, "status"))
      .u8(Get<uint8_t>(w, "mode"))
      .u8(Get<uint8_t>(w, "intervalLayer"))
      .u8(Get<uint8_t>(w, "tip"))
      .i32(Get<int32_t>(w, "curDepth"))
      .i32(Get<int32_t>(w, "destDepth"))
      .i32(Get<int32_t>(w, "curOil"))
      .i32(Get<int32_t>(w, "lastOilStorage"))
      .i32(Get<int32_t>(w, "freshTime"))
      .i32(Get<int32_t>(w, "exploitTime"))
      .i64(Get<int64_t>(w, "startTime"))
      .i32(Get<int32_t>(w, "maxTotalOil"))
      .f32(Get<float>(w, "x"))
      .f32(Get<float>(w, "y"))
      .u16(static_cast<uint16_t>(layers.size()));
  // The layers close the payload, each as 2 bytes, and their number is the last field of the block
  // above.
  for (uint16_t l : layers) b.u16(l);
  return b;
}

ByteVec ScriptedAccount::EndlessPayload() const {
  const auto& e = doc_.at("endless");
  return Bytes()
      .u16(1)
      .i32(Get<int32_t>(e, "currentKill"))
      .i32(Get<int32_t>(e, "recentKill"))
      .i32(Get<int32_t>(e, "bestKill"))
      .i32(Get<int32_t>(e, "prePlayerKill"))
      .i32(Get<int32_t>(e, "stageId"))
      .f32(Get<float>(e, "param"))  // the bits of a float in a 32-bit slot
      .i64(Get<int64_t>(e, "startSafeTime"))
      .i32(Get<int32_t>(e, "safeTime"))
      .i32(Get<int32_t>(e, "victories"));
}

ByteVec ScriptedAccount::RandomEventPayload() const {
  const auto& list = doc_.at("randomEvents");
  Bytes b;
  b.u16(Count(list));
  for (const auto& e : list)
    b.i32(Get<int32_t>(e, "id")).u8(Get<uint8_t>(e, "freshType")).f32(Get<float>(e, "x")).f32(Get<float>(e, "y"));
  return b;
}

ByteVec ScriptedAccount::RadioPayload() const {
  const auto& list = doc_.at("radio");
  Bytes b;
  b.u16(Count(list));
  for (const auto& r : list) {
    // The details and the text are read before writing starts, since the number of details belongs
    // to the entry's header and the details themselves follow it.
    const auto details = Get<std::vector<int32_t>>(r, "details");
    const std::string des = Get<std::string>(r, "des");
    b.i32(Get<int32_t>(r, "id"))
        .u16(Get<uint16_t>(r, "type"))
        .u8(Get<uint8_t>(r, "isNew"))
        .i64(Get<int64_t>(r, "start"))
        .u16(static_cast<uint16_t>(details.size()));
    for (int32_t d : details) b.i32(d);
    b.str16(des);
    // The title is looked up only inside this branch, so an entry with an empty "des" may omit
    // "title" from the document. A reader must likewise decide from the text's length whether a
    // title follows.
    if (!des.empty()) b.text(64, Get<std::string>(r, "title"));  // only with a text of its own
  }
  return b;
}

ByteVec ScriptedAccount::RadioStatePayload() const {
  const auto kinds = Get<std::vector<uint16_t>>(doc_, "radioIgnored");
  Bytes b;
  // The number of kinds is written twice before the kinds: an ignored list of 3 and 5 goes out as
  // 2, 2, 3, 5.
  b.u16(static_cast<uint16_t>(kinds.size())).u16(static_cast<uint16_t>(kinds.size()));
  for (uint16_t k : kinds) b.u16(k);
  return b;
}

ByteVec ScriptedAccount::AchievementPayload() const {
  const auto& list = doc_.at("achievements");
  Bytes b;
  b.u16(Count(list));
  // Entries are positional triples of 4, 4 and 1 bytes. A triple that is too short makes at()
  // throw, which surfaces when the account is constructed.
  for (const auto& a : list) b.i32(a.at(0).get<int32_t>()).i32(a.at(1).get<int32_t>()).u8(a.at(2).get<uint8_t>());
  return b;
}

ByteVec ScriptedAccount::CollectionPayload() const { return IdValuePairs(doc_.at("collection")); }

ByteVec ScriptedAccount::AircraftPayload() const {
  const auto& list = doc_.at("aircraft");
  Bytes b;
  b.u16(Count(list));
  // The widths are 4, 2 and 4 bytes with no padding between them, so each entry takes 10 bytes.
  for (const auto& p : list) b.i32(p.at(0).get<int32_t>()).u16(p.at(1).get<uint16_t>()).i32(p.at(2).get<int32_t>());
  return b;
}

ByteVec ScriptedAccount::MilitaryActionPayload() const {
  const auto& m = doc_.at("militaryAction");
  return Bytes()
      .u8(Get<uint8_t>(m, "applied"))
      .u8(Get<uint8_t>(m, "status"))
      .i32(Get<int32_t>(m, "remainSeconds"))
      .u8(Get<uint8_t>(m, "gotAward"));
}

ByteVec ScriptedAccount::GuidePayload() const {
  const auto& g = doc_.at("guide");
  return Bytes().u16(0).u16(Get<uint16_t>(g, "mainStep")).text(64, Get<std::string>(g, "branches"));
}

ByteVec ScriptedAccount::ZombieManualPayload() const {
  const auto& z = doc_.at("zombieManual");
  const auto ids = Get<std::vector<int16_t>>(z, "ids");
  Bytes b;
  // The flag sits between the count and the slots, so the first id begins at byte 3 of the
  // payload.
  b.u16(static_cast<uint16_t>(ids.size())).u8(Get<uint8_t>(z, "hasNew"));
  for (int16_t id : ids) b.i16(id).u16(0);  // 4-byte slots, the id in the first two
  return b;
}

// Gives one payload for each notice instead of a counted list, so an account without notices
// yields an empty vector and no notice frame.
std::vector<ByteVec> ScriptedAccount::NoticePayloads() const {
  std::vector<ByteVec> out;
  for (const auto& n : doc_.at("notices")) {
    // The length written below is this string's size in bytes, so text outside ASCII counts for
    // more than its number of characters.
    const std::string content = Get<std::string>(n, "content");
    out.push_back(Bytes()
                      .i32(Get<int32_t>(n, "id"))
                      .text(64, Get<std::string>(n, "title"))
                      .i64(Get<int64_t>(n, "time"))
                      .i32(static_cast<int32_t>(content.size()))
                      .raw(content));
  }
  return out;
}

ByteVec ScriptedAccount::DeadTidePayload() const {
  const auto& t = doc_.at("deadTide");
  const auto& path = t.at("path");
  Bytes b;
  b.u8(Get<uint8_t>(t, "status"))
      .i32(Get<int32_t>(t, "keepTime"))
      .i64(Get<int64_t>(t, "base"))
      .i32(Get<int32_t>(t, "refugetRespoint"))
      .u16(Count(path));
  // Each path point is two 4-byte floats, so three points add a count of 3 and then 24 bytes.
  for (const auto& p : path) b.f32(p.at(0).get<float>()).f32(p.at(1).get<float>());
  return b;
}

// The frames come out in the order they are to be sent, with one frame per notice appended last.
// The dead-tide frame is not among them, so a caller that plays a whole login sends DeadTideFrame
// after these.
std::vector<ByteVec> ScriptedAccount::LoginPushes() const {
  std::vector<ByteVec> out{
      Frame(16394, ServerTimePayload()),
      Frame(16389, BasicInfoPayload()),
      Frame(16518, Bytes().u16(Get<uint16_t>(doc_, "gmPrivilege")).u32(IncreaseId())),
      Frame(16390, FormationPayload()),
      Frame(16391, BagPayload()),
      Frame(16519, ResourceBoxPayload()),
      Frame(16392, MercenaryPayload()),
      Frame(16393, ResourcePointPayload()),
      Frame(16434, OilWellPayload()),
      Frame(16436, EndlessPayload()),
      Frame(16453, RandomEventPayload()),
      Frame(16474, RadioPayload()),
      Frame(16475, RadioStatePayload()),
      Frame(16480, AchievementPayload()),
      Frame(16469, CollectionPayload()),
      Frame(16499, AircraftPayload()),
      Frame(16504, MilitaryActionPayload()),
      Frame(16464, GuidePayload()),
      Frame(16496, ZombieManualPayload()),
  };
  for (const ByteVec& n : NoticePayloads()) out.push_back(Frame(16540, n));
  return out;
}

ByteVec ScriptedAccount::DeadTideFrame() const { return Frame(16444, DeadTidePayload()); }

// Works from the request id and its payload alone and keeps no record of earlier requests. A
// renamed role or a started gathering does not change doc_, so later payloads still show the
// account as it was loaded.
std::vector<ByteVec> ScriptedAccount::Replies(uint16_t requestId, const ByteVec& payload) const {
  switch (requestId) {
    case 4:  // create role: the new role's id
      return {Frame(16388, Bytes().i32(0).u64(RoleId()))};
    case 25: {  // set name: echoes the name
      // Without the 2-byte length there is nothing to echo. The check also keeps the subtraction
      // on the next line from wrapping round, as size() is unsigned.
      if (payload.size() < 2) return {};
      // The declared length is cut to the bytes that are there: a length of 10 in a 6-byte payload
      // gives n = 4. The reply carries the cut length, so its own length and text agree.
      const size_t n = std::min<size_t>(ReadU16(payload, 0), payload.size() - 2);
      return {Frame(16417, Bytes().u16(static_cast<uint16_t>(n)).raw(std::span(payload).subspan(2, n)))};
    }
    case 41:  // dead-tide state poll
      return {DeadTideFrame()};
    case 139:  // daily sign-in: a small reward
      return {Frame(16541, Bytes().u8(0).u16(1).i32(3).i32(50))};
    case 8191:  // role deletion
      return {Frame(16533, Bytes().u8(0))};
    case 64:  // main tutorial step
      return {Frame(16465)};
    case 21: {  // start gathering: accepted as asked, for the point's gathering time, from now
      // The reply copies the first 28 bytes of the request unchanged, so a shorter request gets no
      // answer; bytes beyond them are ignored.
      if (payload.size() < 28) return {};
      const int32_t point = static_cast<int32_t>(ReadU32(payload, 0));
      // Stays at 1800 when no point has the requested id, and also when the matching point has no
      // "gatherTime".
      int32_t seconds = 1800;
      for (const auto& p : doc_.at("resourcePoints"))
        if (Get<int32_t>(p, "id") == point) seconds = Opt<int32_t>(p, "gatherTime", seconds);
      Bytes b;
      // The start time is the account's own "serverTime", not the machine's clock, so the same
      // request gives the same bytes on each run. The payload is 4 + 28 + 8 + 4 = 44 bytes.
      b.i32(0).raw(std::span(payload).subspan(0, 28)).i64(Get<int64_t>(doc_, "serverTime")).i32(seconds);
      return {Frame(16412, b)};
    }
    // An empty result means the server stays silent, so a test that waits for an answer to another
    // id has to supply the frame itself.
    default:
      return {};
  }
}

}  // namespace mftest
