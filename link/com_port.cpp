// SPDX-License-Identifier: MIT
#include "link/com_port.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "base/errors.h"
#include "link/serial_device.h"

namespace korvane {

void FailPort(const char* what, int error) {
  throw EComPort(std::string(what) + " (win error code: " + std::to_string(error) + ")", error);
}

// What the watcher thread and the characters-received events posted to the user-interface
// thread share. Posted events keep it alive, so one that runs after the close, or after
// the port is gone, finds port null and does nothing.
struct Link {
  enum class Event { None, Posted, Running };
  std::mutex mutex;
  std::condition_variable changed;
  Event event = Event::None;
  bool stop = false;
  bool handlerFailed = false;
  std::atomic<bool> gone{false};
  std::atomic<bool> watching{true};
  TComPortN* port = nullptr;  // touched on the user-interface thread only
};

struct TComPortN::Impl {
  std::unique_ptr<SerialDevice> device;
  std::shared_ptr<Link> link;
  std::thread watcher;
  // The input buffer: bytes taken from the device with one system call and handed out by
  // Read. It takes only bytes that InputCount has reported, so a byte never waits here
  // unseen by the watcher, which waits on the device.
  std::string input;
  size_t inputAt = 0;
  int counted = 0;  // reported by the last InputCount and still on the device

  // Runs a posted characters-received event on the user-interface thread. Takes link by
  // value: the handler may close the port, which drops the port's own reference.
  static void Deliver(std::shared_ptr<Link> link) {
    {
      std::lock_guard lock(link->mutex);
      if (link->event != Link::Event::Posted || link->port == nullptr) return;
      link->event = Link::Event::Running;
    }
    bool failed = false;
    try {
      TComPortN& port = *link->port;
      const int count = port.InputCount();
      if (count > 0 && port.OnRxChar) port.OnRxChar(count);
    } catch (...) {
      // Not shown: reception stops until the port is opened again.
      failed = true;
    }
    {
      std::lock_guard lock(link->mutex);
      link->event = Link::Event::None;
      link->handlerFailed = failed;
    }
    link->changed.notify_all();
  }

  static void Watch(std::shared_ptr<Link> link, SerialDevice* device, TaskPoster* poster) {
    for (;;) {
      const SerialDevice::Wake wake = device->WaitForInput();
      if (wake == SerialDevice::Wake::Stopped) break;
      if (wake == SerialDevice::Wake::Gone) {
        link->gone = true;
        break;
      }
      std::unique_lock lock(link->mutex);
      if (link->stop) break;
      link->event = Link::Event::Posted;
      lock.unlock();
      poster->PostToUiThread([link] { Deliver(link); });
      lock.lock();
      link->changed.wait(lock, [&] { return link->stop || link->event == Link::Event::None; });
      if (link->stop || link->handlerFailed) break;
    }
    link->watching = false;
    // Reception ended by itself (the device gone, a handler failed): whoever waits on the
    // owning thread learns it at once, not at its next time-out.
    std::lock_guard lock(link->mutex);
    if (!link->stop) poster->PostToUiThread([] {});
  }

  // Stops the watcher and releases the device. Called on the user-interface thread.
  void Shutdown(bool deliverPending, bool discardOutput) {
    if (!device) return;
    if (deliverPending) {
      Deliver(link);
      if (!device) return;  // that handler closed the port itself
    }
    {
      std::lock_guard lock(link->mutex);
      link->stop = true;
      link->port = nullptr;
    }
    link->changed.notify_all();
    device->Stop();
    watcher.join();
    // Unread bytes, and unless asked otherwise unsent ones, are thrown away.
    device->Close(discardOutput);
    device.reset();
    link.reset();
    input.clear();
    inputAt = 0;
    counted = 0;
  }
};

TComPortN::TComPortN(TaskPoster& poster) : poster_(poster), impl_(std::make_unique<Impl>()) {}

TComPortN::~TComPortN() {
  // The window is being torn down: a waiting event must not run against its controls.
  impl_->Shutdown(false, DiscardOutputOnClose);
}

void TComPortN::SetPort(const std::string& name) {
  if (!Connected()) {
    port_ = name;
    return;
  }
  Close();
  port_ = name;
  Open();
}

void TComPortN::Open() {
  if (Connected()) return;
  auto device = std::make_unique<SerialDevice>(Resolver ? Resolver(port_) : std::string(), Roots);
  auto link = std::make_shared<Link>();
  link->port = this;
  try {
    impl_->watcher = std::thread(&Impl::Watch, link, device.get(), &poster_);
  } catch (const std::system_error& e) {
    FailPort(kOpenFailed, e.code().value());
  }
  impl_->device = std::move(device);
  impl_->link = std::move(link);
  ++opens_;
}

void TComPortN::Close() {
  impl_->Shutdown(true, DiscardOutputOnClose);
}

bool TComPortN::Connected() const {
  return impl_->device != nullptr;
}

bool TComPortN::Receiving() const {
  return impl_->link && impl_->link->watching;
}

int TComPortN::Write(const void* buffer, int count) {
  // A closed port writes nowhere: the device it had may belong to another open by now.
  if (!impl_->device) FailPort(kWriteFailed, kErrorClosed);
  if (impl_->link->gone) FailPort(kWriteFailed, kErrorGone);
  return impl_->device->Write(buffer, count);
}

int TComPortN::InputCount() {
  if (!impl_->device) FailPort(kCountFailed, kErrorClosed);
  impl_->counted = impl_->device->InputCount();
  return static_cast<int>(impl_->input.size() - impl_->inputAt) + impl_->counted;
}

int TComPortN::Read(void* buffer, int count) {
  constexpr int kInputBuffer = 1024;
  Impl& p = *impl_;
  if (!p.device) FailPort(kReadFailed, kErrorClosed);
  if (p.inputAt == p.input.size()) {
    if (count >= p.counted) {
      const int n = p.device->Read(buffer, count);
      p.counted = std::max(0, p.counted - n);
      return n;
    }
    // A read smaller than what waits fills the input buffer with one system call, so a
    // byte-wise reader does not cost a call per byte.
    p.input.resize(static_cast<size_t>(std::min(p.counted, kInputBuffer)));
    p.input.resize(
        static_cast<size_t>(p.device->Read(p.input.data(), static_cast<int>(p.input.size()))));
    p.inputAt = 0;
    p.counted -= static_cast<int>(p.input.size());
  }
  const int n = std::min(count, static_cast<int>(p.input.size() - p.inputAt));
  std::copy_n(p.input.data() + p.inputAt, n, static_cast<char*>(buffer));
  p.inputAt += static_cast<size_t>(n);
  return n;
}

}  // namespace korvane
