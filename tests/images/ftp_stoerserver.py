#!/usr/bin/python3
"""A small FTP server that misbehaves on purpose, for the limits of the FTP client.

Usage: ftp_stoerserver.py --portdatei FILE --art ART [--anzahl N] [--pause SEC]

It takes any login, offers no features, answers CWD, TYPE and NOOP, and knows
passive mode only. ART says what goes wrong:

  antwort-tropfen  PWD is a multi-line reply with one more line every PAUSE
                   seconds, N lines in all, then its last line.
  antwort-gross    PWD is a multi-line reply of N lines of 100 bytes at once.
  liste-tropfen    LIST sends one listing line every PAUSE seconds, N in all.
  liste-gross      LIST sends N listing lines at once.
  liste-kurz       LIST sends N lines "x" at once.
  stor-langsam     STOR takes 64 KiB every PAUSE seconds.
  http-tropfen     an HTTP proxy instead: the answer to CONNECT has one more
                   header line every PAUSE seconds, N in all.
  tls-stumm        AUTH TLS is accepted (234), and then the TLS handshake is
                   never answered.
  tls-nachschub    the 234 to AUTH TLS comes with a plain "230" line behind it
                   in the same packet, as a man in the middle would slip it in.
  tls-fremd        FTPS with one certificate on the control connection and
                   another on the data connections (two made for the run; the
                   control connection's fingerprint goes to FILE.abdruck).

Everything ends after N lines, so a client without limits gets a complete
(if slow or huge) answer instead of hanging its test. The chosen port is
written to FILE once the server listens.
"""
import argparse
import hashlib
import os
import shutil
import socket
import ssl
import subprocess
import tempfile
import threading
import time


def zeilen_senden(sock, zeilen, pause):
    for z in zeilen:
        sock.sendall(z.encode("latin-1") + b"\r\n")
        if pause:
            time.sleep(pause)


def sitzung(steuer, a):
    try:
        ablauf(steuer, a)
    except OSError:
        pass  # the client gave up, as it should
    steuer.close()


def zertifikat(ordner, name):
    """A self-signed certificate with its key; the context of a TLS server and the SHA-256 fingerprint."""
    pem, key = os.path.join(ordner, name + ".pem"), os.path.join(ordner, name + ".key")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=" + name, "-keyout", key, "-out", pem],
                   check=True, capture_output=True)
    kontext = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    kontext.load_cert_chain(pem, key)
    with open(pem) as f:
        der = ssl.PEM_cert_to_DER_cert(f.read())
    abdruck = hashlib.sha256(der).hexdigest().upper()
    return kontext, ":".join(abdruck[i:i + 2] for i in range(0, len(abdruck), 2))


