// SPDX-License-Identifier: MIT
// The waveform file on POSIX: every system call of the load and the save is in this file.
#include "waveform/waveform_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "base/errors.h"
#include "base/system_io_posix.h"
#include "waveform/temporary_name.h"

namespace korvane {

namespace {

constexpr const char* kCannotOpen = "Cannot open file";
constexpr const char* kCannotCreate = "Cannot create file";
constexpr const char* kCannotWrite = "Cannot write file";

[[noreturn]] void Fail(const char* what, const std::string& path, const std::string& reason) {
  throw EFileError(std::string(what) + " \"" + path + "\". " + reason);
}

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
  Fail(what, path, std::generic_category().message(error));
}

// A folder with the system's text; a device, FIFO or socket, for which the system has none,
// with kNotARegularFile.
void RequireRegularFile(const struct stat& status, const char* what, const std::string& path) {
  if (S_ISDIR(status.st_mode)) Fail(what, path, EISDIR);
  if (!S_ISREG(status.st_mode)) Fail(what, path, kNotARegularFile);
}

int OpenFile(const std::string& path, int flags, mode_t mode = 0) {
  return RetryInterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}

// A descriptor that is closed when it goes out of scope, unless closed before.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false (with errno set) when the close reports a failure.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Opens a file that must be a regular one without blocking: a FIFO or a device could hold
// the open or the first read for good. The name is looked at before the open, so a device
// is not even opened (opening a serial port can reset the board behind it), and the open
// file again, since the name may have changed in between.
Descriptor OpenRegularFile(const std::string& path, int flags, const char* what) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) Fail(what, path, errno);
  RequireRegularFile(status, what, path);
  Descriptor fd(OpenFile(path, flags | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) Fail(what, path, errno);
  if (::fstat(fd.get(), &status) != 0) Fail(what, path, errno);
  RequireRegularFile(status, what, path);
  return fd;
}

// A temporary file in a folder; removed again unless it was renamed over its target.
class TempFile {
 public:
  // Made with the mode that a new file gets; fd() < 0, with errno set, when the folder
  // takes no new file.
  explicit TempFile(const std::string& folder) : fd_(Create(folder)) {}
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  Descriptor& fd() { return fd_; }
  const std::string& path() const { return path_; }
  void Kept() { path_.clear(); }

 private:
  int Create(const std::string& folder) {
    int fd = -1;
    const bool done = WithFreshTemporaryName(folder, '/', [&](const std::string& name) {
      fd = OpenFile(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd >= 0) path_ = name;
      return fd >= 0 || errno != EEXIST;
    });
    if (!done) errno = EEXIST;
    return fd;
  }

  std::string path_;
  Descriptor fd_;
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What a save writes: the file that path names once every symbolic link is followed, and
// that file's status when it exists. A link stays a link.
struct SaveTarget {
  std::string name;
  bool exists = false;
  struct stat status {};
};

// The name at the end of a chain of symbolic links that ends nowhere.
std::string EndOfDanglingLinks(const std::string& path) {
  std::string name = path;
  // As many links as the system follows itself before it reports a loop.
  for (int links = 0; links <= 40; ++links) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
    char to[PATH_MAX];
    const ssize_t n = ::readlink(name.c_str(), to, sizeof to);
    if (n < 0) Fail(kCannotCreate, path, errno);
    if (static_cast<size_t>(n) == sizeof to) Fail(kCannotCreate, path, ENAMETOOLONG);
    const std::string next(to, static_cast<size_t>(n));
    name = next.starts_with('/') ? next : FolderOf(name) + "/" + next;
  }
  Fail(kCannotCreate, path, ELOOP);
}

SaveTarget FindSaveTarget(const std::string& path) {
  SaveTarget target;
  if (::stat(path.c_str(), &target.status) == 0) {
    target.exists = true;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) Fail(kCannotCreate, path, errno);
    target.name = real;
    std::free(real);
  } else if (errno == ENOENT) {
    target.name = EndOfDanglingLinks(path);
  } else {
    Fail(kCannotCreate, path, errno);  // a loop of links, a folder that may not be searched
  }
  return target;
}

void WriteAndFlush(Descriptor& fd, const std::string& path, const std::string& bytes) {
  if (!WriteAll(fd.get(), bytes.data(), bytes.size())) Fail(kCannotWrite, path, errno);
  if (::fsync(fd.get()) != 0) Fail(kCannotWrite, path, errno);
  if (!fd.Close()) Fail(kCannotWrite, path, errno);
}

// Truncates and writes the file that is there, as a plain create would: the one way to keep
// its other names, or where its folder takes no new file. A failing write leaves what was
// written.
void WriteInPlace(const std::string& path, const std::string& bytes) {
  Descriptor fd = OpenRegularFile(path, O_WRONLY, kCannotCreate);
  if (::ftruncate(fd.get(), 0) != 0) Fail(kCannotCreate, path, errno);
  WriteAndFlush(fd, path, bytes);
}

// Gives the temporary file the owner, group and permissions of the file it replaces. Root
// may give any owner and group, another user at most a group it belongs to; what cannot be
// given stays the saving user's, as on any new file.
void TakeOwnerAndMode(int fd, const struct stat& old, const std::string& path) {
  const bool given = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                     ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
  static_cast<void>(given);
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (::fchmod(fd, old.st_mode & 07777) != 0) Fail(kCannotCreate, path, errno);
}

}  // namespace

std::string ReadWaveformFile(const std::string& path) {
  Descriptor fd = OpenRegularFile(path, O_RDONLY, kCannotOpen);
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = RetryInterrupted([&] { return ::read(fd.get(), buffer, sizeof buffer); });
    if (n < 0) Fail(kCannotOpen, path, errno);
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
    // Counted while reading, so a growing file cannot fill the memory either.
    if (bytes.size() > kMaxWaveformFileSize) throw Exception("Text exceeds memo capacity");
  }
}

void WriteWaveformFileAtomically(const std::string& path, const std::string& bytes) {
  const SaveTarget target = FindSaveTarget(path);
  if (target.exists) {
    // Refused before anything is written: a device, a FIFO, a socket or a folder is never
    // turned into a waveform file.
    RequireRegularFile(target.status, kCannotCreate, path);
    // What creating over the target itself would refuse, the rename must not get around.
    if (::faccessat(AT_FDCWD, target.name.c_str(), W_OK, AT_EACCESS) != 0)
      Fail(kCannotCreate, path, errno);
    // A rename would leave the file's other names with the old contents.
    if (target.status.st_nlink > 1) return WriteInPlace(path, bytes);
  }

  TempFile temp(FolderOf(target.name));
  if (temp.fd().get() < 0) {
    // A folder the user may not write, with a file in it that the user may.
    if (target.exists && (errno == EACCES || errno == EPERM)) return WriteInPlace(path, bytes);
    Fail(kCannotCreate, path, errno);
  }
  if (target.exists) TakeOwnerAndMode(temp.fd().get(), target.status, path);
  WriteAndFlush(temp.fd(), path, bytes);
  if (::rename(temp.path().c_str(), target.name.c_str()) != 0) Fail(kCannotCreate, path, errno);
  temp.Kept();
  // Makes the rename itself durable. The new file is already in place, so a folder that
  // cannot be synced is nothing to report.
  Descriptor folder(OpenFile(FolderOf(target.name), O_RDONLY | O_DIRECTORY));
  if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace korvane
