"""End-to-end harness: the real hetian.exe under Xvfb + Wine, driven from outside.

A `WineSession` is one isolated little desktop for one test:

  * its own Xvfb on a free display number (stopped by its PID),
  * its own Wine prefix, a copy of the build tree's test prefix for its
    locale (created once by tests/wine/lib.sh, with tests/wine/prefix.reg
    applied: unmanaged windows, Chinese fonts, no crash dialog), with its own
    `wineserver -p` (stopped with `wineserver -k` for that prefix only),
  * a work folder, <out>/<name>/, holding the logs, the program folders and
    the prefix while it runs. Screenshots go to <out>/screenshots/.

`session.start_app()` copies the program into a fresh, empty folder and
starts it; the returned `App` finds its main window and drives it through
winctl.exe (tests/e2e/winctl/winctl.cpp), a small console program that runs
in the same prefix and reads and posts window messages:

    import unittest
    from harness import WineSession, DATA_FILE

    class SaveTest(unittest.TestCase):
        def test_add_and_close(self):
            with WineSession("save", locale="zh_CN.UTF-8") as session:
                app = session.start_app()
                app.wait_window()
                app.click("按钮1")                     # layout names as in ControlNames.h
                session.wait_until(lambda: len(app.rows()) == 1)
                session.screenshot("save-one-row")
                app.close()
                self.assertEqual(app.wait_exit(), 0)  # ended by itself
                print(app.data_file())                 # the bytes of 数据.ini, or None

More on an `App`: `text(control)`, `rect(control)` (screen pixels),
`rows()` (the grid's cells as str), `row_count()`, `cell(row, col)` (text and screen
rectangle, for xdotool clicks), `dialog(press="ok")` (a message box of the
process: its title, text and buttons), `folder` (the program's folder).
`session.xdotool(...)` sends real input on the session's display. What holds
for it under Wine on Xvfb: a double-click is `mousemove X Y`, then `click
--repeat 2 --delay 80 1` (one WM_LBUTTONDBLCLK at that point); the first
non-ASCII key of a fresh X session is lost, so tap `key shift` before typing
Chinese; `mousemove --sync` hangs when the pointer is already there, so move
without --sync.

Where things come from (ctest sets them, see tests/e2e/CMakeLists.txt):
    HETIAN_EXE        the program, hetian.exe
    HETIAN_WINCTL     winctl.exe
    HETIAN_WINE_ROOT  the build tree whose wineprefix-<locale>/ is copied (build/win32)
    HETIAN_E2E_OUT    where work folders and screenshots go (build/win32/e2e)
By hand, from the repository root, after building the win32 tree:
    HETIAN_EXE=build/win32/src/win32/hetian.exe \
    HETIAN_WINCTL=build/win32/tests/e2e/winctl.exe \
    HETIAN_WINE_ROOT=build/win32 HETIAN_E2E_OUT=build/win32/e2e \
    python3 tests/e2e/test_start_close.py

A session stops only what it started: its Xvfb by PID, its prefix's Wine
processes (the program included) with `wineserver -k`. It keeps its work
folder for inspection, less the prefix copy (about 600 MB).
"""

import json
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE_ROOT = HERE.parent.parent
WINE_LIB = HERE.parent / "wine" / "lib.sh"
CONTROL_IDS_HEADER = SOURCE_ROOT / "src" / "win32" / "ControlIds.h"
CONTROL_NAMES_HEADER = SOURCE_ROOT / "src" / "win32" / "ControlNames.h"

# The main window as the user sees it.
WINDOW_TITLE = "禾田账本  by：青柳"
WINDOW_CLASS = "HetianLedgerMainWindow"
DATA_FILE = "数据.ini"
ENGINE_FILE = "SkinEngine.dll"

