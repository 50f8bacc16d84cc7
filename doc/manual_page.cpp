// Makes the manual page from its template and the README, so that the keys and the
// settings are written once: the README's tables are the list, and the page shows
// the same rows.
//
//   manual_page README.md kx.1.in kx.1 [NAME=VALUE ...]
//
// The template's @KEYS@ becomes the tables of the README's "## Keys" section (each
// under its "### " heading) and @ENVIRONMENT@ the table of its "## Settings"
// section, each row a tagged paragraph: the first cell in bold, the second as its
// text, `code` in bold. Each @NAME@ becomes its VALUE (the version, the install
// folders). A section or table that is missing, a row that is not two cells,
// Markdown beyond `code` and a mark left unreplaced stop the build with one line
// that says what and where, rather than give a page that lacks part of the list.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Row {
  std::string name;
  std::string text;
  int line;  // in the README
};

struct Table {
  std::vector<Row> rows;
};

// The first thing that went wrong, with the README's line number where there is
// one (0: none); empty while all is well.
std::string Problem;

void Fail(int line, const std::string& what) {
  if (!Problem.empty()) return;
  Problem = line > 0 ? "README.md:" + std::to_string(line) + ": " + what : "README.md: " + what;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The cells of a table row ("| a | b |"); "\|" is a bar inside a cell.
std::vector<std::string> Cells(std::string_view line) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (line[i] == '|') {
      cells.emplace_back(Trimmed(cell));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

bool IsTableLine(const std::string& line) { return !line.empty() && line[0] == '|'; }

bool IsSeparatorRow(const std::string& line) {
  return line.find_first_not_of("|-: ") == std::string::npos;
}

// The table that starts at or after `at`, below the heading on line `heading`
// (text may stand between them); its first row is the heading and is left out.
Table ReadTable(const std::vector<std::string>& lines, std::size_t& at, std::size_t end, int heading) {
  Table table;
  while (at < end && !IsTableLine(lines[at]) && lines[at].rfind("#", 0) != 0) ++at;
  if (at >= end || !IsTableLine(lines[at])) {
    Fail(heading, "a table is missing under this heading");
    return table;
  }
  ++at;  // the heading row
  for (; at < end && IsTableLine(lines[at]); ++at) {
    if (IsSeparatorRow(lines[at])) continue;
    std::vector<std::string> cells = Cells(lines[at]);
    int line = static_cast<int>(at + 1);
    if (cells.size() != 2) Fail(line, "a row of the list needs two cells");
    if (cells.size() >= 2) table.rows.push_back({cells[0], cells[1], line});
  }
  return table;
}

// The lines from the heading that starts with `heading` to the next heading of its
// level: [first, end).
bool FindSection(const std::vector<std::string>& lines, const std::string& heading,
                 std::size_t& first, std::size_t& end) {
  for (first = 0; first < lines.size(); ++first) {
    if (lines[first].rfind(heading, 0) == 0) break;
  }
  if (first == lines.size()) return false;
  for (end = first + 1; end < lines.size(); ++end) {
    if (lines[end].rfind("## ", 0) == 0) break;
  }
  ++first;
  return true;
}

// FindSection, noting the problem when the README has no such section.
bool RequireSection(const std::vector<std::string>& lines, const std::string& heading,
                    std::size_t& first, std::size_t& end) {
  if (FindSection(lines, heading, first, end)) return true;
  Fail(0, "no \"" + heading + "\" section");
  return false;
}

// Text as roff reads it: a backslash is \e, a minus in `code` is \-; `code` is in
// bold unless `bold` already holds the whole text.
std::string Roff(std::string_view text, int line, bool bold) {
  if (text.find("](") != std::string_view::npos || text.find("**") != std::string_view::npos) {
    Fail(line, "the list takes plain text and `code` only");
  }
  std::string out;
  bool code = false;
  for (char c : text) {
    if (c == '`') {
      code = !code;
      if (!bold) out += code ? "\\fB\\%" : "\\fR";
    } else if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (code || bold)) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (code) Fail(line, "a ` is not closed");
  if (bold) out = "\\fB" + out + "\\fR";
  // A line that starts with a dot or a quote would be a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string TaggedParagraphs(const Table& table) {
  std::string out;
  for (const Row& row : table.rows) {
    out += ".TP\n" + Roff(row.name, row.line, true) + "\n" + Roff(row.text, row.line, false) + "\n";
  }
  return out;
}

// Each "### " subsection of the keys with its table, as a subsection of the page.
std::string KeysPart(const std::vector<std::string>& lines) {
  std::size_t first = 0, end = 0;
  if (!RequireSection(lines, "## Keys", first, end)) return {};
  std::string out;
  for (std::size_t at = first; at < end; ++at) {
    if (lines[at].rfind("### ", 0) != 0) continue;
    std::string title = lines[at].substr(4);
    int line = static_cast<int>(at + 1);
    ++at;
    Table table = ReadTable(lines, at, end, line);
    out += ".SS " + Roff(title, line, false) + "\n" + TaggedParagraphs(table);
    --at;
  }
  if (out.empty()) Fail(static_cast<int>(first), "the keys have no \"### \" subsection");
  return out;
}

std::string EnvironmentPart(const std::vector<std::string>& lines) {
  std::size_t first = 0, end = 0;
  if (!RequireSection(lines, "## Settings", first, end)) return {};
  std::size_t at = first;
  return TaggedParagraphs(ReadTable(lines, at, end, static_cast<int>(first)));
}

void Replace(std::string& text, const std::string& mark, const std::string& value) {
  std::size_t at = text.find(mark);
  if (at == std::string::npos) {
    Problem = "the template has no " + mark;
    return;
  }
  text.replace(at, mark.size(), value);
}

// "NAME=VALUE": @NAME@ becomes VALUE.
void ReplaceSetting(std::string& text, std::string_view setting) {
  std::size_t equals = setting.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    Problem = "a setting is NAME=VALUE: " + std::string(setting);
    return;
  }
  Replace(text, "@" + std::string(setting.substr(0, equals)) + "@", std::string(setting.substr(equals + 1)));
}

// A mark such as @VERSION@ that nothing replaced.
void RefuseLeftMarks(const std::string& text) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && (std::isupper(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    if (end > at + 1 && end < text.size() && text[end] == '@') {
      if (Problem.empty()) Problem = "nothing replaces " + text.substr(at, end + 1 - at);
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("Usage: manual_page README.md TEMPLATE OUTPUT [NAME=VALUE ...]\n", stderr);
    return 2;
  }
  std::string readme, page;
  if (!ReadFile(argv[1], readme) || !ReadFile(argv[2], page)) {
    std::fprintf(stderr, "manual_page: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  std::vector<std::string> lines = Lines(readme);
  Replace(page, "@KEYS@\n", KeysPart(lines));
  Replace(page, "@ENVIRONMENT@\n", EnvironmentPart(lines));
  for (int i = 4; i < argc; ++i) ReplaceSetting(page, argv[i]);
  RefuseLeftMarks(page);
  if (!Problem.empty()) {
    std::fprintf(stderr, "manual_page: %s\n", Problem.c_str());
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  if (!out) {
    std::fprintf(stderr, "manual_page: cannot write %s\n", argv[3]);
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
