"""Starts the game headless with its test server and drives it over a real WebSocket, on loopback only.

Every wait has a time limit and the game process is always killed at the end, so a fault fails the test
instead of hanging it. Run with Debian's /usr/bin/python3 (it has python3-websockets).
"""

import asyncio
import json
import os
import secrets
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

import websockets

# Generous for a sanitizer build on a busy machine; each is still a hard limit.
START_TIMEOUT = 60.0
REPLY_TIMEOUT = 15.0
EXIT_TIMEOUT = 20.0
# The whole driver: past this the game is killed and the run fails.
WATCHDOG_SECONDS = 240

TOKEN_VARIABLE = "KR_TEST_SERVER_TOKEN"
# Where a game keeps the player's files and its cloud copy; every run gets its own, never the user's.
PERSISTENT_VARIABLE = "KR_PERSISTENT_DIR"
CLOUD_VARIABLE = "KR_CLOUD_DIR"


def own_folders_env(folder):
    """The environment entries that keep a game's files inside `folder` (made here)."""
    persistent = os.path.join(folder, "persistent")
    cloud = os.path.join(folder, "cloud")
    os.makedirs(persistent, exist_ok=True)
    os.makedirs(cloud, exist_ok=True)
    return {PERSISTENT_VARIABLE: persistent, CLOUD_VARIABLE: cloud}


class SkipTest(Exception):
    """What the test needs cannot be had on this machine; the message says what."""


# The exit status CTest reads as a skipped test (SKIP_RETURN_CODE).
SKIP_STATUS = 77


class XServer:
    """A virtual X display of its own (Xvfb), for games in a window."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.process = None
        self.display = None

    def start(self):
        import shutil
        binary = shutil.which("Xvfb")
        if not binary:
            raise SkipTest("no X server can be started: Xvfb is not installed (scripts/setup.sh installs it)")
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                [binary, "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x24",
                 "-nolisten", "tcp", "-noreset"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, pass_fds=(write_end,), start_new_session=True)
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + START_TIMEOUT
        with os.fdopen(read_end, "rb", buffering=0) as f:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = f.read(16)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            self.stop()
            raise SkipTest("no X server can be started: Xvfb did not report a display")
        self.display = ":" + number.strip().decode()
        return self

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()


def close_window(display, title):
    """Asks the window named `title` on `display` to close, as its close button does (WM_DELETE_WINDOW); False
    when there is no such window. Through Xlib by ctypes: it comes with SDL's X11 driver."""
    import ctypes
    import ctypes.util
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    x = ctypes.CDLL(name)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        return False
    try:
        def find(window):
            text = ctypes.c_char_p()
            if x.XFetchName(dpy, window, ctypes.byref(text)) and text.value:
                found = text.value.decode("utf-8", "replace") == title
                x.XFree(text)
                if found:
                    return window
            root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            if not x.XQueryTree(dpy, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                                ctypes.byref(count)):
                return None
            try:
                for i in range(count.value):
                    hit = find(children[i])
                    if hit:
                        return hit
            finally:
                if children:
                    x.XFree(children)
            return None

        window = find(x.XDefaultRootWindow(dpy))
        if not window:
            return False
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        x.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
        x.XFlush(dpy)
        return True
    finally:
        x.XCloseDisplay(dpy)


def window_env(x_server):
    """The environment of a game in a window on `x_server`: SDL's X11 driver and its software renderer, whose
    pixels are the headless ones, with no GL driver in the process (the ones under Xvfb keep allocations that
    the leak check cannot tell from ours once they are unloaded)."""
    return {"DISPLAY": x_server.display, "SDL_VIDEODRIVER": "x11", "SDL_RENDER_DRIVER": "software",
            "SDL_FRAMEBUFFER_ACCELERATION": "0"}


