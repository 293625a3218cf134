// SPDX-License-Identifier: MIT
#include "link/com_names.h"

namespace korvane {

std::string ComDevicePath(const std::string& name) {
  // The device namespace, so that COM10 .. COM20 open as well as COM1 .. COM9.
  return ComPortNumber(name) == 0 ? std::string() : "\\\\.\\" + name;
}

}  // namespace korvane
