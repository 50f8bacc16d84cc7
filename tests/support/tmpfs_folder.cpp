#include "support/tmpfs_folder.h"

#include <sys/mount.h>
#include <unistd.h>

TmpfsFolder::TmpfsFolder(std::int64_t bytes, std::string_view more) {
  if (geteuid() != 0) return;
  std::string options = "size=" + std::to_string(bytes);
  if (!more.empty()) options += "," + std::string(more);
  mounted_ = mount("tmpfs", folder_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TmpfsFolder::~TmpfsFolder() {
  // Lazily: a test that failed halfway may still hold a descriptor in it.
  if (mounted_) umount2(folder_.Path().c_str(), MNT_DETACH);
}
