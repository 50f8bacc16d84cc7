// The MS-DOS error codes: what every service returns, NoError (0) on success.
//
// A code has its own type so that an errno value, a count or any other number
// cannot pass for one by accident, and so that a result left unlooked at is a
// compiler warning. A code tests true when it is a failure, which keeps the usual
// form `if (dos::Error error = dos::Open(...)) return error;`.
#pragma once

#include <cstdint>

namespace dos {

class [[nodiscard]] Error {
 public:
  constexpr Error() = default;
  // Only for the named codes below and for a code read back from a plain field.
  explicit constexpr Error(std::int16_t number) : number_(number) {}

  explicit constexpr operator bool() const { return number_ != 0; }
  friend constexpr bool operator==(const Error&, const Error&) = default;

  // The code's number. The one way back to a plain number, for the places that
  // keep a code as one: the exit code, LastDosError, PendingIoResult, the boxes
  // that name a code.
  constexpr std::int16_t Number() const { return number_; }

 private:
  std::int16_t number_ = 0;
};

inline constexpr Error NoError{0},
    InvalidFunction{1},         // a function or an argument out of range (a seek origin)
    FileNotFound{2}, PathNotFound{3}, TooManyOpenFiles{4}, AccessDenied{5},
    InvalidHandle{6}, InvalidAccessCode{12}, InvalidDrive{15},
    CurrentDirectoryError{16},  // cannot remove the current directory
    NotSameDevice{17}, NoMoreFiles{18}, FileExistsError{80},
    DiskWriteError{101},        // the disk is full: a write that could not write it all
    // The critical errors, offset by 150 as the file functions report them.
    WriteProtected{150}, DriveNotReady{152}, WriteFault{160}, ReadFault{161},
    GeneralFailure{162};

}  // namespace dos
