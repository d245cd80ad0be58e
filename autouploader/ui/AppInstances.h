#pragma once
// The single-instance guard of the tray program: the locks of AuSperren (the
// same as the program without windows takes), and a local socket (a named
// pipe on Windows) that takes the command line of a later start, which the
// running instance ignores.

#include <QLocalServer>
#include <QObject>
#include <string>

#include "autouploader/AuSperren.h"
#include "core/Dateien.h"

namespace kolma::au {

inline constexpr std::string_view kMeldungLaeuftBereits = kAuLaeuftBereits;

class AppInstances : public QObject {
    Q_OBJECT
  public:
    explicit AppInstances(const fs::path& schnittstellenOrdner, const fs::path& kolmaOrdner = {},
                          QObject* parent = nullptr);
    ~AppInstances() override;

    // True when this is the only instance: the lock of every guarded folder
    // that exists is ours. Otherwise Grund() tells why, and when another
    // instance holds a lock the command line is handed to it.
    bool Erste(const QStringList& kommandozeile = {});
    // False after Erste(): another instance holds a folder (rather than a lock
    // file that cannot be written).
    bool AndereInstanz() const { return andereInstanz_; }
    const std::string& Grund() const { return grund_; }

    // Takes the locks of folders that did not exist at the start (a drive
    // mapped later); to be called before every check. Empty when every folder
    // is held by this instance, otherwise why not: nothing may be done then.
    std::string SichereOrdner();

    // Accepts the command lines of later starts (needs an event loop).
    void StarteServer();

    // The lock file of the interface folder.
    QString Sperrdatei() const;
    QString Servername() const;

  signals:
    void Abgewiesen(const QStringList& kommandozeile);

  private:
    AuSperren sperren_;
    bool gehalten_ = false;
    QString servername_;
    bool andereInstanz_ = false;
    std::string grund_;
    QLocalServer* server_ = nullptr;
};

}  // namespace kolma::au
