/*
 * Holds the state behind an account's window: loading the record, saving it, moving to another
 * account, and filtering its movements. Each load replaces the form values and the change token
 * and discards the movements, which are read only when page 1 needs them. Filters are then applied
 * to a copy on a worker thread, and the result replaces the displayed set in one go. Coroutines
 * can resume after the object has died or a newer request has started, so they check a QPointer
 * first, then a task token or the current id, before touching members.
 */
#include "compta/EtatCompte.h"

#include "compta/InitCompta.h"
#include "gestion/OrigineFiche.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIError.h"
#include "AppelAction.h"
#include "Contact.h"
#include "TacheDetachee.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// "2024-03-15" gives 2024; an empty or unreadable date gives 0. calculer keeps 0 out of the list
// of years, because as a filter 0 means every year.
int anneeDe(const QString &date)
{
    bool ok = false;
    const int a = date.left(4).toInt(&ok);
    return ok ? a : 0;
}

} // namespace

// The base class is initialised first, so environnement.auth is read before the environment is
// moved into m_env. The origin was created without this object as parent and is adopted in the
// body, which ties its lifetime to the state.
EtatCompte::EtatCompte(const FenetreCompte &fenetre, Environnement environnement, QObject *parent)
    : FicheEnCoursDe(*OrigineFiche::ouverte(environnement.auth), parent),
      m_env(std::move(environnement)), m_fenetre(fenetre)
{
    origine().setParent(this);
    connect(this, &FicheEnCours::refus, this, [this](const QString &motif) { setErreur(motif); });
}

FormatMonnaie EtatCompte::format() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

void EtatCompte::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

// An edit made while the account is not editable is dropped silently. choisirTiers and
// retirerTiers pass through here too and follow the same rule.
void EtatCompte::setV(const CompteSaisie &v)
{
    if (editable())
        FicheEnCoursDe::setV(v);
}

void EtatCompte::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT change();
    // Movements are fetched on the first visit to page 1. Coming back does not read them again
    // unless a load of the account has emptied m_lues in the meantime.
    if (m_page == 1 && !m_lues)
        lancerDetache(chargerEcritures());
}

void EtatCompte::setAnnee(int annee)
{
    if (annee == m_annee)
        return;
    m_annee = annee;
    // A year set explicitly cancels the automatic choice still pending, which would otherwise
    // replace it when the calculation ends.
    m_choisirAnnee = false;
    Q_EMIT change();
    recalculer();
}

void EtatCompte::setJournalFiltre(const QString &journal)
{
    if (journal == m_journalFiltre)
        return;
    m_journalFiltre = journal;
    Q_EMIT change();
    recalculer();
}

void EtatCompte::setParMois(bool parMois)
{
    if (parMois == m_parMois)
        return;
    m_parMois = parMois;
    Q_EMIT change();
    recalculer();
}

// Before the movements are read there is nothing to filter. The filter members keep their values
// and are applied by the calculation that chargerEcritures starts.
void EtatCompte::recalculer()
{
    if (m_lues)
        lancerDetache(calculerEcritures());
}

// Needs m_lues to be set: recalculer tests it, and chargerEcritures fills it just before. Each
// start supersedes the previous calculation, so quick filter changes end with the latest one
// installed.
QCoro::Task<> EtatCompte::calculerEcritures()
{
    const TacheCle::Jeton jeton = m_tacheCalcul.demarrer();
    QPointer<EtatCompte> moi(this);
    const QList<CompteReponse::Mouvement> mouvements = *m_lues;
    const int annee = m_annee;
    const QString journal = m_journalFiltre;
    const bool parMois = m_parMois;
    // The wish for an automatic year is only cleared once a result is installed. If a journal
    // change overtakes this calculation, the next one therefore still makes the choice.
    const bool choisir = m_choisirAnnee;
    const QDate aujourdhui = QDate::currentDate();
    // On copies (the lists share their data): the state changes on while the pool works.
    QFuture<Ecritures> travail = QtConcurrent::run(
        [=] { return calculer(mouvements, annee, journal, parMois, choisir, aujourdhui); });
    Ecritures faites = co_await travail;
    if (!moi || !jeton)
        co_return;
    if (choisir)
        m_annee = faites.annee;
    // Only the periods changed (the unit): the rows shown stay the same list, and the table
    // keeps its selection and scroll.
    if (faites.mouvements.isSharedWith(m_ecritures.mouvements) &&
        faites.annee == m_ecritures.annee && faites.journal == m_ecritures.journal)
        faites.filtrees = m_ecritures.filtrees;
    m_choisirAnnee = false;
    m_mouvements = faites.mouvements;
    m_ecritures = std::move(faites);
    ++m_versionEcritures;
    Q_EMIT change();
}

