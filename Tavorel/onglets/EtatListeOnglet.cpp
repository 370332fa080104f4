/*
 * Keeps the state of one tab's list: its rows, their sort, filters, search and selection, and
 * publishes shown ids, selection and loading mark to the shared GestionState. afficher installs
 * cached rows and then calls charger for fresh ones; both go through installer, which raises the
 * row version and runs appliquerFiltres, and appliquerRecherche then works out what is shown.
 * Sorting, analysis and search texts run on worker threads. A coroutine that comes back from a
 * wait checks that the object still lives and that its token, company or row version still holds
 * before it writes.
 */
#include "onglets/EtatListeOnglet.h"

#include "onglets/ChampsLibres.h"
#include "onglets/DistinctsOnglet.h"
#include "onglets/PeresDetail.h"
#include "onglets/SectionsRedaction.h"
#include "onglets/TriLignes.h"

#include "gestion/OrigineFiche.h"
#include "listes/ListeService.h"
#include "listes/ModeleListe.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIError.h"
#include "Annulation.h"
#include "CacheStore.h"
#include "TacheDetachee.h"

#include <algorithm>

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

// The keys made for the sort stay in `cles` for the next sorts of the same rows.
QCoro::Task<std::vector<qsizetype>> trierEnFond(std::shared_ptr<TriLignes::Cles> cles,
                                                QList<TriCle> tri)
{
    // The worker holds its own share of the keys, so they outlive a list that resets m_cles or is
    // destroyed during the sort.
    const QFuture<std::vector<qsizetype>> f =
        QtConcurrent::run([cles = std::move(cles), tri = std::move(tri)] {
            return cles->trier(tri);
        });
    co_return co_await f;
}

} // namespace

EtatListeOnglet::EtatListeOnglet(QString onglet, Environnement environnement, QObject *parent)
    : QObject(parent), m_onglet(std::move(onglet)), m_env(std::move(environnement))
{
    // This hold on gestion is the one tested where GestionState may already be gone, as in the
    // destructor.
    m_gardeGestion = m_env.gestion;
    m_contexte.onglet = m_onglet;
    m_tri = ColonneSpec::triParDefaut(m_onglet);
    m_pauseRecherche.setSingleShot(true);
    // Each text change restarts the single-shot timer: letters typed at 0, 100 and 200 ms give one
    // search, at 350 ms. It calls appliquerRecherche, so the filtered rows are reused.
    m_pauseRecherche.setInterval(150);
    connect(&m_pauseRecherche, &QTimer::timeout, this, &EtatListeOnglet::appliquerRecherche);

    GestionState *g = m_env.gestion;
    // These signals name the tab they concern; a change made for another tab does not refilter
    // this list.
    const auto pourMoi = [this](const QString &onglet) {
        if (onglet == m_onglet)
            appliquerFiltres();
    };
    connect(g, &GestionState::texteChange, this, [this] { m_pauseRecherche.start(); });
    connect(g, &GestionState::filtresParOngletChange, this, pourMoi);
    connect(g, &GestionState::reductionsChange, this, pourMoi);
    connect(g, &GestionState::filtresOngletChange, this, pourMoi);
    connect(g, &GestionState::criteresListeChange, this, pourMoi);
    connect(g, &GestionState::prefsFiltresChange, this, &EtatListeOnglet::appliquerFiltres);
    connect(g, &GestionState::comptaChange, this, [this] {
        if (m_onglet == u"Comptabilité"_s)
            appliquerFiltres();
    });
    connect(g, &GestionState::planComptableChange, this, [this] {
        if (m_onglet == u"Plan comptable"_s)
            appliquerFiltres();
    });
    connect(g, &GestionState::triDemandeChange, this, [this] {
        const auto &d = m_env.gestion->triDemande();
        // The request replaces the whole sort by its single key; one meant for another tab is
        // ignored.
        if (d && d->onglet == m_onglet)
            setTri({TriCle{d->cle, d->descendant ? TriCle::Ordre::decroissant
                                                 : TriCle::Ordre::croissant}});
    });
    if (m_env.auth)
        connect(m_suivi, &SuiviSession::suivre, this, &EtatListeOnglet::societeChange);
    // The management window's list selection is the tab in front's: this list's ids are never
    // offered to another tab's toolbar or reports.
    connect(g, &GestionState::ongletActifChange, this, &EtatListeOnglet::publierSelection);
    // The selection is still empty here, so a tab already in front hands GestionState an empty
    // one.
    publierSelection();
    // A record window moved on through this list's rows: the list shows where it went.
    connect(g, &GestionState::ficheSuivie, this, [this](const QString &onglet, qint64 id) {
        // An id that the filters hide leaves the selection as it is.
        if (onglet == m_onglet && idsAffiches().contains(id))
            setSelection({id});
    });
    // The free fields forgotten with the former company are asked again for the new one.
    connect(g, &GestionState::sousChampsChange, this, [this](const QString &table) {
        // The last test lets a signal about fields already present pass without a new request.
        if (m_affichee && table == ColonneSpec::tablesServeur().value(m_onglet) &&
            !m_env.gestion->sousChamps().contains(table))
            lancerDetache(chargerSousChamps());
    });
    if (m_onglet == u"Rédactionnels"_s) {
        connect(g, &GestionState::listesFiltresChange, this,
                &EtatListeOnglet::listesRedactionChange);
        connect(g, &GestionState::prefsFiltresChange, this,
                &EtatListeOnglet::listesRedactionChange);
        // Starting values for listesRedactionChange to compare with; without them its first call
        // could take unchanged lists for new ones.
        m_sections = SectionsRedaction::sections(*g);
        for (const auto &t : SectionsRedaction::themes(*g, m_contexte.sectionRedaction))
            m_themes.append(t.code);
        m_contexte.themesRedaction = m_themes;
    }
}

