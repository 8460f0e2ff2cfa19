#pragma once
// Registers every widget component under its type name for screen templates
// ("UILabel", "UISprite", "TweenPosition", ...). Safe to call more than once.
namespace eng::ui {
void RegisterWidgetComponents();
}
