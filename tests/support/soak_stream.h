// The soak's stream: what one case does to the program, step by step, as data, so
// that it can be drawn from a seed, replayed exactly, cut down and written out as a
// fixed test.
//
// A case is one fixture and several runs of the kernel on it, one after the other,
// as the loader starts it again and again. A run is a list of steps: keys, pauses
// (the program catches up with what was typed), faults armed in the host calls, a
// kill of the kernel at a host call, and changes by another program.
//
// The text form is one token per step, runs separated by "|":
//   Up Down Enter Esc Tab Bksp Space Del Ins Home End PgUp PgDn F1..F10 AltA..AltZ
//   Break        Ctrl+Break
//   t:abc        the plain keys a, b, c
//   .            a pause
//   fail:Write:3:EIO  short:2:100  full:5000  kill:Rename:1
//   erase:7 rename:7 grow:7 rmdir:7 new:7  (the number picks what is changed)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/fault_injection.h"

struct SoakStep {
  enum Kind : std::uint8_t {
    Keys,      // text: plain key codes
    Extended,  // code: a scan code
    Break,     // Ctrl+Break
    Pause,
    Fail,      // call, nth, err
    ShortWrite,// nth, bytes
    DiskFull,  // bytes
    Kill,      // call, nth
    Erase, Rename, Grow, RemoveFolder, NewFile,  // pick
  };
  Kind kind = Pause;
  std::string text;
  std::uint8_t code = 0;
  host::Call call = host::Call::Open;
  int nth = 1;
  int err = 0;
  std::int64_t bytes = 0;  // ShortWrite, DiskFull; the pick of a change
};

struct SoakRun {
  std::vector<SoakStep> steps;
};

struct SoakCase {
  std::uint64_t seed = 0;  // also the fixture's
  std::vector<SoakRun> runs;
};

// How the stream is drawn: the chances of the kinds of step beside keys, per
// phrase of keys, in thousandths.
struct SoakMix {
  int faultPerMille = 30;
  int killPerMille = 8;
  int changePerMille = 40;
  int minPhrases = 20, maxPhrases = 120;
  int maxRuns = 4;
  bool underLoader = false;  // the Shell and program items are reachable (tmux mode)
};

// The case of `seed`.
SoakCase DrawCase(std::uint64_t seed, const SoakMix& mix = {});

std::string StreamText(const SoakCase& c);
// The steps of a text; false (and `error` says where) when a token is unknown.
bool ParseStream(const std::string& text, SoakCase& c, std::string& error);

// How many steps of each sort a case holds.
struct SoakTally {
  std::int64_t keys = 0, faults = 0, kills = 0, changes = 0;
};
SoakTally TallyOf(const SoakRun& run);

// The name of a host call and of an errno value, as the text form writes them.
const char* CallName(host::Call call);
const char* ErrnoName(int err);
// The letter (A to Z) of an Alt key's scan code; 0 for another code.
char AltLetter(std::uint8_t scan);
