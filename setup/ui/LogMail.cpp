/*
 * Builds the log e-mail and hands it to the system. ErstelleLogMail first puts the whole log, with
 * CR LF line ends, into a mailto: address. When that encoded address is longer than the limit, it
 * replaces the body with a note naming the file and sets the attachment. UebergebeMail tries
 * xdg-email when there is an attachment and the tool starts; otherwise it opens the mailto:
 * address.
 */
#include "setup/ui/LogMail.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "core/ui/QtText.h"

namespace kolma {

namespace {

// RFC 6068: values percent-encoded as UTF-8, line breaks as %0D%0A.
QUrl MailtoAdresse(const QString& betreff, const QString& text) {
    QByteArray roh =
        "mailto:?subject=" + QUrl::toPercentEncoding(betreff) + "&body=" + QUrl::toPercentEncoding(text);
    return QUrl::fromEncoded(roh, QUrl::StrictMode);
}

// CR LF is first folded to LF so that the second replace cannot double it: "a\r\nb" and "a\nb"
// both become "a\r\nb".
QString MitCrLf(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

}  // namespace

LogMail ErstelleLogMail(const fs::path& logDatei, const QString& logText, qsizetype maxLaenge) {
    LogMail mail;
    mail.betreff = QText("KOLMASHOP LogFile ") + QPfad(logDatei.filename());
    mail.text = MitCrLf(logText);
    mail.adresse = MailtoAdresse(mail.betreff, mail.text);
    // The limit applies to the encoded form, where every percent-encoded byte counts three
    // characters and each CR LF counts six.
    if (mail.adresse.toEncoded().size() > maxLaenge) {
        const QString pfad = QPfadText(logDatei);
        mail.text = QText(
                        "Die LOG-Datei ist zu lang für den Nachrichtentext.\r\n"
                        "Bitte hängen Sie die Datei an, falls sie noch nicht angehängt ist:\r\n") +
                    pfad + QStringLiteral("\r\n");
        mail.adresse = MailtoAdresse(mail.betreff, mail.text);
        mail.anhang = logDatei;
    }
    return mail;
}

bool UebergebeMail(const LogMail& mail) {
    if (mail.anhang) {
        const QString xdgEmail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (!xdgEmail.isEmpty() &&
            QProcess::startDetached(xdgEmail, {QStringLiteral("--utf8"), QStringLiteral("--subject"),
                                               mail.betreff, QStringLiteral("--body"), mail.text,
                                               QStringLiteral("--attach"), QPfad(*mail.anhang)}))
            return true;
    }
    return QDesktopServices::openUrl(mail.adresse);
}

}  // namespace kolma
