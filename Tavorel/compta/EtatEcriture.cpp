/*
 * Runs the entry form: loads an entry and the chart of accounts, applies the user's edits, then
 * saves or deletes the entry through server actions. Field edits pass through editer(), which
 * refuses them while the record is unavailable or read-only. Line edits usually end in
 * completer(), and loads end in apresChargement(), which sets the trailing line and the focus.
 * charger(), enregistrer() and supprimer() are coroutines, so after a server reply they check that
 * the object still exists before touching it. A save checks the lines, the balance and the closing
 * date before it takes a copy of the values and sends that copy.
 */
#include "compta/EtatEcriture.h"

#include "compta/InitCompta.h"
#include "gestion/OrigineFiche.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "AppelAction.h"
#include "FilmFormat.h"
#include "SaisieCompta.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// The origin comes from the session and is reparented here, so it lives as long as this object. A
// refusal signalled by the base class is shown as an ordinary error.
EtatEcriture::EtatEcriture(const FenetreEcriture &fenetre, Environnement environnement,
                           QObject *parent)
    : FicheEnCoursDe(*OrigineFiche::ouverte(environnement.auth), parent),
      m_env(std::move(environnement)), m_fenetre(fenetre)
{
    origine().setParent(this);
    connect(this, &FicheEnCours::refus, this, [this](const QString &motif) { setErreur(motif); });
}

FormatMonnaie EtatEcriture::format() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

// Two separate conditions: disponible() comes from the base class and changes with loads and
// saves, while m_modifiable is what the server said of this entry.
bool EtatEcriture::editable() const
{
    return disponible() && m_modifiable;
}

void EtatEcriture::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

// Returns whether the edit was run. When it is refused, f is never called, so a caller with
// follow-up work must test the result, as supprimerLigne() does.
bool EtatEcriture::editer(const std::function<void(EcritureSaisie &)> &f)
{
    if (!editable())
        return false;
    modifier(f);
    return true;
}

// Compares only the useful lines, so the blank trailing line added by completer() does not make an
// untouched entry look modified. A read-only entry is never modified, which supprimer() relies on
// to let the window close.
bool EtatEcriture::modifiee() const
{
    if (!pret() || !m_modifiable)
        return false;
    const QList<LigneSaisie> utiles = v().lignesUtiles();
    const QList<LigneSaisie> chargees = charge().lignesUtiles();
    bool memes = utiles.size() == chargees.size();
    // The size test comes first and guards the index into the loaded lines. Ids are compared as
    // well as contents, so a line deleted and typed again identically under a new id still counts
    // as a change.
    for (qsizetype i = 0; memes && i < utiles.size(); ++i)
        memes = utiles.at(i).id == chargees.at(i).id && utiles.at(i) == chargees.at(i);
    return !memes || v().cleEntete() != charge().cleEntete();
}

// Going back to the loaded values also drops the trailing line, hence the second call.
void EtatEcriture::abandonner()
{
    FicheEnCoursDe::abandonner();
    ajouterLigneFinale();
}

// The closing date itself is closed: with a closing on 31 December, an entry dated that day is
// refused and one dated 1 January passes. A missing date counts as closed, so the save stops on
// it. Without a chart, or with a closing date that does not read, nothing is closed here.
bool EtatEcriture::dateCloturee() const
{
    if (!date())
        return true;
    if (!m_plan)
        return false;
    const auto cloture = FilmFormat::date(m_plan->cloture);
    return cloture && *date() <= *cloture;
}

// Empty until the accounting setup is there; charger() waits for it before picking a default
// journal from this list.
QList<ComptaInit::Journal> EtatEcriture::journaux() const
{
    if (m_env.gestion && m_env.gestion->comptaInit())
        return m_env.gestion->comptaInit()->journaux;
    return {};
}

QString EtatEcriture::titre() const
{
    return numero() != 0 ? u"Écriture n° "_s + QString::number(numero()) : u"Nouvelle écriture"_s;
}

QString EtatEcriture::sousTitre() const
{
    if (!modifiable())
        return u"Consultation : écriture transférée ou clôturée"_s;
    return estModifiee() ? u"Modifiée"_s : QString();
}

const CompteCompta *EtatEcriture::compteDe(const LigneSaisie &ligne) const
{
    return m_plan ? m_plan->compte(ligne.compte) : nullptr;
}

// Like the other header setters below, this ignores editer()'s result: a refused edit changes
// nothing and raises no error.
void EtatEcriture::setJournal(const QString &journal)
{
    editer([&](EcritureSaisie &v) { v.journal = journal; });
}

