/*
 * Turns a seed into the steps of a soak case, and those steps into text and back. DrawCase takes
 * its draws from one SoakRandom, so the order of the draws, the odds and the tables all decide
 * what a seed gives: a change to any of them makes old seeds give other cases, while a saved text
 * keeps its meaning as long as the names do. TokenOf and ParseToken read the same tables in
 * opposite directions, so that a drawn case can be written by StreamText and read again by
 * ParseStream. Nothing here carries a step out.
 */
#include "support/soak_stream.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/pc/keys.h"
#include "support/soak_random.h"

namespace {

// `extended` says which set `code` belongs to, a scan code or a plain key code; the number alone
// does not tell, since both sets fit one byte.
struct NamedKey {
  const char* name;
  bool extended;
  std::uint8_t code;
};

// Drawing, reading and writing all look keys up here, so one new entry serves the three. The Alt
// keys are not listed; AltScan works them out from the letter.
constexpr NamedKey NamedKeys[] = {
    {"Enter", false, Key::Enter},     {"Esc", false, Key::Esc},
    {"Tab", false, Key::Tab},         {"Bksp", false, Key::Backspace},
    {"Space", false, Key::Space},     {"Up", true, Scan::Up},
    {"Down", true, Scan::Down},       {"Left", true, Scan::Left},
    {"Right", true, Scan::Right},     {"PgUp", true, Scan::PageUp},
    {"PgDn", true, Scan::PageDown},   {"Home", true, Scan::Home},
    {"End", true, Scan::End},         {"Ins", true, Scan::Insert},
    {"Del", true, Scan::Delete},      {"F1", true, Scan::F1},
    {"F2", true, Scan::F2},           {"F3", true, Scan::F3},
    {"F4", true, Scan::F4},           {"F5", true, Scan::F5},
    {"F6", true, Scan::F6},           {"F7", true, Scan::F7},
    {"F8", true, Scan::F8},           {"F9", true, Scan::F9},
    {"F10", true, Scan::F10},
};

// The scan code of Alt with `letter` (A to Z).
std::uint8_t AltScan(char letter) {
  static const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  // Scan codes run on along a keyboard row, so the place in the row is added to the code of its
  // first key: E is at index 2 of the top row, which gives Scan::AltQ + 2.
  static const std::uint8_t starts[] = {Scan::AltQ, Scan::AltA, Scan::AltZ};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; rows[r][i] != '\0'; ++i) {
      if (rows[r][i] == letter) return static_cast<std::uint8_t>(starts[r] + i);
    }
  }
  // Also for a small letter or a digit; ParseToken takes 0 to mean that there is no such Alt key.
  return 0;
}

// The calls that DrawFault picks from. TerminalModes is not among them, yet a written stream can
// still name it, because ParseToken goes by CallNames.
const host::Call FaultCalls[] = {
    host::Call::Open,   host::Call::Read,     host::Call::Write,    host::Call::Close,
    host::Call::Sync,   host::Call::Rename,   host::Call::Link,     host::Call::Unlink,
    host::Call::Mkdir,  host::Call::Rmdir,    host::Call::SetXattr, host::Call::GetXattr,
    host::Call::Chmod,  host::Call::Utimes,   host::Call::Truncate, host::Call::Seek,
    host::Call::Stat,   host::Call::ListDirectory, host::Call::FreeSpace, host::Call::Resolve,
    host::Call::CopyRange, host::Call::Watch,
};
// Indexed by the value of host::Call, so the names must stand in the order of that enum. The
// assertion below compares only the counts and does not notice two names that changed places.
const char* const CallNames[] = {
    "Open",  "Read",     "Write",    "Close",  "Sync",     "Rename", "Link",
    "Unlink", "Mkdir",   "Rmdir",    "SetXattr", "GetXattr", "Chmod", "Utimes",
    "Truncate", "Seek",  "Stat",     "ListDirectory", "FreeSpace", "Resolve", "CopyRange",
    "Watch", "TerminalModes",
};
// A kind of call added to the host's list needs its name here.
static_assert(sizeof CallNames / sizeof CallNames[0] == host::CallKinds);

