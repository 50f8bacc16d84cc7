/*
 * Plays a soak case run by run, each in a forked child that drives the kernel from a scripted
 * keyboard, while the parent keeps the world of files and judges the end. Over one pipe the child
 * reports keys, faults, kills and its verdict; over the other it gets a one-byte answer once a
 * change it asked for is made. The fork keeps a crash or an armed kill out of the test process.
 * After each run the world is checked, and the first failure ends the case. Cutting down replays
 * the case with steps left out and keeps what still fails alike.
 */
#include "support/soak_runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/copy_file.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "shell/command_line.h"
#include "shell/kernel_state.h"
#include "shell/startup.h"
#include "platform/text/cp437.h"
#include "support/soak_world.h"

#if defined(__SANITIZE_ADDRESS__)
#define KX_SOAK_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_SOAK_LEAK_CHECK 1
#endif
#endif
#ifdef KX_SOAK_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// What the child tells the parent, one message per write (far below PIPE_BUF).
struct Message {
  enum Type : std::uint8_t { KeysRead, FaultArmed, KillArmed, ChangeAsked, Ended };
  Type type;
  std::uint8_t call;
  std::uint8_t verdict;  // Ended: 0 well, 1 heap not whole, 2 leaks
  std::int32_t value;    // keys, the step of a change, the exit code
};

enum Verdict : std::uint8_t { Well, HeapNotWhole, Leaks };

// Set in the child after the fork; in the parent they stay -1.
int toParent = -1, fromParent = -1;

void Send(Message message) {
  if (write(toParent, &message, sizeof message) != static_cast<ssize_t>(sizeof message)) _exit(120);
}

// The child waits, as the user's program waits for the other one, until the
// parent has made the change.
void AskChange(std::size_t step) {
  Send({Message::ChangeAsked, 0, 0, static_cast<std::int32_t>(step)});
  char done;
  if (read(fromParent, &done, 1) != 1) _exit(121);
}

// Lays the whole run into the headless script before the program starts; the actions run later,
// when the program's reading comes to them. They therefore take their values by copy: `typed` is
// set back to 0 while the script is still being laid. The keys "abc", one extended key and a pause
// report 4 keys, and the count begins again.
void Script(const SoakRun& run) {
  int typed = 0;
  for (std::size_t i = 0; i < run.steps.size(); ++i) {
    const SoakStep& s = run.steps[i];
    auto call = static_cast<std::uint8_t>(s.call);
    switch (s.kind) {
      case SoakStep::Keys:
        HeadlessKeys(s.text);
        typed += static_cast<int>(s.text.size());
        break;
      case SoakStep::Extended:
        HeadlessExtendedKey(s.code);
        ++typed;
        break;
      case SoakStep::Break:
        HeadlessBreak();
        ++typed;
        break;
      case SoakStep::Pause:
        HeadlessAction([typed] {
          Send({Message::KeysRead, 0, 0, typed});
          if (const char* v = std::getenv("KX_SOAK_VERBOSE"); v != nullptr && v[0] == '2') {
            for (int row = 1; row <= 25; ++row) std::fprintf(stderr, "|%s|\n", Cp437ToUtf8(ScreenRowText(row)).c_str());
          }
        });
        typed = 0;
        break;
      case SoakStep::Fail:
        HeadlessAction([s, call] {
          host::InjectFault(s.call, s.nth, s.err);
          Send({Message::FaultArmed, call, 0, 0});
        });
        break;
      case SoakStep::ShortWrite:
        HeadlessAction([s] {
          host::InjectShortWrite(s.nth, static_cast<std::size_t>(s.bytes));
          Send({Message::FaultArmed, static_cast<std::uint8_t>(host::Call::Write), 0, 0});
        });
        break;
      case SoakStep::DiskFull:
        HeadlessAction([s] {
          host::InjectNoSpaceAfter(s.bytes);
          Send({Message::FaultArmed, static_cast<std::uint8_t>(host::Call::Write), 0, 0});
        });
        break;
      case SoakStep::Kill:
        HeadlessAction([s, call] {
          // Told before it is armed, since once the kill strikes the child can say nothing more,
          // and the parent would take the death for a crash.
          Send({Message::KillArmed, call, 0, 0});
          host::InjectKill(s.call, s.nth);
        });
        break;
      default:
        HeadlessAction([i] { AskChange(i); });
        break;
    }
  }
  // The user ends the run from wherever the program waits, once it has read the rest.
  HeadlessAction([typed] { Send({Message::KeysRead, 0, 0, typed}); });
  HeadlessBreak();
}