void EtatCompte::viderEcritures()
{
    // Cancelled first, so that a calculation under way cannot put the previous movements back
    // after the reset. No change signal is sent here; charger emits it once the new record is in
    // place.
    m_tacheCalcul.annuler();
    m_lues.reset();
    m_mouvements.reset();
    m_ecritures = {};
    ++m_versionEcritures;
}

void EtatCompte::choisirTiers(const Contact &contact)
{
    CompteSaisie v = this->v();
    v.idRepertoire = contact.id;
    v.tiers = contact.nom;
    setV(v);
}

void EtatCompte::retirerTiers()
{
    CompteSaisie v = this->v();
    v.idRepertoire = 0;
    v.tiers.clear();
    setV(v);
}

QString EtatCompte::titre() const
{
    if (idCourant() == 0)
        return u"Nouveau compte"_s;
    return u"Compte "_s + v().compte + u" : "_s + v().libelle;
}

std::pair<std::optional<qint64>, std::optional<qint64>> EtatCompte::voisins() const
{
    if (!m_env.gestion)
        return {};
    return m_env.gestion->voisins(u"Plan comptable"_s, idCourant());
}

// Works on its arguments alone, with no access to members, because it runs on a pool thread while
// the state goes on changing.
EtatCompte::Ecritures EtatCompte::calculer(const QList<CompteReponse::Mouvement> &mouvements,
                                           int annee, const QString &journal, bool parMois,
                                           bool choisirAnnee, QDate aujourdhui)
{
    Ecritures e;
    e.mouvements = mouvements;
    if (choisirAnnee && !mouvements.isEmpty()) {
        const int courante = aujourdhui.year();
        const QString texte = QString::number(courante);
        const bool presente = std::any_of(mouvements.cbegin(), mouvements.cend(),
                                          [&](const auto &m) { return m.date.startsWith(texte); });
        // The current year wins if it has at least one movement, otherwise the year of the last
        // movement in the list. With movements ending in 2022 and none in 2024, a call made in
        // 2024 selects 2022. An unreadable last date gives 0, thus every year.
        annee = presente ? courante : anneeDe(mouvements.last().date);
    }
    e.annee = annee;
    e.journal = journal;
    const QString texteAnnee = QString::number(annee);
    QSet<int> annees;
    QSet<QString> journaux;
    QList<SaisieCompta::Mouvement> lignes;
    double debit = 0;
    double credit = 0;
    // Years and journals are collected before the filters, so the choices offered do not shrink
    // with the selection. Take VE in 2023, VE in 2024 and BQ in 2024, filtered on VE and 2024:
    // both journals and both years are listed, the periods receive the two VE movements, and the
    // rows and totals only the second.
    for (const auto &m : mouvements) {
        const int a = anneeDe(m.date);
        if (a > 0 && !annees.contains(a)) {
            annees.insert(a);
            e.annees.append(a);
        }
        if (!journaux.contains(m.journal)) {
            journaux.insert(m.journal);
            e.journaux.append(m.journal);
        }
        if (!journal.isEmpty() && m.journal != journal)
            continue;
        // The periods span every year of the journal.
        lignes.append({m.date, m.debit, m.credit});
        if (annee != 0 && !m.date.startsWith(texteAnnee))
            continue;
        e.filtrees.append(m);
        debit += m.debit;
        credit += m.credit;
    }
    std::sort(e.annees.begin(), e.annees.end(), std::greater<>());
    std::sort(e.journaux.begin(), e.journaux.end(), [](const QString &a, const QString &b) {
        return QStringView(a).compare(b, Qt::CaseSensitive) < 0;
    });
    e.totalDebit = FormatMonnaie::arrondi(debit);
    e.totalCredit = FormatMonnaie::arrondi(credit);
    e.periodes = SaisieCompta::periodes(lignes, parMois);
    return e;
}

