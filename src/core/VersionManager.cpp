/*
 * Compares the installed asset bundles with the version a server list names, fetches what differs,
 * then runs the AfterVersionCheck callbacks. Control passes from step to step: local folder, copy
 * of the shipped bundles, server list, then an error, maintenance or new-package message, or the
 * bundle update. Slot 1 of GameDefine::Version() holds the package number and slot 2 the resource
 * number, and both decide which branch is taken. The routines share FileSize, the name-to-size
 * map, and GameState, through which the download routine tells the update routine that it has
 * finished. Message boxes hold weak pointers and restart a routine when pressed.
 */
#include "core/VersionManager.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/DownloadManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/JsonNumbers.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/ScreenManager.h"
#include "core/SceneLook.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace {

// Skin of the update's message boxes.
constexpr int32_t kUpdateSkin = 1;

// A function-local static is built on the first call, so WireTexts works however early it is
// called, whatever the order in which global objects are set up.
VersionManager::Texts& WiredTexts() {
  static VersionManager::Texts texts;
  return texts;
}

std::string Word(int32_t id) {
  // The static below is initialised once per run, so the warning is logged for the first missing
  // text and not for each box after it.
  if (const auto& word = WiredTexts().word) return word(id);
  static const bool said = (eng::Log::Warning("VersionManager: no texts wired; the boxes show none"), true);
  (void)said;
  return {};
}

// The second and third numbers of the build's version text ("0.3.0": 3 and 0).
void BuildVersions(int32_t& package, int32_t& resources) {
  package = resources = 0;
  // A part that is not a number stays 0, and a missing part leaves its output at 0: "0.3" gives
  // package 3 and resources 0.
  std::vector<int32_t> parts;
  std::stringstream in(GameDefine::DefineVersion);
  std::string part;
  while (std::getline(in, part, '.')) {
    int32_t v = 0;
    std::from_chars(part.data(), part.data() + part.size(), v);
    parts.push_back(v);
  }
  if (parts.size() > 1) package = parts[1];
  if (parts.size() > 2) resources = parts[2];
}

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Strips the carriage return too, so that a size from a file with CRLF line ends still parses as a
// whole number. The result points into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Content still waiting in the write queue wins over the disk, where the file may be absent or
// older. Returns false if the file cannot be opened or a read fails.
bool ReadWholeFile(const std::string& file, std::string& out) {
  if (std::optional<std::string> queued = eng::files::PendingContent(file)) {
    out = std::move(*queued);
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

IScreenManager* UI() { return IScreenManager::Get(); }
// May be null, without a screen manager or without an upgrade screen, so progress and size updates
// are dropped then instead of opening the screen.
IUpgradeView* UpgradeScreen() {
  IScreenManager* ui = UI();
  return ui ? ui->Find<IUpgradeView>() : nullptr;
}
DownloadManager* Downloads() { return Globals::MDownloadManager.Get(); }

}  // namespace

MF_COMPONENT(VersionManager);

// ---- The update screen ----

void VersionManager::UI_ShowInitializing() {
  if (IScreenManager* ui = UI()) ui->Open<IUpgradeView>([](IUpgradeView* screen) { screen->UI_ShowInitializing(); });
}

void VersionManager::UI_ShowDownloading() {
  if (IScreenManager* ui = UI()) ui->Open<IUpgradeView>([](IUpgradeView* screen) { screen->UI_ShowDownloading(); });
}

// Callers pass a fraction from 0 to 1, not a percentage.
void VersionManager::UI_ShowProgress(float val) {
  if (IUpgradeView* screen = UpgradeScreen()) screen->UI_ShowProgress(val);
}

void VersionManager::UI_ShowSize(int64_t nowSize, int64_t allSize) {
  if (IUpgradeView* screen = UpgradeScreen()) screen->ShowSize(nowSize, allSize);
}

void VersionManager::UI_HideUpgrade() {
  if (IScreenManager* ui = UI()) ui->Close<IUpgradeView>();
}

// ---- Server list ----

namespace {
// Throws instead of cutting a value down to 32 bits, and names the field in the message, which
// Step4_ServerList hands to Step5_Error for the log.
int32_t Int32Field(const nlohmann::json& v, const char* field) {
  if (!v.is_number()) throw std::runtime_error(std::string("server entry has a field of the wrong type: ") + field);
  const std::optional<int32_t> n = JsonInt32(v);
  if (!n) throw std::runtime_error(std::string("server entry has a number out of range: ") + field + " " + v.dump());
  return *n;
}
}  // namespace

// All or nothing: one malformed entry throws and no list is returned. Errors of the JSON library
// are turned into runtime_error with some context, while the runtime_errors thrown inside the loop
// pass the json::exception handler untouched.
ServerList ServerList::Parse(std::string_view text) {
  ServerList list;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("server list is not JSON: ") + e.what());
  }
  if (!doc.is_object() || !doc.contains("List") || !doc["List"].is_array())
    throw std::runtime_error("server list has no List array");
  try {
    for (const auto& e : doc["List"]) {
      if (!e.is_object()) throw std::runtime_error("server entry is not an object");
      Server s;
      if (e.contains("Version")) {
        const auto& v = e["Version"];
        if (!v.is_array()) throw std::runtime_error("server entry has a field of the wrong type: Version");
        // Drops whatever a new Server starts with, so that the vector holds the list's numbers
        // alone. An entry without Version keeps that initial content.
        s.Version.clear();
        for (const auto& n : v) s.Version.push_back(Int32Field(n, "Version"));
      }
      // value() gives the default for an absent key but throws for one of another type, which the
      // handler below reports.
      s.IPAddress = e.value("IPAddress", std::string());
      if (e.contains("Port")) s.Port = Int32Field(e["Port"], "Port");
      s.ResoucresAddress = e.value("ResoucresAddress", std::string());
      s.PackageAddress = e.value("PackageAddress", std::string());
      list.List.push_back(std::move(s));
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("server entry has a field of the wrong type: ") + e.what());
  }
  return list;
}

