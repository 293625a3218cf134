// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace korvane {

// Base of every error that a handler may let pass; the dispatcher shows its message in the
// error box.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a decimal number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A failure of the serial port.
class EComPort : public Exception {
 public:
  explicit EComPort(const std::string& message, int error = 0)
      : Exception(message), error_(error) {}
  // The system's error number behind the failure.
  int Error() const { return error_; }

 private:
  int error_;
};

// A file that cannot be created, opened, read or written. The text is in the system's
// encoding, since it holds the file's path as the user chose it.
class EFileError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace korvane
