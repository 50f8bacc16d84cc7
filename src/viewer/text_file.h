// A file read as text, line by line, through one buffer from the heap.
//
// The reading rules: a line ends at a carriage return (0Dh), and a line feed (0Ah)
// directly after it belongs to that line end; a line feed anywhere else ends a line
// too, as the host's own text files end their lines with it alone. A 1Ah character or the physical end of the file ends the file,
// and a last line without a line end is still a line. At most the first
// MaxLineLength characters of a line are kept; the rest of it is skipped.
//
// The bytes come from the MS-DOS read service a whole buffer at a time, and each
// buffer is scanned once for its end mark and line ends as it arrives, so counting
// or skipping lines costs about one read of the file, never a service call or a
// search per line. Every refusal
// of the services is fatal (FatalDosError).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/pc/heap.h"
#include "viewer/text_utf8.h"

inline constexpr int MaxLineLength = 255;
inline constexpr std::uint32_t TextBufferSize = 128u * 1024u;

// One line as read: its characters 1..length are chars[0..length-1].
struct TextLine {
  std::uint8_t length;               // 0..MaxLineLength
  char chars[MaxLineLength];         // the characters; those past length mean nothing
};

// One line of a UTF-8 file as read: as many bytes as MaxLineLength characters may take.
inline constexpr std::uint32_t MaxLineBytes = Utf8BytesFor(MaxLineLength);
struct TextBytes {
  std::uint16_t length;              // 0..MaxLineBytes
  char chars[MaxLineBytes];          // the bytes; those past length mean nothing
};

// Invariant while open: position <= filled <= TextBufferSize, the bytes
// buffer[position..filled-1] are the next ones of the file, none of them 1Ah, and
// lineEnds counts the line ends among them (text_scan.h). A line feed at `position`
// never follows a carriage return that has been passed: that one took it along.
struct TextFile {
  bool isOpen;            // a handle is held; false before the first open and after close
  dos::Handle handle;     // the open file; meaningful only while isOpen
  HeapArray<char> buffer; // TextBufferSize bytes from the heap, from open to close
  std::uint32_t position; // the next byte to be read from buffer
  std::uint32_t filled;   // the bytes of buffer that hold data of the file
  std::uint32_t lineEnds; // the line ends among buffer[position..filled-1]
  bool drained;           // the physical end or a 1Ah was reached: no byte follows buffer[filled-1]
  std::uint64_t bufferOffset;  // the offset in the file of buffer[0]
  std::uint64_t readOffset;    // the offset in the file of the next byte to be read into buffer
  bool watching;          // every part read is shown to `utf8` (during a count that asks)
  Utf8Watch utf8;         // what the count saw of the text: is it UTF-8?
};

// Where CountTextLines notes line starts: after every `every` lines, the offset of
// the next line; offsets[k - 1] is the start of line k * every + 1, for k up to
// `capacity`. `noted` says how many were noted.
struct LineStarts {
  std::uint32_t every;
  std::uint64_t* offsets;
  std::uint32_t capacity;
  std::uint32_t noted;
};

// Opens `name` for reading, at its start, and obtains the buffer.
void OpenTextFile(TextFile& file, std::string_view name);
// Goes back to the start of the file that was opened; the buffer is kept.
void RewindTextFile(TextFile& file);
// Closes the file and gives the buffer back, each of them that is still held.
void CloseTextFile(TextFile& file);
// The same for a file the program leaves while it halts: the close's answer is not
// looked at (the file was only read, and the drive may be gone), since nothing may
// halt the program a second time.
void AbandonTextFile(TextFile& file);

// True when no character is left before the end of the file (its physical end or a 1Ah).
bool TextAtEnd(TextFile& file);

// Reads the next line into `line` (MaxLineLength characters kept, the rest of the
// line skipped) and moves past its line end. At the end of the file: an empty line.
void ReadTextLine(TextFile& file, TextLine& line);
// The same, keeping up to MaxLineBytes bytes.
void ReadTextBytes(TextFile& file, TextBytes& line);

// The offset in the file of the next byte to be read from the buffer: after a line
// has been read or skipped, that of the next line's start.
std::uint64_t TextOffset(const TextFile& file);

// Goes to `offset` of the file, which must be the start of a line that an earlier
// reading of the unchanged file reached (TextOffset).
void SeekTextFile(TextFile& file, std::uint64_t offset);

// Reads and discards `count` lines (fewer when the file ends first).
void SkipTextLines(TextFile& file, std::uint32_t count);

// Reads the rest of the file and counts its lines, but stops as soon as the count
// exceeds `limit`: the answer is then limit + 1, whatever follows.
// With `starts`, also notes where lines start on the way (LineStarts). With
// `isUtf8`, also says whether the text it read is UTF-8 beyond ASCII (text_utf8.h).
std::uint32_t CountTextLines(TextFile& file, std::uint32_t limit, LineStarts* starts = nullptr,
                             bool* isUtf8 = nullptr);