// Rebuilds the sections and theme codes and stops when both equal the stored ones, so a preference
// change that leaves them alone goes no further here.
void EtatListeOnglet::listesRedactionChange()
{
    const auto sections = SectionsRedaction::sections(*m_env.gestion);
    QStringList themes;
    for (const auto &t : SectionsRedaction::themes(*m_env.gestion, m_contexte.sectionRedaction))
        themes.append(t.code);
    if (sections == m_sections && themes == m_themes)
        return;
    m_sections = sections;
    bool existe = false;
    for (const auto &s : sections)
        existe = existe || s.first == m_contexte.sectionRedaction;
    if (!existe) {
        // The chosen section has disappeared. The themes were read for it, so they go too, and the
        // list falls back on "menus".
        m_contexte.sectionRedaction = u"menus"_s;
        themes.clear();
    }
    // A chosen theme does not outlive its list: any change in the codes drops it, even when its
    // own code is still there.
    if (!existe || themes != m_themes)
        m_contexte.themeChoisi.reset();
    m_themes = themes;
    m_contexte.themesRedaction = themes;
    Q_EMIT sectionsChange();
    appliquerFiltres();
}

// Requests the categories and, when the section is one of them, its themes. The section is matched
// on the code but the list is named by the label: code "12" with label "Vins" answers to section
// "cat-12" and asks for "Rédactionnel Thèmes Vins". Nothing is awaited; listesRedactionChange
// rereads the lists when listesFiltresChange is emitted.
void EtatListeOnglet::chargerListesRedaction()
{
    const qint64 s = idSociete();
    if (s < 1)
        return;
    lancerDetache(m_env.gestion->valeursListe(u"Rédactionnel Catégories"_s, true, s));
    for (const auto &c : SectionsRedaction::categories(*m_env.gestion))
        if (u"cat-"_s + c.code == m_contexte.sectionRedaction)
            lancerDetache(
                m_env.gestion->valeursListe(u"Rédactionnel Thèmes "_s + c.libelle, true, s));
}

void EtatListeOnglet::choisirSection(const QString &section)
{
    // The context takes the new section before chargerListesRedaction runs, since that method
    // picks the theme list to request from it. Themes already known are used at once.
    m_contexte.sectionRedaction = section;
    m_contexte.themeChoisi.reset();
    m_themes.clear();
    for (const auto &t : SectionsRedaction::themes(*m_env.gestion, section))
        m_themes.append(t.code);
    m_contexte.themesRedaction = m_themes;
    chargerListesRedaction();
    Q_EMIT sectionsChange();
    appliquerFiltres();
}

void EtatListeOnglet::choisirTheme(const QString &code)
{
    m_contexte.themeChoisi = code;
    Q_EMIT sectionsChange();
    appliquerFiltres();
}

EtatListeOnglet::~EtatListeOnglet()
{
    // A list that goes away while it loads leaves no trace of its loading, nor its selection.
    if (m_gardeGestion) {
        marquerChargement(false);
        if (!m_selection.isEmpty() && m_gardeGestion->selections().liste == m_selection)
            m_gardeGestion->selectionnerListe({});
    }
}

// GestionState has one list selection for all tabs. A tab that is not in front clears it only when
// it equals its own, so a selection published by another tab stays. The destructor follows the
// same rule.
void EtatListeOnglet::publierSelection()
{
    if (actif())
        m_env.gestion->selectionnerListe(m_selection);
    else if (!m_selection.isEmpty() && m_env.gestion->selections().liste == m_selection)
        m_env.gestion->selectionnerListe({});
}

// A service given in the environment takes precedence over the shared one; aujourdhui treats the
// day the same way, with GestionState's as its fallback.
ListeService &EtatListeOnglet::service() const
{
    return m_env.service ? *m_env.service : ListeService::shared();
}

QDate EtatListeOnglet::aujourdhui() const
{
    return m_env.aujourdhui ? m_env.aujourdhui() : m_env.gestion->aujourdhui();
}

void EtatListeOnglet::setRemisesArchivees(bool archivees)
{
    if (m_contexte.remisesArchivees == archivees)
        return;
    m_contexte.remisesArchivees = archivees;
    // The selection is emptied outright here, where other filter changes keep the selected rows
    // that are still shown.
    setSelection({});
    appliquerFiltres();
}

