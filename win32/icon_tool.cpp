// SPDX-License-Identifier: MIT
// Writes the program's icon as a Windows .ico file, one 32-bit image for every size given:
//   korvane-ico FILE SIZE...
// It runs on the build machine, so it uses the drawing of the core and the standard library
// only.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_icon_drawing.h"

namespace {

void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// One image: a bitmap header of twice the height (colours, then the transparency mask),
// the colours from the bottom row up, and a mask that leaves every pixel opaque.
std::string Image(int size) {
  const std::vector<std::uint32_t> pixels = korvane::AppIconPixels(size);
  const int maskRow = (size + 31) / 32 * 4;
  std::string out;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(2 * size));
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(size * size * 4 + maskRow * size));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) Put32(out, 0xFF000000u | pixels[y * size + x]);
  out.append(static_cast<size_t>(maskRow * size), '\0');
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE SIZE...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> images;
  std::string directory;
  Put16(directory, 0);
  Put16(directory, 1);  // an icon
  Put16(directory, static_cast<unsigned>(argc - 2));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(argc - 2);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0 || size > 256) {
      std::fprintf(stderr, "%s: no icon of size %s\n", argv[0], argv[i]);
      return 2;
    }
    images.push_back(Image(size));
    directory += static_cast<char>(size == 256 ? 0 : size);  // 0 stands for 256
    directory += static_cast<char>(size == 256 ? 0 : size);
    Put16(directory, 0);
    Put16(directory, 1);
    Put16(directory, 32);
    Put32(directory, static_cast<std::uint32_t>(images.back().size()));
    Put32(directory, offset);
    offset += static_cast<std::uint32_t>(images.back().size());
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << directory;
  for (const std::string& image : images) file << image;
  file.close();
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
