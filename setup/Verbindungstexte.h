#pragma once
// What the setup dialog's connection tests tell the person: the protection of
// a connection that worked, and the question whether to trust a certificate or
// host key that no one has confirmed yet or that has changed.

#include <string>
#include <string_view>

#include "core/Transportschutz.h"

namespace kolma {

// The lines after "Verbindungstest erfolgreich": "Verbindung: <schutz>" and,
// for the database through a tunnel, the SSH server it runs through. Empty
// when the test named no protection.
std::string SchutzZeilen(std::string_view schutz, std::string_view sshServer = {});

// The question of a test that met an unconfirmed key: server, kind and
// fingerprint; for a changed key both fingerprints and the warning that this
// may be an attack. Asked with "Nein" as the default answer.
std::string SchluesselFrage(const Verbindungsbericht::Unbestaetigt& u);

}  // namespace kolma
