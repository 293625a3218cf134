// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_fixture.h"
#include "tests/support/runtime_dir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A made-up system below a folder of the test's own, which korvane-cli reads through
// KORVANE_SYSTEM_ROOT: this process is user "tester" (uid 4242) without the group of the
// test's own files, which the group list calls "dialout".
class FakeSystem {
 public:
  // Builds the least that the tests need: who the process is, which users and groups exist, and an
  // empty lock folder. The variable is set last, once the tree stands, and programs started from
  // then on look below the root.
  FakeSystem() : root_(PrivateRuntimeDir() + "/root") {
    // Groups 4242 and 100 are the ones this user is in. The gid the tests run with must be
    // neither, or the "not in group" expectations below would turn round.
    Write("/proc/self/status",
          "Name:\tkorvane-cli\nUid:\t4242\t4242\t4242\t4242\n"
          "Gid:\t4242\t4242\t4242\t4242\nGroups:\t4242 100\n");
    Write("/etc/passwd", "root:x:0:0::/root:/bin/sh\ntester:x:4242:4242::/home/tester:/bin/sh\n");
    // Files the test creates normally carry its effective gid, so giving that gid the name dialout
    // makes dialout the owning group of each made-up device.
    Write("/etc/group", "dialout:x:" + std::to_string(getegid()) + ":\nplugdev:x:4242:\n");
    fs::create_directories(root_ + "/run/lock");
    setenv("KORVANE_SYSTEM_ROOT", root_.c_str(), 1);
  }
  // The variable belongs to the whole test process, so it must go with the object, or later tests
  // would still be read against this root.
  ~FakeSystem() { unsetenv("KORVANE_SYSTEM_ROOT"); }

  // The path starts with a slash and is joined as text, because fs::path's own join would drop the
  // root in front of an absolute path. An existing file is replaced, which lets a test overwrite
  // what the constructor wrote.
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(root_ + path).parent_path());
    std::ofstream(root_ + path) << text;
  }
  // Only the link's own place is put below the root; the target is stored as given. An absolute
  // target must therefore include Root(), while a relative one is resolved from the link's folder.
  // Linking the same path twice throws.
  void Link(const std::string& path, const std::string& target) {
    fs::create_directories(fs::path(root_ + path).parent_path());
    fs::create_symlink(target, root_ + path);
  }
  // A plain empty file stands in for the device, so it has a mode and a group but is no terminal.
  // The mode is set by chmod afterwards because the umask would trim one given at creation.
  void Device(const std::string& path, mode_t mode) {
    Write(path, "");
    chmod((root_ + path).c_str(), mode);
  }
  // A USB CDC device with its ids and names in sysfs and its /dev/serial/by-id link.
  void UsbDevice(const std::string& tty, const std::string& ids) {
    const std::string usb = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
    // Splits ids around the colon at index 4: "2341:0043" gives vendor 2341 and product 0043.
    Write(usb + "/idVendor", ids.substr(0, 4) + "\n");
    Write(usb + "/idProduct", ids.substr(5) + "\n");
    Write(usb + "/manufacturer", "Korvane\n");
    Write(usb + "/product", "DDS Generator\n");
    Write(usb + "/serial", "K0001\n");
    Write(usb + "/1-2:1.0/tty/" + tty + "/dev", "166:0\n");
    // The link leads to the interface folder 1-2:1.0, which the write of dev has just made. The
    // ids and names lie one folder up, in 1-2, so a reader has to climb from the link's target to
    // find them.
    Link("/sys/class/tty/" + tty + "/device", root_ + usb + "/1-2:1.0");
    // From /dev/serial/by-id, two folders up is /dev, so the relative target stays inside the
    // root. The link's name is fixed, so a FakeSystem can take one USB device only.
    Link("/dev/serial/by-id/usb-Korvane_DDS_Generator_K0001-if00", "../../" + tty);
  }
  // Makes a process that exists but has nothing open; a test adds a link below its fd folder to
  // let it hold a device.
  void Process(int pid, const std::string& name) {
    const std::string dir = "/proc/" + std::to_string(pid);
    Write(dir + "/comm", name + "\n");
    // For 777 and minicom this gives "777 (minicom) S 1 777 777 0 -1 4194560": sleeping, child of
    // process 1, leader of its own group and session, without a terminal.
    Write(dir + "/stat", std::to_string(pid) + " (" + name + ") S 1 " + std::to_string(pid) + " " +
                             std::to_string(pid) + " 0 -1 4194560\n");
  }
  // For link targets and for direct file system calls, neither of which adds the root by itself.
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