QCoro::Task<> EtatCompte::chargementInitial()
{
    if (m_fenetre.id == 0) {
        // A new account has nothing to load: it is in place at once, its lists follow.
        m_affiche = true;
        installer(0, QString(), CompteSaisie{});
        co_await chargerListes();
        co_return;
    }
    chargementCommence(m_fenetre.id);
    co_await charger();
}

// Fetches the lists of types and geographies for an account that has no id yet. It shares its task
// with charger, so a load started later makes this answer void. A failure is swallowed: the lists
// stay as they were and the form remains usable.
QCoro::Task<> EtatCompte::chargerListes()
{
    QPointer<EtatCompte> moi(this);
    const Origine origine = this->origine().valeur();
    co_await InitCompta::assurer(m_env.gestion, origine);
    if (!moi || idCourant() != 0 || origine.societe <= 0)
        co_return;
    const TacheCle::Jeton jeton = m_tacheCompte.demarrer();
    Formulaire champs{{u"id"_s, u"0"_s}};
    try {
        QCoro::Task<CompteReponse> t =
            appelAction<CompteReponse>(APIEndpoint::compta(), origine, u"compte-listes"_s, champs);
        const CompteReponse r = co_await std::move(t);
        if (!moi || !jeton || moi->idCourant() != 0)
            co_return;
        m_types = r.types.value_or(QStringList{});
        m_geographies = r.geographies.value_or(QStringList{});
        Q_EMIT change();
    } catch (...) {
    }
}

QCoro::Task<> EtatCompte::charger()
{
    const qint64 id = idCourant();
    if (origine().societe() <= 0 || id <= 0)
        co_return;
    // Quick moves overlap their loads: only the newest one installs, and it owns the flag.
    const TacheCle::Jeton jeton = m_tacheCompte.demarrer();
    QPointer<EtatCompte> moi(this);
    m_chargement = true;
    Q_EMIT change();
    const Origine origine = this->origine().valeur();
    co_await InitCompta::assurer(m_env.gestion, origine);
    if (!moi || !jeton)
        co_return;
    Formulaire champs{{u"id"_s, QString::number(id)}};
    std::optional<CompteReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<CompteReponse> t =
            appelAction<CompteReponse>(APIEndpoint::compta(), origine, u"compte"_s, champs);
        reponse = co_await std::move(t);
    } catch (...) {
        // Only the text is built here, without touching a member, since the object may have died
        // during the call; the checks follow below.
        echec = Alerte::messageEchecOu(std::current_exception(), u"Chargement impossible"_s);
    }
    if (!moi || !jeton || id != idCourant())
        co_return;
    m_chargement = false;
    if (echec) {
        setErreur(echec);
        co_return;
    }
    if (!reponse->compte) {
        setErreur(APIError::invalidResponse().errorDescription());
        co_return;
    }
    m_modification = reponse->modification.value_or(QString());
    m_types = reponse->types.value_or(QStringList{});
    m_geographies = reponse->geographies.value_or(QStringList{});
    m_affiche = true;
    m_erreur.reset();
    // The old movements go before the new record is installed, so rows of one account are not
    // shown under another. If page 1 is open they are read again at the end; otherwise setPage
    // finds m_lues empty and does it later.
    viderEcritures();
    const CompteSaisie valeurs = CompteSaisie::depuis(*reponse->compte, format());
    installer(id, valeurs.compte, valeurs);
    Q_EMIT change();
    if (m_page == 1)
        co_await chargerEcritures();
}

