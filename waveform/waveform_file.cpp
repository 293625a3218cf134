#include "waveform/waveform_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>

#include "app/errors.h"
#include "app/posix_io.h"

namespace korvane {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
  throw EFileError(std::string(what) + " \"" + path + "\". " +
                   std::generic_category().message(error));
}

int OpenFile(const std::string& path, int flags, mode_t mode = 0) {
  return RetryInterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}

// A descriptor that is closed when it goes out of scope, unless closed before.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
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

// A temporary file next to the target; removed again unless it was renamed over it.
class TempFile {
 public:
  // Creates it with the mode a new file gets; "Cannot create file" for the target on
  // failure.
  TempFile(const std::string& folder, const std::string& target) : fd_(Create(folder, target)) {}
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  Descriptor& fd() { return fd_; }
  const std::string& path() const { return path_; }
  void Kept() { path_.clear(); }

 private:
  int Create(const std::string& folder, const std::string& target) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = folder + "/.waveform-" + std::to_string(random()) + ".tmp";
      const int fd = OpenFile(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd >= 0) {
        path_ = name;
        return fd;
      }
      if (errno != EEXIST) Fail("Cannot create file", target, errno);
    }
    Fail("Cannot create file", target, EEXIST);
  }

  std::string path_;
  Descriptor fd_;
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: through a symbolic link to the file it names, so the link stays.
std::string ResolvedTarget(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;  // a new file
  std::string target = real;
  std::free(real);
  return target;
}

}  // namespace

std::string ReadWaveformFile(const std::string& path) {
  constexpr const char* kCannotOpen = "Cannot open file";
  Descriptor fd(OpenFile(path, O_RDONLY));
  if (fd.get() < 0) Fail(kCannotOpen, path, errno);
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = RetryInterrupted([&] { return ::read(fd.get(), buffer, sizeof buffer); });
    if (n < 0) Fail(kCannotOpen, path, errno);
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
    // Counted while reading, so a device or a growing file cannot fill the memory either.
    if (bytes.size() > kMaxWaveformFileSize) throw Exception("Text exceeds memo capacity");
  }
}

void WriteWaveformFileAtomically(const std::string& path, const std::string& bytes) {
  constexpr const char* kCannotCreate = "Cannot create file";
  constexpr const char* kCannotWrite = "Cannot write file";
  const std::string target = ResolvedTarget(path);
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  // What creating over the target itself would refuse, the rename must not get around: a
  // folder, or a file the user may not write.
  if (replacing && S_ISDIR(old.st_mode)) Fail(kCannotCreate, path, EISDIR);
  if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    Fail(kCannotCreate, path, errno);

  TempFile temp(FolderOf(target), path);
  // A replaced file keeps its permissions.
  if (replacing && ::fchmod(temp.fd().get(), old.st_mode & 07777) != 0)
    Fail(kCannotCreate, path, errno);
  if (!WriteAll(temp.fd().get(), bytes.data(), bytes.size())) Fail(kCannotWrite, path, errno);
  if (::fsync(temp.fd().get()) != 0) Fail(kCannotWrite, path, errno);
  if (!temp.fd().Close()) Fail(kCannotWrite, path, errno);
  if (::rename(temp.path().c_str(), target.c_str()) != 0) Fail(kCannotCreate, path, errno);
  temp.Kept();
  // Makes the rename itself durable. The new file is already in place, so a folder that
  // cannot be synced is nothing to report.
  Descriptor folder(OpenFile(FolderOf(target), O_RDONLY | O_DIRECTORY));
  if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace korvane