// Puts each of the first six ports into a different state and reads them all from one report. The
// index in the report is the ttyACM number and one less than the COM number, so ports[1] is COM2
// on ttyACM1.
TEST_F(CliTest, PortsTellsWhatEachNameLeadsToAndWhatToDo) {
  FakeSystem system;
  // Mode 0666 lets others open it, so being outside dialout does not matter here; 0660 on the next
  // device shuts the same user out.
  system.Device("/dev/ttyACM0", 0666);
  system.UsbDevice("ttyACM0", "2341:0043");
  system.Device("/dev/ttyACM1", 0660);
  system.Process(555, "ModemManager");
  // Held: by a process that has it open, by the live process its lock file names; and a
  // lock left by a process that has ended.
  system.Device("/dev/ttyACM2", 0666);
  system.Process(777, "minicom");
  // The target carries the root because the device file that minicom is to hold lies there.
  system.Link("/proc/777/fd/3", system.Root() + "/dev/ttyACM2");
  system.Device("/dev/ttyACM3", 0666);
  // No process 999 was made, so this lock is stale, while 778 below is alive. The pid is padded to
  // ten characters, as UUCP-style lock files have it.
  system.Write("/run/lock/LCK..ttyACM3", "       999\n");
  system.Device("/dev/ttyACM4", 0666);
  system.Process(778, "cu");
  system.Write("/run/lock/LCK..ttyACM4", "       778\n");
  // A folder where the lock file belongs, which no open can take over.
  system.Device("/dev/ttyACM5", 0666);
  fs::create_directories(system.Root() + "/run/lock/LCK..ttyACM5");

  const ProgramResult json = Cli({"ports", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_TRUE(MatchesSchema(json.out, "ports"));
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["schema"], 1);
  const nlohmann::json& ports = report["ports"];
  // An assertion, not an expectation, because indexing a const JSON array past its end is
  // undefined.
  ASSERT_EQ(ports.size(), 20u);
  EXPECT_EQ(ports[19]["name"], "COM20");
  EXPECT_EQ(ports[19]["device"], "/dev/ttyACM19");
  EXPECT_FALSE(ports[19]["exists"]);

  const nlohmann::json& usb = ports[0];
  EXPECT_EQ(usb["device"], "/dev/ttyACM0");
  EXPECT_TRUE(usb["exists"]);
  EXPECT_EQ(usb["usb"]["vendor_id"], "2341");
  EXPECT_EQ(usb["usb"]["product_id"], "0043");
  EXPECT_EQ(usb["usb"]["manufacturer"], "Korvane");
  EXPECT_EQ(usb["usb"]["product"], "DDS Generator");
  EXPECT_EQ(usb["usb"]["serial"], "K0001");
  EXPECT_EQ(usb["by_id"], "/dev/serial/by-id/usb-Korvane_DDS_Generator_K0001-if00");
  EXPECT_TRUE(usb["access"]["may_open"]);

  const nlohmann::json& locked = ports[1];
  EXPECT_TRUE(locked["exists"]);
  EXPECT_FALSE(locked["access"]["may_open"]);
  EXPECT_EQ(locked["access"]["group"], "dialout");
  EXPECT_FALSE(locked["access"]["in_group"]);
  EXPECT_EQ(locked["access"]["user"], "tester");
  ASSERT_FALSE(locked["advice"].empty());
  EXPECT_NE(locked["advice"][0].get<std::string>().find(
                "sudo usermod -aG dialout tester, then log out and in again"),
            std::string::npos)
      << locked["advice"];

  // Compared as a whole, so a second holder or an extra key fails too; the order of keys within an
  // object does not count.
  EXPECT_EQ(ports[2]["holders"],
            nlohmann::json::parse(R"([{"pid": 777, "name": "minicom", "how": "has it open"}])"));
  EXPECT_EQ(ports[2]["advice"].back(),
            "process 777 (minicom) has it open; end it or close the port there");
  // A stale lock is neither a holder nor a reason for advice; it shows only under its own key.
  EXPECT_TRUE(ports[3]["holders"].empty());
  EXPECT_EQ(ports[3]["stale_lock"], "/run/lock/LCK..ttyACM3");
  EXPECT_TRUE(ports[3]["advice"].empty());
  EXPECT_EQ(ports[4]["holders"], nlohmann::json::parse(R"([{"pid": 778, "name": "cu",
            "how": "holds its lock file /run/lock/LCK..ttyACM4"}])"));
  EXPECT_EQ(ports[5]["advice"],
            nlohmann::json::array({"a folder stands where its lock file belongs and keeps every "
                                   "program out: remove it (sudo rmdir /run/lock/LCK..ttyACM5)"}));
  // ModemManager runs in this system but has no open file there, and running alone does not make
  // it a holder.
  EXPECT_TRUE(usb["holders"].empty());

  EXPECT_TRUE(report["modem_manager"]["running"]);
  // The ids in the suggested rule are those of the USB device on COM1.
  EXPECT_NE(report["modem_manager"]["hint"].get<std::string>().find(
                "ATTRS{idVendor}==\"2341\", ATTRS{idProduct}==\"0043\", "
                "ENV{ID_MM_DEVICE_IGNORE}=\"1\""),
            std::string::npos);

  // The same as a table, with the notes after it.
  const ProgramResult table = Cli({"ports"});
  EXPECT_EQ(table.exitCode, 0);
  EXPECT_TRUE(table.out.starts_with(
      "PORT   DEVICE                             PRESENT  ACCESS HELD BY        WHAT\n"
      "COM1   /dev/ttyACM0                       yes      yes    -              USB 2341:0043 "
      "Korvane DDS Generator serial K0001\n"))
      << table.out;
  // The leading newline ties the match to the start of a row. The device is a plain file, hence
  // "not a serial port".
  EXPECT_NE(table.out.find("\nCOM3   /dev/ttyACM2                       yes      yes    "
                           "777 minicom    not a serial port\n"),
            std::string::npos);
  EXPECT_NE(table.out.find("COM1   /dev/ttyACM0"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("USB 2341:0043 Korvane DDS Generator serial K0001"), std::string::npos);
  EXPECT_NE(table.out.find("COM1: also /dev/serial/by-id/usb-Korvane_DDS_Generator_K0001-if00"),
            std::string::npos);
  EXPECT_NE(table.out.find("COM2: you are not in group dialout, which owns /dev/ttyACM1"),
            std::string::npos);
  EXPECT_NE(table.out.find("ModemManager runs"), std::string::npos);
  EXPECT_NE(table.out.find("777 minicom"), std::string::npos);
  EXPECT_NE(table.out.find("COM4: stale lock /run/lock/LCK..ttyACM3"), std::string::npos);

  // A port that fails to open gets the same reason.
  const ProgramResult open = Cli({"--port", "COM2", "send", "HELP"});
  EXPECT_EQ(open.exitCode, 5);
  EXPECT_TRUE(OneLine(open.err));
  EXPECT_NE(open.err.find("you are not in group dialout"), std::string::npos) << open.err;
}

// The board starts before the made-up system, and its registration lies in the runtime folder
// outside that root, so it has to be found even with the root in force.
TEST_F(CliTest, PortsKnowsARegisteredBoardAndAGroupNotYetInThisLogin) {
  StartBoard(20);
  FakeSystem system;
  // Replaces the constructor's group list. The user is now a member on paper, but the process
  // status still lacks the gid, as after usermod without a new login.
  system.Write("/etc/group", "dialout:x:" + std::to_string(getegid()) + ":tester\n");
  system.Device("/dev/ttyACM0", 0660);
  const ProgramResult json = Cli({"ports", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_TRUE(MatchesSchema(json.out, "ports"));
  const nlohmann::json report = nlohmann::json::parse(json.out);
  const nlohmann::json& board = report["ports"][19];
  EXPECT_EQ(board["kind"], "virtual");
  EXPECT_EQ(board["device"], PrivateRuntimeDir() + "/korvane/COM20");
  EXPECT_EQ(board["target"], this->board->SlavePath());
  EXPECT_TRUE(board["serial_port"]);
  EXPECT_TRUE(board["holders"].empty()) << "the board itself holds no port" << board;
  const nlohmann::json& later = report["ports"][0];
  EXPECT_TRUE(later["access"]["listed_in_group"]);
  EXPECT_FALSE(later["access"]["in_group"]);
  EXPECT_NE(later["advice"][0].get<std::string>().find("log out and in again"), std::string::npos);
  EXPECT_FALSE(report["modem_manager"]["running"]);

  // Held by this test, as the real proc tree shows it.
  const int held = open(this->board->SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  // From here the real /proc is read, the only place where this process's open descriptor shows.
  // It must stay open until the command has finished.
  unsetenv("KORVANE_SYSTEM_ROOT");
  const ProgramResult again = Cli({"ports", "--json"});
  close(held);
  // Taken as a copy, since the parsed report is a temporary that is gone after this statement.
  const nlohmann::json real = nlohmann::json::parse(again.out)["ports"][19];
  EXPECT_TRUE(real["access"]["may_open"]) << "the board's terminal is the user's own";
  const nlohmann::json& holders = real["holders"];
  // Exactly one holder: the test itself, and not the board that serves the terminal.
  ASSERT_EQ(holders.size(), 1u) << holders;
  EXPECT_EQ(holders[0]["pid"], getpid());
  EXPECT_EQ(holders[0]["how"], "has it open");
}

}  // namespace
}  // namespace korvane
