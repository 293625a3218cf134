# SPDX-License-Identifier: MIT
"""korvane-cli serve on korvane-sim, driven by real SCPI clients: PyVISA with its pyvisa-py
backend, lxi-tools and plain sockets. Each test runs a board and a server of its own in a
runtime folder of its own, on a loopback port the system picks.

Usage: serve_clients_test.py KORVANE-CLI KORVANE-SIM VERSION [unittest arguments]"""

import math
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import pyvisa

CLI = SIM = VERSION = None
COM = 15
# The board's design list: half a sine from mid-scale, 128 values.
DESIGN = [math.floor(2047.5 * (1 + math.sin(math.pi * i / 128))) for i in range(128)]


def wait_for(condition, seconds=10.0):
    """Polls condition until it holds or the time is up; its last value."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.01)


class Server:
    """korvane-cli --port COM15 serve with the options; returns once it listens."""

    def __init__(self, env, *options, pause=1, port=f"COM{COM}"):
        self.process = subprocess.Popen(
            [CLI, "--port", port, "--pause", str(pause), "serve", *options],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.err = b""
        self.status = None
        self.host = self.port = None
        end = time.monotonic() + 10
        while self.port is None and time.monotonic() < end:
            if self.process.poll() is not None:
                self.err += self.process.stderr.read()
                return
            ready, _, _ = select.select([self.process.stderr], [], [], 0.1)
            if ready:
                self.err += os.read(self.process.stderr.fileno(), 4096)
                found = re.search(rb"at \[?([0-9a-f.:]+?)\]?:(\d+);", self.err)
                if found:
                    self.host, self.port = found.group(1).decode(), int(found.group(2))

    def stop(self, signum=signal.SIGTERM, seconds=10):
        """Sends the signal; the exit status and all of standard error."""
        if self.status is None and self.process.poll() is None:
            self.process.send_signal(signum)
        return self.wait(seconds)

    def wait(self, seconds=10):
        if self.status is None:
            try:
                self.status = self.process.wait(seconds)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.status = self.process.wait()
            self.err += self.process.stderr.read()
            self.process.stdout.close()
            self.process.stderr.close()
        return self.status, self.err.decode(errors="replace")


class ServeTest(unittest.TestCase):
    """A board on COM15 recording what it receives, and a server on it."""

    sim_options = ()
    serve_options = ()

    def setUp(self):
        self.runtime = tempfile.mkdtemp(prefix="korvane-serve-")
        os.chmod(self.runtime, 0o700)
        self.addCleanup(shutil.rmtree, self.runtime, ignore_errors=True)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        self.wire_path = os.path.join(self.runtime, "wire")
        self.start_board(*self.sim_options)
        self.server = self.start_server(*self.serve_options)

    def start_board(self, *options):
        self.board = subprocess.Popen(
            [SIM, "--com", str(COM), "--record", self.wire_path, *options], env=self.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        # Its terminal, once the board is registered.
        self.terminal = self.board.stdout.readline().decode().strip()
        self.addCleanup(self.stop_board)

    def stop_board(self):
        if self.board.poll() is None:
            self.board.terminate()
        self.board.wait(10)
        self.board.stdout.close()

    def start_server(self, *options):
        server = Server(self.env, "--listen", "127.0.0.1:0", *options)
        self.assertIsNotNone(server.port, server.err)
        self.addCleanup(server.stop)
        return server

    def visa(self, server=None):
        server = server or self.server
        manager = pyvisa.ResourceManager("@py")
        instrument = manager.open_resource(
            f"TCPIP::127.0.0.1::{server.port}::SOCKET", read_termination="\n",
            write_termination="\n", timeout=10000)
        self.addCleanup(manager.close)
        self.addCleanup(instrument.close)
        return instrument

    def raw(self, server=None):
        server = server or self.server
        client = socket.create_connection((server.host, server.port), timeout=10)
        self.addCleanup(client.close)
        return client

    def check_unplug(self, client):
        """The server ends with 5, says why, and closes the client's connection."""
        status, err = self.server.wait(10)
        self.assertEqual(status, 5, err)
        self.assertRegex(err, "went away|unplugged")
        self.assertEqual(read_until_closed(client), b"")

    def wire(self):
        try:
            with open(self.wire_path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def wire_lines(self):
        return self.wire().split(b"\r")[:-1]

    def last_line(self, expected):
        """The last line the board received, once it is the one expected or after a while."""
        wait_for(lambda: self.wire_lines()[-1:] == [expected], 5)
        return (self.wire_lines() or [None])[-1]


def read_until_closed(client, limit=1 << 22):
    data = b""
    while len(data) < limit:
        chunk = client.recv(65536)
        if not chunk:
            break
        data += chunk
    return data


class Settings(ServeTest):
    def test_each_setting_reaches_the_board_as_its_line_and_is_remembered(self):
        cases = [  # command, the line on the wire, the query, its answer
            ("SOUR1:FUNC:SHAP 3", b"SET_WAVE=3", "FUNC?", "3"),
            ("FREQ 1.5KHZ", b"SET_FRQ=1500.000", "FREQ?", "1500.000"),
            ("frequency:cw 0.0123456mhz", b"SET_FRQ=12345.600", "SOUR:FREQ:FIX?", "12345.600"),
            ("VOLT 2000", b"SET_AMP=2000", "VOLT:LEV:IMM:AMPL?", "2000"),
            (":SOUR:VOLT:OFFS MAX", b"SET_OFF=4095", "VOLT:OFFS?", "4095"),
        ]
        visa = self.visa()
        for command, line, query, answer in cases:
            with self.subTest(command=command):
                visa.write(command)
                # *OPC? answers once the line is on the wire and its pause has passed; the
                # board may still be recording it.
                self.assertEqual(visa.query("*OPC?"), "1")
                self.assertEqual(self.last_line(line), line)
                self.assertEqual(visa.query(query), answer)
        self.assertEqual(visa.query("SYST:ERR?"), '0,"No error"')

    def test_a_refused_value_sends_nothing_and_queues_its_error(self):
        visa = self.visa()
        for message in ("FREQ 0.5", "VOLT 5000", "FUNC 3"):
            visa.write(message)
        self.assertEqual(visa.query("*OPC?"), "1")
        self.assertEqual(self.last_line(b"SET_WAVE=3"), b"SET_WAVE=3")
        self.assertEqual(self.wire_lines(), [b"SET_WAVE=3"])
        self.assertEqual(visa.query("SYST:ERR:COUN?"), "2")
        self.assertTrue(visa.query("SYST:ERR?").startswith("-222,"))

    def test_identification_names_the_maker_and_the_version(self):
        fields = self.visa().query("*IDN?").split(",")
        self.assertEqual(len(fields), 4, fields)
        self.assertEqual(fields[0], "Korvane")
        self.assertEqual(fields[2], "0")  # a pseudo-terminal has no USB serial number
        self.assertEqual(fields[3], VERSION)

    def test_identification_gives_the_usb_serial_number_the_system_tells(self):
        # A made-up system in which the board's terminal belongs to a USB device.
        root = os.path.join(self.runtime, "system")
        usb = os.path.join(root, "sys/devices/usb1/1-1")
        os.makedirs(os.path.join(usb, "1-1:1.0"))
        for name, text in (("idVendor", "2341"), ("idProduct", "0043"), ("serial", "K0042")):
            with open(os.path.join(usb, name), "w") as f:
                f.write(text + "\n")
        tty = os.path.basename(self.terminal)
        os.makedirs(os.path.join(root, "sys/class/tty", tty))
        os.symlink(os.path.join(usb, "1-1:1.0"), os.path.join(root, "sys/class/tty", tty, "device"))
        os.makedirs(os.path.join(root, os.path.dirname(self.terminal).lstrip("/")))
        os.symlink(self.terminal, os.path.join(root, self.terminal.lstrip("/")))
        self.server.stop()
        server = Server(dict(self.env, KORVANE_SYSTEM_ROOT=root), "--listen", "127.0.0.1:0",
                        port=self.terminal)
        self.addCleanup(server.stop)
        self.assertIsNotNone(server.port, server.err)
        self.assertEqual(self.visa(server).query("*IDN?").split(",")[2], "K0042")

    def test_diagnostic_lines_pass_through_both_ways(self):
        visa = self.visa()
        visa.write('DIAG:SEND "SET_AMP=7"')
        self.assertEqual(visa.query("*OPC?"), "1")
        self.assertEqual(self.last_line(b"SET_AMP=7"), b"SET_AMP=7")
        reply = wait_for(lambda: (answer := visa.query("DIAG:REC?")) != '""' and answer)
        self.assertEqual(reply, '"OK"')
        self.assertEqual(visa.query("DIAG:REC?"), '""')


class Upload(ServeTest):
    """What an upload sends, and its verdict as the board gives it."""

    def upload_lines(self, values):
        return [b"USER_WAVE_WIDTH=7", b"USER_WAVE_START"] + [b"DA=%d" % v for v in values] + [
            b"USER_WAVE_VERIFY"] + [b"VF=%d" % v for v in values] + [b"USER_WAVE_STOP"]

    def check_upload(self, expected_verdict):
        visa = self.visa()
        visa.write_binary_values("DATA:ARB:DAC ", DESIGN, datatype="H", is_big_endian=True)
        self.assertEqual(visa.query("DATA:ARB:VERD?"), expected_verdict)
        self.assertEqual(self.wire_lines(), self.upload_lines(DESIGN))


class UploadPasses(Upload):
    def test_the_design_list_goes_out_in_the_upload_order_and_passes(self):
        self.check_upload("OK")

    def test_a_comma_list_of_the_design_values_passes_too(self):
        visa = self.visa()
        visa.write("DATA " + ",".join(map(str, DESIGN)))
        self.assertEqual(visa.query("DATA:ARB:VERD?"), "OK")
        self.assertEqual(self.wire_lines(), self.upload_lines(DESIGN))


class UploadRefused(Upload):
    sim_options = ("--verify-fail",)

    def test_a_board_that_refuses_the_list_gives_err(self):
        self.check_upload("ERR")


class UploadSilent(Upload):
    sim_options = ("--silent",)
    serve_options = ("--verdict-timeout", "0.5")

    def test_a_silent_board_gives_none_after_the_verdict_timeout(self):
        started = time.monotonic()
        self.check_upload("NONE")
        self.assertGreaterEqual(time.monotonic() - started, 0.5)


class Sweep(ServeTest):
    def frequencies(self):
        return [line for line in self.wire_lines() if line.startswith(b"SET_FRQ=")]

    def test_init_runs_the_sweep_to_its_end_and_opc_waits_for_it(self):
        visa = self.visa()
        visa.write("FREQ:STAR 100;STOP 500;:SWE:POIN 5;DWEL 0.02;:FREQ:MODE SWE")
        self.assertEqual(visa.query("INIT;*OPC?"), "1")
        points = [b"SET_FRQ=%d.000" % f for f in range(100, 501, 100)]
        self.assertEqual(wait_for(lambda: self.frequencies() == points and points, 5), points)

    def test_abort_stops_a_sweep_that_another_client_waits_for(self):
        starter, stopper = self.visa(), self.visa()
        starter.write("FREQ:STAR 1000;STOP 2000;:SWE:POIN 1000;DWEL 0.01;:FREQ:MODE SWE;:INIT")
        self.assertTrue(wait_for(lambda: len(self.frequencies()) >= 5))
        answer = []
        waiter = threading.Thread(target=lambda: answer.append(starter.query("*OPC?")))
        waiter.start()
        stopper.write("ABOR")
        self.assertEqual(stopper.query("*OPC?"), "1")
        waiter.join(10)
        self.assertEqual(answer, ["1"])
        # A mark after the abort: every point before it is recorded once the mark is.
        stopper.write('DIAG:SEND "MARK"')
        self.assertEqual(self.last_line(b"MARK"), b"MARK")
        time.sleep(0.3)
        lines = self.wire_lines()
        self.assertEqual(lines[-1], b"MARK", "points went on after ABOR")
        self.assertLess(len(self.frequencies()), 1000)


class Clients(ServeTest):
    serve_options = ("--max-clients", "2")

    def test_each_client_has_its_own_error_queue(self):
        first, second = self.visa(), self.visa()
        first.write("NO:SUCH:COMMAND")
        self.assertEqual(second.query("SYST:ERR?"), '0,"No error"')
        self.assertTrue(first.query("SYST:ERR?").startswith("-113,"))

    def test_the_lines_of_one_message_are_never_mixed_with_another_clients(self):
        messages = {b"SET_WAVE": "FUNC 1;FUNC 2;FUNC 3", b"SET_AMP": "VOLT 1;VOLT 2;VOLT 3"}

        def client(message):
            visa = self.visa()
            for _ in range(20):
                visa.write(message)
            visa.query("*OPC?")

        threads = [threading.Thread(target=client, args=(m,)) for m in messages.values()]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(60)
        lines = wait_for(lambda: len(self.wire_lines()) >= 120 and self.wire_lines(), 5)
        self.assertEqual(len(lines), 120)
        for at in range(0, 120, 3):
            keys = {line.split(b"=")[0] for line in lines[at:at + 3]}
            self.assertEqual(len(keys), 1, lines[at:at + 3])

    def test_a_client_over_the_limit_is_refused_at_once(self):
        first, second = self.raw(), self.raw()
        for client in (first, second):
            client.sendall(b"*OPC?\n")
            self.assertEqual(client.recv(100), b"1\n")
        third = self.raw()
        self.assertEqual(third.recv(100), b"")
        first.close()
        # A place is free again once a client leaves.
        self.assertTrue(wait_for(lambda: self.try_query()))

    def try_query(self):
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=10) as client:
            client.sendall(b"*OPC?\n")
            return client.recv(100) == b"1\n"

    def test_a_client_that_floods_is_told_and_closed_while_others_go_on(self):
        other = self.visa()
        flood = self.raw()

        def send(data):
            try:
                flood.sendall(data)
                flood.shutdown(socket.SHUT_WR)
            except OSError:
                pass

        # It goes on sending well past the limit: the line must arrive all the same.
        sender = threading.Thread(target=send, args=(b"FREQ " + b"1" * (4 << 20),))
        sender.start()
        self.assertEqual(read_until_closed(flood), b'-363,"Input buffer overrun"\n')
        sender.join(10)
        self.assertEqual(other.query("*OPC?"), "1")

    def test_a_client_that_never_reads_is_dropped_without_stalling_the_others(self):
        other = self.visa()
        deaf = self.raw()
        deaf.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        # Each message waits for the board first, so its responses are written when the board's
        # thread calls back, not while the client's bytes are read.
        query = b"*OPC?" + b";*IDN?" * 1000 + b"\n"
        for sent in range(10000):
            try:
                deaf.sendall(query)
            except OSError:
                break
            if self.peek_err():
                break
            if sent % 20 == 0:  # the others are answered all along
                self.assertEqual(other.query("*OPC?"), "1")
        self.assertTrue(wait_for(self.peek_err, 5), "the client that never reads was not dropped")
        other.write("FREQ 321")
        self.assertEqual(other.query("*OPC?"), "1")
        self.assertEqual(self.last_line(b"SET_FRQ=321.000"), b"SET_FRQ=321.000")

    def peek_err(self):
        ready, _, _ = select.select([self.server.process.stderr], [], [], 0)
        if ready:
            self.server.err += os.read(self.server.process.stderr.fileno(), 4096)
        return b"dropped" in self.server.err