struct NamedErrno {
  const char* name;
  int err;
};
constexpr NamedErrno Errnos[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EACCES", EACCES},
                                 {"EPERM", EPERM},   {"EROFS", EROFS},   {"ENOENT", ENOENT},
                                 {"EDQUOT", EDQUOT}, {"EINTR", EINTR},   {"ENOMEM", ENOMEM}};

// `name` must be one of NamedKeys or "Alt" with a capital letter: whatever the table lacks is
// taken for an Alt key and its fourth character for the letter, as the F of "AltF".
SoakStep KeyStep(const char* name) {
  for (const NamedKey& key : NamedKeys) {
    if (std::string(key.name) != name) continue;
    SoakStep step;
    if (key.extended) {
      step.kind = SoakStep::Extended;
      step.code = key.code;
    } else {
      step.kind = SoakStep::Keys;
      step.text = std::string(1, static_cast<char>(key.code));
    }
    return step;
  }
  SoakStep step;
  step.kind = SoakStep::Extended;
  step.code = AltScan(name[3]);
  return step;
}

SoakStep TextStep(std::string text) {
  SoakStep step;
  step.kind = SoakStep::Keys;
  step.text = std::move(text);
  return step;
}

// A name of up to 8.3 legal characters, as a user would type for a new name.
std::string DrawName(SoakRandom& random) {
  // The 26 letters come first because the extension below draws from them alone with Below(26);
  // the name part uses the whole array but its closing null.
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789_-";
  std::string name;
  int length = 1 + random.Below(8);
  for (int i = 0; i < length; ++i) name += letters[random.Below(sizeof letters - 1)];
  if (random.Chance(600)) {
    name += '.';
    for (int i = 0, n = 1 + random.Below(3); i < n; ++i) name += letters[random.Below(26)];
  }
  return name;
}

// One phrase of keys, weighted towards the commands and the answers to their
// questions. `loader`: the items that run programs are drawn too.
void DrawPhrase(SoakRandom& random, bool loader, std::vector<SoakStep>& steps) {
  auto key = [&](const char* name) { steps.push_back(KeyStep(name)); };
  auto text = [&](std::string t) { steps.push_back(TextStep(std::move(t))); };
  // A letter that stands several times in `letters` is drawn that much more often: in the 16 of
  // the Alt+F list, c comes twice and q once, so c has 2 chances in 16.
  auto menu = [&](const char* alt, const char* letters) {
    key(alt);
    text(std::string(1, letters[random.Below(static_cast<int>(std::char_traits<char>::length(letters)))]));
  };
  static const char* moves[] = {"Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End"};
  // 14 letters, as many as the Below(14) that picks one; seven are y, so half of the answers are
  // yes.
  static const char* answers = "yyyyyyynnnsaac";
  // Each line takes its weight off the roll, and the first to bring it below zero is chosen, so a
  // weight is a chance in thousandths. A roll of 225 becomes 75, then 5, then -5, and gives "-".
  // The order of the lines does not alter the odds, but it does alter what a seed draws.
  int roll = random.Below(1000);
  if ((roll -= 150) < 0) return key(moves[random.Below(8)]);
  if ((roll -= 70) < 0) return key("Space");
  if ((roll -= 10) < 0) return text("-");
  if ((roll -= 120) < 0) return text(std::string(1, answers[random.Below(14)]));
  if ((roll -= 80) < 0) return key("Enter");
  if ((roll -= 30) < 0) return key("Esc");
  if ((roll -= 20) < 0) return key("Tab");
  if ((roll -= 20) < 0) return key("Bksp");
  static const char* compareKeys[] = {"F1", "F2", "F3", "F1", "F2", "F7"};
  if ((roll -= 25) < 0) return key(compareKeys[random.Below(6)]);
  if ((roll -= 30) < 0) return key("Del");
  if ((roll -= 30) < 0) return key("AltC");
  if ((roll -= 110) < 0) return menu("AltF", "cmrdasuoxvcmrdaq");
  if ((roll -= 55) < 0) return menu("AltD", "cnrdtv");
  if ((roll -= 20) < 0) return menu("AltR", "cci");
  if ((roll -= 20) < 0) return menu("AltS", "fsd");
  if ((roll -= 15) < 0) return menu("AltM", loader ? "tttspa" : "t");
  if ((roll -= 5) < 0) return key("AltA");
  // A new name: the field starts with the old one.
  if ((roll -= 35) < 0) return key("End"), text(std::string(12, '\b')), text(DrawName(random)), key("Enter");
  if ((roll -= 5) < 0) return key("Ins");
  if ((roll -= 3) < 0) return steps.push_back(SoakStep{SoakStep::Break});
  // Whole commands, so that the long ones get through to their end often.
  if ((roll -= 35) < 0) return key("AltC"), text("y"), key("Right"), key("Enter"), key("Enter");
  if ((roll -= 25) < 0) return menu("AltF", "m"), key("Right"), key("Enter"), key("Enter");
  if ((roll -= 15) < 0) return key("Del"), text("a");
  // End comes first because Backspace deletes to the left; twelve of them clear the longest 8.3
  // name, 8 + 1 + 3 characters. The comma operator works from left to right, which keeps the keys,
  // and the draws among them, in the order written.
  if ((roll -= 12) < 0) return menu("AltF", "r"), key("End"), text(std::string(12, '\b')), text(DrawName(random)), key("Enter");
  if ((roll -= 10) < 0) return menu("AltD", "t"), key("Down"), key("Enter"), text("y"), text("y");
  // Takes what the weights above leave: they add up to 950, so this has 50 in a thousand. A weight
  // added or raised above comes out of this share, and the sum must stay below 1000 for it to be
  // reached.
  return menu("AltF", "a"), key("Right"), key("Space"), key("Enter");
}

