// Ids the client's code names, found in its sources, against the shipped
// pack: every interface text has its line in the language file, every
// district, tuning parameter and other table row the code asks for is in its
// table, every sound it plays has its row and clip and every effect it names
// its template. A new id in the code fails here until the pack ships it. The
// shipped weapons are checked against their models too.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include "config/MapAreaConfig.h"
#include "config/SoundConfig.h"
#include "config/WeaponConfig.h"
#include "state/WeaponData.h"
#include "support/HolderFixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every source file of the client: its path below src/ and its text.
const std::vector<std::pair<std::string, std::string>>& Sources() {
  static const auto sources = [] {
    std::vector<std::pair<std::string, std::string>> out;
    const fs::path root = fs::path(MF_ASSETS_DIR).parent_path() / "src";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
        out.emplace_back(fs::relative(entry.path(), root).string(), ReadAll(entry.path()));
    }
    return out;
  }();
  return sources;
}

// The numbers the first group of `pattern` matches anywhere in the sources,
// each with the first file it was found in. Only lines holding `hint` can
// match (the regular expression alone is slow on the whole source).
std::map<int64_t, std::string> Scan(const std::string& pattern, std::string_view hint) {
  const std::regex re(pattern);
  std::map<int64_t, std::string> found;
  for (const auto& [file, text] : Sources())
    for (size_t at = text.find(hint); at != std::string::npos; at = text.find(hint, at)) {
      const size_t begin = text.rfind('\n', at) + 1;  // npos + 1 is 0
      const size_t end = std::min(text.find('\n', at), text.size());
      for (auto m = std::sregex_iterator(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                         text.begin() + static_cast<std::ptrdiff_t>(end), re);
           m != std::sregex_iterator(); ++m)
        found.emplace(std::stoll((*m)[1].str()), file);
      at = end;
    }
  return found;
}

// A pattern for a whole number literal of the digits `digits` (a suffix such
// as "u" may follow), as the first group.
std::string Number(const std::string& digits) { return "(?:^|[^\\w.])(" + digits + ")(?![0-9.])"; }

// The value of the constant `name` as the sources define it; fails unless
// it is defined once.
int64_t Constant(const std::string& name) {
  const std::map<int64_t, std::string> values = Scan("\\b" + name + "\\s*=\\s*([0-9]+)\\s*;", name);
  EXPECT_EQ(values.size(), 1u) << name << " is not one constant in src/";
  return values.empty() ? -1 : values.begin()->first;
}

// The keys (first attributes) of the rows of a shipped table file.
std::set<int64_t> Keys(const std::string& table) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file((std::string(MF_ASSETS_DIR) + "/Config/" + table + ".xml").c_str())) << table;
  std::set<int64_t> keys;
  for (pugi::xml_node row : doc.document_element().children()) keys.insert(row.first_attribute().as_llong());
  return keys;
}

class NamedIdsTest : public mftest::HolderTest {
 protected:
  // The shipped language file, read as the client reads it.
  NamedIdsTest() {
    Language::ReadConfigFile();
    texts = Language::FindIndex("TextConfig", "English");
  }
  std::string Text(int64_t id) const {
    std::string_view text;
    return texts && texts->Find(static_cast<int32_t>(id), text) ? std::string(text) : std::string();
  }
  const Language::Column* texts = nullptr;
};

// Text ids the code computes from a base: the base and the offsets it adds.
struct Computed {
  int64_t base;
  int64_t first, last;  // offsets
  const char* what;
};
const Computed kComputed[] = {{1003510, 1, 4, "the quantity words, base + grade 1 to 4"},
                              {1003514, 1, 4, "the amount bands of a district, base + band 1 to 4"},
                              {1000200, 1, 5, "the body types, base + type 1 to 5"}};

TEST_F(NamedIdsTest, EveryInterfaceTextTheCodeNamesIsShipped) {
  // Interface text ids run from 1000001 to 1009999; other numbers in that
  // range would show up here too, and would want a name of their own.
  std::map<int64_t, std::string> ids = Scan(Number("100[0-9]{4}"), "100");
  ids.erase(1000000);  // not a text id: a million, in limits and time units
  ASSERT_GT(ids.size(), 25u) << "the scan of src/ found too few ids";
  ASSERT_TRUE(ids.count(1004003)) << "the scan misses ids in constants";

  for (const auto& [base, file] : Scan(Number("100[0-9]{4}") + "\\s*\\+", "100")) {
    const Computed* known = nullptr;
    for (const Computed& c : kComputed)
      if (c.base == base) known = &c;
    if (!known) {
      ADD_FAILURE() << file << " computes text ids from " << base << ": list them in kComputed";
      continue;
    }
    ids.erase(base);
    for (int64_t offset = known->first; offset <= known->last; ++offset) ids.emplace(base + offset, file);
  }
  for (const auto& [id, file] : ids) EXPECT_NE(Text(id), "") << "text " << id << " (" << file << ") is not shipped";
}

