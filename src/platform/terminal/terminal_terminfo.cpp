/*
 * Looks up the terminal's strings, colour count and key sequences through terminfo and copies them
 * into a TerminalStrings. LoadTerminalStrings opens the description, reads everything while it is
 * open and frees it again on success or when cup is missing. What is sent to the terminal passes
 * through WithoutPadding; what the keys send does not. CursorAddress later fills in the stored
 * cup.
 */
#include "platform/terminal/terminal_terminfo.h"

#include <curses.h>
#include <term.h>

#include "platform/pc/keys.h"

namespace {

struct KeyCapability {
  const char* name;
  std::uint8_t scan;
};

// The keypad's corners are its Home (7), Page Up (9), End (1) and Page Down (3).
constexpr KeyCapability KeyCapabilities[] = {
    {"kcuu1", Scan::Up},     {"kcud1", Scan::Down},     {"kcub1", Scan::Left},
    {"kcuf1", Scan::Right},  {"khome", Scan::Home},     {"kend", Scan::End},
    {"kpp", Scan::PageUp},   {"knp", Scan::PageDown},   {"kich1", Scan::Insert},
    {"kdch1", Scan::Delete}, {"kf1", Scan::F1},         {"kf2", Scan::F2},
    {"kf3", Scan::F3},       {"kf4", Scan::F4},         {"kf5", Scan::F5},
    {"kf6", Scan::F6},       {"kf7", Scan::F7},         {"kf8", Scan::F8},
    {"kf9", Scan::F9},       {"kf10", Scan::F10},       {"ka1", Scan::Home},
    {"ka3", Scan::PageUp},   {"kc1", Scan::End},        {"kc3", Scan::PageDown},
};
static_assert(sizeof KeyCapabilities / sizeof KeyCapabilities[0] <= MaxListedKeys);

// A key's sequence is sent by the terminal, not to it: it keeps every byte.
void LoadKeys(ListedKeys& keys) {
  keys = ListedKeys{};
  for (const KeyCapability& capability : KeyCapabilities) {
    char* value = tigetstr(capability.name);
    // tigetstr returns null for a capability the terminal lacks and -1 for a name that is no
    // string capability; such keys are left out of the list.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) continue;
    AddListedKey(keys, value, capability.scan);
  }
}

std::string StringCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  // Returned as a copy, since terminfo's own string does not outlive del_curterm.
  return WithoutPadding(value);
}

bool IsPaddingByte(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '*' || c == '/'; }

}  // namespace

std::string WithoutPadding(const std::string& capability) {
  std::string out;
  std::size_t at = 0;
  while (at < capability.size()) {
    if (capability.compare(at, 2, "$<") == 0) {
      std::size_t end = at + 2;
      while (end < capability.size() && IsPaddingByte(capability[end])) ++end;
      // Only a closed mark with something inside is dropped. In "$<5>" `end` stops at 3 and
      // copying resumes at 4; "$<>" and an unclosed "$<5" stay as text.
      if (end < capability.size() && capability[end] == '>' && end > at + 2) {
        at = end + 1;
        continue;
      }
    }
    out += capability[at++];
  }
  return out;
}

bool LoadTerminalStrings(int outputFd, TerminalStrings& strings) {
  int error = 0;
  // With an error pointer, setupterm returns on failure instead of printing a message and exiting.
  if (setupterm(nullptr, outputFd, &error) != OK) return false;
  // A terminal that cannot place its cursor (TERM=dumb) cannot show the screen.
  if (StringCapability("cup").empty()) {
    del_curterm(cur_term);
    return false;
  }
  strings.leaveAlternate = StringCapability("rmcup");
  strings.hideCursor = StringCapability("civis");
  strings.showCursor = StringCapability("cnorm");
  strings.resetRendition = StringCapability("sgr0");
  strings.clearScreen = StringCapability("clear");
  strings.cursorAddress = StringCapability("cup");
  if (strings.resetRendition.empty()) strings.resetRendition = "\x1b[0m";
  // tigetnum is negative when the description gives no number, which counts as fewer than sixteen.
  strings.sixteenColours = tigetnum("colors") >= 16;
  LoadKeys(strings.keys);
  del_curterm(cur_term);
  return true;
}

std::string CursorAddress(const TerminalStrings& strings, int row, int column) {
  if (strings.cursorAddress.empty()) return {};
  // With a cup of ESC [ %i%p1%d;%p2%d H, row 4 and column 9 give ESC [ 5;10 H, as %i adds one to
  // both.
  return tiparm(strings.cursorAddress.c_str(), row, column);  // stripped of padding at load
}
