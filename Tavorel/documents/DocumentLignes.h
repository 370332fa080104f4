#pragma once

#include "FormatMonnaie.h"
#include "LigneBrute.h"
#include "ModeleVente.h"
#include "SousChamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class LigneDevisFenetreStore;
class OrigineFiche;
class QObject;

// What a document window's lines read of the document and ask of it: the lines area, its line
// windows and the conversion sheet work through this and nothing else, so that the document
// knows nothing of them. The document owns its lines; the lines library reads them, hands back
// a new order or a new line, and asks the document to reload. Main thread only.
class DocumentLignes
{
public:
    virtual ~DocumentLignes() = default;

    // --- What the document is
    // The kind of document (its table, its lines' table, its parent key).
    virtual const ModeleVente &modele() const = 0;
    // The server, company and user the document was opened under: the lines' requests go there.
    virtual OrigineFiche &origine() const = 0;
    // The money format and the lines' sub-fields of the session the document is shown in.
    virtual FormatMonnaie monnaie() const = 0;
    virtual QList<SousChamp> sousChampsLignes() const = 0;
    // The application's store of line windows; none in a document without line windows.
    virtual LigneDevisFenetreStore *fenetresLignes() const = 0;

    // --- The record shown
    // The id asked for (during a move, the next one already).
    virtual qint64 idDocument() const = 0;
    // The installed document's record (during a move, still the former one).
    virtual std::optional<LigneBrute> ligneDocument() const = 0;
    virtual bool brouillonNonValide() const = 0;
    virtual QString texteRepresentant() const = 0;
    virtual QString nomClient() const = 0;
    // The purchase accounts the reply offers a purchase line (plain, then fixed assets).
    virtual QStringList comptesAchat() const = 0;
    virtual QStringList comptesImmo() const = 0;

    // --- Its lines
    // As shown (a reorder or a new line shows before the reload).
    virtual const QList<LigneBrute> &lignesLocales() const = 0;
    virtual void definirLignesLocales(const QList<LigneBrute> &lignes) = 0;
    // As last loaded.
    virtual QList<LigneBrute> lignesChargees() const = 0;

    // --- Its activity
    virtual bool chargement() const = 0;
    virtual bool enregistrement() const = 0;
    // Installed, the one asked for, and nothing holds it.
    virtual bool disponible() const = 0;
    virtual bool estModifie() const = 0;
    virtual const std::optional<QString> &erreur() const = 0;
    // The document window's red line.
    virtual void definirErreur(const std::optional<QString> &erreur) = 0;
    virtual QCoro::Task<bool> enregistrer(bool fermer) = 0;
    // Reads the document again (only its lines when `lignesSeulement`).
    virtual QCoro::Task<> recharger(bool lignesSeulement) = 0;
    // `suite` runs in `recepteur`'s thread after any change of the above, for as long as
    // `recepteur` lives (a Qt connection, nothing kept by the document).
    virtual void suivre(QObject *recepteur, std::function<void()> suite) const = 0;
    // The document's object: a QPointer to it tells whether the document still lives (the lines
    // area may outlive it for a moment while the document window goes).
    virtual const QObject *objet() const = 0;
};
