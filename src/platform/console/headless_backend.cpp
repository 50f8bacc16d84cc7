/*
 * Plays the terminal's part for tests: input comes from a queue of script steps, and what the
 * program does is kept as events or plain text to be checked afterwards. One object holds all this
 * state; the console side calls its overridden methods, while the free functions at the end fill
 * the script and read the results. ReadKeys moves the script on, and an action in it runs test
 * code in the middle of the program's look for a key. No real time passes: the clock changes only
 * when it is set, reset or slept on.
 */
#include "platform/console/headless_backend.h"

#include <ctime>
#include <deque>
#include <utility>

#include "platform/pc/screen_memory.h"

namespace {

// One step of the key script: a key, or an action of the test.
struct ScriptStep {
  // Tells which member counts: `action` when true, `key` when false.
  bool isAction;
  KeyEvent key;
  std::function<void()> action;
};

// Milliseconds since 1970-01-01 00:00 of the headless clock's own calendar (the clock
// keeps local time; no time zone is involved).
std::int64_t MillisecondsOf(const LocalDateTime& when) {
  std::tm fields{};
  fields.tm_year = when.year - 1900;
  fields.tm_mon = when.month - 1;
  fields.tm_mday = when.day;
  fields.tm_hour = when.hour;
  fields.tm_min = when.minute;
  fields.tm_sec = when.second;
  // timegm takes the fields as UTC and gmtime_r in DateTimeOf reverses that, so the host's time
  // zone never shifts the clock. The weekday given is not used; DateTimeOf works it out from the
  // date.
  return static_cast<std::int64_t>(timegm(&fields)) * 1000 + when.hundredths * 10;
}

LocalDateTime DateTimeOf(std::int64_t milliseconds) {
  std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm fields{};
  gmtime_r(&seconds, &fields);
  // 1250 ms is second 1 and 250 / 10 = 25 hundredths; a rest below 10 ms is dropped.
  return DateTimeOfFields(fields, static_cast<int>(milliseconds % 1000 / 10));
}

constexpr LocalDateTime DefaultClock{2026, 1, 5, 1, 12, 0, 0, 0};

class HeadlessBackend final : public ConsoleBackend {
 public:
  // The state of the headless world, reset by UseHeadlessBackend.
  std::deque<ScriptStep> script;       // what the test will type and do, in order
  std::vector<HeadlessEvent> events;   // what the program did to the outside world
  std::string streamText;              // what was written outside text mode
  int lastStreamRow = 0;               // row of the last cell in streamText (0: none)
  bool scrolledSinceStream = false;    // a scroll happened after the last streamed cell
  std::int64_t clock = MillisecondsOf(DefaultClock);  // the settable clock
  bool hasLineBelow = false;           // the display is taller than the screen
  std::string lineBelow;               // the text shown below the screen

  void Reset() {
    script.clear();
    events.clear();
    streamText.clear();
    lastStreamRow = 0;
    scrolledSinceStream = false;
    clock = MillisecondsOf(DefaultClock);
    hasLineBelow = false;
    lineBelow.clear();
  }

  void EnterTextMode() override { events.push_back({HeadlessEvent::EnterText, 0}); }
  void LeaveTextMode() override { events.push_back({HeadlessEvent::LeaveText, 0}); }
  void Present(int, int, ScreenChanges&) override { events.push_back({HeadlessEvent::Present, 0}); }

  int ReadKeys(int timeoutMs, KeyEvent* out, int capacity) override {
    // Recorded before the script is looked at, so the wait is in the events even when the empty
    // script then throws.
    if (timeoutMs > 0) events.push_back({HeadlessEvent::IdleWait, timeoutMs});
    if (script.empty()) throw HeadlessScriptEnded{};
    if (script.front().isAction) {
      // With a timeout of 0 or more, one action uses up the call and no key is given. A negative
      // timeout waits for a key, so it goes on through all the actions at the head.
      if (timeoutMs >= 0) {
        RunFrontAction();
        return 0;
      }
      while (!script.empty() && script.front().isAction) RunFrontAction();
      // Checked again because the actions may have been the last steps, though they may also have
      // queued new ones.
      if (script.empty()) throw HeadlessScriptEnded{};
    }
    int count = 0;
    // Stops at the next action to keep the script's order: with two keys, an action and a third
    // key queued, a call with room for 8 returns 2.
    while (count < capacity && !script.empty() && !script.front().isAction) {
      out[count++] = script.front().key;
      script.pop_front();
    }
    return count;
  }