// Plays one run and leaves by _exit, never by returning. The statuses 120 to 123 mark a child that
// could not do its part: a message not sent, no answer to a change, drives not configured, an
// exception other than the script's end. The parent reports any of them as a crash.
[[noreturn]] void RunChild(const SoakWorld& world, const SoakRun& run, bool startOnD, bool planted) {
  UseHeadlessBackend();
  ResetKernelState();
  ResetHeap(DefaultHeapCapacity);
  PlantedShortCopy = planted;
  std::string start = startOnD ? world.DriveD() : world.DriveC();
  if (!dos::ConfigureDrives(world.DriveSpec(), start)) _exit(122);
  Script(run);
  CommandLine line;
  AddParameter(line, "-DIRU");
  int code = 0;
  try {
    code = RunProgram([&] { Main(line); });
  } catch (const HeadlessScriptEnded&) {
    code = -1;
  } catch (...) {
    // Never back into the test's own frames: this is a child of the soak.
    _exit(123);
  }
  if (std::getenv("KX_SOAK_VERBOSE") != nullptr) {
    std::fprintf(stderr, "report: %s\n", HeadlessStreamText().c_str());
  }
  host::ClearFaults();
  // ResetHeap gave the heap this capacity; any other figure now means that it did not come back
  // whole.
  std::uint8_t verdict = MemAvail() == DefaultHeapCapacity ? Well : HeapNotWhole;
#ifdef KX_SOAK_LEAK_CHECK
  if (verdict == Well && __lsan_do_recoverable_leak_check() != 0) verdict = Leaks;
#endif
  Send({Message::Ended, 0, verdict, code});
  // Skips the exit handlers and static destructors copied from the test process.
  _exit(0);
}

struct RunOutcome {
  SoakRunEnd end;
  std::string failure;
  SoakFigures figures;
};

// The parent's side of one run: the changes asked for, the figures, and how the
// child ended.
RunOutcome RunOnce(SoakWorld& world, const SoakRun& run, bool startOnD, bool planted) {
  RunOutcome outcome;
  int up[2], down[2];
  if (pipe(up) != 0 || pipe(down) != 0) return outcome.failure = "soak: no pipe", outcome;
  // Output still buffered would be copied by the fork and could come out twice.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    close(up[0]);
    close(down[1]);
    toParent = up[1];
    fromParent = down[0];
    RunChild(world, run, startOnD, planted);
  }
  // With its own copies closed, the parent's read gives end of file once the child is gone; with
  // up[1] open here it would wait forever.
  close(up[1]);
  close(down[0]);
  bool ended = false;
  Message m;
  int verdict = Well, code = 0;
  while (read(up[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m)) {
    switch (m.type) {
      case Message::KeysRead: outcome.figures.keys += m.value; break;
      case Message::FaultArmed:
        ++outcome.figures.faults;
        outcome.end.faulted = true;
        outcome.end.unlinkFault = outcome.end.unlinkFault || m.call == static_cast<std::uint8_t>(host::Call::Unlink);
        break;
      case Message::KillArmed: {
        auto call = static_cast<host::Call>(m.call);
        outcome.end.killed = true;
        outcome.end.killAtCopyEnd = outcome.end.killAtCopyEnd || call == host::Call::Rename || call == host::Call::Unlink;
        break;
      }
      case Message::ChangeAsked: {
        // The child blocks in AskChange until the byte below comes, so the files change between
        // two of its steps. A change that gives an empty text is not counted.
        if (!world.Change(run.steps[static_cast<std::size_t>(m.value)]).empty()) ++outcome.figures.changes;
        char done = 1;
        if (write(down[1], &done, 1) != 1) break;
        break;
      }
      case Message::Ended:
        ended = true;
        verdict = m.verdict;
        code = m.value;
        break;
    }
  }
  close(up[0]);
  close(down[1]);
  int status = 0;
  waitpid(child, &status, 0);
  ++outcome.figures.runs;
  if (std::getenv("KX_SOAK_VERBOSE") != nullptr) {
    std::fprintf(stderr, "run: code %d, keys %lld of %lld, faults %lld, changes %lld, status %d\n", code,
                 static_cast<long long>(outcome.figures.keys), static_cast<long long>(TallyOf(run).keys),
                 static_cast<long long>(outcome.figures.faults), static_cast<long long>(outcome.figures.changes), status);
  }
  // A kill has struck when all of these hold: it was armed, SIGKILL ended the child, and no Ended
  // message came before. SIGKILL without an armed kill is reported as a crash of signal 9.
  bool killedAsArmed = outcome.end.killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && !ended;
  if (killedAsArmed) {
    ++outcome.figures.kills;
  } else {
    // A kill that was armed but never struck leaves an ordinary end.
    outcome.end.killed = false;
    if (WIFSIGNALED(status)) {
      outcome.failure = "crash: the kernel died of signal " + std::to_string(WTERMSIG(status));
    } else if (!ended || WEXITSTATUS(status) != 0) {
      outcome.failure = "crash: the run ended with status " + std::to_string(WEXITSTATUS(status));
    } else if (verdict == HeapNotWhole) {
      outcome.failure = "heap: the program's heap did not come back whole (exit code " + std::to_string(code) + ")";
    } else if (verdict == Leaks) {
      outcome.failure = "leak: the leak checker found memory lost";
    }
  }
  return outcome;
}

}  // namespace

