/*
 * Holds the report being designed and runs everything that waits on the server: opening, preview,
 * saving, deletion and export. Edits copy the definition, change the copy and pass it to modifier,
 * which recomputes the rows from the data in hand and asks for a new preview only if cleApercu
 * changed. A request first takes its own copy of what it sends; after each wait the code checks
 * that the object still exists and, where it matters, that the same report is still installed.
 * Results reach the window through signals, and failures through definirErreur.
 */
#include "etats/EtatSaisie.h"

#include "commun/DossierPrive.h"
#include "commun/PolicesDocument.h"
#include "listes/ColonneSpec.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "EtatService.h"
#include "Normalisation.h"
#include "Reglages.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <QtConcurrent>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// The exception is thrown again just to sort it by type: an APIError gives its own description
// when it has one, anything else the caller's default.
QString message(const std::exception_ptr &e, const QString &defaut)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        const QString t = a.errorDescription();
        return t.isEmpty() ? defaut : t;
    } catch (...) {
        return defaut;
    }
}

// The file manager shows the file selected; without one the folder opens. Asked without
// waiting: a file manager that does not answer would hold the window for D-Bus's time-out.
void montrerDansDossier(const QString &chemin)
{
    QDBusMessage appel = QDBusMessage::createMethodCall(
        u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
        u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    appel << QStringList{QUrl::fromLocalFile(chemin).toString()} << QString();
    // The watcher is the context of its own connection and deletes itself when the reply comes, so
    // nothing else has to keep it.
    auto *veilleur = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(appel));
    QObject::connect(veilleur, &QDBusPendingCallWatcher::finished, veilleur,
                     [dossier = QFileInfo(chemin).absolutePath()](QDBusPendingCallWatcher *w) {
                         if (w->isError())
                             QDesktopServices::openUrl(QUrl::fromLocalFile(dossier));
                         w->deleteLater();
                     });
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failure halfway leaves
// a file already at that path untouched. erreur is set on failure only.
bool ecrire(const QString &chemin, const QByteArray &octets, QString &erreur)
{
    QSaveFile f(chemin);
    if (f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size() && f.commit())
        return true;
    erreur = u"Le fichier "_s + chemin + u" n'a pas pu être écrit : "_s + f.errorString();
    return false;
}

} // namespace

EtatSaisie::Environnement EtatSaisie::Environnement::depuis(AuthViewModel *auth)
{
    Environnement e;
    // The functions below may be called after the session object is gone; the guarded pointer then
    // gives the default currency format and no user.
    QPointer<AuthViewModel> a(auth);
    if (auth)
        e.origine = OrigineFiche::courante(*auth);
    e.monnaie = [a] { return a ? a->formatMonnaie() : FormatMonnaie::parDefaut(); };
    e.utilisateur = [a] { return a ? a->utilisateur() : std::nullopt; };
    e.ouvrir = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    e.montrer = montrerDansDossier;
    e.dossierExports = [] {
        const QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        return d.isEmpty() ? QDir::tempPath() : d;
    };
    return e;
}

// The initialisers read m_fenetre and m_env, not the parameters, which have been moved from by
// then. The field tree uses the source in the environment when it has one, else the service's for
// this origin.
EtatSaisie::EtatSaisie(FenetreEtat fenetre, Environnement environnement, QObject *parent)
    : FicheEnCoursDe<EtatSpec>(m_origine, parent), m_fenetre(std::move(fenetre)),
      m_env(std::move(environnement)), m_origine(m_env.origine.value_or(Origine{}), this),
      m_depuisListe(!m_fenetre.ids.isEmpty()),
      m_arbre(m_env.sourceArbre.champs ? m_env.sourceArbre
                                       : EtatService::sourceArbre(m_origine.valeur()))
{
    connect(this, &FicheEnCours::refus, this,
            [this](const QString &motif) { definirErreur(motif); });
    // A new report is the window's record at once; a stored one once the list brings it, the
    // new definition shown meanwhile taking nothing.
    const EtatSpec nouveau = EtatSpec::nouveau(m_fenetre.base);
    if (m_fenetre.id)
        setV(nouveau);
    else
        installer(0, nouveau.id, nouveau);
    // Each start() begins the delay again, so a run of quick edits ends in one request, after the
    // last of them.
    m_minuterie.setSingleShot(true);
    m_minuterie.setInterval(m_env.delaiApercuMs);
    connect(&m_minuterie, &QTimer::timeout, this, [this] { chargerApercu(); });
    connect(&m_origine, &OrigineFiche::validiteChange, this, [this](bool valide) {
        if (valide && m_apercuEnAttente)
            m_minuterie.start();
    });
    // Taken from the opening definition, so that relancerApercu reacts to changes made from here
    // on; the first preview is started by ouvrir itself.
    m_cleApercu = cleApercu();
}

