#pragma once
// The base of every data table, and the failure a table load raises.
#include <stdexcept>

#include "config/TableFile.h"
#include "config/TableText.h"

// Raised by a table load for a missing or malformed value, and by the
// registry for a table file that cannot be read. It reaches the code that
// asked for the table; the rows read before it stay in the table.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ConfigBase {
 public:
  // Whether the table reads rows of attributes only, so that its file can be
  // read without building an element tree. Tables that read nested elements
  // say false.
  static constexpr bool kFlatRows = true;

  virtual ~ConfigBase() = default;
  // Fills the table from the root element of its XML file. False, with no
  // row added, when the root is not the table's root element or has no child.
  virtual bool Load(const TableRoot& root) = 0;

 protected:
  // What the rows' texts point into.
  TextStore texts_;
};
