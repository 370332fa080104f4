#include "compta/EtatEcriture.h"

#include "compta/InitCompta.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "AppelAction.h"
#include "FilmFormat.h"
#include "SaisieCompta.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

bool utile(const LigneSaisie &l)
{
    return !l.compte.isEmpty() || l.debit() + l.credit() != 0;
}

} // namespace

EtatEcriture::EtatEcriture(const FenetreEcriture &fenetre, Environnement environnement,
                           QObject *parent)
    : QObject(parent), m_env(std::move(environnement)),
      m_origine(m_env.auth ? new OrigineFiche(*m_env.auth, this)
                           : new OrigineFiche(Origine{}, this)),
      m_fenetre(fenetre)
{}

FormatMonnaie EtatEcriture::format() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

void EtatEcriture::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

QList<LigneSaisie> EtatEcriture::lignesUtiles() const
{
    QList<LigneSaisie> r;
    for (const LigneSaisie &l : m_lignes)
        if (utile(l))
            r.append(l);
    return r;
}

QString EtatEcriture::cleEntete() const
{
    return m_journal + u'|' + SaisieCompta::texteDate(m_date) + u'|' +
           (m_previsionnel ? u"true"_s : u"false"_s) + u'|' + QString::number(m_nb);
}

bool EtatEcriture::estModifiee() const
{
    if (!m_modifiable)
        return false;
    const QList<LigneSaisie> utiles = lignesUtiles();
    bool memes = utiles.size() == m_original.size();
    for (qsizetype i = 0; memes && i < utiles.size(); ++i)
        memes = utiles.at(i).id == m_original.at(i).id && utiles.at(i) == m_original.at(i);
    return !memes || cleEntete() != m_enteteOriginal;
}

bool EtatEcriture::dateCloturee() const
{
    if (!m_date)
        return true;
    if (!m_plan)
        return false;
    const auto cloture = FilmFormat::date(m_plan->cloture);
    return cloture && *m_date <= *cloture;
}

QList<ComptaInit::Journal> EtatEcriture::journaux() const
{
    if (m_env.gestion && m_env.gestion->comptaInit())
        return m_env.gestion->comptaInit()->journaux;
    return {};
}

QString EtatEcriture::titre() const
{
    return m_numero != 0 ? u"Écriture n° "_s + QString::number(m_numero) : u"Nouvelle écriture"_s;
}

QString EtatEcriture::sousTitre() const
{
    if (!m_modifiable)
        return u"Consultation : écriture transférée ou clôturée"_s;
    return estModifiee() ? u"Modifiée"_s : QString();
}

const CompteCompta *EtatEcriture::compteDe(const LigneSaisie &ligne) const
{
    return m_plan ? m_plan->compte(ligne.compte) : nullptr;
}

qsizetype EtatEcriture::indice(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_lignes.size(); ++i)
        if (m_lignes.at(i).id == id)
            return i;
    return -1;
}

LigneSaisie EtatEcriture::nouvelleLigne() const
{
    return LigneSaisie(0, QString(), m_piece);
}

void EtatEcriture::setJournal(const QString &journal)
{
    if (!editable() || journal == m_journal)
        return;
    m_journal = journal;
    Q_EMIT change();
}

void EtatEcriture::setDate(const std::optional<QDate> &date)
{
    if (!editable() || date == m_date)
        return;
    m_date = date;
    Q_EMIT change();
}

void EtatEcriture::setPiece(const QString &piece)
{
    if (!editable() || piece == m_piece)
        return;
    m_piece = piece;
    Q_EMIT change();
}

void EtatEcriture::setPrevisionnel(bool previsionnel)
{
    if (!editable() || previsionnel == m_previsionnel)
        return;
    m_previsionnel = previsionnel;
    Q_EMIT change();
}

void EtatEcriture::setNb(int nb)
{
    if (!editable() || nb == m_nb)
        return;
    m_nb = nb;
    Q_EMIT change();
}

void EtatEcriture::setPeriodicite(int code)
{
    if (!editable() || code == m_periodicite)
        return;
    m_periodicite = code;
    Q_EMIT change();
}

void EtatEcriture::setMoment(int code)
{
    if (!editable() || code == m_moment)
        return;
    m_moment = code;
    Q_EMIT change();
}

