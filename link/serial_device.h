// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "link/holder_roots.h"

namespace korvane {

// A write waits at most this long per byte plus the constant for the device to take it.
inline constexpr int kWriteMsPerByte = 100;
inline constexpr int kWriteMsConstant = 1000;

// The texts that start the port's errors; " (win error code: N)" follows with the system's
// number.
inline constexpr const char* kOpenFailed = "Unable to open com port";
inline constexpr const char* kWriteFailed = "WriteFile function failed";
inline constexpr const char* kReadFailed = "ReadFile function failed";
inline constexpr const char* kCountFailed = "ClearCommError function failed";

// Throws EComPort with what failed and the system's error number.
[[noreturn]] void FailPort(const char* what, int error);

// The system's numbers for what the port finds out itself: an operation on a closed port,
// a device that has gone, a byte the device did not take in time.
extern const int kErrorClosed;
extern const int kErrorGone;
extern const int kErrorTimedOut;

// One open serial device, the system calls under TComPortN; each platform has its own
// implementation. Every failure throws EComPort through FailPort.
class SerialDevice {
 public:
  // Opens path for this program alone with the line settings: raw 115200 8N1, no flow
  // control, DTR and RTS off; bytes that waited before the open are dropped (they answer an
  // earlier connection). Where the system lets other holders be seen, roots says where to
  // look for them. Fails with kOpenFailed.
  SerialDevice(const std::string& path, const HolderRoots& roots);
  // Releases the device, also a gone one, if Close has not.
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  enum class Wake { Input, Gone, Stopped };
  // On the watcher thread: waits until bytes wait (Input), the device has gone or fails
  // (Gone), or Stop has been called (Stopped).
  Wake WaitForInput();
  // From any thread: ends the current and every later WaitForInput with Stopped.
  void Stop();

  // Bytes waiting on the device.
  int InputCount();
  // Reads at most count waiting bytes without waiting for more.
  int Read(void* buffer, int count);
  // Drops what has not been read and, when discardOutput holds, what has not been sent; then
  // releases the device.
  void Close(bool discardOutput);

  // Writes count bytes, waiting for the device to take them up to the write time-out; a
  // byte that is not taken in time fails with kErrorTimedOut.
  int Write(const void* buffer, int count);

 private:
  struct Handles;
  std::unique_ptr<Handles> h_;
};

}  // namespace korvane
