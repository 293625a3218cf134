// SPDX-License-Identifier: MIT
#include <nlohmann/json.hpp>

#include "cli/command_report.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "session/exit_codes.h"
#include "session/port_doctor.h"

namespace korvane::cli {

namespace {

std::string Dash(const std::string& text) {
  return text.empty() ? "-" : text;
}

// What the port is: a registered board, a USB device with its ids and names, or a device.
std::string What(const PortReport& report) {
  if (report.gone) return "virtual board, gone";
  if (report.virtualBoard) return "virtual board -> " + Dash(report.target);
  if (!report.exists) return "-";
  if (!report.usb) return report.terminal ? "serial device" : "not a serial port";
  const UsbDevice& usb = *report.usb;
  std::string what = "USB " + usb.vendorId + ":" + usb.productId;
  for (const std::string& part : {usb.manufacturer, usb.product})
    if (!part.empty()) what += " " + part;
  if (!usb.serial.empty()) what += " serial " + usb.serial;
  return what;
}

std::string Access(const PortReport& report) {
  if (!report.exists) return "-";
  if (report.access.mayOpen) return "yes";
  return "no (group " + report.access.group + (report.access.inGroup ? ")" : ", not yours)");
}

std::string HeldBy(const PortReport& report) {
  std::string held;
  for (const PortHolder& holder : report.holders)
    held += (held.empty() ? "" : ", ") + std::to_string(holder.pid) + " " + holder.name;
  return Dash(held);
}

// One row of the table.
std::string Row(const std::vector<std::string>& columns) {
  return TableRow(columns, {6, 34, 8, 6, 14});
}

std::string Table(const std::vector<PortReport>& reports, bool modemManager) {
  std::string out = Row({"PORT", "DEVICE", "PRESENT", "ACCESS", "HELD BY", "WHAT"});
  for (const PortReport& r : reports)
    out += Row({r.name, r.device, r.exists ? "yes" : "no", Access(r), HeldBy(r), What(r)});
  bool first = true;
  for (const PortReport& r : reports) {
    std::vector<std::string> notes;
    if (!r.byId.empty()) notes.push_back("also " + r.byId);
    if (!r.staleLock.empty())
      notes.push_back("stale lock " + r.staleLock +
                      " of a process that has ended or of none; the next open takes it over");
    // A missing device is the usual state of a port name; only a present one, or a board
    // that has gone, gets advice.
    if (r.exists || r.gone)
      for (const std::string& advice : Advice(r)) notes.push_back(advice);
    for (const std::string& note : notes) {
      out += (first ? "\n" : "") + r.name + ": " + note + "\n";
      first = false;
    }
  }
  if (modemManager) {
    std::optional<UsbDevice> usb;
    for (const PortReport& r : reports)
      if (r.usb && !usb) usb = r.usb;
    out += "\n" + ModemManagerHint(usb) + "\n";
  }
  return out;
}

nlohmann::json Json(const std::vector<PortReport>& reports, bool modemManager) {
  nlohmann::json ports = nlohmann::json::array();
  std::optional<UsbDevice> firstUsb;
  for (const PortReport& r : reports) {
    nlohmann::json port = {{"name", r.name},
                           {"device", r.device},
                           {"kind", r.virtualBoard ? "virtual" : "device"},
                           {"exists", r.exists},
                           {"serial_port", r.terminal},
                           {"advice", r.exists || r.gone ? Advice(r) : std::vector<std::string>{}}};
    if (!r.target.empty()) port["target"] = r.target;  // none for a board that is gone
    if (r.usb) {
      port["usb"] = {{"vendor_id", r.usb->vendorId},
                     {"product_id", r.usb->productId},
                     {"manufacturer", r.usb->manufacturer},
                     {"product", r.usb->product},
                     {"serial", r.usb->serial}};
      if (!firstUsb) firstUsb = r.usb;
    }
    if (!r.byId.empty()) port["by_id"] = r.byId;
    if (r.exists)
      port["access"] = {
          {"may_open", r.access.mayOpen}, {"user", r.access.user},
          {"owner", r.access.owner},      {"group", r.access.group},
          {"in_group", r.access.inGroup}, {"listed_in_group", r.access.listedInGroup}};
    nlohmann::json holders = nlohmann::json::array();
    for (const PortHolder& h : r.holders)
      holders.push_back({{"pid", h.pid}, {"name", h.name}, {"how", h.how}});
    port["holders"] = holders;
    if (!r.staleLock.empty()) port["stale_lock"] = r.staleLock;
    ports.push_back(port);
  }
  nlohmann::json modem = {{"running", modemManager}};
  if (modemManager) modem["hint"] = ModemManagerHint(firstUsb);
  return {{"schema", kJsonSchema}, {"ports", ports}, {"modem_manager", modem}};
}

}  // namespace

void AddPortsCommand(CLI::App& app, Command& command) {
  CLI::App* sub = app.add_subcommand(
      "ports",
      "For COM1 to COM20: the device each leads to, what it is, whether you may open "
      "it, who holds it, and what to do");
  auto json = std::make_shared<bool>(false);
  sub->add_flag("--json", *json, "JSON instead of a table");
  sub->callback([&command, json] {
    command = [json](EventLoop&) {
      const HostFiles host = HostFilesFromEnvironment();
      const std::vector<PortReport> reports = ExamineComPorts(host);
      const bool modemManager = ModemManagerRuns(host);
      WriteOut(*json ? Json(reports, modemManager).dump(2) + "\n" : Table(reports, modemManager));
      return int{kSuccess};
    };
  });
}

}  // namespace korvane::cli
