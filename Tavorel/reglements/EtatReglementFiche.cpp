/*
 * Holds the work behind the payment window: loading a payment, then saving or deleting it on the
 * server. Replies to a load and to a save both pass through appliquer, which fills the members the
 * getters read and then updates the edit copy. Each coroutine keeps a QPointer to the state, and
 * after a wait it checks that the state still exists and that its answer still concerns the
 * payment in progress. Save and delete fix their payment before the first wait, so a move to
 * another one cannot redirect them.
 */
#include "reglements/EtatReglementFiche.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "listes/Suppression.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIError.h"
#include "AppelAction.h"

#include <QPointer>

using namespace Qt::StringLiterals;

EtatReglementFiche::EtatReglementFiche(qint64 id, Environnement environnement, QObject *parent)
    : FicheEnCoursDe<ReglementSaisie>(*OrigineFiche::ouverte(environnement.auth), parent),
      m_env(std::move(environnement))
{
    // The origin had to exist before the base class was built, so the state can only adopt it
    // here; from now on it is destroyed with the state.
    origine().setParent(this);
    chargementCommence(id);
    // An action whose payment was replaced while it waited says so in the red line.
    connect(this, &FicheEnCours::refus, this, [this](const QString &motif) { setErreur(motif); });
}

qint64 EtatReglementFiche::societe() const
{
    return origine().societe();
}

FormatMonnaie EtatReglementFiche::format() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

QWidget *EtatReglementFiche::parentDialogues() const
{
    return m_env.parent ? m_env.parent() : nullptr;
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
    return m_env.gestion->voisins(u"Réglements"_s, id());
}

double EtatReglementFiche::totalAffecte() const
{
    double total = 0;
    // Rounding once, after the sum, removes binary drift: 0.1 + 0.2 gives 0.30 and not
    // 0.30000000000000004.
    for (const auto &l : m_detail)
        total += l.montant;
    return FormatMonnaie::arrondi(total);
}

bool EtatReglementFiche::encaissementAffiche() const
{
    // The erase flag comes from the edit copy and the values from the loaded payment, so the
    // deposit disappears as soon as the flag is set, before any save.
    return m_fiche && !v().effacerEncaissement &&
           (!m_fiche->dateBanque.isEmpty() || !m_fiche->remise.isEmpty());
}

void EtatReglementFiche::appliquer(const ReglementReponse &r, qint64 id,
                                   const std::optional<Instantane> &instantane)
{
    // Tested before any member is written: a reply without a payment leaves the one shown intact,
    // and both callers turn the exception into the red line.
    if (!r.reglement)
        throw APIError::invalidResponse();
    m_fiche = r.reglement;
    // Parts absent from the reply become empty, so nothing of the previous payment remains.
    m_detail = r.detail.value_or(QList<ReglementReponse::Ligne>{});
    m_modes = r.modes.value_or(QStringList{});
    m_modification = r.modification.value_or(QString());
    m_idAffiche = id;
    m_erreur.reset();
    const ReglementSaisie recu = ReglementSaisie::depuis(*m_fiche, format());
    // A save's answer replaces what was sent, not what was typed since.
    if (instantane)
        marquerEnregistre(*instantane, recu);
    else
        installer(id, QString(), recu);
}

QCoro::Task<> EtatReglementFiche::charger()
{
    const qint64 id = this->id();
    const qint64 s = societe();
    if (s <= 0 || id <= 0)
        co_return;
    // Quick moves through the list overlap their loads: only the last one asked installs.
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    QPointer<EtatReglementFiche> moi(this);
    Formulaire champs;
    champs.insert(u"id"_s, QString::number(id));
    const Origine origine = this->origine().valeur();
    std::optional<QString> echec;
    try {
        QCoro::Task<ReglementReponse> tache =
            appelAction<ReglementReponse>(APIEndpoint::reglements(), origine, u"fiche"_s, champs);
        const ReglementReponse r = co_await std::move(tache);
        // The state is tested first, because id() would otherwise read a destroyed object. A reply
        // overtaken by a newer load, or by a move to another payment, is dropped.
        if (!moi || !jeton || id != this->id())
            co_return;
        try {
            appliquer(r, id);
            co_return;
        } catch (const APIError &e) {
            echec = e.errorDescription();
        }
    } catch (...) {
        // A late failure is dropped like a late reply, so its text cannot appear over another
        // payment.
        if (!moi || !jeton || id != this->id())
            co_return;
        const auto e = std::current_exception();
        echec = Alerte::messageEchec(e);
    }
    m_erreur = echec;
    chargementEchoue();
}

