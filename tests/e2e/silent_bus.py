"""Session buses of the test's own that take a client's connection and never answer, as a
hung or stopped dbus-daemon does: ``SilentBus(answers_login=False)`` says nothing at all,
``answers_login=True`` lets the client in ("OK") and then leaves its first call unanswered.

    with SilentBus() as bus:
        session.environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        ...
    bus.connections  # how many clients connected

The socket lies in a short folder of its own in TMPDIR (a unix socket's path has 107 bytes at
most), removed on close; the connections are served on a thread of the test process, so nothing
outlives the test.
"""

import os
import selectors
import shutil
import socket
import tempfile
import threading

GUID = "0123456789abcdef0123456789abcdef"


class SilentBus:
    def __init__(self, answers_login=False):
        self.answers_login = answers_login
        self.folder = None
        self.address = None
        self.connections = 0
        self._listener = None
        self._stop_read, self._stop_write = None, None
        self._thread = None

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="bus-")
        path = os.path.join(self.folder, "bus")
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(path)
        self._listener.listen(16)
        self.address = f"unix:path={path}"
        self._stop_read, self._stop_write = os.pipe()
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *_):
        self.close()
        return False

    def close(self):
        if self._thread is not None:
            os.write(self._stop_write, b"x")
            self._thread.join()
            self._thread = None
            os.close(self._stop_read)
            os.close(self._stop_write)
        if self._listener is not None:
            self._listener.close()
            self._listener = None
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def _serve(self):
        selector = selectors.DefaultSelector()
        selector.register(self._listener, selectors.EVENT_READ, "listener")
        selector.register(self._stop_read, selectors.EVENT_READ, "stop")
        received = {}
        try:
            while True:
                for key, _ in selector.select():
                    if key.data == "stop":
                        return
                    if key.data == "listener":
                        client, _ = self._listener.accept()
                        self.connections += 1
                        received[client] = b""
                        selector.register(client, selectors.EVENT_READ, "client")
                        continue
                    client = key.fileobj
                    data = client.recv(4096)
                    if not data:
                        selector.unregister(client)
                        client.close()
                        del received[client]
                        continue
                    # Held, unanswered; or the login line answered once, and nothing more.
                    received[client] += data
                    if self.answers_login and b"AUTH" in received[client] \
                            and b"\r\n" in received[client]:
                        client.sendall(f"OK {GUID}\r\n".encode())
                        received[client] = b"answered"
        finally:
            for client in received:
                client.close()
            selector.close()
