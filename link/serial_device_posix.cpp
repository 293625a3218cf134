// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/system_io_posix.h"
#include "link/serial_device.h"
#include "link/terminal_claim.h"

namespace korvane {

const int kErrorClosed = EBADF;
const int kErrorGone = EIO;
const int kErrorTimedOut = ETIMEDOUT;

namespace {

[[noreturn]] void FailOpen(int error) {
  FailPort(kOpenFailed, error);
}

// Raw 115200 8N1: no flow control in either direction, no parity check, no byte replaced
// or dropped, a read returns as soon as one byte waits.
void ApplyLineSettings(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) FailOpen(errno);
  cfmakeraw(&tio);
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR | IGNBRK | BRKINT);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  // Closing hangs up, so DTR and RTS are low after the close as they are while open.
  tio.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, B115200) != 0 || cfsetospeed(&tio, B115200) != 0) FailOpen(errno);
  if (RetryInterrupted([&] { return tcsetattr(fd, TCSANOW, &tio); }) != 0) FailOpen(errno);
}

// DTR and RTS off. A device without modem lines (a pseudo-terminal) refuses the request
// with ENOTTY or EINVAL; it has nothing to switch off.
void DropModemLines(int fd) {
  const int lines = TIOCM_DTR | TIOCM_RTS;
  if (RetryInterrupted([&] { return ioctl(fd, TIOCMBIC, &lines); }) != 0 && errno != ENOTTY &&
      errno != EINVAL)
    FailOpen(errno);
}

// Opens the device for this program alone, as far as the system lets others be kept out:
// flock keeps out programs that take the same lock, TIOCEXCL every further open but root's,
// the UUCP lock programs that honour those; and a device that another process already
// holds, or that is someone's terminal, is refused.
int OpenExclusive(const std::string& path, const HolderRoots& roots, UucpLock& lock) {
  const int fd = RetryInterrupted(
      [&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) FailOpen(errno);
  try {
    if (!isatty(fd)) FailOpen(ENOTTY);
    if (RetryInterrupted([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0) FailOpen(errno);
    if (const int refused = ClaimTerminal(fd, path, roots, lock)) FailOpen(refused);
    if (RetryInterrupted([&] { return ioctl(fd, TIOCEXCL); }) != 0) FailOpen(errno);
    ApplyLineSettings(fd);
    DropModemLines(fd);
    // Bytes that waited before this open answer an earlier connection (a board that keeps
    // its line up answers after that program's close): they are not this one's replies.
    tcflush(fd, TCIFLUSH);
  } catch (...) {
    lock.Release();
    ::close(fd);
    throw;
  }
  return fd;
}

}  // namespace

struct SerialDevice::Handles {
  int fd = -1;
  UucpLock lock;
  // A byte in this pipe wakes the watcher for good.
  int wakeRead = -1;
  int wakeWrite = -1;
};

SerialDevice::SerialDevice(const std::string& path, const HolderRoots& roots)
    : h_(std::make_unique<Handles>()) {
  h_->fd = OpenExclusive(path, roots, h_->lock);
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(h_->fd);
    h_->lock.Release();
    FailOpen(error);
  }
  h_->wakeRead = wake[0];
  h_->wakeWrite = wake[1];
}

SerialDevice::~SerialDevice() {
  Close(true);
}

void SerialDevice::Close(bool discardOutput) {
  if (h_->fd < 0) return;
  // The device may be gone, which changes nothing here.
  tcflush(h_->fd, discardOutput ? TCIOFLUSH : TCIFLUSH);
  ioctl(h_->fd, TIOCNXCL);
  ::close(h_->fd);
  h_->lock.Release();
  ::close(h_->wakeRead);
  ::close(h_->wakeWrite);
  h_->fd = h_->wakeRead = h_->wakeWrite = -1;
}

SerialDevice::Wake SerialDevice::WaitForInput() {
  pollfd fds[2] = {{h_->fd, POLLIN, 0}, {h_->wakeRead, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Wake::Gone;
    }
    if (fds[1].revents != 0) return Wake::Stopped;
    int waiting = 0;
    // A hang-up or error stays set for good, and a tty that polls readable with nothing to
    // read has reached its end: the device has gone, so stop rather than spin.
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
        ioctl(h_->fd, FIONREAD, &waiting) != 0 || waiting <= 0)
      return Wake::Gone;
    return Wake::Input;
  }
}

void SerialDevice::Stop() {
  const char wakeByte = 1;
  RetryInterrupted([&] { return ::write(h_->wakeWrite, &wakeByte, 1); });
}

int SerialDevice::InputCount() {
  int waiting = 0;
  if (ioctl(h_->fd, FIONREAD, &waiting) != 0) FailPort(kCountFailed, errno);
  return waiting;
}

int SerialDevice::Read(void* buffer, int count) {
  const ssize_t n =
      RetryInterrupted([&] { return ::read(h_->fd, buffer, static_cast<size_t>(count)); });
  if (n >= 0) return static_cast<int>(n);
  if (errno == EAGAIN) return 0;
  FailPort(kReadFailed, errno);
}

int SerialDevice::Write(const void* buffer, int count) {
  const int fd = h_->fd;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(kWriteMsPerByte * count + kWriteMsConstant);
  const char* bytes = static_cast<const char*>(buffer);
  int written = 0;
  while (written < count) {
    const ssize_t n = ::write(fd, bytes + written, static_cast<size_t>(count - written));
    if (n > 0) {
      written += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) FailPort(kWriteFailed, errno);
    // The device takes no more for now: wait for room, but not beyond the time-out. A byte
    // that does not go out is an error, never silently left out of the line.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) FailPort(kWriteFailed, kErrorTimedOut);
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno != EINTR) FailPort(kWriteFailed, errno);
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
      FailPort(kWriteFailed, kErrorGone);
  }
  return written;
}

}  // namespace korvane