class Ends(ServeTest):
    def test_sigint_and_sigterm_close_every_client_and_the_port_and_end_with_0(self):
        self.server.stop()
        for signum in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signum):
                server = self.start_server()
                client = self.raw(server)
                client.sendall(b"*OPC?\n")
                self.assertEqual(client.recv(10), b"1\n")
                # The port is the server's alone.
                held = subprocess.run([CLI, "--port", f"COM{COM}", "set", "--wave", "1"],
                                      env=self.env, capture_output=True, timeout=30)
                self.assertEqual(held.returncode, 5)
                status, err = server.stop(signum)
                self.assertEqual(status, 0, err)
                self.assertEqual(read_until_closed(client), b"")

    def test_a_board_unplugged_while_idle_ends_the_server_with_5(self):
        client = self.raw()
        client.sendall(b"*OPC?\n")
        self.assertEqual(client.recv(10), b"1\n")
        started = time.monotonic()
        self.board.terminate()  # the simulated board closes its terminal, as a pulled cable
        self.check_unplug(client)
        self.assertLess(time.monotonic() - started, 5)

    def test_a_port_that_cannot_be_opened_ends_with_5_and_the_doctors_reason(self):
        status, err = Server(self.env, "--listen", "127.0.0.1:0").stop()
        self.assertEqual(status, 5)
        self.assertRegex(err, r"cannot open COM15: process \d+ \(korvane-cli\) has it open")

    def test_only_an_address_beyond_loopback_is_warned_about(self):
        self.assertNotIn(b"warning", self.server.err)
        # The port is held, so the server ends before it listens, but not before it warns.
        status, err = Server(self.env, "--listen", "192.0.2.1:0").stop()
        self.assertEqual(status, 5)
        self.assertIn("--listen 192.0.2.1:0 is not loopback: anyone who reaches", err)

    def test_an_option_out_of_its_range_is_a_usage_error(self):
        cases = [("--listen", listen) for listen in
                 ("localhost:5025", "127.0.0.1", "::1:5025", "[127.0.0.1]:1", "1.2.3.4:70000")]
        cases += [("--max-clients", "0"), ("--verdict-timeout", "nan")]
        for option, value in cases:
            with self.subTest(option=option, value=value):
                status, err = Server(self.env, option, value).stop()
                self.assertEqual(status, 2)
                self.assertIn(option, err)


