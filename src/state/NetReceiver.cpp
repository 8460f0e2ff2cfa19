#include "state/NetReceiver.h"

NetReceiver* NetReceiver::Instance() {
  static NetReceiver instance;
  return &instance;
}
