// Framed boxes: a cleared rectangle with a double-line frame, a title and a footer
// centred in the frame lines, and the inside as the current window; and the writer
// of texts with a hot letter in parentheses.
#pragma once

#include <string_view>

// Box colour styles.
inline constexpr int AlertForeground = 14, AlertBackground = 4;   // yellow on red
inline constexpr int DialogForeground = 0, DialogBackground = 3;  // black on cyan

// Draws the double-line frame on the border cells of the current window in TextAttr;
// the inside cells stay as they are. The cursor ends somewhere in the window.
void DrawFrame();

// Clears (left, top)-(right, bottom) in the colours, frames it, centres the title in
// the top line and the footer in the bottom line (an odd spare blank goes to the
// right), and leaves the inside as the window with the cursor at its top-left cell.
void OpenBox(int left, int top, int right, int bottom, std::string_view title,
             std::string_view footer, int foreground, int background);
void OpenAlertBox(int left, int top, int right, int bottom, std::string_view title,
                  std::string_view footer);
void OpenDialogBox(int left, int top, int right, int bottom, std::string_view title,
                   std::string_view footer);

// Writes `text` at the cursor: "(" is not written and sets the foreground to
// openColour, ")" is not written and sets it to closeColour; every other character
// is written after the intensity bit is set (bright) or cleared. The background
// never changes.
void WriteHotText(std::string_view text, bool bright, int openColour, int closeColour);
