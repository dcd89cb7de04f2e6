#!/usr/bin/env python3
"""What a screen reader sees of the shell, read through the real stack.

The check starts a private session bus (dbus-run-session), a virtual
display (Xvfb), the accessibility bus (at-spi-bus-launcher), and the test
program's AtspiChild.ShowTheShell on them with Qt's AT-SPI bridge forced on;
it then walks the app's tree with pyatspi, presses a page tab and a choice
through AT-SPI actions and listens for the events a screen reader reads.

Usage: atspi_check.py <test_accessibility program>
Exits 77 (skipped) when the packages scripts/install-deps adds are missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def skip(why):
    print(f"SKIPPED: {why} (scripts/install-deps installs it)")
    sys.exit(SKIP)


def python_with_pyatspi():
    """This interpreter, else the system's (Debian's package is installed for
    it, not for an interpreter of one's own)."""
    for python in dict.fromkeys([sys.executable, "/usr/bin/python3"]):
        if os.path.exists(python) and subprocess.run([python, "-c", "import pyatspi"],
                                                      stderr=subprocess.DEVNULL).returncode == 0:
            return python
    return None


def start_outside_session(program):
    """Runs the check again inside a session bus of its own."""
    for tool in ("dbus-run-session", "Xvfb"):
        if not shutil.which(tool):
            skip(f"{tool} is missing")
    if not os.path.exists(BUS_LAUNCHER):
        skip("at-spi-bus-launcher is missing")
    python = python_with_pyatspi()
    if not python:
        skip("python3-pyatspi is missing")
    env = dict(os.environ, ZELMO_ATSPI_INNER="1")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    done = subprocess.run(["dbus-run-session", "--", python, __file__, program], env=env, timeout=80)
    sys.exit(done.returncode)


def start_display():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        xvfb.kill()
        raise SystemExit("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


class Walk:
    """The app's objects as pyatspi gives them, walked once."""

    def __init__(self, app):
        self.objects = []
        self._walk(app, [])

    def _walk(self, node, path):
        if node is None or len(path) > 60:
            return
        here = path + [node.name or ""]
        self.objects.append((node, " / ".join(here)))
        for i in range(node.childCount):
            self._walk(node.getChildAtIndex(i), here)

    def with_role(self, role_name):
        return [node for node, _ in self.objects if node.getRoleName() == role_name and showing(node)]

    def named(self, role_name, name):
        found = [node for node in self.with_role(role_name) if node.name == name]
        return found[0] if found else None


def showing(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_SHOWING)


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "Press", "click"):
            action.doAction(i)
            return
    raise AssertionError(f"{node.getRoleName()} {node.name!r} has no press action: {actions_of(node)}")


def pump(seconds):
    """Lets events come in and hands them to the listeners for a while."""
    import pyatspi
    from gi.repository import GLib
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        pyatspi.Registry.pumpQueuedEvents()
        time.sleep(0.02)