QCoro::Task<bool> EtatReglementFiche::enregistrer(bool fermer)
{
    if (!pret() || occupe())
        co_return false;
    // Nothing to send counts as a success, so the caller may go on and the window may close.
    if (!modifiee()) {
        if (fermer && m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    // A refused form (no date, fees that do not read) sends nothing and keeps the edits.
    const auto verification = v().champs(id(), m_modification, format());
    if (const auto *refus = std::get_if<QString>(&verification)) {
        setErreur(*refus);
        co_return false;
    }
    const std::optional<Instantane> instantane = prendre();
    if (!instantane)
        co_return false;
    // std::get throws on a refusal, but these values have just passed the same check, with no wait
    // in between.
    const Formulaire formulaire = std::get<Formulaire>(
        instantane->valeurs.champs(instantane->prise.id, m_modification, format()));
    QPointer<EtatReglementFiche> moi(this);
    std::optional<QString> echec;
    std::optional<ReglementReponse> reponse;
    try {
        QCoro::Task<ReglementReponse> tache =
            appelAction<ReglementReponse>(APIEndpoint::reglements(), instantane->prise.origine,
                                          u"fiche-enregistrer"_s, formulaire);
        reponse = co_await std::move(tache);
    } catch (...) {
        const auto e = std::current_exception();
        echec = Alerte::messageEchecOu(e, u"Enregistrement impossible"_s);
    }
    if (!moi)
        co_return false;
    // Not busy any more before the window may close.
    instantane->prise.occupation.liberer();
    if (echec) {
        setErreur(echec);
        co_return false;
    }
    // When another payment was opened during the save, this reply must not be installed over it,
    // and the window stays open.
    if (!toujours(instantane->prise))
        co_return false;
    try {
        appliquer(*reponse, instantane->prise.id, instantane);
    } catch (const APIError &e) {
        setErreur(e.errorDescription());
        co_return false;
    }
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    // Nothing after this call reads the state, which may not survive the closing of its window.
    if (fermer && m_env.fermer)
        m_env.fermer();
    co_return true;
}

QCoro::Task<> EtatReglementFiche::supprimer()
{
    // Taken before the question, so the payment deleted is the one shown when the deletion was
    // asked for.
    const std::optional<Prise> prise = commencer();
    if (!prise)
        co_return;
    QPointer<EtatReglementFiche> moi(this);
    QCoro::Task<bool> question = Suppression::confirmer(1, u"réglement"_s, parentDialogues());
    const bool oui = co_await std::move(question);
    if (!moi)
        co_return;
    if (!oui || !toujours(*prise))
        co_return;
    const QSet<qint64> ids{prise->id};
    QCoro::Task<Suppression::Bilan> suppression =
        Suppression::supprimerReglements(ids, false, prise->origine);
    const Suppression::Bilan bilan = co_await std::move(suppression);
    if (!moi)
        co_return;
    // As in enregistrer, the state stops being busy before the window may close.
    prise->occupation.liberer();
    if (bilan.echecs == 0) {
        Notifications::shared().poster(Notifications::synchroniserListe, false);
        if (m_env.fermer)
            m_env.fermer();
        co_return;
    }
    // After a failure the window stays open, with the payment still shown behind the report.
    QCoro::Task<> signalement = Suppression::signalerEchecs(bilan, parentDialogues());
    co_await std::move(signalement);
}

#include "moc_EtatReglementFiche.cpp"