// Entry 0 applies unless the installed package is newer than it; then entry 1 does. With package 4
// and resources 1 installed, entry 0 at {1, 3, 7} is passed over, and entry 1 at {1, 4, 2} gives
// Bundles with resources 2. The sizes are checked before each index, so a short version throws.
ServerList::Choice ServerList::Choose(const std::array<int32_t, 4>& installed) const {
  if (List.empty()) throw std::runtime_error("server list is empty");
  const Server& e0 = List[0];
  if (e0.Version.size() < 2) throw std::runtime_error("server entry 0 has no package version");
  Choice choice;
  if (e0.Version[1] < installed[1]) {
    if (List.size() < 2) throw std::runtime_error("server list has no entry 1");
    choice.target = 1;
    if (List[1].Version.size() < 3) throw std::runtime_error("server entry 1 has no resource version");
  } else if (e0.Version[0] > 100) {
    // Looked at only when entry 0 is the entry that applies: an installed package newer than entry
    // 0 goes on to entry 1 whatever entry 0's first number is.
    choice.outcome = Outcome::Maintenance;
    return choice;
  }
  const Server& target = List[choice.target];
  // Any difference counts, in either direction: bundles are only compared within the same package
  // number.
  if (installed[1] != target.Version[1]) {
    choice.outcome = Outcome::NewPackage;
    return choice;
  }
  if (target.Version.size() < 3) throw std::runtime_error("server entry has no resource version");
  choice.resources = target.Version[2];
  // Tests for equality, not order: with resources 9 installed and 7 on the server the outcome is
  // Bundles, so the server can also take clients back to a lower number.
  choice.outcome = choice.resources == installed[2] ? Outcome::Done : Outcome::Bundles;
  return choice;
}

// ---- Paths ----

std::string VersionManager::PackageFolder() { return eng::Application::AssetsPath() + "/ABs/"; }

// The result goes to the HTTP classes, which need a scheme for a plain path; on Android the path
// is passed on unchanged.
std::string VersionManager::PackageAddress(const std::string& file) {
  const std::string path = PackageFolder() + file;
  if (eng::Application::Platform() == eng::RuntimePlatform::Android) return path;
  return "file://" + path;
}

// Names come from sizes files and manifests and are appended to a folder path, so only a plain
// file name may pass. Separators, a colon or ".." could lead out of the folder, and a zero
// character would end the path early in system calls.
bool VersionManager::IsSafeBundleName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The update's own files, and the temporary files of its writes.
  if (name == FileSizeName || name == ManifestName) return false;
  if (name.size() >= 5 && name.substr(name.size() - 5) == ".part") return false;
  // Refuses the two dots anywhere, so a name such as "a..b" fails as well.
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

// ---- The check ----

void VersionManager::Step1_CheckEnv() {
  // With hot upgrade off, neither the folder nor the server is looked at and the callbacks run at
  // once.
  if (!GameDefine::UseHotUpgrade) {
    Step7_CheckOver();
    return;
  }
  // The check ends here with a message; Step7_CheckOver is not reached, so the callbacks do not
  // run.
  if (eng::Application::PersistentDataPath().empty()) {
    if (IScreenManager* ui = UI()) ui->CreatMessageLabel(std::string("Sorry,maybe you need restart you phone."));
    return;
  }
  Step2_LocalState();
}

// Goes straight to the server list without repeating the local steps, which is what the retry
// button of Step5_Error needs.
void VersionManager::CheckVerison() { StartRoutine(Step4_ServerList()); }