SoakStep DrawFault(SoakRandom& random) {
  SoakStep step;
  int roll = random.Below(10);
  if (roll < 6) {
    step.kind = SoakStep::Fail;
    // Call and errno are drawn apart from each other, so pairs that a real disk would hardly give,
    // such as a Seek with ENOSPC, come up too.
    step.call = FaultCalls[random.Below(sizeof FaultCalls / sizeof FaultCalls[0])];
    step.nth = 1 + random.Below(8);
    step.err = Errnos[random.Below(sizeof Errnos / sizeof Errnos[0])].err;
  } else if (roll < 8) {
    step.kind = SoakStep::ShortWrite;
    step.nth = 1 + random.Below(4);
    // From 0 to 69999, so a short write of no bytes at all can be drawn.
    step.bytes = random.Below(70000);
  } else {
    step.kind = SoakStep::DiskFull;
    step.bytes = random.Below(400000);
  }
  return step;
}

SoakStep DrawKill(SoakRandom& random) {
  SoakStep step;
  step.kind = SoakStep::Kill;
  // Fewer calls than for faults: Read, Stat and Seek, for example, are not drawn for a kill,
  // though a written stream may name them.
  static const host::Call calls[] = {host::Call::Open,   host::Call::Write,  host::Call::Close,
                                     host::Call::Sync,   host::Call::Rename, host::Call::Link,
                                     host::Call::Unlink, host::Call::Chmod,  host::Call::SetXattr,
                                     host::Call::Utimes, host::Call::Mkdir,  host::Call::Rmdir};
  step.call = calls[random.Below(sizeof calls / sizeof calls[0])];
  step.nth = 1 + random.Below(6);
  return step;
}

SoakStep DrawChange(SoakRandom& random) {
  // Erase, Rename and Grow stand twice and the other two once, which gives them 2 chances in 8
  // against 1.
  static const SoakStep::Kind kinds[] = {SoakStep::Erase, SoakStep::Rename, SoakStep::Grow,
                                         SoakStep::Grow,  SoakStep::NewFile, SoakStep::Rename,
                                         SoakStep::Erase, SoakStep::RemoveFolder};
  SoakStep step;
  step.kind = kinds[random.Below(8)];
  // Not a size here but the pick: a large number that tells the one who makes the change which
  // file or folder to take.
  step.bytes = random.Below(1 << 30);
  return step;
}

// In the order of SoakStep::Kind from Erase on, since both directions count from there. A new kind
// of change needs its name here and a higher bound in ParseToken's loop.
const char* const ChangeNames[] = {"erase", "rename", "grow", "rmdir", "new"};

