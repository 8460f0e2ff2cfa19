/*
 * Shows a download as a bar and a line of text, fed in one of two ways. Either a caller pushes
 * states and sizes through the IUpgradeView methods, or DownloadInGame starts a routine that reads
 * DownloadManager once a frame. That routine ends by going back to the main screen or, on an
 * error, by opening a box that offers a retry or a cancel. Its handle is kept so that a new start
 * first stops the routine before it.
 */
#include "ui/map/UI_Upgrade.h"

#include <string_view>

#include "config/Language.h"
#include "core/DownloadManager.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"

MF_SCREEN(UI_Upgrade);
// Stops the build if the screen's name and the interface's name drift apart.
static_assert(std::string_view(UI_Upgrade::ClassName) == IUpgradeView::ClassName);

void UI_Upgrade::InitializeUI() {
  FR_Upgrade = Node("Anchor_Center/Upgrade");
  PB_Upgrade = Widget<eng::ui::UIProgressBar>("ProgressBar", FR_Upgrade);
  LB_Upgrade = Widget<eng::ui::UILabel>("LB", FR_Upgrade);
  if (PB_Upgrade) PB_Upgrade->SetValue(0);
}

void UI_Upgrade::SetLabel(const std::string& text) {
  if (LB_Upgrade) LB_Upgrade->SetText(text);
}

void UI_Upgrade::UI_ShowInitializing() { SetLabel("Initializing..."); }

void UI_Upgrade::UI_ShowDownloading() { SetLabel(Language::Instance.GetWord(1003908)); }

void UI_Upgrade::UI_ShowProgress(float val) {
  if (PB_Upgrade) PB_Upgrade->SetValue(val);
}

// The two functions take the sizes in opposite order, and both are int64_t, so a mix-up would
// compile unnoticed.
void UI_Upgrade::ShowSize(int64_t nowSize, int64_t allSize) { SetLabel(FormatSize(allSize, nowSize, sb)); }

// `sb` is a scratch buffer, emptied first so its storage can be reused; the caller gets a copy.
std::string UI_Upgrade::FormatSize(int64_t allsize, int64_t currentsize, std::string& sb) {
  sb.clear();
  sb += Language::Instance.GetWord(1003908);
  sb += "(";
  sb += HelpUtil::FormatSize(currentsize, allsize);
  sb += "/";
  sb += HelpUtil::FormatSize(allsize, allsize);
  sb += ")";
  return sb;
}

void UI_Upgrade::DownloadInGame() {
  SetLabel(Language::Instance.GetWord(1003908));
  if (checkLoading_) StopRoutine(checkLoading_);
  checkLoading_ = StartRoutine(CheckLoading());
}

eng::Routine UI_Upgrade::CheckLoading() {
  for (;;) {
    DownloadManager* dm = Globals::MDownloadManager.Get();
    // With no manager the routine ends quietly and the screen stays as it is.
    if (!dm) co_return;
    // Tested before the error, so a complete download counts as done even if Error is set. It also
    // guards the division below: 0 of 0 ends here, while 30 of 120 goes on and shows 0.25.
    if (dm->CurrentSize >= dm->AllSize) {
      RetrunMain(nullptr);
      co_return;
    }
    if (dm->Error) {
      DownloadError();
      co_return;
    }
    UI_ShowProgress(static_cast<float>(dm->CurrentSize) / static_cast<float>(dm->AllSize));
    SetLabel(FormatSize(dm->AllSize, dm->CurrentSize, sb));
    co_await eng::NextFrame{};
  }
}

void UI_Upgrade::DownloadError() {
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // The box may outlive this screen: its buttons hold the screen weakly.
  ui->CreatMessageBox(eng::WeakBind(this, &UI_Upgrade::StartDown), eng::WeakBind(this, &UI_Upgrade::CancleDown),
                      Language::Instance.GetWord(1004008), Language::Instance.GetWord(1004002),
                      Language::Instance.GetWord(1004009), 1);
}

void UI_Upgrade::StartDown(eng::Object*) {
  if (DownloadManager* dm = Globals::MDownloadManager.Get()) dm->StartDownload();
  // The routine ended when it reported the failure, so a retry needs a new one.
  if (checkLoading_) StopRoutine(checkLoading_);
  checkLoading_ = StartRoutine(CheckLoading());
}

// Drops the download and leaves by the same way as a finished one.
void UI_Upgrade::CancleDown(eng::Object*) {
  if (DownloadManager* dm = Globals::MDownloadManager.Get()) dm->ClearDownloadItem();
  RetrunMain(nullptr);
}
