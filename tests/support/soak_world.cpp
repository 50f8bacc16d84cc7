/*
 * Builds a set of files from one seed, lets a second writer alter them, and judges by content what
 * a run left behind. Contents written as fixture or by Change enter one map of known hashes. Check
 * looks up every regular file it walks there, then compares a new picture of the outside with the
 * one the constructor took. The fixture and Change draw on the same random sequence, so a replay
 * needs the same steps in the same order.
 */
#include "support/soak_world.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/soak_random.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t DriveCBytes = 4 << 20;
constexpr std::int64_t DriveDBytes = 2 << 20;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `bytes` as `path` in one rename, as a careful program does: a copy that
// reads the old file meanwhile keeps reading the old file whole. False when the
// disk refused (nothing is left then).
bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".other-tmp";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  // A full disk can show as a short write or as an error of close, so both decide. close stands
  // first in its condition, so that the descriptor is closed even after a failed write.
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = close(fd) == 0 && ok;
  if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

// One draw gives eight bytes, lowest first. A size of 13 takes two draws and drops the last three
// bytes of the second, so a changed size can shift everything drawn after it.
std::string Bytes(SoakRandom& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; i += 8) {
    std::uint64_t x = random.Next();
    for (std::size_t j = i; j < std::min(size, i + 8); ++j, x >>= 8) bytes[j] = static_cast<char>(x);
  }
  return bytes;
}

// Everything of an entry outside the drives that no command may change.
struct EntryPicture {
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  nlink_t links = 0;
  std::int64_t size = 0, modifiedNs = 0, changedNs = 0;
  std::uint64_t hash = 0;  // a file's bytes
  std::string target;      // a link's
  std::string attribute;   // user.DOSATTRIB
  // Compares each field, so a new one joins the check by itself; Difference needs a line of its
  // own for it, or the report names no cause.
  bool operator==(const EntryPicture&) const = default;
};

// What differs between two pictures of an entry, for the report.
std::string Difference(const EntryPicture& a, const EntryPicture& b) {
  std::string text;
  auto note = [&](bool differs, const char* what) {
    if (differs) text += (text.empty() ? "" : ", ") + std::string(what);
  };
  note(a.mode != b.mode, "mode");
  note(a.uid != b.uid || a.gid != b.gid, "owner");
  note(a.links != b.links, "links");
  note(a.size != b.size || a.hash != b.hash, "bytes");
  note(a.modifiedNs != b.modifiedNs, "modified");
  note(a.changedNs != b.changedNs, "changed");
  note(a.target != b.target, "link target");
  note(a.attribute != b.attribute, "attribute");
  return text;
}

std::int64_t Nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

// `st` must come from lstat, so that a link is pictured as itself. The access time is left out,
// because reading the file for its hash may move it.
EntryPicture PictureOf(const std::string& path, const struct stat& st, bool timesToo) {
  EntryPicture p;
  p.mode = st.st_mode;
  p.uid = st.st_uid;
  p.gid = st.st_gid;
  p.links = st.st_nlink;
  if (timesToo) {
    p.modifiedNs = Nanoseconds(st.st_mtim);
    p.changedNs = Nanoseconds(st.st_ctim);
  }
  if (S_ISREG(st.st_mode)) {
    p.size = st.st_size;
    p.hash = ContentHash(ReadAll(path));
  }
  if (S_ISLNK(st.st_mode)) {
    std::error_code ignored;
    p.target = fs::read_symlink(path, ignored).string();
  } else {
    // getxattr follows links and would read the target's attribute, so links do not come here. A
    // missing attribute leaves the string empty.
    char value[64];
    ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
    if (length > 0) p.attribute.assign(value, static_cast<std::size_t>(length));
  }
  return p;
}

// The regular files below `root` (links not followed), sorted, and the folders.
void Walk(const std::string& root, std::vector<std::string>& files, std::vector<std::string>& folders) {
  // A root that cannot be opened adds nothing. Both lists are appended to, and the sort covers
  // what earlier calls put there, so the result does not hang on the order in which the file
  // system lists names.
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // Links are skipped first because is_directory and is_regular_file look through them: a link
    // to a folder would otherwise count as a folder.
    if (it->is_symlink(ignored)) continue;
    if (it->is_directory(ignored)) folders.push_back(it->path().string());
    if (it->is_regular_file(ignored)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
}

std::string Name(const std::string& path) { return fs::path(path).filename().string(); }

// The write test's scratch file: four letters, four digits, ".tmp", in a root.
bool IsScratchName(const std::string& name) {
  if (name.size() != 12 || name.compare(8, 4, ".tmp") != 0) return false;
  for (int i = 0; i < 8; ++i) {
    char c = name[static_cast<std::size_t>(i)];
    if (i < 4 ? (c < 'a' || c > 'z') : (c < '0' || c > '9')) return false;
  }
  return true;
}

}  // namespace

