#pragma once
// Files as the operating system keeps them: creating with the owner's rights
// only, writing through to the disk, replacing in one step, and an exclusive
// lock that several processes share.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kolma {

namespace fs = std::filesystem;

// Whether the file system tells "Tisch.JPG" and "tisch.jpg" apart (Linux
// yes; Windows no: there a name in other letter case finds the file too).
bool NamenUnterscheidenGrossKlein();

// Creates `pfad` empty (an existing file is emptied) with `rechte`. Windows
// keeps the folder's inherited access rights; only "nobody may write" is
// carried over there (the read-only attribute). The system's reason when it
// cannot be made.
std::error_code LegeDateiAn(const fs::path& pfad, fs::perms rechte);

// Opens a log file for appending (or emptied when `neu`); a new file is
// readable by its owner only where the system has such rights. nullptr with
// errno set when it cannot be opened.
std::FILE* OeffneProtokolldatei(const fs::path& pfad, bool neu);

// Waits until the data of `pfad` are on the disk; the system's reason when
// the file cannot be opened or its data cannot be written.
std::error_code SchreibeAufPlatte(const fs::path& pfad);

// Starts writing the data of `pfad` written so far to the disk and returns
// at once, so that a later SchreibeAufPlatte of a large file waits less
// (best effort; nothing where the system has no such call).
void BeginneSchreibenAufPlatte(const fs::path& pfad);

// Whether `pfad` is an existing file that may not be written: the read-only
// attribute on Windows; on POSIX no write right for anyone, or none for this
// process. A rename would replace such a file all the same, so writers ask
// first. A missing file is not protected.
bool IstSchreibgeschuetzt(const fs::path& pfad);

// Puts `von` in the place of `nach` in one step: a reader sees the old or the
// new file, never neither, also when `nach` exists.
std::error_code ErsetzeDatei(const fs::path& von, const fs::path& nach);

// An exclusive lock on the lock file `sperrdatei` (created when missing),
// held until Freigeben; blocks while another process holds it. kKeineSperre
// when the file cannot be opened.
using Sperrgriff = std::intptr_t;
inline constexpr Sperrgriff kKeineSperre = -1;
Sperrgriff SperreExklusiv(const fs::path& sperrdatei);
// The same without waiting: kKeineSperre when another process holds it.
Sperrgriff VersucheSperreExklusiv(const fs::path& sperrdatei);
void GibSperreFrei(Sperrgriff griff);
// Releases the lock and removes its file, where no other process can then
// mistake the removed file for the lock: a waiter that locked the removed file
// takes the file that carries the name afterwards.
void GibSperreFreiUndEntferne(Sperrgriff griff, const fs::path& sperrdatei);

}  // namespace kolma
