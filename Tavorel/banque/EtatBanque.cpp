/*
 * Keeps one company's bank movements for a period and derives from them the filtered, sorted list
 * that is shown, with its totals and exports. A load parses, folds and sorts the reply away from
 * the members, then installs the result in one go; a filter or sort change only rebuilds the list
 * of shown indexes. Those indexes, the kept orders and the folded texts all refer to positions in
 * m_mouvements, so they must be replaced together. The network actions are coroutines: the object
 * may be gone or its company changed after a wait, hence the guards taken before it.
 */
#include "banque/EtatBanque.h"

#include "banque/ExportsBanque.h"
#include "commun/DossierPrive.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "Echanges.h"
#include "LectureSaisie.h"
#include "OrdreNaturel.h"
#include "Parallele.h"
#include "Pliage.h"
#include "SessionCourante.h"
#include "SuggestionsBanque.h"
#include "TacheDetachee.h"

#include <QCollator>
#include <QCoroFuture>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QPointer>
#include <QStringMatcher>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Stands for "no category" in the category filter, where an empty string already means that the
// filter is off.
const QString sansCategorie = u"__sans__"_s;
// Also serves as a marker: echec() compares the error with this text to recognise an action
// stopped by a change of company.
const QString societeChangee = u"Action interrompue : la société a changé."_s;

// Rethrows the stored exception to get its type back. A left origin gets the shared text rather
// than its own description, since echec() relies on that exact string.
QString texteErreur(const std::exception_ptr &erreur)
{
    try {
        std::rethrow_exception(erreur);
    } catch (const APIError &e) {
        if (e.est(APIError::Cas::origineQuittee))
            return societeChangee;
        return e.errorDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// A type that the MIME database derives from PDF counts as PDF, while images go by prefix:
// image/png passes, text/csv does not.
bool ouvrable(const QString &typeMime)
{
    const QMimeType mime = QMimeDatabase().mimeTypeForName(typeMime);
    return mime.inherits(u"application/pdf"_s) || typeMime.startsWith(u"image/"_s);
}

} // namespace

// Occupations can overlap, so they are counted and the signal goes out only on the step from 0 to
// 1. A second one raises the count to 2 in silence.
EtatBanque::Occupation::Occupation(EtatBanque *e) : etat(e), retenue(e->retenir())
{
    if (++etat->m_occupe == 1)
        Q_EMIT etat->change();
}

// A suspended coroutine can hold its occupation longer than the state lives, hence the test of
// etat before the count is touched. Only the release that brings the count back to 0 signals.
EtatBanque::Occupation::~Occupation()
{
    if (etat && --etat->m_occupe == 0)
        Q_EMIT etat->change();
}

// m_au copies m_du instead of asking for the day again, so both start on one date even if midnight
// passes in between.
EtatBanque::EtatBanque(Environnement environnement, QObject *parent)
    : QObject(parent), m_env(std::move(environnement)),
      m_origine(OrigineFiche::ouverte(m_env.auth, this)), m_suivi(new SuiviSession(this)),
      m_du(aujourdhui()), m_au(m_du)
{
    if (!m_env.ouvrir)
        m_env.ouvrir = [](const QString &chemin) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
        };
    suivreOrigine();
    // suivreSession() dereferences m_env.auth, so it is connected only when there is one.
    if (m_env.auth)
        connect(m_suivi, &SuiviSession::suivre, this, &EtatBanque::suivreSession);
}

// Must be called again for each new m_origine, because the connection belongs to the object that
// is replaced.
void EtatBanque::suivreOrigine()
{
    // Back in its company, the window reads its period again.
    connect(m_origine, &OrigineFiche::validiteChange, this, [this](bool valide) {
        if (valide)
            recharger();
    });
}

void EtatBanque::suivreSession()
{
    const std::optional<Origine> session = OrigineFiche::courante(*m_env.auth);
    // With no company chosen the window keeps what it shows; its origin says why it sends nothing.
    if (!session || session->memeSession(m_origine->valeur()))
        return;
    // Nothing of the former company stays on screen or selected; its running load is dropped.
    // An action the switch stopped is said under the new company's list too.
    const std::optional<QString> interruption = std::exchange(m_interruption, std::nullopt);
    // deleteLater() keeps the former origin alive until control returns to the event loop, so a
    // signal still being delivered from it does not run on a destroyed object.
    m_origine->deleteLater();
    m_origine = new OrigineFiche(*session, this);
    suivreOrigine();
    m_chargement.annuler();
    m_charge = false;
    m_erreur.reset();
    m_message.reset();
    vider();
    Q_EMIT origineChange();
    recharger();
    // Put back after recharger() and not before: charger() runs up to its first wait at once and
    // clears both m_erreur and m_interruption on the way.
    if (interruption) {
        m_erreur = interruption;
        Q_EMIT change();
    }
}

