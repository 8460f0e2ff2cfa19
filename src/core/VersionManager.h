#pragma once
// The start-up update check (a manager of the holder).
#include "platform/object.h"

class VersionManager : public eng::Component {};
