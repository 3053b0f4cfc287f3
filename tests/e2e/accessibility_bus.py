"""A D-Bus session of the test's own with the AT-SPI accessibility bus on it, for the program
of a Session and for the screen reader's side (at_spi_reader.py).

    with AccessibilityBus(session) as bus:   # after Session(), before start_program()
        session.start_program()
        tree = bus.read_tree("nubireka")
        with bus.listen("object:property-change:accessible-value") as events: ...

The bus is started with dbus-run-session and a configuration of its own that puts its socket
into the session folder; at-spi-bus-launcher, the accessibility bus and at-spi2-registryd are
activated on it and keep their sockets in the session's XDG_RUNTIME_DIR. They all end with the
bus: dbus-run-session ends it once its child ends, and its child ends when the test closes its
end of a pipe, which the system does too when the test process is killed. On a normal close
the whole process group is stopped as well.
"""

import ctypes
import json
import os
import signal
import subprocess
import sys
import threading

import processes
from session import DEFAULT_TIMEOUT, wait_until

READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "at_spi_reader.py")
PYTHON_WITH_PYATSPI = "/usr/bin/python3"  # Debian's python3-pyatspi is installed for it

BUS_CONFIGURATION = """<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# The child of dbus-run-session: tells the bus's address, then lives until its input ends.
HOLDER = 'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat >/dev/null'


def _signal_group(group, signal_number):
    try:
        os.killpg(group, signal_number)
    except (ProcessLookupError, PermissionError):
        pass


def _collected(group):
    """Reaps the children of the process group that have ended; whether none is left."""
    try:
        while os.waitpid(-group, os.WNOHANG)[0]:
            pass
    except ChildProcessError:
        return True
    return False


class AccessibilityBus:
    def __init__(self, session):
        self.session = session
        self.folder = os.path.join(session.folder, "bus")
        self.process = None
        self._holding = None
        self.environment = None

    def __enter__(self):
        # at-spi-bus-launcher and at-spi2-registryd outlive the processes that start them;
        # made this process's children then, they are collected here rather than left to init.
        PR_SET_CHILD_SUBREAPER = 36
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1)
        os.makedirs(self.folder, mode=0o700)
        configuration = os.path.join(self.folder, "session.conf")
        with open(configuration, "w") as file:
            file.write(BUS_CONFIGURATION.format(folder=self.folder))
        read_end, self._holding = os.pipe()
        log = open(os.path.join(self.session.folder, "bus.log"), "wb")
        try:
            self.process = subprocess.Popen(
                ["dbus-run-session", f"--config-file={configuration}", "--",
                 "sh", "-c", HOLDER],
                stdin=read_end, stdout=subprocess.PIPE, stderr=log,
                env=self.session.environment, start_new_session=True)
        finally:
            os.close(read_end)
            log.close()
        try:
            address = self.process.stdout.readline().decode().strip()
            if not address:
                raise RuntimeError("dbus-run-session gave no address: " + self._log())
            self.environment = dict(self.session.environment, DBUS_SESSION_BUS_ADDRESS=address)
            # The program uses the bus and its accessibility; a Session turns both off.
            self.session.environment.update(DBUS_SESSION_BUS_ADDRESS=address,
                                            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            for key in ("QT_ACCESSIBILITY", "NO_AT_BRIDGE"):
                self.session.environment.pop(key, None)
                self.environment.pop(key, None)
            # Qt joins the accessibility bus only once it is there: have it started now.
            self._run_on_bus(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"])
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *_):
        self.close()
        return False

    def close(self):
        """Ends the bus and everything activated on it; safe to call twice."""
        if self._holding is not None:
            os.close(self._holding)
            self._holding = None
        if self.process is None:
            return
        # Wait for dbus-run-session to end without reaping it: while it is not reaped, its
        # process group cannot go to another process.
        waited = threading.Thread(target=os.waitid,
                                  args=(os.P_PID, self.process.pid, os.WEXITED | os.WNOWAIT),
                                  daemon=True)
        waited.start()
        waited.join(DEFAULT_TIMEOUT)
        # Services activated on the bus stay in its process group.
        group = self.process.pid
        _signal_group(group, signal.SIGTERM)
        self.process.stdout.close()
        self.process.wait()
        self.process = None
        try:
            wait_until(lambda: _collected(group), what="the bus's services to end")
        except TimeoutError:
            _signal_group(group, signal.SIGKILL)
            wait_until(lambda: _collected(group), what="the bus's services to be killed")

    def _log(self):
        with open(os.path.join(self.session.folder, "bus.log"), errors="replace") as file:
            return file.read()[-2000:]

    def _run_on_bus(self, command, timeout=DEFAULT_TIMEOUT):
        result = subprocess.run(command, env=self.environment, capture_output=True,
                                timeout=timeout, stdin=subprocess.DEVNULL,
                                preexec_fn=processes.die_with_parent)
        if result.returncode != 0:
            raise RuntimeError(f"{command[0]} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode()

    def read_tree(self, application, timeout=DEFAULT_TIMEOUT):
        """The application's accessible tree (see at_spi_reader.py), None when the
        application is not on the bus. A program of several processes (the print dialog has
        one of its own) is several applications of one name on the bus, which a user meets as
        one: their windows are read as the children of one tree."""
        output = self._run_on_bus([PYTHON_WITH_PYATSPI, READER, "trees", application], timeout)
        found = json.loads(output)
        if not found:
            return None
        return dict(found[0], children=[window for tree in found for window in tree["children"]])

    def wait_tree(self, application, accept, what, timeout=DEFAULT_TIMEOUT):
        """Reads the tree until ``accept(tree)`` holds; returns that tree."""
        def accepted():
            tree = self.read_tree(application)
            return tree if tree is not None and accept(tree) else None
        return wait_until(accepted, timeout, interval=0.2, what=what)

    def listen(self, *event_types):
        return EventListener(self, event_types)


class EventListener:
    """The events of the given types as they reach a screen reader: ``events`` is the list
    of what arrived so far, each a dict of time (time.monotonic() of this machine on arrival),
    type, detail1 and path (the source's object path)."""

    def __init__(self, bus, event_types):
        self.bus = bus
        self.event_types = event_types
        self.events = []
        self.process = None
        self._reading = None

    def __enter__(self):
        self.process = subprocess.Popen(
            [PYTHON_WITH_PYATSPI, READER, "listen", *self.event_types],
            env=self.bus.environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=sys.stderr, preexec_fn=processes.die_with_parent)
        ready = self.process.stdout.readline()
        if ready.strip() != b"ready":
            self.close()
            raise RuntimeError("the event listener did not start")
        self._reading = threading.Thread(target=self._read, daemon=True)
        self._reading.start()
        return self

    def _read(self):
        for line in self.process.stdout:
            self.events.append(json.loads(line))

    def __exit__(self, *_):
        self.close()
        return False

    def close(self):
        if self.process is None:
            return
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        if self._reading is not None:
            self._reading.join()
        self.process.stdout.close()
        self.process = None
