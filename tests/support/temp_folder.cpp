/*
 * Makes a folder of its own under the system's temporary path, and resolves the relative names
 * given to its methods through Join. A failed set-up step throws and so stops the test, while the
 * destructor passes over errors. SetInodeFlags works on any host path; an immutable flag it set
 * must be cleared before the folder's destructor runs, since not even root can remove such a file.
 */
#include "support/temp_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "kx-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in `pattern`, which the next line then reads.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = fs::canonical(pattern).string();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Give write permission back first, so read-only folders of a test go too.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Setting permissions follows links and would change a target outside the folder. A subfolder
    // gets its permissions back before the increment opens it.
    if (!it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

std::string TempFolder::Join(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void TempFolder::MakeFile(std::string_view relative, std::string_view contents) {
  fs::path file = Join(relative);
  fs::create_directories(file.parent_path());
  // A file a test made read-only is made again as root would: an ordinary user
  // first needs the write permission back.
  std::error_code ignored;
  if (fs::is_regular_file(fs::symlink_status(file, ignored)) && access(file.c_str(), W_OK) != 0) {
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void TempFolder::MakeFileOfSize(std::string_view relative, std::int64_t size) {
  MakeFile(relative, std::string(static_cast<std::size_t>(size), 'x'));
}

void TempFolder::MakeFolder(std::string_view relative) { fs::create_directories(Join(relative)); }

bool TempFolder::Exists(std::string_view relative) const {
  std::error_code ignored;
  // The link itself is looked at, so a dangling link exists too.
  return fs::exists(fs::symlink_status(Join(relative), ignored));
}

std::string TempFolder::Read(std::string_view relative) const {
  std::ifstream in(Join(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void TempFolder::SetModified(std::string_view relative, std::int64_t epochSeconds) {
  struct timeval times[2] = {{static_cast<time_t>(epochSeconds), 0},
                             {static_cast<time_t>(epochSeconds), 0}};
  if (utimes(Join(relative).c_str(), times) != 0) throw std::runtime_error("utimes failed");
}

bool SetInodeFlags(const std::string& path, int flags, bool on) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int now = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &now) == 0;
  // The other flags are kept: with 0x30 set, clearing 0x10 leaves 0x20. If the read failed,
  // nothing is written back.
  now = on ? (now | flags) : (now & ~flags);
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &now) == 0;
  close(fd);
  return done;
}