// Decides whether the bundle folder can be kept. For build "0.3.5" and saved package 3, saved
// resources 8 keep the folder, while 2 removes it and the shipped bundles are copied again. Each
// path ends by starting Step3_CopyShipped or, when there is nothing to copy or nowhere to write,
// Step4_ServerList.
void VersionManager::Step2_LocalState() {
  int32_t package = 0, resources = 0;
  BuildVersions(package, resources);
  auto& version = GameDefine::Version();
  const fs::path folder = GameDefine::AssetbundlePath();
  std::error_code ec;
  // With the versions lost (no settings file, an unreadable one or one
  // without its Version) the folder is not
  // deleted: the bundles are checked against their manifest instead, and the
  // server comparison fetches what is missing or changed.
  const bool unknown = GameDefine::VersionLost || version[2] < 0;
  if (unknown) {
    version[1] = package;
    version[2] = kUnknownResources;
    GameDefine::VersionLost = false;  // slot 2 keeps it from here on
  } else if (version[1] != package) {
    if (fs::exists(folder, ec)) {
      eng::Log::Info("Bundle folder " + folder.string() + " removed: its bundles were for package version " +
                     std::to_string(version[1]) + ", this is package version " + std::to_string(package));
      eng::files::FlushPendingWrites();  // a queued bundle would land in the removed folder
      fs::remove_all(folder, ec);
    }
    // Set after the folder is gone, and saved below, so the next start does not take the new
    // folder for one of the old package.
    version[1] = package;
  }
  GameDefine::WriteConfigFile();
  if (fs::exists(folder, ec)) {
    if (unknown) DropDamagedBundles(folder.string());
    if (unknown || version[2] >= resources) {
      if (!BundleFolderWritable()) {
        StartRoutine(Step4_ServerList());
      } else if (fs::exists(folder / ManifestName, ec)) {
        // Step3_CopyShipped queues the manifest last, so its presence means the copy ran to the
        // end. Without it the copy starts over, even if some bundles are already there.
        GameState = EGameState::Initialized;
        StartRoutine(Step4_ServerList());
      } else {
        StartRoutine(Step3_CopyShipped());
      }
      return;
    }
    eng::Log::Info("Bundle folder " + folder.string() + " removed: it holds resource version " +
                   std::to_string(version[2]) + ", older than the shipped " + std::to_string(resources));
    eng::files::FlushPendingWrites();  // a queued bundle would land in the removed folder
    fs::remove_all(folder, ec);
  }
  if (!BundleFolderWritable()) {
    StartRoutine(Step4_ServerList());
    return;
  }
  StartRoutine(Step3_CopyShipped());
}

// Finds out by doing it: creates the folder, writes one byte to a probe file and removes it. The
// answer also stays in bundlesWritable_, which Step4_ServerList reads to skip a bundle update that
// could not be stored.
bool VersionManager::BundleFolderWritable() {
  const fs::path folder = GameDefine::AssetbundlePath();
  std::error_code ec;
  std::string why;
  fs::create_directories(folder, ec);
  if (ec) {
    why = ec.message();
  } else if (!fs::is_directory(folder, ec)) {
    why = "it is not a folder";
  } else {
    // A reserved name, so no bundle can be in the way.
    const fs::path probe = folder / ".write-check.part";
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    // The flush pushes the buffered byte out now; without it a failed write, on a full disk for
    // example, would show only at close, after the test.
    if (!(out << 'x') || !out.flush()) why = "a file cannot be written in it";
    out.close();
    fs::remove(probe, ec);
  }
  bundlesWritable_ = why.empty();
  // Every start would find the same folder: say so once per folder, and
  // again only after it was usable in between.
  static std::string logged;
  if (bundlesWritable_) {
    if (logged == folder.string()) logged.clear();
  } else {
    if (logged != folder.string()) {
      logged = folder.string();
      eng::Log::Error("Bundle folder " + folder.string() + " cannot be used (" + why +
                      "): the update is skipped and the built-in resources are used");
    }
  }
  return bundlesWritable_;
}

// Removes installed bundles whose content does not match the local manifest and returns how many.
// UpdateRes fetches them again because it also picks files that are missing on disk. The folder
// must end with a separator, as names are appended directly.
int VersionManager::DropDamagedBundles(const std::string& folder) {
  std::shared_ptr<eng::AssetBundleManifest> manifest;
  std::error_code ec;
  // A folder the shipped copy has not filled yet has no manifest to check against.
  if (!fs::exists(folder + ManifestName, ec)) return 0;
  if (auto bundle = eng::AssetBundle::LoadFromFile(folder + ManifestName)) {
    manifest = bundle->GetManifest();
    bundle->Unload(false);
  }
  if (!manifest) return 0;  // nothing to check against: the download fetches every bundle
  int dropped = 0;
  for (const auto& entry : manifest->Entries()) {
    if (!IsSafeBundleName(entry.name)) continue;
    const std::string path = folder + entry.name;
    // A missing file is not counted as dropped.
    if (!fs::is_regular_file(path, ec)) continue;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same content hash the download checks before it writes a bundle.
    if (in.bad() || !(eng::Hash128::Of(bytes) == entry.hash)) {
      fs::remove(path, ec);
      ++dropped;
    }
  }
  eng::Log::Info("Installed versions unknown: bundles checked against the manifest, " + std::to_string(dropped) +
                 " of " + std::to_string(manifest->Entries().size()) + " dropped");
  return dropped;
}

