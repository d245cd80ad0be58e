#!/usr/bin/python3
"""A scripted FTP proxy for the tests of the proxy logins.

Usage: ftp_testproxy.py --portdatei FILE --protokoll FILE --typ N --ziel HOST:PORT
                        [--benutzer PU --passwort PP]

Speaks the login dialogue of one proxy type, connects to the FTP server the
dialogue names (types 1 to 4) or to --ziel (type 5), and then relays the
control connection unchanged. Data connections go directly between client and
server (all on 127.0.0.1). Every command of the dialogue is appended to the
protocol file, passwords masked.
  1 UserSite     [USER pu, PASS pp], USER user@host[:port], PASS pass
  2 Site         [USER pu, PASS pp], SITE host[:port], USER user, PASS pass
  3 Offen        [USER pu, PASS pp], OPEN host[:port], USER user, PASS pass
  4 UserPass     USER user@pu@host[:port], PASS pass@pp
  5 Transparent  [USER pu, PASS pp], USER user, PASS pass
"""
import argparse
import os
import socket
import socketserver
import threading


class Abbruch(Exception):
    pass


def host_port(text):
    host, _, port = text.rpartition(":")
    if host and port.isdigit():
        return host, int(port)
    return text, 21


class Sitzung(socketserver.StreamRequestHandler):
    def sende(self, text):
        self.wfile.write((text + "\r\n").encode("latin-1"))
        self.wfile.flush()

    def lies(self):
        roh = self.rfile.readline()
        if not roh:
            raise Abbruch()
        text = roh.decode("latin-1").rstrip("\r\n")
        befehl, _, arg = text.partition(" ")
        befehl = befehl.upper()
        with self.server.sperre, open(self.server.protokoll, "a") as f:
            f.write((befehl + " ***" if befehl == "PASS" else text) + "\n")
        return befehl, arg

    def erwarte(self, befehl):
        b, arg = self.lies()
        if b != befehl:
            self.sende("530 Proxy erwartet %s" % befehl)
            raise Abbruch()
        return arg

    def am_proxy_anmelden(self):
        if not self.server.benutzer:
            return
        if self.erwarte("USER") != self.server.benutzer:
            self.sende("530 Unbekannter Proxy-Benutzer")
            raise Abbruch()
        self.sende("331 Proxy-Passwort bitte")
        if self.erwarte("PASS") != self.server.passwort:
            self.sende("530 Proxy-Anmeldung fehlgeschlagen")
            raise Abbruch()
        self.sende("230 Am Proxy angemeldet")

    def verbinde_ziel(self, ziel):
        self.oben = socket.create_connection(host_port(ziel))
        self.oben_lesen = self.oben.makefile("rb")
        self.antwort_oben()

    def antwort_oben(self):
        zeilen = [self.oben_lesen.readline()]
        if zeilen[0][3:4] == b"-":
            code = zeilen[0][:3]
            while True:
                z = self.oben_lesen.readline()
                zeilen.append(z)
                if not z or (z[:3] == code and z[3:4] == b" "):
                    break
        return zeilen

    def weiter(self, text):
        self.oben.sendall((text + "\r\n").encode("latin-1"))
        zeilen = self.antwort_oben()
        self.wfile.write(b"".join(zeilen))
        self.wfile.flush()
        return zeilen[0][:3]

    def handle(self):
        self.oben = None
        self.sende("220 Testproxy bereit")
        try:
            self.dialog()
        except Abbruch:
            return
        self.weiterleiten()

    def dialog(self):
        typ = self.server.typ
        if typ == 1:
            self.am_proxy_anmelden()
            benutzer, _, ziel = self.erwarte("USER").rpartition("@")
            self.verbinde_ziel(ziel)
            self.weiter("USER " + benutzer)
        elif typ in (2, 3):
            self.am_proxy_anmelden()
            ziel = self.erwarte("SITE" if typ == 2 else "OPEN")
            self.verbinde_ziel(ziel)
            self.sende("220 Verbunden mit " + ziel)
        elif typ == 4:
            teile = self.erwarte("USER").split("@")
            if len(teile) < 3 or teile[-2] != self.server.benutzer:
                self.sende("530 Unbekannter Proxy-Benutzer")
                raise Abbruch()
            self.verbinde_ziel(teile[-1])
            if self.weiter("USER " + "@".join(teile[:-2])) == b"331":
                passwort, _, proxy_passwort = self.erwarte("PASS").rpartition("@")
                if proxy_passwort != self.server.passwort:
                    self.sende("530 Proxy-Anmeldung fehlgeschlagen")
                    raise Abbruch()
                self.weiter("PASS " + passwort)
        elif typ == 5:
            self.am_proxy_anmelden()
            self.verbinde_ziel(self.server.ziel)

    def weiterleiten(self):
        oben = self.oben

        def nach_unten():
            try:
                while True:
                    daten = oben.recv(65536)
                    if not daten:
                        break
                    self.wfile.write(daten)
                    self.wfile.flush()
            except OSError:
                pass
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

        t = threading.Thread(target=nach_unten, daemon=True)
        t.start()
        try:
            while True:
                daten = self.rfile.read1(65536)
                if not daten:
                    break
                oben.sendall(daten)
        except OSError:
            pass
        try:
            oben.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        t.join(5)
        oben.close()


class Proxy(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--portdatei", required=True)
    p.add_argument("--protokoll", required=True)
    p.add_argument("--typ", type=int, required=True)
    p.add_argument("--ziel", default="")
    p.add_argument("--benutzer", default="")
    p.add_argument("--passwort", default="")
    a = p.parse_args()

    server = Proxy(("127.0.0.1", 0), Sitzung)
    server.typ = a.typ
    server.ziel = a.ziel
    server.benutzer = a.benutzer
    server.passwort = a.passwort
    server.protokoll = a.protokoll
    server.sperre = threading.Lock()
    tmp = a.portdatei + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(tmp, a.portdatei)
    server.serve_forever()


if __name__ == "__main__":
    main()
