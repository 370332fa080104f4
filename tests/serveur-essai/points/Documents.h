#pragma once

#include "Serveur.h"

// The figures of a sales or purchase document as the server works them out from its lines,
// its payments and its delay: "Montant HT", "Montant TTC", "Marge", "Solde" (computed in
// cents) and "Echéance". Used by the load, the quotes' update and the page's "page" phase.
namespace Documents {
bool estDocument(const QString &table);
void recalculer(const Etat &etat, const QString &table, QJsonObject &fiche);
// The document's row in its tab's list (`listesOnglets` → table, when the tab has one) made
// from its record, figures recomputed and stamped now: added when `ajouter` (a draft just
// validated), else only an existing row is rewritten (a save of a listed document).
void versListe(Etat &etat, const QString &table, const QJsonObject &fiche, bool ajouter);
} // namespace Documents
