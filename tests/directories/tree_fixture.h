// The tree tests' common ground: a headless console in text mode over a temporary
// folder as drive C:, current at its root.
#pragma once

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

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
