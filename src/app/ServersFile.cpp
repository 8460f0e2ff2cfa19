/*
 * Reads server addresses from JSON and puts them into GameDefine; parsing finishes before anything
 * is applied, so a bad file changes no setting.
 */
#include "app/ServersFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/GameDefine.h"
#include "core/JsonNumbers.h"

ServersFile ServersFile::Parse(std::string_view json) {
  ServersFile out;
  try {
    const auto doc = nlohmann::json::parse(json);
    if (!doc.is_object()) throw std::runtime_error("the file holds no JSON object");
    if (auto it = doc.find("update"); it != doc.end()) {
      if (!it->is_string()) throw std::runtime_error("update is not a text");
      // Every trailing slash goes: "host/a//" becomes "host/a", and "/" leaves an empty address
      // that still counts as given.
      std::string url = it->get<std::string>();
      while (!url.empty() && url.back() == '/') url.pop_back();
      out.update = std::move(url);
    }
    if (auto it = doc.find("login"); it != doc.end()) {
      if (!it->is_object()) throw std::runtime_error("login is not an object");
      Login login;
      // A missing or non-text host throws from the library and ends in the catch below.
      login.host = it->at("host").get<std::string>();
      // Port 0 or 70000 is refused.
      const std::optional<int32_t> port = JsonInt32(it->at("port"), 1, 65535);
      if (!port) throw std::runtime_error("login port " + it->at("port").dump() + " is not a port from 1 to 65535");
      login.port = *port;
      out.login = std::move(login);
    }
  } catch (const nlohmann::json::exception& e) {
    // Turns library errors into the promised type; the runtime_errors above pass by this handler
    // unchanged.
    throw std::runtime_error(e.what());
  }
  return out;
}

ServersFile ServersFile::Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the file");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read the file");
  return Parse(text);
}

// A part left out keeps its current setting, so the defaults must be set beforehand.
void ServersFile::Apply() const {
  if (update) GameDefine::ResourceWebPath = *update;
  if (login) {
    GameDefine::Setting_LoginServerIp = login->host;
    GameDefine::Setting_LoginServerPort = login->port;
  }
}
