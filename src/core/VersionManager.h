#pragma once
// The start-up update check (a manager of the holder): prepares the local
// bundle folder, reads the update server's list, and decides between going
// on, maintenance, a new package and a bundle download.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/OrderedMap.h"
#include "platform/object.h"
#include "platform/routine.h"

// One entry of the update server's list.
struct Server {
  std::vector<int32_t> Version{0, 0, 0};  // maintenance marker, package, resources
  std::string IPAddress;
  int32_t Port = 0;  // not used: the login port is the build's
  std::string ResoucresAddress;
  std::string PackageAddress;
};

struct ServerList {
  std::vector<Server> List;
  // Reads the JSON text; throws std::runtime_error with the reason when it is
  // not a list of entries whose fields have their types, or a number does not
  // fit its 32-bit field.
  static ServerList Parse(std::string_view json);

  enum class Outcome { Maintenance, Bundles, Done, NewPackage };
  struct Choice {
    size_t target = 0;  // the entry whose addresses the client takes
    Outcome outcome = Outcome::Done;
    int32_t resources = 0;  // the target's resource version (Bundles, Done)
  };
  // The entry and the way on for a client whose installed versions are
  // `installed` (GameDefine::Version()); throws std::runtime_error when the
  // entries needed, or their numbers, are missing.
  Choice Choose(const std::array<int32_t, 4>& installed) const;
};

class VersionManager : public eng::Component {
 public:
  enum class EGameState : int32_t { Open = 0, Initializing = 1, Initialized = 2, Downloading = 3, InGame = 4 };
  // Mark-up of the off-Wi-Fi warning line (RRGGBBAA: the fourth byte is alpha,
  // so it must be FF to be seen). The map loader's download prompt uses it too.
  static constexpr const char* kMobileDataWarningColour = "[FF0000FF]";

  // The texts of the update's boxes, and the re-read of the language file
  // once an update is in (it may throw). The language file is read above the
  // core, so the composition root wires both; without them a text is empty
  // and nothing is re-read, each said once.
  struct Texts {
    std::function<std::string(int32_t id)> word;
    std::function<void()> reload;
  };
  static void WireTexts(Texts texts);

  // Runs the whole check.
  void Step1_CheckEnv();
  // Fetches the server list again (the start screen, while maintenance lasts).
  void CheckVerison();

  // ---- The update screen, as the check drives it ----
  // Open UI_Upgrade (or reach the open one) and set its label.
  void UI_ShowInitializing();
  void UI_ShowDownloading();
  // Reach the open screen; nothing when it is not open.
  void UI_ShowProgress(float val);
  void UI_ShowSize(int64_t nowSize, int64_t allSize);
  void UI_HideUpgrade();

  // ---- Bundle comparison and download ----
  // Reads the local sizes file, fetching it first when `force` or missing;
  // the fetch waits over frames, never inside one.
  eng::Routine ReadConfigFile(bool force);
  // Reads the local sizes file into FileSize; on failure logs it and opens
  // the retry box (which fetches it again). False on failure.
  bool ReadLocalConfigFile();
  void WriteConfigFile(const std::vector<uint8_t>& bytes);
  // Parses a sizes text into FileSize (emptied first). False when a line's
  // size is not an integer; the lines before it stay.
  bool Bytes2Dic(std::string_view bytes) { return ParseSizes(bytes, FileSize); }
  // Lines of "name:size" separated by LF; a line that does not split into
  // exactly two parts at ":" is ignored, a later name wins, and a text with
  // no LF at all gives nothing. False when a size is not an integer.
  static bool ParseSizes(std::string_view bytes, OrderedMap<std::string, int64_t>& sizes);
  eng::Routine UpdateRes();
  void CheckNetState(int64_t size);
  eng::Routine Downloading();
  int64_t ABSize(const std::string& sceneName) const;
  uint64_t OneSceneSize(int32_t ResPointID);
  void AddOneDownloadScene(int32_t ResPointID);

  // Removes each bundle of `folder` whose bytes do not have the hash its
  // manifest ("AssetBundles" in the folder) gives; other files stay. The
  // number removed; 0 without a readable manifest.
  static int DropDamagedBundles(const std::string& folder);
  // Version slot 2 while the resources in the bundle folder are not known.
  static constexpr int32_t kUnknownResources = -1;

  // A bundle name from the server may only name a file in the bundle folder,
  // and none of the update's own: the sizes file, the manifest, or a name
  // ending ".part" (the temporary file of a write).
  static bool IsSafeBundleName(std::string_view name);
  // Whether a fetched sizes text is whole: one that came without a length
  // (ended by the server closing) must end with a line feed, or it may have
  // been cut in the middle of a size.
  static bool SizesTextComplete(std::string_view bytes, bool delimited);

  // The bundle base: the chosen entry's resource address + "Android/".
  std::string AssetBundleDownloadPath() const { return resoucresAddress_ + "Android/"; }

  std::vector<std::function<void()>> AfterVersionCheck;
  EGameState GameState = EGameState::Open;
  bool IsMaintaining = false;
  int32_t TargetConfigVersion = 0;
  std::string PackageDownloadPath;
  OrderedMap<std::string, int64_t> FileSize;

  static inline const std::string FileSizeName = "_FileSize.txt";
  static inline const std::string ManifestName = "AssetBundles";

 private:
  void Step2_LocalState();
  eng::Routine Step3_CopyShipped();
  eng::Routine Step4_ServerList();
  void Step5_Error(const std::string& error);
  void Step5_Maintenance();
  void Step5_NewPackage();
  eng::Routine Step6_UpdateBundles();
  // Hides the waiting overlay and runs AfterVersionCheck.
  void Step7_CheckOver();
  // The package's bundle folder as a read address.
  static std::string PackageAddress(const std::string& file);
  static std::string PackageFolder();
  // Makes the bundle folder and checks a file can be written in it; when not,
  // logs it once per folder and the check goes on without bundles.
  bool BundleFolderWritable();

  std::string resoucresAddress_;
  bool bundlesWritable_ = true;
  bool copyBoxShown_ = false;
};
