// Writes the program's icon as a PNG, for installing with the desktop file.
#include <cstdio>

#include "ui/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  return korvane::AppIconImage().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
