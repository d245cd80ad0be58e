#!/usr/bin/python3
"""FTP servers with a deliberate quirk, for the tests of the FTP client.

Usage: ftp_testserver.py --portdatei FILE --wurzel DIR --benutzer U --passwort P
                         [--host ADDR] [--namensliste] [--port-425] [--port-stumm]
                         [--noop-421] [--befehle FILE]

  --namensliste  LIST answers with bare names (a listing no parser can read)
                 and the server offers no MLSD.
  --port-425     PORT and EPRT are answered with 425 (the server cannot reach the client).
  --port-stumm   PORT and EPRT are never answered (a firewall swallows the connection).
  --noop-421     NOOP is answered with 421 and the session is closed, as a
                 server does that has dropped an idle session.
  --befehle FILE every command line the server receives is appended to FILE
                 (as received, passwords included: for tests that prove one was never sent).
The chosen port is written to FILE once the server listens.
"""
import argparse
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--portdatei", required=True)
    p.add_argument("--wurzel", required=True)
    p.add_argument("--benutzer", required=True)
    p.add_argument("--passwort", required=True)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--namensliste", action="store_true")
    p.add_argument("--port-425", action="store_true")
    p.add_argument("--port-stumm", action="store_true")
    p.add_argument("--noop-421", action="store_true")
    p.add_argument("--befehle")
    a = p.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.benutzer, a.passwort, a.wurzel, perm="elradfmwMT")

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            if a.befehle:
                with open(a.befehle, "a") as f:
                    f.write(line + "\n")
            FTPHandler.pre_process_command(self, line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.banner = "KOLMA Test-FTP-Server bereit."
    Handler.passive_ports = range(31200, 31400)
    if a.noop_421:
        def beende(self, line):
            self.respond("421 Control connection timed out.")
            self.close_when_done()
        Handler.ftp_NOOP = beende
    if a.namensliste:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("MLSD", "MLST")}
        Handler.ftp_LIST = FTPHandler.ftp_NLST
    if a.port_425:
        def verweigere(self, line):
            self.respond("425 Can't open data connection.")
        Handler.ftp_PORT = verweigere
        Handler.ftp_EPRT = verweigere
    if a.port_stumm:
        def schweige(self, line):
            pass
        Handler.ftp_PORT = schweige
        Handler.ftp_EPRT = schweige

    logging.basicConfig(level=logging.ERROR)
    server = FTPServer((a.host, 0), Handler)
    port = server.socket.getsockname()[1]
    tmp = a.portdatei + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.rename(tmp, a.portdatei)
    server.serve_forever()


if __name__ == "__main__":
    main()