// Fixes the origin, id and code at the moment of the request. An action that runs later, after a
// question to the user for instance, still aims at this movement even if the list has been
// reloaded or the company changed.
std::optional<EtatBanque::Cible> EtatBanque::cible(qint64 id) const
{
    const MouvementBanque *m = mouvement(id);
    if (!m)
        return std::nullopt;
    return Cible{m_origine->valeur(), m->id, m->code};
}

// Tests the origin the action carries, not the one the window has now. A refusal is noted twice:
// m_erreur shows it at once, and m_interruption lets suivreSession() show it again once the new
// company's load has cleared the first.
bool EtatBanque::autoriser(const Origine &origine)
{
    if (!SessionCourante::shared().motifRefus(origine))
        return true;
    m_interruption = societeChangee;
    m_erreur = societeChangee;
    Q_EMIT change();
    return false;
}

FormatMonnaie EtatBanque::format() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

// Nobody waits for this task. When calls overlap, the token taken in charger() lets only the
// newest one install its result.
void EtatBanque::recharger()
{
    lancerDetache(charger());
}

void EtatBanque::setPeriode(const PeriodeListe &periode)
{
    if (periode == m_periode)
        return;
    m_periode = periode;
    Q_EMIT change();
    recharger();
}

void EtatBanque::setDu(QDate du)
{
    if (du == m_du)
        return;
    m_du = du;
    Q_EMIT change();
    // Under any other period the bounds come from the period itself, so the new date is kept for
    // later without a load.
    if (m_periode == PeriodeListe::personnalisee())
        recharger();
}

void EtatBanque::setAu(QDate au)
{
    if (au == m_au)
        return;
    m_au = au;
    Q_EMIT change();
    if (m_periode == PeriodeListe::personnalisee())
        recharger();
}

// Keeps both forms: the raw one tells whether a search is active, the folded one is compared with
// texts folded by the same function.
void EtatBanque::setRecherche(const QString &recherche)
{
    m_recherche = recherche;
    m_recherchePliee = Pliage::casseEtAccents(recherche);
    recalculerAffiches();
}

void EtatBanque::setCategorie(const QString &categorie)
{
    m_categorie = categorie;
    recalculerAffiches();
}

void EtatBanque::setFiltreTiers(const QString &tiers)
{
    m_filtreTiers = tiers;
    recalculerAffiches();
}

void EtatBanque::setManquants(bool manquants)
{
    m_manquants = manquants;
    recalculerAffiches();
}

// Sends no signal, unlike the filters: the caller already knows what it has selected.
void EtatBanque::setSelection(const QSet<qint64> &selection)
{
    m_selection = selection;
}

// The same column again reverses the direction, another one starts ascending: from date ascending,
// choosing date gives descending, then debit gives debit ascending. Nothing is sorted here, since
// the order of each column was prepared with the load; before any load the order is just empty.
void EtatBanque::trierPar(Colonne colonne)
{
    if (colonne == m_tri.colonne)
        m_tri.croissant = !m_tri.croissant;
    else
        m_tri = {colonne, true};
    m_ordre = m_ordres.at(size_t(m_tri.colonne)).dans(m_tri.croissant);
    recalculerAffiches();
}

QDate EtatBanque::aujourdhui() const
{
    return m_env.aujourdhui ? m_env.aujourdhui() : QDate::currentDate();
}

// A period without bounds gives two empty strings, and charger() sends them as they are.
std::pair<QString, QString> EtatBanque::bornesTextes() const
{
    if (m_periode == PeriodeListe::personnalisee())
        return {m_du.toString(u"dd/MM/yyyy"_s), m_au.toString(u"dd/MM/yyyy"_s)};
    const auto bornes = m_periode.bornesTexte(aujourdhui());
    if (!bornes)
        return {};
    return *bornes;
}

// Two loads share a key when they have the same company and the same bounds. Company 7 with no
// bounds gives "7--".
QString EtatBanque::cleChargement() const
{
    const auto [du, au] = bornesTextes();
    return QString::number(m_origine->societe()) + u'-' + du + u'-' + au;
}

// A code missing from the names is shown as itself, so the cell never goes blank for a known code.
QString EtatBanque::nomTiers(const MouvementBanque &m) const
{
    const QString code = m.tiers();
    return m_noms.value(code, code);
}

// Takes the names as an argument rather than from m_noms, because preparer() calls it before
// anything is installed. The fallback to the code is that of nomTiers(), so a search finds the
// third party as the list shows it.
QString EtatBanque::textePlie(const MouvementBanque &m, const QHash<QString, QString> &noms)
{
    const QString code = m.tiers();
    return Pliage::casseEtAccents(m.libelle + u' ' + m.categorie + u' ' + noms.value(code, code));
}

void EtatBanque::plier(qsizetype i)
{
    m_textes.remplacer(i, textePlie(m_mouvements.at(i), m_noms));
}

