"""Generates a KOLMA installation with a large artikel.dbf and times, round by
round side by side, three whole processes: the export by KOLMASHOPAU --once,
python3-dbfread reading the same table (memo texts included), and `cat` of the
two files. Medians of the rounds; memory as the maximum resident size of each
process (wait4)."""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from dbfread import DBF

FELDER = [
    ("NUMMER", "C", 20, 0), ("ARTIKEL", "C", 40, 0), ("ZUSATZ", "C", 40, 0), ("ZUSATZ1", "C", 40, 0),
    ("EINHEIT", "C", 10, 0), ("NETTO", "N", 12, 4), ("NETTO2", "N", 12, 4), ("NETTO3", "N", 12, 4),
    ("NETTO4", "N", 12, 4), ("NETTO5", "N", 12, 4), ("BRUTTO", "N", 12, 4), ("MWST", "N", 5, 2),
    ("MENGE1", "N", 10, 2), ("MENGE2", "N", 10, 2), ("MENGE3", "N", 10, 2), ("MENGE4", "N", 10, 2),
    ("PKLASSE1", "N", 1, 0), ("PKLASSE2", "N", 1, 0), ("PKLASSE3", "N", 1, 0), ("PKLASSE4", "N", 1, 0),
    ("VE", "N", 9, 3), ("WEBBILD", "C", 60, 0), ("WEBGRUP", "C", 30, 0), ("WAGRU2", "C", 30, 0),
    ("WAGRU3", "C", 30, 0), ("WAGRU4", "C", 30, 0), ("BESTAND", "N", 12, 3), ("GEWICHT", "N", 8, 3),
    ("SCHLUESSEL", "N", 5, 0), ("EAN", "C", 20, 0), ("HERSTELLER", "C", 32, 0), ("LANGTEXT", "M", 10, 0),
    ("INTERNET", "L", 1, 0),
]

WOERTER = ("Tisch Stuhl Schrank Regal Lampe Kommode Bank Hocker Sessel Sofa aus massiver Eiche Buche "
           "mit geölter Oberfläche für Küche Büro Wohnzimmer \"Classic\" Größe Maße").split()


def feld(wert, typ, laenge):
    text = str(wert).encode("cp1252")[:laenge]
    if typ in ("C", "L"):
        return text.ljust(laenge, b" ")
    return text.rjust(laenge, b" ")


