#include "tests/support/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "app/main_form.h"

namespace korvane {

PtyPeer::PtyPeer() {
  char name[128];
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  slavePath_ = name;
  termios raw{};
  tcgetattr(slave_, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PtyPeer::~PtyPeer() {
  Hangup();
  if (slave_ >= 0) close(slave_);
}

std::string PtyPeer::Read(std::chrono::milliseconds wait) {
  std::string out;
  if (master_ < 0) return out;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return out;
    }
  }
}

std::string PtyPeer::ReadExactly(size_t count, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string out;
  while (out.size() < count && std::chrono::steady_clock::now() < end)
    out += Read(std::chrono::milliseconds(10));
  return out;
}

void PtyPeer::Write(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      throw std::runtime_error("write to pseudo-terminal master failed");
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 100);
    }
  }
}

void PtyPeer::Hangup() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void OpenOn(TForm1& form, PtyPeer& peer) {
  const std::string path = peer.SlavePath();
  form.ComPort.Resolver = [path](const std::string& name) {
    return name == "COM1" ? path : std::string();
  };
  form.CB_ComPort.UserPick(0);
  form.BtnOpen.UserClick();
}

}  // namespace korvane