// A stored report is compared with its loaded definition. One not stored yet counts as modified
// from its first column on, so an empty new report can be left without a question.
bool EtatSaisie::estModifie() const
{
    if (!pret())
        return false;
    return m_stocke ? charge() != etat() : !etat().colonnes.isEmpty();
}

// A stored report whose columns were all removed is modified, yet can't be saved.
bool EtatSaisie::enregistrable() const
{
    return !etat().colonnes.isEmpty() && estModifie();
}

// Looks in the list last received from the server, whereas m_stocke tells how the installed
// definition is treated.
bool EtatSaisie::estStocke() const
{
    return std::any_of(m_etats.begin(), m_etats.end(),
                       [this](const EtatSpec &e) { return e.id == etat().id; });
}

// The ids are rows of the table the window was opened on. Once the report is based on another
// table they would point at unrelated records, so they are left out.
std::optional<QList<qint64>> EtatSaisie::idsDonnees() const
{
    if (m_depuisListe && !m_fenetre.ids.isEmpty() && etat().base == m_fenetre.base)
        return m_fenetre.ids;
    return std::nullopt;
}

// Each visible column keeps its index in the full list: of three columns with the second hidden,
// the indexes are 0 and 2. Renumbering them would tie the cells to the wrong columns.
QList<EtatLignes::Colonne> EtatSaisie::colonnesVisibles() const
{
    QList<EtatLignes::Colonne> r;
    for (qsizetype i = 0; i < etat().colonnes.size(); ++i)
        if (etat().colonnes[i].visible)
            r.append({i, etat().colonnes[i]});
    return r;
}

// What the rows of the preview depend on, as one string. The name, the column titles and their
// visibility are left out: changing those recomputes the rows from the data in hand, with no
// request. Control characters end the fields and entries, so two different definitions don't run
// together into the same key.
QString EtatSaisie::cleApercu() const
{
    QString k = etat().base + u'|';
    for (const ColonneEtat &c : etat().colonnes)
        k += c.chemin.join(u'>') + u'\x1f' + ColonneEtat::brut(c.pied) + u'\x1e';
    k += u'|';
    for (const FiltreEtat &f : etat().filtres)
        k += f.id + u'\x1f' + f.colonne + u'\x1f' + f.op + u'\x1f' + f.valeur + u'\x1e';
    k += u'|';
    for (const TriEtat &t : etat().tris) {
        k += t.colonne + (t.desc ? u"<"_s : u">"_s);
        if (t.separateur)
            k += QString::asprintf("%d%d%d%d", t.separateur->entete, t.separateur->pied,
                                   t.separateur->suite, t.separateur->saut);
        k += u'\x1e';
    }
    return k + u'|' + (m_depuisListe ? u"true"_s : u"false"_s);
}

// A date filter on "2024-03-05" reads "5 mars 2024"; text that is no such date is shown as it
// stands. A filter whose column is no longer in the report reads "?".
QString EtatSaisie::texteFiltre(const EtatSpec &etat, const FiltreEtat &filtre)
{
    for (const ColonneEtat &c : etat.colonnes)
        if (c.id == filtre.colonne) {
            QString t = c.titre + u' ' + FiltreEtat::libelle(filtre.op);
            if (!FiltreEtat::sansValeur(filtre.op)) {
                QString valeur = filtre.valeur;
                // A date is shown as the day it names, never through a time zone.
                if (c.genre == u"date") {
                    if (const auto d = QDate::fromString(filtre.valeur, u"yyyy-MM-dd"_s); d.isValid())
                        valeur = QLocale(QLocale::French, QLocale::France).toString(d, u"d MMM yyyy"_s);
                } else if (c.genre == u"booleen") {
                    valeur = filtre.valeur == u"1" ? u"oui"_s : u"non"_s;
                }
                t += u' ' + valeur;
            }
            return t;
        }
    return u"?"_s;
}

// With 1200 rows of which 50 came, "1200 lignes — aperçu des 50 premières"; with 0 or 1 the
// singular, as French has it.
QString EtatSaisie::legendeApercu(qint64 nombre, qsizetype recues)
{
    QString t = QString::number(nombre) + (nombre >= 2 ? u" lignes"_s : u" ligne"_s);
    if (recues < nombre)
        t += u" — aperçu des "_s + QString::number(recues) + u" premières"_s;
    return t;
}