// Copies the bundles shipped with the build into the writable folder through the download queue,
// then records the build's resource number. That number is saved only after the queue is complete,
// so an interrupted copy is not recorded as installed.
eng::Routine VersionManager::Step3_CopyShipped() {
  UI_ShowInitializing();
  const eng::WebResult sizes = eng::Http::GetBlocking(PackageAddress(FileSizeName), {DownloadManager::kListFileLimit});
  // Emptied first, so that after a failed read no sizes from an earlier one remain. In that case
  // only the sizes file and the manifest are queued.
  FileSize = OrderedMap<std::string, int64_t>{};
  if (!sizes.Ok())
    eng::Log::Info("Read shipped sizes file failed: " + sizes.error);
  else if (!Bytes2Dic(sizes.Text()))
    eng::Log::Info("Shipped sizes file has a size that is not an integer");
  DownloadManager* dm = Downloads();
  if (!dm) co_return;
  const std::string local = GameDefine::AssetbundlePath();
  std::error_code ec;
  for (const auto& [name, size] : FileSize) {
    // Both are queued after the loop with their own size limit. Skipping them here also keeps
    // IsSafeBundleName from refusing them and logging an error.
    if (name == FileSizeName || name == ManifestName) continue;
    if (!IsSafeBundleName(name)) {
      eng::Log::Error("Refused bundle name in the shipped sizes file: " + name);
      continue;
    }
    // A name that is listed but not shipped is left out, since a failed copy would stop the whole
    // queue.
    if (!fs::exists(PackageFolder() + name, ec)) continue;
    dm->AddDownloadItem(PackageAddress(name), local + name, 0);
  }
  dm->AddDownloadItem({PackageAddress(FileSizeName), local + FileSizeName, 0, {}, DownloadManager::kListFileLimit});
  dm->AddDownloadItem(
      {PackageAddress(ManifestName), local + ManifestName, 0, {}, DownloadManager::kListFileLimit, /*last=*/true});
  dm->StartDownload();

  GameState = EGameState::Initializing;
  copyBoxShown_ = false;
  while (!dm->IsComplete()) {
    // CurrentProgress is a percentage and the screen takes a fraction: 25 becomes 0.25.
    UI_ShowProgress(static_cast<float>(dm->CurrentProgress()) / 100.0f);
    // A failed copy stops the queue with the item queued again; the player
    // restarts it from the box.
    if (dm->Error && !copyBoxShown_) {
      // The loop comes by each frame while Error stays set; the flag limits it to one box until
      // the player presses the button, which clears it before the queue restarts.
      copyBoxShown_ = true;
      if (IScreenManager* ui = UI()) {
        // The box can outlive this component, so the callback checks the weak pointer instead of
        // using a captured this.
        eng::Weak<VersionManager> self(this);
        ui->CreatMessageBox(
            [self](eng::Object*) {
              VersionManager* v = self.Get();
              DownloadManager* d = Downloads();
              if (!v || !d) return;
              v->copyBoxShown_ = false;
              d->StartDownload();
            },
            Word(1004002), Word(1004007), kUpdateSkin);
      }
    }
    co_await eng::NextFrame{};
  }
  co_await eng::NextFrame{};
  GameState = EGameState::Initialized;
  int32_t package = 0, resources = 0;
  BuildVersions(package, resources);
  if (GameDefine::Version()[2] != resources) {
    GameDefine::Version()[2] = resources;
    GameDefine::WriteConfigFile();
  }
  UI_ShowProgress(static_cast<float>(dm->CurrentProgress()) / 100.0f);
  UI_HideUpgrade();
  StartRoutine(Step4_ServerList());
}

