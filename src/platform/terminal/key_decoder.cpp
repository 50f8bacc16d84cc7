#include "platform/terminal/key_decoder.h"

#include <string_view>

#include "platform/pc/keys.h"
#include "platform/text/cp437.h"
#include "platform/text/letter_case.h"
#include "platform/text/utf8.h"

namespace {

// No key sequence is this long; an escape sequence that has not ended by then is
// garbage and is dropped, so an incomplete prefix never holds more than this.
constexpr std::size_t MaxSequence = 32;

struct LetterKey {
  std::uint8_t letter;
  std::uint8_t scan;
};

// Sequences ending in a letter: CSI (ESC [ ... x) and SS3 (ESC O x). xterm sends
// ESC [ A or ESC O A for the arrows depending on its cursor-key mode, Home and End as
// H and F, F1-F4 as SS3 P-S and, with modifiers, as ESC [ 1 ; m P. rxvt sends the
// Shift arrows as ESC [ a-d and the Ctrl arrows as ESC O a-d.
constexpr LetterKey LetterKeys[] = {
    {'A', Scan::Up},   {'B', Scan::Down}, {'C', Scan::Right}, {'D', Scan::Left},
    {'H', Scan::Home}, {'F', Scan::End},  {'P', Scan::F1},    {'Q', Scan::F2},
    {'R', Scan::F3},   {'S', Scan::F4},
    {'a', Scan::Up},   {'b', Scan::Down}, {'c', Scan::Right}, {'d', Scan::Left},
};

struct NumberKey {
  int number;
  std::uint8_t scan;
};

// ESC [ n ~ (xterm, tmux, screen, the Linux console; rxvt also ends them with $, ^
// or @ for its modifiers). Home and End are 1 and 4 on tmux, screen and the Linux
// console, 7 and 8 on rxvt; F1-F4 are 11-14 on rxvt.
constexpr NumberKey NumberKeys[] = {
    {1, Scan::Home},   {2, Scan::Insert},   {3, Scan::Delete}, {4, Scan::End},
    {5, Scan::PageUp}, {6, Scan::PageDown}, {7, Scan::Home},   {8, Scan::End},
    {11, Scan::F1},    {12, Scan::F2},      {13, Scan::F3},    {14, Scan::F4},
    {15, Scan::F5},    {17, Scan::F6},      {18, Scan::F7},    {19, Scan::F8},
    {20, Scan::F9},    {21, Scan::F10},
};

// The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
constexpr LetterKey LinuxFunctionKeys[] = {
    {'A', Scan::F1}, {'B', Scan::F2}, {'C', Scan::F3}, {'D', Scan::F4}, {'E', Scan::F5},
};

// The letter rows of the PC keyboard and the scan code of each row's first key.
struct LetterRow {
  const char* letters;
  std::uint8_t firstScan;
};
constexpr LetterRow LetterRows[] = {
    {"QWERTYUIOP", Scan::AltQ}, {"ASDFGHJKL", Scan::AltA}, {"ZXCVBNM", Scan::AltZ}};

constexpr DecodedKey KeyOf(KeyEvent::Kind kind, std::uint8_t code, std::size_t length) {
  return {DecodedKey::Key, length, {kind, code}};
}
constexpr DecodedKey Character(std::uint8_t code, std::size_t length) {
  return KeyOf(KeyEvent::Character, code, length);
}
constexpr DecodedKey Extended(std::uint8_t scan, std::size_t length) {
  return KeyOf(KeyEvent::Extended, scan, length);
}
constexpr DecodedKey Skip(std::size_t length) { return {DecodedKey::Skipped, length, {}}; }
constexpr DecodedKey NeedMore() { return {DecodedKey::Incomplete, 0, {}}; }

constexpr bool IsLetter(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
constexpr bool IsParameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool IsIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
constexpr bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

template <typename Table>
int FindScan(const Table& table, int wanted) {
  for (const auto& entry : table) {
    if (static_cast<int>(entry.letter) == wanted) return entry.scan;
  }
  return 0;
}

int FindNumberScan(int number) {
  for (const NumberKey& entry : NumberKeys) {
    if (entry.number == number) return entry.scan;
  }
  return 0;
}

// The parameters of a finished sequence, bytes[from..to): the first number (-1 when
// there is none) and whether a private marker (< = > ?) opens them.
struct Parameters {
  int first = -1;
  bool isPrivate = false;
  bool onlyFirst = true;  // nothing follows the first number
};

Parameters ReadParameters(const std::uint8_t* bytes, std::size_t from, std::size_t to) {
  Parameters p;
  if (from < to && bytes[from] >= '<') p.isPrivate = true;
  std::size_t at = from;
  for (; at < to && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
    if (p.first < 0) p.first = 0;
    if (p.first < 1000) p.first = p.first * 10 + (bytes[at] - '0');
  }
  p.onlyFirst = at == to;
  return p;
}

// What an ESC becomes when nothing follows it in time: the Esc key.
DecodedKey LoneEscape(bool final) { return final ? Character(Key::Esc, 1) : NeedMore(); }

// The first `count` bytes of a sequence that did not end in time. They are dropped
// whole: on a PC none of them is Esc, and an Esc taken from them would quit or close
// whatever is open (ESC [ is Alt+[, which means nothing here).
DecodedKey Unfinished(std::size_t count, bool final) { return final ? Skip(count) : NeedMore(); }

// Alt with a key of the top row: Alt+1 .. Alt+9, Alt+0 78h..81h, Alt+- 82h, Alt+= 83h.
int AltTopRowScan(std::uint8_t b) {
  if (b >= '1' && b <= '9') return Scan::Alt1 + (b - '1');
  if (b == '0') return Scan::Alt0;
  if (b == '-') return Scan::AltMinus;
  if (b == '=') return Scan::AltEquals;
  return 0;
}

// ESC [ [ x: the Linux console's F1-F5.
DecodedKey DecodeLinuxFunctionKey(const std::uint8_t* bytes, std::size_t count, bool final) {
  if (count < 4) return Unfinished(count, final);
  int scan = FindScan(LinuxFunctionKeys, bytes[3]);
  if (scan != 0) return Extended(static_cast<std::uint8_t>(scan), 4);
  return Skip(IsFinal(bytes[3]) ? 4 : 3);
}

DecodedKey InterpretCsi(const std::uint8_t* bytes, std::size_t finalAt) {
  std::size_t length = finalAt + 1;
  std::uint8_t last = bytes[finalAt];
  std::size_t paramsEnd = 2;
  while (paramsEnd < finalAt && IsParameter(bytes[paramsEnd])) ++paramsEnd;
  bool hasIntermediates = paramsEnd != finalAt;
  Parameters p = ReadParameters(bytes, 2, paramsEnd);
  if (p.isPrivate || hasIntermediates) return Skip(length);
  if (last == '~' || last == '^' || last == '@' || last == '$') {
    int scan = FindNumberScan(p.first);
    return scan != 0 ? Extended(static_cast<std::uint8_t>(scan), length) : Skip(length);
  }
  // Letters carry no number, or 1 followed by the modifier (ESC [ 1 ; 5 A); anything
  // else (a late cursor position report ESC [ 24 ; 1 R, for one) is not a key.
  bool plainOrModified = p.first < 0 || (p.first == 1 && !p.onlyFirst);
  int scan = FindScan(LetterKeys, last);
  if (scan != 0 && plainOrModified) return Extended(static_cast<std::uint8_t>(scan), length);
  return Skip(length);
}

// ESC [ parameters intermediates final. rxvt ends some keys with $ (an intermediate
// byte by the grammar): after plain digits it is taken as the end.
DecodedKey DecodeCsi(const std::uint8_t* bytes, std::size_t count, bool final) {
  if (count > 2 && bytes[2] == '[') return DecodeLinuxFunctionKey(bytes, count, final);
  std::size_t end = count < MaxSequence ? count : MaxSequence;
  std::size_t at = 2;
  while (at < end && IsParameter(bytes[at])) ++at;
  if (at == MaxSequence) return Skip(at);
  bool plainDigits = at == 2 || bytes[2] < '<';
  if (at < count && bytes[at] == '$' && plainDigits) return InterpretCsi(bytes, at);
  while (at < end && IsIntermediate(bytes[at])) ++at;
  if (at == MaxSequence) return Skip(at);
  if (at == count) return Unfinished(count, final);
  // A byte outside the grammar ends the sequence unfinished: drop what came before it.
  if (!IsFinal(bytes[at])) return Skip(at);
  return InterpretCsi(bytes, at);
}

// ESC O parameters final. Without a final letter, ESC O is Alt+O.
DecodedKey DecodeSs3(const std::uint8_t* bytes, std::size_t count, bool final) {
  std::size_t end = count < MaxSequence ? count : MaxSequence;
  std::size_t at = 2;
  while (at < end && IsParameter(bytes[at])) ++at;
  if (at == MaxSequence) return Skip(at);
  if (at == count) return final ? Extended(AltScanCode('O'), 2) : NeedMore();
  if (!IsFinal(bytes[at])) return at == 2 ? Extended(AltScanCode('O'), 2) : Skip(at);
  int scan = FindScan(LetterKeys, bytes[at]);
  return scan != 0 ? Extended(static_cast<std::uint8_t>(scan), at + 1) : Skip(at + 1);
}

DecodedKey DecodeUtf8Key(const std::uint8_t* bytes, std::size_t count, bool final);

// ESC and the byte after it are one key, Alt with that byte, as terminals send Alt
// combinations; one without a PC code is dropped, never taken as Esc. Two ESCs are
// Esc typed twice, and ESC before Ctrl+C leaves the Break to act.
DecodedKey DecodeEscape(const std::uint8_t* bytes, std::size_t count, bool final) {
  if (count == 1) return LoneEscape(final);
  std::uint8_t next = bytes[1];
  if (next == '[') return DecodeCsi(bytes, count, final);
  if (next == 'O') return DecodeSs3(bytes, count, final);
  if (next == Key::Esc) return Character(Key::Esc, 1);
  if (next == 0x03) return Skip(1);
  if (IsLetter(next)) return Extended(AltScanCode(next), 2);
  int scan = AltTopRowScan(next);
  if (scan != 0) return Extended(static_cast<std::uint8_t>(scan), 2);
  if (next < 0x80) return Skip(2);
  DecodedKey character = DecodeUtf8Key(bytes + 1, count - 1, final);
  if (character.status == DecodedKey::Incomplete) return NeedMore();
  return Skip(1 + character.length);
}

// A UTF-8 character: its code page 437 byte. Characters the code page lacks, and
// those whose byte would read as a control key (the pictures of 01h-1Fh and 7Fh),
// give no key; invalid bytes are dropped one at a time.
DecodedKey DecodeUtf8Key(const std::uint8_t* bytes, std::size_t count, bool final) {
  Utf8Char decoded = DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes), count), 0);
  if (decoded.status == Utf8Char::Truncated) return final ? Skip(count) : NeedMore();
  if (decoded.status == Utf8Char::Invalid) return Skip(decoded.length);
  int byte = Cp437FromUnicode(decoded.codePoint);
  if (byte < 0x20 || byte == 0x7F) return Skip(decoded.length);
  return Character(static_cast<std::uint8_t>(byte), decoded.length);
}