QCoro::Task<> EtatCompte::chargerEcritures()
{
    const qint64 id = idCourant();
    if (id < 1)
        co_return;
    const TacheCle::Jeton jeton = m_tacheEcritures.demarrer();
    QPointer<EtatCompte> moi(this);
    Formulaire champs{{u"id"_s, QString::number(id)}};
    const Origine origine = this->origine().valeur();
    try {
        QCoro::Task<CompteReponse> t = appelAction<CompteReponse>(APIEndpoint::compta(), origine,
                                                                  u"compte-ecritures"_s, champs);
        const CompteReponse r = co_await std::move(t);
        if (!moi || !jeton || id != idCourant())
            co_return;
        m_lues = r.ecritures.value_or(QList<CompteReponse::Mouvement>{});
        // With no year chosen, the calculation picks one. A year already selected is kept when the
        // movements are read again.
        if (m_annee == 0)
            m_choisirAnnee = true;
        co_await calculerEcritures();
    } catch (...) {
        if (!moi || !jeton || id != idCourant())
            co_return;
        setErreur(Alerte::messageEchecOu(std::current_exception(),
                                         u"Lecture des écritures impossible"_s));
    }
}

// Returns true when the account is saved or had nothing to save, and false after a refusal or
// failure, in which case the window stays open. A new account goes through validation even if
// nothing was typed, because the shortcut requires an id.
QCoro::Task<bool> EtatCompte::enregistrer(bool fermer)
{
    if (!disponible()) {
        if (chargementEchoue())
            setErreur(u"Le compte n'a pas pu être chargé : rien n'a été enregistré."_s);
        co_return false;
    }
    if (!modifiee() && idCourant() != 0) {
        if (fermer && m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    const auto champs = v().champs(idCourant(), m_modification, format());
    // champs yields either the form to send or the reason for refusing it. The refusal is handled
    // before prendre, so an invalid account is never taken for saving.
    if (const auto *refus = std::get_if<QString>(&champs)) {
        setErreur(*refus);
        co_return false;
    }
    // The account as it is now is what goes, with the change token it was loaded with.
    const auto s = prendre();
    if (!s)
        co_return false;
    const Formulaire formulaire = std::get<Formulaire>(champs);
    QPointer<EtatCompte> moi(this);
    std::optional<CompteReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<CompteReponse> t = appelAction<CompteReponse>(
            APIEndpoint::compta(), s->prise.origine, u"compte-enregistrer"_s, formulaire);
        reponse = co_await std::move(t);
    } catch (...) {
        echec = Alerte::messageEchecOu(std::current_exception(), u"Enregistrement impossible"_s);
    }
    if (!moi)
        co_return false;
    if (echec) {
        setErreur(echec);
        co_return false;
    }
    marquerEnregistre(*s);
    m_erreur.reset();
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    if (fermer) {
        // The close guard lets a record go only once it is free.
        s->prise.occupation.liberer();
        if (m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    if (toujours(s->prise, false)) {
        // A new account now has its server id; either way the account is read again as the
        // server keeps it (its full number, its new change token).
        if (reponse->id && *reponse->id != s->prise.id)
            definirId(*reponse->id);
        // The id must be defined first, because charger reads whichever account is current.
        co_await charger();
        if (!moi)
            co_return true;
    }
    co_return true;
}

QCoro::Task<> EtatCompte::aller(qint64 id)
{
    if (id == idCourant())
        co_return;
    // Moves the id before loading, for the same reason. A slower answer for the account just left
    // is then discarded by the checks in charger.
    deplacer(id);
    co_await charger();
}

// Translates a movement's id into the entry that contains it and opens that one. With several rows
// selected a single entry opens, and which one is not defined, because a QSet has no order.
void EtatCompte::ouvrirEcriture(const QSet<qint64> &ids) const
{
    if (ids.isEmpty() || !m_mouvements || !m_env.ouvrirEcriture)
        return;
    const qint64 id = *ids.cbegin();
    for (const auto &m : *m_mouvements)
        if (m.id == id) {
            m_env.ouvrirEcriture(FenetreEcriture{m.ecriture, QString(), std::nullopt});
            return;
        }
}

#include "moc_EtatCompte.cpp"