# The virtual screen; HETIAN_XVFB_SCREEN makes it larger (the 144-DPI
# screenshots need room for a 1184 x 1025 window).
SCREEN = os.environ.get("HETIAN_XVFB_SCREEN", "1280x1024") + "x24"
LOCALES = ("C.UTF-8", "zh_CN.UTF-8")  # ANSI code pages 1252 and 936


class HarnessError(RuntimeError):
    """The harness could not do what was asked (not a failed check)."""


def _env_path(name):
    value = os.environ.get(name)
    if not value:
        raise HarnessError(f"{name} is not set (see the docstring of tests/e2e/harness.py)")
    return Path(value).resolve()


def _code_of(text):
    """C++ source without its comments (string literals kept), so that what
    the tests go by is code: a comment may say anything."""
    return re.sub(
        r'//[^\n]*|/\*.*?\*/|((?:u8)?"(?:[^"\\\n]|\\.)*")',
        lambda m: m.group(1) or " ",
        text,
        flags=re.S,
    )


def _enum_values(header):
    """The values of ControlIds.h's enum Id, by name (kAddRowButton: 1014)."""
    code = _code_of(Path(header).read_text(encoding="utf-8"))
    body = re.search(r"enum\s+Id\s*:\s*int\s*\{(.*?)\}\s*;", code, re.S)
    if not body:
        raise HarnessError(f"no enum Id in {header}")
    values, next_value = {}, 0
    for item in body.group(1).split(","):
        if not item.strip():
            continue
        match = re.fullmatch(r"\s*(k\w+)\s*(?:=\s*(\w+)\s*)?", item)
        if not match:
            raise HarnessError(f"cannot read the enum entry {item.strip()!r} in {header}")
        name, value = match.groups()
        next_value = int(value, 0) if value else next_value
        values[name] = next_value
        next_value += 1
    return values


# One entry of the table: {kRole, u8"layout name", u8"what it is for"}.
_STRING = r'u8"(?:[^"\\]|\\.)*"'
_NAME_ENTRY = re.compile(r"\{\s*(k\w+)\s*,\s*(" + _STRING + r")\s*,\s*" + _STRING + r"\s*\}")


def _control_names(header):
    """The entries of ControlNames.h's kControlNames: (role, layout name)."""
    code = _code_of(Path(header).read_text(encoding="utf-8"))
    table = re.search(r"kControlNames\[\]\s*=\s*\{(.*?)\}\s*;", code, re.S)
    if not table:
        raise HarnessError(f"no kControlNames table in {header}")
    rest = " ".join(_NAME_ENTRY.sub(",", table.group(1)).replace(",", " ").split())
    if rest:
        raise HarnessError(f"cannot read {rest[:60]!r} in the table of {header}")
    return [(role, name[3:-1]) for role, name in _NAME_ENTRY.findall(table.group(1))]


class ControlIds(dict):
    """Control ids by role ("kAddRowButton") and by layout name ("按钮1"); a
    name the table does not have is an error that says so, not a KeyError."""

    def __init__(self, ids, names_header):
        super().__init__(ids)
        self.names_header = names_header

    def __missing__(self, name):
        known = " ".join(sorted(n for n in self if not n.startswith("k")))
        raise HarnessError(f"no control named {name!r} in {self.names_header} (known: {known})")


def control_ids(ids_header=CONTROL_IDS_HEADER, names_header=CONTROL_NAMES_HEADER):
    """Control ids by name, read from the program's code so the tests and the
    program cannot drift apart: the values from ControlIds.h's enum, the
    layout names ("按钮1") from the entries of ControlNames.h's table. Every
    control must be in the table once and every layout name be one control's,
    else this raises."""
    values = _enum_values(ids_header)
    ids = {}
    for role, layout_name in _control_names(names_header):
        if role not in values:
            raise HarnessError(f"{names_header} names {role}, which {ids_header} does not have")
        if role in ids or layout_name in ids:
            raise HarnessError(f"{names_header} has {role if role in ids else layout_name} twice")
        ids[role] = ids[layout_name] = values[role]
    missing = [role for role in values if role not in ids]
    if missing:
        raise HarnessError(f"{names_header} has no layout name for {', '.join(missing)}")
    return ControlIds(ids, names_header)


