// SPDX-License-Identifier: MIT
// Preloaded into wine for the serial tests only, never into the program: wine's serial code
// needs the modem-line requests to succeed, which a pseudo-terminal refuses. On a terminal
// that refuses them, this answers them from lines of its own, which start all off.
#include <dlfcn.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace {

int lines = 0;

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) {
  using Ioctl = int (*)(int, unsigned long, ...);
  static const Ioctl real = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  const int result = real(fd, request, argument);
  const bool modemRequest =
      request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
  if (result == 0 || !modemRequest || (errno != ENOTTY && errno != EINVAL) || !isatty(fd))
    return result;
  int* value = static_cast<int*>(argument);
  if (request == TIOCMGET) *value = lines;
  if (request == TIOCMSET) lines = *value;
  if (request == TIOCMBIS) lines |= *value;
  if (request == TIOCMBIC) lines &= ~*value;
  return 0;
}
