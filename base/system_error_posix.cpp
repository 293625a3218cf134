// SPDX-License-Identifier: MIT
#include "base/system_error.h"

#include <system_error>

namespace korvane {

std::string SystemErrorText(int error) {
  return std::generic_category().message(error);
}

}  // namespace korvane
