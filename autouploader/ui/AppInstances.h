#pragma once
// The single-instance guard: one autouploader per installation (interface
// folder) and user. A lock file holds the claim; a local socket takes the
// command line of a later start, which the running instance ignores.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

#include "core/Dateien.h"

namespace kolma::au {

inline constexpr std::string_view kMeldungLaeuftBereits = "KOLMASHOP - Autouploader läuft bereits.";

class AppInstances : public QObject {
    Q_OBJECT
  public:
    explicit AppInstances(const fs::path& schnittstellenOrdner, QObject* parent = nullptr);
    ~AppInstances() override;

    // True when this is the only instance. Otherwise the command line is handed
    // to the running instance.
    bool Erste(const QStringList& kommandozeile = {});
    // Accepts the command lines of later starts (needs an event loop).
    void StarteServer();

    QString Sperrdatei() const;
    QString Servername() const;

  signals:
    void Abgewiesen(const QStringList& kommandozeile);

  private:
    QString schluessel_;
    QString ordner_;
    std::unique_ptr<QLockFile> sperre_;
    QLocalServer* server_ = nullptr;
};

}  // namespace kolma::au
