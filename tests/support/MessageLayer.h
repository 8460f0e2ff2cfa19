#pragma once
// What the message layer of the running client shows.
#include <string>
#include <vector>

namespace eng {
class Object;
}

namespace mftest {

// The text of the label on `obj` or, failing that, below it; "" when there is none.
std::string LabelText(eng::Object* obj);
// The toasts on screen: label texts of the active `templateName` copies on the top anchor.
std::vector<std::string> ToastTexts(const std::string& templateName = "FR_MessageLabel");

}  // namespace mftest
