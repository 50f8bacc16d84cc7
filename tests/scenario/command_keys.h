// The keys of the file commands, as the swap scenarios give them to the program
// on the entry under the bar: each its questions answered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/headless_backend.h"
#include "platform/pc/keys.h"

namespace command_keys {

inline void Keys(std::string_view keys) { HeadlessKeys(keys); }
inline void Extended(std::uint8_t scan) { HeadlessExtendedKey(scan); }
// A name typed over whatever the field holds, then Enter.
inline void TypeName(std::string_view name) { Keys(std::string(12, '\b') + std::string(name) + "\r"); }

// Del, and Y to its question.
inline void EraseWithYes() {
  Extended(Scan::Delete);
  Keys("y");
}
// Files, Rename, to `name`.
inline void RenameTo(std::string_view name) {
  Extended(Scan::AltF);
  Keys("r");
  TypeName(name);
}
// Files, Attributes: read-only set.
inline void MakeReadOnly() {
  Extended(Scan::AltF);
  Keys("a");
  Extended(Scan::Right);
  Keys(" \r");
}
// Files, Move, to the root of the next drive.
inline void MoveToTheNextDrive() {
  Extended(Scan::AltF);
  Keys("m");
  Extended(Scan::Right);
  Keys("\r\x1b");
}

}  // namespace command_keys
