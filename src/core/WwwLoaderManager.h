#pragma once
// A general download component: callers ask for an address and get their
// callback when the transfer ends. Requests for one address share a
// transfer, a finished address is answered from memory, at most 100 run at
// once and at most one new transfer starts per frame. Every start, progress
// step and end is announced on the bus.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/http.h"
#include "platform/object.h"
#include "platform/routine.h"

class WwwLoaderPublisher : public EventManager::Publisher {
 public:
  static inline const std::string BEGIN = "name";
  static inline const std::string PROGRESS = "progress";
  static inline const std::string COMPLETE = "complete";
  static inline const std::string PHASE = "phase";

  std::string Name() const override { return "WwwLoader"; }
  void NotifyLoadingName(const std::string& url) const;
  void NotifyProgress(const std::string& url, float prog) const;
  // `error` empty on success.
  void NotifyComplete(const std::string& url, const std::string& error) const;
  void NotifyPhase(int32_t current, int32_t total) const;
  void NotifyInitOk() const;
};

class DownloadTask {
 public:
  using Callback = std::function<void(const std::shared_ptr<eng::WebRequest>& www)>;
  std::string url;
  int32_t cacheVersion = -1;  // below 0: plain download; else the versioned cache
  std::shared_ptr<eng::WebRequest> www;

  // Returns an id that remove_callback takes.
  size_t add_callback(Callback cb);
  void remove_callback(size_t id);
  void DoEventDelegate();
  size_t CallbackCount() const { return callback.size(); }

 private:
  std::vector<std::pair<size_t, Callback>> callback;
  size_t nextId_ = 1;
};

class WwwLoaderManager : public eng::Component {
 public:
  static constexpr size_t DownLoadMaxNum = 100;

  void Download(const std::string& url, int32_t cacheVersion, DownloadTask::Callback complete);
  // Blocking fetch of text; false with the empty text on an error.
  static bool DownLoadText(const std::string& url, std::string& StrData);
  // Blocking fetch of bytes; none with `len` 0 on an error.
  static std::optional<std::vector<uint8_t>> DownLoadByte(const std::string& url, int64_t& len);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  std::map<std::string, std::shared_ptr<DownloadTask>> _mRequestList;
  std::map<std::string, std::shared_ptr<DownloadTask>> _mDownLoadList;
  std::map<std::string, std::shared_ptr<DownloadTask>> _mLoadedList;
  std::unique_ptr<WwwLoaderPublisher> _mPubliser;

 private:
  eng::Routine Transfer(std::shared_ptr<DownloadTask> task);
};

// Types of this area that carry neither data nor behaviour.
class UpdateLoader : public eng::Component {};
class AssetsListManager {};
