#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# What a screen reader reads of the built window over AT-SPI, with a simulated board on COM1, the
# port the window offers first:
# on every page each control that takes the focus has a role and a name of its own, the
# status bar's panels read as text, and the LED "Comport" tells its state, which follows an
# open and a close. Run on an X server and a D-Bus session of its own (screen_reader_check).
#   screen_reader_check.py PROGRAM SIMULATOR
import os
import subprocess
import sys
import tempfile
import time

SKIP = 77


def fail(message):
    print("screen_reader_check: " + message, file=sys.stderr)
    sys.exit(1)


try:
    import pyatspi
except ImportError as error:
    print("screen_reader_check: skipped: no AT-SPI for Python (%s)" % error)
    sys.exit(SKIP)

program, simulator = sys.argv[1], sys.argv[2]


def wait_for(what, condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    fail("gave up waiting for " + what)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def focusable(node):
    return node.getState().contains(pyatspi.STATE_FOCUSABLE)


def children(node):
    return [child for child in node if child is not None]


def find(node, test):
    """The first node below node, itself included, for which test holds; only shown ones."""
    if test(node):
        return node
    for child in children(node):
        if showing(child):
            found = find(child, test)
            if found is not None:
                return found
    return None


def reached(node, inside=None):
    """The focusable nodes that are shown below node, not looking into the subtree inside."""
    nodes = []
    for child in children(node):
        if not showing(child) or child == inside:
            continue
        if focusable(child):
            nodes.append(child)
        nodes.extend(reached(child, inside))
    return nodes


def describe(node):
    return "%s %r" % (node.getRoleName(), node.name)


def registry_answers():
    try:
        pyatspi.Registry.getDesktop(0).childCount
        return True
    except Exception:
        return False


# Where no accessibility bus can be started, there is nothing to read the window with.
end = time.monotonic() + 10
while not registry_answers():
    if time.monotonic() > end:
        print("screen_reader_check: skipped: the AT-SPI registry does not answer")
        sys.exit(SKIP)
    time.sleep(0.2)

runtime = tempfile.mkdtemp(prefix="korvane-atspi-")
os.chmod(runtime, 0o700)
env = dict(os.environ, XDG_RUNTIME_DIR=runtime, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
env.pop("QT_QPA_PLATFORM", None)
sim = subprocess.Popen([simulator, "--com", "1"], env=env, stdout=subprocess.DEVNULL)
app = None
try:
    wait_for("the board on COM1", lambda: os.path.exists(runtime + "/korvane/COM1"))
    app = subprocess.Popen([program], env=env)

    def application():
        try:
            desktop = pyatspi.Registry.getDesktop(0)
        except Exception:
            return None
        for node in children(desktop):
            try:
                if node.get_process_id() == app.pid:
                    return node
            except Exception:
                continue
        return None

    root = wait_for("the window on the accessibility bus", application)
    frame = wait_for("the window's frame", lambda: find(
        root, lambda n: n.getRole() == pyatspi.ROLE_FRAME and n.name.startswith("Korvane")))
    tabs = wait_for("the page tabs", lambda: find(
        frame, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST))
    pages = find(frame, lambda n: n.getRole() == pyatspi.ROLE_LAYERED_PANE)
    if pages is None:
        fail("no pages")
    page_tabs = [tab for tab in children(tabs) if tab.getRole() == pyatspi.ROLE_PAGE_TAB]
    names = [tab.name for tab in page_tabs]
    if names != ["COM-Settings", "Debug", "DDS", "User-Waveform"]:
        fail("the page tabs are %r" % names)

    for tab in page_tabs:
        tab.queryAction().doAction(0)
        wait_for("page " + tab.name, lambda: tabs.name == tab.name)
        # The page's own controls and those around the pages (the LED, the status bar).
        shown = wait_for("the controls of " + tab.name,
                         lambda: [p for p in children(pages) if showing(p)])
        controls = reached(shown[0]) + [n for n in reached(frame, pages)
                                        if n != tabs and n.getRole() != pyatspi.ROLE_PAGE_TAB]
        if len(controls) < 3:
            fail("page %s shows only %s" % (tab.name, [describe(n) for n in controls]))
        for node in controls:
            if node.getRole() in (pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_INVALID):
                fail("page %s: %s has no role" % (tab.name, describe(node)))
            if not node.name.strip():
                fail("page %s: a %s has no name" % (tab.name, node.getRoleName()))
        # An editable combo box takes its current text as name; its edit field has the label's.
        seen = [n.name for n in controls if n.getRole() != pyatspi.ROLE_COMBO_BOX]
        twice = sorted({name for name in seen if seen.count(name) > 1})
        if twice:
            fail("page %s: more than one control is called %s" % (tab.name, twice))
        print("page %s: %d controls, each named: %s" % (
            tab.name, len(controls), ", ".join(describe(n) for n in controls)))

    panels = [n.name for n in children(find(frame, lambda n: n.getRole() == pyatspi.ROLE_STATUS_BAR)
                                       .getChildAtIndex(1))]
    if panels[0] != "Comport = closed" or not all(panels):
        fail("the status bar's panels read %r" % panels)

    def led_says():
        led = find(frame, lambda n: n.name == "Comport" and n.getRole() == pyatspi.ROLE_LABEL)
        if led is None:
            fail("no LED called Comport")
        return led.description, led.getState().contains(pyatspi.STATE_CHECKED)

    if led_says() != ("closed", False):
        fail("the LED says %r before the port is open" % (led_says(),))
    page_tabs[0].queryAction().doAction(0)

    def press(caption):
        button = wait_for("the button " + caption, lambda: find(
            frame, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == caption))
        button.queryAction().doAction(0)

    press("open")
    wait_for("the LED to say connected", lambda: led_says() == ("connected", True))
    press("close")
    wait_for("the LED to say closed", lambda: led_says() == ("closed", False))
    print("the LED says connected after open and closed after close")
finally:
    if app is not None:
        app.terminate()
        app.wait(10)
    sim.terminate()
    sim.wait(10)
