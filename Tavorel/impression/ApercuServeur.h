#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

// A record printed through one of the server's print models: the PDF fetched, then opened in
// the PDF viewer (folder `dossier`, file `nom`) or printed (the print dialog first when
// `panneau`). A failure shows the alert "Aperçu impossible" or "Impression impossible" with its
// message over `fenetre`'s window. Never throws.
namespace ApercuServeur {

QCoro::Task<> lancer(qint64 societe, QString table, QString code, QString modele, bool imprimer,
                     QString nom, bool panneau, QPointer<QWidget> fenetre);

} // namespace ApercuServeur
