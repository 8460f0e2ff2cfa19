#pragma once
// The base of every data table, and the failure a table load raises.
#include <stdexcept>

#include <pugixml.hpp>

// Raised by a table load for a missing or malformed value, and by the
// registry for a table file that cannot be read. It reaches the code that
// asked for the table; the rows read before it stay in the table.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ConfigBase {
 public:
  virtual ~ConfigBase() = default;
  // Fills the table from the root element of its XML file. False, with no
  // row added, when the root is not the table's root element or has no child.
  virtual bool Load(pugi::xml_node root) = 0;
};