class UnpluggedBusy(ServeTest):
    sim_options = ("--unplug-after", "40")

    def test_a_board_unplugged_during_an_upload_ends_the_server_with_5(self):
        client = self.raw()
        client.sendall(b"DATA " + ",".join(map(str, DESIGN)).encode() + b";VERD?\n")
        self.check_unplug(client)


class Lxi(ServeTest):
    def lxi(self, command, host="127.0.0.1", server=None):
        server = server or self.server
        return subprocess.run(
            ["lxi", "scpi", "--address", host, "--port", str(server.port), "--raw", command],
            capture_output=True, text=True, timeout=30)

    def test_lxi_asks_for_identification_and_sets_the_frequency(self):
        self.assertTrue(self.lxi("*IDN?").stdout.startswith("Korvane,"))
        self.lxi("FREQ 250")
        self.assertEqual(self.lxi("FREQ?;*OPC?").stdout.strip(), "250.000;1")
        self.assertEqual(self.last_line(b"SET_FRQ=250.000"), b"SET_FRQ=250.000")
        self.assertEqual(len(self.wire_lines()), 1)

    def test_the_server_listens_on_ipv6_loopback(self):
        self.server.stop()
        server = Server(self.env, "--listen", "[::1]:0")
        self.addCleanup(server.stop)
        self.assertEqual(server.host, "::1", server.err)
        with socket.create_connection(("::1", server.port), timeout=10) as client:
            client.sendall(b"*IDN?\n")
            self.assertTrue(client.recv(100).startswith(b"Korvane,"))


if __name__ == "__main__":
    CLI, SIM, VERSION = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