// Called with at least 1: the singular sentence names no number.
QString EtatSaisie::texteCellulesCoupees(int nombre)
{
    return nombre >= 2 ? u"Classeur écrit : "_s + QString::number(nombre)
                             + u" textes dépassaient 32 767 caractères, la limite d'une cellule ; ils y sont coupés et finissent par « … »."_s
                       : u"Classeur écrit : un texte dépassait 32 767 caractères, la limite d'une cellule ; il y est coupé et finit par « … »."_s;
}

// The source of the rows first, then one part per filter. The export puts this text in the file,
// so it has to be taken together with the definition it describes.
QString EtatSaisie::sousTitre() const
{
    QStringList parties;
    if (idsDonnees())
        parties.append(u"Liste affichée ("_s + QString::number(m_fenetre.ids.size()) + u" fiches)"_s);
    else
        parties.append(ColonneSpec::ongletDeTable(etat().base));
    for (const FiltreEtat &f : etat().filtres)
        parties.append(texteFiltre(etat(), f));
    return parties.join(u" · "_s);
}

// The single way in for edits of the definition. One that changes nothing stops here, without a
// signal or a request. The rows are rebuilt at once from the data already received, then
// relancerApercu decides whether the server must be asked.
void EtatSaisie::modifier(const EtatSpec &etat)
{
    // The definition shown while the stored one loads would be replaced, and its edits lost.
    if (!pret() || etat == this->etat())
        return;
    setV(etat);
    installerLignes();
    Q_EMIT etatChange();
    relancerApercu();
}

// The choice is part of the preview's key, so changing it brings new rows.
void EtatSaisie::definirDepuisListe(bool oui)
{
    if (oui == m_depuisListe)
        return;
    m_depuisListe = oui;
    Q_EMIT etatChange();
    relancerApercu();
}

void EtatSaisie::choisirColonne(const QString &id)
{
    if (id == m_choisie)
        return;
    m_choisie = id;
    Q_EMIT choisieChange();
}

bool EtatSaisie::avance()
{
    return Reglages::valeur(u"etat.avance"_s, false).toBool();
}

void EtatSaisie::definirAvance(bool oui)
{
    Reglages::ecrire(u"etat.avance"_s, oui);
}

bool EtatSaisie::estCoche(const QStringList &chemin) const
{
    return std::any_of(etat().colonnes.begin(), etat().colonnes.end(),
                       [&](const ColonneEtat &c) { return c.chemin == chemin; });
}

// A column is known here by its path, its filters and sorts by its id. Removing it takes these
// along, or they would point at nothing.
void EtatSaisie::basculerColonne(const QStringList &chemin, const QString &genre)
{
    if (!pret())
        return;
    EtatSpec e = etat();
    for (qsizetype i = 0; i < e.colonnes.size(); ++i)
        if (e.colonnes[i].chemin == chemin) {
            const QString id = e.colonnes.takeAt(i).id;
            e.filtres.removeIf([&](const FiltreEtat &f) { return f.colonne == id; });
            e.tris.removeIf([&](const TriEtat &t) { return t.colonne == id; });
            modifier(e);
            // The choice follows the definition: cleared once the column is gone, and set below
            // once the new one is in place, so that a listener finds a state that matches.
            if (m_choisie == id)
                choisirColonne({});
            return;
        }
    const ColonneEtat c = ColonneEtat::nouvelle(chemin, m_arbre.libelle(chemin, e.base), genre);
    e.colonnes.append(c);
    modifier(e);
    choisirColonne(c.id);
}

// A group is a sort that carries a separator. An existing sort keeps its place and direction and
// gains one; a column already grouped is left as it is.
void EtatSaisie::grouper(const QString &colonne)
{
    EtatSpec e = etat();
    for (TriEtat &t : e.tris)
        if (t.colonne == colonne) {
            if (t.separateur)
                return;
            t.separateur = Separateur{};
            modifier(e);
            return;
        }
    e.tris.append(TriEtat{colonne, false, Separateur{}});
    modifier(e);
}

// A column already sorted keeps its rank among the sorts and its separator, and only its direction
// changes. A new sort goes last, after the existing ones.
void EtatSaisie::trier(const QString &colonne, bool descendant)
{
    EtatSpec e = etat();
    for (TriEtat &t : e.tris)
        if (t.colonne == colonne) {
            t.desc = descendant;
            modifier(e);
            return;
        }
    e.tris.append(TriEtat{colonne, descendant, std::nullopt});
    modifier(e);
}

void EtatSaisie::inverserSens(const QString &colonne)
{
    EtatSpec e = etat();
    for (TriEtat &t : e.tris)
        if (t.colonne == colonne) {
            t.desc = !t.desc;
            modifier(e);
            return;
        }
}

void EtatSaisie::retirerTri(const QString &colonne)
{
    EtatSpec e = etat();
    e.tris.removeIf([&](const TriEtat &t) { return t.colonne == colonne; });
    modifier(e);
}