TEST_F(NamedIdsTest, EveryDistrictIsShippedAndEveryOneTheCodeNames) {
  const std::set<int64_t> areas = Keys("MapAreaConfig");
  for (int64_t id = 3000001; id <= 3000017; ++id) EXPECT_TRUE(areas.count(id)) << "district " << id;
  const std::map<int64_t, std::string> named = Scan(Number("3000[0-9]{3}"), "3000");
  ASSERT_TRUE(named.count(3000016) && named.count(3000017)) << "the scan misses the districts the code names";
  for (const auto& [id, file] : named) EXPECT_TRUE(areas.count(id)) << "district " << id << " (" << file << ")";

  // Every district has its name, and a region with level rows for a main point.
  std::set<int64_t> regions;
  for (int64_t key : Keys("MainAreaConfig")) regions.insert(key);
  const MapAreaConfig* table = tables->GetConfig<MapAreaConfig>();
  ASSERT_TRUE(table);
  for (int64_t id : areas) {
    const MapAreaConfig::MapAreaObject* area = table->GetConfigElementByID(static_cast<int32_t>(id));
    ASSERT_TRUE(area) << id;
    EXPECT_NE(area->Name, "") << "district " << id << " has no name";
    EXPECT_TRUE(regions.count(area->Location)) << "district " << id << " is in region " << area->Location;
  }
}

// Where the code computes a tuning id instead of naming it at the call: the
// file, the variable it passes to the reader, and a pattern whose first group
// finds, in that file, every id the variable can hold.
struct ComputedParameter {
  const char* file;
  const char* variable;
  const char* ids;
};
const ComputedParameter kComputedParameters[] = {
    {"ui/social/UI_Trade.cpp", "para", "case [0-9]+: return ([0-9]+);"},  // the rate of each trade kind
};

// Every tuning id the sources name: literal ids and constants passed to the
// table's readers, and to the local readers that pass their argument on to
// them (`float Para(int32_t id) { ... GetFuncPara(id) ... }`), including both
// ends of a conditional argument. An argument it cannot read fails the test.
std::map<int64_t, std::string> TuningIdsOfTheCode() {
  std::map<int64_t, std::string> ids;
  const std::regex number("^[0-9]+$");
  const std::regex name("^k\\w+$");
  const std::regex conditional("^[^?]+\\?\\s*(\\w+)\\s*:\\s*(\\w+)$");
  const auto trim = [](std::string t) {
    const size_t b = t.find_first_not_of(" \t\n");
    const size_t e = t.find_last_not_of(" \t\n");
    return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
  };
  // One argument of a reader: an id, a constant, or a conditional of those.
  // False when it is none of them.
  const auto take = [&](const std::string& arg, const std::string& file) {
    std::smatch m;
    std::vector<std::string> parts{arg};
    if (std::regex_match(arg, m, conditional)) parts = {m[1].str(), m[2].str()};
    for (const std::string& part : parts) {
      if (std::regex_match(part, number)) {
        ids.emplace(std::stoll(part), file);
      } else if (std::regex_match(part, name)) {
        const std::map<int64_t, std::string> values = Scan("\\b" + part + "\\s*=\\s*([0-9]+)\\s*[,;]", part);
        EXPECT_EQ(values.size(), 1u) << part << " (" << file << ") is not one constant in src/";
        if (!values.empty()) ids.emplace(values.begin()->first, file);
      } else {
        return false;
      }
    }
    return true;
  };
  const std::regex tableCall("GetFuncPara(?:Int|String)?\\(([^()]*)\\)");
  for (const auto& [file, text] : Sources()) {
    if (text.find("GetFuncPara") == std::string::npos) continue;
    // The readers of this file and the parameters they pass on.
    std::set<std::string> readers{"GetFuncPara", "GetFuncParaInt", "GetFuncParaString"};
    std::set<std::string> passedOn;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), tableCall); m != std::sregex_iterator(); ++m) {
      const std::string arg = trim((*m)[1].str());
      if (arg.empty() || std::regex_match(arg, number) || std::regex_match(arg, name)) continue;
      const std::string head = text.substr(0, static_cast<size_t>(m->position()));
      const size_t sig = head.rfind("(int32_t " + arg + ")");
      if (sig == std::string::npos) continue;
      const size_t nameStart =
          head.find_last_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", sig - 1);
      readers.insert(head.substr(nameStart + 1, sig - nameStart - 1));
      passedOn.insert(arg);
    }
    for (const std::string& reader : readers) {
      const std::regex call("(?:^|[^\\w])" + reader + "\\(([^()]*)\\)");
      for (auto m = std::sregex_iterator(text.begin(), text.end(), call); m != std::sregex_iterator(); ++m) {
        const std::string arg = trim((*m)[1].str());
        if (arg.rfind("int32_t ", 0) == 0 || passedOn.count(arg)) continue;  // a definition, or passed on
        if (take(arg, file)) continue;
        bool computed = false;
        for (const ComputedParameter& c : kComputedParameters) {
          if (file != c.file || arg != c.variable) continue;
          computed = true;
          const std::regex idsRe(c.ids);
          size_t found = 0;
          for (auto i = std::sregex_iterator(text.begin(), text.end(), idsRe); i != std::sregex_iterator();
               ++i, ++found)
            ids.emplace(std::stoll((*i)[1].str()), file);
          EXPECT_GT(found, 0u) << file << ": the ids of " << arg << " are no longer found by \"" << c.ids << "\"";
        }
        if (!computed)
          ADD_FAILURE() << file << " passes " << reader << "(" << arg << "): list its ids in kComputedParameters";
      }
    }
  }
  return ids;
}