// Fetches the list, lets ServerList::Choose decide and hands over to the matching step. A failed
// request and an unusable list end in the same retry box.
eng::Routine VersionManager::Step4_ServerList() {
  if (IScreenManager* ui = UI()) ui->ShowUILoading(true, 0);
  auto request = eng::Http::Get(GameDefine::ABsVersionPath(), {DownloadManager::kListFileLimit});
  co_await eng::WaitAsync(request);
  if (request->Failed()) {
    eng::Log::Info(request->Error());
    Step5_Error(request->Error());
    co_return;
  }
  ServerList::Choice choice;
  try {
    const ServerList list = ServerList::Parse(request->Text());
    choice = list.Choose(GameDefine::Version());
    const Server& target = list.List[choice.target];
    // Reached only if Parse and Choose did not throw, so a bad list leaves the previous addresses
    // as they were.
    resoucresAddress_ = target.ResoucresAddress;
    PackageDownloadPath = target.PackageAddress;
    GameDefine::Setting_LoginServerIp = target.IPAddress;
  } catch (const std::exception& e) {
    Step5_Error(e.what());
    co_return;
  }
  // Ends an earlier maintenance state as soon as the server answers with another outcome.
  if (choice.outcome != ServerList::Outcome::Maintenance) IsMaintaining = false;
  // Choose fills in resources for these two outcomes alone; for the others the target number must
  // stay untouched.
  if (choice.outcome == ServerList::Outcome::Done || choice.outcome == ServerList::Outcome::Bundles)
    TargetConfigVersion = choice.resources;
  switch (choice.outcome) {
    case ServerList::Outcome::Maintenance:
      Step5_Maintenance();
      break;
    case ServerList::Outcome::Bundles:
      // Nothing could be written: the built-in resources serve instead.
      if (!bundlesWritable_)
        Step7_CheckOver();
      else
        StartRoutine(Step6_UpdateBundles());
      break;
    case ServerList::Outcome::Done:
      Step7_CheckOver();
      break;
    case ServerList::Outcome::NewPackage:
      Step5_NewPackage();
      break;
  }
}

void VersionManager::Step5_Error(const std::string& error) {
  eng::Log::Error("=====" + error);
  IScreenManager* ui = UI();
  if (!ui) return;
  ui->ShowUILoading(false, 0);
  eng::Weak<VersionManager> self(this);
  ui->CreatMessageBox(
      [self](eng::Object*) {
        if (VersionManager* v = self.Get()) v->CheckVerison();
      },
      Word(1004002), Word(1004004), kUpdateSkin);
}

// The check stops here: no callbacks run, and IsMaintaining stays true until a later server list
// gives another outcome.
void VersionManager::Step5_Maintenance() {
  if (IScreenManager* ui = UI()) {
    ui->ShowUILoading(false, 0);
    ui->CreatMessageLabel(static_cast<int32_t>(1004005));
  }
  IsMaintaining = true;
}

void VersionManager::Step5_NewPackage() {
  IScreenManager* ui = UI();
  if (!ui) return;
  ui->ShowUILoading(false, 0);
  // Copied into the callback, so the button opens the address this box was made for, even if the
  // member changes or this component goes away meanwhile.
  const std::string url = PackageDownloadPath;
  ui->CreatMessageBoxNoClose(
      [url](eng::Object*) {
        // The address comes from the server: only a web page may be opened.
        if (!IsWebAddress(url)) {
          eng::Log::Error("Refused package address that is not http or https: " + url);
          return;
        }
        eng::Application::OpenURL(url);
      },
      Word(1003906), Word(1003901), kUpdateSkin);
}

// Runs alongside the download: UpdateRes compares and queues, CheckNetState asks the player,
// Downloading watches the queue and sets GameState to InGame. The loop here draws progress each
// frame until it sees that value, then finishes the check.
eng::Routine VersionManager::Step6_UpdateBundles() {
  // The frames go on while a missing sizes file downloads; the comparison
  // starts only once it is read, since it replaces what the read gives.
  const eng::RoutineHandle sizes = StartRoutine(ReadConfigFile(false));
  if (IsRoutineRunning(sizes)) {
    // Named, not a temporary of the co_await: the handle holds a weak pointer
    // a compiler may destroy twice there.
    eng::WaitUntil sizesRead([this, sizes] { return !IsRoutineRunning(sizes); });
    co_await std::move(sizesRead);
  }
  IScreenManager* ui = UI();
  if (ui) ui->ShowUILoading(false, 0);
  UI_ShowDownloading();
  UI_ShowProgress(0);
  StartRoutine(UpdateRes());
  for (;;) {
    DownloadManager* dm = Downloads();
    if (GameState == EGameState::InGame) {
      // Saved only now, with the bundles in place. If the game closes earlier, the old number
      // remains and the next check finds the difference again.
      GameDefine::Version()[2] = TargetConfigVersion;
      GameDefine::WriteConfigFile();
      // A language file that cannot be read is logged and goes no further, so the screen still
      // closes and the callbacks still run.
      try {
        if (const auto& reload = WiredTexts().reload) {
          reload();
        } else {
          static const bool said = (eng::Log::Warning("VersionManager: no language re-read wired"), true);
          (void)said;
        }
      } catch (const std::exception& e) {
        eng::Log::Error(std::string("Language file unreadable after the update: ") + e.what());
      }
      UI_HideUpgrade();
      Step7_CheckOver();
      co_return;
    }
    if (dm) {
      // The total is 0 until sizes are known, hence the guard against dividing by zero; 50 of 200
      // bytes shows as 0.25.
      const int64_t all = dm->AllSize, now = dm->CurrentSize;
      UI_ShowProgress(all <= 0 ? 0.0f : static_cast<float>(now) / static_cast<float>(all));
      UI_ShowSize(now, all);
    }
    co_await eng::NextFrame{};
  }
}

