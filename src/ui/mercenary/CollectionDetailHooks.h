#pragma once
// The collectible detail pop-up (a social-layer screen) as the mercenary
// screen's collection slots open it: by name through
// UIManager::AddUI<ICollectionDetail>, the pop-up implementing this
// interface. No installation is needed.
#include <cstdint>
#include <string>

namespace eng {
class Object;
}

class ICollectionDetail {
 public:
  static constexpr const char* ClassName = "UI_CollectionDetail";
  virtual ~ICollectionDetail() = default;
  // Fills the pop-up and replays its pop-in; type 2 shows the icon, any other
  // type "X" and the count. Returns the buy button, shown when `showBuy`.
  virtual eng::Object* Show(const std::string& name, const std::string& des, const std::string& icon, int32_t rare,
                            int32_t type, uint32_t count, bool showBuy) = 0;
  // A tap on it closes the pop-up first; the opener adds its own handler after.
  virtual eng::Object* BuyButton() const = 0;
};
