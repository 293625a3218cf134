// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/object.h"
#include "base/task_poster.h"
#include "link/com_names.h"
#include "link/holder_roots.h"

namespace korvane {

// Serial port: raw 115200 8N1, no flow control, DTR and RTS off. The open fails while
// another process holds the device (on POSIX systems also while it is some process's
// controlling terminal), and while open the port keeps out every program that honours
// flock, UUCP lock files or a terminal's exclusive mode (which root's open passes); on
// Windows the system refuses every other open. A watcher thread waits for input and hands
// each characters-received event to the user-interface thread, then waits until its handler has
// returned. Every failure throws EComPort.
class TComPortN : public TObject {
 public:
  explicit TComPortN(TaskPoster& poster);
  ~TComPortN() override;

  // The name of the device; stored only while closed.
  const std::string& Port() const { return port_; }
  void SetPort(const std::string& name);
  // How names map to devices; tests point a name at a pseudo-terminal.
  ComPathResolver Resolver = ComDevicePath;
  // Whether closing throws away bytes written that the device has not taken yet, as the
  // window's close does; a command-line run turns it off so its last line reaches the board.
  bool DiscardOutputOnClose = true;
  // Where the open looks for other holders and writes its UUCP lock.
  HolderRoots Roots;

  void Open();
  void Close();
  bool Connected() const;
  // Successful opens so far: who started on one connection tells any later one, even on the
  // same device, from it.
  long Opens() const { return opens_; }
  // True while the watcher thread waits for input: from a successful open until the close,
  // the device's disappearance or an error inside OnRxChar.
  bool Receiving() const;

  // Writes count bytes, waiting for the device to take them; returns the number written.
  int Write(const void* buffer, int count);
  // Bytes waiting in the input buffer.
  int InputCount();
  // Reads at most count waiting bytes without waiting for more.
  int Read(void* buffer, int count);

  // The characters-received event: runs on the user-interface thread with the number of
  // bytes waiting. An error it lets pass is not shown and stops reception until the port is
  // closed and opened again.
  std::function<void(int count)> OnRxChar;

 private:
  struct Impl;
  TaskPoster& poster_;
  std::string port_ = ComPortName(1);
  long opens_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvane
