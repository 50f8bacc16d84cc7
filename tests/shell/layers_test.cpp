// The kernel's subsystems stand on each other in one order, and every include
// under src/ must point down it (or stay inside its own folder). A file that
// reaches up makes a cycle the moment the higher layer includes it back; this
// test reads the includes and names each one that breaks the order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The rank of each kernel folder: a file may include from its own folder and
// from folders of a lower rank. Folders of the same rank never include each
// other, with one exception listed in MayInclude.
const std::map<std::string, int> Rank = {
    {"platform", 0}, {"console", 1},     {"core", 2},   {"panel", 3}, {"common", 4},
    {"commands", 5}, {"directories", 5}, {"viewer", 5}, {"shell", 6},
};

bool MayInclude(const std::string& from, const std::string& to) {
  if (from == to) return true;
  // The loader is a program of its own beside the kernel: it shares only the
  // platform with it.
  if (from == "loader") return to == "platform";
  auto f = Rank.find(from);
  auto t = Rank.find(to);
  if (f == Rank.end() || t == Rank.end()) return false;
  if (from == "commands" && to == "viewer") return true;  // View runs the viewer
  return t->second < f->second;
}

// Every `#include "folder/..."` of the files under src/, as "file: line".
std::vector<std::string> Violations(const fs::path& src) {
  std::vector<std::string> found;
  const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z_]+)/)");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    std::string from = fs::relative(entry.path(), src).begin()->string();
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      if (!MayInclude(from, match[1].str())) {
        found.push_back(fs::relative(entry.path(), src).string() + ": " + line);
      }
    }
  }
  return found;
}

TEST(Layers, EveryIncludeUnderSrcPointsDownTheOrder) {
  fs::path src = fs::path(KX_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src / "platform")) << src;
  std::vector<std::string> found = Violations(src);
  std::string all;
  for (const std::string& v : found) all += "\n  " + v;
  EXPECT_TRUE(found.empty()) << "includes against the layer order:" << all;
}

TEST(Layers, AnUpwardOrSidewaysIncludeIsNamed) {
  // A small tree with one include of each kind proves the reader sees them.
  fs::path src = fs::temp_directory_path() / ("kx_layers_" + std::to_string(::getpid()));
  fs::remove_all(src);
  const std::map<std::string, std::string> files = {
      {"panel/a.cpp", "#include \"console/x.h\"\n#include \"panel/b.h\"\n"},
      {"console/x.h", "  #  include \"panel/a.h\"\n"},
      {"commands/c.cpp", "#include \"viewer/v.h\"\n#include \"directories/d.h\"\n"},
      {"loader/l.cpp", "#include \"platform/p.h\"\n#include \"core/s.h\"\n"},
  };
  for (const auto& [name, text] : files) {
    fs::create_directories((src / name).parent_path());
    std::ofstream(src / name) << text;
  }
  std::vector<std::string> found = Violations(src);
  fs::remove_all(src);
  std::sort(found.begin(), found.end());
  const std::vector<std::string> expected = {
      "commands/c.cpp: #include \"directories/d.h\"",
      "console/x.h:   #  include \"panel/a.h\"",
      "loader/l.cpp: #include \"core/s.h\"",
  };
  EXPECT_EQ(found, expected);
}

}  // namespace