namespace {
// A character no folded text holds in practice; a search that holds it looks movement by movement.
constexpr QChar separateur(0xFFFF);
} // namespace

// Joins the texts into one string, each followed by a separator, with debuts holding each start
// and the final end. After "ab" and "cde" the starts are 0, 3 and 7; text 1 then begins at 3 and
// has 7 - 3 - 1 = 3 characters.
void EtatBanque::TextesRecherche::ajouter(const QString &plie)
{
    texte += plie;
    texte += separateur;
    debuts.append(texte.size());
}

void EtatBanque::TextesRecherche::remplacer(qsizetype i, const QString &plie)
{
    // Measured before the replacement, while de(i) still gives the old length. Changing "ab" to
    // "abcd" gives 2, which turns starts 0, 3, 7 into 0, 5, 9; without that shift every later text
    // would be cut at the wrong place.
    const qsizetype ecart = plie.size() - de(i).size();
    texte.replace(debuts.at(i), de(i).size(), plie);
    for (qsizetype j = i + 1; j < debuts.size(); ++j)
        debuts[j] += ecart;
}

// Returns a view into the joined string, without its separator. It must not be kept across
// ajouter() or remplacer(), which may move or change the characters.
QStringView EtatBanque::TextesRecherche::de(qsizetype i) const
{
    return QStringView(texte).sliced(debuts.at(i), debuts.at(i + 1) - debuts.at(i) - 1);
}

// Only sets marks and never clears them, so the caller passes one zero per movement.
void EtatBanque::TextesRecherche::chercher(const QString &motif, std::vector<char> &trouves) const
{
    // In the joined string such a motif could match across two movements, so each text is tested
    // alone.
    if (motif.contains(separateur)) {
        for (qsizetype i = 0; i + 1 < debuts.size(); ++i)
            trouves[size_t(i)] = de(i).contains(motif);
        return;
    }
    // A hit lies inside one movement's text (the motif cannot cross a separator); the search
    // goes on from the next movement.
    const QStringMatcher chercheur(motif);
    const QStringView t(texte);
    qsizetype depuis = 0;
    for (;;) {
        const qsizetype p = chercheur.indexIn(t, depuis);
        if (p < 0)
            return;
        // The last start not beyond the hit names its movement. With starts 0, 3, 7 and a hit at
        // 4, upper_bound stops at position 2, which gives movement 1, and the search resumes at 7.
        // Further hits in the same text are skipped.
        const qsizetype i =
            std::upper_bound(debuts.cbegin(), debuts.cend(), p) - debuts.cbegin() - 1;
        trouves[size_t(i)] = 1;
        depuis = debuts.at(i + 1);
    }
}

bool EtatBanque::passeFiltres(qsizetype i) const
{
    return passeAutresFiltres(m_mouvements.at(i)) &&
           (m_recherche.isEmpty() || m_textes.de(i).contains(m_recherchePliee));
}

// The filters before the search, in their order.
bool EtatBanque::passeAutresFiltres(const MouvementBanque &m) const
{
    if (m_manquants && !m.pieceManquante())
        return false;
    if (!m_categorie.isEmpty()) {
        // With the marker chosen, a movement fails if it has a category; with a real category
        // chosen, it fails if it has a different one.
        if (m_categorie == sansCategorie ? !m.categorie.isEmpty() : m.categorie != m_categorie)
            return false;
    }
    return m_filtreTiers.isEmpty() || m.tiers() == m_filtreTiers;
}

// Needs m_ordre and m_textes to match m_mouvements position by position. vider() and installer()
// therefore update all three before calling it.
void EtatBanque::recalculerAffiches()
{
    // The search runs once over all the texts; the kept order then gives the shown list sorted
    // (the sort is stable, so a part of it is sorted as the whole).
    const size_t n = size_t(m_mouvements.size());
    // Without a search every movement starts as accepted; with one they all start as rejected, and
    // chercher() marks the hits.
    std::vector<char> passe(n, m_recherche.isEmpty());
    if (!m_recherche.isEmpty())
        m_textes.chercher(m_recherchePliee, passe);
    if (m_manquants || !m_categorie.isEmpty() || !m_filtreTiers.isEmpty())
        for (size_t i = 0; i < n; ++i)
            passe[i] = passe[i] && passeAutresFiltres(m_mouvements.at(qsizetype(i)));
    m_affiches.clear();
    for (qsizetype i : std::as_const(m_ordre))
        if (passe[size_t(i)])
            m_affiches.append(i);
    Q_EMIT listeChange();
    Q_EMIT change();
}