DecodedKey DecodeControl(std::uint8_t byte) {
  switch (byte) {
    case 0x03:
      return KeyOf(KeyEvent::Break, 0, 1);
    case 0x08:
    case 0x7F:
      return Character(Key::Backspace, 1);
    case 0x0A:
    case 0x0D:
      return Character(Key::Enter, 1);
    case 0x00:
      // A plain 0 would read as the first half of an extended key.
      return Skip(1);
    default:
      return Character(byte, 1);
  }
}

bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

bool AddListedKey(ListedKeys& listed, std::string_view sequence, std::uint8_t scan) {
  if (sequence.size() < 2 || sequence.size() > MaxListedLength) return false;
  if (static_cast<std::uint8_t>(sequence[0]) != Key::Esc || listed.count == MaxListedKeys) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sequence.data());
  for (int i = 0; i < listed.count; ++i) {
    const ListedKey& key = listed.keys[i];
    if (key.length == sequence.size() && SameBytes(key.bytes, bytes, key.length)) return false;
  }
  ListedKey& key = listed.keys[listed.count++];
  key.length = static_cast<std::uint8_t>(sequence.size());
  for (std::size_t i = 0; i < sequence.size(); ++i) key.bytes[i] = bytes[i];
  key.scan = scan;
  return true;
}

