#!/usr/bin/python3
"""A real FTP server for tests, the demo and benchmarks (pyftpdlib).

Usage: ftpserver.py HOST PORT USER PASSWORD HOMEDIR [PASV_FROM-PASV_TO]
The password is read from the environment variable KOLMA_FTP_PASSWORD when
PASSWORD is "-", so it does not show in the process list.
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    host, port, user, password, home = sys.argv[1:6]
    if password == "-":
        password = os.environ["KOLMA_FTP_PASSWORD"]
    pasv = sys.argv[6] if len(sys.argv) > 6 else "30000-30199"
    lo, hi = (int(x) for x in pasv.split("-"))

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmwMT")

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = range(lo, hi + 1)
    handler.permit_foreign_addresses = False
    handler.banner = "KOLMA test FTP server ready."

    logging.basicConfig(level=logging.WARNING)
    server = FTPServer((host, int(port)), handler)
    server.max_cons = 256
    server.serve_forever()


if __name__ == "__main__":
    main()