// 0 stands for no company; the loading methods test for an id below 1 and ask nothing.
qint64 EtatListeOnglet::idSociete() const
{
    return m_env.auth && m_env.auth->societe() ? m_env.auth->societe()->id : 0;
}

std::optional<Origine> EtatListeOnglet::origine() const
{
    std::optional<Origine> o = m_env.auth ? OrigineFiche::courante(*m_env.auth) : std::nullopt;
    // Between a change of company in the session and the reset in afficher, the rows still belong
    // to the former one. No origin is given then, so their ids are not paired with the new
    // company.
    if (!o || o->societe != m_societeAffichee)
        return std::nullopt;
    return o;
}

bool EtatListeOnglet::actif() const
{
    return m_env.gestion->ongletActif() == m_onglet;
}

const QList<SousChamp> &EtatListeOnglet::sousChampsOnglet() const
{
    // Static because the method returns a reference: a local empty list would be gone once the
    // call ends.
    static const QList<SousChamp> aucun;
    const QString table = ColonneSpec::tablesServeur().value(m_onglet);
    const auto it = m_env.gestion->sousChamps().constFind(table);
    return it == m_env.gestion->sousChamps().cend() ? aucun : *it;
}

QList<qint64> EtatListeOnglet::idsAffiches() const
{
    QList<qint64> ids;
    if (!m_snapshot)
        return ids;
    ids.reserve(qsizetype(m_lignes.size()));
    // m_lignes holds row numbers of the snapshot, not ids, in displayed order; the ids come out in
    // that order.
    for (const qsizetype l : m_lignes)
        ids.append(m_snapshot->lignes.id(l));
    return ids;
}

QList<EtatListeOnglet::FicheImpression>
EtatListeOnglet::fichesImpression(const QSet<qint64> &ids) const
{
    QList<FicheImpression> r;
    if (!m_snapshot)
        return r;
    const TableLignes &t = m_snapshot->lignes;
    // Walking the shown rows rather than the ids keeps the order on screen. A selected row that is
    // hidden, or that has no Code, is left out.
    for (const qsizetype l : m_lignes) {
        const QString code = t.texte(l, u"Code"_s);
        if (!ids.contains(t.id(l)) || code.isEmpty())
            continue;
        FicheImpression f{code, t.texte(l, u"Numéro"_s), ModeleListe::nomLie(*m_snapshot, l), t.id(l),
                          ModeleListe::idLie(*m_snapshot, l)};
        // The first non-empty column wins, and only if the name is still empty: with no Nom, a row
        // that has both Désignation and Titre takes Désignation.
        for (const QString &c : {u"Nom"_s, u"Désignation"_s, u"Titre"_s})
            if (f.nom.isEmpty())
                f.nom = t.texte(l, c);
        r.append(f);
    }
    return r;
}

EnvoiMail::Document EtatListeOnglet::documentMail(qint64 id, const QString &cleClient) const
{
    // These values stand when the row is not found: id 42 reads "Fiche 42". With the Numéro "F7"
    // the label becomes "N° F7", and a client cell that is not a number leaves idClient as it
    // started.
    EnvoiMail::Document d{id, u"Fiche "_s + QString::number(id), 0};
    if (!m_snapshot)
        return d;
    const TableLignes &t = m_snapshot->lignes;
    for (qsizetype l = 0; l < t.taille(); ++l) {
        if (t.id(l) != id)
            continue;
        const QString numero = t.texte(l, u"Numéro"_s);
        if (!numero.isEmpty())
            d.libelle = u"N° "_s + numero;
        const TableLignes::Cellule *client = t.cellule(l, t.colonne(cleClient));
        if (client && client->cas == TableLignes::Cas::nombre)
            d.idClient = LigneBrute::entierTronque(client->nombre);
        break;
    }
    return d;
}

QList<EnvoiMail::Document> EtatListeOnglet::documentsMail(const QSet<qint64> &ids) const
{
    QList<qint64> ordre(ids.cbegin(), ids.cend());
    // QSet has no defined order; sorting makes the same selection give the same order of
    // documents.
    std::sort(ordre.begin(), ordre.end());
    const QString cleClient = m_onglet == u"Achats"_s ? u"Id Fournisseur"_s : u"Id Client"_s;
    QList<EnvoiMail::Document> documents;
    for (const qint64 id : std::as_const(ordre))
        documents.append(documentMail(id, cleClient));
    return documents;
}

// The set is shared by the tabs, so this one adds or removes its own name in a copy and writes it
// back only if that changed something.
void EtatListeOnglet::marquerChargement(bool enCours)
{
    QSet<QString> l = m_env.gestion->listesEnChargement();
    const bool change = enCours ? !l.contains(m_onglet) : l.contains(m_onglet);
    if (enCours)
        l.insert(m_onglet);
    else
        l.remove(m_onglet);
    if (change)
        m_env.gestion->setListesEnChargement(l);
}

void EtatListeOnglet::definirErreur(const std::optional<QString> &erreur)
{
    if (m_erreur == erreur)
        return;
    m_erreur = erreur;
    Q_EMIT erreurChange();
}