void EtatEcriture::setDate(const std::optional<QDate> &date)
{
    editer([&](EcritureSaisie &v) { v.date = date; });
}

void EtatEcriture::setPiece(const QString &piece)
{
    editer([&](EcritureSaisie &v) { v.piece = piece; });
}

void EtatEcriture::setPrevisionnel(bool previsionnel)
{
    editer([&](EcritureSaisie &v) { v.previsionnel = previsionnel; });
}

void EtatEcriture::setNb(int nb)
{
    editer([&](EcritureSaisie &v) { v.nb = nb; });
}

void EtatEcriture::setPeriodicite(int code)
{
    editer([&](EcritureSaisie &v) { v.periodicite = code; });
}

void EtatEcriture::setMoment(int code)
{
    editer([&](EcritureSaisie &v) { v.moment = code; });
}

// The line is found by id, not by position, since lines may have been added or removed since the
// cell was drawn. An unknown id is ignored.
void EtatEcriture::modifierLigne(const QUuid &id, const std::function<void(LigneSaisie &)> &f)
{
    editer([&](EcritureSaisie &v) {
        const qsizetype i = v.indice(id);
        if (i < 0)
            return;
        // The copy lets completer() run only when f really changed the line.
        const LigneSaisie avant = v.lignes.at(i);
        f(v.lignes[i]);
        if (!(v.lignes.at(i) == avant))
            v.completer();
    });
}

// A line carries an amount on one side only. On a line with credit 50, entering debit 120 gives
// debit 120 and credit 0, while entering debit 0 leaves the credit at 50.
void EtatEcriture::definirMontant(const QUuid &id, bool debit, double montant, bool lisible)
{
    editer([&](EcritureSaisie &v) {
        const qsizetype i = v.indice(id);
        if (i < 0)
            return;
        // The mark records that the text in this cell does not read as an amount. refusLignes()
        // blocks the save while it is there, even if the line is otherwise blank.
        QSet<QUuid> &illisibles = debit ? v.debitsIllisibles : v.creditsIllisibles;
        if (lisible)
            illisibles.remove(id);
        else
            illisibles.insert(id);
        LigneSaisie &l = v.lignes[i];
        if (debit) {
            l.setDebit(montant);
            if (l.debit() > 0)
                l.setCredit(0);
        } else {
            l.setCredit(montant);
            if (l.credit() > 0)
                l.setDebit(0);
        }
        v.completer();
    });
}

bool EtatEcriture::montantIllisible(const QUuid &id, bool debit) const
{
    return v().illisible(id, debit);
}

// False means "no objection", not "found": an empty account, or a chart that has not loaded, also
// gives false. refusLignes() tests the empty account separately.
bool EtatEcriture::compteInconnu(const LigneSaisie &ligne) const
{
    if (ligne.compte.isEmpty() || !m_plan || m_plan->compte(ligne.compte))
        return false;
    // An account kept as loaded is the server's business (closed since, say).
    for (const LigneSaisie &o : original())
        if (o.id == ligne.id && o.compte == ligne.compte)
            return false;
    return true;
}

// Overwrites the piece of every line, and an empty header piece clears them. The save has no field
// of its own for the header piece, so it is the lines' pieces that are sent.
void EtatEcriture::appliquerPiece()
{
    editer([](EcritureSaisie &v) {
        for (LigneSaisie &l : v.lignes)
            l.piece = v.piece;
    });
}

// Resolves what was typed in the account cell. One match is applied at once; several are kept in
// m_choix, with the line's id, until choisirCompte() or fermerChoix(); none gives a beep and
// empties the cell. Without a chart the text is left as typed.
void EtatEcriture::validerCompte(const QUuid &id)
{
    const qsizetype i = v().indice(id);
    if (!editable() || i < 0 || !m_plan)
        return;
    const QList<CompteCompta> trouves = SaisieCompta::comptesCorrespondants(
        v().lignes.at(i).compte, m_plan->comptes, m_plan->longueur);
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
    editer([i](EcritureSaisie &v) { v.lignes[i].compte.clear(); });
}

void EtatEcriture::fermerChoix()
{
    if (!m_choix)
        return;
    m_choix.reset();
    Q_EMIT change();
}

