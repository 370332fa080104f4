/*
 * Sends one product at a time to the server as a new line of the current document. choisir posts
 * an ordinary product directly, while a serialised one is parked in m_enAttente until validerSerie
 * passes it to ajouter. ajouter holds m_ajoutEnCours from the request to the end of the reload,
 * and change tells observers to read the state again.
 */
#include "lignes/AjoutRapide.h"

#include "APIClient.h"
#include "APIEndpoint.h"
#include "APIError.h"
#include "EnveloppeReponse.h"
#include "Formulaire.h"
#include "Reconnexion.h"

#include <QPointer>

using namespace Qt::StringLiterals;

AjoutRapide::AjoutRapide(ModeleVente modele, Environnement environnement, QObject *parent)
    : QObject(parent), m_modele(std::move(modele)), m_env(std::move(environnement))
{
}

bool AjoutRapide::serialise(const LigneBrute &produit)
{
    return produit.booleen(u"Sérialisation"_s);
}

void AjoutRapide::choisir(const LigneBrute &produit)
{
    if (serialise(produit)) {
        m_enAttente = produit;
        Q_EMIT change();
        Q_EMIT saisirSerie();
        return;
    }
    // After a refused serialised add, the next product must not take its number along.
    m_enAttente.reset();
    serie.clear();
    Q_EMIT change();
    ajouter(produit);
}

void AjoutRapide::validerSerie()
{
    if (m_enAttente)
        ajouter(*m_enAttente);
}

// Takes the product by value: validerSerie passes the content of m_enAttente, which is reset here
// while the coroutine still runs.
QCoro::Task<> AjoutRapide::ajouter(LigneBrute produit)
{
    const std::optional<LigneBrute> document = m_env.document ? m_env.document() : std::nullopt;
    if (!document || m_ajoutEnCours)
        co_return;
    QPointer<AjoutRapide> garde(this);
    m_ajoutEnCours = true;
    Q_EMIT change();
    std::optional<Formulaire> champs(Formulaire{});
    champs->insert(u"societe"_s, QString::number(m_env.societe ? m_env.societe() : 0));
    champs->insert(u"table"_s, m_modele.table);
    champs->insert(u"id"_s, QString::number(document->id()));
    champs->insert(u"produit"_s, QString::number(produit.id()));
    champs->insert(u"serie"_s, serialise(produit) ? serie : QString());
    std::optional<QString> echec;
    try {
        const auto envoi = [champs] {
            return APIClient::shared().requeteDecodee<EnveloppeReponse>(APIEndpoint::ajoutProduit(),
                                                                       champs);
        };
        const EnveloppeReponse r = co_await avecReconnexion(envoi);
        // Thrown into the handlers below, so a server refusal and a failed request end in the same
        // error path.
        if (r.ok != true)
            throw APIError::serveur(r.erreur.value_or(u"ajout du produit"_s));
    } catch (const APIError &e) {
        echec = e.errorDescription();
    } catch (...) {
        echec = u"Ajout du produit impossible"_s;
    }
    if (!garde)
        co_return;
    if (echec) {
        // The reference, the serial number and the waiting product stay as they were, so
        // validerSerie can send them again.
        m_erreur = echec->isEmpty() ? u"Ajout du produit impossible"_s : *echec;
        m_ajoutEnCours = false;
        Q_EMIT change();
        co_return;
    }
    m_erreur.reset();
    reference.clear();
    serie.clear();
    m_enAttente.reset();
    if (m_env.recharger) {
        // The local copy lives in the coroutine frame, so the callable outlasts this object if it
        // is destroyed during the reload.
        const auto recharger = m_env.recharger;
        co_await recharger();
        if (!garde)
            co_return;
    }
    ++m_focusReference;
    m_ajoutEnCours = false;
    Q_EMIT change();
}

#include "moc_AjoutRapide.cpp"
