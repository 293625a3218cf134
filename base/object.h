// SPDX-License-Identifier: MIT
#pragma once

namespace korvane {

// Root of everything that can be the Sender of an event: the window's controls, the form and
// the serial port. Not copyable, since handlers and watchers hold its address.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

}  // namespace korvane
