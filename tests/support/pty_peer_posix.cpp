// SPDX-License-Identifier: MIT
#include "tests/support/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace korvane {

// Implements the board's end with openpty: the test reads and writes the master while the program
// opens the slave by its path. The peer keeps a slave descriptor of its own until destruction and
// uses it to query and control the same terminal the program has open. Hangup closes the master
// alone, so the slave descriptor outlives it.
struct PtyPeer::Board {
  int master = -1;
  int slave = -1;  // held open so that the master reads no hang-up before the program opens
};

PtyPeer::PtyPeer() : board_(std::make_unique<Board>()) {
  int& master = board_->master;
  int& slave = board_->slave;
  char name[128];
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  slavePath_ = name;
  termios raw{};
  tcgetattr(slave, &raw);
  // Raw mode turns off echo, line editing and CR/LF translation, which would alter the bytes in
  // transit.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  // Non-blocking, so that Read can drain until nothing is left and Write can wait in poll.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  // Programs the test starts must not inherit the master: a copy held there would keep the
  // terminal alive after Hangup.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
}

PtyPeer::~PtyPeer() {
  Hangup();
  if (board_->slave >= 0) close(board_->slave);
}

std::string PtyPeer::Read(std::chrono::milliseconds wait) {
  const int master = board_->master;
  std::string out;
  if (master < 0) return out;
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // No more data (EAGAIN), a hang-up and other errors all end here with what was read so far.
      return out;
    }
  }
}

void PtyPeer::Write(const std::string& bytes) {
  const int master = board_->master;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      throw std::runtime_error("write to pseudo-terminal master failed");
    } else if (n < 0 && errno == EAGAIN) {
      // The terminal takes no more until the program reads; wait up to 100 ms, then try the rest
      // again.
      pollfd p{master, POLLOUT, 0};
      poll(&p, 1, 100);
    }
  }
}

void PtyPeer::Hangup() {
  if (board_->master >= 0) close(board_->master);
  board_->master = -1;
}

std::string PtyPeer::LineSettings() {
  termios settings{};
  if (tcgetattr(board_->slave, &settings) != 0) return "no line";
  static const struct {
    speed_t code;
    const char* bits;
  } speeds[] = {{B9600, "9600"},   {B19200, "19200"},   {B38400, "38400"},
                {B57600, "57600"}, {B115200, "115200"}, {B230400, "230400"}};
  std::string text = "other";
  // A speed missing from the table leaves "other". B115200 with CS8, no PARENB and no CSTOPB gives
  // "115200 8N1".
  for (const auto& s : speeds)
    if (cfgetospeed(&settings) == s.code) text = s.bits;
  const tcflag_t size = settings.c_cflag & CSIZE;
  text += size == CS8 ? " 8" : size == CS7 ? " 7" : " 5-6";
  // PARODD has a meaning only while PARENB is set, so PARENB is tested first.
  text += (settings.c_cflag & PARENB) == 0 ? "N" : (settings.c_cflag & PARODD) != 0 ? "O" : "E";
  text += (settings.c_cflag & CSTOPB) != 0 ? "2" : "1";
  if ((settings.c_cflag & CRTSCTS) != 0) text += " rtscts";
  if ((settings.c_iflag & IXON) != 0) text += " xon";
  if ((settings.c_iflag & IXOFF) != 0) text += " xoff";
  return text;
}

int PtyPeer::WaitingForProgram() {
  int waiting = 0;
  // Asked on the slave, this counts the bytes written to the master that the program has not read.
  if (ioctl(board_->slave, FIONREAD, &waiting) != 0)
    throw std::runtime_error("FIONREAD on the pseudo-terminal failed");
  return waiting;
}

int PtyPeer::SlaveFd() const {
  return board_->slave;
}

void PtyPeer::SuspendOutput(bool suspended) {
  // TCOOFF stops output on the slave's side, which is what the program writes; TCOON lets it flow
  // again.
  if (tcflow(board_->slave, suspended ? TCOOFF : TCOON) != 0)
    throw std::runtime_error("tcflow on the pseudo-terminal failed");
}

}  // namespace korvane
