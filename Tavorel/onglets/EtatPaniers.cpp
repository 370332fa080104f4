/*
 * Each change of company or of the 30-day switch runs charger(), whose reply replaces the baskets
 * and modes and then trims the selection to what the search still shows. Deletions and conversions
 * post under the caller's origin and reload on success instead of editing the list in place. After
 * a wait, a coroutine writes only if the object still exists and its token still holds:
 * m_chargements guards loads, m_societeCle guards deletions and conversions.
 */
#include "onglets/EtatPaniers.h"

#include "commun/Alerte.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
#include "Normalisation.h"
#include "TacheDetachee.h"

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// What the user reads of a failure: the server's message, else the operation's own text.
QString messageOu(std::exception_ptr echec, const QString &autre)
{
    // Rethrowing is how the type held by an exception_ptr is found; the pointer must not be null.
    // Anything other than an APIError falls through to the caller's own text.
    try {
        std::rethrow_exception(echec);
    } catch (const APIError &e) {
        return e.errorDescription();
    } catch (...) {
    }
    return autre;
}

} // namespace

EtatPaniers::EtatPaniers(QObject *parent) : QObject(parent)
{
    m_societeCle.demarrer();
}

void EtatPaniers::setSociete(qint64 societe)
{
    if (societe == m_societe)
        return;
    m_societe = societe;
    m_societeCle.demarrer();
    // Needed besides the new key: for company 0, charger() returns before starting a newer load,
    // so nothing else would make the old one stale.
    m_chargements.annuler();
    m_paniers.clear();
    m_modes.clear();
    m_selection.clear();
    m_aCommander.reset();
    // Reset here because a conversion dropped by the company change returns without touching the
    // flag, which would then block every later one.
    m_conversion = false;
    setErreur(std::nullopt);
    setChargement(false);
    Q_EMIT paniersChange();
    Q_EMIT selectionChange();
    Q_EMIT aCommanderChange();
    lancerDetache(charger());
}

void EtatPaniers::setTexte(const QString &texte)
{
    if (texte == m_texte)
        return;
    m_texte = texte;
    Q_EMIT paniersChange();
    restreindreSelection();
}

void EtatPaniers::setTous(bool tous)
{
    if (tous == m_tous)
        return;
    m_tous = tous;
    lancerDetache(charger());
}

QList<Panier> EtatPaniers::filtrer(const QList<Panier> &paniers, const QString &texte)
{
    // Words match in any order and inside longer words: "nord ate" keeps a basket whose folded
    // name is "atelier nord". A blank search keeps them all.
    const QStringList mots = Normalisation::cle(texte).split(u' ', Qt::SkipEmptyParts);
    if (mots.isEmpty())
        return paniers;
    QList<Panier> r;
    for (const Panier &p : paniers) {
        const QString nom = Normalisation::cle(p.nom);
        const bool tous = std::all_of(mots.begin(), mots.end(),
                                      [&](const QString &m) { return nom.contains(m); });
        if (tous)
            r.append(p);
    }
    return r;
}

QList<Panier> EtatPaniers::paniersFiltres() const
{
    return filtrer(m_paniers, m_texte);
}

bool EtatPaniers::estAffiche(const QString &identifiant) const
{
    const auto visibles = paniersFiltres();
    return std::any_of(visibles.begin(), visibles.end(),
                       [&](const Panier &p) { return p.identifiant == identifiant; });
}

void EtatPaniers::setSelection(const QSet<QString> &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChange();
}

void EtatPaniers::toutSelectionner()
{
    QSet<QString> s;
    for (const Panier &p : paniersFiltres())
        s.insert(p.identifiant);
    setSelection(s);
}

void EtatPaniers::restreindreSelection()
{
    QSet<QString> visibles;
    for (const Panier &p : paniersFiltres())
        visibles.insert(p.identifiant);
    setSelection(m_selection & visibles);
}

std::optional<Panier> EtatPaniers::panierSelectionne() const
{
    // The selection can hold an identifier the search hides, since setSelection() takes any set;
    // the loop below therefore looks only among the visible baskets.
    if (m_selection.size() != 1)
        return std::nullopt;
    for (const Panier &p : paniersFiltres()) {
        if (m_selection.contains(p.identifiant))
            return p;
    }
    return std::nullopt;
}

void EtatPaniers::preparerCommande(const Panier &panier)
{
    // The mode is set before the signal so that a listener opening the sheet already reads the
    // right one; it stays empty when the server offers none.
    m_mode = m_modes.isEmpty() ? QString() : m_modes.first();
    m_aCommander = panier;
    Q_EMIT aCommanderChange();
}

void EtatPaniers::annulerCommande()
{
    if (!m_aCommander)
        return;
    m_aCommander.reset();
    Q_EMIT aCommanderChange();
}