// On false, `step` may be half filled and must not be used.
bool ParseToken(const std::string& token, SoakStep& step) {
  for (const NamedKey& key : NamedKeys) {
    if (token == key.name) return step = KeyStep(key.name), true;
  }
  // The test for 0 turns away tokens such as "Altf" or "Alt1", which would otherwise become a key
  // with scan code 0.
  if (token.size() == 4 && token.compare(0, 3, "Alt") == 0 && AltScan(token[3]) != 0) {
    return step = KeyStep(token.c_str()), true;
  }
  if (token == "Break") return step = SoakStep{SoakStep::Break}, true;
  if (token == ".") return step = SoakStep{SoakStep::Pause}, true;
  // Must come before the split at colons, so that the text may hold some itself: "t:a:b" types
  // a:b. A bare "t:" is refused.
  if (token.size() > 2 && token.compare(0, 2, "t:") == 0) return step = TextStep(token.substr(2)), true;
  std::vector<std::string> parts;
  std::stringstream in(token);
  // getline gives no empty part after a last colon, so "full:" yields one part and is refused by
  // the next line.
  for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
  if (parts.size() < 2) return false;
  auto call = [&](const std::string& name, host::Call& out) {
    for (int k = 0; k < host::CallKinds; ++k) {
      if (name == CallNames[k]) return out = static_cast<host::Call>(k), true;
    }
    return false;
  };
  const std::string& head = parts[0];
  step = SoakStep{};
  if (head == "fail" && parts.size() == 4) {
    step.kind = SoakStep::Fail;
    step.nth = std::atoi(parts[2].c_str());
    for (const NamedErrno& e : Errnos) {
      if (parts[3] == e.name) step.err = e.err;
    }
    // `err` is still 0 from the fresh step when no name matched, so an unknown errno refuses the
    // token just as an unknown call does.
    return call(parts[1], step.call) && step.err != 0;
  }
  if (head == "short" && parts.size() == 3) {
    step.kind = SoakStep::ShortWrite;
    step.nth = std::atoi(parts[1].c_str());
    step.bytes = std::atoll(parts[2].c_str());
    return true;
  }
  if (head == "full") return step.kind = SoakStep::DiskFull, step.bytes = std::atoll(parts[1].c_str()), true;
  if (head == "kill" && parts.size() == 3) {
    step.kind = SoakStep::Kill;
    step.nth = std::atoi(parts[2].c_str());
    return call(parts[1], step.call);
  }
  for (int i = 0; i < 5; ++i) {
    if (head != ChangeNames[i]) continue;
    // "new" is at index 4, and Erase + 4 is NewFile.
    step.kind = static_cast<SoakStep::Kind>(SoakStep::Erase + i);
    step.bytes = std::atoll(parts[1].c_str());
    return true;
  }
  return false;
}

std::string TokenOf(const SoakStep& step) {
  switch (step.kind) {
    case SoakStep::Keys: {
      // Control keys by their names, the printable runs between them as t: tokens.
      std::string tokens, run;
      auto add = [&](const std::string& token) { tokens += (tokens.empty() ? "" : " ") + token; };
      for (char c : step.text) {
        const char* name = nullptr;
        for (const NamedKey& key : NamedKeys) {
          // Extended keys are passed over because a scan code can equal a character: on the PC the
          // scan code of Up is also the code of H.
          if (!key.extended && c == static_cast<char>(key.code)) name = key.name;
        }
        if (name == nullptr) {
          run += c;
          continue;
        }
        // The run collected so far goes out before the named key to keep the order: a, b, Enter, c
        // becomes "t:ab Enter t:c". Read again, that is three steps instead of one, with the same
        // keys.
        if (!run.empty()) add("t:" + run);
        run.clear();
        add(name);
      }
      if (!run.empty()) add("t:" + run);
      return tokens;
    }
    case SoakStep::Extended:
      for (const NamedKey& key : NamedKeys) {
        if (key.extended && key.code == step.code) return key.name;
      }
      return std::string("Alt") + AltLetter(step.code);
    case SoakStep::Break: return "Break";
    case SoakStep::Pause: return ".";
    case SoakStep::Fail:
      return std::string("fail:") + CallName(step.call) + ":" + std::to_string(step.nth) + ":" + ErrnoName(step.err);
    case SoakStep::ShortWrite: return "short:" + std::to_string(step.nth) + ":" + std::to_string(step.bytes);
    case SoakStep::DiskFull: return "full:" + std::to_string(step.bytes);
    case SoakStep::Kill: return std::string("kill:") + CallName(step.call) + ":" + std::to_string(step.nth);
    // The kinds from Erase on; the index into ChangeNames relies on every kind before it having
    // its own case above.
    default:
      return std::string(ChangeNames[step.kind - SoakStep::Erase]) + ":" + std::to_string(step.bytes);
  }
}

}  // namespace