def ablauf_tls_fremd(steuer, a):
    datei = steuer.makefile("rb")
    steuer.sendall(b"220 Stoerserver bereit\r\n")
    if not datei.readline().upper().startswith(b"AUTH"):
        return
    steuer.sendall(b"234 Weiter mit TLS\r\n")
    tls = a.steuerkontext.wrap_socket(steuer, server_side=True)
    datei = tls.makefile("rb")
    lauscher = None
    for roh in datei:
        befehl = roh.decode("latin-1").strip().split(" ", 1)[0].upper()
        if befehl == "USER":
            tls.sendall(b"331 Passwort bitte\r\n")
        elif befehl == "PASS":
            tls.sendall(b"230 Angemeldet\r\n")
        elif befehl in ("PBSZ", "PROT", "TYPE", "NOOP", "CWD"):
            tls.sendall(b"200 OK\r\n")
        elif befehl == "PASV":
            lauscher = socket.socket()
            lauscher.bind(("127.0.0.1", 0))
            lauscher.listen(1)
            port = lauscher.getsockname()[1]
            tls.sendall(b"227 Entering Passive Mode (127,0,0,1,%d,%d)\r\n" % (port // 256, port % 256))
        elif befehl in ("LIST", "NLST"):
            d, _ = lauscher.accept()
            tls.sendall(b"150 Liste kommt\r\n")
            try:
                dt = a.datenkontext.wrap_socket(d, server_side=True)
                dt.sendall(b"a.jpg\r\n")
                dt.close()
                tls.sendall(b"226 Fertig\r\n")
            except (OSError, ssl.SSLError):
                d.close()
                tls.sendall(b"426 Datenverbindung abgebrochen\r\n")
        elif befehl == "QUIT":
            tls.sendall(b"221 Tschuess\r\n")
            break
        else:
            tls.sendall(b"502 Nicht da\r\n")


def ablauf(steuer, a):
    if a.art == "tls-fremd":
        ablauf_tls_fremd(steuer, a)
        return
    datei = steuer.makefile("rb")
    if a.art == "http-tropfen":
        for roh in datei:
            if not roh.strip():
                break
        steuer.sendall(b"HTTP/1.1 200 Connection established\r\n")
        zeilen_senden(steuer, ["X-Zeile-%d: ja" % i for i in range(a.anzahl)], a.pause)
        steuer.sendall(b"\r\n")
    daten_lauscher = None

    def antworte(text):
        steuer.sendall(text.encode("latin-1") + b"\r\n")

    def daten():
        verbindung, _ = daten_lauscher.accept()
        return verbindung

    antworte("220 Stoerserver bereit")
    for roh in datei:
        zeile = roh.decode("latin-1").rstrip("\r\n")
        befehl = zeile.split(" ", 1)[0].upper()
        if befehl == "USER":
            antworte("331 Passwort bitte")
        elif befehl == "PASS":
            antworte("230 Angemeldet")
        elif befehl == "FEAT":
            antworte("211 Keine Merkmale")
        elif befehl in ("TYPE", "NOOP", "CWD"):
            antworte("200 OK")
        elif befehl == "PWD":
            if a.art == "antwort-tropfen":
                antworte("257-Das Verzeichnis")
                zeilen_senden(steuer, [" Zeile %d" % i for i in range(a.anzahl)], a.pause)
            elif a.art == "antwort-gross":
                antworte("257-Das Verzeichnis")
                zeilen_senden(steuer, [" " + "x" * 97 + "%01d" % (i % 10) for i in range(a.anzahl)], 0)
            antworte('257 "/" ist das Verzeichnis')
        elif befehl == "PASV":
            if daten_lauscher:
                daten_lauscher.close()
            daten_lauscher = socket.socket()
            daten_lauscher.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            daten_lauscher.bind(("127.0.0.1", 0))
            daten_lauscher.listen(1)
            port = daten_lauscher.getsockname()[1]
            antworte("227 Entering Passive Mode (127,0,0,1,%d,%d)" % (port // 256, port % 256))
        elif befehl in ("LIST", "NLST"):
            d = daten()
            antworte("150 Liste kommt")
            try:
                if a.art == "liste-tropfen":
                    zeilen_senden(d, ["-rw-r--r-- 1 u g 10 Jan 01 2020 b%d.jpg" % i for i in range(a.anzahl)],
                                  a.pause)
                elif a.art == "liste-gross":
                    block = "".join("-rw-r--r-- 1 u g 10 Jan 01 2020 b%d.jpg\r\n" % i for i in range(1000))
                    for _ in range(a.anzahl // 1000):
                        d.sendall(block.encode())
                elif a.art == "liste-kurz":
                    d.sendall(b"x\r\n" * a.anzahl)
                d.close()
                antworte("226 Fertig")
            except OSError:
                d.close()
                antworte("426 Abgebrochen")
        elif befehl == "STOR":
            d = daten()
            antworte("150 Schicke")
            while True:
                stueck = d.recv(65536)
                if not stueck:
                    break
                if a.art == "stor-langsam":
                    time.sleep(a.pause)
            d.close()
            antworte("226 Gespeichert")
        elif befehl == "AUTH" and a.art == "tls-nachschub":
            steuer.sendall(b"234 Weiter mit TLS\r\n230 Angemeldet\r\n")
        elif befehl == "AUTH" and a.art == "tls-stumm":
            antworte("234 Weiter mit TLS")
            while steuer.recv(4096):
                pass
            break
        elif befehl == "QUIT":
            antworte("221 Tschuess")
            break
        else:
            antworte("502 Nicht da")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--portdatei", required=True)
    p.add_argument("--art", required=True)
    p.add_argument("--anzahl", type=int, default=10)
    p.add_argument("--pause", type=float, default=0.1)
    a = p.parse_args()
    if a.art == "tls-fremd":
        ordner = tempfile.mkdtemp()
        a.steuerkontext, abdruck = zertifikat(ordner, "steuerung")
        a.datenkontext, _ = zertifikat(ordner, "daten")
        shutil.rmtree(ordner)  # the contexts hold what they need
        with open(a.portdatei + ".abdruck.tmp", "w") as f:
            f.write(abdruck)
        os.rename(a.portdatei + ".abdruck.tmp", a.portdatei + ".abdruck")

    lauscher = socket.socket()
    lauscher.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    # small buffers, so a slow reader is felt by the sender at once
    lauscher.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    lauscher.bind(("127.0.0.1", 0))
    lauscher.listen(5)
    tmp = a.portdatei + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(lauscher.getsockname()[1]))
    os.rename(tmp, a.portdatei)
    while True:
        steuer, _ = lauscher.accept()
        threading.Thread(target=sitzung, args=(steuer, a), daemon=True).start()


if __name__ == "__main__":
    main()
