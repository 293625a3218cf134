// SPDX-License-Identifier: MIT
#include "tests/support/port_codes.h"

namespace korvane {

// ENOENT, EBADF, EIO, ETIMEDOUT.
const PortCodes kPortCodes{2, 9, 5, 110};

}  // namespace korvane