void EtatEcriture::modifierLigne(const QUuid &id, const std::function<void(LigneSaisie &)> &f)
{
    const qsizetype i = indice(id);
    if (!editable() || i < 0)
        return;
    LigneSaisie l = m_lignes.at(i);
    f(l);
    if (l == m_lignes.at(i))
        return;
    m_lignes[i] = l;
    ajouterLigneFinale();
    Q_EMIT change();
}

void EtatEcriture::definirMontant(const QUuid &id, bool debit, double montant, bool lisible)
{
    const qsizetype i = indice(id);
    if (!editable() || i < 0)
        return;
    QSet<QUuid> &illisibles = debit ? m_debitsIllisibles : m_creditsIllisibles;
    const bool avant = illisibles.contains(id);
    if (lisible)
        illisibles.remove(id);
    else
        illisibles.insert(id);
    LigneSaisie &l = m_lignes[i];
    const double d = l.debit();
    const double c = l.credit();
    if (debit) {
        l.setDebit(montant);
        if (l.debit() > 0)
            l.setCredit(0);
    } else {
        l.setCredit(montant);
        if (l.credit() > 0)
            l.setDebit(0);
    }
    if (l.debit() == d && l.credit() == c && avant != lisible)
        return;
    ajouterLigneFinale();
    Q_EMIT change();
}

bool EtatEcriture::montantIllisible(const QUuid &id, bool debit) const
{
    return (debit ? m_debitsIllisibles : m_creditsIllisibles).contains(id);
}

bool EtatEcriture::compteInconnu(const LigneSaisie &ligne) const
{
    if (ligne.compte.isEmpty() || !m_plan || m_plan->compte(ligne.compte))
        return false;
    // An account kept as loaded is the server's business (closed since, say).
    for (const LigneSaisie &o : m_original)
        if (o.id == ligne.id && o.compte == ligne.compte)
            return false;
    return true;
}

void EtatEcriture::appliquerPiece()
{
    if (!editable())
        return;
    for (LigneSaisie &l : m_lignes)
        l.piece = m_piece;
    Q_EMIT change();
}

void EtatEcriture::validerCompte(const QUuid &id)
{
    const qsizetype i = indice(id);
    if (!editable() || i < 0 || !m_plan)
        return;
    const QList<CompteCompta> trouves = SaisieCompta::comptesCorrespondants(
        m_lignes.at(i).compte, m_plan->comptes, m_plan->longueur);
    if (trouves.size() == 1) {
        choisirCompte(trouves.first(), id);
        return;
    }
    if (trouves.size() > 1) {
        m_choix = std::pair{id, trouves};
        Q_EMIT change();
        return;
    }
    if (m_env.bip)
        m_env.bip();
    m_lignes[i].compte.clear();
    Q_EMIT change();
}

void EtatEcriture::fermerChoix()
{
    if (!m_choix)
        return;
    m_choix.reset();
    Q_EMIT change();
}

void EtatEcriture::choisirCompte(const CompteCompta &compte, const QUuid &id)
{
    m_choix.reset();
    const qsizetype i = indice(id);
    if (!editable() || i < 0 || !m_plan) {
        Q_EMIT change();
        return;
    }
    m_dernierCompte = SaisieCompta::appliquerCompte(compte, i, m_lignes, m_dernierCompte,
                                                    m_plan->contrepartieAuto);
    m_debitsIllisibles.remove(id);
    m_creditsIllisibles.remove(id);
    const LigneSaisie &l = m_lignes.at(i);
    const bool montant = l.debit() + l.credit() != 0;
    ajouterLigneFinale();
    Q_EMIT change();
    if (montant)
        passerLigneSuivante(id);
    else
        Q_EMIT focusDemande({Cellule::debit, id});
}

void EtatEcriture::passerLigneSuivante(const QUuid &id)
{
    const qsizetype i = indice(id);
    if (i < 0)
        return;
    if (i == m_lignes.size() - 1) {
        m_lignes.append(nouvelleLigne());
        Q_EMIT change();
    }
    Q_EMIT focusDemande({Cellule::compte, m_lignes.at(i + 1).id});
}

void EtatEcriture::ajouterLigneFinale()
{
    if (!m_modifiable || m_chargement)
        return;
    if (m_lignes.isEmpty() || utile(m_lignes.last()))
        m_lignes.append(nouvelleLigne());
}

void EtatEcriture::supprimerLigne(const QUuid &id)
{
    if (!editable())
        return;
    m_lignes.removeIf([&](const LigneSaisie &l) { return l.id == id; });
    m_debitsIllisibles.remove(id);
    m_creditsIllisibles.remove(id);
    if (m_choix && m_choix->first == id)
        m_choix.reset();
    ajouterLigneFinale();
    Q_EMIT change();
}

