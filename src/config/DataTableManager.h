#pragma once
// The one entry to the configuration tables (a manager of the holder).
#include "platform/object.h"

class DataTableManager : public eng::Component {};
