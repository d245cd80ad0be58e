// Writes the programs' icon for Windows, the autouploader's idle tray picture
// in the sizes Explorer and the Start menu use, as an .ico file of PNG
// pictures (scripts/windows/programmsymbol.sh makes app/Programmsymbol.ico):
//   kolma_programmsymbol <file.ico>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>
#include <cstdio>
#include <vector>

#include "autouploader/ui/TrayBilder.h"

namespace {

void HaengeAn16(QByteArray& ziel, quint16 wert) {
    char bytes[2];
    qToLittleEndian(wert, bytes);
    ziel.append(bytes, 2);
}

void HaengeAn32(QByteArray& ziel, quint32 wert) {
    char bytes[4];
    qToLittleEndian(wert, bytes);
    ziel.append(bytes, 4);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: kolma_programmsymbol <file.ico>\n", stderr);
        return 2;
    }
    const int kGroessen[] = {16, 24, 32, 48, 64, 256};
    std::vector<QByteArray> bilder;
    for (const int groesse : kGroessen) {
        QByteArray png;
        QBuffer puffer(&png);
        puffer.open(QIODevice::WriteOnly);
        if (!kolma::au::ZeichneTrayBild(kolma::au::kTrayLeerlauf, groesse).save(&puffer, "PNG")) {
            std::fprintf(stderr, "kolma_programmsymbol: the %d pixel picture could not be made\n", groesse);
            return 1;
        }
        bilder.push_back(png);
    }
    // ICONDIR, then one ICONDIRENTRY per picture (0 stands for 256 pixels), then the pictures.
    QByteArray ico;
    HaengeAn16(ico, 0);
    HaengeAn16(ico, 1);
    HaengeAn16(ico, static_cast<quint16>(bilder.size()));
    quint32 versatz = static_cast<quint32>(6 + 16 * bilder.size());
    for (std::size_t i = 0; i < bilder.size(); ++i) {
        const char seite = static_cast<char>(kGroessen[i] >= 256 ? 0 : kGroessen[i]);
        ico.append(seite);
        ico.append(seite);
        ico.append('\0');  // no palette
        ico.append('\0');
        HaengeAn16(ico, 1);   // colour planes
        HaengeAn16(ico, 32);  // bits per pixel
        HaengeAn32(ico, static_cast<quint32>(bilder[i].size()));
        HaengeAn32(ico, versatz);
        versatz += static_cast<quint32>(bilder[i].size());
    }
    for (const QByteArray& bild : bilder) ico.append(bild);
    QFile datei(QString::fromLocal8Bit(argv[1]));
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate) || datei.write(ico) != ico.size() ||
        !datei.flush()) {
        std::fprintf(stderr, "kolma_programmsymbol: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