void EtatEcriture::apresChargement()
{
    m_chargement = false;
    ajouterLigneFinale();
    Q_EMIT change();
    if (m_lignes.isEmpty() || !m_modifiable)
        return;
    if (m_numero == 0)
        Q_EMIT focusDemande({Cellule::compte, m_lignes.first().id});
    else
        Q_EMIT focusRetire();
}

void EtatEcriture::installer(const EcritureReponse &r)
{
    m_journal = r.journal;
    m_date = FilmFormat::date(r.date);
    m_previsionnel = r.previsionnel;
    m_lignes.clear();
    for (const auto &l : r.lignes)
        m_lignes.append(LigneSaisie(l.id, l.compte, l.piece, l.libelle, l.debit, l.credit,
                                    FilmFormat::date(l.echeance), l.analytique, l.lettrage,
                                    l.releve));
    m_piece = m_lignes.isEmpty() ? QString() : m_lignes.first().piece;
    m_original = m_lignes;
    m_signature = r.signature;
    m_modifiable = r.modifiable;
    m_enteteOriginal = cleEntete();
    m_debitsIllisibles.clear();
    m_creditsIllisibles.clear();
    m_erreur.reset();
    apresChargement();
}

QCoro::Task<> EtatEcriture::charger()
{
    if (m_origine->societe() <= 0)
        co_return;
    if (m_numero == 0)
        m_numero = m_fenetre.ecriture;
    const qint64 numero = m_numero;
    const TacheCle::Jeton jeton = m_tache.demarrer();
    QPointer<EtatEcriture> moi(this);
    const Origine origine = m_origine->valeur();
    try {
        co_await InitCompta::exiger(m_env.gestion, origine);
        if (!moi || !jeton)
            co_return;
        QCoro::Task<ComptesSaisie> tachePlan =
            appelAction<ComptesSaisie>(APIEndpoint::compta(), origine, u"comptes"_s);
        ComptesSaisie plan = co_await std::move(tachePlan);
        if (!moi || !jeton)
            co_return;
        m_plan = std::move(plan);
        if (numero != 0) {
            Formulaire champs{{u"ecriture"_s, QString::number(numero)}};
            QCoro::Task<EcritureReponse> tache =
                appelAction<EcritureReponse>(APIEndpoint::compta(), origine, u"ecriture"_s, champs);
            const EcritureReponse r = co_await std::move(tache);
            if (!moi || !jeton)
                co_return;
            installer(r);
            co_return;
        }
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        m_erreur = Alerte::messageEchecOu(std::current_exception(), u"Chargement impossible"_s);
        apresChargement();
        co_return;
    }
    const QList<ComptaInit::Journal> js = journaux();
    if (!m_fenetre.journal.isEmpty())
        m_journal = m_fenetre.journal;
    else if (js.size() >= 2)
        m_journal = js.at(1).code;
    else if (js.size() == 1)
        m_journal = js.first().code;
    else
        m_journal.clear();
    m_lignes.clear();
    m_original.clear();
    m_modifiable = true;
    m_signature.clear();
    m_enteteOriginal = cleEntete();
    m_erreur.reset();
    apresChargement();
}

std::optional<QString> EtatEcriture::refusLignes() const
{
    for (qsizetype i = 0; i < m_lignes.size(); ++i) {
        const LigneSaisie &l = m_lignes.at(i);
        if (!utile(l) && !montantIllisible(l.id, true) && !montantIllisible(l.id, false))
            continue;
        const QString ligne = u"Ligne "_s + QString::number(i + 1);
        if (montantIllisible(l.id, true) || montantIllisible(l.id, false))
            return ligne + u" : montant illisible."_s;
        if (l.compte.trimmed().isEmpty())
            return ligne + u" : compte manquant."_s;
        if (compteInconnu(l))
            return ligne + u" : compte inconnu."_s;
    }
    return std::nullopt;
}

