// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>

#include "base/wide_text_win32.h"
#include "link/serial_device.h"

namespace korvane {

const int kErrorClosed = ERROR_INVALID_HANDLE;
const int kErrorGone = ERROR_NOT_READY;
const int kErrorTimedOut = ERROR_TIMEOUT;

namespace {

constexpr DWORD kBufferSize = 1024;

[[noreturn]] void FailOpen(DWORD error) {
  FailPort(kOpenFailed, static_cast<int>(error));
}

// An event for one kind of overlapped call; closed with its owner.
class Event {
 public:
  Event() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Raw 115200 8N1 without any flow control, DTR and RTS off; a read returns at once with
// what waits; a write waits up to its time-out; only received characters are watched.
void ApplyLineSettings(HANDLE h) {
  if (!SetupComm(h, kBufferSize, kBufferSize)) FailOpen(GetLastError());
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(h, &dcb)) FailOpen(GetLastError());
  dcb.BaudRate = CBR_115200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fTXContinueOnXoff = TRUE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(h, &dcb)) FailOpen(GetLastError());
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.WriteTotalTimeoutMultiplier = kWriteMsPerByte;
  timeouts.WriteTotalTimeoutConstant = kWriteMsConstant;
  if (!SetCommTimeouts(h, &timeouts)) FailOpen(GetLastError());
  if (!SetCommMask(h, EV_RXCHAR)) FailOpen(GetLastError());
}

// The bytes waiting in the driver's input queue; false, with the error set, on failure.
bool Waiting(HANDLE h, DWORD& count) {
  COMSTAT status{};
  DWORD errors = 0;
  if (!ClearCommError(h, &errors, &status)) return false;
  count = status.cbInQue;
  return true;
}

// Waits for an overlapped call that has started; false, with the error set, when it failed.
bool Finish(HANDLE h, OVERLAPPED& overlapped, BOOL started, DWORD& transferred) {
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  return GetOverlappedResult(h, &overlapped, &transferred, TRUE) != FALSE;
}

}  // namespace

struct SerialDevice::Handles {
  HANDLE port = INVALID_HANDLE_VALUE;
  Event stop;  // set by Stop, never reset
  Event watch;
  Event read;
  Event write;
};

// The system itself keeps every other program out of an open port, so there are no other
// holders to look for.
SerialDevice::SerialDevice(const std::string& path, const HolderRoots&)
    : h_(std::make_unique<Handles>()) {
  for (HANDLE event : {h_->stop.get(), h_->watch.get(), h_->read.get(), h_->write.get()})
    if (event == nullptr) FailOpen(GetLastError());
  // No sharing: the system refuses every other open while this one lasts.
  h_->port = CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (h_->port == INVALID_HANDLE_VALUE) FailOpen(GetLastError());
  try {
    ApplyLineSettings(h_->port);
    // Bytes that waited before this open answer an earlier connection.
    if (!PurgeComm(h_->port, PURGE_RXCLEAR)) FailOpen(GetLastError());
  } catch (...) {
    CloseHandle(h_->port);
    throw;
  }
}

SerialDevice::~SerialDevice() {
  Close(true);
}

void SerialDevice::Close(bool discardOutput) {
  if (h_->port == INVALID_HANDLE_VALUE) return;
  // The device may be gone, which changes nothing here.
  PurgeComm(h_->port,
            PURGE_RXABORT | PURGE_RXCLEAR | (discardOutput ? PURGE_TXABORT | PURGE_TXCLEAR : 0));
  CloseHandle(h_->port);
  h_->port = INVALID_HANDLE_VALUE;
}

SerialDevice::Wake SerialDevice::WaitForInput() {
  for (;;) {
    if (WaitForSingleObject(h_->stop.get(), 0) == WAIT_OBJECT_0) return Wake::Stopped;
    DWORD waiting = 0;
    if (!Waiting(h_->port, waiting)) return Wake::Gone;
    // An event reports only bytes that come while it is awaited: look first.
    if (waiting > 0) return Wake::Input;
    OVERLAPPED overlapped{};
    overlapped.hEvent = h_->watch.get();
    ResetEvent(overlapped.hEvent);
    DWORD mask = 0;
    if (!WaitCommEvent(h_->port, &mask, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) return Wake::Gone;
      // Bytes that came between the look above and the start of the wait may bring no event
      // of their own: look again now that the wait is pending.
      DWORD arrived = 0;
      const bool input = Waiting(h_->port, arrived) && arrived > 0;
      const HANDLE events[2] = {h_->stop.get(), overlapped.hEvent};
      const DWORD woken = input ? WAIT_TIMEOUT : WaitForMultipleObjects(2, events, FALSE, INFINITE);
      DWORD ignored = 0;
      if (woken != WAIT_OBJECT_0 + 1) {
        // An empty mask ends the pending wait (cancelling it is not reliable everywhere);
        // the call must be over before its OVERLAPPED goes out of scope.
        SetCommMask(h_->port, 0);
        GetOverlappedResult(h_->port, &overlapped, &ignored, TRUE);
        if (input) return SetCommMask(h_->port, EV_RXCHAR) ? Wake::Input : Wake::Gone;
        return woken == WAIT_OBJECT_0 ? Wake::Stopped : Wake::Gone;
      }
      // A vanished device ends the wait with an error.
      if (!GetOverlappedResult(h_->port, &overlapped, &ignored, FALSE)) return Wake::Gone;
    }
    // A wait that ends with nothing received only ends so when the device has gone.
    if ((mask & EV_RXCHAR) == 0) return Wake::Gone;
  }
}

void SerialDevice::Stop() {
  SetEvent(h_->stop.get());
}

int SerialDevice::InputCount() {
  DWORD waiting = 0;
  if (!Waiting(h_->port, waiting)) FailPort(kCountFailed, static_cast<int>(GetLastError()));
  return static_cast<int>(waiting);
}

int SerialDevice::Read(void* buffer, int count) {
  // Asks for no more than waits, so the read never depends on how the driver takes the
  // "return at once" time-out (wine waits for the whole count).
  DWORD waiting = 0;
  if (!Waiting(h_->port, waiting)) FailPort(kReadFailed, static_cast<int>(GetLastError()));
  const DWORD wanted = std::min(static_cast<DWORD>(count), waiting);
  if (wanted == 0) return 0;
  OVERLAPPED overlapped{};
  overlapped.hEvent = h_->read.get();
  DWORD n = 0;
  if (!Finish(h_->port, overlapped, ReadFile(h_->port, buffer, wanted, &n, &overlapped), n))
    FailPort(kReadFailed, static_cast<int>(GetLastError()));
  return static_cast<int>(n);
}

int SerialDevice::Write(const void* buffer, int count) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = h_->write.get();
  DWORD n = 0;
  // The port's write time-outs end a write the device does not take in time.
  if (!Finish(h_->port, overlapped,
              WriteFile(h_->port, buffer, static_cast<DWORD>(count), &n, &overlapped), n))
    FailPort(kWriteFailed, static_cast<int>(GetLastError()));
  // A time-out can also complete the write with fewer bytes and no error.
  if (n < static_cast<DWORD>(count)) FailPort(kWriteFailed, kErrorTimedOut);
  return static_cast<int>(n);
}

}  // namespace korvane
