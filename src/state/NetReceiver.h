#pragma once
// Handlers of the server messages. One instance, made on first use; every
// dispatch calls through it.
class NetReceiver {
 public:
  static NetReceiver* Instance();

 private:
  NetReceiver() = default;
};
