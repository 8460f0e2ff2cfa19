/*
 * Resolves template paths for a part and words the error lines when something is missing. Find
 * does the lookup; a logged miss then climbs the parents through ScreenRoot and FromScreenRoot,
 * which turn a path relative to some object into one that starts at the screen's root. Names are
 * read from the live objects each time, so a renamed object shows under its new name.
 */
#include "ui/framework/ScreenPart.h"

#include "core/Event.h"
#include "platform/log.h"

using eng::Object;

namespace {

bool IsInterfaceRoot(const Object* o) { return o->GetComponent<eng::ui::UIRoot>() != nullptr; }

const Object* ScreenRoot(const Object* o) {
  while (o->Parent() && !IsInterfaceRoot(o->Parent())) o = o->Parent();
  return o;
}

// `path` as seen from the screen's root: what to look for in its template.
std::string FromScreenRoot(const Object* from, std::string_view path) {
  if (path == ".") path = {};
  const Object* root = ScreenRoot(from);
  std::string prefix;
  // Parents are put in front one by one: from "Start" inside "Anchor_Center", the path "BT_Start"
  // becomes "Anchor_Center/Start/BT_Start". An empty path names `from` itself, so the trailing
  // slash is then dropped.
  for (const Object* o = from; o != root; o = o->Parent()) prefix = o->Name() + "/" + prefix;
  if (path.empty() && !prefix.empty()) prefix.pop_back();
  return prefix + std::string(path);
}

}  // namespace

std::string ScreenPart::ScreenName() const { return ScreenRoot(GetObject())->Name(); }

Object* ScreenPart::Find(Object* from, std::string_view path, bool log) const {
  if (!from) return nullptr;
  Object* o = eng::ui::ResolvePath(from, path);
  if (!o && log) eng::Log::Error(ScreenName() + ": no object \"" + FromScreenRoot(from, path) + "\" in the template");
  return o;
}

void ScreenPart::LogMissingComponent(Object* from, std::string_view path, const std::type_info& type) const {
  eng::Log::Error(ScreenName() + ": \"" + FromScreenRoot(from, path) + "\" has no " + event_detail::TypeName(type));
}

void ScreenPart::LogForeignHandler(Object* button, const std::type_info& type) const {
  eng::Log::Error(ScreenName() + ": the click handler for \"" + FromScreenRoot(button, "") + "\" is a method of " +
                  event_detail::TypeName(type) + ", not of this part");
}
