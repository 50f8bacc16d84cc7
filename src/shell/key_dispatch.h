// What the keys do on the main screen. Two tables, one for the extended keys (by
// scan code) and one for the character keys; a key that is in neither, or whose
// condition does not hold, does nothing and makes no sound.
#pragma once

#include <cstdint>
#include <span>

// When a key row may act.
enum class KeyCondition : std::uint8_t {
  Always,
  HasFiles,           // the file table is not empty
  DriveReadable,      // the current drive reports a free space (not -1)
  HasFilesUnderLoader // the file table is not empty and the loader started the kernel
};

struct KeyRow {
  std::uint8_t code;       // scan code or character code
  KeyCondition condition;
  void (*action)();        // reads LastKey when it needs the key
};

extern const std::span<const KeyRow> ExtendedKeyRows;
extern const std::span<const KeyRow> CharKeyRows;

bool ConditionHolds(KeyCondition condition);

// The row of `code` in `rows` if its condition holds now; null otherwise.
const KeyRow* ChosenRow(std::span<const KeyRow> rows, std::uint8_t code);

// Reads the scan code into LastKey and acts on it by the extended keys' table.
void DispatchExtendedKey();
// Acts on LastKey by the character keys' table.
void DispatchCharKey();

// The Esc key's action.
void RequestQuit();
