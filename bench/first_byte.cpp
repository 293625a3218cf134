// SPDX-License-Identifier: MIT
// The least a program does to put a byte on a serial line: open the device named by its
// argument and write one command line. korvane-cli's start-up is measured against it.
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int fd = open(argv[1], O_RDWR | O_NOCTTY);
  if (fd < 0) return 1;
  const char line[] = "X\r";
  return write(fd, line, sizeof line - 1) == sizeof line - 1 && close(fd) == 0 ? 0 : 1;
}