TEST_F(NamedIdsTest, EveryTuningParameterTheCodeNamesIsShipped) {
  const std::map<int64_t, std::string> ids = TuningIdsOfTheCode();
  // Read at the call, through a local reader, through a constant, with a
  // conditional, and from a computed variable.
  for (int64_t id : {115, 1005, 1903, 1806, 1813, 88, 49, 2303, 1602})
    EXPECT_TRUE(ids.count(id)) << "the scan misses parameter " << id;
  const std::set<int64_t> shipped = Keys("ConfigConfig");
  for (const auto& [id, file] : ids) EXPECT_TRUE(shipped.count(id)) << "parameter " << id << " (" << file << ")";
}

// Sound names the code plays: every literal of a sound's name. Names of the
// support aircraft's approach sounds are clip files, not table rows.
const char* const kNotSounds[] = {"SoundConfig", "SoundManager", "SoundMute", "SoundVol", "Sound"};
const char* const kClipFilesOnly[] = {"SoundTransportPlane", "SoundBomber", "SoundInvestigationOfMachine"};

bool ClipShipped(const std::string& file) {
  const fs::path base = fs::path(MF_ASSETS_DIR) / "Resources" / "Sounds";
  return fs::exists(base / (file + ".wav")) || fs::exists(base / (file + ".clip.json"));
}

TEST_F(NamedIdsTest, EverySoundTheCodePlaysHasItsRowAndClip) {
  std::set<std::string> names;
  const std::regex literal("\"((?:Sound|BG_|FT_|AMB_|ZB_)\\w*|UI_Click|behit)\"");
  const std::regex played(
      "(?:PlaySound|PlayBGM2?|PlayLoopSound|StopLoopSound|SetSoundClipVal|soundfight\\[)\\s*\\(?\\s*(?:\\w+,\\s*)?"
      "\"([^\"]+)\"");
  for (const auto& [file, text] : Sources())
    for (const std::regex* re : {&literal, &played})
      for (auto m = std::sregex_iterator(text.begin(), text.end(), *re); m != std::sregex_iterator(); ++m)
        names.insert((*m)[1].str());
  for (const char* n : kNotSounds) names.erase(n);
  ASSERT_TRUE(names.count("SoundThePlaneAttack") && names.count("behit") && names.count("SoundDrip"))
      << "the scan misses sounds";

  // A zombie's spawn and waiting sounds are named after its look.
  ASSERT_TRUE(std::any_of(Sources().begin(), Sources().end(), [](const auto& source) {
    return source.second.find("\"zombies/\" +") != std::string::npos;
  })) << "zombie sounds are no longer named after the look";
  pugi::xml_document looks;
  ASSERT_TRUE(looks.load_file((std::string(MF_ASSETS_DIR) + "/Config/MonsterEffectConfig.xml").c_str()));
  for (pugi::xml_node row : looks.document_element().children())
    for (const char* end : {"-1", "-2"}) names.insert(std::string("zombies/") + row.attribute("ResName").value() + end);

  const SoundConfig* sounds = tables->GetConfig<SoundConfig>();
  ASSERT_TRUE(sounds);
  for (const char* file : kClipFilesOnly) {
    EXPECT_TRUE(names.erase(file)) << file << " is no longer named in src/";
    EXPECT_TRUE(ClipShipped(file)) << "no clip Sounds/" << file;
  }
  for (const std::string& n : names) {
    const SoundConfig::SoundObject* row = sounds->GetConfigElementByName(n);
    EXPECT_TRUE(row) << "sound " << n << " has no row";
    if (row) {
      EXPECT_TRUE(ClipShipped(row->Name)) << "sound " << n << " has no clip";
    }
  }
}

