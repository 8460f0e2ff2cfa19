#pragma once
// The Android bridge stand-in: calls to static methods of the game's Java
// plug-in classes. There is no Java side here: every call is recorded, and a
// test scripts what a method returns or raises.
//
//   eng::Android::CallStatic("com.ostrel.nativepush.NPReceiver", "ClearNotification");
//   eng::Android::CallStatic("com.ostrel.nativepush.NPReceiver", "ShowNotification",
//                            activity, title, content, delay, loop);
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine.h"

namespace eng {

// A Java argument or result: void, boolean, int, long, float, double or String.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;

// Readable form for journals and test messages: void, true, 30, 30L, 1.5f, 1.5, "text".
std::string JavaValueText(const JavaValue& v);

// A failure on the Java side (missing class or method, an exception the method threw).
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JavaCall {
  std::string className;
  std::string method;
  std::vector<JavaValue> args;
  uint64_t frame = 0;
  // "Class.method(arg, arg)".
  std::string Text() const;
};

class AndroidBridge final : public EngineService {
 public:
  using Handler = std::function<JavaValue(const std::vector<JavaValue>& args)>;
  static AndroidBridge& Current();

  // Records the call, then answers with the scripted handler or result (void
  // by default). Throws JavaException for a class marked missing or when the
  // handler throws it.
  JavaValue CallStatic(const std::string& className, const std::string& method, std::vector<JavaValue> args = {});

  // ---- Scripting (tests) ----
  void SetResult(const std::string& className, const std::string& method, JavaValue result);
  void SetHandler(const std::string& className, const std::string& method, Handler handler);
  // Calls to this class raise "java.lang.ClassNotFoundException: <class>".
  void SetMissingClass(const std::string& className);
  void ResetScripts();

  // ---- Journal: the last kJournalLimit calls, oldest first ----
  static constexpr size_t kJournalLimit = 10000;
  const std::deque<JavaCall>& Calls() const { return calls_; }
  std::vector<JavaCall> CallsTo(const std::string& className, const std::string& method) const;
  void ClearCalls() { calls_.clear(); }

 private:
  using Key = std::pair<std::string, std::string>;
  std::map<Key, Handler> handlers_;
  std::set<std::string> missing_;
  std::deque<JavaCall> calls_;
};

namespace Android {

inline JavaValue ToJava(JavaValue v) { return v; }
inline JavaValue ToJava(const char* s) { return std::string(s); }
inline JavaValue ToJava(std::string s) { return s; }
inline JavaValue ToJava(bool b) { return b; }
inline JavaValue ToJava(int i) { return static_cast<int32_t>(i); }
inline JavaValue ToJava(long long i) { return static_cast<int64_t>(i); }
inline JavaValue ToJava(long i) { return static_cast<int64_t>(i); }
inline JavaValue ToJava(float f) { return f; }
inline JavaValue ToJava(double d) { return d; }

// Calls a static method with arguments of the plain Java kinds.
template <class... A>
JavaValue CallStatic(const std::string& className, const std::string& method, A&&... args) {
  return AndroidBridge::Current().CallStatic(className, method, {ToJava(std::forward<A>(args))...});
}

// The result as R, or R{} when the method returned void or another kind.
template <class R>
R As(const JavaValue& v) {
  if (const R* r = std::get_if<R>(&v)) return *r;
  return R{};
}

}  // namespace Android

}  // namespace eng
