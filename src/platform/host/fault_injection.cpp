// The armed faults and the counts of host calls: this file is their one home.
#include "platform/host/fault_injection.h"

#include <signal.h>

#include <algorithm>
#include <iterator>

#include "platform/host/fault_trips.h"

namespace host {

bool faultsArmed = false;
bool usualCourse = false;

namespace {

enum class Kind : std::uint8_t { Fail, Kill, ShortWrite, Act };

struct ArmedFault {
  bool armed;
  Call call;
  Kind kind;
  std::int64_t at;     // the count of `call` at which it strikes
  int err;             // Fail: the errno given
  std::size_t bytes;   // ShortWrite: what the write lets through
};

constexpr int MaxFaults = 16;
ArmedFault Faults[MaxFaults];
std::int64_t Counts[CallKinds];

struct NoSpace {
  bool armed;
  std::int64_t left;  // bytes the disk still takes
  int err;
};
NoSpace Space;

// The actions of InjectAction, one per armed fault of that kind.
std::function<void()> Actions[MaxFaults];

// The slot of the fault armed; aborts when none is free.
int Arm(Call call, int nth, Kind kind, int err, std::size_t bytes) {
  faultsArmed = true;
  usualCourse = false;
  for (int i = 0; i < MaxFaults; ++i) {
    if (Faults[i].armed) continue;
    Faults[i] = {true, call, kind, Counts[static_cast<int>(call)] + std::max(nth, 1), err, bytes};
    return i;
  }
  // More faults at once than any test needs: a test that asks for one is wrong.
  raise(SIGABRT);
  return 0;
}

}  // namespace

void InjectFault(Call call, int nth, int err) { (void)Arm(call, nth, Kind::Fail, err, 0); }

void InjectKill(Call call, int nth) { (void)Arm(call, nth, Kind::Kill, 0, 0); }

void InjectShortWrite(int nth, std::size_t bytes) {
  (void)Arm(Call::Write, nth, Kind::ShortWrite, 0, bytes);
}

void InjectAction(Call call, int nth, std::function<void()> action) {
  Actions[Arm(call, nth, Kind::Act, 0, 0)] = std::move(action);
}

void InjectNoSpaceAfter(std::int64_t bytes, int err) {
  faultsArmed = true;
  usualCourse = false;
  Space = {true, std::max<std::int64_t>(bytes, 0), err};
}

void StartCounting() {
  faultsArmed = true;
  usualCourse = false;
}

void StartCountingUsualCourse() {
  faultsArmed = true;
  usualCourse = true;
}

std::int64_t CallCount(Call call) { return Counts[static_cast<int>(call)]; }

void ClearFaults() {
  faultsArmed = false;
  usualCourse = false;
  std::fill(std::begin(Faults), std::end(Faults), ArmedFault{});
  std::fill(std::begin(Counts), std::end(Counts), 0);
  for (std::function<void()>& action : Actions) action = nullptr;
  Space = {};
}

int TripFault(Call call) {
  std::int64_t count = ++Counts[static_cast<int>(call)];
  for (int i = 0; i < MaxFaults; ++i) {
    ArmedFault& fault = Faults[i];
    if (!fault.armed || fault.call != call || fault.at != count) continue;
    if (fault.kind == Kind::Kill) raise(SIGKILL);
    if (fault.kind == Kind::Act) {
      fault.armed = false;
      std::function<void()> action = std::move(Actions[i]);
      Actions[i] = nullptr;
      if (action) action();
    }
    if (fault.kind == Kind::Fail) {
      fault.armed = false;
      return fault.err;
    }
  }
  return 0;
}

int TripData(Call call, std::size_t& count) {
  if (int err = TripFault(call)) return err;
  std::int64_t now = Counts[static_cast<int>(call)];
  for (ArmedFault& fault : Faults) {
    if (!fault.armed || fault.kind != Kind::ShortWrite || fault.call != call || fault.at != now) continue;
    fault.armed = false;
    count = std::min(count, fault.bytes);
  }
  if (!Space.armed || count == 0) return 0;
  if (Space.left == 0) return Space.err;
  count = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), Space.left));
  Space.left -= static_cast<std::int64_t>(count);
  return 0;
}

}  // namespace host
