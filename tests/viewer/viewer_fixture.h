// What the viewer's tests share: a real temporary folder as drive C:, the headless
// console, files of numbered lines, and a script of what the user does at each of
// the viewer's prompts.
//
// A prompt is the viewer waiting for a key outside a block load. While a block
// loads the viewer looks for a typed key once per line and throws it away, so keys
// meant for the viewer are queued only when it waits at a prompt: the script's pump
// is an action that puts itself back while the bottom row says "Reading file...",
// and at a prompt runs the checks given for it and then types its key.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/heap.h"
#include "platform/pc/screen_memory.h"
#include "shell/kernel_state.h"
#include "support/temp_folder.h"
#include "viewer/view_file.h"
#include "viewer/viewer_block.h"
#include "viewer/viewer_state.h"

namespace viewer_test {

// The text of line n in the files of numbered lines.
inline std::string NumberedLine(std::uint32_t n) { return "line " + std::to_string(n); }

// Lines first..last of numbered lines, each ended by CR LF.
inline std::string NumberedLines(std::uint32_t last, std::uint32_t first = 1) {
  std::string text;
  for (std::uint32_t n = first; n <= last; ++n) text += NumberedLine(n) + "\r\n";
  return text;
}

// The 80 characters a text row shows for `line` from column 1.
inline std::string RowOf(std::string_view line) {
  std::string row(line.substr(0, 80));
  row.resize(80, ' ');
  return row;
}

// The text of text row i (1..23), screen row i + 1.
inline std::string TextRow(int i) { return ScreenRowText(i + 1); }

// The number, counted from 1 over the file, of the line on text row 1, worked out
// from the view's state; checks that the rows agree with the file around it.
inline std::uint32_t ViewTopLine() {
  std::uint32_t before = LinesUpTo(Viewer.CurrentBlock - 1);
  int shown = Viewer.BottomLine - Viewer.TopLine + 1;
  bool cameDown = Viewer.TopLine == 1 && shown < TextRows && Viewer.CurrentBlock > 1;
  if (cameDown) return before + Viewer.BottomLine - (TextRows - 1);
  return before + Viewer.TopLine;
}

// Lines of a fixed width of 10 characters ("line 00042"), so that each takes the
// same 16 bytes of the heap.
inline std::string WideLine(std::uint32_t n) {
  std::string digits = std::to_string(n);
  return "line " + std::string(5 - digits.size(), '0') + digits;
}

inline std::string WideLines(std::uint32_t last) {
  std::string text;
  for (std::uint32_t n = 1; n <= last; ++n) text += WideLine(n) + "\r\n";
  return text;
}

// Checks that the 23 rows show the lines from `top` on (blank past `total`), line n
// of the file being lineText(n).
inline void ExpectRowsFrom(std::uint32_t top, std::uint32_t total,
                           std::string (*lineText)(std::uint32_t) = NumberedLine) {
  for (int i = 1; i <= TextRows; ++i) {
    std::uint32_t n = top + static_cast<std::uint32_t>(i) - 1;
    std::string expected = n <= total ? RowOf(lineText(n)) : std::string(80, ' ');
    ASSERT_EQ(TextRow(i), expected) << "text row " << i << ", view from line " << top;
  }
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetKernelState();
    ResetHeap(DefaultHeapCapacity);
    capacity_ = DefaultHeapCapacity;
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder_.Path(), folder_.Path()));
  }

  // The viewer gives back every block it took.
  void TearDown() override { EXPECT_EQ(MaxAvail(), capacity_) << "heap blocks left over"; }

  void MakeFile(std::string_view name, std::string_view contents) { folder_.MakeFile(name, contents); }
  std::string Path(std::string_view name) const { return folder_.Join(std::string(name)); }

  // Sets the file's modification time `seconds` back from now, as for a file that
  // has not just been written.
  void AgeFile(std::string_view name, int seconds = 100) {
    folder_.SetModified(name, static_cast<std::int64_t>(std::time(nullptr)) - seconds);
  }

  void UseHeap(std::size_t capacity) {
    ResetHeap(capacity);
    capacity_ = capacity;
  }

  // The heap's capacity as the program gets it from KX_HEAP at its start.
  void UseHeapFromEnvironment(std::size_t capacity) {
    ASSERT_EQ(setenv("KX_HEAP", std::to_string(capacity).c_str(), 1), 0);
    ResetHeap(0);
    unsetenv("KX_HEAP");
    ASSERT_EQ(MaxAvail(), capacity);
    capacity_ = capacity;
  }

  // At the next prompt: `check` runs (before the keys given after it).
  void At(std::function<void()> check) { steps_.push_back({std::move(check), {}}); }
  // At the next prompt(s): an extended key, `times` times, one per prompt.
  void Press(std::uint8_t scan, int times = 1) {
    for (int i = 0; i < times; ++i) steps_.push_back({{}, std::string("\0", 1) + static_cast<char>(scan)});
  }
  // At the next prompt: these key codes, typed all at once.
  void Type(std::string_view codes) { steps_.push_back({{}, std::string(codes)}); }

  // Runs ViewFile(name) through the script; every step must have been used.
  void View(std::string_view name) {
    Run([name] { ViewFile(name); });
  }

  // Runs `command` through the script; every step must have been used.
  void Run(const std::function<void()>& command) {
    Pump();
    command();
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps of the script were not reached";
  }

  // The bytes of the viewer's own buffers and read buffer, measured on an empty file.
  std::size_t ViewerFixedBytes() {
    MakeFile("PROBE.TXT", "");
    std::size_t inUse = 0;
    At([&] { inUse = capacity_ - MaxAvail(); });
    Type("\x1b");
    View("PROBE.TXT");
    UseHeadlessBackend();  // the probe's pump must not answer the next run's prompts
    return inUse;
  }

  // How often the viewer looked for a typed key while the bottom row said
  // "Reading file...", about once per line of each block loaded.
  int ReadingSeen() const { return readingSeen_; }

  // Runs `observe` each time the viewer looks for a key while the bottom row says
  // "Reading file..." (the counting message included).
  void WhileReading(std::function<void()> observe) { whileReading_ = std::move(observe); }

  // Every key code of the script is meant for a prompt; an action that puts itself
  // back keeps KeyPressed answering "no key" during the loads.
  void Pump() {
    HeadlessAction([this] {
      if (ScreenText(1, 25, 15) == "Reading file...") {
        ++readingSeen_;
        if (whileReading_) whileReading_();
        Pump();
        return;
      }
      RunPrompt();
    });
  }

 private:
  struct Step {
    std::function<void()> check;  // run at the prompt, when set
    std::string keys;             // typed at the prompt, when not empty
  };

  void RunPrompt() {
    while (!steps_.empty() && steps_.front().keys.empty()) {
      std::function<void()> check = std::move(steps_.front().check);
      steps_.pop_front();
      check();
    }
    if (steps_.empty()) return;  // the viewer waits for a key the test never types: it fails
    std::string keys = std::move(steps_.front().keys);
    steps_.pop_front();
    for (std::size_t at = 0; at < keys.size(); ++at) {
      if (keys[at] == '\0' && at + 1 < keys.size()) {
        HeadlessExtendedKey(static_cast<std::uint8_t>(keys[++at]));
      } else {
        HeadlessKeys(std::string_view(&keys[at], 1));
      }
    }
    // A page move first looks for a typed key: this answers "none" to it.
    HeadlessAction([] {});
    Pump();
  }

  TempFolder folder_;
  std::size_t capacity_ = DefaultHeapCapacity;  // the heap's capacity for this test
  std::deque<Step> steps_;                      // what the user does, prompt by prompt
  int readingSeen_ = 0;                         // looks for a key during block loads
  std::function<void()> whileReading_;          // run at each of those looks, when set
};

}  // namespace viewer_test
