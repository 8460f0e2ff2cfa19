#pragma once
// Connection manager of the login server (a manager of the holder).
#include "platform/object.h"

class LSNetMgr : public eng::Component {};
