#include "common/drive_tests.h"

#include <random>
#include <string>

#include "core/fatal_error.h"
#include "core/path_texts.h"
#include "platform/dos/dos.h"

namespace {

// The state of the scratch names' letters: a xorshift generator, seeded from the
// host's random device on first use. Its only home is here.
std::uint32_t ProbeLetterState = 0;

std::uint32_t NextProbeNumber() {
  if (ProbeLetterState == 0) {
    std::random_device device;
    ProbeLetterState = device() | 1u;
  }
  std::uint32_t x = ProbeLetterState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  ProbeLetterState = x;
  return x;
}

std::uint32_t PackedNow() {
  dos::Date date = dos::GetDate();
  dos::Time time = dos::GetTime();
  std::uint32_t day = static_cast<std::uint32_t>((date.year - 1980) * 512 + date.month * 32 + date.day);
  std::uint32_t clock = static_cast<std::uint32_t>(time.hour * 2048 + time.minute * 32 + time.second / 2);
  return (day << 16) | clock;
}

// A name that is taken is drawn again; after this many draws that all collide the
// root is treated as one that cannot take the scratch file.
constexpr int MaxProbeDraws = 64;

}  // namespace

char CurrentDriveLetter() { return static_cast<char>(CurrentDirectoryText()[0]); }

void SeedProbeLetters(std::uint32_t seed) { ProbeLetterState = seed; }

ShortText<8> ProbeFileName() {
  char name[8];
  for (int i = 0; i < 4; ++i) name[i] = static_cast<char>('A' + NextProbeNumber() % 25);
  // The date half alone is at least 1 * 65536, so there are always seven digits.
  std::string digits = std::to_string(PackedNow());
  for (int i = 0; i < 4; ++i) name[4 + i] = digits[static_cast<std::size_t>(i)];
  return std::string_view(name, 8);
}

bool IsWriteProtected(char letter) {
  // A root that keeps every name would keep the scratch file for good: the file made
  // there has no name, where the host can make one so.
  std::string root = std::string(1, letter) + ":\\";
  if (dos::KeepsEveryName(root)) {
    dos::Error error = dos::ProbeUnnamedFile(root);
    if (error != dos::InvalidFunction) return static_cast<bool>(error);
  }
  for (int draw = 0; draw < MaxProbeDraws; ++draw) {
    std::string path = std::string(1, letter) + ":\\" + ProbeFileName().Str() + ".TMP";
    dos::Handle handle = 0;
    dos::Error error = dos::CreateNew(path, 0, handle);
    if (error == dos::FileExistsError) continue;
    if (error) return true;
    // The scratch file goes even when its close is refused: the program ends
    // either way, and the user's root should not keep it.
    dos::Error closeError = dos::Close(handle);
    dos::Error deleteError = dos::Delete(path);
    RequireDosSuccess(closeError);
    RequireDosSuccess(deleteError);
    return false;
  }
  return true;
}

bool HasRoomFor(std::int64_t size, char letter) {
  return dos::GetDiskSpace(letter - 64).free >= size;
}
