/*
 * Holds the `#include "..."` lines under src/ against a layer table written in markdown.
 * ParseTable turns the document into rows, ScanIncludes and SourceFolders walk the tree,
 * ParseFrozen reads the list of tolerated exceptions, and Check joins the results into a Report.
 * Everything meets as plain strings, so folders must be spelled alike on all sides: from the
 * repository root, with forward slashes and no trailing slash. Text that cannot be read is
 * collected as problems and does not stop the run.
 */
#include "layers/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

// Carriage returns go too, since std::getline leaves them on the lines of a CRLF file.
std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// Splits at each bar after dropping the leading one: "| a | `src/a/` | b |" gives three cells. The
// last empty cell is dropped, so a row whose third cell is blank comes out with two and is
// reported by ParseTable.
std::vector<std::string> Cells(std::string_view line) {
  std::vector<std::string> cells;
  std::string_view rest = line;
  if (!rest.empty() && rest.front() == '|') rest.remove_prefix(1);
  while (!rest.empty()) {
    const auto bar = rest.find('|');
    cells.push_back(Trim(rest.substr(0, bar)));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  if (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

// Text outside backticks is ignored, which lets a cell hold prose such as "standard library only"
// and still yield no names.
std::vector<std::string> Backticked(const std::string& cell) {
  std::vector<std::string> out;
  static const std::regex tick("`([^`]+)`");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), tick); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str());
  return out;
}

std::string NoTrailingSlash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// The slash test keeps "src/network" out of "src/net"; the size test before it keeps the index in
// range.
bool Within(const std::string& folder, const std::string& root) {
  return folder == root || (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
                            folder[root.size()] == '/');
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// For "src/mid/parts", a row with "src/mid" (7 characters) loses to one with "src/mid/parts" (13).
// If two rows name the same folder, `>=` lets the later one win. The pointer refers into `rows`
// and dies when that vector reallocates.
const Row* Table::RowOf(const std::string& folder) const {
  const Row* best = nullptr;
  size_t bestLength = 0;
  for (const Row& row : rows)
    for (const std::string& f : row.folders)
      if (Within(folder, f) && f.size() >= bestLength) {
        best = &row;
        bestLength = f.size();
      }
  return best;
}

// Compares rows by address, so both results must come from this same table. Each permitted folder
// is resolved to its row first: naming one folder of a layer permits all the folders of that
// layer.
bool Table::Allows(const std::string& fromFolder, const std::string& toFolder) const {
  const Row* from = RowOf(fromFolder);
  const Row* to = RowOf(toFolder);
  if (!from || !to) return false;
  if (from == to || from->everything) return true;
  return std::any_of(from->mayInclude.begin(), from->mayInclude.end(),
                     [&](const std::string& f) { return RowOf(f) == to; });
}

Table ParseTable(std::string_view markdown) {
  Table table;
  std::istringstream in{std::string(markdown)};
  std::string line;
  bool inSection = false, inTable = false, seenHeader = false;
  while (std::getline(in, line)) {
    // "### " does not match here, so a subheading neither opens nor closes the section.
    if (line.rfind("## ", 0) == 0) {
      if (inTable) break;
      inSection = Trim(line) == "## Layers";
      continue;
    }
    if (!inSection) continue;
    if (line.rfind("|", 0) != 0) {
      if (inTable) break;
      continue;
    }
    inTable = true;
    const std::vector<std::string> cells = Cells(line);
    if (!seenHeader) {
      seenHeader = true;
      if (cells.size() < 3) table.problems.push_back("the layer table's header has fewer than three columns");
      continue;
    }
    // A row whose first cell is empty is skipped here as well, because nothing is found in it
    // either.
    if (!cells.empty() && cells[0].find_first_not_of("-: ") == std::string::npos) continue;  // the rule line
    if (cells.size() < 3) {
      table.problems.push_back("a row with fewer than three cells: " + line);
      continue;
    }
    Row row;
    row.name = cells[0];
    for (const std::string& f : Backticked(cells[1])) {
      if (f.rfind("src/", 0) != 0) {
        table.problems.push_back("row '" + row.name + "': folder `" + f + "` is not under src/");
        continue;
      }
      row.folders.push_back(NoTrailingSlash(f));
    }
    for (const std::string& t : Backticked(cells[2])) {
      if (t == "*") {
        row.everything = true;
      } else {
        // The third column is written below src/, so `net/` becomes "src/net" and can be looked up
        // with RowOf.
        row.mayInclude.push_back("src/" + NoTrailingSlash(t));
      }
    }
    if (row.folders.empty()) table.problems.push_back("row '" + row.name + "' names no folder");
    table.rows.push_back(std::move(row));
  }
  if (table.rows.empty()) table.problems.push_back("no layer table under \"## Layers\"");
  // Waits until all rows are read, because a row may name a layer that stands further down.
  for (const Row& row : table.rows)
    for (const std::string& f : row.mayInclude)
      if (!table.RowOf(f)) table.problems.push_back("row '" + row.name + "' may include `" + f + "`, which no row holds");
  return table;
}

// The set removes duplicates and sorts. A folder that holds only subfolders is not listed.
std::vector<std::string> SourceFolders(const fs::path& repo) {
  std::set<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(repo / "src")) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    folders.insert(fs::relative(entry.path().parent_path(), repo).generic_string());
  }
  return {folders.begin(), folders.end()};
}

