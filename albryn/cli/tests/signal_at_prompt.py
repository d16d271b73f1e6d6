"""Runs a command on a pseudo-terminal of its own, waits until the command has turned echo off
(a password prompt), ends it with a signal and prints how the terminal was left ("echo on" or
"echo off") and how the command ended ("signal N" or "exit N").

usage: signal_at_prompt.py HOW COMMAND...   (HOW: ctrl-c, or a signal name such as TERM or HUP)
"""
import fcntl
import os
import select
import signal
import subprocess
import sys
import termios
import time


def echo_on(fd):
    return bool(termios.tcgetattr(fd)[3] & termios.ECHO)


def main():
    how, command = sys.argv[1], sys.argv[2:]
    master, slave = os.openpty()

    def take_terminal():  # the command's controlling terminal, as a login shell's would be
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    child = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
                             preexec_fn=take_terminal)
    deadline = time.monotonic() + 30
    while echo_on(slave):
        if time.monotonic() > deadline or child.poll() is not None:
            child.kill()
            print("no prompt")
            return 1
        if select.select([master], [], [], 0.05)[0]:
            os.read(master, 4096)
    if how == "ctrl-c":
        os.write(master, b"\x03")
    else:
        child.send_signal(getattr(signal, "SIG" + how))
    try:
        child.wait(timeout=30)
    except subprocess.TimeoutExpired:
        child.kill()
        print("still running")
        return 1
    print("echo on" if echo_on(slave) else "echo off")
    print(f"signal {-child.returncode}" if child.returncode < 0 else f"exit {child.returncode}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