// Visibility is not in the preview's key, so hiding a column rebuilds the rows without a request.
void EtatSaisie::basculerVisible(const QString &colonne)
{
    EtatSpec e = etat();
    for (ColonneEtat &c : e.colonnes)
        if (c.id == colonne) {
            c.visible = !c.visible;
            modifier(e);
            return;
        }
}

// Puts the column in front of avant, or at the end when avant is empty or unknown. Returns false
// when nothing could be moved.
bool EtatSaisie::deplacerColonne(const QString &deplacee, const QString &avant)
{
    if (deplacee.isEmpty() || deplacee == avant)
        return false;
    EtatSpec e = etat();
    const auto trouve = std::find_if(e.colonnes.begin(), e.colonnes.end(),
                                     [&](const ColonneEtat &c) { return c.id == deplacee; });
    if (trouve == e.colonnes.end())
        return false;
    const ColonneEtat c = *trouve;
    e.colonnes.erase(trouve);
    // Looked up after the removal, which shifts the positions: moving A before D in A B C D leaves
    // B C D, where D is at 2, and gives B C A D.
    const auto cible = std::find_if(e.colonnes.begin(), e.colonnes.end(),
                                    [&](const ColonneEtat &x) { return x.id == avant; });
    e.colonnes.insert(cible - e.colonnes.begin(), c);
    modifier(e);
    return true;
}

// The id decides: a known filter is replaced in its place, a new one is added at the end.
void EtatSaisie::validerFiltre(const FiltreEtat &filtre)
{
    EtatSpec e = etat();
    for (FiltreEtat &f : e.filtres)
        if (f.id == filtre.id) {
            f = filtre;
            modifier(e);
            return;
        }
    e.filtres.append(filtre);
    modifier(e);
}

void EtatSaisie::retirerFiltre(const QString &id)
{
    EtatSpec e = etat();
    e.filtres.removeIf([&](const FiltreEtat &f) { return f.id == id; });
    modifier(e);
}

QStringList EtatSaisie::tablesProposees() const
{
    QStringList r;
    const auto u = m_env.utilisateur ? m_env.utilisateur() : std::nullopt;
    if (u)
        for (const QString &onglet : ColonneSpec::ongletsVisibles(u->onglets)) {
            // "Répertoire" serves as its own table name; the other tabs go through the server's
            // table names, and one without an entry there is skipped. Two tabs on the same table
            // give it once.
            const QString table = onglet == u"Répertoire" ? onglet
                                                            : ColonneSpec::tablesServeur().value(onglet);
            if (!table.isEmpty() && table != u"Comptabilité" && !r.contains(table))
                r.append(table);
        }
    // The report's own table stays on offer even when the user's tabs don't include it, so the
    // picker can show the current choice.
    if (!r.contains(etat().base))
        r.prepend(etat().base);
    return r;
}

// Installs the empty report for the new table first, then loads the field tree, so the window
// changes at once. Does nothing when the same table is asked for a report that has no columns.
QCoro::Task<> EtatSaisie::changerTable(QString table)
{
    QPointer<EtatSaisie> moi(this);
    if (!disponible() || (table == etat().base && etat().colonnes.isEmpty()))
        co_return;
    // The report the question is about: another one installed meanwhile is not dropped.
    const Prise releve = this->releve();
    if (estModifie() && !etat().colonnes.isEmpty()) {
        if (!m_env.confirmerAbandon)
            co_return;
        // The callable is copied into the coroutine, since m_env goes away with this object if the
        // window closes while the question is open. For the same reason the test on moi must come
        // before the calls to members.
        auto confirmer = m_env.confirmerAbandon;
        if (!co_await confirmer(etat().nom) || !moi || !installee(releve) || !disponible())
            co_return;
    }
    installerEtat(EtatSpec::nouveau(table), false);
    // The rows belong to the old table; they go before installerLignes, which would otherwise lay
    // them out under the new definition.
    m_donnees.reset();
    installerLignes();
    choisirColonne({});
    Q_EMIT etatChange();
    relancerApercu();
    co_await m_arbre.charger(table);
    if (moi)
        co_await moi->chargerTablesLiees();
}

// Blank text gives no result rather than the whole tree. The text is reduced to its search key
// before it is compared.
QList<QStringList> EtatSaisie::resultatsRecherche(const QString &texte) const
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return {};
    return m_arbre.chercher(etat().base, Normalisation::cle(t), avance());
}

// The chosen column wins when it is a date, else the first date column in the report's order, even
// a hidden one.
std::optional<ColonneEtat> EtatSaisie::colonneDate() const
{
    for (const ColonneEtat &c : etat().colonnes)
        if (c.id == m_choisie && c.genre == u"date")
            return c;
    for (const ColonneEtat &c : etat().colonnes)
        if (c.genre == u"date")
            return c;
    return std::nullopt;
}