// Reverses the runs of equal keys but not the inside of a run, so ties keep their original order
// in both directions. For keys 5, 7, 5 the ascending order is 0, 2, 1 with runs starting at 0 and
// 2; descending gives 1, 0, 2, where a plain reversal would give 1, 2, 0.
QList<qsizetype> EtatBanque::OrdreColonne::dans(bool croissant) const
{
    if (croissant)
        return this->croissant;
    // The runs from the last to the first, each in its own order.
    QList<qsizetype> r;
    r.reserve(this->croissant.size());
    qsizetype fin = this->croissant.size();
    for (qsizetype g = debuts.size() - 1; g >= 0; --g) {
        const qsizetype debut = debuts.at(g);
        for (qsizetype i = debut; i < fin; ++i)
            r.append(this->croissant.at(i));
        fin = debut;
    }
    return r;
}

namespace {

// The stable ascending order of `n` indexes by `comparer` (negative, zero, positive), with the
// starts of its runs of equal keys.
template <typename Comparer> EtatBanque::OrdreColonne ordreCroissant(qsizetype n, Comparer comparer)
{
    EtatBanque::OrdreColonne o;
    o.croissant.resize(n);
    std::iota(o.croissant.begin(), o.croissant.end(), qsizetype(0));
    std::stable_sort(o.croissant.begin(), o.croissant.end(),
                     [&](qsizetype a, qsizetype b) { return comparer(a, b) < 0; });
    // A run starts at the first index and wherever the key differs from the one before it. With n
    // at zero both lists stay empty, which dans() accepts.
    for (qsizetype i = 0; i < n; ++i)
        if (i == 0 || comparer(o.croissant.at(i - 1), o.croissant.at(i)) != 0)
            o.debuts.append(i);
    return o;
}

// Equal amounts must give zero, as ordreCroissant() uses it to find the runs.
int comparerNombres(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Each job writes only its own slot and reads the shared list, so no lock is needed. The slot
// number is cast to Colonne and the other methods index by the same value, so a new column needs a
// slot and a case here.
EtatBanque::Ordres EtatBanque::ordonner(const QList<MouvementBanque> &ms)
{
    Ordres ordres;
    const qsizetype n = ms.size();
    // The four sorts at once on the idle threads of the pool (this runs on it already).
    Parallele::pourChaque(ordres.size(), [&](std::size_t c) {
        switch (Colonne(c)) {
        case Colonne::date:
            ordres[c] = ordreCroissant(
                n, [&](qsizetype a, qsizetype b) { return ms.at(a).date.compare(ms.at(b).date); });
            break;
        case Colonne::libelle: {
            // Each label's collation key made once: the sort then compares bytes.
            const QCollator collateur = ordreNaturel();
            std::vector<QCollatorSortKey> cles;
            cles.reserve(size_t(n));
            for (const MouvementBanque &m : ms)
                cles.push_back(collateur.sortKey(m.libelle));
            ordres[c] = ordreCroissant(n, [&](qsizetype a, qsizetype b) {
                return cles[size_t(a)].compare(cles[size_t(b)]);
            });
            break;
        }
        case Colonne::debit:
            ordres[c] = ordreCroissant(n, [&](qsizetype a, qsizetype b) {
                return comparerNombres(ms.at(a).debit, ms.at(b).debit);
            });
            break;
        case Colonne::credit:
            ordres[c] = ordreCroissant(n, [&](qsizetype a, qsizetype b) {
                return comparerNombres(ms.at(a).credit, ms.at(b).credit);
            });
            break;
        }
    });
    return ordres;
}

// Joins the reply's categories with those the movements carry, without blanks or duplicates. Third
// parties come only from the reply, in its order, and only if a movement uses their code.
std::pair<QStringList, QList<TiersBanque>>
EtatBanque::choix(const std::optional<BanqueReponse> &reponse, const QList<MouvementBanque> &ms)
{
    QSet<QString> vues;
    QStringList categories;
    const auto ajouter = [&](const QString &c) {
        if (!c.isEmpty() && !vues.contains(c)) {
            vues.insert(c);
            categories.append(c);
        }
    };
    if (reponse)
        for (const QString &c : reponse->categories)
            ajouter(c);
    for (const MouvementBanque &m : ms)
        ajouter(m.categorie);
    // QString's own comparison goes by code unit, so a capital Z comes before a small a.
    std::sort(categories.begin(), categories.end());

    QSet<QString> codes;
    for (const MouvementBanque &m : ms)
        codes.insert(m.tiers());
    QList<TiersBanque> tiers;
    if (reponse)
        for (const TiersBanque &t : reponse->tiers)
            if (codes.contains(t.code))
                tiers.append(t);
    return {categories, tiers};
}

void EtatBanque::recalculerChoix()
{
    auto [categories, tiers] = choix(m_reponse, m_mouvements);
    // The signal goes out only on a real difference, so an edit that adds or removes no choice
    // leaves the lists of choices alone.
    if (categories == m_categoriesProposees && tiers == m_tiersProposes)
        return;
    m_categoriesProposees = std::move(categories);
    m_tiersProposes = std::move(tiers);
    Q_EMIT choixChange();
}

QList<MouvementBanque> EtatBanque::mouvementsAffiches() const
{
    QList<MouvementBanque> r;
    r.reserve(m_affiches.size());
    for (qsizetype i : m_affiches)
        r.append(m_mouvements.at(i));
    return r;
}

// The order of the tests matters: rows hide any message, a running load comes before an error, and
// the period is called empty only when neither applies.
QString EtatBanque::etatListe() const
{
    if (!m_mouvements.isEmpty())
        return {};
    if (m_charge)
        return u"Chargement…"_s;
    if (m_erreur)
        return u"Chargement impossible. Actualisez pour réessayer."_s;
    return u"Aucun mouvement pour cette période"_s;
}

// Sums the shown movements only, so the total follows the search and the filters.
double EtatBanque::totalDebit() const
{
    double t = 0;
    for (qsizetype i : m_affiches)
        t += m_mouvements.at(i).debit;
    return t;
}

double EtatBanque::totalCredit() const
{
    double t = 0;
    for (qsizetype i : m_affiches)
        t += m_mouvements.at(i).credit;
    return t;
}

bool EtatBanque::avecPieces() const
{
    return std::any_of(m_affiches.cbegin(), m_affiches.cend(),
                       [this](qsizetype i) { return !m_mouvements.at(i).pieces.isEmpty(); });
}

// The pointer goes into m_mouvements and is lost when the list is replaced. Coroutines therefore
// copy what they need from it before they wait.
const MouvementBanque *EtatBanque::mouvement(qint64 id) const
{
    for (const MouvementBanque &m : m_mouvements)
        if (m.id == id)
            return &m;
    return nullptr;
}

std::optional<RegleBanque> EtatBanque::regleProposee(const MouvementBanque &m) const
{
    if (!m_reponse)
        return std::nullopt;
    return RegleBanque::proposee(m_reponse->regles, m.libelle);
}

// Proposes nothing for a movement that already has a third party, and otherwise at most the first
// five candidates.
QStringList EtatBanque::suggestions(const MouvementBanque &m) const
{
    if (!m_reponse || !m.tiers().isEmpty())
        return {};
    return SuggestionsBanque::tiers(m.libelle, m_reponse->tiers, m_reponse->factures, m.credit)
        .mid(0, 5);
}

QCoro::Task<> EtatBanque::charger()
{
    // The newest load owns the loading flag, even one that stops at once.
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    // An older load that loses its token leaves without lowering the flag, so this one does it. If
    // it then stops at once, views are told only when the flag was really up.
    const bool chargeait = m_charge;
    m_charge = false;
    if (m_origine->societe() <= 0 || !m_origine->valide()) {
        if (chargeait)
            Q_EMIT change();
        co_return;
    }
    // Stops before vider(), so the list already on screen stays under the error.
    if (m_periode == PeriodeListe::personnalisee() && m_du > m_au) {
        m_erreur = u"La date de début doit précéder la date de fin."_s;
        Q_EMIT change();
        co_return;
    }
    const auto [du, au] = bornesTextes();
    m_interruption.reset();
    m_charge = true;
    m_erreur.reset();
    m_message.reset();
    // Comes after m_charge is set, because the signals it sends make views read etatListe(), which
    // must already answer that a load is running.
    vider();
    Formulaire champs;
    champs.insert(u"du"_s, du);
    champs.insert(u"au"_s, au);
    QPointer<EtatBanque> garde(this);
    try {
        const Origine origine = m_origine->valeur();
        // Read and made ready on the pool: a large period never holds up the window.
        const std::function<std::optional<Liste>(const QByteArray &)> lecture =
            [](const QByteArray &corps) { return lire(corps); };
        Liste liste =
            co_await BanqueService::shared().consulter<Liste>(origine, u"liste"_s, champs, lecture);
        // The object is tested first, then the token: a load overtaken by a newer one must leave
        // the list, the error and the flag to it.
        if (!garde || !jeton)
            co_return;
        installer(std::move(liste));
    } catch (...) {
        if (!garde || !jeton)
            co_return;
        m_erreur = texteErreur(std::current_exception());
    }
    m_charge = false;
    Q_EMIT change();
}

// All the data is emptied before the first signal, so whoever reacts to it finds no leftover row,
// name or selection.
void EtatBanque::vider()
{
    m_reponse.reset();
    m_mouvements.clear();
    m_textes = {};
    m_noms.clear();
    m_selection.clear();
    m_ordres = {};
    m_ordre.clear();
    Q_EMIT fermerFeuilles();
    recalculerChoix();
    recalculerAffiches();
}

// Works on its argument alone and touches no member, which is what lets it run outside the main
// thread.
EtatBanque::Liste EtatBanque::preparer(BanqueReponse reponse)
{
    Liste l;
    // For a code listed twice the first name wins; a bare insert would keep the last.
    for (const TiersBanque &t : reponse.tiers)
        if (!l.noms.contains(t.code))
            l.noms.insert(t.code, t.nom);
    const QList<MouvementBanque> &ms = reponse.mouvements;
    for (const MouvementBanque &m : ms)
        l.textes.ajouter(textePlie(m, l.noms));
    l.ordres = ordonner(ms);
    // Moved only now, because ms refers to the list inside reponse and the texts and orders were
    // built from it. From here on the reply is read through l.
    l.reponse = std::move(reponse);
    std::tie(l.categories, l.tiers) = choix(l.reponse, l.reponse.mouvements);
    return l;
}

std::optional<EtatBanque::Liste> EtatBanque::lire(const QByteArray &corps)
{
    std::optional<BanqueReponse> reponse = BanqueReponse::depuisJSON(Echanges::json(corps));
    if (!reponse)
        return std::nullopt;
    return preparer(std::move(*reponse));
}

void EtatBanque::installer(Liste liste)
{
    m_reponse = std::move(liste.reponse);
    // The copy shares its data with the reply until modifier() changes a movement; from then on
    // the reply keeps the values as they were received.
    m_mouvements = m_reponse->mouvements;
    m_noms = std::move(liste.noms);
    m_textes = std::move(liste.textes);
    // In the order the user has chosen by now, whatever it was when the load began.
    m_ordres = std::move(liste.ordres);
    m_ordre = m_ordres.at(size_t(m_tri.colonne)).dans(m_tri.croissant);
    // Drops the selected ids that the new list does not contain, so no action can aim at a
    // movement that is no longer there.
    if (!m_selection.isEmpty()) {
        QSet<qint64> gardes;
        for (const MouvementBanque &m : std::as_const(m_mouvements))
            if (m_selection.contains(m.id))
                gardes.insert(m.id);
        m_selection = gardes;
    }
    m_categoriesProposees = std::move(liste.categories);
    m_tiersProposes = std::move(liste.tiers);
    Q_EMIT choixChange();
    recalculerAffiches();
}

// Common end of failed actions. A change of company is also kept in m_interruption, since the load
// that follows the switch clears m_erreur.
void EtatBanque::echec(const std::exception_ptr &erreur)
{
    m_erreur = texteErreur(erreur);
    if (m_erreur == societeChangee)
        m_interruption = m_erreur;
    Q_EMIT change();
}

// Sends the change first and touches the local movement only once the server has accepted it, so a
// failure leaves the list as it was. Success patches the one row instead of loading the period
// again.
QCoro::Task<> EtatBanque::modifier(qint64 id, QString categorie, QString tiers)
{
    const MouvementBanque *m = mouvement(id);
    if (occupe() || !m || !m_origine->autoriser())
        co_return;
    // Copied because a reload during the wait can replace the list that m points into.
    const QString code = m->code;
    QPointer<EtatBanque> garde(this);
    Occupation occupation(this);
    m_erreur.reset();
    Q_EMIT change();
    Formulaire champs;
    champs.insert(u"code"_s, code);
    champs.insert(u"categorie"_s, categorie);
    champs.insert(u"tiers"_s, tiers);
    std::exception_ptr erreur;
    const Origine origine = m_origine->valeur();
    try {
        (void)co_await BanqueService::shared().appeler(origine, u"modifier"_s, champs);
    } catch (...) {
        erreur = std::current_exception();
    }
    if (!garde)
        co_return;
    if (erreur) {
        echec(erreur);
        co_return;
    }
    // Sent for the company the window has left: its list is another's now.
    if (!m_origine->valeur().memeSession(origine))
        co_return;
    // Looked up again by id, as positions may have changed during the wait. If the movement is
    // gone, nothing is patched.
    for (qsizetype i = 0; i < m_mouvements.size(); ++i) {
        MouvementBanque &cible = m_mouvements[i];
        if (cible.id != id)
            continue;
        cible.categorie = categorie;
        // The sign decides the field: money received names a client, anything else, zero included,
        // a supplier.
        if (cible.credit > 0)
            cible.client = tiers;
        else
            cible.fournisseur = tiers;
        // Refreshes the searchable text. The kept orders stay valid, because neither the category
        // nor the third party is a sort column.
        plier(i);
        break;
    }
    recalculerChoix();
    recalculerAffiches();
}

QCoro::Task<> EtatBanque::appliquerRegle(qint64 id, RegleBanque regle)
{
    co_await modifier(id, regle.categorie, regle.tiers);
}

QCoro::Task<> EtatBanque::appliquerSuggestion(qint64 id, QString code)
{
    const MouvementBanque *m = mouvement(id);
    if (!m)
        co_return;
    // A credit of 120 without a category is filed under "Client"; a debit without one stays blank,
    // and an existing category is never replaced.
    const QString categorie =
        m->categorie.isEmpty() && m->credit > 0 ? u"Client"_s : m->categorie;
    co_await modifier(id, categorie, code);
}

QCoro::Task<> EtatBanque::supprimer(Cible cible)
{
    if (!autoriser(cible.origine))
        co_return;
    Formulaire champs;
    champs.insert(u"code"_s, cible.code);
    QPointer<EtatBanque> garde(this);
    Occupation occupation(this);
    try {
        (void)co_await BanqueService::shared().appeler(cible.origine, u"supprimer"_s, champs);
    } catch (...) {
        if (garde)
            echec(std::current_exception());
        co_return;
    }
    // Awaited while the occupation is still held, so the state stays busy until the list is back.
    // After a change of company suivreSession() has already loaded the new list.
    if (garde && m_origine->valeur().memeSession(cible.origine))
        co_await charger();
}

QCoro::Task<> EtatBanque::importer(Origine origine, QString fichier)
{
    if (occupe())
        co_return;
    Occupation occupation(this);
    // Without a movement code the file is sent on its own, not as a receipt of one movement.
    QCoro::Task<bool> envoi = deposerUn(origine, fichier, std::nullopt);
    (void)co_await std::move(envoi);
}

QCoro::Task<> EtatBanque::deposerPieces(Cible cible, QStringList fichiers)
{
    if (occupe())
        co_return;
    QPointer<EtatBanque> garde(this);
    // One occupation covers the whole run, so the busy state does not flicker between files.
    Occupation occupation(this);
    for (const QString &fichier : fichiers) {
        // deposerUn() also answers true when the object has gone during the wait, so this test is
        // what ends the loop then.
        if (!garde)
            co_return;
        const std::optional<QString> pour = cible.code;
        QCoro::Task<bool> envoi = deposerUn(cible.origine, fichier, pour);
        if (!co_await std::move(envoi))
            co_return;
    }
}

// The result says whether the next file may go, not whether this one succeeded. If the second of
// three files is refused while the session is unchanged, the answer is still true and the third is
// sent.
QCoro::Task<bool> EtatBanque::deposerUn(Origine origine, QString fichier,
                                        std::optional<QString> code)
{
    if (!autoriser(origine))
        co_return false;
    QPointer<EtatBanque> garde(this);
    m_erreur.reset();
    Q_EMIT change();
    QString message;
    try {
        message = co_await BanqueService::shared().deposer(origine, fichier, code);
    } catch (...) {
        if (garde)
            echec(std::current_exception());
        // A refused file leaves the next to go; a session gone elsewhere stops the run.
        co_return !SessionCourante::shared().motifRefus(origine);
    }
    // The message is the former company's; the new one's list is loaded already.
    if (!garde || !m_origine->valeur().memeSession(origine))
        co_return true;
    co_await charger();
    if (!garde)
        co_return true;
    // Set after the reload, because charger() clears m_message when it starts.
    m_message = message;
    Q_EMIT change();
    co_return true;
}

// Fetches the receipt, writes it to the private folder, then opens it if it is a PDF or an image;
// other types are offered for saving.
QCoro::Task<> EtatBanque::ouvrirPiece(qint64 id, QString nom)
{
    const MouvementBanque *m = mouvement(id);
    if (!m || !m_origine->autoriser())
        co_return;
    const QString code = m->code;
    QPointer<EtatBanque> garde(this);
    Occupation occupation(this);
    QString chemin;
    QString type;
    try {
        const Origine origine = m_origine->valeur();
        const QByteArray octets = co_await BanqueService::shared().document(origine, code, nom);
        if (!garde)
            co_return;
        // A folder of its own per opening: two receipts of one name never meet.
        const QString dossier = DossierPrive::chemin() + u'/' +
                                QUuid::createUuid().toString(QUuid::WithoutBraces);
        chemin = dossier + u'/' + ExportsBanque::nomFichier(nom);
        QFile f(chemin);
        // The folder must exist before the file is opened, and the conditions run in that order.
        // Comparing the written size catches a partial write.
        if (!QDir().mkpath(dossier) || !f.open(QIODevice::WriteOnly) ||
            f.write(octets) != octets.size())
            throw APIError::serveur(u"Écriture de la pièce « "_s + nom + u" » impossible : "_s +
                                    f.errorString() + u"."_s);
        // The type is read from the content, so a misleading extension in the receipt's name does
        // not decide how it is handled.
        type = QMimeDatabase().mimeTypeForData(octets).name();
    } catch (...) {
        if (garde)
            echec(std::current_exception());
        co_return;
    }
    if (ouvrable(type)) {
        m_env.ouvrir(chemin);
        co_return;
    }
    if (!m_env.enregistrerSous)
        co_return;
    const QString propose = ExportsBanque::nomFichier(nom);
    QCoro::Task<QString> question = m_env.enregistrerSous(propose);
    const QString destination = co_await std::move(question);
    if (!garde || destination.isEmpty())
        co_return;
    // QFile::copy() refuses to overwrite, so an existing file is removed first; when there is
    // none, the removal simply does nothing.
    QFile::remove(destination);
    if (!QFile::copy(chemin, destination)) {
        m_erreur = u"Enregistrement de la pièce « "_s + nom + u" » impossible."_s;
        Q_EMIT change();
    }
}

// Turns 2031-04-09 into 09/04/31. A text without exactly three parts is returned unchanged.
QString EtatBanque::texteDate(const QString &date)
{
    const QStringList p = date.split(u'-', Qt::SkipEmptyParts);
    if (p.size() != 3)
        return date;
    return p.at(2) + u'/' + p.at(1) + u'/' + p.at(0).right(2);
}

QString EtatBanque::texteMontantCSV(double valeur)
{
    return LectureSaisie::decimalPoint(valeur).replace(u'.', u',');
}

QStringList EtatBanque::ligneCSV(const MouvementBanque &m) const
{
    QStringList pieces;
    for (const PieceBanque &p : m.pieces)
        pieces.append(p.nom);
    return {texteDate(m.date),         m.libelle,   texteMontantCSV(m.debit),
            texteMontantCSV(m.credit), m.categorie, nomTiers(m),
            pieces.join(u", "_s)};
}

QList<QStringList> EtatBanque::lignesCSV() const
{
    // The seven titles follow the order of the fields returned by ligneCSV(), so a column must be
    // added or moved in both.
    QList<QStringList> lignes{{u"Date"_s, u"Libellé"_s, u"Débit"_s, u"Crédit"_s, u"Catégorie"_s,
                               u"Tiers"_s, u"Factures"_s}};
    for (qsizetype i : m_affiches)
        lignes.append(ligneCSV(m_mouvements.at(i)));
    return lignes;
}

void EtatBanque::exporterCSV(const QString &chemin)
{
    try {
        ExportsBanque::enregistrerCSV(lignesCSV(), chemin);
    } catch (...) {
        echec(std::current_exception());
    }
}

QCoro::Task<> EtatBanque::exporterPieces(bool pdf, QString destination)
{
    if (!m_origine->autoriser())
        co_return;
    // A copy taken before the first wait: filtering or reloading during the export does not change
    // what is exported.
    const QList<MouvementBanque> affiches = mouvementsAffiches();
    QPointer<EtatBanque> garde(this);
    Occupation occupation(this);
    m_erreur.reset();
    Q_EMIT change();
    // Each receipt goes to the private folder as it comes: memory stays flat in their count.
    const QString dossier =
        DossierPrive::chemin() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<ExportsBanque::Piece> pieces;
    try {
        if (!QDir().mkpath(dossier))
            throw APIError::serveur(u"Création du dossier temporaire impossible."_s);
        // Read once, so every receipt of the export is requested for the same company even if the
        // window moves to another.
        const Origine origine = m_origine->valeur();
        for (const MouvementBanque &m : affiches) {
            for (const PieceBanque &p : m.pieces) {
                const QByteArray octets =
                    co_await BanqueService::shared().document(origine, m.code, p.nom);
                if (!garde)
                    co_return;
                // Files are numbered 1, 2, 3 in the order they arrive, so receipts of the same
                // name cannot overwrite each other. The readable name travels beside the path for
                // the final document.
                const QString chemin = dossier + u'/' + QString::number(pieces.size() + 1);
                QFile f(chemin);
                if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
                    throw APIError::serveur(u"Écriture de la pièce « "_s + p.nom +
                                            u" » impossible."_s);
                pieces.append({m.date + u'-' + m.code + u'-' + p.nom, chemin});
            }
        }
        // The pool carries only its own exception type back: the failure comes as its text.
        QFuture<std::optional<QString>> ecriture =
            QtConcurrent::run([pieces, pdf, destination]() -> std::optional<QString> {
                try {
                    if (pdf)
                        ExportsBanque::ecrirePDF(pieces, destination);
                    else
                        ExportsBanque::ecrireZIP(pieces, destination);
                    return std::nullopt;
                } catch (const APIError &e) {
                    return e.errorDescription();
                } catch (const std::exception &e) {
                    return QString::fromUtf8(e.what());
                }
            });
        const std::optional<QString> probleme = co_await ecriture;
        if (probleme)
            throw APIError::serveur(*probleme);
    } catch (...) {
        // The temporary folder is removed before the object is tested, so it goes even if the
        // window was closed during the failure.
        QDir(dossier).removeRecursively();
        if (garde)
            echec(std::current_exception());
        co_return;
    }
    QDir(dossier).removeRecursively();
    if (!garde)
        co_return;
    m_message = u"Export terminé : "_s + QString::number(pieces.size()) + u" pièce(s)."_s;
    Q_EMIT change();
}