std::vector<Include> ScanIncludes(const fs::path& repo) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(repo / "src")) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting keeps reports the same between runs.
  std::sort(files.begin(), files.end());
  // The `re` delimiter is needed because the pattern itself contains `)"`, which would end a plain
  // raw string.
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  const fs::path src = fs::weakly_canonical(repo / "src");
  std::vector<Include> out;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string written = m[1].str();
      fs::path target;
      // As the compiler looks: the including file's folder first, then src/.
      for (const fs::path& base : {file.parent_path(), src}) {
        const fs::path candidate = base / written;
        if (fs::is_regular_file(candidate)) {
          // Resolves ".." so that "src/base/../top/t.cpp" is filed under src/top.
          target = fs::weakly_canonical(candidate);
          break;
        }
      }
      if (target.empty()) continue;
      const fs::path rel = fs::relative(target, src);
      if (rel.empty() || *rel.begin() == "..") continue;  // outside src/
      out.push_back({fs::relative(file, repo).generic_string(), written, "src/" + rel.generic_string(), number});
    }
  }
  return out;
}

std::vector<Frozen> ParseFrozen(std::string_view text, std::vector<std::string>* problems) {
  std::vector<Frozen> out;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    Frozen entry;
    entry.line = number;
    std::string body = trimmed;
    // The reason is cut off before the arrow is searched for, so a "->" inside the reason does no
    // harm.
    if (const auto hash = body.find('#'); hash != std::string::npos) {
      entry.why = Trim(std::string_view(body).substr(hash + 1));
      body = Trim(std::string_view(body).substr(0, hash));
    }
    const auto arrow = body.find("->");
    if (arrow == std::string::npos || entry.why.empty()) {
      if (problems) problems->push_back("line " + std::to_string(number) + " is not 'from -> header  # why': " + line);
      continue;
    }
    entry.from = Trim(std::string_view(body).substr(0, arrow));
    entry.written = Trim(std::string_view(body).substr(arrow + 2));
    out.push_back(std::move(entry));
  }
  return out;
}

Report Check(const Table& table, const std::vector<std::string>& folders, const std::vector<Include>& includes,
             const std::vector<Frozen>& frozen) {
  Report report;
  report.problems = table.problems;
  for (const std::string& folder : folders)
    if (!table.RowOf(folder)) report.unmapped.push_back(folder);
  std::set<std::pair<std::string, std::string>> frozenKeys, used;
  for (const Frozen& f : frozen)
    if (!frozenKeys.insert({f.from, f.written}).second)
      report.problems.push_back("frozen twice: " + Describe(f));
  for (const Include& inc : includes) {
    const std::string from = FolderOf(inc.from), to = FolderOf(inc.target);
    if (from == to) continue;
    ++report.checked;
    // Asked before the frozen list, so an entry for a permitted include is never marked used and
    // ends up stale.
    if (table.Allows(from, to)) continue;
    // The key is the spelling in the source, not the resolved target: the same header written
    // another way needs its own entry, while a repeated identical line is covered by one.
    const std::pair<std::string, std::string> key{inc.from, inc.written};
    if (frozenKeys.count(key)) {
      used.insert(key);
    } else {
      report.violations.push_back(inc);
    }
  }
  for (const Frozen& f : frozen)
    if (!used.count({f.from, f.written})) report.stale.push_back(f);
  return report;
}

std::string Describe(const Include& inc) {
  return inc.from + ":" + std::to_string(inc.line) + " -> " + inc.written;
}

std::string Describe(const Frozen& entry) {
  return entry.from + " -> " + entry.written + "  # " + entry.why;
}

}  // namespace layers