void EtatListeOnglet::setTri(const QList<TriCle> &tri)
{
    if (tri == m_tri)
        return;
    m_tri = tri;
    // Without an order, appliquerRecherche starts a sort and returns; the rows on screen keep
    // their former order until it is done.
    m_triees.reset();
    Q_EMIT triChange();
    appliquerFiltres();
}

// Only the first key counts. With Date then Nom both ascending, Date gives Date descending alone,
// while Nom gives Nom ascending alone.
void EtatListeOnglet::trierPar(const QString &cle)
{
    QList<TriCle> tri = m_tri;
    if (!tri.isEmpty() && tri.first().cle == cle) {
        tri.first().ordre = tri.first().ordre == TriCle::Ordre::croissant
                                ? TriCle::Ordre::decroissant
                                : TriCle::Ordre::croissant;
        tri = {tri.first()};
    } else {
        tri = {TriCle{cle, TriCle::Ordre::croissant}};
    }
    setTri(tri);
}

void EtatListeOnglet::setSelection(const QSet<qint64> &ids)
{
    // An equal set stops here, so an unchanged selection emits nothing. Otherwise the tab in front
    // updates GestionState before the signal, and a listener finds the same ids in both places.
    if (ids == m_selection)
        return;
    m_selection = ids;
    if (actif())
        m_env.gestion->selectionnerListe(ids);
    Q_EMIT selectionChange();
}

void EtatListeOnglet::lancerTri()
{
    if (!m_snapshot)
        return;
    // The keys are made once per set of rows and shared by later sorts; a change of sort resets
    // m_triees but not m_cles.
    if (!m_cles)
        m_cles = std::make_shared<TriLignes::Cles>(m_snapshot->lignes);
    const TacheCle::Jeton jeton = m_tacheTri.demarrer();
    const QList<TriCle> tri = m_tri;
    const quint64 version = m_versionSnapshot;
    QPointer<EtatListeOnglet> moi(this);
    // The lambda captures nothing and takes parameters because it is a coroutine: parameters are
    // kept in its frame across the wait, while captures would vanish with the temporary lambda.
    lancerDetache([](QPointer<EtatListeOnglet> moi, TacheCle::Jeton jeton,
                     std::shared_ptr<TriLignes::Cles> cles, QList<TriCle> tri,
                     quint64 version) -> QCoro::Task<> {
        QCoro::Task<std::vector<qsizetype>> tache = trierEnFond(std::move(cles), tri);
        std::vector<qsizetype> ordre = co_await std::move(tache);
        // Only a sort of the rows and keys in place now is installed.
        if (!moi || !jeton || moi->m_tri != tri || moi->m_versionSnapshot != version)
            co_return;
        moi->m_triees = std::move(ordre);
        // This comes back to appliquerRecherche, which now finds an order and goes on to filter.
        moi->appliquerFiltres();
    }(moi, jeton, m_cles, tri, version));
}

// The row count decides whether an analysis is due: rows of the same number are not analysed
// again. afficher clears the stored count on a change of company, so two companies with 200 rows
// each are both analysed.
void EtatListeOnglet::analyserLignes()
{
    if (!m_snapshot || m_tailleAnalysee == m_snapshot->lignes.taille())
        return;
    m_tailleAnalysee = m_snapshot->lignes.taille();
    const TacheCle::Jeton jeton = m_tacheDistincts.demarrer();
    QPointer<EtatListeOnglet> moi(this);
    struct Analyse
    {
        QHash<QString, QStringList> distincts;
        QList<SousChamp> champs;
    };
    lancerDetache([](QPointer<EtatListeOnglet> moi, TacheCle::Jeton jeton, QString onglet,
                     QDate jour, ListeSnapshot snapshot, qint64 societe) -> QCoro::Task<> {
        const QFuture<Analyse> f =
            QtConcurrent::run([onglet, jour, snapshot = std::move(snapshot)] {
                return Analyse{DistinctsOnglet::calculer(onglet, jour, snapshot),
                               ChampsLibres::detecter(snapshot.lignes)};
            });
        Analyse a = co_await f;
        // Another company's rows or a newer analysis: nothing is published.
        if (!moi || !jeton || moi->m_societeAffichee != societe || !moi->m_gardeGestion)
            co_return;
        // An empty result leaves the distinct values already in GestionState; detected fields are
        // published even when there are none.
        if (!a.distincts.isEmpty())
            moi->m_env.gestion->definirDistincts(onglet, a.distincts);
        moi->m_env.gestion->definirSousChampsDetectes(onglet, a.champs);
    }(moi, jeton, m_onglet, aujourdhui(), *m_snapshot, m_societeAffichee));
}

// Texts serve only the inputs they were built from: the row version, the directory names and the
// clients by piece. A change in one of them makes them stale, and so does a Textes without
// contents.
bool EtatListeOnglet::textesAJour(const Textes &t) const
{
    return t.textes && t.version == m_versionSnapshot && t.noms == m_contexte.nomsRepertoire &&
           t.clientsParPiece == m_contexte.clientsParPiece;
}

