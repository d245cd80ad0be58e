#!/usr/bin/env python3
"""Runs a Linux program for a test of the Windows build under wine.

A Windows program under wine can start a Linux program but cannot wait for it
or end it. This starter runs the program (standard input and output on
/dev/null) and ends it when the stop file appears or the limit has passed,
then writes "<stop file>.ende".

Usage: unixstart.py <stop file> <limit in seconds> <program> [arguments...]
"""
import os
import subprocess
import sys
import time


def main() -> int:
    stopdatei, grenze, aufruf = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    prozess = subprocess.Popen(aufruf, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    ende = time.monotonic() + grenze
    while prozess.poll() is None and not os.path.exists(stopdatei) and time.monotonic() < ende:
        time.sleep(0.05)
    if prozess.poll() is None:
        prozess.terminate()
        try:
            prozess.wait(5)
        except subprocess.TimeoutExpired:
            prozess.kill()
            prozess.wait()
    with open(stopdatei + ".ende", "w", encoding="ascii"):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
