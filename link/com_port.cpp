#include "link/com_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "app/errors.h"
#include "app/posix_io.h"
#include "link/terminal_claim.h"

namespace korvane {

namespace {

constexpr int kWriteMsPerByte = 100;
constexpr int kWriteMsConstant = 1000;

[[noreturn]] void Fail(const char* what, int error) {
  throw EComPort(std::string(what) + " (win error code: " + std::to_string(error) + ")", error);
}

[[noreturn]] void FailOpen(int error) {
  Fail("Unable to open com port", error);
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
int OpenExclusive(const std::string& path, const SystemRoots& roots, UucpLock& lock) {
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

// What the watcher thread and the characters-received events posted to the user-interface
// thread share. Posted events keep it alive, so one that runs after the close, or after
// the port is gone, finds port null and does nothing.
struct Link {
  enum class Event { None, Posted, Running };
  std::mutex mutex;
  std::condition_variable changed;
  Event event = Event::None;
  bool stop = false;
  bool handlerFailed = false;
  std::atomic<bool> gone{false};
  std::atomic<bool> watching{true};
  TComPortN* port = nullptr;  // touched on the user-interface thread only
};

struct TComPortN::Impl {
  int fd = -1;
  UucpLock lock;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::shared_ptr<Link> link;
  std::thread watcher;
  // The input buffer: bytes taken from the device with one system call and handed out by
  // Read. It takes only bytes that InputCount has reported, so a byte never waits here
  // unseen by the watcher, which polls the device.
  std::string input;
  size_t inputAt = 0;
  int counted = 0;  // reported by the last InputCount and still on the device

  // Runs a posted characters-received event on the user-interface thread. Takes link by
  // value: the handler may close the port, which drops the port's own reference.
  static void Deliver(std::shared_ptr<Link> link) {
    {
      std::lock_guard lock(link->mutex);
      if (link->event != Link::Event::Posted || link->port == nullptr) return;
      link->event = Link::Event::Running;
    }
    bool failed = false;
    try {
      TComPortN& port = *link->port;
      const int count = port.InputCount();
      if (count > 0 && port.OnRxChar) port.OnRxChar(count);
    } catch (...) {
      // Not shown: reception stops until the port is opened again.
      failed = true;
    }
    {
      std::lock_guard lock(link->mutex);
      link->event = Link::Event::None;
      link->handlerFailed = failed;
    }
    link->changed.notify_all();
  }

  static void Watch(std::shared_ptr<Link> link, int fd, int wake, AppServices* app) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        link->gone = true;
        break;
      }
      if (fds[1].revents != 0) break;
      const short revents = fds[0].revents;
      int waiting = 0;
      // A hang-up or error stays set for good, and a tty that polls readable with nothing
      // to read has reached its end: the device has gone, so stop rather than spin.
      if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 || ioctl(fd, FIONREAD, &waiting) != 0 ||
          waiting <= 0) {
        link->gone = true;
        break;
      }
      std::unique_lock lock(link->mutex);
      if (link->stop) break;
      link->event = Link::Event::Posted;
      lock.unlock();
      app->PostToUiThread([link] { Deliver(link); });
      lock.lock();
      link->changed.wait(lock, [&] { return link->stop || link->event == Link::Event::None; });
      if (link->stop || link->handlerFailed) break;
    }
    link->watching = false;
  }

  // Stops the watcher and releases the device. Called on the user-interface thread.
  void Shutdown(bool deliverPending, bool discardOutput) {
    if (fd < 0) return;
    if (deliverPending) {
      Deliver(link);
      if (fd < 0) return;  // that handler closed the port itself
    }
    {
      std::lock_guard lock(link->mutex);
      link->stop = true;
      link->port = nullptr;
    }
    link->changed.notify_all();
    const char wakeByte = 1;
    RetryInterrupted([&] { return ::write(wakeWrite, &wakeByte, 1); });
    watcher.join();
    // Unread bytes, and unless asked otherwise unsent ones, are thrown away; the device may
    // be gone, which changes nothing here.
    tcflush(fd, discardOutput ? TCIOFLUSH : TCIFLUSH);
    ioctl(fd, TIOCNXCL);
    ::close(fd);
    lock.Release();
    ::close(wakeRead);
    ::close(wakeWrite);
    fd = wakeRead = wakeWrite = -1;
    link.reset();
    input.clear();
    inputAt = 0;
    counted = 0;
  }
};

