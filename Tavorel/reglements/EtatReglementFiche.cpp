#include "reglements/EtatReglementFiche.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "listes/Suppression.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIError.h"
#include "AppelAction.h"
#include "TacheDetachee.h"

using namespace Qt::StringLiterals;

EtatReglementFiche::EtatReglementFiche(qint64 id, Environnement environnement, QObject *parent)
    : QObject(parent), m_env(std::move(environnement)),
      m_origine(m_env.auth ? new OrigineFiche(*m_env.auth, this)
                           : new OrigineFiche(Origine{}, this)),
      m_idCourant(id)
{
}

qint64 EtatReglementFiche::societe() const
{
    return m_origine->societe();
}

FormatMonnaie EtatReglementFiche::format() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

QWidget *EtatReglementFiche::parentDialogues() const
{
    return m_env.parent ? m_env.parent() : nullptr;
}

void EtatReglementFiche::setV(const ReglementSaisie &v)
{
    if (v == m_v)
        return;
    m_v = v;
    Q_EMIT change();
}

void EtatReglementFiche::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

QString EtatReglementFiche::titre() const
{
    if (!m_fiche)
        return u"Réglement"_s;
    return u"Réglement de "_s + m_fiche->client + u" : "_s + format().texte(m_fiche->montant);
}

std::pair<std::optional<qint64>, std::optional<qint64>> EtatReglementFiche::voisins() const
{
    if (!m_env.gestion)
        return {};
    return m_env.gestion->voisins(u"Réglements"_s, m_idCourant);
}

double EtatReglementFiche::totalAffecte() const
{
    double total = 0;
    for (const auto &l : m_detail)
        total += l.montant;
    return FormatMonnaie::arrondi(total);
}

bool EtatReglementFiche::encaissementAffiche() const
{
    return m_fiche && !m_v.effacerEncaissement &&
           (!m_fiche->dateBanque.isEmpty() || !m_fiche->remise.isEmpty());
}

void EtatReglementFiche::appliquer(const ReglementReponse &r, qint64 id)
{
    if (!r.reglement)
        throw APIError::invalidResponse();
    m_fiche = r.reglement;
    m_detail = r.detail.value_or(QList<ReglementReponse::Ligne>{});
    m_modes = r.modes.value_or(QStringList{});
    m_modification = r.modification.value_or(QString());
    m_v = ReglementSaisie::depuis(*m_fiche, format());
    m_original = m_v;
    m_idAffiche = id;
    m_erreur.reset();
    Q_EMIT change();
}

QCoro::Task<> EtatReglementFiche::charger()
{
    const qint64 id = m_idCourant;
    const qint64 s = societe();
    if (s <= 0 || id <= 0)
        co_return;
    // Quick moves through the list overlap their loads: only the last one asked installs.
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    QPointer<EtatReglementFiche> moi(this);
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    const Origine origine = m_origine->valeur();
    try {
        QCoro::Task<ReglementReponse> tache =
            appelAction<ReglementReponse>(APIEndpoint::reglements(), origine, u"fiche"_s, champs);
        const ReglementReponse r = co_await std::move(tache);
        if (!moi || !jeton || id != m_idCourant)
            co_return;
        try {
            appliquer(r, id);
        } catch (const APIError &e) {
            setErreur(e.errorDescription());
        }
    } catch (...) {
        if (!moi || !jeton || id != m_idCourant)
            co_return;
        const auto echec = std::current_exception();
        setErreur(Alerte::messageEchec(echec));
    }
}

QCoro::Task<bool> EtatReglementFiche::enregistrer(bool fermer)
{
    if (m_enregistrement)
        co_return false;
    if (!modifiee()) {
        if (fermer && m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    // Edits of the payment shown never go to another one asked for meanwhile.
    if (!courantAffiche())
        co_return false;
    if (!m_origine->autoriser())
        co_return false;
    const qint64 id = m_idCourant;
    const auto champs = m_v.champs(id, m_modification, format());
    if (const auto *refus = std::get_if<QString>(&champs)) {
        setErreur(*refus);
        co_return false;
    }
    m_enregistrement = true;
    Q_EMIT change();
    QPointer<EtatReglementFiche> moi(this);
    const Formulaire formulaire = std::get<Formulaire>(champs);
    const Origine origine = m_origine->valeur();
    std::optional<QString> echec;
    std::optional<ReglementReponse> reponse;
    try {
        QCoro::Task<ReglementReponse> tache = appelAction<ReglementReponse>(
            APIEndpoint::reglements(), origine, u"fiche-enregistrer"_s, formulaire);
        reponse = co_await std::move(tache);
    } catch (...) {
        const auto e = std::current_exception();
        echec = Alerte::messageEchec(e);
        if (echec == Alerte::messageInattendu())
            echec = u"Enregistrement impossible"_s;
    }
    if (!moi)
        co_return false;
    m_enregistrement = false;
    if (echec) {
        setErreur(echec);
        co_return false;
    }
    try {
        appliquer(*reponse, id);
    } catch (const APIError &e) {
        setErreur(e.errorDescription());
        co_return false;
    }
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    if (fermer && m_env.fermer)
        m_env.fermer();
    co_return true;
}

QCoro::Task<> EtatReglementFiche::supprimer()
{
    if (!courantAffiche() || m_enregistrement || !m_origine->autoriser())
        co_return;
    const qint64 id = m_idCourant;
    QPointer<EtatReglementFiche> moi(this);
    const bool oui = co_await Suppression::confirmer(1, u"réglement"_s, parentDialogues());
    if (!moi || !oui || id != m_idCourant || !courantAffiche() || !m_origine->autoriser())
        co_return;
    const QSet<qint64> ids{id};
    const Origine origine = m_origine->valeur();
    QCoro::Task<Suppression::Bilan> suppression =
        Suppression::supprimerReglements(ids, false, origine);
    const Suppression::Bilan bilan = co_await std::move(suppression);
    if (!moi)
        co_return;
    if (bilan.echecs == 0) {
        Notifications::shared().poster(Notifications::synchroniserListe, false);
        if (m_env.fermer)
            m_env.fermer();
        co_return;
    }
    co_await Suppression::signalerEchecs(bilan, parentDialogues());
}

void EtatReglementFiche::definirIdCourant(qint64 id)
{
    if (id == m_idCourant)
        return;
    m_idCourant = id;
    // The edits belong to the payment they were made on: they go with it.
    m_v = m_original;
    Q_EMIT change();
    lancerDetache(charger());
}

QCoro::Task<> EtatReglementFiche::aller(qint64 id)
{
    if (id == m_idCourant)
        co_return;
    if (!modifiee()) {
        definirIdCourant(id);
        co_return;
    }
    if (!m_env.demanderNavigation)
        co_return;
    QPointer<EtatReglementFiche> moi(this);
    const qint64 depart = m_idCourant;
    const Choix choix = co_await m_env.demanderNavigation();
    if (!moi || depart != m_idCourant)
        co_return;
    switch (choix) {
    case Choix::enregistrer: {
        const bool ok = co_await enregistrer(false);
        if (moi && ok && depart == m_idCourant)
            definirIdCourant(id);
        break;
    }
    case Choix::nePasEnregistrer:
        definirIdCourant(id);
        break;
    case Choix::annuler:
        break;
    }
}

#include "moc_EtatReglementFiche.cpp"