void SoakFigures::Add(const SoakFigures& other) {
  cases += other.cases;
  runs += other.runs;
  keys += other.keys;
  faults += other.faults;
  kills += other.kills;
  changes += other.changes;
}

// Plays the runs in order on one world, so a later run finds the files as the earlier ones left
// them. The world is checked only after a run that did not fail by itself, and `result.run` counts
// from 1.
SoakResult RunRuns(const SoakCase& c, const RunOne& runOne) {
  SoakResult result;
  SoakWorld world(c.seed);
  result.figures.cases = 1;
  for (std::size_t r = 0; r < c.runs.size(); ++r) {
    SoakRunEnd end;
    std::string failure = runOne(world, r, result.figures, end);
    if (failure.empty()) failure = world.Check(end);
    if (!failure.empty()) {
      result.failed = true;
      result.failure = failure;
      result.run = r + 1;
      return result;
    }
  }
  return result;
}

SoakResult RunSoakCase(const SoakCase& c, const SoakOptions& options) {
  return RunRuns(c, [&](SoakWorld& world, std::size_t r, SoakFigures& figures, SoakRunEnd& end) {
    RunOutcome outcome = RunOnce(world, c.runs[r], r % 2 == 1, options.plantedFault);
    figures.Add(outcome.figures);
    end = outcome.end;
    return outcome.failure;
  });
}

// "crash: the run ended with status 122" gives "crash"; a text without a colon comes back whole.
std::string FailureKind(const std::string& failure) { return failure.substr(0, failure.find(':')); }

std::size_t StepCount(const SoakCase& c) {
  std::size_t count = 0;
  for (const SoakRun& run : c.runs) count += run.steps.size();
  return count;
}

namespace {

// `c` without the steps [from, from + count) of its flattened list, and without
// the runs left empty.
SoakCase Without(const SoakCase& c, std::size_t from, std::size_t count) {
  // With runs of 3 and 2 steps, from 2 and count 2 take the last step of the first run and the
  // first of the second, leaving 2 and 1.
  SoakCase cut;
  cut.seed = c.seed;
  std::size_t index = 0;
  for (const SoakRun& run : c.runs) {
    SoakRun kept;
    for (const SoakStep& step : run.steps) {
      if (index < from || index >= from + count) kept.steps.push_back(step);
      ++index;
    }
    if (!kept.steps.empty()) cut.runs.push_back(std::move(kept));
  }
  return cut;
}

}  // namespace

SoakCase CutDownCase(const SoakCase& failing, const SoakOptions& options, std::string& failure, int tries) {
  // A failure that hangs on the timing of the host (the space a file system
  // reports, the age of a folder) may need a second look.
  SoakResult first;
  for (int look = 0; look < 3 && !first.failed; ++look) first = RunSoakCase(failing, options);
  if (!first.failed) return failing;
  failure = first.failure;
  std::string kind = FailureKind(failure);
  SoakCase best = failing;
  best.runs.resize(first.run);  // what came after the failing run plays no part
  // Chunks halve down to single steps: 12 steps are tried in chunks of 6, 3 and 1. `tries` bounds
  // the candidates run, the first looks not included.
  for (std::size_t chunk = StepCount(best) / 2; chunk >= 1 && tries > 0; chunk /= 2) {
    for (std::size_t from = 0; from < StepCount(best) && tries > 0;) {
      SoakCase candidate = Without(best, from, chunk);
      --tries;
      SoakResult result = RunSoakCase(candidate, options);
      // Only the same kind counts, so that a cut which fails in another way does not lead off to a
      // different failure.
      if (result.failed && FailureKind(result.failure) == kind) {
        // `from` stays where it is: the steps behind the chunk have moved down to it.
        best = candidate;
        best.runs.resize(result.run);
        failure = result.failure;
      } else {
        from += chunk;
      }
    }
  }
  return best;
}
