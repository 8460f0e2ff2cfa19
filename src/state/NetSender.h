#pragma once
// Builders of the client requests. One instance, made on first use.
class NetSender {
 public:
  static NetSender* Instance();

 private:
  NetSender() = default;
};