def wait_until(predicate, timeout=10.0, interval=0.1, what="condition"):
    """Polls predicate() until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def _display_free(number):
    return not (
        os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock")
    )


def _display_answers(number):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
        try:
            sock.connect(f"/tmp/.X11-unix/X{number}")
            return True
        except OSError:
            return False


def _lock_owner(number):
    try:
        return int(Path(f"/tmp/.X{number}-lock").read_text().strip())
    except (OSError, ValueError):
        return None


class Xvfb:
    """An Xvfb of our own on a free display number (300..499, apart from the
    numbers the ctest fixture uses)."""

    def __init__(self, log_path):
        self.log_path = Path(log_path)
        self.process = None
        self.display = None

    def start(self):
        first = os.getpid() % 200
        for i in range(200):
            number = 300 + (first + i) % 200
            if not _display_free(number):
                continue
            with open(self.log_path, "ab") as log:
                process = subprocess.Popen(
                    ["Xvfb", f":{number}", "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"],
                    stdin=subprocess.DEVNULL,
                    stdout=log,
                    stderr=subprocess.STDOUT,
                    start_new_session=True,  # no terminal signals, no inherited pipes
                )
            deadline = time.monotonic() + 10
            while process.poll() is None and time.monotonic() < deadline:
                # Ours when its lock file names our server (another run may
                # have taken the number in the same instant).
                if _lock_owner(number) == process.pid and _display_answers(number):
                    self.process, self.display = process, f":{number}"
                    return self.display
                time.sleep(0.05)
            self._end(process)
        raise HarnessError(f"could not start Xvfb (see {self.log_path})")

    def stop(self):
        if self.process is not None:
            self._end(self.process)
            self.process = None

    @staticmethod
    def _end(process):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


class App:
    """One run of the program, started by `WineSession.start_app`."""

    def __init__(self, session, folder, process):
        self.session = session
        self.folder = Path(folder)
        self.exe = self.folder / "hetian.exe"
        self.process = process  # the Linux process that is the program
        self.window = None  # winctl's description of the main window
        self._ids = control_ids()

    # -- the main window
    def wait_window(self, timeout=30):
        """Waits for the visible main window (by title and class)."""
        self.window = self.session.winctl(
            "wait", title=WINDOW_TITLE, **{"class": WINDOW_CLASS}, timeout=int(timeout * 1000)
        )
        return self.window

    @property
    def hwnd(self):
        if self.window is None:
            raise HarnessError("call wait_window() first")
        return self.window["hwnd"]

    @property
    def pid(self):
        """The Windows process id (as winctl and the dialogs see it)."""
        if self.window is None:
            raise HarnessError("call wait_window() first")
        return self.window["pid"]

    def control_id(self, control):
        return control if isinstance(control, int) else self._ids[control]

    def close(self):
        """Posts WM_CLOSE to the main window, as the title bar's close box does."""
        return self.session.winctl("close", hwnd=self.hwnd)

    def click(self, control):
        return self.session.winctl("click", hwnd=self.hwnd, id=self.control_id(control))

    def text(self, control):
        return self.session.winctl("text", hwnd=self.hwnd, id=self.control_id(control))["text"]

    def rect(self, control=None):
        options = {"hwnd": self.hwnd}
        if control is not None:
            options["id"] = self.control_id(control)
        return self.session.winctl("rect", **options)

    def rows(self, control="超级列表框1"):
        return self.session.winctl("list", hwnd=self.hwnd, id=self.control_id(control))["rows"]

    def row_count(self, control="超级列表框1"):
        """The grid's row count alone (rows() reads every cell: too slow for
        a ledger of thousands of rows)."""
        return self.session.winctl("count", hwnd=self.hwnd, id=self.control_id(control))["rows"]

    def cell(self, row, col, control="超级列表框1"):
        return self.session.winctl(
            "cell", hwnd=self.hwnd, id=self.control_id(control), row=row, col=col
        )

    def dialog(self, press=None, timeout=10, press_caption=None):
        options = {"pid": self.pid, "timeout": int(timeout * 1000)}
        if press:
            options["press"] = press
        if press_caption:
            options["press-caption"] = press_caption
        return self.session.winctl("dialog", **options)

    # -- the process and its folder
    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=30):
        """Waits for the program to end by itself; returns its exit code."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"the program did not end within {timeout} s") from None

    def data_file(self):
        """The bytes of 数据.ini beside the program, or None when absent."""
        path = self.folder / DATA_FILE
        return path.read_bytes() if path.exists() else None


class WineSession:
    """Own display, own prefix and own wineserver for one test; a context manager."""

    def __init__(self, name, locale="C.UTF-8"):
        self.name = name
        self.locale = locale
        self.exe = _env_path("HETIAN_EXE")
        self.winctl_exe = _env_path("HETIAN_WINCTL")
        self.wine_root = _env_path("HETIAN_WINE_ROOT")
        self.out = _env_path("HETIAN_E2E_OUT")
        self.work = self.out / name
        self.prefix = self.work / "wineprefix"
        self.logs = self.work / "log"
        self.screenshots = self.out / "screenshots"
        self.xvfb = None
        self.apps = []
        self._server_started = False

    # -- set-up and tear-down
    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()
        return False

    def _start(self):
        if self.work.exists():
            shutil.rmtree(self.work)
        self.logs.mkdir(parents=True)
        self.screenshots.mkdir(parents=True, exist_ok=True)
        template = self._template_prefix()
        # A copy, not links: Wine rewrites registry files of several links in place.
        # The unit tiers may run in the template at the same time, making and
        # removing folders in its Temp: a file that vanishes under the copy
        # fails it, and the copy is made again.
        for attempt in range(5):
            if subprocess.run(["cp", "-a", "--", str(template), str(self.prefix)]).returncode == 0:
                break
            shutil.rmtree(self.prefix, ignore_errors=True)
            if attempt == 4:
                raise HarnessError(f"could not copy the Wine prefix {template}")
            time.sleep(0.5)
        self.xvfb = Xvfb(self.logs / "xvfb.log")
        self.xvfb.start()
        # A persistent server of our own first, with no pipes of ours: the
        # background services it and the first program start inherit nothing.
        self._server_started = True
        self._run_logged(["wineserver", "-p"], "wineserver.log", timeout=30)

    def _template_prefix(self):
        """The build tree's prefix for this locale, made once (under a lock)
        by lib.sh; returns its path."""
        script = (
            '. "$1"; hetian_wine_env "$2" "$3"; hetian_wine_check_locale &&'
            ' hetian_wine_ensure_prefix && printf %s "$WINEPREFIX" >"$4"'
        )
        answer = self.logs / "template-prefix.txt"
        with open(self.logs / "prefix.log", "ab") as log:
            subprocess.run(
                ["bash", "-c", script, "bash", WINE_LIB, self.wine_root, self.locale, answer],
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                check=True,
                timeout=300,
            )
        return Path(answer.read_text())

    def _stop(self):
        if self._server_started:
            # Ends every Wine process of this prefix (the program too) and its server.
            self._run_logged(["wineserver", "-k"], "wineserver.log", timeout=30, check=False)
            self._run_logged(["wineserver", "-w"], "wineserver.log", timeout=30, check=False)
            self._server_started = False
        for app in self.apps:
            try:
                app.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                app.process.kill()  # our own child, stuck outside Wine's reach
                app.process.wait()
        if self.xvfb is not None:
            self.xvfb.stop()
        if self.prefix.exists():
            shutil.rmtree(self.prefix, ignore_errors=True)

    # -- environment and helpers
    @property
    def env(self):
        env = dict(os.environ)
        env.pop("LANGUAGE", None)
        env.update(
            WINEPREFIX=str(self.prefix),
            WINEARCH="win32",
            WINEDEBUG=os.environ.get("HETIAN_WINEDEBUG", "-all"),
            WINEDLLOVERRIDES="mscoree,mshtml=",
            LC_ALL=self.locale,
            # Text without smoothing, as lib.sh gives every Wine process.
            FONTCONFIG_FILE=str(HERE.parent / "wine" / "fonts.conf"),
        )
        if self.xvfb is not None and self.xvfb.display:
            env["DISPLAY"] = self.xvfb.display
        else:
            env.pop("DISPLAY", None)
        return env

    def _run_logged(self, argv, log_name, timeout, check=True):
        with open(self.logs / log_name, "ab") as log:
            return subprocess.run(
                argv,
                env=self.env,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                check=check,
                timeout=timeout,
            )

    def wait_until(self, predicate, timeout=10.0, what="condition"):
        return wait_until(predicate, timeout=timeout, what=what)

    def run(self, argv, timeout=60):
        """Runs a program of this session (wine ..., xdotool, ...) with its
        output through files, never pipes (Wine's background processes may keep
        a pipe open). Returns (exit status, stdout as str)."""
        with tempfile.TemporaryFile(dir=self.logs) as out, open(
            self.logs / "commands.log", "ab"
        ) as err:
            err.write(("$ " + " ".join(map(str, argv)) + "\n").encode())
            err.flush()
            status = subprocess.run(
                [str(a) for a in argv],
                env=self.env,
                stdin=subprocess.DEVNULL,
                stdout=out,
                stderr=err,
                timeout=timeout,
            ).returncode
            out.seek(0)
            return status, out.read().decode("utf-8", errors="replace")

    def winctl(self, command, check=True, **options):
        """Runs winctl.exe COMMAND --option value...; returns its JSON answer.
        With check (the default) a not-found or timeout answer raises."""
        argv = ["wine", self.winctl_exe, command]
        for key, value in options.items():
            argv += [f"--{key}", str(value)]
        wait_s = int(options.get("timeout", 10000)) / 1000
        status, out = self.run(argv, timeout=wait_s + 60)
        lines = out.strip().splitlines()
        try:
            answer = json.loads(lines[-1]) if lines else {}
        except json.JSONDecodeError:
            raise HarnessError(f"winctl {command}: not JSON: {out!r}") from None
        if check and status != 0:
            raise HarnessError(f"winctl {command} {options}: status {status}: {answer}")
        return answer

    def xdotool(self, *args):
        status, out = self.run(["xdotool", *args])
        if status != 0:
            raise HarnessError(f"xdotool {' '.join(args)}: status {status}")
        return out

    def screenshot(self, name):
        """The whole screen as <out>/screenshots/<name>.png; returns the path."""
        path = self.screenshots / f"{name}.png"
        importer = "/usr/bin/import" if os.path.exists("/usr/bin/import") else "import"
        status, _ = self.run([importer, "-window", "root", path])
        if status != 0 or not path.exists():
            raise HarnessError(f"screenshot {name} failed (see {self.logs}/commands.log)")
        return path

    # -- the program
    def start_app(self, folder=None):
        """Copies hetian.exe into a fresh empty folder (or into `folder`, which
        the test prepared, e.g. with a 数据.ini) and starts it from there."""
        if folder is None:
            folder = self.work / f"app-{len(self.apps) + 1}"
            folder.mkdir()
        folder = Path(folder)
        shutil.copy2(self.exe, folder / "hetian.exe")
        log = open(self.logs / f"app-{len(self.apps) + 1}.log", "ab")
        with log:
            process = subprocess.Popen(
                ["wine", str(folder / "hetian.exe")],
                cwd=folder,
                env=self.env,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
            )
        app = App(self, folder, process)
        self.apps.append(app)
        return app
