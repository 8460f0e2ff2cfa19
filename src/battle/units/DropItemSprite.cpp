#include "battle/units/DropItemSprite.h"

#include "core/Registration.h"
#include "platform/ui/sprite.h"

MF_COMPONENT(DropItemSprite);

void DropItemSprite::spriteName(const std::string& name) {
  spriteName_ = name;
  if (auto* sprite = GetObject()->GetComponent<eng::ui::UISprite>()) sprite->SetSpriteName(name);
}