// The common end of a check that lets the game go on: up to date, updated, hot upgrade off or
// folder not writable.
void VersionManager::Step7_CheckOver() {
  if (IScreenManager* ui = UI()) ui->ShowUILoading(false, 0);
  // Iterates over a copy, because a callback may add to or clear AfterVersionCheck while it runs,
  // which would invalidate the loop's iterators.
  const auto callbacks = AfterVersionCheck;
  for (const auto& cb : callbacks)
    if (cb) cb();
}

// ---- Sizes file ----

bool VersionManager::ParseSizes(std::string_view bytes, OrderedMap<std::string, int64_t>& sizes) {
  // Reads one name:size pair per line: "a.ab:120\r\nb.ab:7" gives 120 and 7. Lines without exactly
  // one colon are skipped. A size that is not an integer returns false, and the entries read
  // before it stay in the map.
  sizes = OrderedMap<std::string, int64_t>{};
  // Text without a line break counts as an empty list, not as an error, even if it holds one valid
  // pair.
  if (bytes.find('\n') == std::string_view::npos) return true;
  size_t start = 0;
  // The bound includes the end, so a last line without a line break is read too. After a final
  // line break one empty line follows, which has no colon and is skipped.
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || line.find(':', colon + 1) != std::string_view::npos) continue;
    const std::string_view number = Trim(line.substr(colon + 1));
    int64_t size = 0;
    const auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), size);
    // The number must use up the whole text: "12x" stops at the x and is refused. A minus sign is
    // accepted, so sizes can be negative.
    if (number.empty() || ec != std::errc() || p != number.data() + number.size()) return false;
    sizes.Set(std::string(line.substr(0, colon)), size);
  }
  return true;
}

// When the response does not mark the end of its body, a final line break is the proof that
// nothing is missing. A cut from "b.ab:250" to "b.ab:25" would still parse, only with the wrong
// size.
bool VersionManager::SizesTextComplete(std::string_view bytes, bool delimited) {
  return delimited || (!bytes.empty() && bytes.back() == '\n');
}

void VersionManager::WriteConfigFile(const std::vector<uint8_t>& bytes) {
  // Read back at once, through the queued content.
  const std::string file = GameDefine::AssetbundlePath() + FileSizeName;
  // The ".part" suffix is one IsSafeBundleName refuses, so no bundle can share the temporary
  // file's name.
  eng::files::QueueWriteAtomic(file, std::string(bytes.begin(), bytes.end()),
                               "Write config file failed, Exception:cannot write " + file + ": ", eng::LogLevel::Error,
                               ".part");
}

