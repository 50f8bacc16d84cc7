// A real temporary folder for a test, removed with everything in it when the
// test ends. Files are made with host names (UTF-8) relative to the folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's absolute host path, without a closing slash.
  const std::string& Path() const { return path_; }
  // Path() + "/" + relative.
  std::string Join(std::string_view relative) const;

  // Makes a file (and the folders above it) holding `contents`.
  void MakeFile(std::string_view relative, std::string_view contents = {});
  // Makes a file of `size` bytes, all 'x'.
  void MakeFileOfSize(std::string_view relative, std::int64_t size);
  void MakeFolder(std::string_view relative);
  bool Exists(std::string_view relative) const;
  std::string Read(std::string_view relative) const;
  // Sets the modification time, in seconds since the epoch.
  void SetModified(std::string_view relative, std::int64_t epochSeconds);

 private:
  std::string path_;
};

// Sets or clears the inode flags `flags` (FS_IMMUTABLE_FL for chattr +i,
// FS_APPEND_FL for +a) of a host file or folder; false where the host refuses (not
// the super-user, or a file system without them).
bool SetInodeFlags(const std::string& path, int flags, bool on);
