// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cctype>
#include <string_view>

#include "base/errors.h"
#include "base/system_error.h"
#include "base/wide_text_win32.h"
#include "waveform/temporary_name.h"
#include "waveform/waveform_file.h"

namespace korvane {

namespace {

constexpr const char* kCannotCreate = "Cannot create file";
constexpr const char* kCannotWrite = "Cannot write file";

[[noreturn]] void Fail(const char* what, const std::string& path, DWORD error) {
  throw EFileError(std::string(what) + " \"" + path + "\". " +
                   SystemErrorText(static_cast<int>(error)));
}

// A handle that is closed when it goes out of scope, unless closed before.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  // Closes now; false (with the error set) when the close reports a failure.
  bool Close() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != FALSE;
  }

 private:
  HANDLE h_;
};

bool IsSeparator(char c) {
  return c == '\\' || c == '/' || c == ':';
}

// True for a name the system takes as a device in every folder (NUL, CON, COM1, LPT1, ...,
// with any extension), and for the device namespace itself.
bool NamesDevice(const std::string& path) {
  if (path.starts_with("\\\\.\\") || path.starts_with("//./")) return true;
  size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  std::string base = path.substr(start, path.find('.', start) - start);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
      base == "CONOUT$")
    return true;
  // COM0 .. COM9 and LPT0 .. LPT9, also with the superscript digits 1, 2, 3 of Latin-1.
  const std::string_view digits("0123456789\xB9\xB2\xB3");
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         digits.find(base[3]) != std::string_view::npos;
}

std::string FolderOf(const std::string& path) {
  size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  if (end == 0) return ".";
  // Keeps the separator of a drive's root ("C:\") and a drive alone ("C:").
  if (end > 1 && path[end - 1] != ':' && !(end == 3 && path[1] == ':')) --end;
  return path.substr(0, end);
}

// The file a save replaces: through a symbolic link to the file it names, so the link stays.
std::string ResolvedTarget(const std::string& path) {
  Handle file(CreateFileW(Widen(path).c_str(), 0,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return path;  // a new file
  wchar_t resolved[MAX_PATH * 4];
  const DWORD size = GetFinalPathNameByHandleW(file.get(), resolved, MAX_PATH * 4, 0);
  if (size == 0 || size >= MAX_PATH * 4) return path;
  std::string narrow;
  for (DWORD i = 0; i < size; ++i) {
    // A name outside Latin-1 cannot come back as a string of the window: keep the path.
    if (resolved[i] > 0xFF) return path;
    narrow += static_cast<char>(resolved[i]);
  }
  return narrow;
}

// A temporary file next to the target; removed again unless it was moved over it.
class TempFile {
 public:
  // Creates it; on failure handle() is invalid and error() says why.
  explicit TempFile(const std::string& folder) : handle_(Create(folder)) {}
  ~TempFile() {
    if (!path_.empty()) {
      handle_.Close();
      DeleteFileW(Widen(path_).c_str());
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  Handle& handle() { return handle_; }
  DWORD error() const { return error_; }
  const std::string& path() const { return path_; }
  void Kept() { path_.clear(); }

 private:
  HANDLE Create(const std::string& folder) {
    HANDLE h = INVALID_HANDLE_VALUE;
    WithFreshTemporaryName(folder, '\\', [&](const std::string& name) {
      h = CreateFileW(Widen(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        path_ = name;
        return true;
      }
      error_ = GetLastError();
      return error_ != ERROR_FILE_EXISTS;
    });
    return h;
  }

  std::string path_;
  DWORD error_ = ERROR_SUCCESS;
  Handle handle_;
};

// Writes all bytes from the start of the file and flushes them to disk.
void WriteAndFlush(HANDLE file, const std::string& path, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
    DWORD n = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &n, nullptr))
      Fail(kCannotWrite, path, GetLastError());
    if (n == 0) Fail(kCannotWrite, path, ERROR_WRITE_FAULT);
    done += n;
  }
  if (!FlushFileBuffers(file)) Fail(kCannotWrite, path, GetLastError());
}

// The save without a temporary file, for what a move would break: a file with other hard
// links keeps them, a file in a folder that takes no new file is still written.
void WriteInPlace(const std::string& target, const std::string& path, const std::string& bytes) {
  Handle file(CreateFileW(Widen(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) Fail(kCannotCreate, path, GetLastError());
  WriteAndFlush(file.get(), path, bytes);
  if (!file.Close()) Fail(kCannotWrite, path, GetLastError());
}

}  // namespace

std::string ReadWaveformFile(const std::string& path) {
  constexpr const char* kCannotOpen = "Cannot open file";
  Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) Fail(kCannotOpen, path, GetLastError());
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) {
      // A pipe's writer that has closed ends the file.
      if (GetLastError() == ERROR_BROKEN_PIPE) return bytes;
      Fail(kCannotOpen, path, GetLastError());
    }
    if (n == 0) return bytes;
    bytes.append(buffer, n);
    // Counted while reading, so a device or a growing file cannot fill the memory either.
    if (bytes.size() > kMaxWaveformFileSize) throw Exception("Text exceeds memo capacity");
  }
}

void WriteWaveformFileAtomically(const std::string& path, const std::string& bytes) {
  // A device name would take the bytes somewhere else than a file, or nowhere.
  if (NamesDevice(path)) Fail(kCannotCreate, path, ERROR_INVALID_NAME);
  const std::string target = ResolvedTarget(path);
  bool replacing = false;
  DWORD links = 1;
  {
    // What creating over the target itself would refuse, the move must not get around: a
    // folder, a read-only file, a file the user may not write, a device.
    Handle old(CreateFileW(Widen(target).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (old.valid()) {
      if (GetFileType(old.get()) != FILE_TYPE_DISK) Fail(kCannotCreate, path, ERROR_INVALID_NAME);
      BY_HANDLE_FILE_INFORMATION info{};
      if (GetFileInformationByHandle(old.get(), &info)) links = info.nNumberOfLinks;
      replacing = true;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      Fail(kCannotCreate, path, GetLastError());
    }
  }
  // A move would leave the file's other names with the old contents.
  if (links > 1) return WriteInPlace(target, path, bytes);

  TempFile temp(FolderOf(target));
  if (!temp.handle().valid()) {
    // A folder the user may not write, with a file in it that the user may.
    if (replacing && temp.error() == ERROR_ACCESS_DENIED) return WriteInPlace(target, path, bytes);
    Fail(kCannotCreate, path, temp.error());
  }
  WriteAndFlush(temp.handle().get(), path, bytes);
  if (!temp.handle().Close()) Fail(kCannotWrite, path, GetLastError());
  const std::wstring from = Widen(temp.path());
  const std::wstring to = Widen(target);
  // Replacing keeps the old file's attributes and permissions on the new one.
  const bool moved = replacing
                         ? ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != FALSE
                         : MoveFileExW(from.c_str(), to.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!moved) Fail(kCannotCreate, path, GetLastError());
  temp.Kept();
}

}  // namespace korvane
