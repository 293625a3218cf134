// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace korvane {

class TForm1;

// The board's end of a real pseudo-terminal: the program opens the slave path, the test
// reads what the program wrote and writes what the board answers on the master. On Windows
// (under wine) a helper on the Linux side holds the pseudo-terminal and the slave path is
// the COM device that wine maps onto it.
class PtyPeer {
 public:
  PtyPeer();
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  // Not on Windows: the peer's own descriptor of the terminal end; a second open of the path
  // fails once the program holds the port exclusively.
  int SlaveFd() const;
  // What the program has written and the peer has not read yet; waits up to wait for the
  // first byte.
  std::string Read(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // Reads until count bytes have come or the limit has passed.
  std::string ReadExactly(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Bytes as the board sends them.
  void Write(const std::string& bytes);
  // Closes the master, as a pulled cable does: the slave path disappears.
  void Hangup();
  // Bytes the board has sent that wait on the terminal for the program to read.
  int WaitingForProgram();
  // Suspends or resumes the line's output: while suspended the device takes no more bytes,
  // as from a board that stops reading.
  void SuspendOutput(bool suspended);
  // The line settings the program left on the terminal: "115200 8N1", then " rtscts",
  // " xon", " xoff" for each flow control that is on.
  std::string LineSettings();

 private:
  struct Board;
  std::unique_ptr<Board> board_;
  std::string slavePath_;
};

// Points the form's port names at the peer and clicks "open" on COM1.
void OpenOn(TForm1& form, PtyPeer& peer);

}  // namespace korvane