// Reads the field tree, so it finds nothing until the base table is loaded. Technical fields are
// passed over.
std::optional<QString> EtatSaisie::champDateBase() const
{
    for (const ChampEtat &c : m_arbre.champs().value(etat().base))
        if (c.genre == u"date" && !ArbreEtat::estTechnique(c.nom))
            return c.nom;
    return std::nullopt;
}

QList<PeriodeListe> EtatSaisie::periodesProposees()
{
    return {PeriodeListe::mois(-1), PeriodeListe::trimestre(-1), PeriodeListe::annee(-1)};
}

// A period becomes two filters on one date column, both bounds included. Does nothing when the
// period has no bounds, or when neither the report nor its table offers a date.
void EtatSaisie::ajouterPeriode(const PeriodeListe &periode)
{
    const auto bornes = periode.bornesTexte(m_env.aujourdhui());
    if (!bornes)
        return;
    EtatSpec e = etat();
    auto colonne = colonneDate();
    if (!colonne) {
        const auto champ = champDateBase();
        if (!champ)
            return;
        ColonneEtat c = ColonneEtat::nouvelle({*champ}, m_arbre.libelle({*champ}, e.base), u"date"_s);
        // A filter needs a column to refer to; this one is added for the filter alone, so it is
        // kept out of the printed report.
        c.visible = false;
        e.colonnes.append(c);
        colonne = c;
    }
    const QString id = colonne->id;
    // Earlier comparisons on this column go first: March followed by April would otherwise ask for
    // days within both and find none. Filters with other operators stay.
    e.filtres.removeIf([&](const FiltreEtat &f) {
        return f.colonne == id
               && QStringList{u"="_s, u">"_s, u">="_s, u"<"_s, u"<="_s}.contains(f.op);
    });
    e.filtres.append(FiltreEtat{uuid(), id, u">="_s, bornes->first});
    e.filtres.append(FiltreEtat{uuid(), id, u"<="_s, bornes->second});
    modifier(e);
}

// An unchanged key means the rows in hand still fit. Otherwise the running request is cancelled at
// once, since its reply would answer the old definition, and the new one waits for the timer.
void EtatSaisie::relancerApercu()
{
    const QString cle = cleApercu();
    if (cle == m_cleApercu)
        return;
    m_cleApercu = cle;
    m_apercu.annuler();
    m_minuterie.start();
}

void EtatSaisie::abandonner()
{
    if (etat() == charge())
        return;
    FicheEnCoursDe<EtatSpec>::abandonner();
    installerLignes();
    Q_EMIT etatChange();
    relancerApercu();
}

// m_stocke is set before the definition is installed, so that anything the installation sets off
// already gets the right answer from estModifie.
void EtatSaisie::installerEtat(const EtatSpec &etat, bool stocke)
{
    m_stocke = stocke;
    installer(0, etat.id, etat);
}

// Lays out the data in hand again, without a request; with none, the preview becomes empty.
// Listeners are told in both cases.
void EtatSaisie::installerLignes()
{
    m_lignes =
        m_donnees ? EtatLignes::lignes(etat(), *m_donnees, colonnesVisibles(),
                                       m_env.monnaie ? m_env.monnaie() : FormatMonnaie::parDefaut())
                  : QList<LigneEtat>();
    Q_EMIT apercuChange();
}

// Drops the preview mark even when the text is the same. chargerApercu therefore sets the mark
// after calling this, not before.
void EtatSaisie::definirErreur(std::optional<QString> erreur)
{
    m_erreurApercu = false;
    if (erreur == m_erreur)
        return;
    m_erreur = std::move(erreur);
    Q_EMIT erreurChange();
}

QCoro::Task<> EtatSaisie::chargerTablesLiees()
{
    QPointer<EtatSaisie> moi(this);
    const QString base = etat().base;
    // A copy, because the loads awaited in the loop add to the tree this list comes from.
    const QList<ChampEtat> champs = m_arbre.champs().value(base);
    for (const ChampEtat &c : champs)
        if (c.lien) {
            co_await m_arbre.charger(c.lien->table);
            if (!moi)
                co_return;
        }
}

