"""A lisp86 process on pipes for the process tests: its standard output and error collected by
two threads, a condition to wait on while they arrive, and the end of the process."""

from __future__ import annotations

import os
import signal
import subprocess
import threading
import time
from typing import Callable


class PipedSession:
    """The interpreter on pipes, in a session of its own (so that a kill reaches everything it
    started). Subclasses may override on_output, which runs under the lock for every chunk of
    standard output."""

    def __init__(self, argv: list[str], cwd: str, env: dict[str, str], wait_limit: float):
        self.wait_limit = wait_limit
        self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     start_new_session=True)
        self.out = bytearray()
        self.err = bytearray()
        self.lock = threading.Condition()
        self.readers = [threading.Thread(target=self._collect, args=(self.proc.stdout, self.out)),
                        threading.Thread(target=self._collect, args=(self.proc.stderr, self.err))]
        for t in self.readers:
            t.daemon = True
            t.start()

    def on_output(self) -> None:
        """Called under the lock after standard output grew."""

    def _collect(self, stream, into: bytearray) -> None:
        while chunk := os.read(stream.fileno(), 65536):
            with self.lock:
                into.extend(chunk)
                if into is self.out:
                    self.on_output()
                self.lock.notify_all()
        with self.lock:
            self.lock.notify_all()

    def readers_alive(self) -> bool:
        return any(t.is_alive() for t in self.readers)

    def wait_for(self, test: Callable[[], bool], what: str, limit: float | None = None) -> bool:
        """Waits until test() holds (checked under the lock); fails after the limit, or when the
        process has ended and all its output is in without test() holding."""
        deadline = time.monotonic() + (self.wait_limit if limit is None else limit)
        with self.lock:
            while not test():
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None and not self.readers_alive():
                    raise AssertionError(f"gave up waiting for {what}; output ends with "
                                         f"{bytes(self.out[-300:])!r}")
                self.lock.wait(min(left, 0.2))
        return True

    def write(self, data: bytes) -> None:
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def interrupt(self) -> None:
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)

    def finish(self) -> tuple[int, bytes, bytes]:
        """Ends the input, waits for the end and returns the status and both outputs."""
        self.proc.stdin.close()
        try:
            status = self.proc.wait(self.wait_limit)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the interpreter did not end after its input")
        for t in self.readers:
            t.join()
        return status, bytes(self.out), bytes(self.err)

    def kill(self) -> None:
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
        self.proc.wait()
        for t in self.readers:
            t.join()
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            try:
                stream.close()
            except OSError:
                pass