DecodedKey DecodeKey(const std::uint8_t* bytes, std::size_t count, bool final,
                     const ListedKeys& listed) {
  const ListedKey* longest = nullptr;
  bool mayGrow = false;
  for (int i = 0; i < listed.count; ++i) {
    const ListedKey& key = listed.keys[i];
    if (count < key.length) {
      mayGrow = mayGrow || SameBytes(key.bytes, bytes, count);
    } else if (SameBytes(key.bytes, bytes, key.length) &&
               (longest == nullptr || key.length > longest->length)) {
      longest = &key;
    }
  }
  if (mayGrow && !final) return NeedMore();
  if (longest != nullptr) return Extended(longest->scan, longest->length);
  return DecodeKey(bytes, count, final);
}

DecodedKey DecodeKey(const std::uint8_t* bytes, std::size_t count, bool final) {
  std::uint8_t first = bytes[0];
  if (first == Key::Esc) return DecodeEscape(bytes, count, final);
  if (first < 0x20 || first == 0x7F) return DecodeControl(first);
  if (first < 0x80) return Character(first, 1);
  return DecodeUtf8Key(bytes, count, final);
}

std::uint8_t AltScanCode(std::uint8_t letter) {
  letter = UpperAsciiLetter(letter);
  for (const LetterRow& row : LetterRows) {
    for (int i = 0; row.letters[i] != '\0'; ++i) {
      if (row.letters[i] == letter) return static_cast<std::uint8_t>(row.firstScan + i);
    }
  }
  return 0;
}