def settle_on(condition, seconds=8.0):
    """Pumps events until the condition holds (the app may be slow on a busy
    machine); returns whether it came to hold."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.1)
        try:
            if condition():
                return True
        except Exception:  # objects made anew while we looked
            pass
    return False


def selected_tabs(app):
    import pyatspi
    return [tab.name for tab in Walk(app).with_role("page tab") if tab.getState().contains(pyatspi.STATE_SELECTED)]


def find_app(name, child):
    import pyatspi
    end = time.monotonic() + 20
    seen = set()
    while time.monotonic() < end and child.poll() is None:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
            seen.add(app.name if app is not None else None)
        time.sleep(0.2)
    output = child.communicate(timeout=5)[0].decode(errors="replace") if child.poll() is not None else ""
    raise SystemExit(f"{name} never showed on the accessibility bus (seen: {sorted(map(str, seen))})\n{output}")


def check(app, faults, ask_for_bar):
    import pyatspi

    def expect(condition, message):
        if not condition:
            faults.append(message)

    walk = Walk(app)
    tabs = walk.with_role("page tab")
    expect(len(tabs) == 9, f"9 page tabs in the sidebar, found {len(tabs)}")
    selected = [tab.name for tab in tabs if tab.getState().contains(pyatspi.STATE_SELECTED)]
    expect(selected == ["Today"], f"Today the one selected page tab, found {selected}")
    expect(walk.with_role("page tab list"), "the sidebar is a page tab list")
    row = walk.named("list item", "Buy milk")
    expect(row is not None, "a list item for the task 'Buy milk'")
    expect(walk.named("check box", "Mark 'Buy milk' done") is not None, "the task's check is named by the task")
    for node, path in walk.objects:
        if not showing(node):
            continue
        acts = [a for a in actions_of(node) if a.lower() in ("press", "click", "toggle")]
        if acts and node.getRoleName() == "filler":
            faults.append(f"clickable filler at {path}")
        if acts and not (node.name or "").strip():
            faults.append(f"unnamed {node.getRoleName()} at {path}")
    labels = walk.with_role("label")
    expect(labels, "texts are labels")
    for label in labels[:20]:
        try:
            text = label.queryText()
            expect(text.getText(0, -1) == label.name, f"label {label.name!r} reads its text")
        except NotImplementedError:
            faults.append(f"label {label.name!r} has no text interface")

    # A press on a page tab through AT-SPI opens its page and selects it.
    press(walk.named("page tab", "Settings"))
    settle_on(lambda: selected_tabs(app) == ["Settings"] and Walk(app).named("panel", "Theme"))
    walk = Walk(app)
    selected = selected_tabs(app)
    expect(selected == ["Settings"], f"Settings selected after its press, found {selected}")
    themes = [node for node in walk.with_role("panel") if node.name == "Theme"]
    expect(len(themes) == 1, "the Theme choice is a group")
    if not themes:
        return
    options = [themes[0].getChildAtIndex(i) for i in range(themes[0].childCount)]
    expect([o.getRoleName() for o in options] == ["radio button"] * 3, "the Theme options are radio buttons")
    light = [o for o in options if o.name == "Light"]
    expect(light, "a Light option")
    if not light:
        return

    # The new choice is told as its state changes.
    heard = []

    def listen(event):
        if event.source is not None and event.source.name == "Light" and event.detail1 == 1:
            heard.append(event.type)

    pyatspi.Registry.registerEventListener(listen, "object:state-changed:checked")
    pump(1.0)
    press(light[0])
    settle_on(lambda: heard)
    pump(0.3)
    pyatspi.Registry.deregisterEventListener(listen, "object:state-changed:checked")
    # Read again: the page may have made its controls anew for the new look.
    walk = Walk(app)
    themes = [node for node in walk.with_role("panel") if node.name == "Theme"]
    checked = [themes[0].getChildAtIndex(i).name for i in range(themes[0].childCount)
               if themes[0].getChildAtIndex(i).getState().contains(pyatspi.STATE_CHECKED)] if themes else []
    expect(checked == ["Light"], f"Light the checked Theme after its press, found {checked}")
    expect(heard, "a checked-state event for Light")

    # A message bar is an alert, read out as its name comes.
    said = []

    def hear(event):
        try:
            if event.source is not None and event.source.getRoleName() == "alert":
                said.append(event.source.name)
        except Exception:  # an object gone since (a page made anew): not the bar
            pass

    pyatspi.Registry.registerEventListener(hear, "object:property-change:accessible-name")
    # The app hears of a new listener over the bus before it sends to it.
    pump(1.0)
    ask_for_bar()
    settle_on(lambda: "Task deleted" in said)
    pyatspi.Registry.deregisterEventListener(hear, "object:property-change:accessible-name")
    expect("Task deleted" in said, f"the message bar read out as an alert, heard {said}")
    bar = [node for node, _ in Walk(app).objects if node.getRoleName() == "alert" and node.name == "Task deleted"]
    if bar:
        children = [bar[0].getChildAtIndex(i).name for i in range(bar[0].childCount)]
        expect(children == ["Undo"], f"the bar's one child is Undo, found {children}")
    walk = Walk(app)

    # A sheet is a modal dialog; the page beneath is gone from the tree; a
    # button that cannot act yet says so.
    press(walk.named("page tab", "Tasks"))
    settle_on(lambda: Walk(app).named("push button", "Add tasks"))
    walk = Walk(app)
    add_tasks = walk.named("push button", "Add tasks")
    expect(add_tasks is not None, "an Add tasks button on Tasks")
    if add_tasks is None:
        return
    press(add_tasks)
    settle_on(lambda: Walk(app).with_role("dialog") and Walk(app).named("push button", "Cancel"))
    walk = Walk(app)
    dialogs = walk.with_role("dialog")
    expect(len(dialogs) == 1 and dialogs[0].name == "New tasks", "New tasks is a dialog")
    if dialogs:
        expect(dialogs[0].getState().contains(pyatspi.STATE_MODAL), "the sheet is modal")
    expect(not walk.with_role("page tab"), "no page tab reachable under the sheet")
    add = walk.named("push button", "Add")
    expect(add is not None and not add.getState().contains(pyatspi.STATE_SENSITIVE),
           "the sheet's Add is disabled while there is nothing to add")
    cancel = walk.named("push button", "Cancel")
    if cancel is not None:
        press(cancel)
        settle_on(lambda: not Walk(app).with_role("dialog"))
        walk = Walk(app)
        expect(not walk.with_role("dialog"), "Cancel closes the sheet")


def run_inside_session(program):
    xvfb, display = start_display()
    launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], stderr=subprocess.DEVNULL)
    scratch = tempfile.mkdtemp(prefix="zelmo-atspi-")
    done = os.path.join(scratch, "done")
    child = None
    try:
        time.sleep(0.5)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", ZELMO_ATSPI_DONE=done, XDG_RUNTIME_DIR=scratch)
        os.environ.update(DISPLAY=display)
        child = subprocess.Popen([program, "--gtest_filter=AtspiChild.ShowTheShell"], env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        # The test programs name themselves so (tests/support/test_main.cpp).
        app = find_app("quenby-tests", child)
        faults = []
        check(app, faults, lambda: open(done + ".bar", "w").close())
        open(done, "w").close()
        output = child.communicate(timeout=20)[0].decode(errors="replace")
        if child.returncode != 0:
            faults.append(f"the shown shell failed:\n{output}")
        for fault in faults:
            print("FAULT:", fault)
        print("checked through AT-SPI:", "ok" if not faults else f"{len(faults)} faults")
        return 1 if faults else 0
    finally:
        if child and child.poll() is None:
            child.kill()
        launcher.terminate()
        xvfb.terminate()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    if not os.environ.get("ZELMO_ATSPI_INNER"):
        start_outside_session(program)
    return run_inside_session(program)


if __name__ == "__main__":
    sys.exit(main())