// The pending choice is dropped even when the account cannot be applied, so both exits emit the
// change that takes the list off the screen.
void EtatEcriture::choisirCompte(const CompteCompta &compte, const QUuid &id)
{
    m_choix.reset();
    const qsizetype i = v().indice(id);
    if (!editable() || i < 0 || !m_plan) {
        Q_EMIT change();
        return;
    }
    bool montant = false;
    editer([&](EcritureSaisie &v) {
        const LigneSaisie avant = v.lignes.at(i);
        // The rule may write to other lines too, as it gets the whole list. Its result is kept and
        // handed back on the next call, so the order in which accounts are chosen matters.
        m_dernierCompte = SaisieCompta::appliquerCompte(compte, i, v.lignes, m_dernierCompte,
                                                        m_plan->contrepartieAuto);
        const LigneSaisie &l = v.lignes.at(i);
        // An amount the rule wrote is shown in its field, which then reads; a text that does
        // not read keeps refusing the save until the user mends it.
        if (l.debit() != avant.debit() && l.debit() != 0)
            v.debitsIllisibles.remove(id);
        if (l.credit() != avant.credit() && l.credit() != 0)
            v.creditsIllisibles.remove(id);
        // Decides where the keyboard goes: to the next line's account if this line now has an
        // amount, otherwise to its own debit cell.
        montant = l.debit() + l.credit() != 0;
        v.completer();
    });
    Q_EMIT change();
    if (montant)
        passerLigneSuivante(id);
    else
        Q_EMIT focusDemande({Cellule::debit, id});
}

// From the last line, a new one is appended first with the header's piece: with three lines,
// leaving index 2 makes a fourth and focuses index 3. If the append is refused, the size test
// below finds no next line and the focus stays put.
void EtatEcriture::passerLigneSuivante(const QUuid &id)
{
    const qsizetype i = v().indice(id);
    if (i < 0)
        return;
    if (i == lignes().size() - 1)
        editer([](EcritureSaisie &v) { v.lignes.append(LigneSaisie(0, QString(), v.piece)); });
    if (i + 1 < lignes().size())
        Q_EMIT focusDemande({Cellule::compte, lignes().at(i + 1).id});
}

// Does not go through editer(), because the reload after a save calls it while that save still
// occupies the record. It therefore checks for a read-only entry and a running load itself.
void EtatEcriture::ajouterLigneFinale()
{
    if (!modifiable() || m_chargement)
        return;
    modifier([](EcritureSaisie &v) { v.completer(); });
}

// The unreadable marks are kept by line id, so they leave with the line. An account choice still
// open for that line is closed, as it would have nowhere to go.
void EtatEcriture::supprimerLigne(const QUuid &id)
{
    const bool fait = editer([&](EcritureSaisie &v) {
        v.lignes.removeIf([&](const LigneSaisie &l) { return l.id == id; });
        v.debitsIllisibles.remove(id);
        v.creditsIllisibles.remove(id);
        v.completer();
    });
    if (fait && m_choix && m_choix->first == id)
        fermerChoix();
}

void EtatEcriture::installerEcriture(qint64 numero, EcritureSaisie valeurs)
{
    installer(numero, numero != 0 ? QString::number(numero) : QString(), std::move(valeurs));
}

// m_chargement must be cleared first, since ajouterLigneFinale() does nothing while it is set. A
// new entry then gets the focus in its first account cell; an existing one gives the focus up.
void EtatEcriture::apresChargement()
{
    m_chargement = false;
    ajouterLigneFinale();
    Q_EMIT change();
    if (lignes().isEmpty() || !modifiable())
        return;
    if (numero() == 0)
        Q_EMIT focusDemande({Cellule::compte, lignes().first().id});
    else
        Q_EMIT focusRetire();
}

