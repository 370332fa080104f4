/*
 * Puts a two-button question to the user and turns the chosen button into a yes or no; the merge
 * question is a preset of it.
 */
#include "reglements/Confirmation.h"

#include "commun/Alerte.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> confirmer(QPointer<QWidget> fenetre, QString titre, QString message, QString oui,
                            QString non)
{
    Alerte::Question q;
    q.titre = std::move(titre);
    q.message = std::move(message);
    q.boutons = {std::move(oui), std::move(non)};
    QCoro::Task<int> t = Alerte::demander(q, fenetre);
    // Index 0 is `oui`; any other result counts as no.
    co_return co_await std::move(t) == 0;
}

QCoro::Task<bool> demanderFusion(QPointer<QWidget> fenetre, QString question)
{
    QCoro::Task<bool> t = confirmer(fenetre, u"Remise existante"_s, std::move(question),
                                    u"Fusionner"_s, u"Annuler"_s);
    co_return co_await std::move(t);
}
