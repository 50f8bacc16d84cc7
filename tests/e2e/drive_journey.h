// Journeys under the loader on a real drive of the matrix (support/drive_matrix.h):
// D: is the drive, C: a folder of the machine's own disk beside it, kx starts in
// D:\. The steps type what a user types and wait for what the user would see; the
// results are read where the files really are (the drive's store).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "loader/shell_quote.h"
#include "support/drive_matrix.h"
#include "support/sample_texts.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

inline const std::string JourneyLoader = std::string(KX_BUILD_DIR) + "/kx";

// Polls until `holds`, for as long as a loaded machine may need.
inline bool EventuallyHolds(const std::function<bool()>& holds, int timeoutMs = 20000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class DriveJourney {
 public:
  explicit DriveJourney(DriveKind kind) : drive(kind) {}

  // What every journey needs; a message when something is missing.
  std::string Missing() const {
    if (access(JourneyLoader.c_str(), X_OK) != 0) return "no loader at " + JourneyLoader;
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) return "no tmux";
    if (!drive.Mounted()) return "no " + DriveKindName(drive.Kind()) + " drive: " + drive.Problem();
    return "";
  }

  // kx in D:\ (in C:\ with `inC`; then `after`, a shell command, once it has
  // ended), showing `shown`.
  void Start(const std::string& shown, const std::string& after = "", bool inC = false) {
    std::string command = QuoteForShell(JourneyLoader);
    if (!after.empty()) command += "; " + after;
    current = inC ? 'C' : 'D';
    session = std::make_unique<TmuxSession>(
        command, inC ? c.Path() : drive.Path(),
        std::vector<std::string>{"KX_DRIVES=C=" + c.Path() + ";D=" + drive.Path(), "COMSPEC=/bin/sh",
                                 "SHELL=/bin/sh", "HOME=" + c.Path(), "TZ=UTC"});
    ASSERT_TRUE(session->Started());
    See(shown);
  }

  // Waits until the screen shows `text`.
  void See(const std::string& text) { ASSERT_TRUE(session->WaitFor(text, 20000)) << text << "\n" << session->Screen(); }
  void Keys(const std::vector<std::string>& keys) { session->SendKeys(keys); }
  // Keys, then waits for `text`.
  void Step(const std::vector<std::string>& keys, const std::string& text) {
    Keys(keys);
    See(text);
  }
  void Menu(const std::string& menuKey, const std::string& item, const std::string& letter) {
    Step({menuKey}, item);
    Keys({letter});
  }
  // Replaces the text of the line editor by `text`.
  void Retype(const std::string& text) {
    for (int i = 0; i < 12; ++i) Keys({"BSpace"});
    session->Type(text);
    Keys({"Enter"});
  }
  // Chooses drive `letter` in the drive choice (C: left of D:), then the selector's
  // directory: `down` Downs and Enter, or Esc for the directory it starts in.
  void ChooseDestination(char letter, int down) {
    See(" Select a drive ");
    if (letter != current) Keys({letter < current ? "Left" : "Right"});
    Keys({"Enter"});
    See(std::string("Current Directory : ") + letter + ":\\");
    for (int i = 0; i < down; ++i) Keys({"Down"});
    Keys({down > 0 ? "Enter" : "Escape"});
  }
  // Answers the box that shows `text` with a key, until it is gone: a box that
  // beeps throws away the keys that come during its tone.
  void Dismiss(const std::string& text) {
    for (int tries = 0; tries < 20; ++tries) {
      Keys({"x"});
      if (EventuallyHolds([&] { return session->Screen().find(text) == std::string::npos; }, 1000)) return;
    }
    ADD_FAILURE() << "the box stays: " << text << "\n" << session->Screen();
  }
  // Esc on the panel: kx ends with 0.
  void Quit() {
    See(std::string(1, current) + ":\\*.*");
    Keys({"Escape"});
    EXPECT_EQ(session->WaitForExit(20000), 0) << session->Screen();
  }

  // On the drive's store.
  bool Holds(const std::string& relative, const std::string& bytes) {
    return drive.Store().Exists(relative) && drive.Store().Read(relative) == bytes;
  }
  bool IsDirectory(const std::string& relative) {
    struct stat st;
    return stat(drive.Store().Join(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  std::vector<std::string> Names(const std::string& relative = "") {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive.Store().Join(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  MatrixDrive drive;
  TempFolder c;
  char current = 'D';                    // the drive kx started on
  std::unique_ptr<TmuxSession> session;  // last: it goes first, before the drive
};
