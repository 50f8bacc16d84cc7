/*
 * Mounts a file system of a chosen kind on a temporary folder and takes it away again. The
 * constructor runs Make, which enters a private mount namespace, mounts directly, from a loop
 * image or through a FUSE program kept as a child, and then checks type and read-only flag. A
 * failure leaves its reason in problem_ and undoes what was done so far. For sshfs the server has
 * to listen before the mount starts. The methods that start, stop, freeze and remount share
 * server_ and daemon_, where a value of 0 or below means that no such process is held.
 */
#include "support/drive_matrix.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/eventually.h"

namespace {

// The f_type values statfs reports. ext2 and ext3 share the ext4 number, and FUSE file systems
// share one, so bindfs and sshfs look alike here.
constexpr long Ext4Magic = 0xEF53, TmpfsMagic = 0x01021994, XfsMagic = 0x58465342,
               BtrfsMagic = 0x9123683E, FuseMagic = 0x65735546;

// Enters a mount namespace of the process's own, once: what is mounted from then on
// is private to the process and its children, and goes with them.
bool EnterPrivateMountNamespace(std::string& why) {
  // The outcome is kept for the whole process: later drives reuse the namespace, or get the same
  // reason again without another try.
  static int entered = 0;  // 0 not yet, 1 done, -1 failed
  static std::string failure;
  if (entered == 0) {
    if (unshare(CLONE_NEWNS) != 0) {
      failure = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      // Where / is shared, a new namespace alone would still pass its mounts on to the host, so a
      // failure here counts as a failure of the whole step.
      failure = std::string("making / private: ") + std::strerror(errno);
    }
    entered = failure.empty() ? 1 : -1;
  }
  why = failure;
  return entered == 1;
}

// Looks in the kernel's table and not at the path itself, so a FUSE mount that no longer answers
// cannot block it. The fifth field is the mount point, compared as text.
bool IsMountPoint(const std::string& path) {
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (point == path) return true;
  }
  return false;
}

// Gives 0 when statfs fails, which equals none of the constants above.
long FileSystemType(const std::string& path) {
  struct statfs fs;
  return statfs(path.c_str(), &fs) == 0 ? static_cast<long>(fs.f_type) : 0;
}

// Starts `argv` with its output in `log`; the child is killed when the test process
// ends, whatever way it ends.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
  pid_t parent = getpid();
  pid_t child = fork();
  if (child != 0) return child;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the parent died before prctl took effect, no signal would ever come; the changed parent id
  // shows that case.
  if (getppid() != parent) _exit(127);
  int in = open("/dev/null", O_RDONLY);
  // Appending lets several commands share one log, as mkfs and mount do in MountImage.
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (in >= 0) dup2(in, 0);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when execvp fails; callers see it as an ordinary exit with a code other than 0.
  _exit(127);
}