QCoro::Task<> EtatEcriture::charger()
{
    if (origine().societe() <= 0)
        co_return;
    // The window's number serves only the first load; once an entry is installed, its own id is
    // the one reloaded.
    const qint64 numero = id() != 0 ? id() : m_fenetre.ecriture;
    // The reload that follows a save keeps the entry on screen; a first load has none yet.
    if (!pret())
        chargementCommence(numero);
    const TacheCle::Jeton jeton = m_tache.demarrer();
    // After each wait both are tested before any member is used: the pointer in case the object
    // was destroyed, the token in case this load is no longer the current one.
    QPointer<EtatEcriture> moi(this);
    const Origine origine = this->origine().valeur();
    // Without the chart the entry still shows and saves, its failure in the footer: only the
    // account checks and the closing date wait for it.
    std::optional<QString> erreurPlan;
    try {
        co_await InitCompta::exiger(m_env.gestion, origine);
        if (!moi || !jeton)
            co_return;
        try {
            QCoro::Task<ComptesSaisie> tachePlan =
                appelAction<ComptesSaisie>(APIEndpoint::compta(), origine, u"comptes"_s);
            ComptesSaisie plan = co_await std::move(tachePlan);
            if (!moi || !jeton)
                co_return;
            m_plan = std::move(plan);
        } catch (...) {
            if (!moi || !jeton)
                co_return;
            erreurPlan =
                Alerte::messageEchecOu(std::current_exception(), u"Chargement impossible"_s);
        }
        if (numero != 0) {
            Formulaire champs{{u"ecriture"_s, QString::number(numero)}};
            QCoro::Task<EcritureReponse> tache =
                appelAction<EcritureReponse>(APIEndpoint::compta(), origine, u"ecriture"_s, champs);
            const EcritureReponse r = co_await std::move(tache);
            if (!moi || !jeton)
                co_return;
            // The repetition stays as it was: the reply does not carry it.
            EcritureSaisie s = v();
            s.journal = r.journal;
            s.date = FilmFormat::date(r.date);
            s.previsionnel = r.previsionnel;
            s.lignes.clear();
            for (const auto &l : r.lignes)
                s.lignes.append(LigneSaisie(l.id, l.compte, l.piece, l.libelle, l.debit, l.credit,
                                            FilmFormat::date(l.echeance), l.analytique, l.lettrage,
                                            l.releve));
            // The header piece is rebuilt from the first line: if that line holds "F12", the
            // header shows "F12" whatever the other lines hold.
            s.piece = s.lignes.isEmpty() ? QString() : s.lignes.first().piece;
            s.debitsIllisibles.clear();
            s.creditsIllisibles.clear();
            // The signature is sent back with the next save or deletion, so it must come from the
            // same reply as the lines.
            m_signature = r.signature;
            m_modifiable = r.modifiable;
            m_erreur = erreurPlan;
            m_chargement = false;
            installerEcriture(numero, std::move(s));
            apresChargement();
            co_return;
        }
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        // The form shows, modifiable and saveable with the values it had: the failure is said
        // in the footer, never a greyed form whose save does nothing.
        if (!pret())
            installerEcriture(numero, v());
        m_erreur = Alerte::messageEchecOu(std::current_exception(), u"Chargement impossible"_s);
        apresChargement();
        co_return;
    }
    // Starting from the current values keeps the header fields not reset below, such as the date.
    // The journal is the window's if given, otherwise the second of the list, or the only one:
    // with AC, BQ and VE it is BQ.
    EcritureSaisie s = v();
    const QList<ComptaInit::Journal> js = journaux();
    if (!m_fenetre.journal.isEmpty())
        s.journal = m_fenetre.journal;
    else if (js.size() >= 2)
        s.journal = js.at(1).code;
    else if (js.size() == 1)
        s.journal = js.first().code;
    else
        s.journal.clear();
    s.lignes.clear();
    s.debitsIllisibles.clear();
    s.creditsIllisibles.clear();
    m_modifiable = true;
    m_signature.clear();
    m_erreur = erreurPlan;
    m_chargement = false;
    installerEcriture(0, std::move(s));
    apresChargement();
}

