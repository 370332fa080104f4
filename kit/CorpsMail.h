#pragma once

#include <QString>
#include <QStringList>

// The pieces of an e-mail model's form that are pure text work.
namespace CorpsMail {

// A pasted quoted-printable body decoded: soft breaks removed, =XX escapes as bytes read as
// UTF-8, else as Latin 1; malformed escapes stay as they are.
QString decoderQuotedPrintable(const QString &texte);

// The stored path of an attached file: the volume (the file system's label, else the last folder
// of its mount point, empty for an unlabelled root), then the folders from the mount point down
// to the file, all joined by ":".
QString cheminPieceJointe(const QString &etiquette, const QString &pointMontage,
                          const QString &chemin);
// The file name shown for a stored path: its last part between ":" and "/".
QString nomFichier(const QString &doc);

// A picker's choices: the list, with a current value it lacks put first.
QStringList choixAvecCourant(const QStringList &liste, const QString &courant);

} // namespace CorpsMail