class GameProcess:
    """One run of the executable with the test server on an ephemeral port; headless unless `window_size`
    (width, height) asks for a window (with `env` naming its display, see window_env)."""

    def __init__(self, executable, extra_args=(), token=None, env=None, window_size=None):
        self.executable = executable
        self.window_size = window_size
        self.extra_args = list(extra_args)
        self.extra_env = dict(env or {})
        self.token = token if token is not None else secrets.token_hex(16)
        self.folder = tempfile.TemporaryDirectory(prefix="kr_e2e_")
        self.port_file = os.path.join(self.folder.name, "port")
        self.log_path = os.path.join(self.folder.name, "game.log")
        folders = own_folders_env(self.folder.name)
        self.persistent_folder = folders[PERSISTENT_VARIABLE]
        self.cloud_folder = folders[CLOUD_VARIABLE]
        self.process = None
        self.port = None

    def start(self):
        env = dict(os.environ)
        env[TOKEN_VARIABLE] = self.token
        env[PERSISTENT_VARIABLE] = self.persistent_folder
        env[CLOUD_VARIABLE] = self.cloud_folder
        env.update(self.extra_env)
        mode = ["--headless"]
        if self.window_size:
            mode = ["--window", "--window-size", "%dx%d" % self.window_size]
        args = [self.executable] + mode + ["--test-server", "--test-server-port", "0",
                                           "--test-server-port-file", self.port_file] + self.extra_args
        self.log_file = open(self.log_path, "wb")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log_file,
                                        stderr=subprocess.STDOUT, env=env, start_new_session=True)
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"the game exited with {self.process.returncode} before listening:\n"
                                     + self.log())
            if os.path.exists(self.port_file):
                with open(self.port_file) as f:
                    self.port = int(f.read().strip())
                return self
            time.sleep(0.05)
        raise AssertionError("no port file within the time limit:\n" + self.log())

    @property
    def uri(self):
        return f"ws://127.0.0.1:{self.port}/cmd"

    def log(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def wait_log(self, text, timeout=REPLY_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.log():
                return True
            time.sleep(0.05)
        return False

    def terminate(self):
        """SIGTERM, then the exit status (killing it when it does not exit in time)."""
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the game did not exit after SIGTERM:\n" + self.log())

    def kill(self):
        if self.process and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass

    def close(self):
        self.kill()
        if getattr(self, "log_file", None):
            self.log_file.close()
        self.folder.cleanup()


def run_briefly(executable, args, timeout=EXIT_TIMEOUT, env=None):
    """Runs the executable to its end (killed past the time limit) with folders of its own; returns (exit status,
    stdout, stderr)."""
    with tempfile.TemporaryDirectory(prefix="kr_e2e_run_") as folder:
        run_env = dict(os.environ, **own_folders_env(folder))
        run_env.update(env or {})
        try:
            done = subprocess.run([executable] + list(args), stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=timeout, env=run_env)
        except subprocess.TimeoutExpired as e:
            raise AssertionError(f"{args} did not end within {timeout} s") from e
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def connect(game, token="default", path="/cmd", origin=None, **kwargs):
    """A WebSocket to the game (await it, or use it with async with); token "default" sends the game's own
    token, None sends none."""
    if token == "default":
        token = game.token
    headers = {"Authorization": f"Bearer {token}"} if token is not None else {}
    return websockets.connect(f"ws://127.0.0.1:{game.port}{path}", extra_headers=headers, origin=origin,
                                    compression=None, max_size=None, open_timeout=REPLY_TIMEOUT,
                                    close_timeout=5, **kwargs)


async def receive(ws, timeout=REPLY_TIMEOUT):
    return await asyncio.wait_for(ws.recv(), timeout)


async def ask(ws, request, timeout=REPLY_TIMEOUT):
    """Sends one request (a dict or a raw text) and returns the raw reply text."""
    await ws.send(request if isinstance(request, str) else json.dumps(request))
    return await receive(ws, timeout)


def raw_http(port, request_text, timeout=REPLY_TIMEOUT):
    """Sends a raw HTTP request on a plain socket and returns the status code of the answer."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(request_text.encode("latin-1"))
        data = b""
        while b"\r\n" not in data:
            chunk = s.recv(4096)
            if not chunk:
                break
            data += chunk
    line = data.split(b"\r\n", 1)[0].decode("latin-1")
    parts = line.split(" ")
    if len(parts) < 2 or not parts[0].startswith("HTTP/"):
        raise AssertionError(f"no HTTP status line in {data!r}")
    return int(parts[1])


def upgrade_request(port, host=None, path="/cmd", token=None, extra=""):
    host = host if host is not None else f"127.0.0.1:{port}"
    auth = f"Authorization: Bearer {token}\r\n" if token else ""
    return (f"GET {path} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            f"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n{auth}{extra}\r\n")


def run_checks(checks):
    """Runs the checks in order; returns the process exit status (0 when all passed)."""
    def on_watchdog(signum, frame):
        print(f"FAIL: the driver ran past {WATCHDOG_SECONDS} s", flush=True)
        for game in list(_live_games):
            game.kill()
        os._exit(1)

    signal.signal(signal.SIGALRM, on_watchdog)
    signal.alarm(WATCHDOG_SECONDS)
    failures = 0
    for check in checks:
        try:
            check()
            print(f"ok   {check.__name__}", flush=True)
        except Exception:  # noqa: BLE001 - every failure is reported, then the next check runs
            failures += 1
            print(f"FAIL {check.__name__}", flush=True)
            traceback.print_exc()
    signal.alarm(0)
    print(f"{len(checks) - failures} of {len(checks)} checks passed", flush=True)
    return 1 if failures else 0


_live_games = set()


def track(game):
    _live_games.add(game)
    return game


def untrack(game):
    _live_games.discard(game)
    game.close()


def executable_from_argv():
    if len(sys.argv) != 2:
        print("usage: test_server_e2e.py <path of magic_academy>", file=sys.stderr)
        sys.exit(2)
    return sys.argv[1]


def _paeth(left, up, corner):
    p = left + up - corner
    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
    if pa <= pb and pa <= pc:
        return left
    return up if pb <= pc else corner


def read_png(data):
    """(width, height, rows) of an 8-bit RGB or RGBA PNG without interlacing, each row a bytes object of its
    samples: the chunks, zlib and the five row filters."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("not a PNG")
    at, width, height, channels, idat = 8, 0, 0, 0, []
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise AssertionError(f"unexpected PNG form: depth {depth}, colour {colour}, interlace {interlace}")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    if len(raw) != height * (stride + 1):
        raise AssertionError(f"{len(raw)} bytes of rows for {width} x {height}")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                if i >= channels:
                    line[i] = (line[i] + _paeth(line[i - channels], previous[i], previous[i - channels])) & 0xFF
                else:
                    line[i] = (line[i] + previous[i]) & 0xFF
        elif kind != 0:
            raise AssertionError(f"unknown row filter {kind} in row {y}")
        rows.append(bytes(line))
        previous = line
    return width, height, rows
