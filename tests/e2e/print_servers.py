"""Print servers of the test's own that misbehave, on a free port of 127.0.0.1. Those that
need real answers stand as proxies in front of the tests' CUPS server (its socket: CUPS_SERVER
as CTest gives it); the others answer every request themselves.

    with MisbehavingServer("slow", upstream=os.environ["CUPS_SERVER"]) as server:
        session.environment["CUPS_SERVER"] = server.name      # "127.0.0.1:PORT"
        ...
        server.wait_for("held")                                # what happened so far: events

The ways a server misbehaves (BEHAVIOURS):
- "no-ppd": passes everything on but a printer's description (GET /printers/NAME.ppd), which
  it takes and never answers;
- "slow": passes everything on, each answer 3 s after its request;
- "silent-after-first": passes on the first answer, then answers nothing more on any
  connection (connections are still taken);
- "redirect": a 301 to everything;
- "trickle": a 200 to everything whose body comes a byte every 4 s;
- "error": HTTP 500 to everything;
- "hold-job": passes everything on but a request that carries a job's document (Print-Job or
  Send-Document), which it reads and never answers; the event "held" tells it came;
- "close-in-document", "die-in-document", "close-before-answer", "die-before-answer": pass
  everything on but a request that carries a job's document, which goes nowhere: the server
  takes its first bytes ("in-document": the event "document started"; it reads no more, and
  its small receive window keeps the rest with the sender) or all of it ("before-answer":
  "document taken"), waits VANISH_AFTER seconds and vanishes without an answer: "close" closes
  that connection, "die" closes every connection and stops listening, as a server that died.
  The event "vanished" tells it happened; "vanished with the document unfinished" also, when
  the document's end had not come by then (the system resets a connection closed with bytes
  unread: the sender's next write or read fails).

Each connection is served by a thread of its own; closing the server closes every connection
and ends them. Only the standard library is used."""

import socket
import struct
import threading
import time

VANISHING = ("close-in-document", "die-in-document", "close-before-answer", "die-before-answer")
BEHAVIOURS = ("no-ppd", "slow", "silent-after-first", "redirect", "trickle", "error",
              "hold-job") + VANISHING
PROXIES = {"no-ppd", "slow", "silent-after-first", "hold-job", *VANISHING}
VANISH_AFTER = 3.0
# The receive buffer of a vanishing server's connections: small, so that most of a document the
# server stops reading stays with the sender.
VANISHING_RECEIVE_BUFFER = 4096
# What a vanishing server reads of a document before it stops, "in-document".
DOCUMENT_START = 1024
SLOW_ANSWER_DELAY = 3.0
TRICKLE_INTERVAL = 4.0
# IPP operations that carry a job's document.
PRINT_JOB, SEND_DOCUMENT = 0x0002, 0x0006


class Closed(Exception):
    """The peer closed the connection, or the server is closing."""


class _Reader:
    """Buffered reading from a socket: lines and exact lengths."""

    def __init__(self, connection):
        self.connection = connection
        self.buffer = b""

    def _more(self):
        chunk = self.connection.recv(65536)
        if not chunk:
            raise Closed()
        self.buffer += chunk

    def until(self, marker):
        while marker not in self.buffer:
            self._more()
        head, self.buffer = self.buffer.split(marker, 1)
        return head + marker

    def exactly(self, length):
        while len(self.buffer) < length:
            self._more()
        data, self.buffer = self.buffer[:length], self.buffer[length:]
        return data

    def rest(self):
        """Everything until the peer closes."""
        try:
            while True:
                self._more()
        except (Closed, OSError):
            pass
        data, self.buffer = self.buffer, b""
        return data


class _Message:
    """One HTTP request or answer: its first line, headers and body as they came (a chunked
    body keeps its chunks)."""

    def __init__(self, first_line, headers, raw_head):
        self.first_line = first_line
        self.headers = headers  # lower-case name -> value
        self.raw_head = raw_head
        self.body = b""
        self.payload = b""  # the body without the chunks' framing

    def header(self, name):
        return self.headers.get(name.lower(), "")

    def head_with(self, replaced):
        """The head with the named headers replaced (None drops one)."""
        lines = [self.first_line]
        for line in self.raw_head.decode("latin-1").split("\r\n")[1:]:
            if not line:
                continue
            name = line.split(":", 1)[0].strip().lower()
            if name in replaced:
                continue
            lines.append(line)
        lines += [f"{name}: {value}" for name, value in replaced.items() if value is not None]
        return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")


