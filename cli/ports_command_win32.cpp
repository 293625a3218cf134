// SPDX-License-Identifier: MIT
// korvane-cli ports on Windows: COM1 to COM20, each present, in use or missing as the
// system reports it when the port is opened.
#include <windows.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/system_error.h"
#include "base/win32_text.h"
#include "cli/command_report.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "link/com_names.h"
#include "session/exit_codes.h"

namespace korvane::cli {

namespace {

struct PortState {
  std::string name;
  std::string device;
  std::string state;  // "present", "in use", "missing", or the system's error
};

PortState Examine(int n) {
  PortState port{"COM" + std::to_string(n), "", ""};
  port.device = ComDevicePath(port.name);
  // Opened as the port itself opens it: a device another program holds refuses the open.
  const HANDLE h = CreateFileW(Widen(port.device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  const DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  switch (error) {
    case ERROR_SUCCESS:
      port.state = "present";
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      port.state = "in use";
      break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      port.state = "missing";
      break;
    default:
      port.state =
          "error " + std::to_string(error) + ": " + SystemErrorText(static_cast<int>(error));
  }
  return port;
}

}  // namespace

void AddPortsCommand(CLI::App& app, Command& command) {
  CLI::App* sub = app.add_subcommand(
      "ports",
      "For COM1 to COM20: the device each leads to and whether it is present, in use "
      "or missing");
  auto json = std::make_shared<bool>(false);
  sub->add_flag("--json", *json, "JSON instead of a table");
  sub->callback([&command, json] {
    command = [json](EventLoop&) {
      std::vector<PortState> ports;
      for (int n = 1; n <= kComPortCount; ++n) ports.push_back(Examine(n));
      if (*json) {
        nlohmann::json list = nlohmann::json::array();
        for (const PortState& p : ports)
          list.push_back({{"name", p.name}, {"device", p.device}, {"state", p.state}});
        WriteOut(nlohmann::json{{"schema", kJsonSchema}, {"ports", list}}.dump(2) + "\n");
      } else {
        std::string table = TableRow({"PORT", "DEVICE", "STATE"}, {6, 10});
        for (const PortState& p : ports) table += TableRow({p.name, p.device, p.state}, {6, 10});
        WriteOut(table);
      }
      return int{kSuccess};
    };
  });
}

}  // namespace korvane::cli
