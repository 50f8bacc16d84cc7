// The tree tests' common ground: a headless console in text mode over a temporary
// folder as drive C:, current at its root.
#pragma once

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "panel/panel_fixture.h"

// Sets user.DOSATTRIB on a host entry; false where the file system keeps no such
// attribute.
inline bool StoreDosAttributes(const std::string& hostPath, const std::string& value) {
  return setxattr(hostPath.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
}

inline std::string WholeScreen() {
  std::string all;
  for (int row = 1; row <= ScreenRows; ++row) all += ScreenRowText(row);
  return all;
}

// A row of the screen without its trailing blanks.
inline std::string TrimmedRow(int row) {
  std::string text = ScreenRowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What a walk showed in the refusal box that stopped it: the name on its first row
// and the text on its third, each without trailing blanks ("|" between them), or ""
// when no box showed.
struct WalkBox {
  int code = -1;    // the program's exit code
  std::string box;  // "C:\TREE\A.TXT|File access denied"
};

// Runs `walk` on a key script of its own: the walk looks at the keyboard before
// each entry, and the box waits for one key.
inline WalkBox WalkWatchingForABox(const std::function<int()>& walk) {
  UseHeadlessBackend();
  SetTextMode();
  auto box = std::make_shared<std::string>();
  for (int k = 0; k < 400; ++k) {
    HeadlessAction([box] {
      if (box->empty() && ScreenRowText(11).find(" Sys-Error ") != std::string::npos) {
        auto inside = [](int row) {
          std::string text = ScreenText(12, row, 58);
          return text.erase(text.find_last_not_of(' ') + 1);
        };
        *box = inside(12) + "|" + inside(14);
      }
    });
  }
  HeadlessKeys("k");
  for (int k = 0; k < 50; ++k) HeadlessAction([] {});
  WalkBox result;
  result.code = walk();
  result.box = *box;
  return result;
}
