#pragma once
// The runner's --servers file: where the update and login servers are, as
// JSON {"update": URL, "login": {"host": H, "port": P}}; either part may be
// left out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ServersFile {
  std::optional<std::string> update;  // base address, trailing "/" dropped
  struct Login {
    std::string host;
    int32_t port = 0;  // 1 to 65535
  };
  std::optional<Login> login;

  // Throws std::runtime_error naming what is wrong.
  static ServersFile Parse(std::string_view json);
  // Reads and parses `file`; throws as Parse, or when it cannot be read.
  static ServersFile Read(const std::string& file);
  // Puts the addresses into the build's settings.
  void Apply() const;
};
