#pragma once
// Requests made while the client has no connection wait in the game-server
// manager's send lists; these read them as the frame bytes after the length
// field, as a server would.
#include <cstdint>
#include <vector>

namespace mftest {

// Every held request, oldest first; `take` also empties the lists.
std::vector<std::vector<uint8_t>> HeldRequests(bool take = false);
inline std::vector<std::vector<uint8_t>> TakeHeldRequests() { return HeldRequests(true); }

}  // namespace mftest
