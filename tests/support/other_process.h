// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <functional>

namespace korvane {

// Another process, forked from the test, that takes something (a terminal, a lock) with
// take and keeps it until End. It first closes every descriptor it inherited, so it holds
// only what take gets.
class OtherProcess {
 public:
  explicit OtherProcess(const std::function<bool()>& take);
  ~OtherProcess() { End(); }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  // Whether take succeeded.
  bool Took() const { return took_; }
  pid_t Pid() const { return pid_; }
  // Lets go of what it took and waits for its end.
  void End();

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool took_ = false;
};

}  // namespace korvane