// Loads the sizes, fetching them first if forced or if there is no copy. A failed or incomplete
// fetch is only logged and not stored; the local read that follows then uses the existing file or
// shows the retry box.
eng::Routine VersionManager::ReadConfigFile(bool force) {
  const std::string file = GameDefine::AssetbundlePath() + FileSizeName;
  std::error_code ec;
  // A queued write counts as present although it may not be on disk yet; without that test the
  // file would be fetched twice.
  if (force || (!eng::files::PendingContent(file) && !fs::exists(file, ec))) {
    const std::string url = AssetBundleDownloadPath() + FileSizeName;
    auto request = eng::Http::Get(url, {DownloadManager::kListFileLimit});
    co_await eng::WaitAsync(request);
    const auto& bytes = request->Bytes();
    const std::string_view body(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (request->Failed())
      eng::Log::Warning("Fetch of the sizes file failed: " + url + "--->" + request->Error());
    else if (!SizesTextComplete(body, request->BodyDelimited()))
      eng::Log::Warning("Sizes file cut short, not kept: " + url);
    else
      WriteConfigFile(bytes);
  }
  ReadLocalConfigFile();
}

// Returns true once the sizes are loaded. On failure the box's button fetches with force, because
// the damaged file still exists and an unforced read would just open it again.
bool VersionManager::ReadLocalConfigFile() {
  const std::string file = GameDefine::AssetbundlePath() + FileSizeName;
  std::string text;
  std::string failure;
  if (!ReadWholeFile(file, text))
    failure = "cannot read " + file;
  else if (!Bytes2Dic(text))
    failure = "a size in " + file + " is not an integer";
  if (failure.empty()) return true;
  eng::Log::Warning("Open config file failed, Exception:" + failure);
  if (IScreenManager* ui = UI()) {
    eng::Weak<VersionManager> self(this);
    ui->CreatMessageBox(
        [self](eng::Object*) {
          if (VersionManager* v = self.Get()) v->StartRoutine(v->ReadConfigFile(true));
        },
        Word(1004002), Word(1004001), kUpdateSkin);
  }
  return false;
}

// ---- Bundle comparison ----

eng::Routine VersionManager::UpdateRes() {
  // Fetches the server's sizes and manifest, compares hashes with the local manifest and queues
  // what differs. A failed fetch or an unreadable manifest ends the routine with a box that starts
  // it again from the top.
  GameState = EGameState::Downloading;
  const std::string base = AssetBundleDownloadPath();
  eng::Weak<VersionManager> self(this);
  auto fetchFailed = [self]() {
    if (IScreenManager* ui = UI())
      ui->CreatMessageBox(
          [self](eng::Object*) {
            if (VersionManager* v = self.Get()) v->StartRoutine(v->UpdateRes());
          },
          Word(1004002), Word(1004004), kUpdateSkin);
  };
  auto sizes = eng::Http::Get(base + FileSizeName, {DownloadManager::kListFileLimit});
  co_await eng::WaitAsync(sizes);
  const auto& sb = sizes->Bytes();
  const std::string_view sizesText(reinterpret_cast<const char*>(sb.data()), sb.size());
  if (sizes->Failed() || !SizesTextComplete(sizesText, sizes->BodyDelimited())) {
    eng::Log::Error(base + FileSizeName + "--->" + (sizes->Failed() ? sizes->Error() : "cut short"));
    fetchFailed();
    co_return;
  }
  // Not fatal: a bundle without a size is still fetched and counts as 0 in the total shown to the
  // player.
  if (!Bytes2Dic(sizes->Text())) eng::Log::Warning("Server sizes file has a size that is not an integer");

  auto manifestReq = eng::Http::Get(base + ManifestName, {DownloadManager::kListFileLimit});
  co_await eng::WaitAsync(manifestReq);
  if (manifestReq->Failed()) {
    eng::Log::Error(base + ManifestName + "--->" + manifestReq->Error());
    fetchFailed();
    co_return;
  }
  const auto& mb = manifestReq->Bytes();
  // A view into the request's buffer, used again at the end for the manifest's own hash, so
  // manifestReq must live until then.
  const std::string_view manifestBytes(reinterpret_cast<const char*>(mb.data()), mb.size());
  std::string error;
  std::shared_ptr<eng::AssetBundleManifest> server;
  if (auto bundle = eng::AssetBundle::LoadFromMemory(manifestBytes, ManifestName, error)) {
    server = bundle->GetManifest();
    bundle->Unload(false);
  }
  if (!server) {
    eng::Log::Error("Server manifest unreadable: " + error);
    fetchFailed();
    co_return;
  }

  const std::string folder = GameDefine::AssetbundlePath();
  std::shared_ptr<eng::AssetBundleManifest> local;
  std::error_code ec;
  if (fs::exists(folder + ManifestName, ec)) {
    if (auto bundle = eng::AssetBundle::LoadFromFile(folder + ManifestName)) {
      local = bundle->GetManifest();
      bundle->Unload(false);
    }
  }
  // Without a readable local manifest every bundle counts as changed.
  if (!local) eng::Log::Info("No local manifest: every bundle is fetched");

  // Points into the entries owned by server, which must stay alive until the queueing loop is
  // done.
  std::vector<const eng::AssetBundleManifest::Entry*> chosen;
  for (const auto& entry : server->Entries()) {
    const eng::Hash128 mine = local ? local->GetAssetBundleHash(entry.name) : eng::Hash128{};
    const bool differs = !mine.IsValid() || !(mine == entry.hash);
    // The second test catches a file that is gone although the local manifest still lists the
    // right hash, as after DropDamagedBundles. Names that differ but are not acceptable are chosen
    // too, and refused with a log line below.
    if (differs || (IsSafeBundleName(entry.name) && !fs::exists(folder + entry.name, ec))) chosen.push_back(&entry);
  }

  DownloadManager* dm = Downloads();
  if (!dm) co_return;
  // Drops items left from an earlier attempt, so that a retry does not queue them twice.
  dm->ClearDownloadItem();
  int64_t total = 0;
  for (const auto* entry : chosen) {
    const std::string& name = entry->name;
    if (!IsSafeBundleName(name)) {
      eng::Log::Error("Refused bundle name from the server manifest: " + name);
      continue;
    }
    if (GameDefine::UseDownloadScene && name.rfind("stage_", 0) == 0) {
      // A write still queued for this file would otherwise bring the old scene back after the
      // removal. The scene is then missing until AddOneDownloadScene queues it.
      eng::files::WaitForPendingWrite(folder + name);
      fs::remove(folder + name, ec);
      continue;
    }
    const int64_t* size = FileSize.Find(name);
    const int64_t s = size ? *size : 0;
    total += s;
    dm->AddDownloadItem(base + name, folder + name, s, entry->hash);
  }
  // Last, so the local manifest changes only once every bundle is in place;
  // it must be the manifest that was compared.
  dm->AddDownloadItem({base + ManifestName, folder + ManifestName, 0, eng::Hash128::Of(manifestBytes),
                       DownloadManager::kListFileLimit, /*last=*/true});
  CheckNetState(total);
}

// Nothing is downloaded until the player presses the button of this box, which starts Downloading.
// On any connection other than a local network the message gets an extra coloured line.
void VersionManager::CheckNetState(int64_t size) {
  std::string message = Word(1003902) + "\n" + Word(1003903) + numtext::SizeText(size, size);
  if (eng::Application::InternetReachability() != eng::NetworkReachability::ViaLocalAreaNetwork)
    message += std::string("\n") + kMobileDataWarningColour + Word(1003904) + "[-]";
  IScreenManager* ui = UI();
  if (!ui) return;
  eng::Weak<VersionManager> self(this);
  ui->CreatMessageBox(
      [self](eng::Object*) {
        if (VersionManager* v = self.Get()) v->StartRoutine(v->Downloading());
      },
      Word(1003906), message, kUpdateSkin);
}

// Starts the queue and watches it. On an error this routine ends and the box's button starts a new
// one, so two do not watch the same queue.
eng::Routine VersionManager::Downloading() {
  DownloadManager* dm = Downloads();
  if (!dm) co_return;
  dm->StartDownload();
  eng::Weak<VersionManager> self(this);
  for (;;) {
    // Looked up again each frame, since the manager may have gone away while the routine was
    // suspended.
    dm = Downloads();
    if (!dm) co_return;
    if (dm->IsComplete()) {
      GameDefine::Version()[3] = 0;
      GameDefine::WriteConfigFile();
      // Set after the settings are written, because this is the signal on which
      // Step6_UpdateBundles finishes the update.
      GameState = EGameState::InGame;
      co_return;
    }
    if (dm->Error) {
      if (IScreenManager* ui = UI())
        ui->CreatMessageBox(
            [self](eng::Object*) {
              if (VersionManager* v = self.Get()) v->StartRoutine(v->Downloading());
            },
            Word(1004002), Word(1004007), kUpdateSkin);
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

// Replaces the whole set. Until it is called, Word returns empty texts and the language re-read is
// skipped.
void VersionManager::WireTexts(Texts texts) { WiredTexts() = std::move(texts); }

// ---- Single battle scenes ----

int64_t VersionManager::ABSize(const std::string& sceneName) const {
  // A name that is not in the sizes file counts as 0 bytes.
  const int64_t* s = FileSize.Find(sceneName);
  return s ? *s : 0;
}

namespace {
// The row key is the id times 100 plus 1, so 12 looks up 1201. An empty result means there is no
// such row or scene name, and callers then do nothing.
std::string SceneBundle(int32_t ResPointID) {
  const std::optional<SceneLook> row = SceneLook::Find(ResPointID * 100 + 1);
  if (!row || !row->SceneName) return {};
  return *row->SceneName + ".ab";
}
}  // namespace

// Adds the scene bundle and its dependencies, using sizes loaded earlier; without a resource
// manager only the scene counts.
uint64_t VersionManager::OneSceneSize(int32_t ResPointID) {
  const std::string scene = SceneBundle(ResPointID);
  if (scene.empty()) return 0;
  int64_t total = 0;
  if (ResourceManager* rm = Globals::MResourceManager.Get())
    for (const std::string& dep : rm->GetDependencies(scene)) total += ABSize(dep);
  total += ABSize(scene);
  // A negative sum must not reach the unsigned result, where -1 would become 18446744073709551615.
  return total < 0 ? 0 : static_cast<uint64_t>(total);
}

// Queues one scene with its dependencies but does not start the queue; that is left to the caller.
// Dependencies missing from the sizes file are passed over, while the scene itself is tried in any
// case.
void VersionManager::AddOneDownloadScene(int32_t ResPointID) {
  const std::string scene = SceneBundle(ResPointID);
  DownloadManager* dm = Downloads();
  if (scene.empty() || !dm) return;
  const std::string base = AssetBundleDownloadPath();
  const std::string folder = GameDefine::AssetbundlePath();
  ResourceManager* rm = Globals::MResourceManager.Get();
  std::vector<std::string> names;
  if (rm)
    for (const std::string& dep : rm->GetDependencies(scene))
      if (FileSize.Contains(dep)) names.push_back(dep);
  names.push_back(scene);
  for (const std::string& name : names) {
    if (!IsSafeBundleName(name)) {
      eng::Log::Error("Refused bundle name: " + name);
      continue;
    }
    // Checked like every other bundle: without the manifest's hash a wrong
    // answer would be stored as the scene.
    const eng::Hash128 hash = rm ? rm->GetAssetBundleHash(name) : eng::Hash128{};
    // Also true for every name when there is no resource manager, so nothing is queued then.
    if (!hash.IsValid()) {
      eng::Log::Error("Refused scene bundle the local manifest does not list: " + name);
      continue;
    }
    dm->AddDownloadItem(base + name, folder + name, ABSize(name), hash);
  }
}