TEST_F(NamedIdsTest, EveryEffectTheCodeNamesIsShipped) {
  const std::regex path("\"(Effects/\\w+)\"");
  std::map<std::string, std::string> effects;
  for (const auto& [file, text] : Sources())
    for (auto m = std::sregex_iterator(text.begin(), text.end(), path); m != std::sregex_iterator(); ++m)
      effects.emplace((*m)[1].str(), file);
  ASSERT_TRUE(effects.count("Effects/T_APQ_dandao") && effects.count("Effects/T_vorlash_guai"))
      << "the scan misses effects";
  // And every effect the shipped weapons' rows give a shot or a blow.
  for (int64_t id : Keys("WeaponConfig")) {
    const WeaponData w(static_cast<int32_t>(id), 0);
    const std::string from = "weapon " + std::to_string(id);
    for (const std::string& effect :
         {w.CriticalEffect(), w.HeadShotEffect(), w.NormalAttackEffect(), w.MeleeCriticalEffect(),
          w.MeleeHeadShotEffect(), w.MeleeNormalAttackEffect(), w.TraceEffect(), w.ExplotionEffect(), w.FireEffect()})
      if (!effect.empty()) effects.emplace(effect, from);
  }
  const fs::path base = fs::path(MF_ASSETS_DIR) / "Resources";
  for (const auto& [effect, file] : effects)
    EXPECT_TRUE(fs::exists(base / (effect + ".json"))) << effect << " (" << file << ") is not shipped";
}

// The look a shipped weapon row gives (`Type`) and the fire rule it follows
// (`ProityType`) agree with the model it names.
TEST_F(NamedIdsTest, EveryShippedWeaponIsTypedAsItsModel) {
  using Look = WeaponData::EWeaponType;
  using Fire = WeaponData::EWeaponAttackType;
  const struct {
    const char* model;
    std::set<Look> looks;
    std::set<Fire> fires;
  } models[] = {
      {"pistol", {Look::ShouQiang}, {Fire::ShouQiang}},
      {"rifle", {Look::ChonFeng, Look::JuJi}, {Fire::ChonFeng, Fire::ChonFeng2, Fire::JuJi}},
      {"shotgun", {Look::XianDan}, {Fire::XianDan}},
  };
  const WeaponConfig* weapons = tables->GetConfig<WeaponConfig>();
  ASSERT_TRUE(weapons);
  ASSERT_FALSE(Keys("WeaponConfig").empty());
  for (int64_t id : Keys("WeaponConfig")) {
    const WeaponData w(static_cast<int32_t>(id), 0);
    ASSERT_TRUE(w.weapon && w.weaponEffcet) << "weapon " << id << " has no rows";
    const std::string model = w.ResName();
    EXPECT_TRUE(fs::exists(fs::path(MF_ASSETS_DIR) / "Resources" / "Weapon" / (model + ".json")))
        << "weapon " << id << ": no model " << model;
    bool known = false;
    for (const auto& m : models) {
      if (model != m.model) continue;
      known = true;
      EXPECT_TRUE(m.looks.count(w.WeaponType()))
          << "weapon " << id << " on the " << model << " model has look " << static_cast<int>(w.WeaponType());
      EXPECT_TRUE(m.fires.count(w.WeaponAttackType()))
          << "weapon " << id << " on the " << model << " model fires as " << static_cast<int>(w.WeaponAttackType());
    }
    EXPECT_TRUE(known) << "weapon " << id << ": model " << model << " is not in this test's list";
  }
}

// Rows of other tables the code names by a constant.
TEST_F(NamedIdsTest, EveryOtherRowTheCodeNamesIsShipped) {
  const std::pair<const char*, const char*> named[] = {
      {"PlaneConfig", "kSignalBombSetting"},   // the signal bomb's settings
      {"MercenaryConfig", "kThirdMercenary"},  // the mercenary the tutorial recruits third
  };
  for (const auto& [table, constant] : named) {
    const int64_t id = Constant(constant);
    EXPECT_TRUE(Keys(table).count(id)) << table << " has no row " << id << " (" << constant << ")";
  }
}

}  // namespace
