// No file under src/ reaches itself through its includes. A module is a source
// file with its header (panel/panel.cpp and panel/panel.h are "panel/panel"); it
// depends on every module whose header either of its files includes. With no
// circle among the modules each can be read, changed and tested on what stands
// below it; a circle means none of its modules can. This test reads the includes
// and names every circle, as "a -> b -> a".
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

// The module of a path below src/: the path without its extension.
std::string ModuleOf(const std::string& path) {
  return fs::path(path).replace_extension().generic_string();
}

// Each module with the modules it includes (its own header left out).
Graph IncludeGraph(const fs::path& src) {
  Graph graph;
  const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z_/0-9.]+)\")");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    std::string from = ModuleOf(fs::relative(entry.path(), src).generic_string());
    std::set<std::string>& edges = graph[from];
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      std::string to = ModuleOf(match[1].str());
      if (to != from) edges.insert(to);
    }
  }
  return graph;
}

// The groups of modules that reach each other (Tarjan's strongly connected
// components), those of more than one module only.
class CircleGroups {
 public:
  explicit CircleGroups(const Graph& graph) : graph_(graph) {
    for (const auto& [module, edges] : graph_) {
      if (index_.count(module) == 0) Visit(module);
    }
  }
  const std::vector<std::set<std::string>>& Groups() const { return groups_; }

 private:
  void Visit(const std::string& module) {
    index_[module] = low_[module] = next_++;
    stack_.push_back(module);
    onStack_.insert(module);
    auto edges = graph_.find(module);
    if (edges != graph_.end()) {
      for (const std::string& to : edges->second) {
        if (index_.count(to) == 0) {
          Visit(to);
          low_[module] = std::min(low_[module], low_[to]);
        } else if (onStack_.count(to) != 0) {
          low_[module] = std::min(low_[module], index_[to]);
        }
      }
    }
    if (low_[module] != index_[module]) return;
    std::set<std::string> group;
    std::string member;
    do {
      member = stack_.back();
      stack_.pop_back();
      onStack_.erase(member);
      group.insert(member);
    } while (member != module);
    if (group.size() > 1) groups_.push_back(group);
  }

  const Graph& graph_;
  std::map<std::string, int> index_;
  std::map<std::string, int> low_;
  std::vector<std::string> stack_;
  std::set<std::string> onStack_;
  int next_ = 0;
  std::vector<std::set<std::string>> groups_;
};

// The shortest circle through the first module of `group`, inside the group.
std::string NameCircle(const Graph& graph, const std::set<std::string>& group) {
  const std::string& start = *group.begin();
  std::map<std::string, std::string> cameFrom;
  std::deque<std::string> queue = {start};
  while (!queue.empty()) {
    std::string module = queue.front();
    queue.pop_front();
    for (const std::string& to : graph.at(module)) {
      if (group.count(to) == 0) continue;
      if (to == start) {
        std::vector<std::string> back;  // from `module` back to the one after start
        for (std::string at = module; at != start; at = cameFrom.at(at)) back.push_back(at);
        std::string name = start;
        for (auto at = back.rbegin(); at != back.rend(); ++at) name += " -> " + *at;
        return name + " -> " + start;
      }
      if (cameFrom.emplace(to, module).second) queue.push_back(to);
    }
  }
  return start;
}

std::vector<std::string> Circles(const fs::path& src) {
  Graph graph = IncludeGraph(src);
  std::vector<std::string> circles;
  CircleGroups found(graph);
  for (const std::set<std::string>& group : found.Groups()) {
    circles.push_back(NameCircle(graph, group));
  }
  std::sort(circles.begin(), circles.end());
  return circles;
}

TEST(IncludeCircles, NoModuleUnderSrcReachesItself) {
  fs::path src = fs::path(KX_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src / "platform")) << src;
  std::vector<std::string> circles = Circles(src);
  std::string all;
  for (const std::string& circle : circles) all += "\n  " + circle;
  EXPECT_TRUE(circles.empty()) << "circles of includes:" << all;
}

TEST(IncludeCircles, ACircleIsNamedOnceFromItsFirstModule) {
  // One circle of three modules, through a header and two sources, beside includes
  // that make none: a module's own header, a module below the circle, one above it.
  fs::path src = fs::temp_directory_path() / ("kx_circles_" + std::to_string(::getpid()));
  fs::remove_all(src);
  const std::map<std::string, std::string> files = {
      {"panel/b.h", "#pragma once\n"},
      {"panel/b.cpp", "#include \"panel/b.h\"\n#include \"viewer/c.h\"\n#include <string>\n"},
      {"viewer/c.h", "#include \"console/low.h\"\n"},
      {"viewer/c.cpp", "#include \"viewer/c.h\"\n  #  include \"console/a.h\"\n"},
      {"console/a.h", "#include \"panel/b.h\"\n"},
      {"console/a.cpp", "#include \"console/a.h\"\n#include \"console/low.h\"\n"},
      {"console/low.h", "#include <cstdint>\n"},
      {"shell/top.cpp", "#include \"console/a.h\"\n#include \"viewer/c.h\"\n"},
  };
  for (const auto& [name, text] : files) {
    fs::create_directories((src / name).parent_path());
    std::ofstream(src / name) << text;
  }
  std::vector<std::string> circles = Circles(src);
  fs::remove_all(src);
  EXPECT_EQ(circles, std::vector<std::string>{"console/a -> panel/b -> viewer/c -> console/a"});
}

}  // namespace
