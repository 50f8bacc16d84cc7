// Real drives of the file systems people keep their files on, made by a test as
// root: tmpfs, ext4, xfs and btrfs (on loop images), a read-only bind mount, a
// bindfs drive and an sshfs drive to an ssh server of the test's own on 127.0.0.1.
//
// Every mount is made in a mount namespace private to the test process, which the
// first drive enters: the mounts are seen by the process and by what it starts
// (tmux and the programs under test), and they all go with the last of those
// processes, also when a test fails or the process dies without its destructors.
// The servers and FUSE daemons are children of the test process that die with it.
// The destructor undoes the drive at once.
//
// Which host calls each kind supports is what the tests are about: sshfs has no
// user extended attributes, no O_TMPFILE and no RENAME_NOREPLACE; bindfs keeps
// extended attributes but has neither of the other two; the others have them all.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/requirement.h"
#include "support/temp_folder.h"

enum class DriveKind { Tmpfs, Ext4, Xfs, Btrfs, ReadOnlyBind, Bindfs, Sshfs };

// Every kind, in the order above.
std::vector<DriveKind> AllDriveKinds();
// A name for test names and messages ("Sshfs").
std::string DriveKindName(DriveKind kind);

class MatrixDrive {
 public:
  explicit MatrixDrive(DriveKind kind);
  ~MatrixDrive();
  MatrixDrive(const MatrixDrive&) = delete;
  MatrixDrive& operator=(const MatrixDrive&) = delete;

  // False when the drive could not be made; Problem() says why (tests then end
  // on TEST_NEEDS(drive.Mounted()) << drive.Problem(), which fails under CI).
  bool Mounted() const { return mounted_; }
  const std::string& Problem() const { return problem_; }
  DriveKind Kind() const { return kind_; }

  // The folder the program is given as the drive: the root of the mount.
  const std::string& Path() const { return mount_.Path(); }
  // Where the files really are: the mount itself, or the folder behind it (the
  // ssh server's folder, the source of a bind mount or of bindfs). Tests make
  // their files and check the program's work there, as the other machine or the
  // owner of the disk would see them.
  TempFolder& Store() { return backing_ ? *backing_ : mount_; }

  bool Writable() const { return kind_ != DriveKind::ReadOnlyBind; }
  // Whether user.* extended attributes can be stored.
  bool KeepsUserAttributes() const;

  // The ssh server and its sessions killed (sshfs only): the mount stays, and its
  // calls fail until StartServer, after which sshfs reconnects by itself.
  bool StopServer();
  bool StartServer();
  // The FUSE daemon killed (sshfs, bindfs): every call on the mount then fails
  // with ENOTCONN, until Remount puts a new daemon in its place.
  bool KillDaemon();
  bool Remount();
  // The drive stops answering without going away yet: the ssh server and its
  // sessions (`server`) or the FUSE daemon are stopped (SIGSTOP), so that calls
  // on the drive wait, until StopServer or KillDaemon ends them.
  bool Freeze(bool server);

 private:
  bool Make();
  bool MountFuse();
  bool MountImage(const char* mkfs, std::int64_t bytes);
  bool StartSshServer();
  void Undo();
  bool Fail(const std::string& why);

  DriveKind kind_;
  TempFolder mount_;                      // the mount point
  std::unique_ptr<TempFolder> backing_;   // what lies behind a FUSE or bind mount
  std::unique_ptr<TempFolder> scratch_;   // images, keys, server configuration
  bool mounted_ = false;
  bool mountedHere_ = false;  // a mount stands on mount_ (ext4 on / has none)
  std::string problem_;
  pid_t daemon_ = -1;  // the FUSE daemon
  pid_t server_ = -1;  // the ssh server
  int port_ = 0;
};