// Loads the tables the report's columns pass through. The definition is taken by value: the caller
// goes on at the first wait, and a reference could be dead afterwards.
QCoro::Task<> EtatSaisie::chargerChemins(EtatSpec etat)
{
    QPointer<EtatSaisie> moi(this);
    co_await m_arbre.charger(etat.base);
    if (!moi)
        co_return;
    for (const ColonneEtat &c : std::as_const(etat.colonnes)) {
        QString table = etat.base;
        // The last name of a path is a field and opens no table, hence i + 1: a path of three
        // names loads two tables, one of a single name none. A link that can't be resolved ends
        // that path, and the next column is tried.
        for (qsizetype i = 0; moi && i + 1 < c.chemin.size(); ++i) {
            const auto cible = m_arbre.tableCible({c.chemin[i]}, table);
            if (!cible)
                break;
            table = *cible;
            co_await m_arbre.charger(table);
        }
        if (!moi)
            co_return;
    }
    co_await chargerTablesLiees();
}

// Loads the field tree first, then the stored reports, then picks the one the window was opened
// for. The list is fetched for a new report too, as estStocke reads it.
QCoro::Task<> EtatSaisie::ouvrir()
{
    QPointer<EtatSaisie> moi(this);
    const qint64 s = societe();
    m_arbre.definirSociete(s);
    co_await m_arbre.charger(etat().base);
    if (!moi)
        co_return;
    co_await chargerTablesLiees();
    if (!moi)
        co_return;
    QList<EtatSpec> etats;
    const Origine origine = m_origine.valeur();
    try {
        etats = co_await EtatService::shared().chargerListe(origine);
    } catch (const APIError &) {
        // The window stays on its new report: nothing to show.
    }
    if (!moi)
        co_return;
    m_etats = etats;
    Q_EMIT listeChange();
    // Still not ready means nothing was installed during the waits; a report put in place
    // meanwhile is not replaced.
    if (m_fenetre.id && !pret()) {
        const auto trouve = std::find_if(m_etats.cbegin(), m_etats.cend(),
                                         [&](const EtatSpec &e) { return e.id == *m_fenetre.id; });
        if (trouve != m_etats.cend()) {
            choisir(*trouve);
        } else {
            // Not stored (or the list failed): the window goes on with a new report.
            installerEtat(etat(), false);
            Q_EMIT etatChange();
        }
    }
    // Started directly: relancerApercu would find the key unchanged since the constructor when the
    // report is a new one, and do nothing.
    m_minuterie.start();
}

void EtatSaisie::choisir(const EtatSpec &etat)
{
    installerEtat(etat, true);
    m_donnees.reset();
    installerLignes();
    choisirColonne({});
    Q_EMIT etatChange();
    relancerApercu();
    // Not awaited: the task runs on its own, and its checks on moi end it if the window closes.
    chargerChemins(etat);
}

// Returns true only when the report was stored and nothing in it is left unsaved. A copy gets a
// new id and name before it is sent, so the server keeps it beside the original.
QCoro::Task<bool> EtatSaisie::enregistrer(bool copie, bool fermer)
{
    QPointer<EtatSaisie> moi(this);
    // The definition as it is now, before anything waits: only this goes to the server.
    const std::optional<Instantane> envoi = prendre();
    if (!envoi)
        co_return false;
    EtatSpec s = envoi->valeurs;
    if (copie) {
        s.id = uuid();
        s.nom = u"Copie de "_s + s.nom;
    }
    QList<EtatSpec> etats;
    try {
        etats = co_await EtatService::shared().enregistrer(envoi->prise.origine, s);
    } catch (...) {
        if (moi)
            moi->definirErreur(message(std::current_exception(), u"État non enregistré"_s));
        co_return false;
    }
    if (!moi)
        co_return false;
    // The list is up to date whichever report the window shows by now, so it is taken before the
    // test that may end the method.
    m_etats = etats;
    Q_EMIT listeChange();
    if (!toujours(envoi->prise))
        co_return false;
    // The server's version of the report becomes the reference for later edits; if the reply lacks
    // it, the one that was sent.
    EtatSpec stocke = s;
    for (const EtatSpec &e : std::as_const(etats))
        if (e.id == s.id)
            stocke = e;
    definirErreur(std::nullopt);
    if (copie) {
        // The window goes on with the copy; what was typed while it was sent stays an edit.
        EtatSpec courant = etat();
        installerEtat(stocke, true);
        if (courant != envoi->valeurs) {
            // The later edits are moved onto the copy: its id, or the next save would go to the
            // original, and its name, unless the user typed another in the meantime. Set after the
            // installation, they count as unsaved.
            courant.id = stocke.id;
            if (courant.nom == envoi->valeurs.nom)
                courant.nom = stocke.nom;
            setV(courant);
        }
    } else {
        // Edited while the request ran: the edits stay, and they are not saved yet.
        m_stocke = true;
        marquerEnregistre(*envoi, stocke);
    }
    // Free before the preview it starts again and the close it may ask for.
    envoi->prise.occupation.liberer();
    installerLignes();
    Q_EMIT etatChange();
    relancerApercu();
    // Worked out after the edits were merged: one made during the request keeps the window open
    // even if closing was asked for.
    const bool propre = !estModifie();
    if (fermer && propre)
        Q_EMIT fermetureDemandee();
    co_return propre;
}

