#pragma once
// Connection manager of the chat server (a manager of the holder).
#include "platform/object.h"

class CSNetMgr : public eng::Component {};