def erzeuge(ordner, anzahl):
    zufall = random.Random(4711)
    satzlaenge = 1 + sum(f[2] for f in FELDER)
    kopflaenge = 32 + 32 * len(FELDER) + 1
    kopf = bytearray(32)
    kopf[0] = 0x83
    kopf[1:4] = bytes((125, 1, 1))
    struct.pack_into("<IHH", kopf, 4, anzahl, kopflaenge, satzlaenge)
    kopf[29] = 0x03
    deskriptoren = bytearray()
    for name, typ, laenge, dez in FELDER:
        d = bytearray(32)
        d[0:len(name)] = name.encode("ascii")
        d[11] = ord(typ)
        d[16] = laenge
        d[17] = dez
        deskriptoren += d
    memo = bytearray(512)
    with open(os.path.join(ordner, "artikel.dbf"), "wb") as dbf:
        dbf.write(bytes(kopf) + bytes(deskriptoren) + b"\x0d")
        for i in range(1, anzahl + 1):
            text = " ".join(zufall.choice(WOERTER) for _ in range(zufall.randint(5, 160)))
            block = len(memo) // 512
            memo += text.encode("cp1252") + b"\x1a\x1a"
            memo += b"\0" * (-len(memo) % 512)
            netto = zufall.uniform(1, 5000)
            werte = {
                "NUMMER": "A%07d" % i, "ARTIKEL": " ".join(zufall.choice(WOERTER) for _ in range(3)),
                "ZUSATZ": "Zusatz %d" % i, "ZUSATZ1": "", "EINHEIT": "Stk",
                "NETTO": "%.4f" % netto, "NETTO2": "%.4f" % (netto * 0.95), "NETTO3": "%.4f" % (netto * 0.9),
                "NETTO4": "", "NETTO5": "", "BRUTTO": "%.4f" % (netto * 1.19), "MWST": "19.00",
                "MENGE1": "10.00", "MENGE2": "50.00", "MENGE3": "", "MENGE4": "",
                "PKLASSE1": "2", "PKLASSE2": "3", "PKLASSE3": "", "PKLASSE4": "",
                "VE": "1.000", "WEBBILD": "bild%d.jpg" % i, "WEBGRUP": zufall.choice(WOERTER),
                "WAGRU2": zufall.choice(WOERTER), "WAGRU3": "", "WAGRU4": "",
                "BESTAND": "%.3f" % zufall.randint(-5, 500), "GEWICHT": "%.3f" % zufall.uniform(0, 80),
                "SCHLUESSEL": str(zufall.randint(0, 3)), "EAN": "400%010d" % i, "HERSTELLER": "Holz AG",
                "LANGTEXT": str(block), "INTERNET": "T" if zufall.random() < 0.9 else "F",
            }
            satz = b"*" if zufall.random() < 0.01 else b" "
            satz += b"".join(feld(werte[n], t, l) for n, t, l, _ in FELDER)
            dbf.write(satz)
        dbf.write(b"\x1a")
    struct.pack_into("<I", memo, 0, len(memo) // 512)
    with open(os.path.join(ordner, "artikel.dbt"), "wb") as dbt:
        dbt.write(memo)


def richte_ein(ausgabe, programm, anzahl):
    kolma = os.path.join(ausgabe, "KOLMA")
    osc = os.path.join(kolma, "OSC")
    shutil.rmtree(ausgabe, ignore_errors=True)
    os.makedirs(os.path.join(osc, "Webshops"))
    os.makedirs(os.path.join(kolma, "WEBEXP"))
    erzeuge(kolma, anzahl)
    shutil.copy(programm, os.path.join(osc, "KOLMASHOPAU"))
    with open(os.path.join(osc, "KOLMASHOP"), "w") as standin:
        standin.write("#!/bin/sh\nexit 0\n")
    os.chmod(os.path.join(osc, "KOLMASHOP"), 0o755)
    # Due at every check: the stand-in never writes "Letzter Upload".
    with open(os.path.join(osc, "Webshops", "Bench.INI"), "wb") as ini:
        ini.write(b"[Autoupload]\r\nAktiv=1\r\nZeiten=1\r\nLetzter Upload=01.01.2000 00:00:00\r\n"
                  b"[Auto1]\r\nAktiv=1\r\nZeit=00:00:00\r\n")
    return kolma, osc


def kind(befehl, umgebung=None, ausgabe=None):
    """Runs one process; its wall time in seconds and its maximum resident size
    in MB. The size comes from /usr/bin/time: a child of this (large) python
    process would carry the parent's size in its own figure."""
    griff, groesse = tempfile.mkstemp(suffix=".maxrss")
    os.close(griff)
    start = time.perf_counter()
    with open(ausgabe or os.devnull, "wb") as ziel:
        ende = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", groesse] + befehl, env=umgebung, stdout=ziel)
    dauer = time.perf_counter() - start
    if ende.returncode != 0:
        sys.exit("%s ended with %d" % (befehl[0], ende.returncode))
    with open(groesse) as f:
        kilobytes = int(f.read().split()[-1])
    os.remove(groesse)
    return dauer, kilobytes / 1024.0


def median(werte):
    werte = sorted(werte)
    n = len(werte)
    return werte[n // 2] if n % 2 else (werte[n // 2 - 1] + werte[n // 2]) / 2


DBFREAD = """import sys
from dbfread import DBF
n = 0
for satz in DBF(sys.argv[1]):
    n += bool(satz["INTERNET"])  # every field is read, the memo included
print(n)
"""


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--programm", required=True)
    p.add_argument("--ausgabe", required=True)
    p.add_argument("--artikel", type=int, default=100000)
    p.add_argument("--runden", type=int, default=5)
    a = p.parse_args()

    kolma, osc = richte_ein(a.ausgabe, a.programm, a.artikel)
    webexp = os.path.join(kolma, "WEBEXP")
    dbf = os.path.join(kolma, "artikel.dbf")
    dbt = os.path.join(kolma, "artikel.dbt")
    umgebung = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    skript = os.path.join(a.ausgabe, "dbfread_lesen.py")
    with open(skript, "w") as f:
        f.write(DBFREAD)
    kopie = os.path.join(a.ausgabe, "cat.out")

    def export():
        for alt in os.listdir(webexp):
            os.remove(os.path.join(webexp, alt))
        return kind([os.path.join(osc, "KOLMASHOPAU"), "--once"], umgebung)

    # Side by side, round by round, so a busy moment of the machine hits all alike.
    laeufe = {"export": [], "dbfread": [], "cat": [], "cat_null": []}
    last_vorher = os.getloadavg()
    for _ in range(a.runden):
        laeufe["export"].append(export())
        laeufe["dbfread"].append(kind(["/usr/bin/python3", skript, dbf]))
        laeufe["cat"].append(kind(["cat", dbf, dbt], ausgabe=kopie))
        laeufe["cat_null"].append(kind(["cat", dbf, dbt]))
    last_nachher = os.getloadavg()
    os.remove(kopie)

    dateien = os.listdir(webexp)
    if len(dateien) != 1:
        sys.exit("export wrote %d files" % len(dateien))
    with open(os.path.join(webexp, dateien[0]), "rb") as f:
        inhalt = f.read()
    zeilen = inhalt.count(b'"\r\n')
    internet = int(subprocess.run(["/usr/bin/python3", skript, dbf], capture_output=True, check=True).stdout)
    if zeilen != internet:
        sys.exit("export wrote %d rows, dbfread counts %d articles with INTERNET" % (zeilen, internet))

    zeit = {k: median([t for t, _ in v]) for k, v in laeufe.items()}
    rss = {k: max(m for _, m in v) for k, v in laeufe.items()}
    groesse = os.path.getsize(dbf) + os.path.getsize(dbt)
    print("artikel.dbf + .dbt:          %d records, %.1f MB" % (a.artikel, groesse / 1e6))
    print("transfer file:               %d rows, %.1f MB" % (zeilen, len(inhalt) / 1e6))
    print("load average before, after:  %.2f, %.2f" % (last_vorher[0], last_nachher[0]))
    namen = {"export": "KOLMASHOPAU --once", "dbfread": "dbfread (python3)",
             "cat": "cat .dbf .dbt > file", "cat_null": "cat .dbf .dbt > /dev/null"}
    for k in laeufe:
        print("%-28s %.3f s median of %d, max RSS %.1f MB  (rounds: %s)" % (
            namen[k] + ":", zeit[k], a.runden, rss[k], " ".join("%.3f" % t for t, _ in laeufe[k])))
    print("dbfread / export:            %.1f  (goal >= 20)" % (zeit["dbfread"] / zeit["export"]))
    print("export / cat to a file:      %.1f  (goal <= 5)" % (zeit["export"] / zeit["cat"]))
    print("export / cat to /dev/null:   %.1f" % (zeit["export"] / zeit["cat_null"]))
    print("export peak memory:          %.1f MB  (goal <= 32)" % rss["export"])


if __name__ == "__main__":
    main()
