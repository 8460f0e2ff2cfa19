#pragma once
// Bundle comparison and download (a manager of the holder).
#include "platform/object.h"

class DownloadManager : public eng::Component {};
