/*
 * Ties the type name written in screen templates to the C++ component class it stands for, one
 * registry entry per widget component, so it has to run before a template that uses these names is
 * built.
 */
#include "platform/ui/register.h"

#include "platform/template.h"
#include "platform/ui/ui.h"

namespace eng::ui {

// The string is the key templates use and is separate from the class name: renaming a class leaves
// its key alone, while changing a key breaks the templates that still use the old one.
void RegisterWidgetComponents() {
  ComponentRegistry::Register<UIRoot>("UIRoot");
  ComponentRegistry::Register<UICamera>("UICamera");
  ComponentRegistry::Register<UIPanel>("UIPanel");
  // Registered in its own right, although labels, sprites and textures derive from it: a plain
  // widget draws nothing but still has an area.
  ComponentRegistry::Register<UIWidget>("UIWidget");
  ComponentRegistry::Register<UIAnchor>("UIAnchor");
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<UIEventListener>("UIEventListener");
  ComponentRegistry::Register<UILabel>("UILabel");
  ComponentRegistry::Register<TypewriterEffect>("TypewriterEffect");
  ComponentRegistry::Register<UISprite>("UISprite");
  ComponentRegistry::Register<UITexture>("UITexture");
  ComponentRegistry::Register<UISpriteAnimation>("UISpriteAnimation");
  ComponentRegistry::Register<UIProgressBar>("UIProgressBar");
  ComponentRegistry::Register<UISlider>("UISlider");
  ComponentRegistry::Register<UIToggle>("UIToggle");
  ComponentRegistry::Register<UIPopupList>("UIPopupList");
  ComponentRegistry::Register<UIInput>("UIInput");
  ComponentRegistry::Register<UIButton>("UIButton");
  ComponentRegistry::Register<UIGrid>("UIGrid");
  ComponentRegistry::Register<UITable>("UITable");
  ComponentRegistry::Register<UIScrollView>("UIScrollView");
  ComponentRegistry::Register<UIDragScrollView>("UIDragScrollView");
  // Code can also start both springs through their static Begin.
  ComponentRegistry::Register<SpringPanel>("SpringPanel");
  ComponentRegistry::Register<SpringPosition>("SpringPosition");
  ComponentRegistry::Register<UICenterOnChild>("UICenterOnChild");
  ComponentRegistry::Register<UIWrapContent>("UIWrapContent");
  ComponentRegistry::Register<TweenPosition>("TweenPosition");
  ComponentRegistry::Register<TweenScale>("TweenScale");
  ComponentRegistry::Register<TweenRotation>("TweenRotation");
  ComponentRegistry::Register<TweenAlpha>("TweenAlpha");
  ComponentRegistry::Register<TweenColor>("TweenColor");
}

}  // namespace eng::ui
