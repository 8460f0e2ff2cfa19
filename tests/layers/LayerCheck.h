#pragma once
// The include rules of docs/ARCHITECTURE.md, read from the document itself,
// and the scan of `#include "..."` lines they are held against.
//
// The first table under "## Layers" has one row a layer: the folders it holds
// (backticked `src/...` paths) and what it may include (backticked folder
// names below src/, or `*` for everything). A file belongs to the row whose
// folder is the longest prefix of its own; a row may always include itself.
// An include is a game include when its text names a file under src/ (from
// src/ or from the including file's folder); anything else (the standard
// library, third-party headers) is not the table's business.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct Row {
  std::string name;
  std::vector<std::string> folders;     // "src/net", "src/net/messages"
  std::vector<std::string> mayInclude;  // folders, as above
  bool everything = false;
};

struct Table {
  std::vector<Row> rows;
  std::vector<std::string> problems;  // what could not be read
  // The row holding `folder` (a path below the repository root), or null.
  const Row* RowOf(const std::string& folder) const;
  bool Allows(const std::string& fromFolder, const std::string& toFolder) const;
};

Table ParseTable(std::string_view markdown);

struct Include {
  std::string from;     // "src/core/Main.cpp", from the repository root
  std::string written;  // "state/PlayerData.h", as the include writes it
  std::string target;   // "src/state/PlayerData.h"
  int line = 0;
};

// Every game include of every .h and .cpp under `repo`/src, in path order.
std::vector<Include> ScanIncludes(const std::filesystem::path& repo);
// The folders under `repo`/src that hold a source file.
std::vector<std::string> SourceFolders(const std::filesystem::path& repo);

struct Frozen {
  std::string from;
  std::string written;
  std::string why;
  int line = 0;
};
// "from -> written  # why" a line; blank lines and lines starting with # are skipped.
std::vector<Frozen> ParseFrozen(std::string_view text, std::vector<std::string>* problems);

struct Report {
  std::vector<Include> violations;     // against the table and not frozen
  std::vector<Frozen> stale;           // frozen, but no longer an include against the table
  std::vector<std::string> unmapped;   // source folders that no row holds
  std::vector<std::string> problems;   // table or list that cannot be read
  size_t checked = 0;                  // includes across folders
};

Report Check(const Table& table, const std::vector<std::string>& folders, const std::vector<Include>& includes,
             const std::vector<Frozen>& frozen);

std::string Describe(const Include& inc);
std::string Describe(const Frozen& entry);
std::string FolderOf(const std::string& path);

}  // namespace layers
