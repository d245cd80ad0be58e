#pragma once
// Folder listings of FTP servers: the machine-readable MLSD lines, the Unix
// "ls -l" lines most servers send for LIST, and the DOS lines of IIS.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolma {

struct FtpEintrag {
    std::string name;
    std::uint64_t groesse = 0;
    bool ordner = false;
};

// A detailed listing: the entries the parser understood, and the lines as the server sent them.
struct FtpListe {
    std::vector<FtpEintrag> eintraege;
    std::vector<std::string> zeilen;
    // Every line is one that names no file on purpose (the folder itself, its
    // parent, a "total" line) or there is none: the folder is empty, which says
    // as much as a listing with sizes.
    bool leer = false;
};

// One line of each format; empty for lines of another format, summary lines
// ("total 12") and the entries "." and "..".
std::optional<FtpEintrag> LeseMlsdZeile(std::string_view zeile);
std::optional<FtpEintrag> LeseUnixZeile(std::string_view zeile);
std::optional<FtpEintrag> LeseDosZeile(std::string_view zeile);

// A LIST line in Unix or DOS form.
std::optional<FtpEintrag> LeseListenzeile(std::string_view zeile);

// The lines (answering MLSD when `mlsd`) name nothing but the folder itself,
// its parent or a total: an empty folder.
bool ZeigtLeerenOrdner(const std::vector<std::string>& zeilen, bool mlsd);

// All entries of a listing; `mlsd` when the lines answer MLSD.
std::vector<FtpEintrag> LeseListe(const std::vector<std::string>& zeilen, bool mlsd);

}  // namespace kolma
