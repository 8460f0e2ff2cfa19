#include "state/NetSender.h"

NetSender* NetSender::Instance() {
  static NetSender instance;
  return &instance;
}
