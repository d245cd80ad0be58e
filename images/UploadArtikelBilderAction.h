#pragma once
// The article picture synchronisation of step A: KOLMA's picture folder WEBBILD
// is compared with the shop's picture folder on the FTP server by name (without
// regard to case) and size; new and changed pictures are uploaded under their
// lower-case names, nothing on the server is ever deleted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Shoptyp.h"
#include "core/Umgebung.h"
#include "images/FTPCon.h"

namespace kolma {

// The whole synchronisation (caption "Upload Artikelbilder"): the question, the
// connection, the comparison, the closing lines. An FTP failure during the walk,
// the listing or an upload is logged, closes the connection and leaves as FtpFehler.
Schrittausgang UploadArtikelBilderAction(Umgebung& env, FTPCon& ftp);

// The picture folder on the server for the shop type; empty for VirtueMart
// (and unknown types), which synchronise nothing.
std::optional<std::string> EntfernterBildordner(const IniDatei& ini, Shoptyp shoptyp);

// Compares local folder with remote folder and uploads what is new or changed;
// `filter` "*.*" takes every file, any other text the files whose lower-case
// extension (".jpg") occurs in it. Returns the number of uploaded files.
int SynchronisiereOrdner(Umgebung& env, FTPCon& ftp, const fs::path& lokal, std::string_view remote,
                         std::string_view filter);

// Changes from the current folder along `pfad`, creating missing folders;
// a "/" at the start (or after another "/") leads to the root folder.
void BetreteFtpPfad(FTPCon& ftp, std::string_view pfad);

}  // namespace kolma