// A true result has also reaped the child, so its pid may belong to another process later. Callers
// then set their field to -1 instead of killing it.
bool HasExited(pid_t pid) {
  int status;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// Runs `argv` to its end; true when it exited with 0.
bool Run(const std::vector<std::string>& argv, const std::string& log) {
  pid_t child = Spawn(argv, log);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Resetting the caller's pid makes a second call do nothing, so a number the system has reused is
// never hit.
void KillAndReap(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// The processes below `pid` (its children, theirs, ...).
std::vector<pid_t> DescendantsOf(pid_t pid) {
  std::vector<std::pair<pid_t, pid_t>> parents;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    pid_t p = std::atoi(entry.path().filename().c_str());
    if (p <= 0) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The command name stands in parentheses and may itself hold spaces or ')', so the last ')'
    // counts. From "42 (a) b) S 7" the rest is "S 7": state S, parent 7.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    parents.push_back({p, parent});
  }
  std::vector<pid_t> family{pid};
  // The list grows while it is walked, hence the index and no iterator. With 11 a child of 10 and
  // 12 a child of 11, starting at 10 gives 10, 11, 12; the start itself is then dropped.
  for (std::size_t i = 0; i < family.size(); ++i) {
    for (auto [p, parent] : parents) {
      if (parent == family[i]) family.push_back(p);
    }
  }
  family.erase(family.begin());
  return family;
}

// Binding to port 0 lets the kernel pick a free one. The socket is closed before the port is used,
// so another process may take it meanwhile; StartSshServer therefore tries up to three times. 0
// means failure.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

bool Listens(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool up = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return up;
}

std::string Tail(const std::string& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  return all.size() > 600 ? all.substr(all.size() - 600) : all;
}

}  // namespace

std::vector<DriveKind> AllDriveKinds() {
  return {DriveKind::Tmpfs,        DriveKind::Ext4,   DriveKind::Xfs,  DriveKind::Btrfs,
          DriveKind::ReadOnlyBind, DriveKind::Bindfs, DriveKind::Sshfs};
}

std::string DriveKindName(DriveKind kind) {
  switch (kind) {
    case DriveKind::Tmpfs: return "Tmpfs";
    case DriveKind::Ext4: return "Ext4";
    case DriveKind::Xfs: return "Xfs";
    case DriveKind::Btrfs: return "Btrfs";
    case DriveKind::ReadOnlyBind: return "ReadOnlyBind";
    case DriveKind::Bindfs: return "Bindfs";
    case DriveKind::Sshfs: return "Sshfs";
  }
  return "?";
}

MatrixDrive::MatrixDrive(DriveKind kind) : kind_(kind) {
  mounted_ = Make();
  if (!mounted_) Undo();
}

// The members, with their temporary folders, are destroyed only after this body, so the unmount
// comes before them.
MatrixDrive::~MatrixDrive() { Undo(); }

bool MatrixDrive::KeepsUserAttributes() const { return kind_ != DriveKind::Sshfs; }

// Returns false so that a step can record its reason and give up in one statement.
bool MatrixDrive::Fail(const std::string& why) {
  problem_ = why;
  return false;
}

bool MatrixDrive::Make() {
  if (geteuid() != 0) return Fail("mounting needs root");
  std::string why;
  if (!EnterPrivateMountNamespace(why)) return Fail(why);
  const std::string& path = mount_.Path();
  long expected = 0;
  switch (kind_) {
    case DriveKind::Tmpfs:
      if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256m") != 0) {
        return Fail(std::string("mount tmpfs: ") + std::strerror(errno));
      }
      mountedHere_ = true;
      expected = TmpfsMagic;
      break;
    case DriveKind::Ext4:
      // The machine's own disk where that is ext4, else an image of it.
      if (FileSystemType(path) != Ext4Magic && !MountImage("mkfs.ext4", 64 << 20)) return false;
      // When the folder already lies on ext4 nothing is mounted: mountedHere_ is not set and Undo
      // has nothing to unmount.
      expected = Ext4Magic;
      break;
    case DriveKind::Xfs:
      // Recent mkfs.xfs refuses file systems under 300 MB, so a much smaller image would fail
      // here.
      if (!MountImage("mkfs.xfs", std::int64_t{320} << 20)) return false;
      expected = XfsMagic;
      break;
    case DriveKind::Btrfs:
      if (!MountImage("mkfs.btrfs", std::int64_t{256} << 20)) return false;
      expected = BtrfsMagic;
      break;
    case DriveKind::ReadOnlyBind:
      backing_ = std::make_unique<TempFolder>();
      if (mount(backing_->Path().c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return Fail(std::string("bind mount: ") + std::strerror(errno));
      }
      // Set before the remount, so that a refused remount still gets its bind mount undone. The
      // second call is needed because the kernel ignores MS_RDONLY while making a bind mount.
      mountedHere_ = true;
      if (mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        return Fail(std::string("read-only remount: ") + std::strerror(errno));
      }
      // A bind mount reports the type of the file system behind it, which depends on where
      // temporary folders lie.
      expected = FileSystemType(backing_->Path());
      break;
    case DriveKind::Bindfs:
      backing_ = std::make_unique<TempFolder>();
      scratch_ = std::make_unique<TempFolder>();
      if (!MountFuse()) return false;
      expected = FuseMagic;
      break;
    case DriveKind::Sshfs:
      backing_ = std::make_unique<TempFolder>();
      scratch_ = std::make_unique<TempFolder>();
      if (!StartSshServer() || !MountFuse()) return false;
      expected = FuseMagic;
      break;
  }
  if (FileSystemType(path) != expected) {
    return Fail("the mount is not of the expected type: " + std::to_string(FileSystemType(path)));
  }
  struct statvfs fs;
  bool readOnly = statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
  // Equal values mean a contradiction: read-only though it should be writable, or writable though
  // it should not. A failed statvfs counts as writable.
  if (readOnly == Writable()) return Fail("the mount's read-only flag is not as expected");
  return true;
}

bool MatrixDrive::MountImage(const char* mkfs, std::int64_t bytes) {
  scratch_ = std::make_unique<TempFolder>();
  std::string image = scratch_->Join("disk.img");
  std::string log = scratch_->Join("mount.log");
  int fd = open(image.c_str(), O_CREAT | O_RDWR, 0600);
  // ftruncate only sets the size, so the image takes up disk space just for the blocks written
  // later.
  if (fd < 0 || ftruncate(fd, bytes) != 0) {
    if (fd >= 0) close(fd);
    return Fail("cannot make the image " + image);
  }
  close(fd);
  std::vector<std::string> format{mkfs, "-q"};
  if (std::string(mkfs) == "mkfs.ext4") format.push_back("-F");
  format.push_back(image);
  if (!Run(format, log)) return Fail(std::string(mkfs) + " failed: " + Tail(log));
  // The mount program sets up the loop device, which the bare system call does not. As a child it
  // shares this process's mount namespace, so the mount appears here.
  if (!Run({"mount", "-o", "loop", image, mount_.Path()}, log)) {
    return Fail("mount -o loop failed: " + Tail(log));
  }
  mountedHere_ = true;
  return true;
}

bool MatrixDrive::StartSshServer() {
  std::string log = scratch_->Join("keys.log");
  for (const char* key : {"host_key", "user_key"}) {
    if (!Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", scratch_->Join(key)}, log)) {
      return Fail("ssh-keygen failed: " + Tail(log));
    }
  }
  scratch_->MakeFile("authorized_keys", scratch_->Read("user_key.pub"));
  // sshd wants its privilege separation folder, which only its service makes.
  mkdir("/run/sshd", 0755);
  if (access("/usr/sbin/sshd", X_OK) != 0) return Fail("no /usr/sbin/sshd (openssh-server)");
  for (int attempt = 0; attempt < 3; ++attempt) {
    port_ = FreePort();
    if (StartServer()) return true;
  }
  return Fail("sshd did not start: " + Tail(scratch_->Join("sshd.log")));
}

// Can be called again after StopServer: port and keys are unchanged, so an sshfs that reconnects
// finds the same server.
bool MatrixDrive::StartServer() {
  if (kind_ != DriveKind::Sshfs || server_ > 0) return false;
  std::string config = scratch_->Join("sshd_config");
  scratch_->MakeFile("sshd_config",
                     "ListenAddress 127.0.0.1\nPort " + std::to_string(port_) +
                         "\nHostKey " + scratch_->Join("host_key") +
                         "\nAuthorizedKeysFile " + scratch_->Join("authorized_keys") +
                         "\nPidFile none\nUsePAM no\nPasswordAuthentication no\n"
                         "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                         "StrictModes no\nLogLevel ERROR\nSubsystem sftp internal-sftp\n");
  // With -D sshd stays in the foreground, so server_ is the listening process itself and not a
  // parent that has already left.
  server_ = Spawn({"/usr/sbin/sshd", "-D", "-e", "-f", config}, scratch_->Join("sshd.log"));
  pid_t server = server_;
  int port = port_;
  bool exited = false;
  bool up = Eventually([&] {
    exited = HasExited(server);
    return exited || Listens(port);
  });
  if (up && !exited) return true;
  // HasExited has already reaped it, so the pid is cleared before KillAndReap, which then only
  // acts on a server that ran but never listened in time.
  if (exited) server_ = -1;
  KillAndReap(server_);
  return false;
}

bool MatrixDrive::StopServer() {
  if (server_ <= 0) return false;
  // Sessions are processes of their own and would outlive the listener. They are looked up first,
  // because once it is dead they get another parent and can no longer be found through it.
  for (pid_t pid : DescendantsOf(server_)) kill(pid, SIGKILL);
  KillAndReap(server_);
  return true;
}

bool MatrixDrive::MountFuse() {
  std::string log = scratch_->Join("fuse.log");
  std::vector<std::string> argv;
  if (kind_ == DriveKind::Bindfs) {
    argv = {"bindfs", "-f", backing_->Path(), mount_.Path()};
  } else {
    // BatchMode makes ssh fail instead of asking, and the host key made for this drive is accepted
    // without being stored. With -f the program stays in the foreground, so daemon_ is the process
    // that serves the mount.
    argv = {"sshfs", "-f", "-p", std::to_string(port_),
            "-o", "reconnect,BatchMode=yes,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null",
            "-o", "LogLevel=ERROR,IdentityFile=" + scratch_->Join("user_key"),
            "root@127.0.0.1:" + backing_->Path(), mount_.Path()};
  }
  daemon_ = Spawn(argv, log);
  pid_t daemon = daemon_;
  std::string path = mount_.Path();
  bool exited = false;
  bool up = Eventually([&] {
    exited = HasExited(daemon);
    return exited || IsMountPoint(path);
  });
  if (exited) daemon_ = -1;
  if (!up || exited) return Fail(argv[0] + " did not mount: " + Tail(log));
  mountedHere_ = true;
  return true;
}

// The mount itself stays in place and mountedHere_ stays true, so access to the drive fails until
// Remount or Undo.
bool MatrixDrive::KillDaemon() {
  if (daemon_ <= 0) return false;
  KillAndReap(daemon_);
  return true;
}

// Stopped processes keep their connections open, so requests wait instead of failing. The server's
// sessions are stopped too, since they serve the connections already made. SIGKILL still ends a
// stopped process, so Undo works afterwards.
bool MatrixDrive::Freeze(bool server) {
  pid_t pid = server ? server_ : daemon_;
  if (pid <= 0) return false;
  if (server) {
    for (pid_t child : DescendantsOf(pid)) kill(child, SIGSTOP);
  }
  return kill(pid, SIGSTOP) == 0;
}

bool MatrixDrive::Remount() {
  if (kind_ != DriveKind::Bindfs && kind_ != DriveKind::Sshfs) return false;
  KillAndReap(daemon_);
  // The old entry must leave the mount table first: MountFuse waits for the path to appear there
  // and would take the old mount for the new one.
  umount2(mount_.Path().c_str(), MNT_DETACH);
  mountedHere_ = false;
  return MountFuse();
}

void MatrixDrive::Undo() {
  // Lazily: a program of a failed test may still stand in the drive.
  if (mountedHere_) umount2(mount_.Path().c_str(), MNT_DETACH);
  // Clearing the flag lets Undo run twice, as it does when the constructor fails and the
  // destructor follows.
  mountedHere_ = false;
  KillAndReap(daemon_);
  StopServer();
}
