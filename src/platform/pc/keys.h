// The PC's key codes as ReadKey gives them: the one home of every key and scan code
// that the kernel compares. A plain key is its character code; an extended key is 0
// followed by its scan code, so the constants of the two kinds live apart.
#pragma once

#include <cstdint>

// Plain keys.
namespace Key {
inline constexpr std::uint8_t Extended = 0;  // the first code of an extended key
inline constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Esc = 27, Space = 32;
}  // namespace Key

// Scan codes of the extended keys (the second code).
namespace Scan {
inline constexpr std::uint8_t Up = 0x48, Down = 0x50, Left = 0x4B, Right = 0x4D;
inline constexpr std::uint8_t PageUp = 0x49, PageDown = 0x51, Home = 0x47, End = 0x4F;
inline constexpr std::uint8_t CtrlPageUp = 0x84, CtrlPageDown = 0x76;
inline constexpr std::uint8_t Insert = 0x52, Delete = 0x53;
inline constexpr std::uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F,
                              F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
// Alt with a letter: the PC scan code of the letter.
inline constexpr std::uint8_t AltQ = 0x10, AltW = 0x11, AltE = 0x12, AltR = 0x13, AltT = 0x14,
                              AltY = 0x15, AltU = 0x16, AltI = 0x17, AltO = 0x18, AltP = 0x19;
inline constexpr std::uint8_t AltA = 0x1E, AltS = 0x1F, AltD = 0x20, AltF = 0x21, AltG = 0x22,
                              AltH = 0x23, AltJ = 0x24, AltK = 0x25, AltL = 0x26;
inline constexpr std::uint8_t AltZ = 0x2C, AltX = 0x2D, AltC = 0x2E, AltV = 0x2F, AltB = 0x30,
                              AltN = 0x31, AltM = 0x32;
// Alt with a key of the top row.
inline constexpr std::uint8_t Alt1 = 0x78, Alt0 = 0x81, AltMinus = 0x82, AltEquals = 0x83;
}  // namespace Scan
