/*
 * Journals calls to Java static methods and answers them from scripts. CallStatic records the
 * call, then consults the missing classes, then the handlers. SetResult and SetHandler write to
 * the same map, so the later one wins for a given class and method.
 */
#include "platform/android_bridge.h"

#include <cstdio>

namespace eng {

std::string JavaValueText(const JavaValue& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "void"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(int64_t i) const { return std::to_string(i) + "L"; }
    std::string operator()(float f) const {
      char buf[32];
      // %g keeps six significant digits, so 1234567 prints as 1.23457e+06f.
      std::snprintf(buf, sizeof buf, "%gf", static_cast<double>(f));
      return buf;
    }
    std::string operator()(double d) const {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", d);
      return buf;
    }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
  };
  return std::visit(Visitor{}, v);
}

std::string JavaCall::Text() const {
  std::string out = className + "." + method + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += JavaValueText(args[i]);
  }
  return out + ")";
}

AndroidBridge& AndroidBridge::Current() { return Engine::Current().Service<AndroidBridge>(); }

JavaValue AndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                    std::vector<JavaValue> args) {
  // Recorded before anything can throw, so failed calls are in the journal too; args is copied
  // because the handler still needs it.
  calls_.push_back({className, method, args, Time::FrameCount()});
  while (calls_.size() > kJournalLimit) calls_.pop_front();
  // Checked before the handlers, so a class marked missing throws even when one of its methods is
  // scripted.
  if (missing_.count(className)) throw JavaException("java.lang.ClassNotFoundException: " + className);
  auto it = handlers_.find({className, method});
  // An empty JavaValue holds monostate, its first alternative, which stands for void.
  if (it == handlers_.end()) return {};
  Handler handler = it->second;  // a handler may re-script itself
  return handler(args);
}

void AndroidBridge::SetResult(const std::string& className, const std::string& method, JavaValue result) {
  // The lambda keeps its own copy of the result and gives it to every call, whatever the
  // arguments.
  handlers_[{className, method}] = [result](const std::vector<JavaValue>&) { return result; };
}

void AndroidBridge::SetHandler(const std::string& className, const std::string& method, Handler handler) {
  handlers_[{className, method}] = std::move(handler);
}

void AndroidBridge::SetMissingClass(const std::string& className) { missing_.insert(className); }

void AndroidBridge::ResetScripts() {
  // Only the scripts go; the journal stays until ClearCalls.
  handlers_.clear();
  missing_.clear();
}

// Returns copies in journal order, which stay valid when later calls push old entries out.
std::vector<JavaCall> AndroidBridge::CallsTo(const std::string& className, const std::string& method) const {
  std::vector<JavaCall> out;
  for (const auto& c : calls_)
    if (c.className == className && c.method == method) out.push_back(c);
  return out;
}

}  // namespace eng