void EtatListeOnglet::lancerTextes()
{
    // A build already running for these rows is not started again, or each keystroke would restart
    // it. If the names change during that build, its texts fail textesAJour on arrival and the
    // search asks for new ones.
    if (!m_snapshot || textesAJour(m_textes) || m_versionTextesEnCours == m_versionSnapshot)
        return;
    const TacheCle::Jeton jeton = m_tacheTextes.demarrer();
    m_versionTextesEnCours = m_versionSnapshot;
    Textes cible;
    // The inputs are noted before the wait, so the finished texts are judged by what they were
    // built from and not by what the context holds by then.
    cible.version = m_versionSnapshot;
    cible.noms = m_contexte.nomsRepertoire;
    cible.clientsParPiece = m_contexte.clientsParPiece;
    QPointer<EtatListeOnglet> moi(this);
    lancerDetache([](QPointer<EtatListeOnglet> moi, TacheCle::Jeton jeton, Textes cible,
                     PipelineOnglet::Contexte ctx, ListeSnapshot snapshot) -> QCoro::Task<> {
        const QFuture<PipelineOnglet::TextesRecherche> f = QtConcurrent::run(
            [ctx = std::move(ctx), snapshot = std::move(snapshot)] {
                return PipelineOnglet::construireTextes(ctx, snapshot);
            });
        PipelineOnglet::TextesRecherche textes = co_await f;
        // Only the texts of the newest request for the rows in place are kept.
        if (!moi || !jeton)
            co_return;
        // Cleared before appliquerRecherche is called: with the mark still set, lancerTextes would
        // refuse a rebuild the search may ask for.
        moi->m_versionTextesEnCours.reset();
        cible.textes =
            std::make_shared<const PipelineOnglet::TextesRecherche>(std::move(textes));
        if (cible.version != moi->m_versionSnapshot)
            co_return;
        moi->m_textes = std::move(cible);
        moi->appliquerRecherche();
    }(moi, jeton, std::move(cible), m_contexte, *m_snapshot));
}

// For changes that touch the filters or the order: the stored filter result is dropped. A change
// of search text alone goes straight to appliquerRecherche and keeps it.
void EtatListeOnglet::appliquerFiltres()
{
    m_filtrage.reset();
    appliquerRecherche();
}

void EtatListeOnglet::reprendreNomsContacts()
{
    m_textes = Textes{};
    // The mark goes with the texts; otherwise a build in progress for the same rows would hold
    // back the one that needs the new names.
    m_versionTextesEnCours.reset();
    appliquerRecherche();
}

// Computes the shown rows in stages: order, filters, then search. A stage whose input is not ready
// starts the background work and returns, and that work calls back here. Until then the rows on
// screen stay.
void EtatListeOnglet::appliquerRecherche()
{
    if (!m_snapshot) {
        // With no rows at all, the display is emptied, and the signal goes out only if there was
        // something to remove.
        const bool change = !m_lignes.empty() || !m_totaux.isEmpty();
        m_lignes.clear();
        m_totaux.clear();
        if (change)
            Q_EMIT lignesChange();
        return;
    }
    if (!m_triees) {
        lancerTri();
        return;
    }
    m_contexte.aujourdhui = aujourdhui();
    m_contexte.sousChamps = sousChampsOnglet();
    if (m_env.nomsRepertoire)
        m_contexte.nomsRepertoire = m_env.nomsRepertoire(idSociete());
    // The filter result holds for one row version and one day. A list left open past midnight is
    // filtered again at its next search, even when no filter changed.
    if (!m_filtrage || m_filtrage->version != m_versionSnapshot ||
        m_filtrage->jour != m_contexte.aujourdhui)
        m_filtrage = Filtrage{m_versionSnapshot, m_contexte.aujourdhui,
                              PipelineOnglet::filtrer(m_contexte, *m_env.gestion, *m_snapshot,
                                                      *m_triees)};
    PipelineOnglet::Resultat r =
        PipelineOnglet::rechercher(m_contexte, *m_env.gestion, *m_snapshot, m_filtrage->filtrees,
                                   textesAJour(m_textes) ? m_textes.textes.get() : nullptr);
    // A search before the rows' texts are built keeps the rows shown until they are.
    if (r.textesManquants) {
        lancerTextes();
        return;
    }
    // Only the tab in front widens its own period: a list behind it never rewrites filters.
    if (r.elargissement && actif()) {
        m_env.gestion->setFiltresActifs(*r.elargissement);
        // Nothing from this pass is shown: it was computed with the filters just replaced.
        return;
    }
    m_lignes = std::move(r.lignes);
    m_totaux = std::move(r.totaux);
    QSet<qint64> gardee;
    // The selection is cut down to the rows still shown: with 3, 5 and 8 selected and only 5 and 9
    // shown, 5 remains.
    for (const qint64 id : std::as_const(r.ids))
        if (m_selection.contains(id))
            gardee.insert(id);
    m_env.gestion->definirIdsAffiches(m_onglet, r.ids);
    Q_EMIT lignesChange();
    // The selection comes last, so those told of its change find the new rows and ids already in
    // place.
    setSelection(gardee);
}

