#pragma once

#include "Origine.h"

#include "APIEndpoint.h"
#include "CommandeService.h"
#include "Formulaire.h"
#include "LigneBrute.h"
#include "ModeleVente.h"
#include "documents/DevisReponse.h"

#include <QMap>
#include <QStringList>

#include <QCoroTask>

// The editor's client for whole documents: loading one with everything its window shows,
// deleting and reordering its lines through the generic save, and sending edited header fields
// for the server to recompute. Every request goes under the document's origin (its company;
// nothing sent once the session has left it) and re-logs in once on an expired session. Main
// thread; keeps nothing, shows nothing.
class DevisService
{
public:
    static DevisService &partage();

    // Quotes through "tl/bloc/app|devis" (societe, id), every other kind through
    // "tl/bloc/app|document-vente" (societe, table, id). A reply without a true "ok" throws
    // APIError::serveur (its "erreur", else "devis"). The body of a document of a thousand lines
    // is decoded on the thread pool.
    QCoro::Task<DevisReponse> charger(Origine origine, qint64 id, ModeleVente modele);

    // Deletes one line. A line or document without code is refused before anything is sent:
    // the generic save would otherwise name no record.
    QCoro::Task<> supprimerLignes(Origine origine, QString codeLigne, QString codeDocument,
                                 ModeleVente modele);

    // Rewrites "Ordre" (1-based) of the lines whose place changed, at most four requests at a
    // time; the first failure stops the others from starting and is thrown once they ended.
    QCoro::Task<> reordonner(Origine origine, QStringList codes, QMap<QString, qint64> ordres,
                            ModeleVente modele);

    // The generic save "enregistrer": fields posted as given; an envelope error throws
    // APIError::serveur with its text.
    QCoro::Task<> enregistrer(Origine origine, Formulaire champs);

    // Sends edited header fields and returns the record as the server recomputed it: quotes
    // through "tl/bloc/app|devis-maj" (code always sent), the others through the page's
    // "page" phase (code only when not empty).
    QCoro::Task<LigneBrute> majChamps(Origine origine, QString code, Formulaire champs,
                                      ModeleVente modele);

    // An action the server carries out on the document (numbering, payment): `champs` posted as
    // given, "societe" set to the origin's company. Throws APIError::serveur (the reply's
    // "erreur", else "action impossible") unless "ok" is true.
    QCoro::Task<CommandeService::Reponse> action(Origine origine, APIEndpoint point,
                                                 Formulaire champs);

    // The server's PDF of the document with one of its print models; throws as
    // ImpressionService::apercu does.
    QCoro::Task<QByteArray> apercu(Origine origine, QString table, QString code, QString modele);

    // A load's reply body as a document: the envelope's error thrown as the typed request
    // helper does, APIError::decodingError when it is no document. Any thread.
    static DevisReponse decoder(const QByteArray &corps);

    // The lines of `codes` whose "Ordre" must change, with their new order.
    static QList<QPair<QString, qint64>> ordresAEcrire(const QStringList &codes,
                                                       const QMap<QString, qint64> &ordres);

private:
    DevisService() = default;
};