QCoro::Task<bool> EtatEcriture::enregistrer(bool fermer)
{
    if (m_enregistrement || !m_modifiable)
        co_return false;
    const QList<LigneSaisie> utiles = lignesUtiles();
    if (const auto refus = refusLignes()) {
        setErreur(refus);
        co_return false;
    }
    if (!SaisieCompta::estEquilibree(utiles)) {
        setErreur(u"L'écriture saisie doit être équilibrée."_s);
        co_return false;
    }
    if (dateCloturee()) {
        setErreur(u"La date est dans une période clôturée."_s);
        co_return false;
    }
    if (!m_origine->autoriser())
        co_return false;
    m_enregistrement = true;
    Q_EMIT change();
    Formulaire champs;
    champs.insert(u"ecriture"_s, QString::number(m_numero));
    champs.insert(u"journal"_s, m_journal);
    champs.insert(u"date"_s, SaisieCompta::texteDate(m_date));
    champs.insert(u"signature"_s, m_signature);
    champs.insert(u"previsionnel"_s, m_previsionnel ? u"1"_s : u"0"_s);
    champs.insert(u"nb"_s, QString::number(m_nb));
    champs.insert(u"periodicite"_s, QString::number(m_periodicite));
    champs.insert(u"moment"_s, QString::number(m_moment));
    champs.insert(u"lignes"_s, SaisieCompta::json(utiles));
    QPointer<EtatEcriture> moi(this);
    const Origine origine = m_origine->valeur();
    std::optional<EcritureReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<EcritureReponse> t = appelAction<EcritureReponse>(
            APIEndpoint::compta(), origine, u"ecriture-enregistrer"_s, champs);
        reponse = co_await std::move(t);
    } catch (...) {
        echec = Alerte::messageEchecOu(std::current_exception(), u"Enregistrement impossible"_s);
    }
    if (!moi)
        co_return false;
    if (echec) {
        m_enregistrement = false;
        setErreur(echec);
        co_return false;
    }
    m_erreur.reset();
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    if (fermer) {
        m_enregistrement = false;
        Q_EMIT change();
        if (m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    if (m_numero != 0) {
        // The reload installs the entry as the server now holds it; edits wait for its end.
        co_await charger();
        if (!moi)
            co_return true;
        m_message = u"Écriture enregistrée."_s;
    } else {
        m_message = u"Écriture n° "_s + QString::number(reponse->ecriture) + u" enregistrée."_s;
        m_lignes.clear();
        m_original.clear();
        m_nb = 0;
        m_dernierCompte.clear();
        m_debitsIllisibles.clear();
        m_creditsIllisibles.clear();
        m_enteteOriginal = cleEntete();
        ajouterLigneFinale();
    }
    m_enregistrement = false;
    Q_EMIT change();
    if (m_numero == 0 && !m_lignes.isEmpty())
        Q_EMIT focusDemande({Cellule::compte, m_lignes.first().id});
    co_return true;
}

QCoro::Task<> EtatEcriture::supprimer()
{
    if (m_numero == 0 || !m_modifiable || m_enregistrement)
        co_return;
    QPointer<EtatEcriture> moi(this);
    const qint64 numero = m_numero;
    bool oui = false;
    if (m_env.confirmerSuppression)
        oui = co_await m_env.confirmerSuppression(m_original.size());
    if (!moi || !oui || numero != m_numero || !m_origine->autoriser())
        co_return;
    Formulaire champs{{u"ecriture"_s, QString::number(numero)}, {u"signature"_s, m_signature}};
    const Origine origine = m_origine->valeur();
    try {
        QCoro::Task<EcritureReponse> t = appelAction<EcritureReponse>(
            APIEndpoint::compta(), origine, u"ecriture-supprimer"_s, champs);
        (void)co_await std::move(t);
    } catch (...) {
        if (moi)
            setErreur(
                Alerte::messageEchecOu(std::current_exception(), u"Suppression impossible"_s));
        co_return;
    }
    if (!moi)
        co_return;
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    m_original = m_lignes;
    m_modifiable = false;
    Q_EMIT change();
    if (m_env.fermer)
        m_env.fermer();
}

void EtatEcriture::ouvrirFicheCompte(const std::optional<QUuid> &ligne) const
{
    if (!m_env.ouvrirCompte)
        return;
    qint64 id = 0;
    if (ligne) {
        const qsizetype i = indice(*ligne);
        if (i >= 0)
            if (const CompteCompta *c = compteDe(m_lignes.at(i)))
                id = c->id;
    }
    if (id != 0)
        m_env.ouvrirCompte(FenetreCompte{id, std::nullopt});
    else
        m_env.ouvrirCompte(FenetreCompte{0, QUuid::createUuid()});
}

#include "moc_EtatEcriture.cpp"
