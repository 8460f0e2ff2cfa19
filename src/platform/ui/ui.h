#pragma once
// The whole widget toolkit.
#include "platform/input.h"
#include "platform/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/core.h"
#include "platform/ui/driver.h"
#include "platform/ui/event.h"
#include "platform/ui/layout.h"
#include "platform/ui/register.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/tweener.h"
