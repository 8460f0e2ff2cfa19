/*
 * Shows a waiting mask and indicator after a delay, through one stored routine that each new
 * request stops and replaces.
 */
#include "ui/framework/UI_WaiteLoading.h"

void UI_WaiteLoading::InitializeUI() {
  AwaysExits = true;
  SetParts(false);
}

void UI_WaiteLoading::SetParts(bool on) {
  if (eng::Object* mask = GetObject()->Find("MaskBlack")) mask->SetActive(on);
  if (eng::Object* root = GetObject()->Find("root")) root->SetActive(on);
}

bool UI_WaiteLoading::Visible() const {
  const eng::Object* root = GetObject()->Find("root");
  return GetObject()->ActiveInHierarchy() && root && root->ActiveSelf();
}

void UI_WaiteLoading::ShowLoading(float time) {
  SetParts(false);
  // Without this stop, an earlier wait could still finish and show the parts before the new delay
  // is over.
  StopRoutine(showRoutine_);
  showRoutine_ = StartRoutine(ShowAfter(time));
}

eng::Routine UI_WaiteLoading::ShowAfter(double seconds) {
  if (seconds > 0) co_await eng::WaitRealSeconds{seconds};
  SetParts(true);
}
