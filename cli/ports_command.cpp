// SPDX-License-Identifier: MIT
#include <nlohmann/json.hpp>

#include "cli/command_report.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "link/com_names.h"
#include "session/exit_codes.h"
#include "session/port_doctor.h"

namespace korvane::cli {

namespace {

// Lists the COM ports with what the system tells of each, as a table or as JSON. One report is
// made when the command runs, and the whole of it is turned into a single text before anything is
// written. kPortView picks the table's columns, the JSON fields and the help text alike, so a
// change to one view touches all three. Facts that fit no column follow the table as notes, each
// after its port's name.
std::string Dash(const std::string& text) {
  return text.empty() ? "-" : text;
}

// What the port is: a registered board, a USB device with its ids and names, or a device.
std::string What(const PortReport& report) {
  // The order decides: a virtual board is named as such before exists is looked at, and usb comes
  // before terminal, so that a USB device is shown with its ids rather than as a plain serial
  // device.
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
  // With the group dialout, a user outside it reads "no (group dialout, not yours)", and a member
  // who still may not open the port reads "no (group dialout)".
  return "no (group " + report.access.group + (report.access.inGroup ? ")" : ", not yours)");
}

std::string HeldBy(const PortReport& report) {
  std::string held;
  // Two holders read "41 foo, 52 bar"; with none the text stays empty and Dash makes it "-".
  for (const PortHolder& holder : report.holders)
    held += (held.empty() ? "" : ", ") + std::to_string(holder.pid) + " " + holder.name;
  return Dash(held);
}

// A column of the table: its heading, its width (the last one's is not used) and its text for
// a port.
struct Column {
  const char* heading;
  size_t width;
  std::string (*text)(const PortReport&);
};

// The columns of what the system lets the doctor see.
std::vector<Column> Columns(PortView view) {
  const Column port{"PORT", 6, [](const PortReport& r) { return r.name; }};
  const auto device = [](const PortReport& r) { return r.device; };
  if (view == PortView::Opened)
    return {
        port, {"DEVICE", 10, device}, {"STATE", 0, [](const PortReport& r) { return r.state; }}};
  return {port,
          {"DEVICE", 34, device},
          {"PRESENT", 8, [](const PortReport& r) { return std::string(r.exists ? "yes" : "no"); }},
          {"ACCESS", 6, Access},
          {"HELD BY", 14, HeldBy},
          {"WHAT", 0, What}};
}

std::string Table(const ComPortsReport& report) {
  const std::vector<Column> columns = Columns(kPortView);
  std::vector<std::string> headings;
  std::vector<size_t> widths;
  for (const Column& column : columns) {
    headings.push_back(column.heading);
    widths.push_back(column.width);
  }
  // The widths only pad: a device path longer than its column is not cut but pushes the rest of
  // its row to the right.
  std::string out = TableRow(headings, widths);
  for (const PortReport& r : report.ports) {
    std::vector<std::string> row;
    for (const Column& column : columns) row.push_back(column.text(r));
    out += TableRow(row, widths);
  }
  // One flag for the notes of all ports: a blank line parts the first note from the table, and the
  // later ones follow without a gap.
  bool first = true;
  for (const PortReport& r : report.ports) {
    std::vector<std::string> notes;
    if (!r.byId.empty()) notes.push_back("also " + r.byId);
    if (!r.staleLock.empty())
      notes.push_back("stale lock " + r.staleLock +
                      " of a process that has ended or of none; the next open takes it over");
    notes.insert(notes.end(), r.advice.begin(), r.advice.end());
    for (const std::string& note : notes) {
      out += (first ? "\n" : "") + r.name + ": " + note + "\n";
      first = false;
    }
  }
  if (report.modemManager && report.modemManager->running)
    out += "\n" + report.modemManager->hint + "\n";
  return out;
}

// In the Opened view the object ends after name, device and state. In the other, target, usb,
// by_id, access and stale_lock are left out when there is nothing to tell, so a reader has to test
// for the key, while advice and holders are there even when empty.
nlohmann::json Json(const PortReport& r, PortView view) {
  nlohmann::json port = {{"name", r.name}, {"device", r.device}};
  if (view == PortView::Opened) {
    port["state"] = r.state;
    return port;
  }
  port["kind"] = r.virtualBoard ? "virtual" : "device";
  port["exists"] = r.exists;
  port["serial_port"] = r.terminal;
  port["advice"] = r.advice;
  if (!r.target.empty()) port["target"] = r.target;  // none for a board that is gone
  if (r.usb)
    port["usb"] = {{"vendor_id", r.usb->vendorId},
                   {"product_id", r.usb->productId},
                   {"manufacturer", r.usb->manufacturer},
                   {"product", r.usb->product},
                   {"serial", r.usb->serial}};
  if (!r.byId.empty()) port["by_id"] = r.byId;
  // Access is told only of a port that exists, as the table's ACCESS column shows "-" for one that
  // does not.
  if (r.exists)
    port["access"] = {{"may_open", r.access.mayOpen}, {"user", r.access.user},
                      {"owner", r.access.owner},      {"group", r.access.group},
                      {"in_group", r.access.inGroup}, {"listed_in_group", r.access.listedInGroup}};
  nlohmann::json holders = nlohmann::json::array();
  for (const PortHolder& h : r.holders)
    holders.push_back({{"pid", h.pid}, {"name", h.name}, {"how", h.how}});
  port["holders"] = holders;
  if (!r.staleLock.empty()) port["stale_lock"] = r.staleLock;
  return port;
}

nlohmann::json Json(const ComPortsReport& report) {
  nlohmann::json ports = nlohmann::json::array();
  for (const PortReport& r : report.ports) ports.push_back(Json(r, kPortView));
  nlohmann::json out = {{"schema", kJsonSchema}, {"ports", ports}};
  if (report.modemManager) {
    // A reference to the value inside out, so that the hint set below lands in the printed object.
    nlohmann::json& modem = out["modem_manager"] = {{"running", report.modemManager->running}};
    if (report.modemManager->running) modem["hint"] = report.modemManager->hint;
  }
  return out;
}

// What the listing tells of each port.
std::string Summary(PortView view) {
  return "For " + ComPortRange() +
         (view == PortView::Opened
              ? ": the device each leads to and whether it is present, in use or missing"
              : ": the device each leads to, what it is, whether you may open it, who holds it, "
                "and what to do");
}

}  // namespace

void AddPortsCommand(CLI::App& app, Command& command) {
  CLI::App* sub = app.add_subcommand("ports", Summary(kPortView));
  // Shared, because the flag has to outlive this function: parsing writes it later, and the
  // command reads it after that.
  auto json = std::make_shared<bool>(false);
  sub->add_flag("--json", *json, "JSON instead of a table");
  sub->callback([&command, json] {
    command = [json](EventLoop&) {
      const ComPortsReport report = ExamineComPorts();
      WriteOut(*json ? Json(report).dump(2) + "\n" : Table(report));
      return int{kSuccess};
    };
  });
}

}  // namespace korvane::cli