TComPortN::TComPortN(AppServices& app) : app_(app), impl_(std::make_unique<Impl>()) {}

TComPortN::~TComPortN() {
  // The window is being torn down: a waiting event must not run against its controls.
  impl_->Shutdown(false, DiscardOutputOnClose);
}

void TComPortN::SetPort(const std::string& name) {
  if (!Connected()) {
    port_ = name;
    return;
  }
  Close();
  port_ = name;
  Open();
}

void TComPortN::Open() {
  if (Connected()) return;
  const int fd = OpenExclusive(Resolver ? Resolver(port_) : std::string(), Roots, impl_->lock);
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    impl_->lock.Release();
    FailOpen(error);
  }
  auto link = std::make_shared<Link>();
  link->port = this;
  try {
    impl_->watcher = std::thread(&Impl::Watch, link, fd, wake[0], &app_);
  } catch (const std::system_error& e) {
    ::close(fd);
    impl_->lock.Release();
    ::close(wake[0]);
    ::close(wake[1]);
    FailOpen(e.code().value());
  }
  impl_->fd = fd;
  impl_->wakeRead = wake[0];
  impl_->wakeWrite = wake[1];
  impl_->link = std::move(link);
  ++opens_;
}

void TComPortN::Close() {
  impl_->Shutdown(true, DiscardOutputOnClose);
}

bool TComPortN::Connected() const {
  return impl_->fd >= 0;
}

bool TComPortN::Receiving() const {
  return impl_->link && impl_->link->watching;
}

int TComPortN::Write(const void* buffer, int count) {
  constexpr const char* kWriteFailed = "WriteFile function failed";
  // A closed port writes nowhere: the number it had may belong to another open by now.
  if (impl_->fd < 0) Fail(kWriteFailed, EBADF);
  if (impl_->link->gone) Fail(kWriteFailed, EIO);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(kWriteMsPerByte * count + kWriteMsConstant);
  const char* bytes = static_cast<const char*>(buffer);
  int written = 0;
  while (written < count) {
    const ssize_t n = ::write(impl_->fd, bytes + written, static_cast<size_t>(count - written));
    if (n > 0) {
      written += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) Fail(kWriteFailed, errno);
    // The device takes no more for now: wait for room, but not beyond the time-out. A byte
    // that does not go out is an error, never silently left out of the line.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) Fail(kWriteFailed, ETIMEDOUT);
    pollfd p{impl_->fd, POLLOUT, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno != EINTR) Fail(kWriteFailed, errno);
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) Fail(kWriteFailed, EIO);
  }
  return written;
}

int TComPortN::InputCount() {
  if (impl_->fd < 0) Fail("ClearCommError function failed", EBADF);
  int waiting = 0;
  if (ioctl(impl_->fd, FIONREAD, &waiting) != 0) Fail("ClearCommError function failed", errno);
  impl_->counted = waiting;
  return static_cast<int>(impl_->input.size() - impl_->inputAt) + waiting;
}

namespace {

int ReadDevice(int fd, void* buffer, int count) {
  const ssize_t n =
      RetryInterrupted([&] { return ::read(fd, buffer, static_cast<size_t>(count)); });
  if (n >= 0) return static_cast<int>(n);
  if (errno == EAGAIN) return 0;
  Fail("ReadFile function failed", errno);
}

}  // namespace

int TComPortN::Read(void* buffer, int count) {
  constexpr int kInputBuffer = 1024;
  Impl& p = *impl_;
  if (p.fd < 0) Fail("ReadFile function failed", EBADF);
  if (p.inputAt == p.input.size()) {
    if (count >= p.counted) {
      const int n = ReadDevice(p.fd, buffer, count);
      p.counted = std::max(0, p.counted - n);
      return n;
    }
    // A read smaller than what waits fills the input buffer with one system call, so a
    // byte-wise reader does not cost a call per byte.
    p.input.resize(static_cast<size_t>(std::min(p.counted, kInputBuffer)));
    p.input.resize(
        static_cast<size_t>(ReadDevice(p.fd, p.input.data(), static_cast<int>(p.input.size()))));
    p.inputAt = 0;
    p.counted -= static_cast<int>(p.input.size());
  }
  const int n = std::min(count, static_cast<int>(p.input.size() - p.inputAt));
  std::copy_n(p.input.data() + p.inputAt, n, static_cast<char*>(buffer));
  p.inputAt += static_cast<size_t>(n);
  return n;
}

}  // namespace korvane