def _read_head(reader):
    raw = reader.until(b"\r\n\r\n")
    lines = raw.decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        if ":" in line:
            name, value = line.split(":", 1)
            headers[name.strip().lower()] = value.strip()
    return _Message(lines[0], headers, raw)


def _read_body(reader, message, until_close=False):
    if "chunked" in message.header("transfer-encoding").lower():
        body, payload = b"", b""
        while True:
            size_line = reader.until(b"\r\n")
            size = int(size_line.split(b";")[0].strip() or b"0", 16)
            body += size_line
            if size == 0:
                body += reader.until(b"\r\n")  # no trailers from CUPS: the closing line
                break
            data = reader.exactly(size + 2)
            body += data
            payload += data[:-2]
        message.body, message.payload = body, payload
    elif message.header("content-length"):
        message.body = message.payload = reader.exactly(int(message.header("content-length")))
    elif until_close:
        message.body = message.payload = reader.rest()


def _operation(reader, request):
    """The IPP operation of a request, read from the start of its body without taking it."""
    if "chunked" in request.header("transfer-encoding").lower():
        while b"\r\n" not in reader.buffer:
            reader._more()
        size_line = reader.buffer.split(b"\r\n", 1)[0]
        start = len(size_line) + 2
        if int(size_line.split(b";")[0].strip() or b"0", 16) < 4:
            return None
    elif int(request.header("content-length") or 0) >= 4:
        start = 0
    else:
        return None
    while len(reader.buffer) < start + 4:
        reader._more()
    return struct.unpack(">H", reader.buffer[start + 2:start + 4])[0]


def _answer_has_body(request, answer):
    status = int(answer.first_line.split()[1])
    return not (request.first_line.startswith("HEAD ") or status < 200 or status in (204, 304))


