// The FTP reply parser: the lines of the input as they come from the control
// connection, reply after reply, with a small size limit; each complete reply
// is taken apart the ways the client does (text, PASV and EPSV ports).

#include <cstdint>

#include "fuzz/FuzzHilfe.h"
#include "images/FtpAntwort.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace kolma;
    AntwortSammler sammler(2048);
    for (const auto zeile : fuzz::Zeilen(fuzz::Text(daten, groesse))) {
        try {
            if (!sammler.Nimm(zeile)) continue;
        } catch (const FtpFehler&) {
            sammler = AntwortSammler(2048);
            continue;
        }
        const FtpAntwort a = sammler.Hole();
        if (a.code < 100 || a.code > 999 || a.zeilen.empty()) __builtin_trap();
        (void)a.Text();
        (void)a.Positiv();
        const auto pasv = PasvPort(a.zeilen.front());
        if (pasv && *pasv > 65535) __builtin_trap();
        const auto epsv = EpsvPort(a.zeilen.front());
        if (epsv && (*epsv == 0 || *epsv > 65535)) __builtin_trap();
    }
    return 0;
}