  int PollInput(KeyEvent* out, int capacity) override {
    // Takes nothing but a Break at the very head, so plain keys stay queued and a Break behind
    // them is not seen yet. An empty script gives 0 here instead of throwing.
    if (capacity < 1 || script.empty() || script.front().isAction ||
        script.front().key.kind != KeyEvent::Break) {
      return 0;
    }
    out[0] = script.front().key;
    script.pop_front();
    return 1;
  }

  bool HasLineBelowScreen() override { return hasLineBelow; }
  void SetLineBelowScreen(std::string_view text) override { lineBelow.assign(text); }

  // Gives 1000, not 0, on a full second; at 250 ms past it gives 750.
  int MillisecondsToNextSecond() override { return static_cast<int>(1000 - clock % 1000); }

  void Sleep(int milliseconds) override {
    events.push_back({HeadlessEvent::Sleep, milliseconds});
    clock += milliseconds;
  }
  void StartTone(int hertz) override { events.push_back({HeadlessEvent::Tone, hertz}); }
  void StopTone() override { events.push_back({HeadlessEvent::ToneOff, 0}); }
  LocalDateTime Now() override { return DateTimeOf(clock); }

  void StreamCells(int row, int column1, int column2) override {
    // The line feed goes before the new cells, so the text never ends in one. The row number alone
    // is not enough: after a scroll, the next line may be written on the same bottom row.
    if (!streamText.empty() && (row != lastStreamRow || scrolledSinceStream)) streamText += '\n';
    for (int column = column1; column <= column2; ++column) {
      streamText += static_cast<char>(CellChar(column, row));
    }
    lastStreamRow = row;
    scrolledSinceStream = false;
  }
  void StreamScroll(int, int, int, int, int, std::uint8_t) override { scrolledSinceStream = true; }
  void StreamCursor(int, int) override {}
  void StreamBell() override { events.push_back({HeadlessEvent::Bell, 0}); }

 private:
  void RunFrontAction() {
    // Moved out and popped before it runs, because the action may itself add steps to the script
    // or clear it.
    std::function<void()> action = std::move(script.front().action);
    script.pop_front();
    action();
  }
};

HeadlessBackend headless;

}  // namespace

ConsoleBackend& BuiltInHeadlessBackend() { return headless; }

void ResetHeadlessBackend() { headless.Reset(); }

void HeadlessKeys(std::string_view codes) {
  for (char c : codes) {
    // Every byte becomes a Character step, a 0 included; an extended key is one step of its own
    // kind.
    headless.script.push_back({false, {KeyEvent::Character, static_cast<std::uint8_t>(c)}, {}});
  }
}

void HeadlessExtendedKey(std::uint8_t scanCode) {
  headless.script.push_back({false, {KeyEvent::Extended, scanCode}, {}});
}

void HeadlessBreak() { headless.script.push_back({false, {KeyEvent::Break, 0}, {}}); }

void HeadlessAction(std::function<void()> action) {
  headless.script.push_back({true, {}, std::move(action)});
}

bool HeadlessScriptEmpty() { return headless.script.empty(); }

void HeadlessSetClock(const LocalDateTime& when) { headless.clock = MillisecondsOf(when); }
LocalDateTime HeadlessClock() { return DateTimeOf(headless.clock); }

// This is the live list: later events appear in it, and a clear or reset empties it.
const std::vector<HeadlessEvent>& HeadlessEvents() { return headless.events; }
void HeadlessClearEvents() { headless.events.clear(); }

const std::string& HeadlessStreamText() { return headless.streamText; }

void HeadlessSetLineBelowScreen(bool present) { headless.hasLineBelow = present; }
const std::string& HeadlessLineBelowScreen() { return headless.lineBelow; }
