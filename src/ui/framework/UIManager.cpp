#include "ui/framework/UIManager.h"

#include "battle/BattleManager.h"
#include "core/Main.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"
#include "ui/framework/UI_Message.h"
#include "ui/framework/UI_MessageBox.h"
#include "ui/framework/UI_WaiteLoading.h"

void UIManager::Awake() {
  eng::Object* root = eng::Instantiate(uiPfbPath + "UI_Root");
  if (!root) return;
  uiRoot = root;
  Main::UIROOT = root;
  eng::DontDestroyOnLoad(root);
}

void UIManager::Start() { AddUI<UI_Message>(); }

UI_Logic* UIManager::Find(const std::string& name) const {
  auto it = existingUI.find(name);
  return it == existingUI.end() ? nullptr : it->second.Get();
}

eng::Object* UIManager::CreateScreenObject(const std::string& name) {
  const std::string path = uiPfbPath + name;
  if (!eng::Resources::TemplateExists(path)) {
    eng::Log::Error("didn't find " + name + "'s perfab");
    return nullptr;
  }
  eng::Object* obj = eng::Instantiate(path, uiRoot.Get());
  if (!obj) {
    eng::Log::Error("didn't find " + name + "'s perfab");
    return nullptr;
  }
  obj->SetName(name);
  obj->transform().localScale = {1, 1, 1};
  obj->transform().localPosition = {0, 0, 0};
  return obj;
}

void UIManager::DeleteUI(const std::string& name) {
  auto it = existingUI.find(name);
  if (it == existingUI.end()) return;
  UI_Logic* ui = it->second.Get();
  if (ui && ui->AwaysExits) {
    ui->Hide(true);
    return;
  }
  existingUI.erase(it);
  if (ui) eng::Destroy(ui->GetObject());
}

void UIManager::HideUI(eng::Object* obj, bool hide) {
  if (obj) obj->SetActive(!hide);
}

void UIManager::BlockClicks(bool block) {
  if (block) {
    if (!savedMasks_.empty()) return;
    eng::Object* root = uiRoot.Get();
    if (!root) return;
    for (eng::ui::UICamera* camera : root->GetComponentsInChildren<eng::ui::UICamera>(true)) {
      savedMasks_.emplace_back(camera, camera->eventReceiverMask);
      camera->eventReceiverMask = 0;
    }
    return;
  }
  for (auto& [camera, mask] : savedMasks_)
    if (eng::ui::UICamera* c = camera.Get()) c->eventReceiverMask = mask;
  savedMasks_.clear();
}

void UIManager::ShowUILoading(bool show, float time) {
  if (BattleManager::Instance()->BattleState == EBattleState::FIGHTING) return;
  StopRoutine(hideRoutine_);
  hideRoutine_ = {};
  if (show) {
    loadingShown_ = true;
    BlockClicks(true);
    AddUI<UI_WaiteLoading>([time](UI_WaiteLoading* overlay) { overlay->ShowLoading(time); });
    return;
  }
  if (time > 0) {
    hideRoutine_ = StartRoutine(DelayedHide(time));
    return;
  }
  loadingShown_ = false;
  BlockClicks(false);
  DeleteUI<UI_WaiteLoading>();
}

eng::Routine UIManager::DelayedHide(double seconds) {
  co_await eng::WaitRealSeconds{seconds};
  loadingShown_ = false;
  BlockClicks(false);
  DeleteUI<UI_WaiteLoading>();
}

void UIManager::OpenMessageBox(std::function<void(eng::Object* go)> fbtEvt, const std::string& fbtLb,
                               const std::string& messge, int32_t skin, bool closeOnClick) {
  AddUI<UI_MessageBox>([&](UI_MessageBox* box) { box->Set(std::move(fbtEvt), fbtLb, messge, skin, closeOnClick); });
}

void UIManager::CreatMessageBox(std::function<void(eng::Object* go)> fbtEvt, const std::string& fbtLb,
                                const std::string& messge, int32_t skin) {
  OpenMessageBox(std::move(fbtEvt), fbtLb, messge, skin, true);
}

void UIManager::CreatMessageBoxNoClose(std::function<void(eng::Object* go)> fbtEvt, const std::string& fbtLb,
                                       const std::string& messge, int32_t skin) {
  OpenMessageBox(std::move(fbtEvt), fbtLb, messge, skin, false);
}