// The keys and the order must come from this very snapshot, since the order holds its row numbers.
// `tri` is the sort that was used, which may no longer be the current one. Raising the version
// makes unfinished sorts and texts of the former rows drop their result, and makes the stored
// filtering stale.
void EtatListeOnglet::installer(ListeSnapshot snapshot, std::shared_ptr<TriLignes::Cles> cles,
                                const QList<TriCle> &tri, std::vector<qsizetype> triees)
{
    m_snapshot = std::move(snapshot);
    m_cles = std::move(cles);
    ++m_versionSnapshot;
    // Rows sorted by keys that changed meanwhile are sorted again by the new ones.
    if (tri == m_tri)
        m_triees = std::move(triees);
    else
        m_triees.reset();
    Q_EMIT snapshotChange();
    analyserLignes();
    // The tab in front has its search texts ready before the next keystroke.
    if (actif())
        lancerTextes();
    appliquerFiltres();
}

// Tells whether a complete load is due. Without a valid date it is. Otherwise the limit is one day
// up to 50000 rows and seven days above: after three days, 50000 rows are due and 50001 are not.
// An age exactly at the limit is not due yet.
bool EtatListeOnglet::completDu(const ListeSnapshot &snapshot, const QDateTime &maintenant)
{
    if (!snapshot.dateComplet.isValid())
        return true;
    const qint64 age = snapshot.dateComplet.secsTo(maintenant);
    return age > (snapshot.lignes.taille() > 50000 ? 604800 : 86400);
}

void EtatListeOnglet::societeChange()
{
    const qint64 s = idSociete();
    if (s == m_societeAffichee)
        return;
    // The running refresh belonged to the other company: it installs nothing and queues nothing.
    m_tacheChargement.annuler();
    m_tacheTri.annuler();
    // The flag must fall here, because the cancelled refresh returns without touching it. The
    // tab's mark in GestionState is left alone: afficher sets it again at once.
    if (m_chargement) {
        m_chargement = false;
        m_aRefaire.reset();
        Q_EMIT chargementChange();
    }
    lancerDetache(afficher());
}

// Puts cached rows on screen first, then refreshes them. A later call takes a new token, and this
// one stops at its next check.
QCoro::Task<> EtatListeOnglet::afficher()
{
    QPointer<EtatListeOnglet> moi(this);
    const TacheCle::Jeton jeton = m_tacheAffichage.demarrer();
    m_affichee = true;
    const qint64 c = idSociete();
    if (m_societeAffichee != c) {
        m_snapshot.reset();
        m_cles.reset();
        // Raised although no rows replace the old ones yet, so that a sort or text build still
        // running for those finds another version and installs nothing.
        ++m_versionSnapshot;
        m_triees.reset();
        m_lignes.clear();
        m_totaux.clear();
        m_tailleAnalysee.reset();
        m_societeAffichee = c;
        // What was read for the former company never shows with the new one's rows.
        m_tachePeres.annuler();
        m_contexte.typesPeres.clear();
        m_contexte.famillesProduits.clear();
        m_contexte.datesPeres.clear();
        m_contexte.clientsParPiece.clear();
        // Nor are its rows offered, as shown ids, to the new company's windows and reports.
        m_env.gestion->definirIdsAffiches(m_onglet, {});
        Q_EMIT snapshotChange();
        Q_EMIT lignesChange();
        setSelection({});
    }
    marquerChargement(true);
    definirErreur(std::nullopt);
    if (m_onglet == u"Rédactionnels"_s)
        chargerListesRedaction();
    lancerDetache(chargerPeres());
    lancerDetache(chargerSousChamps());
    QCoro::Task<std::optional<ListeSnapshot>> lecture =
        CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(c, m_onglet));
    std::optional<ListeSnapshot> cache = co_await std::move(lecture);
    if (!moi)
        co_return;
    if (!jeton)
        co_return;
    bool complet = false;
    if (cache) {
        // The sort is copied before the wait, as the user may change m_tri meanwhile; installer
        // compares the two.
        const QList<TriCle> tri = moi->m_tri;
        auto cles = std::make_shared<TriLignes::Cles>(cache->lignes);
        QCoro::Task<std::vector<qsizetype>> tache = trierEnFond(cles, tri);
        std::vector<qsizetype> ordre = co_await std::move(tache);
        if (!moi)
            co_return;
        if (!jeton)
            co_return;
        // Worked out before installer is called, since the snapshot is moved into it.
        complet = completDu(*cache, QDateTime::currentDateTimeUtc());
        moi->installer(std::move(*cache), std::move(cles), tri, std::move(ordre));
    } else {
        // With nothing cached there is no snapshot after a change of company, and this pass keeps
        // the display empty until rows arrive.
        moi->appliquerFiltres();
    }
    QCoro::Task<> refresh = moi->charger(complet);
    co_await std::move(refresh);
    // charger returns at once in two cases. Without a company nothing is loading, and the mark set
    // above must be removed here. When it joins a refresh already running, m_chargement is true
    // and that refresh removes the mark.
    if (moi && jeton && !moi->m_chargement)
        moi->marquerChargement(false);
}

