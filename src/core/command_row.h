// The row of one command: its item in a pull-down, its key on the main screen, when
// it is enabled and what it runs. Each command declares its row beside itself, in
// its own header; the shell collects the rows into the pull-downs and the key
// dispatch, so a command is wired in one place. The row is a plain record because
// the commands cannot see the shell that runs them.
#pragma once

#include <cstdint>
#include <string_view>

// When a row may run: otherwise its key does nothing and its item is dim.
enum class EnabledWhen : std::uint8_t {
  Always,
  HasFiles,             // the file table is not empty
  DriveReadable,        // the current drive reports a free space (not -1)
  HasFilesUnderLoader,  // the file table is not empty and the loader started the kernel
};

// A key of the main screen: a character code, or the scan code of an extended key.
// Code 0 is no key (no character key has it: it starts the extended ones).
struct MainKey {
  std::uint8_t code = 0;
  bool extended = false;

  constexpr bool operator==(const MainKey&) const = default;
};

constexpr MainKey CharacterKey(std::uint8_t code) { return {code, false}; }
constexpr MainKey ExtendedKey(std::uint8_t scanCode) { return {scanCode, true}; }

struct CommandRow {
  // The item's text in its pull-down, kept exactly (its blanks line up the hints
  // and widen the box); the hot letter is the one in parentheses. Empty for a
  // command that is in no pull-down.
  std::string_view item;
  MainKey key;  // none for a command that only a pull-down starts
  EnabledWhen enabled = EnabledWhen::Always;
  void (*run)() = nullptr;
};
