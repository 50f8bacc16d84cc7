// Draws the README's picture: the whole kernel runs on the headless console over a
// folder of sample files, with a few files marked and the Files menu open, and the
// screen memory at that moment is written as an SVG image - each cell's background
// in the PC's colours, its character as the code page 437 glyph, in a grid of
// 80 x 25 cells. The same files, dates and clock every time, so the picture changes
// only when the screen does (and in the free space, which is the real one of the
// folder the samples are made in).
//
//   panel_picture OUTPUT.svg
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console/headless.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "platform/pc/keys.h"
#include "platform/pc/screen_memory.h"
#include "platform/terminal/terminal_stream.h"
#include "platform/text/cp437.h"
#include "shell/command_line.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;

// The VGA palette of the 16 text colours, in PC order.
constexpr std::array<const char*, 16> Palette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

constexpr int CellWidth = 10, CellHeight = 20, FontSize = 17, Baseline = 16;

struct SampleFile {
  const char* name;
  std::int64_t size;
};

// What a user's folder of the time might hold, long names among them.
constexpr SampleFile Samples[] = {
    {"autoexec.bat", 412}, {"command.com", 54645},    {"config.sys", 238},
    {"readme.txt", 4210},  {"setup.exe", 120432},     {"budget.wk1", 18944},
    {"notes.doc", 7168},   {"Holiday photos.zip", 2381004}, {"install.bat", 96},
    {"paint.exe", 88320},  {"picture.pcx", 64517},    {"letter to ann.txt", 2950},
};

// 1994-03-12 10:00:00 UTC and on, a minute apart.
constexpr std::time_t SampleTime = 763466400;

bool MakeSamples(const std::string& folder) {
  std::time_t when = SampleTime;
  for (const SampleFile& sample : Samples) {
    std::string path = folder + "/" + sample.name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    bool sized = ftruncate(fd, static_cast<off_t>(sample.size)) == 0;
    if (close(fd) != 0 || !sized) return false;
    struct timespec times[2] = {{when, 0}, {when, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return false;
    when += 60;
  }
  return true;
}

// Runs the kernel stand-alone: marks three files, opens the Files menu, copies the
// screen memory while the menu waits for its key, then quits from the menu.
bool CaptureScreen(const std::string& folder, std::vector<std::uint8_t>& screen) {
  UseHeadlessBackend();
  ResetHeap();
  if (!dos::ConfigureDrives("C=" + folder, folder)) return false;
  // One key at a time, each when the program waits for it: nothing is typed ahead
  // for a beep to throw away.
  auto extended = [](std::uint8_t scan) {
    HeadlessAction([] {});
    HeadlessExtendedKey(scan);
  };
  auto plain = [](const char* key) {
    HeadlessAction([] {});
    HeadlessKeys(key);
  };
  // Entries alternate between the columns, odd ones on the left, which the menu
  // covers: BUDGET, NOTES and PICTURE marked, the bar on SETUP, all on the right.
  extended(Scan::Right);  // to 2
  plain(" ");             // marks 2, on to 3
  extended(Scan::Right);  // 4
  extended(Scan::Down);   // 6
  extended(Scan::Right);  // 7
  extended(Scan::Right);  // 8
  plain(" ");             // marks 8, on to 9
  extended(Scan::Right);  // 10
  plain(" ");             // marks 10, on to 11
  extended(Scan::Right);  // 12
  extended(Scan::AltF);
  HeadlessAction([&screen] { screen.assign(ScreenMemory, ScreenMemory + ScreenBytes); });
  plain("q");
  CommandLine line;
  AddParameter(line, "-DIRU");
  try {
    int code = RunProgram([&line] { Main(line); });
    if (code != 0) std::fprintf(stderr, "panel_picture: the program ended with code %d\n", code);
  } catch (const HeadlessScriptEnded&) {
    std::fputs("panel_picture: the program still waited for keys\n", stderr);
    return false;
  }
  return screen.size() == ScreenBytes;
}

void AppendEscaped(std::string& out, char32_t glyph) {
  switch (glyph) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    default: AppendUtf8(out, glyph);
  }
}

bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

// One row: the backgrounds as runs of rectangles, then the glyphs as runs of one
// colour, each glyph placed on its own cell.
void AppendRow(std::string& svg, const std::vector<std::uint8_t>& screen, int row) {
  auto attr = [&](int column) { return screen[CellOffset(column, row) + 1]; };
  auto glyph = [&](int column) { return Cp437Glyph(screen[CellOffset(column, row)]); };
  int top = (row - 1) * CellHeight;
  for (int column = 1; column <= ScreenColumns;) {
    int background = (attr(column) >> 4) & 7;
    int end = column;
    while (end < ScreenColumns && ((attr(end + 1) >> 4) & 7) == background) ++end;
    if (background != 0) {
      svg += "<rect x=\"" + std::to_string((column - 1) * CellWidth) + "\" y=\"" +
             std::to_string(top) + "\" width=\"" + std::to_string((end - column + 1) * CellWidth) +
             "\" height=\"" + std::to_string(CellHeight) + "\" fill=\"" + Palette[background] +
             "\"/>\n";
    }
    column = end + 1;
  }
  for (int column = 1; column <= ScreenColumns;) {
    if (IsBlank(glyph(column))) {
      ++column;
      continue;
    }
    std::uint8_t look = attr(column) & 0x8F;  // foreground and blink
    int end = column;
    while (end < ScreenColumns && !IsBlank(glyph(end + 1)) && (attr(end + 1) & 0x8F) == look) ++end;
    std::string xs, text;
    for (int c = column; c <= end; ++c) {
      if (!xs.empty()) xs += ' ';
      xs += std::to_string((c - 1) * CellWidth);
      AppendEscaped(text, glyph(c));
    }
    svg += "<text x=\"" + xs + "\" y=\"" + std::to_string(top + Baseline) + "\" fill=\"" +
           Palette[look & 15] + "\">";
    if (look & 0x80) {
      svg += "<animate attributeName=\"opacity\" values=\"1;0\" calcMode=\"discrete\" "
             "dur=\"0.5s\" repeatCount=\"indefinite\"/>";
    }
    svg += text + "</text>\n";
    column = end + 1;
  }
}

std::string Svg(const std::vector<std::uint8_t>& screen) {
  int width = ScreenColumns * CellWidth, height = ScreenRows * CellHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + std::to_string(height) + "\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(Palette[0]) + "\"/>\n";
  svg += "<g font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Consolas, monospace\" "
         "font-size=\"" + std::to_string(FontSize) + "\">\n";
  for (int row = 1; row <= ScreenRows; ++row) AppendRow(svg, screen, row);
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: panel_picture OUTPUT.svg\n", stderr);
    return 2;
  }
  // The sample dates are the same wherever the picture is made.
  setenv("TZ", "UTC", 1);
  tzset();
  std::string pattern = (fs::temp_directory_path() / "kx-picture-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("panel_picture: mkdtemp");
    return 1;
  }
  std::string folder = fs::canonical(pattern).string();
  std::vector<std::uint8_t> screen;
  bool captured = MakeSamples(folder) && CaptureScreen(folder, screen);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  if (!captured) {
    std::fputs("panel_picture: the screen could not be captured\n", stderr);
    return 1;
  }
  std::string output = argv[1];
  std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << Svg(screen);
    if (!out.flush()) {
      std::perror("panel_picture: write");
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::perror("panel_picture: rename");
    return 1;
  }
  return 0;
}