void EtatListeOnglet::progression(const ListeSnapshot &partiel, TacheCle::Jeton jeton)
{
    QPointer<EtatListeOnglet> moi(this);
    lancerDetache([](QPointer<EtatListeOnglet> moi, TacheCle::Jeton jeton,
                     ListeSnapshot partiel) -> QCoro::Task<> {
        // A partial list is wanted while its refresh runs and it has more rows than those in
        // place: 500 rows arriving after 800 are dropped. This is tested again after the sort,
        // when a larger part or the final list may have been installed.
        const auto voulu = [&] {
            return moi && jeton && moi->m_chargement &&
                   (!moi->m_snapshot || moi->m_snapshot->lignes.taille() < partiel.lignes.taille());
        };
        if (!voulu())
            co_return;
        const QList<TriCle> tri = moi->m_tri;
        auto cles = std::make_shared<TriLignes::Cles>(partiel.lignes);
        QCoro::Task<std::vector<qsizetype>> tache = trierEnFond(cles, tri);
        std::vector<qsizetype> ordre = co_await std::move(tache);
        if (!voulu())
            co_return;
        moi->installer(std::move(partiel), std::move(cles), tri, std::move(ordre));
    }(moi, jeton, partiel));
}

// Runs one refresh at a time for a company. A call made during one is noted in m_aRefaire and
// carried out when it ends, so several calls give a single further refresh.
QCoro::Task<> EtatListeOnglet::charger(bool complet)
{
    const qint64 s = idSociete();
    if (s < 1)
        co_return;
    if (m_chargement && m_societeChargement == s) {
        // A complete load once asked for is not lost: true followed by false stays true.
        m_aRefaire = complet || m_aRefaire.value_or(false);
        co_return;
    }
    // A refresh running for another company is superseded: its result will be dropped.
    QPointer<EtatListeOnglet> moi(this);
    const TacheCle::Jeton jeton = m_tacheChargement.demarrer();
    m_aRefaire.reset();
    m_chargement = true;
    m_societeChargement = s;
    marquerChargement(true);
    Q_EMIT chargementChange();

    ListeService::Progression suivi;
    // Partial lists are followed only when there are no rows at the start; rows in place stay
    // until the refresh is finished.
    if (!m_snapshot)
        suivi = [moi, jeton](const ListeSnapshot &partiel) {
            if (moi)
                moi->progression(partiel, jeton);
        };
    const QString onglet = m_onglet;
    // Read before the wait, because progression may install rows in the meantime.
    const bool avecCache = m_snapshot.has_value();
    std::optional<QString> erreur;
    bool echec = false;
    std::optional<ListeSnapshot> recu;
    // The shared load stops between pages once this refresh is superseded or its view gone.
    ListeService::Voulu voulu = [moi, jeton] { return moi && jeton.valide(); };
    try {
        QCoro::Task<ListeSnapshot> tache =
            service().charger(s, onglet, complet, std::move(suivi), std::move(voulu));
        recu = co_await std::move(tache);
    } catch (const Annulation &) {
        // A cancelled load shows no message, but still goes through the end of the method, which
        // lowers the flags.
        echec = true;
    } catch (const APIError &e) {
        echec = true;
        // A network failure stays silent when there were rows at the start; without any, its
        // message is shown.
        if (!(e.est(APIError::Cas::networkError) && avecCache))
            erreur = e.errorDescription();
    } catch (...) {
        echec = true;
        erreur = u"Une erreur est survenue"_s;
    }
    // A superseded refresh leaves the flags alone, as they belong to the one that replaced it.
    if (!moi || !jeton)
        co_return;
    // The company of the rows and that of the session are both checked: they differ until afficher
    // has caught up with a change.
    if (!echec && recu && moi->m_societeAffichee == s && moi->idSociete() == s) {
        const QList<TriCle> tri = moi->m_tri;
        auto cles = std::make_shared<TriLignes::Cles>(recu->lignes);
        QCoro::Task<std::vector<qsizetype>> tache = trierEnFond(cles, tri);
        std::vector<qsizetype> ordre = co_await std::move(tache);
        if (!moi || !jeton)
            co_return;
        moi->definirErreur(std::nullopt);
        moi->installer(std::move(*recu), std::move(cles), tri, std::move(ordre));
    } else if (erreur) {
        moi->definirErreur(erreur);
    }
    // Lowered before the queued call below; otherwise charger would see a refresh running and only
    // queue itself again.
    moi->m_chargement = false;
    moi->marquerChargement(false);
    Q_EMIT moi->chargementChange();
    if (const std::optional<bool> c = moi->m_aRefaire) {
        moi->m_aRefaire.reset();
        lancerDetache(moi->charger(*c));
    }
}

namespace {

// A tab's cached list, loaded when nothing is cached; none when the load fails.
QCoro::Task<std::optional<ListeSnapshot>> lireOuCharger(ListeService &service, qint64 societe,
                                                        QString onglet, ListeService::Voulu voulu)
{
    QCoro::Task<std::optional<ListeSnapshot>> lecture =
        CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(societe, onglet));
    std::optional<ListeSnapshot> s = co_await std::move(lecture);
    // A cached list is used whatever its age; the service is called only when there is none.
    if (s)
        co_return s;
    try {
        QCoro::Task<ListeSnapshot> tache =
            service.charger(societe, onglet, false, {}, std::move(voulu));
        s = co_await std::move(tache);
    } catch (...) {
        s.reset();
    }
    co_return s;
}

} // namespace

