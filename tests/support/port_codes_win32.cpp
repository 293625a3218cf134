// SPDX-License-Identifier: MIT
#include "tests/support/port_codes.h"

namespace korvane {

// ERROR_PATH_NOT_FOUND (the empty name), ERROR_INVALID_HANDLE, ERROR_NOT_READY,
// ERROR_TIMEOUT.
const PortCodes kPortCodes{3, 6, 21, 1460};

}  // namespace korvane
