#pragma once
// Drawing labels with QPainter: onto a printer, into the previews and into a
// PDF file. Positions come from the engine's layout (orders/EtikettenLayout.h);
// the painting area is the whole sheet, so the template's margins are the only ones.

#include <QPainter>
#include <QPrinter>
#include <QString>
#include <vector>

#include "orders/AbwAdrTable.h"
#include "orders/EtikettenLayout.h"
#include "orders/EtikettenVorlage.h"

namespace kolma {

// The template's paper and orientation, no printer margins, painting from the sheet's corner.
void RichteDruckerEin(QPrinter& drucker, const EtikettenVorlage& vorlage);

// One page on a painter whose origin is the sheet's top left corner; sizes follow
// the device's resolution. `rahmen` outlines every label (designer, setup preview).
void ZeichneSeite(QPainter& maler, const EtikettenVorlage& vorlage, const SeitenBild& seite,
                  bool rahmen = false);

// Every page of the labels of `zeilen`; false when the printer cannot be painted on.
bool DruckeEtiketten(QPrinter& drucker, const EtikettenVorlage& vorlage,
                     const std::vector<AbwAdresse>& zeilen, bool rahmen = false);

// The labels as a PDF file; false when the file cannot be written.
bool SchreibeEtikettenPdf(const QString& datei, const EtikettenVorlage& vorlage,
                          const std::vector<AbwAdresse>& zeilen);

}  // namespace kolma