// Searches with AltScan itself, so that the rows of the keyboard are written down only once.
char AltLetter(std::uint8_t scan) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (AltScan(letter) == scan) return letter;
  }
  return 0;
}

const char* CallName(host::Call call) { return CallNames[static_cast<int>(call)]; }

const char* ErrnoName(int err) {
  for (const NamedErrno& e : Errnos) {
    if (e.err == err) return e.name;
  }
  // For a value outside the table, so that the token still holds a name that ParseToken knows.
  return "EIO";
}

// The same seed with another mix is another case, so a case is repeated only with the mix it was
// drawn with, or from its text.
SoakCase DrawCase(std::uint64_t seed, const SoakMix& mix) {
  SoakRandom random(seed ^ 0x5eedc0de);
  SoakCase c;
  c.seed = seed;
  int runs = 1 + random.Below(mix.maxRuns);
  for (int r = 0; r < runs; ++r) {
    SoakRun run;
    // Both ends count: 20 and 120 give 20 + Below(101). `maxPhrases` must not be below
    // `minPhrases`, nor `maxRuns` below 1.
    int phrases = mix.minPhrases + random.Below(mix.maxPhrases - mix.minPhrases + 1);
    for (int p = 0; p < phrases; ++p) {
      // The three chances are taken one by one, so a phrase may get all of them. They go in before
      // its keys, so that a fault is armed by the time the keys set the program to work.
      if (random.Chance(mix.faultPerMille)) run.steps.push_back(DrawFault(random));
      if (random.Chance(mix.killPerMille)) run.steps.push_back(DrawKill(random));
      if (random.Chance(mix.changePerMille)) run.steps.push_back(DrawChange(random));
      DrawPhrase(random, mix.underLoader, run.steps);
      run.steps.push_back(SoakStep{SoakStep::Pause});
    }
    c.runs.push_back(std::move(run));
  }
  return c;
}

// The seed is not part of the text; whoever saves a stream must keep the seed beside it, or the
// steps meet another fixture.
std::string StreamText(const SoakCase& c) {
  std::string text;
  for (std::size_t r = 0; r < c.runs.size(); ++r) {
    if (r > 0) text += " |";
    for (const SoakStep& step : c.runs[r].steps) {
      if (!text.empty()) text += ' ';
      text += TokenOf(step);
    }
  }
  return text;
}

bool ParseStream(const std::string& text, SoakCase& c, std::string& error) {
  // There has to be a run for back() below, so an empty text gives one empty run rather than none.
  // `c.seed` is left as the caller set it.
  c.runs.assign(1, SoakRun{});
  std::stringstream in(text);
  for (std::string token; in >> token;) {
    if (token == "|") {
      c.runs.emplace_back();
      continue;
    }
    SoakStep step;
    if (!ParseToken(token, step)) {
      // `c` keeps the steps read before this token, so on false it holds only part of the stream.
      error = "unknown step '" + token + "'";
      return false;
    }
    c.runs.back().steps.push_back(step);
  }
  return true;
}

// Counts what the stream asks for, not what came about: a kill whose call is never reached counts
// here too.
SoakTally TallyOf(const SoakRun& run) {
  SoakTally tally;
  for (const SoakStep& step : run.steps) {
    switch (step.kind) {
      // One for each character, so a step of twelve backspaces is twelve keys.
      case SoakStep::Keys: tally.keys += static_cast<std::int64_t>(step.text.size()); break;
      case SoakStep::Extended:
      case SoakStep::Break: ++tally.keys; break;
      case SoakStep::Pause: break;
      case SoakStep::Fail:
      case SoakStep::ShortWrite:
      case SoakStep::DiskFull: ++tally.faults; break;
      case SoakStep::Kill: ++tally.kills; break;
      default: ++tally.changes; break;
    }
  }
  return tally;
}
