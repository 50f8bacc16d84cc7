// The kernel's subsystems stand on each other in one order, and every include
// under src/ must point down it (or stay inside its own folder). A file that
// reaches up makes a cycle the moment the higher layer includes it back; this
// test reads the includes and names each one that breaks the order.
//
// The platform is a floor of rooms (platform/dos, platform/terminal, ...): the
// MS-DOS services and the terminal never include each other, the host calls and
// the text helpers stand on nothing else of the platform, and no header of the
// host (POSIX, the terminal library, <filesystem>) is included above the floor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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

// The platform's rooms that may be included from `from`'s room: every room but the
// ones listed here.
const std::map<std::string, std::set<std::string>> RoomsRefused = {
    {"dos", {"terminal"}},
    {"terminal", {"dos"}},
    {"host", {"console", "dos", "link", "pc", "terminal", "text"}},
    {"text", {"console", "dos", "host", "link", "pc", "terminal"}},
};

// The room of a path below platform/ ("dos" of "platform/dos/dos.h"); empty for
// a file of the platform's own.
std::string RoomOf(const std::string& platformPath) {
  auto slash = platformPath.find('/');
  auto second = platformPath.find('/', slash + 1);
  if (slash == std::string::npos || second == std::string::npos) return "";
  return platformPath.substr(slash + 1, second - slash - 1);
}

bool MayEnterRoom(const std::string& fromRoom, const std::string& toRoom) {
  if (fromRoom == toRoom || toRoom.empty()) return true;
  auto refused = RoomsRefused.find(fromRoom);
  return refused == RoomsRefused.end() || refused->second.count(toRoom) == 0;
}

bool MayInclude(const std::string& fromPath, const std::string& toPath) {
  std::string from = fromPath.substr(0, fromPath.find('/'));
  std::string to = toPath.substr(0, toPath.find('/'));
  if (from == "platform" && to == "platform") return MayEnterRoom(RoomOf(fromPath), RoomOf(toPath));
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

// A header of the host rather than of the language: a C header (<unistd.h>,
// <ncurses.h>, <sys/stat.h>; the language's own are <cstdio> and the like) or
// the C++ file system library, which reaches the host's files past the platform.
bool IsHostHeader(const std::string& header) {
  return header == "filesystem" || header.ends_with(".h");
}

// Whether a file of `folder` stands above the platform: the kernel's own folders
// (the loader is a host program of its own, and the platform is the host's door).
bool IsAboveThePlatform(const std::string& folder) {
  return folder != "platform" && folder != "loader";
}

// Every include against the rules in the files under src/, as "file: line".
std::vector<std::string> Violations(const fs::path& src) {
  std::vector<std::string> found;
  const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z_/0-9.]+)\")");
  const std::regex system(R"(^\s*#\s*include\s*<([A-Za-z_/0-9.]+)>)");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    std::string fromPath = fs::relative(entry.path(), src).string();
    std::string from = fromPath.substr(0, fromPath.find('/'));
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch match;
      bool wrong = false;
      if (std::regex_search(line, match, include)) {
        std::string to = match[1].str();
        wrong = to.find('/') != std::string::npos && !MayInclude(fromPath, to);
      } else if (std::regex_search(line, match, system)) {
        wrong = IsAboveThePlatform(from) && IsHostHeader(match[1].str());
      }
      if (wrong) found.push_back(fromPath + ": " + line);
    }
  }
  return found;
}

TEST(Layers, EveryIncludeUnderSrcPointsDownTheOrder) {
  fs::path src = fs::path(KX_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src / "platform" / "dos")) << src;
  std::vector<std::string> found = Violations(src);
  std::string all;
  for (const std::string& v : found) all += "\n  " + v;
  EXPECT_TRUE(found.empty()) << "includes against the layer order:" << all;
}

TEST(Layers, AnUpwardSidewaysOrHostIncludeIsNamed) {
  // A small tree with one include of each kind proves the reader sees them.
  fs::path src = fs::temp_directory_path() / ("kx_layers_" + std::to_string(::getpid()));
  fs::remove_all(src);
  const std::map<std::string, std::string> files = {
      {"panel/a.cpp", "#include \"console/x.h\"\n#include \"panel/b.h\"\n#include <string>\n"},
      {"console/x.h", "  #  include \"panel/a.h\"\n"},
      {"commands/c.cpp", "#include \"viewer/v.h\"\n#include \"directories/d.h\"\n"},
      {"loader/l.cpp", "#include \"platform/p.h\"\n#include \"core/s.h\"\n#include <unistd.h>\n"},
      {"viewer/v.cpp", "#include <time.h>\n#include <sys/stat.h>\n#include <cstdint>\n"},
      {"shell/s.cpp", "#include <filesystem>\n#include <ncurses.h>\n"},
      {"platform/dos/d.cpp", "#include \"platform/terminal/t.h\"\n#include \"platform/pc/h.h\"\n"
                             "#include <fcntl.h>\n"},
      {"platform/terminal/t.cpp", "#include \"platform/dos/dos.h\"\n#include \"platform/console/b.h\"\n"},
      {"platform/host/h.cpp", "#include \"platform/pc/activity.h\"\n#include \"platform/host/f.h\"\n"},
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
      "platform/dos/d.cpp: #include \"platform/terminal/t.h\"",
      "platform/host/h.cpp: #include \"platform/pc/activity.h\"",
      "platform/terminal/t.cpp: #include \"platform/dos/dos.h\"",
      "shell/s.cpp: #include <filesystem>",
      "shell/s.cpp: #include <ncurses.h>",
      "viewer/v.cpp: #include <sys/stat.h>",
      "viewer/v.cpp: #include <time.h>",
  };
  EXPECT_EQ(found, expected);
}

}  // namespace
