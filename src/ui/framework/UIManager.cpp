#include "ui/framework/UIManager.h"

#include "core/Main.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"
#include "ui/framework/UI_Message.h"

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
