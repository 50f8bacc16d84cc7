// Journeys under the loader on a real drive of the matrix (support/drive_matrix.h):
// D: is the drive, C: a folder of the machine's own disk beside it, kx starts in
// D:\. The steps type what a user types and wait for what the user would see; the
// results are read where the files really are (the drive's store).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "support/drive_matrix.h"
#include "support/journey.h"
#include "support/sample_texts.h"
#include "support/temp_folder.h"

class DriveJourney : public Journey {
 public:
  explicit DriveJourney(DriveKind kind) : drive(kind) {}
  // The session goes first: kx must not stand on the drive while it is undone.
  ~DriveJourney() override { session.reset(); }

  // What every journey needs, and the drive.
  void SetUp() override {
    Journey::SetUp();
    TEST_NEEDS(drive.Mounted()) << DriveKindName(drive.Kind()) << " drive: " << drive.Problem();
  }

  // kx in D:\ (in C:\ with `inC`; then `after`, a shell command, once it has
  // ended), showing `shown`.
  void Start(const std::string& shown, const std::string& after = "", bool inC = false) {
    std::string command = QuoteForShell(LoaderPath());
    if (!after.empty()) command += "; " + after;
    current = inC ? 'C' : 'D';
    Journey::Start(command, inC ? c.Path() : drive.Path(),
                   {"KX_DRIVES=C=" + c.Path() + ";D=" + drive.Path(), "COMSPEC=/bin/sh",
                    "SHELL=/bin/sh", "HOME=" + c.Path(), "TZ=UTC"},
                   shown);
  }

  // Waits until the screen shows `text`.
  void See(const std::string& text) { ASSERT_TRUE(session->WaitFor(text)) << text << "\n" << session->Screen(); }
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
  // beeps throws away the keys that come during its tone, so another key goes
  // each time kx has read the one before while the box still shows.
  void Dismiss(const std::string& text) {
    bool gone = Eventually([&] {
      if (session->Screen().find(text) == std::string::npos) return true;
      if (session->UnreadInput() == 0) Keys({"x"});
      return false;
    });
    EXPECT_TRUE(gone) << "the box stays: " << text << "\n" << session->Screen();
  }
  // Esc on the panel: kx ends with 0.
  void Quit() {
    See(std::string(1, current) + ":\\*.*");
    Journey::Quit();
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
  char current = 'D';  // the drive kx started on
};