QCoro::Task<> EtatSaisie::supprimer()
{
    QPointer<EtatSaisie> moi(this);
    if (!m_env.confirmerSuppression)
        co_return;
    // The report the user asked to delete, whatever is installed once the question is answered.
    const std::optional<Prise> prise = commencer();
    if (!prise)
        co_return;
    const QString libelle = u"état « "_s + etat().nom + u" »"_s;
    // Copied for the same reason as in changerTable: the question may outlast this object.
    auto confirmer = m_env.confirmerSuppression;
    const bool oui = co_await confirmer(libelle);
    if (!moi)
        co_return;
    // The session may have moved while the question was open.
    if (!oui || !toujours(*prise) || !m_origine.autoriser())
        co_return;
    QList<EtatSpec> etats;
    try {
        etats = co_await EtatService::shared().supprimer(prise->origine, prise->code);
    } catch (...) {
        if (moi)
            moi->definirErreur(message(std::current_exception(), u"Suppression impossible"_s));
        co_return;
    }
    if (!moi)
        co_return;
    m_etats = etats;
    // The window goes on with an unsaved report holding the same definition.
    if (toujours(*prise, false)) {
        EtatSpec nouveau = etat();
        // With a fresh id a later save makes a new record, and estStocke no longer finds the
        // report in the list.
        nouveau.id = uuid();
        installerEtat(nouveau, false);
    }
    // Released before the signals, so that their listeners find the report free.
    prise->occupation.liberer();
    Q_EMIT listeChange();
    Q_EMIT etatChange();
}

// Asks for the rows of the current definition. At most one request counts: each start replaces the
// last, and a reply whose token no longer holds is dropped without touching m_chargement, which by
// then belongs to the newer request.
QCoro::Task<> EtatSaisie::chargerApercu()
{
    QPointer<EtatSaisie> moi(this);
    m_apercuEnAttente = false;
    // A preview that will not be asked ends the one running: its reply would be stale, and the
    // busy mark must not wait for it.
    const auto arreter = [this] {
        m_apercu.annuler();
        m_chargement = false;
    };
    // Without a column or a company there is nothing to ask, and the old rows are cleared as well.
    if (etat().colonnes.isEmpty() || societe() <= 0) {
        arreter();
        m_donnees.reset();
        installerLignes();
        co_return;
    }
    // Away from the origin the preview shown stays; it is asked again on the session's return.
    if (!m_origine.valide()) {
        arreter();
        m_apercuEnAttente = true;
        Q_EMIT apercuChange();
        co_return;
    }
    const Origine origine = m_origine.valeur();
    const TacheCle::Jeton jeton = m_apercu.demarrer();
    m_chargement = true;
    Q_EMIT apercuChange();
    // 50 rows are asked for a plain report and 500 for one with breaks; legendeApercu tells the
    // user when fewer came than exist.
    const int limite = etat().ruptures().isEmpty() ? 50 : 500;
    const EtatSpec etat = v();
    const auto ids = idsDonnees();
    try {
        DonneesEtat d = co_await EtatService::shared().donnees(origine, etat, ids, limite);
        if (!moi || !jeton)
            co_return;
        m_donnees = std::move(d);
        m_chargement = false;
        // A loaded preview clears only its own earlier failure: an export or save error stays shown.
        if (m_erreurApercu)
            definirErreur(std::nullopt);
        installerLignes();
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        m_chargement = false;
        definirErreur(message(std::current_exception(), u"Aperçu impossible"_s));
        // After definirErreur, which resets it; set before, the message would survive the next
        // preview that succeeds.
        m_erreurApercu = true;
        Q_EMIT apercuChange();
    }
}