QCoro::Task<PaniersReponse> EtatPaniers::appeler(Origine origine, QString action,
                                                 Formulaire champs)
{
    // Parameters taken by value live in the coroutine's frame, and no member is used, so the call
    // does not depend on an EtatPaniers surviving the wait.
    QCoro::Task<PaniersReponse> tache = appelAction<PaniersReponse>(
        APIEndpoint::paniers(), std::move(origine), action, std::move(champs));
    co_return co_await std::move(tache);
}

QCoro::Task<> EtatPaniers::charger()
{
    if (m_societe <= 0)
        co_return;
    const TacheCle::Jeton jeton = m_chargements.demarrer();
    QPointer<EtatPaniers> self(this);
    setChargement(true);
    Formulaire champs;
    champs.insert(u"tous"_s, m_tous ? u"1"_s : u"0"_s);
    std::exception_ptr echec;
    PaniersReponse reponse;
    try {
        QCoro::Task<PaniersReponse> tache =
            lectureAction<PaniersReponse>(APIEndpoint::paniers(), m_societe, u"liste"_s, champs);
        reponse = co_await std::move(tache);
    } catch (...) {
        // The error is only stored, so that a stale load's failure is dropped below just as its
        // reply would be.
        echec = std::current_exception();
    }
    // A stale load leaves the loading flag alone: it now belongs to the newer load, or
    // setSociete() has already cleared it.
    if (!self || !jeton)
        co_return;
    if (echec) {
        // The baskets of the previous load stay listed beside the error.
        setErreur(messageOu(echec, Alerte::messageInattendu()));
        setChargement(false);
        co_return;
    }
    m_paniers = reponse.paniers;
    m_modes = reponse.modes;
    setErreur(std::nullopt);
    Q_EMIT paniersChange();
    restreindreSelection();
    setChargement(false);
}

QCoro::Task<> EtatPaniers::supprimer(Origine origine, Panier panier)
{
    if (m_societe <= 0 || origine.societe != m_societe)
        co_return;
    // The current key is shared rather than restarted, so a deletion does not make another
    // deletion or a conversion stale.
    const TacheCle::Jeton jeton = m_societeCle.courant();
    QPointer<EtatPaniers> self(this);
    Formulaire champs;
    champs.insert(u"identifiant"_s, panier.identifiant);
    std::exception_ptr echec;
    try {
        QCoro::Task<PaniersReponse> tache = appeler(origine, u"supprimer"_s, champs);
        co_await std::move(tache);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!self || !jeton)
        co_return;
    if (echec) {
        setErreur(messageOu(echec, u"Suppression impossible"_s));
        co_return;
    }
    co_await charger();
}

QCoro::Task<std::optional<qint64>> EtatPaniers::commander(Origine origine, Panier panier)
{
    // Only the basket prepared in this company: a company change drops the preparation, and
    // with it a sheet's late request.
    if (m_conversion || m_societe <= 0 || origine.societe != m_societe || !m_aCommander ||
        m_aCommander->identifiant != panier.identifiant)
        co_return std::nullopt;
    const TacheCle::Jeton jeton = m_societeCle.courant();
    QPointer<EtatPaniers> self(this);
    // Set before the first wait, so a second press already finds it and returns at the top.
    m_conversion = true;
    // The basket has not changed, but the sheet rereads conversionEnCours() on this signal and
    // disables its button.
    Q_EMIT aCommanderChange();
    Formulaire champs;
    champs.insert(u"identifiant"_s, panier.identifiant);
    champs.insert(u"mode"_s, m_mode);
    std::exception_ptr echec;
    PaniersReponse reponse;
    try {
        QCoro::Task<PaniersReponse> tache = appeler(origine, u"commander"_s, champs);
        reponse = co_await std::move(tache);
    } catch (...) {
        echec = std::current_exception();
    }
    // The flag and basket are left as they are: setSociete() has reset them, and they may already
    // serve a conversion for the new company.
    if (!self || !jeton)
        co_return std::nullopt;
    // Both are cleared before the signal and before the error is examined, so the sheet closes on
    // failure as well as on success.
    m_conversion = false;
    m_aCommander.reset();
    Q_EMIT aCommanderChange();
    if (echec) {
        setErreur(messageOu(echec, u"Commande non créée"_s));
        co_return std::nullopt;
    }
    std::optional<qint64> commande;
    if (reponse.commande && *reponse.commande > 0)
        commande = reponse.commande;
    // Detached, so the caller gets the order number without waiting for the list; supprimer()
    // instead ends only after its reload.
    lancerDetache(charger());
    co_return commande;
}

QString EtatPaniers::texteNombre(int nombre)
{
    return QString::number(nombre) + (nombre >= 2 ? u" paniers"_s : u" panier"_s);
}

void EtatPaniers::setChargement(bool chargement)
{
    if (chargement == m_chargement)
        return;
    m_chargement = chargement;
    Q_EMIT chargementChange();
}

void EtatPaniers::setErreur(const std::optional<QString> &erreur)
{
    if (erreur == m_erreur)
        return;
    m_erreur = erreur;
    Q_EMIT erreurChange();
}
