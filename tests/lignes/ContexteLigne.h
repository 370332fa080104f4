#pragma once

#include "BancSession.h"
#include "documents/LigneDevisFenetreStore.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace essai {

// A line window's context as the document window builds it, over the test server's line records
// of that kind of document: the line `id` among its document's lines; company 3, euro format.
inline LigneDevisFenetreStore::Contexte contexteLigne(const BancSession &banc, const QString &table,
                                                      qint64 id, const QString &codeDevis)
{
    LigneDevisFenetreStore::Contexte c;
    c.modele = ModeleVente::depuisTable(table);
    c.codeDevis = codeDevis;
    c.societe = 3;
    c.monnaie = FormatMonnaie::parDefaut();
    for (const QJsonValue &v :
         banc.serveur.etat(QStringLiteral("fiches")).toObject().value(c.modele.tableLignes).toArray()) {
        const LigneBrute l = *LigneBrute::depuisJSON(v);
        c.lignesNavigation.append(l);
        if (l.id() == id)
            c.ligne = l;
    }
    c.comptesAchat = {QStringLiteral("607000 Achats de marchandises"), QStringLiteral("606100 Fournitures")};
    c.comptesImmo = {QStringLiteral("218300 Matériel de bureau")};
    return c;
}

// The session the line windows are checked against: the test server's, in company 3 until a test
// moves it (`auth.choisirSociete`).
struct SessionLignes
{
    AuthViewModel auth;

    void ouvrir(const BancSession &banc)
    {
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
    }
    // A record of company 3 opened now.
    Origine origine() const { return OrigineFiche::courante(auth).value(); }
};

} // namespace essai
