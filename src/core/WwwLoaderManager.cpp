/*
 * Turns requests for addresses into shared transfers. A request moves through maps keyed by
 * address: Download files it in _mRequestList, Update starts at most one per frame, and Transfer
 * moves it to _mDownLoadList and, on success, to _mLoadedList, which answers later requests. Awake
 * creates the publisher Transfer reports through. The static fetches use neither the maps nor the
 * publisher.
 */
#include "core/WwwLoaderManager.h"

#include <sstream>

#include "core/DownloadManager.h"
#include "core/Registration.h"
#include "platform/log.h"

MF_COMPONENT(WwwLoaderManager);
MF_COMPONENT(UpdateLoader);

void WwwLoaderPublisher::NotifyLoadingName(const std::string& url) const {
  eng::Log::Info("[WWW-Publisher-Begin:] " + url);
  Notify(BEGIN, {url});
}

void WwwLoaderPublisher::NotifyProgress(const std::string& url, float prog) const {
  std::ostringstream line;
  line << "[WWW-Publisher-Progress:] " << prog << " " << url;
  eng::Log::Info(line.str());
  Notify(PROGRESS, {url, prog});
}

void WwwLoaderPublisher::NotifyComplete(const std::string& url, const std::string& error) const {
  if (error.empty()) {
    eng::Log::Info("[WWW-Publisher-Complete:] " + url);
    // The second value differs by outcome: an empty std::any here, the error string below, so a
    // listener must check that it holds a value before casting it.
    Notify(COMPLETE, {url, std::any()});
  } else {
    eng::Log::Info("[WWW-Publisher-Error:] " + url + " " + error);
    Notify(COMPLETE, {url, error});
  }
}

void WwwLoaderPublisher::NotifyPhase(int32_t current, int32_t total) const { Notify(PHASE, {current, total}); }

void WwwLoaderPublisher::NotifyInitOk() const { Notify("init_ok"); }

size_t DownloadTask::add_callback(Callback cb) {
  const size_t id = nextId_++;
  callback.emplace_back(id, std::move(cb));
  return id;
}

void DownloadTask::remove_callback(size_t id) {
  for (auto it = callback.begin(); it != callback.end(); ++it)
    if (it->first == id) {
      callback.erase(it);
      return;
    }
}

void DownloadTask::DoEventDelegate() {
  // A callback may add or remove callbacks: walk a copy.
  const auto all = callback;
  for (const auto& [id, cb] : all)
    if (cb) cb(www);
}

void WwwLoaderManager::Awake() { _mPubliser = std::make_unique<WwwLoaderPublisher>(); }

void WwwLoaderManager::OnDestroy() {
  _mRequestList.clear();
  _mDownLoadList.clear();
  _mLoadedList.clear();
}

void WwwLoaderManager::Download(const std::string& url, int32_t cacheVersion, DownloadTask::Callback complete) {
  // A finished address calls back before Download returns. Here and in the lists below the
  // caller's cacheVersion is not looked at: the request that created the task fixed it.
  if (auto it = _mLoadedList.find(url); it != _mLoadedList.end()) {
    if (complete) complete(it->second->www);
    return;
  }
  for (auto* list : {&_mDownLoadList, &_mRequestList})
    if (auto it = list->find(url); it != list->end()) {
      it->second->add_callback(std::move(complete));
      return;
    }
  auto task = std::make_shared<DownloadTask>();
  task->url = url;
  task->cacheVersion = cacheVersion;
  task->add_callback(std::move(complete));
  _mRequestList[url] = std::move(task);
}

void WwwLoaderManager::Update() {
  if (_mRequestList.empty() || _mDownLoadList.size() >= DownLoadMaxNum) return;
  // The map is ordered by address, so the waiting address that sorts first starts next, not the
  // oldest request.
  std::shared_ptr<DownloadTask> task = _mRequestList.begin()->second;
  StartRoutine(Transfer(std::move(task)));
}

eng::Routine WwwLoaderManager::Transfer(std::shared_ptr<DownloadTask> task) {
  const std::string url = task->url;
  eng::Log::Info("[WWW-Download:] " + url);
  if (_mPubliser) _mPubliser->NotifyLoadingName(url);
  _mRequestList.erase(url);
  _mDownLoadList[url] = task;
  task->www = task->cacheVersion < 0 ? eng::Http::Get(url) : eng::Http::GetCached(url, task->cacheVersion);
  // A request that failed at once takes the else branch too: its loop runs zero times and the
  // error is logged.
  if (task->www->IsDone() && !task->www->Failed()) {
    eng::Log::Info("[WWW-Load from cache:] " + url);
    _mLoadedList[url] = task;
  } else {
    while (!task->www->IsDone()) {
      std::ostringstream line;
      line << "[WWW-Loading:] " << url << " " << task->www->Progress();
      eng::Log::Info(line.str());
      if (_mPubliser) _mPubliser->NotifyProgress(url, task->www->Progress());
      co_await eng::NextFrame{};
    }
    if (!task->www->Failed()) {
      eng::Log::Info("[WWW-Loaded:] " + url);
      _mLoadedList[url] = task;
    } else {
      eng::Log::Info("[WWW-Error:] " + task->www->Error());
    }
  }
  if (_mPubliser) _mPubliser->NotifyComplete(url, task->www->Error());
  // The task leaves the list before its callbacks run, so a callback that asks for a failed
  // address again queues a new transfer instead of joining this finished one.
  _mDownLoadList.erase(url);
  task->DoEventDelegate();
}

bool WwwLoaderManager::DownLoadText(const std::string& url, std::string& StrData) {
  const eng::WebResult r = eng::Http::GetBlocking(url);
  if (!r.Ok()) {
    StrData.clear();
    return false;
  }
  StrData = r.Text();
  return true;
}

std::optional<std::vector<uint8_t>> WwwLoaderManager::DownLoadByte(const std::string& url, int64_t& len) {
  return DownloadManager::DownLoadByte(url, len);
}
