#pragma once
// The single-instance guard: one autouploader per interface folder and per
// KOLMA folder, whoever starts it (a tray program of the user, a service
// without a session, another computer on a shared drive). A lock file in each
// of the two folders holds the claim; a local socket takes the command line of
// a later start, which the running instance ignores.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "core/Dateien.h"

namespace kolma::au {

inline constexpr std::string_view kMeldungLaeuftBereits = "KOLMASHOP - Autouploader läuft bereits.";
// The lock file inside each guarded folder.
inline constexpr std::string_view kSperrdateiname = ".KOLMASHOPAU.lock";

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
    struct Ordnersperre {
        fs::path ordner;
        std::unique_ptr<QLockFile> sperre;  // set while held
    };
    // Empty when the folder's lock is ours or the folder does not exist (yet).
    std::string Sperre(Ordnersperre& o, bool& andere);

    QString schluessel_;
    QString ordner_;
    std::vector<Ordnersperre> sperren_;
    bool andereInstanz_ = false;
    std::string grund_;
    QLocalServer* server_ = nullptr;
};

}  // namespace kolma::au
