#pragma once
// The log as an e-mail for the person's own mail program: a mailto: address
// without recipients, with subject and the log as body. A log too long for a
// mailto: address is not put into the body; the body names the file instead,
// and the file is handed over for attaching.

#include <QString>
#include <QUrl>
#include <optional>

#include "core/Dateien.h"

namespace kolma {

// Longest mailto: address we hand over (encoded characters); longer ones are
// cut or refused by desktops and mail programs.
inline constexpr qsizetype kMaxMailtoLaenge = 32000;

struct LogMail {
    QString betreff;
    QString text;                    // line ends CR LF
    QUrl adresse;                    // mailto:?subject=...&body=...
    std::optional<fs::path> anhang;  // the log file, when the text did not fit
};

LogMail ErstelleLogMail(const fs::path& logDatei, const QString& logText,
                        qsizetype maxLaenge = kMaxMailtoLaenge);

// Hands the mail to the system: the mailto: address, or xdg-email with the
// attachment where that tool exists. False when nothing could take it.
bool UebergebeMail(const LogMail& mail);

}  // namespace kolma