std::uint64_t ContentHash(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // The bytes are taken as unsigned: a negative char would be widened with its high bits set and
  // give another hash.
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

struct SoakWorld::Parts {
  TmpfsFolder c{DriveCBytes};
  TmpfsFolder d{DriveDBytes};
  TempFolder outside;  // ro/ (drive E:), shared/, private/
  SoakRandom random;
  // Entries are added and not removed, since a content may live on in a copy after its file was
  // erased or grown.
  std::map<std::uint64_t, std::int64_t> known;  // content hash -> size
  std::map<std::string, EntryPicture> before;   // outside, by path
  int written = 0;                              // files the other program wrote

  explicit Parts(std::uint64_t seed) : random(seed) {}

  std::string Shared() const { return outside.Join("shared"); }

  // A file of the fixture; one that does not fit on its drive is left out.
  void Make(const std::string& path, std::size_t size) {
    // Drawn before the write is tried, so a file that does not fit uses up as many draws as one
    // that does, and later draws stay the same.
    std::string bytes = Bytes(random, size);
    fs::create_directories(fs::path(path).parent_path());
    if (WriteWhole(path, bytes)) known[ContentHash(bytes)] = static_cast<std::int64_t>(size);
  }

  std::size_t DrawSize() {
    static const std::size_t sizes[] = {1, 2, 13, 100, 511, 512, 4095, 4096, 10239, 10240, 10241,
                                        65520, 65521, 65522, 100000, 131042, 250000, 700000};
    std::size_t size = sizes[random.Below(sizeof sizes / sizeof sizes[0])];
    // The chance is drawn for the two largest sizes alone: 250000 may become 35714, and 700000 may
    // become 100000.
    return size > 200000 && random.Chance(500) ? size / 7 : size;
  }

  void MakeDriveC() {
    static const char* names[] = {"A.TXT", "readme", "notes.md", "a long file name.txt",
                                  "Report 2026 final.docx", "\xc3\xa9t\xc3\xa9.txt", "x",
                                  "CASE.txt", "case.TXT", "data.bin", "PROGRAM.EXE",
                                  "run.bat", "very.long.extension.name", "z9_!.$$$"};
    std::string root = c.Folder().Path();
    for (const char* name : names) {
      if (random.Chance(800)) Make(root + "/" + name, DrawSize());
    }
    // The loop may have left A.TXT out, and the chmod and the link below need it. If it is there,
    // the rename in WriteWhole replaces it.
    Make(root + "/A.TXT", 1 + random.Below(3000));
    Make(root + "/.hidden", DrawSize());
    static const char* deep[] = {"sub/one.txt", "sub/deeper/two.txt", "sub/deeper/three.dat",
                                 "Long Folder Name/inner/four.txt", "tree/a/b/c/five.txt",
                                 "tree/a/six.txt", "tree/seven", "empty/.keep"};
    for (const char* name : deep) Make(root + "/" + name, DrawSize());
    fs::create_directories(root + "/bare");
    // Read-only, hidden and system files, as MS-DOS shows them.
    chmod((root + "/A.TXT").c_str(), 0444);
    chmod((root + "/sub/one.txt").c_str(), 0444);
    setxattr((root + "/tree/seven").c_str(), "user.DOSATTRIB", "0x2", 3, 0);
    if (fs::exists(root + "/data.bin")) setxattr((root + "/data.bin").c_str(), "user.DOSATTRIB", "0x24", 4, 0);
    // Links inside the drive and out of it; a second name of one file.
    fs::create_symlink("A.TXT", root + "/link to a.txt");
    fs::create_symlink("sub", root + "/linkdir");
    fs::create_symlink("nowhere", root + "/dangling");
    fs::create_symlink(Shared(), root + "/outlink");
    fs::create_symlink(Shared() + "/seen.txt", root + "/outfile");
    // Only when six.txt fitted on the drive (a seed of big files leaves it out).
    std::error_code leftOut;
    fs::create_hard_link(root + "/tree/a/six.txt", root + "/sub/hard.txt", leftOut);
  }

  void MakeOutside() {
    Make(outside.Join("ro/ONLY.TXT"), DrawSize());
    Make(outside.Join("ro/folder/inside.txt"), DrawSize());
    Make(outside.Join("shared/seen.txt"), DrawSize());
    Make(outside.Join("shared/more/deep.txt"), DrawSize());
    Make(outside.Join("private/keep.txt"), DrawSize());
    Make(outside.Join("private/folder/also.txt"), DrawSize());
    fs::create_symlink(Shared() + "/seen.txt", outside.Join("private/to-shared"));
    chmod(outside.Join("ro/ONLY.TXT").c_str(), 0444);
  }

  void MakeDriveD() {
    std::string root = d.Folder().Path();
    Make(root + "/on-d.txt", DrawSize());
    Make(root + "/folder/in folder.txt", DrawSize());
    if (random.Chance(500)) Make(root + "/big.bin", 900000);
  }

  // Dates of the seed's own, so that an order by date is the same in every replay.
  void DateEverything() {
    for (const std::string& root : {c.Folder().Path(), d.Folder().Path(), outside.Path()}) {
      std::error_code ignored;
      for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
           it.increment(ignored)) {
        timespec when[2];
        when[0].tv_sec = when[1].tv_sec = 1500000000 + random.Below(200000000);
        when[0].tv_nsec = when[1].tv_nsec = 0;
        // The dates run from 1500000000 to 1699999999 in whole seconds. With AT_SYMLINK_NOFOLLOW a
        // link gets a date of its own; without it the file it leads to would be dated instead, and
        // `dangling` would fail.
        utimensat(AT_FDCWD, it->path().c_str(), when, AT_SYMLINK_NOFOLLOW);
      }
    }
  }

  // Everything outside the drives but "shared", whose files C: may change through
  // its links: of "shared" itself only that it is still a folder of its own.
  std::map<std::string, EntryPicture> PictureOutside() const {
    std::map<std::string, EntryPicture> pictures;
    std::error_code ignored;
    std::string shared = Shared();
    for (auto it = fs::recursive_directory_iterator(outside.Path(), ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      std::string path = it->path().string();
      struct stat st;
      if (lstat(path.c_str(), &st) != 0) continue;
      if (path == shared) {
        // Has to be called before the next increment, which would descend. Files made or removed
        // in this folder alter its times, and subfolders its link count, so the mode alone is
        // kept.
        it.disable_recursion_pending();
        EntryPicture p;
        p.mode = st.st_mode;
        pictures[path] = p;
        continue;
      }
      pictures[path] = PictureOf(path, st, true);
    }
    struct stat st;
    if (lstat(outside.Path().c_str(), &st) == 0) pictures[outside.Path()] = PictureOf(outside.Path(), st, false);
    return pictures;
  }

  // The candidates of a change: the regular files (or folders) on C: and D:.
  std::vector<std::string> Candidates(bool folders) const {
    std::vector<std::string> files, dirs;
    Walk(c.Folder().Path(), files, dirs);
    Walk(d.Folder().Path(), files, dirs);
    return folders ? dirs : files;
  }
};

// The order matters. The Make calls draw from one sequence, so swapping two steps gives another
// world for the same seed. Dating follows all making, because a new entry moves its folder's time,
// and the picture comes last, because dating moves the change time it records.
SoakWorld::SoakWorld(std::uint64_t seed) : parts_(std::make_unique<Parts>(seed)) {
  parts_->MakeOutside();
  parts_->MakeDriveC();
  parts_->MakeDriveD();
  parts_->DateEverything();
  parts_->before = parts_->PictureOutside();
}

SoakWorld::~SoakWorld() = default;

bool SoakWorld::OnTmpfs() const { return parts_->c.Mounted() && parts_->d.Mounted(); }

std::string SoakWorld::DriveC() const { return parts_->c.Folder().Path(); }
std::string SoakWorld::DriveD() const { return parts_->d.Folder().Path(); }

std::string SoakWorld::DriveSpec() const {
  return "A=" + parts_->outside.Join("no-disk") + ";C=" + DriveC() + ";D=" + DriveD() +
         ";E=" + parts_->outside.Join("ro") + ",ro";
}

std::string SoakWorld::Change(const SoakStep& step) {
  Parts& p = *parts_;
  auto pick = static_cast<std::size_t>(step.bytes);
  bool folders = step.kind == SoakStep::RemoveFolder || step.kind == SoakStep::NewFile;
  std::vector<std::string> candidates = p.Candidates(folders);
  // The roots are never removed, but take new files.
  if (step.kind == SoakStep::NewFile) {
    candidates.push_back(DriveC());
    candidates.push_back(DriveD());
  }
  if (candidates.empty()) return "";
  // The empty list has returned already, since a remainder by 0 is undefined. With 5 candidates a
  // pick of 17 takes index 2. The reference is taken after the last push_back, which could have
  // moved the strings.
  const std::string& target = candidates[pick % candidates.size()];
  std::error_code ignored;
  switch (step.kind) {
    case SoakStep::Erase:
      unlink(target.c_str());
      return "erased " + target;
    case SoakStep::Rename: {
      // A pick of 200 gives "renamed 6" with the old extension, as 200 % 97 is 6. A file that has
      // this name already is replaced, as rename does.
      std::string to = fs::path(target).parent_path().string() + "/renamed " + std::to_string(pick % 97) +
                       fs::path(target).extension().string();
      rename(target.c_str(), to.c_str());
      return "renamed " + target + " to " + to;
    }
    case SoakStep::Grow: {
      std::string bytes = ReadAll(target) + Bytes(p.random, 1 + pick % 20000);
      p.known[ContentHash(bytes)] = static_cast<std::int64_t>(bytes.size());
      // The new file takes over this one name: a second hard link, such as sub/hard.txt, keeps the
      // old bytes, which are still known.
      WriteWhole(target, bytes);
      return "grew " + target;
    }
    case SoakStep::RemoveFolder:
      // A link inside the folder is removed and not followed, so what it leads to stays.
      fs::remove_all(target, ignored);
      return "removed " + target;
    default: {
      std::string bytes = Bytes(p.random, 1 + pick % 90000);
      p.known[ContentHash(bytes)] = static_cast<std::int64_t>(bytes.size());
      std::string path = target + "/other " + std::to_string(++p.written) + ".txt";
      WriteWhole(path, bytes);
      return "wrote " + path;
    }
  }
}

std::string SoakWorld::Check(const SoakRunEnd& end) {
  Parts& p = *parts_;
  std::vector<std::string> files, folders;
  Walk(DriveC(), files, folders);
  Walk(DriveD(), files, folders);
  Walk(p.Shared(), files, folders);
  // The one instant the README names: between the flush of a copy that replaces a
  // file and its rename (or the erase of its name after a failed rename).
  bool copyMayStay = (end.killed && (end.killedAnywhere || end.killAtCopyEnd)) || end.unlinkFault;
  // Wider than the rule for copies: any kill or armed fault excuses a scratch file, wherever it
  // struck.
  bool scratchMayStay = end.killed || end.faulted;
  if (std::getenv("KX_SOAK_VERBOSE") != nullptr) {
    for (const std::string& file : files) std::fprintf(stderr, "  %s %lld\n", file.c_str(), static_cast<long long>(fs::file_size(file)));
  }
  for (const std::string& file : files) {
    std::string name = Name(file);
    std::string bytes = ReadAll(file);
    bool whole = p.known.count(ContentHash(bytes)) != 0;
    if (name.rfind(".kx-copy-", 0) == 0) {
      if (!copyMayStay) return "copy left: a hidden copy " + file + " stayed";
      if (!whole) return "copy left: the hidden copy " + file + " is not whole";
      // Removed so that a Check after a later run without a kill does not report it again.
      unlink(file.c_str());
      continue;
    }
    bool inRoot = fs::path(file).parent_path() == DriveC() || fs::path(file).parent_path() == DriveD();
    // An empty file of such a name in a subfolder or in "shared" is no scratch file and goes on to
    // the content test, as does one that holds bytes.
    if (bytes.empty() && inRoot && IsScratchName(name)) {
      if (!scratchMayStay) return "scratch left: the write test's " + file + " stayed";
      unlink(file.c_str());
      continue;
    }
    // The fixture and Change write at least one byte each time, so an empty file is not known and
    // is reported below.
    if (whole) continue;
    std::string note;
    // A hint by size alone: a file of 99 bytes gets it when some known content has 100.
    for (const auto& [hash, size] : p.known) {
      if (size == static_cast<std::int64_t>(bytes.size()) + 1) note = " (a known file has one byte more)";
    }
    return "content: " + file + " holds " + std::to_string(bytes.size()) + " bytes of no known file" + note;
  }
  // Leftovers removed from "shared" above do not show here, as only that folder's mode is
  // pictured.
  std::map<std::string, EntryPicture> now = p.PictureOutside();
  for (const auto& [path, picture] : p.before) {
    auto it = now.find(path);
    if (it == now.end()) return "outside: " + path + " is gone";
    if (!(it->second == picture)) return "outside: " + path + " changed (" + Difference(picture, it->second) + ")";
  }
  for (const auto& [path, picture] : now) {
    if (p.before.count(path) == 0) return "outside: " + path + " appeared";
  }
  return "";
}