// Returns the first refusal only, numbering lines from 1 as on screen, or nothing when all pass.
// Blank lines are skipped unless one of their amounts does not read.
std::optional<QString> EtatEcriture::refusLignes() const
{
    for (qsizetype i = 0; i < lignes().size(); ++i) {
        const LigneSaisie &l = lignes().at(i);
        const bool illisible = montantIllisible(l.id, true) || montantIllisible(l.id, false);
        if (!EcritureSaisie::utile(l) && !illisible)
            continue;
        const QString ligne = u"Ligne "_s + QString::number(i + 1);
        if (illisible)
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
    if (!disponible() || !modifiable())
        co_return false;
    // These checks come before prendre(), so a refused save leaves the record free.
    if (const auto refus = refusLignes()) {
        setErreur(refus);
        co_return false;
    }
    if (!SaisieCompta::estEquilibree(lignesUtiles())) {
        setErreur(u"L'écriture saisie doit être équilibrée."_s);
        co_return false;
    }
    if (dateCloturee()) {
        setErreur(u"La date est dans une période clôturée."_s);
        co_return false;
    }
    // The entry as it is now is what goes, under the window's company.
    const auto s = prendre();
    if (!s)
        co_return false;
    const EcritureSaisie &e = s->valeurs;
    Formulaire champs;
    // The id comes from the taken copy and is 0 for a new entry.
    champs.insert(u"ecriture"_s, QString::number(s->prise.id));
    champs.insert(u"journal"_s, e.journal);
    champs.insert(u"date"_s, SaisieCompta::texteDate(e.date));
    champs.insert(u"signature"_s, m_signature);
    champs.insert(u"previsionnel"_s, e.previsionnel ? u"1"_s : u"0"_s);
    champs.insert(u"nb"_s, QString::number(e.nb));
    champs.insert(u"periodicite"_s, QString::number(e.periodicite));
    champs.insert(u"moment"_s, QString::number(e.moment));
    champs.insert(u"lignes"_s, SaisieCompta::json(e.lignesUtiles()));
    QPointer<EtatEcriture> moi(this);
    std::optional<EcritureReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<EcritureReponse> t = appelAction<EcritureReponse>(
            APIEndpoint::compta(), s->prise.origine, u"ecriture-enregistrer"_s, champs);
        reponse = co_await std::move(t);
    } catch (...) {
        echec = Alerte::messageEchecOu(std::current_exception(), u"Enregistrement impossible"_s);
    }
    if (!moi)
        co_return false;
    // On failure the edits stay in the form and still count as unsaved, since marquerEnregistre()
    // has not been reached.
    if (echec) {
        setErreur(echec);
        co_return false;
    }
    m_erreur.reset();
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    // What was sent is now the server's: the close guard finds nothing left to save.
    marquerEnregistre(*s);
    if (fermer) {
        // The close guard lets a record go only once it is free.
        s->prise.occupation.liberer();
        if (m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    if (s->prise.id != 0) {
        // The entry as the server now holds it: new line ids and signature.
        co_await charger();
        if (!moi)
            co_return true;
        m_message = u"Écriture enregistrée."_s;
    } else if (toujours(s->prise, false)) {
        m_message = u"Écriture n° "_s + QString::number(reponse->ecriture) + u" enregistrée."_s;
        // The next entry keeps the header.
        EcritureSaisie suivante = v();
        suivante.lignes.clear();
        // The repetition count goes back to 0 so that the next entry is not repeated by accident,
        // while the period and moment stay with the rest of the header.
        suivante.nb = 0;
        suivante.debitsIllisibles.clear();
        suivante.creditsIllisibles.clear();
        m_dernierCompte.clear();
        installerEcriture(0, std::move(suivante));
        ajouterLigneFinale();
    }
    // The form thaws before the next entry's first cell takes the keyboard.
    s->prise.occupation.liberer();
    if (numero() == 0 && !lignes().isEmpty())
        Q_EMIT focusDemande({Cellule::compte, lignes().first().id});
    co_return true;
}

// Without a confirmation callback the answer stays no, and nothing is deleted.
QCoro::Task<> EtatEcriture::supprimer()
{
    if (numero() == 0 || !modifiable())
        co_return;
    // The entry asked about is the one deleted: taken before the question.
    const auto prise = commencer();
    if (!prise)
        co_return;
    // Copied before the question, because a load could replace m_signature while the user is
    // answering.
    const QString signature = m_signature;
    QPointer<EtatEcriture> moi(this);
    bool oui = false;
    if (m_env.confirmerSuppression) {
        QCoro::Task<bool> question = m_env.confirmerSuppression(original().size());
        oui = co_await std::move(question);
    }
    if (!moi)
        co_return;
    // The answer counts only if the record taken before the question still stands.
    if (!oui || !toujours(*prise))
        co_return;
    Formulaire champs{{u"ecriture"_s, QString::number(prise->id)}, {u"signature"_s, signature}};
    try {
        QCoro::Task<EcritureReponse> t = appelAction<EcritureReponse>(
            APIEndpoint::compta(), prise->origine, u"ecriture-supprimer"_s, champs);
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
    // A deleted entry has nothing left to save.
    m_modifiable = false;
    prise->occupation.liberer();
    if (m_env.fermer)
        m_env.fermer();
}

// Opens the account of the given line. With no line, an unknown line or an account not in the
// chart, id stays 0 and a new account window opens, with a fresh unique key.
void EtatEcriture::ouvrirFicheCompte(const std::optional<QUuid> &ligne) const
{
    if (!m_env.ouvrirCompte)
        return;
    qint64 id = 0;
    if (ligne) {
        const qsizetype i = v().indice(*ligne);
        if (i >= 0)
            if (const CompteCompta *c = compteDe(lignes().at(i)))
                id = c->id;
    }
    if (id != 0)
        m_env.ouvrirCompte(FenetreCompte{id, std::nullopt});
    else
        m_env.ouvrirCompte(FenetreCompte{0, QUuid::createUuid()});
}

#include "moc_EtatEcriture.cpp"
