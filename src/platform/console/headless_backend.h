// The headless backend: no terminal. Keys come from a script, the time of day from
// a settable clock, tones and delays are recorded instead of played, and tests read
// the screen memory (screen_memory.h) directly.
//
// The key script is a queue of steps. A step is either keys (plain codes and
// extended keys, in order) or an action - a function the test wants run at the moment
// the program next asks for a key, with the screen as the program left it: checks of
// the screen, a change of the clock, a change of the files on disk.
//
//  - KeyPressed: runs the action at the head of the script, if any, and answers false
//    (the program gets one more pass before it sees the next step); otherwise
//    answers whether a key is queued.
//  - ReadKey: runs every action at the head of the script, then takes the next key.
//  - When the script is empty, both throw HeadlessScriptEnded: a program still
//    waiting for keys when the test has none left is a failing test, never a hang.
//
// Keys queued without an action between them count as typed ahead: the program can
// see them all waiting at once (and throw them away, as Beep does).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/backend.h"
#include "platform/console/date_time.h"

struct HeadlessScriptEnded {};

// One recorded effect of the program on the outside world, in order.
struct HeadlessEvent {
  enum Kind : std::uint8_t {
    Tone,         // Sound(value)
    ToneOff,      // NoSound
    Sleep,        // Delay(value) in milliseconds
    Bell,         // 07h written
    Present,      // the display was brought up to date (value unused)
    EnterText,    // the text mode was set
    LeaveText,    // the user's screen was given back
    IdleWait,     // a look for a key that may wait for one, up to value milliseconds
  };
  Kind kind;
  int value;
};

// The one headless backend of the process; active until a program chooses another.
ConsoleBackend& BuiltInHeadlessBackend();

// Empties the script, the events and the stream text, and sets the clock to Monday
// 2026-01-05 12:00:00.00 (UseHeadlessBackend, headless.h, does this and more).
void ResetHeadlessBackend();

// Script steps.
void HeadlessKeys(std::string_view codes);            // plain key codes, byte by byte
void HeadlessExtendedKey(std::uint8_t scanCode);      // 0 then the scan code
void HeadlessBreak();                                 // Ctrl+Break
void HeadlessAction(std::function<void()> action);    // run when the program next waits

// True when no step is left in the script.
bool HeadlessScriptEmpty();

// The clock. Delay advances it by its milliseconds.
void HeadlessSetClock(const LocalDateTime& when);
LocalDateTime HeadlessClock();

// What the program did, in order, since UseHeadlessBackend or the last clear.
const std::vector<HeadlessEvent>& HeadlessEvents();
void HeadlessClearEvents();

// Everything written outside text mode, as plain text: each written cell's
// character, a line feed for each move to another row.
const std::string& HeadlessStreamText();

// The row below the screen: whether the headless display has one (none after
// UseHeadlessBackend), and the text last shown there (HasLineBelowScreen aside, the
// text is kept: a test sees what the program would show on a taller terminal).
void HeadlessSetLineBelowScreen(bool present);
const std::string& HeadlessLineBelowScreen();
