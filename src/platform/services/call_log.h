#pragma once
// Outside services (analytics, crash reporting, install attribution, social
// network, movie playback) are reached through small interfaces. Their
// default implementations record every call here instead of talking to a
// real service, so a headless run and a test can see what the game asked.
#include <string>
#include <vector>

namespace eng::services {

// Every call made on a recording service, in order, as "service.Call(args)".
std::vector<std::string>& CallLog();
void Record(std::string call);
// Installs fresh recording services in every slot and empties the call log.
void ResetRecordingServices();

}  // namespace eng::services