class MisbehavingServer:
    def __init__(self, behaviour, upstream=None):
        if behaviour not in BEHAVIOURS:
            raise ValueError(behaviour)
        if behaviour in PROXIES and not upstream:
            raise ValueError(f"{behaviour} stands in front of a server: give its socket")
        self.behaviour = behaviour
        self.upstream = upstream
        self.events = []  # (monotonic time, what): "connection", "request PATH", "held", ...
        self._lock = threading.Lock()
        self._closing = threading.Event()
        self._connections = []
        self._answers = 0

    # -- life cycle ------------------------------------------------------------------------

    def __enter__(self):
        self._listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        if self.behaviour in VANISHING:
            # Taken on by the connections it accepts.
            self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF,
                                      VANISHING_RECEIVE_BUFFER)
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(64)
        self.port = self._listener.getsockname()[1]
        self.name = f"127.0.0.1:{self.port}"
        self._accepting = threading.Thread(target=self._accept, daemon=True)
        self._accepting.start()
        return self

    def __exit__(self, *_):
        self.close()
        return False

    def close(self):
        self._closing.set()
        self._close_all()
        self._accepting.join(5)

    def _close_all(self):
        """Stops listening and closes every connection (the system resets one with bytes
        unread, as it does for a process that ends)."""
        try:
            self._listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._listener.close()
        with self._lock:
            connections, self._connections = self._connections, []
        for connection in connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            connection.close()

    # -- what happened ---------------------------------------------------------------------

    def note(self, what):
        with self._lock:
            self.events.append((time.monotonic(), what))

    def happened(self, what):
        with self._lock:
            return [moment for moment, event in self.events if event == what]

    def wait_for(self, what, timeout=30.0):
        """Waits until the event ``what`` happened; returns when it first did."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            moments = self.happened(what)
            if moments:
                return moments[0]
            time.sleep(0.05)
        raise TimeoutError(f"the server saw no {what!r} within {timeout:.0f} s: "
                           f"{[event for _, event in self.events][-20:]}")

    # -- serving ---------------------------------------------------------------------------

    def _keep(self, connection):
        with self._lock:
            if self._closing.is_set():
                connection.close()
                raise Closed()
            self._connections.append(connection)

    def _accept(self):
        while not self._closing.is_set():
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            try:
                self._keep(connection)
            except Closed:
                return
            self.note("connection")
            threading.Thread(target=self._serve, args=(connection,), daemon=True).start()

    def _hold(self):
        """Keeps the connection open and answers nothing until the server closes."""
        self._closing.wait()

    def _serve(self, client):
        upstream = None
        try:
            reader = _Reader(client)
            while not self._closing.is_set():
                request = _read_head(reader)
                self.note("request " + request.first_line)
                if self.behaviour == "silent-after-first" and self._answered():
                    return self._hold()
                if self.behaviour in ("redirect", "error", "trickle"):
                    return self._answer_alone(client, reader, request)
                if self.behaviour == "no-ppd" and self._is_description(request):
                    self.note("description asked")
                    return self._hold()
                if upstream is None:
                    upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    self._keep(upstream)
                    upstream.connect(self.upstream)
                    upstream_reader = _Reader(upstream)
                if not self._pass_on(client, reader, upstream, upstream_reader, request):
                    return None
        except (Closed, OSError):
            return None
        finally:
            client.close()
            if upstream is not None:
                upstream.close()

    def _answered(self):
        with self._lock:
            return self._answers > 0

    @staticmethod
    def _is_description(request):
        method, path = request.first_line.split()[:2]
        return method == "GET" and path.startswith("/printers/") and path.endswith(".ppd")

    def _answer_alone(self, client, reader, request):
        """The answer of a server that is no print server; the connection closes after it."""
        if request.header("expect").lower() != "100-continue":
            _read_body(reader, request)
        if self.behaviour == "redirect":
            client.sendall(b"HTTP/1.1 301 Moved Permanently\r\n"
                           b"Location: http://" + self.name.encode() + b"/\r\n"
                           b"Content-Length: 0\r\nConnection: close\r\n\r\n")
        elif self.behaviour == "error":
            client.sendall(b"HTTP/1.1 500 Internal Server Error\r\n"
                           b"Content-Length: 0\r\nConnection: close\r\n\r\n")
        else:
            # An IPP answer's first bytes, one at a time: version 2.0, status, request id...
            body = struct.pack(">BBHI", 2, 0, 0, 1) + b"\x01" * 1000
            client.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                           b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n")
            for byte in body:
                if self._closing.wait(TRICKLE_INTERVAL):
                    break
                client.sendall(bytes([byte]))
                self.note("trickled")
        self.note("answered alone")
        return None

    def _vanish(self, client, reader, request):
        """Takes the start or the whole of the document, then vanishes without an answer."""
        if self.behaviour.endswith("in-document"):
            while len(reader.buffer) < DOCUMENT_START:
                reader._more()
            self.note("document started")
        else:
            _read_body(reader, request)
            self.note("document taken")
        if self._closing.wait(VANISH_AFTER):
            return False
        unfinished = (self.behaviour.endswith("in-document")
                      and not reader.buffer.endswith(b"\r\n0\r\n\r\n"))
        if self.behaviour.startswith("die"):
            self._closing.set()
            self._close_all()
        else:
            client.shutdown(socket.SHUT_RDWR)
            client.close()
        if unfinished:
            self.note("vanished with the document unfinished")
        self.note("vanished")
        return False

    def _pass_on(self, client, reader, upstream, upstream_reader, request):
        """One request to the real server and its answer back; False when the connection
        ends after it."""
        expects_continue = request.header("expect").lower() == "100-continue"
        # The Host header stays: the real server names its printers' addresses after it, which
        # must lead back here.
        upstream.sendall(request.head_with({"expect": None}))
        if expects_continue:
            client.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
        if self.behaviour in VANISHING:
            if _operation(reader, request) in (PRINT_JOB, SEND_DOCUMENT):
                return self._vanish(client, reader, request)
        _read_body(reader, request)
        if (self.behaviour == "hold-job" and len(request.payload) >= 4
                and struct.unpack(">H", request.payload[2:4])[0] in (PRINT_JOB, SEND_DOCUMENT)):
            self.note("held")
            self._hold()
            return False
        upstream.sendall(request.body)
        while True:
            answer = _read_head(upstream_reader)
            if not answer.first_line.split()[1].startswith("1"):
                break
        if _answer_has_body(request, answer):
            _read_body(upstream_reader, answer, until_close=True)
        if self.behaviour == "slow":
            if self._closing.wait(SLOW_ANSWER_DELAY):
                return False
        with self._lock:
            if self.behaviour == "silent-after-first" and self._answers > 0:
                silent = True
            else:
                silent = False
                self._answers += 1
        if silent:
            self._hold()
            return False
        client.sendall(answer.raw_head + answer.body)
        self.note("answered")
        closes = (answer.header("connection").lower() == "close"
                  or request.header("connection").lower() == "close")
        return not closes
