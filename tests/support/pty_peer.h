#pragma once

#include <chrono>
#include <string>

namespace korvane {

class TForm1;

// The board's end of a real pseudo-terminal: the program opens the slave path, the test
// reads what the program wrote and writes what the board answers on the master.
class PtyPeer {
 public:
  PtyPeer();
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }
  // The peer's own descriptor of the terminal end: a second open of the path fails once the
  // program holds the port exclusively.
  int SlaveFd() const { return slave_; }
  // What the program has written and the peer has not read yet; waits up to wait for the
  // first byte.
  std::string Read(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // Reads until count bytes have come or the limit has passed.
  std::string ReadExactly(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Bytes as the board sends them.
  void Write(const std::string& bytes);
  // Closes the master, as a pulled cable does: the slave path disappears.
  void Hangup();
  bool HungUp() const { return master_ < 0; }

 private:
  int master_ = -1;
  int slave_ = -1;  // held open so that the master reads no hang-up before the program opens
  std::string slavePath_;
};

// Points the form's port names at the peer and clicks "open" on COM1.
void OpenOn(TForm1& form, PtyPeer& peer);

}  // namespace korvane