// Fetches the rows, builds the file on a worker thread, then writes it. From the moment m_export
// is set, the ways out that leave the object alive call fin, or the window would stay marked as
// exporting.
QCoro::Task<> EtatSaisie::exporter(Format format)
{
    QPointer<EtatSaisie> moi(this);
    if (!pret() || !m_origine.autoriser())
        co_return;
    m_export = true;
    Q_EMIT exportChange();
    // Holds the guarded pointer rather than this, so it can be called even when the window closed
    // during a wait.
    const auto fin = [moi] {
        if (moi) {
            moi->m_export = false;
            Q_EMIT moi->exportChange();
        }
    };
    // Everything the file is made of is taken at the press: the designer stays editable while
    // the rows are on their way, and the file is the definition that was exported.
    const Origine origine = m_origine.valeur();
    const EtatSpec etat = v();
    const auto ids = idsDonnees();
    const QList<EtatLignes::Colonne> colonnes = colonnesVisibles();
    const QString titre = sousTitre();
    const FormatMonnaie monnaie = m_env.monnaie ? m_env.monnaie() : FormatMonnaie::parDefaut();
    DonneesEtat donnees;
    try {
        // Passes 0 where the preview passes its limit of 50 or 500 rows.
        donnees = co_await EtatService::shared().donnees(origine, etat, ids, 0);
    } catch (...) {
        if (moi)
            moi->definirErreur(message(std::current_exception(), u"Export impossible"_s));
        fin();
        co_return;
    }
    if (!moi)
        co_return;
    ExportEtat::Contenu contenu{etat, colonnes, donnees, origine.nomSociete, monnaie, titre};
    // The writers run off the main thread on their own copy; the bundled faces are registered
    // here first, on the main thread.
    PolicesDocument::installer();
    // The worker writes the count and this coroutine reads it after the wait, once the future has
    // finished, so the two don't touch it at the same time.
    auto coupees = std::make_shared<int>(0);
    QFuture<std::variant<QByteArray, ExportEtat::Echec>> travail =
        QtConcurrent::run([contenu, format, pdf = m_env.pdf, coupees]() -> std::variant<QByteArray, ExportEtat::Echec> {
            switch (format) {
            case Format::pdf:
                // A missing writer, no result and an empty result all give the same failure, so an
                // empty PDF is not written.
                if (auto p = pdf ? pdf(contenu) : std::nullopt; p && !p->isEmpty())
                    return *p;
                return ExportEtat::Echec{u"Export impossible : le PDF n'a pas pu être produit."_s};
            case Format::xlsx:
                return ExportEtat::xlsx(contenu, *coupees);
            case Format::csv:
                return ExportEtat::csv(contenu);
            }
            return ExportEtat::Echec{u"Export impossible"_s};
        });
    const auto produit = co_await travail;
    if (!moi)
        co_return;
    if (const auto *echec = std::get_if<ExportEtat::Echec>(&produit)) {
        definirErreur(echec->message);
        fin();
        co_return;
    }
    const QByteArray &octets = std::get<QByteArray>(produit);
    QString base = etat.nom;
    // A slash in the report's name would be read as a folder: "Ventes 01/2024" gives "Ventes
    // 01-2024".
    base.replace(u'/', u'-').replace(u':', u'-');
    QString erreur;
    // A PDF goes to the private folder and is opened in the viewer; the other formats go to the
    // export folder and are shown in the file manager.
    if (format == Format::pdf) {
        const QString dossier = DossierPrive::chemin();
        const QString chemin = dossier + u'/' + DossierPrive::nomPropre(base, u"pdf"_s);
        if (dossier.isEmpty() || !ecrire(chemin, octets, erreur)) {
            // A missing private folder leaves erreur empty, as nothing was tried, and the general
            // message is used.
            definirErreur(erreur.isEmpty() ? u"Export impossible"_s : erreur);
            fin();
            co_return;
        }
        // Set before the viewer is tried: the file exists even if nothing opens it, and the
        // message then gives its path.
        m_dernierFichier = chemin;
        if (!m_env.ouvrir || !m_env.ouvrir(QUrl::fromLocalFile(chemin)))
            definirErreur(u"Aucune visionneuse PDF n'a ouvert "_s + chemin);
    } else {
        const QString extension = format == Format::xlsx ? u"xlsx"_s : u"csv"_s;
        const QString dossier = m_env.dossierExports ? m_env.dossierExports() : QDir::tempPath();
        QDir().mkpath(dossier);
        const QString nom = DossierPrive::nomPropre(base, extension);
        // The name without its extension and the dot, hence the + 1. If "Ventes.xlsx" exists the
        // loop tries "Ventes 2.xlsx", then "Ventes 3.xlsx", so an earlier export isn't
        // overwritten.
        const QString racine = nom.chopped(extension.size() + 1);
        QString chemin = dossier + u'/' + nom;
        for (int n = 2; QFile::exists(chemin); ++n)
            chemin = dossier + u'/' + racine + u' ' + QString::number(n) + u'.' + extension;
        if (!ecrire(chemin, octets, erreur)) {
            definirErreur(erreur);
            fin();
            co_return;
        }
        m_dernierFichier = chemin;
        // A notice rather than a failure: the workbook is written, and the error line tells that
        // texts were cut. The CSV branch leaves the count at 0.
        if (*coupees > 0)
            definirErreur(texteCellulesCoupees(*coupees));
        if (m_env.montrer)
            m_env.montrer(chemin);
    }
    fin();
}

#include "moc_EtatSaisie.cpp"