// A detail tab needs values from its parent tab's list: dates, for some tabs the clients, and for
// "Détail des achats" also the types and the product families. Tabs missing from ongletsDetail
// stop at the first test.
QCoro::Task<> EtatListeOnglet::chargerPeres()
{
    const auto detail = PipelineOnglet::ongletsDetail().constFind(m_onglet);
    const qint64 s = idSociete();
    if (detail == PipelineOnglet::ongletsDetail().cend() || s < 1)
        co_return;
    const QString parent = detail->second;
    QPointer<EtatListeOnglet> moi(this);
    const TacheCle::Jeton jeton = m_tachePeres.demarrer();
    // A run belongs to its company: once another is chosen it writes nothing.
    const auto voulu = [moi, jeton, s] { return moi && jeton && moi->idSociete() == s; };
    QCoro::Task<std::optional<ListeSnapshot>> lecture =
        lireOuCharger(service(), s, parent, voulu);
    const std::optional<ListeSnapshot> peres = co_await std::move(lecture);
    // Without a parent list the context keeps what it had, and no filtering is started.
    if (!voulu() || !peres)
        co_return;
    if (PeresDetail::avecClients(m_onglet)) {
        // The search texts hold the clients: those built without them are built again.
        m_contexte.clientsParPiece = PeresDetail::clientsParPiece(*peres);
    }
    m_contexte.datesPeres = PeresDetail::textesParId(peres->lignes, u"Date", 10);
    if (m_onglet != u"Détail des achats"_s) {
        appliquerFiltres();
        co_return;
    }
    m_contexte.typesPeres = PeresDetail::textesParId(peres->lignes, u"Type");
    QCoro::Task<std::optional<ListeSnapshot>> produits =
        lireOuCharger(service(), s, u"Produits"_s, voulu);
    const std::optional<ListeSnapshot> p = co_await std::move(produits);
    if (!voulu())
        co_return;
    // A failed product load gives an empty table instead of stopping, so that the types read above
    // still reach the filters.
    moi->m_contexte.famillesProduits =
        p ? PeresDetail::textesParId(p->lignes, u"Famille") : QHash<qint64, QString>();
    moi->appliquerFiltres();
}

QCoro::Task<> EtatListeOnglet::chargerSousChamps()
{
    const QString table = ColonneSpec::tablesServeur().value(m_onglet);
    if (table.isEmpty() || m_env.gestion->sousChamps().contains(table))
        co_return;
    const qint64 s = idSociete();
    // Without a company (the session ended) nothing is asked.
    if (s < 1 || m_champsEnCours == s)
        co_return;
    m_champsEnCours = s;
    QPointer<EtatListeOnglet> moi(this);
    const TacheCle::Jeton jeton = m_tacheChamps.demarrer();
    QList<SousChamp> champs;
    try {
        QCoro::Task<QList<SousChamp>> tache = service().champs(s, table);
        champs = co_await std::move(tache);
    } catch (const APIError &) {
        // Asked once per company: a failure leaves the table without sub-columns.
        champs.clear();
    }
    // A superseded request leaves m_champsEnCours alone, since it now names the company of the
    // newer one.
    if (!moi || !jeton)
        co_return;
    moi->m_champsEnCours.reset();
    // The fields of another company are never kept for this one.
    if (!moi->m_gardeGestion || moi->idSociete() != s ||
        moi->m_env.gestion->sousChamps().contains(table))
        co_return;
    moi->m_env.gestion->definirSousChamps(table, champs);
}

// Hands the rows and the ids to the service, then sorts and installs the snapshot it returns.
// installer's pass also takes out of the selection the ids no longer shown.
QCoro::Task<> EtatListeOnglet::retirer(QSet<qint64> ids)
{
    if (!m_snapshot || ids.isEmpty())
        co_return;
    QPointer<EtatListeOnglet> moi(this);
    const qint64 s = m_societeAffichee;
    // A copy, because m_snapshot may be replaced during the wait.
    const ListeSnapshot avant = *m_snapshot;
    QCoro::Task<ListeSnapshot> tache = service().enregistrer(avant, ids, s, m_onglet);
    ListeSnapshot apres = co_await std::move(tache);
    if (!moi || moi->m_societeAffichee != s)
        co_return;
    const QList<TriCle> tri = moi->m_tri;
    auto cles = std::make_shared<TriLignes::Cles>(apres.lignes);
    QCoro::Task<std::vector<qsizetype>> tri_ = trierEnFond(cles, tri);
    std::vector<qsizetype> ordre = co_await std::move(tri_);
    // Checked again after the sort: the company may change during either wait, and these rows
    // belong to the one noted at the start.
    if (!moi || moi->m_societeAffichee != s)
        co_return;
    moi->installer(std::move(apres), std::move(cles), tri, std::move(ordre));
}

#include "moc_EtatListeOnglet.cpp"
