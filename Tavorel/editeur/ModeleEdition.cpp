/*
 * Edits a print template made of blocks placed in page bands: it installs the template, applies
 * changes, previews it with a record's data, and saves, copies or deletes it through
 * ModeleService. ouvrir comes first, because modifier drops edits while pret() is false. User
 * edits pass through modifier, and suivreCleDonnees then compares a key of what the template reads
 * and, if it changed, starts a timer that reloads the preview data. Server work runs in coroutines
 * that hold a QPointer to this object, and saves send a snapshot so edits made meanwhile survive.
 * Measured heights sit in m_hauteurs, which must be emptied when the data or the page settings
 * behind them change.
 */
#include "editeur/ModeleEdition.h"

#include "impression/ImpressionService.h"
#include "listes/ColonneSpec.h"
#include "modeles/ModeleRendu.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "CalageBlocs.h"
#include "EtatService.h"
#include "ModeleService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Ids are compared as plain strings, so the ones made here share one form: upper case, no braces.
QString nouvelId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// Bounds the left edge only; the block's width plays no part. An x of 250 becomes 209 in portrait
// and stays 250 in landscape.
double limiteX(double x, bool paysage)
{
    // Written as a negated test so that NaN, for which every comparison is false, also ends up at
    // 0.
    if (!(x > 0))
        return 0;
    return std::min(x, paysage ? 296.0 : 209.0);
}

} // namespace

// The origin is fixed once, at this call, while currency and user are looked up each time the
// callbacks run, so they follow the session.
ModeleEdition::Environnement ModeleEdition::Environnement::depuis(AuthViewModel *auth)
{
    Environnement e;
    // The callbacks can outlive the session object; once it is gone they fall back to the default
    // currency and to no user.
    QPointer<AuthViewModel> a(auth);
    if (auth)
        e.origine = OrigineFiche::courante(*auth);
    e.monnaie = [a] { return a ? a->formatMonnaie() : FormatMonnaie::parDefaut(); };
    e.utilisateur = [a] { return a ? a->utilisateur() : std::nullopt; };
    e.ouvrirPDF = [](const QByteArray &pdf, const QString &dossier, const QString &nom) {
        ImpressionService::ouvrirPDF(pdf, dossier, nom);
    };
    return e;
}

// The base is built before the members, so the m_origine it receives is not constructed yet: it
// may keep the reference but must not read it in its constructor. The initialisers read m_env and
// then m_origine, so the class must declare m_env, m_origine and the two trees in that order. An
// environment that supplies its own tree source replaces the service's for both trees.
ModeleEdition::ModeleEdition(FenetreModele fenetre, Environnement environnement, QObject *parent)
    : FicheEnCoursDe<ModeleDoc>(m_origine, parent), m_fenetre(std::move(fenetre)),
      m_env(std::move(environnement)), m_origine(m_env.origine.value_or(Origine{}), this),
      m_arbre(m_env.sourceArbre.champs ? m_env.sourceArbre
                                       : EtatService::sourceArbre(m_origine.valeur())),
      m_arbreLignes(m_env.sourceArbre.champs ? m_env.sourceArbre
                                             : EtatService::sourceArbre(m_origine.valeur()))
{
    // Shown until the chosen template is installed; nobody's record.
    setV(FormuleModele::modeleStandard(m_fenetre.table));
    connect(this, &FicheEnCours::refus, this,
            [this](const QString &motif) { definirErreur(motif); });
    m_arbre.definirSociete(m_origine.societe());
    m_arbreLignes.definirSociete(m_origine.societe());
    m_minuterie.setSingleShot(true);
    m_minuterie.setInterval(m_env.delaiDonneesMs);
    connect(&m_minuterie, &QTimer::timeout, this, [this] { chargerDonneesApercu(); });
    // The placeholder's key is the starting point, so the first later difference is what triggers
    // a load.
    m_cleDonnees = cleDonnees();
}

FormatMonnaie ModeleEdition::monnaie() const
{
    return m_env.monnaie ? m_env.monnaie() : FormatMonnaie::parDefaut();
}

bool ModeleEdition::personnelVelcour() const
{
    const auto u = m_env.utilisateur ? m_env.utilisateur() : std::nullopt;
    return u && u->velcour;
}

// Returns the first match. The index holds only until the list of elements changes.
std::optional<qsizetype> ModeleEdition::indexDe(const QString &id) const
{
    for (qsizetype i = 0; i < modele().elements.size(); ++i)
        if (modele().elements.at(i).id == id)
            return i;
    return std::nullopt;
}

// Points into the current template's list, so the pointer must not be kept across a change. It is
// null when nothing is chosen, and also when the chosen id no longer exists, for example after
// abandonner.
const ElementModele *ModeleEdition::elementChoisi() const
{
    if (!m_choisi)
        return nullptr;
    const auto i = indexDe(*m_choisi);
    return i ? &modele().elements.at(*i) : nullptr;
}

// Sums up what the preview data depend on: record, table, fields used, and the column paths of
// each lines block. Moving or resizing a block leaves it unchanged, so no reload follows. Record
// 12 of Factures with no field used and columns A and B>C gives "12|Factures||A", a 0x1f
// separator, then "B>C".
QString ModeleEdition::cleDonnees() const
{
    QStringList parties{QString::number(m_ficheId), modele().table,
                        DonneesModele::champsUtilises(modele()).join(u'\x1f')};
    for (const ElementModele &e : modele().elements) {
        if (e.genre != Genre::lignes)
            continue;
        QStringList chemins;
        for (const ColonneEtat &c : e.colonnes)
            chemins.append(c.chemin.join(u'>'));
        parties.append(chemins.join(u'\x1f'));
    }
    return parties.join(u'|');
}

QString ModeleEdition::titre() const
{
    return modele().nom + u" — "_s + ColonneSpec::ongletDeTable(modele().table);
}

// Runs f on a copy and installs the result only if it differs, so a change without effect signals
// nothing. Pass geometrie as true for moves and resizes: they cannot alter which data are read,
// and the key is then not recomputed at each step of a drag.
void ModeleEdition::modifier(const std::function<void(ModeleDoc &)> &f, bool geometrie)
{
    // The template shown while the chosen one loads would be replaced, and its edits lost.
    if (!pret())
        return;
    ModeleDoc m = modele();
    f(m);
    if (m == modele())
        return;
    // Cached heights are checked against the block's own fields only, so a change to these
    // template-wide values has to empty the cache.
    if (m.table != modele().table || m.marge != modele().marge || m.paysage != modele().paysage)
        m_hauteurs.clear();
    setV(std::move(m));
    Q_EMIT modeleChange();
    if (!geometrie)
        suivreCleDonnees();
}

// An unknown id is ignored. The index stays right inside the lambda because modifier runs it at
// once on a copy of the same template.
void ModeleEdition::modifierElement(const QString &id,
                                   const std::function<void(ElementModele &)> &f)
{
    const auto i = indexDe(id);
    if (!i)
        return;
    modifier([&](ModeleDoc &m) { f(m.elements[*i]); });
}

void ModeleEdition::definirErreur(std::optional<QString> erreur)
{
    // Cleared even when the text is the same: a message set through here counts as not coming from
    // the preview load, unless chargerDonneesApercu raises the flag again afterwards.
    m_erreurDonnees = false;
    if (erreur == m_erreur)
        return;
    m_erreur = std::move(erreur);
    Q_EMIT etatChange();
}

// Nothing is signalled when the values already equal the loaded ones. Otherwise any block may have
// changed, hence the emptied height cache and the fresh look at the data key.
void ModeleEdition::abandonner()
{
    if (modele() == charge())
        return;
    FicheEnCoursDe<ModeleDoc>::abandonner();
    m_hauteurs.clear();
    Q_EMIT modeleChange();
    suivreCleDonnees();
}

// stocke records whether the server holds this template; supprimerModele relies on it to decide
// whether a request is needed. The data key is not followed here, so callers that may change the
// data do it afterwards.
void ModeleEdition::installerModele(const ModeleDoc &modele, bool stocke)
{
    m_stocke = stocke;
    m_hauteurs.clear();
    installer(0, modele.id, modele);
    Q_EMIT modeleChange();
    Q_EMIT etatChange();
}

// Makes the stored copy the loaded state, then lays the edits made during the request back on top,
// where they count as unsaved. If "Devis" was sent and is still the name, it becomes "Copie de
// Devis"; if the user typed "Offre" meanwhile, "Offre" stays.
void ModeleEdition::installerCopie(const Instantane &envoi, const ModeleDoc &copie)
{
    // Must be read before installerModele, which replaces the current values.
    ModeleDoc courant = modele();
    installerModele(copie, true);
    if (courant == envoi.valeurs)
        return;
    // The copy's own id, name and flag, unless the user changed that field meanwhile.
    courant.id = copie.id;
    if (courant.nom == envoi.valeurs.nom)
        courant.nom = copie.nom;
    if (courant.defaut == envoi.valeurs.defaut)
        courant.defaut = copie.defaut;
    setV(courant);
    Q_EMIT modeleChange();
}

// When this returns false the message is already set, so callers only have to stop.
bool ModeleEdition::autoriser()
{
    if (m_origine.autoriser())
        return true;
    definirErreur(texteSocieteChangee);
    return false;
}

// Rethrows the exception to learn its type. Only an APIError with a text of its own shows that
// text; an empty one, or any other exception, gives repli.
QString ModeleEdition::message(std::exception_ptr e, const QString &repli)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        if (a.est(APIError::Cas::origineQuittee))
            return texteSocieteChangee;
        const QString m = a.errorDescription();
        return m.isEmpty() ? repli : m;
    } catch (...) {
    }
    return repli;
}

// Opening and loading.

QCoro::Task<> ModeleEdition::ouvrir()
{
    // The window may close during any wait and destroy this object, so moi is tested after each
    // co_await before a member is touched.
    QPointer<ModeleEdition> moi(this);
    const Origine origine = m_origine.valeur();
    ModeleService &service = ModeleService::shared();
    if (origine.societe >= 1 && m_origine.valide())
        co_await service.charger(origine, true);
    if (!moi)
        co_return;
    // A template chosen while the list was loading has already made this true, and that choice is
    // kept.
    if (!pret()) {
        // Nothing could be edited before the choice: the surfaces wait for it.
        if (m_fenetre.id) {
            std::optional<ModeleDoc> trouve;
            // The service is shared, so its list may belong to another company by now; the id is
            // then treated as not found.
            if (service.societeChargee() == origine.societe)
                for (const ModeleDoc &m : service.modeles())
                    if (m.id == *m_fenetre.id) {
                        trouve = m;
                        break;
                    }
            if (trouve) {
                choisirModele(*trouve);
            } else {
                // An id that cannot be found still leaves something to edit: a blank template for
                // the same table, marked as not stored.
                installerModele(ModeleDoc::nouveau(m_fenetre.table), false);
                definirErreur(u"Modèle introuvable"_s);
            }
        } else {
            installerModele(m_fenetre.vierge ? ModeleDoc::nouveau(m_fenetre.table)
                                             : service.nouveauModele(m_fenetre.table),
                            false);
        }
    }
    if (m_origine.valide()) {
        std::optional<DonneesModele> societe;
        try {
            // A failure here is not reported: societe stays empty and the editor opens without
            // company data.
            societe = co_await service.donneesSociete(origine, ModeleService::Usage::edition);
        } catch (...) {
        }
        if (!moi)
            co_return;
        // An answer with no value, no key and no logo counts as no company data at all.
        if (societe && (!societe->valeurs.isEmpty() || !societe->clesSociete.isEmpty() ||
                        societe->logo))
            m_societeDonnees = societe;
        else
            m_societeDonnees.reset();
        m_hauteurs.clear();
        Q_EMIT donneesChange();
    }
    co_await chargerArbres();
    if (moi)
        moi->suivreCleDonnees();
}

void ModeleEdition::choisirModele(const ModeleDoc &modele)
{
    // Read before the installation, which overwrites it; the comparison below needs the old table.
    // The parameter hides the method of the same name, hence this->.
    const QString table = this->modele().table;
    definirChoisi(std::nullopt);
    installerModele(modele, true);
    // Records belong to a table, so data and record of the old one are dropped. Setting the record
    // to 0 lets chargerArbres pick the first one of the new table.
    if (modele.table != table) {
        m_donnees.reset();
        m_ficheId = 0;
        m_hauteurs.clear();
        Q_EMIT donneesChange();
        // Not awaited: the coroutine goes on by itself and checks on its own that this object
        // still exists.
        chargerArbres();
    }
    suivreCleDonnees();
}

// Loads in sequence the fields of the template's table, those of each table it links to, those of
// its lines table if it has one, and last the records offered for the preview.
QCoro::Task<> ModeleEdition::chargerArbres()
{
    QPointer<ModeleEdition> moi(this);
    const QString table = modele().table;
    QPointer<ArbreEtat> arbre(&m_arbre);
    co_await arbre->charger(table);
    if (!moi)
        co_return;
    // Held as a separate list because the loop below loads more tables into the same tree between
    // two steps.
    const QList<ChampEtat> champs = m_arbre.champs().value(table);
    for (const ChampEtat &c : champs) {
        if (!c.lien)
            continue;
        const QString liee = c.lien->table;
        co_await arbre->charger(liee);
        if (!moi)
            co_return;
    }
    if (const auto lignes = ModeleDoc::tableLignes(table)) {
        const QString tableLignes = lignes->first;
        QPointer<ArbreEtat> arbreLignes(&m_arbreLignes);
        co_await arbreLignes->charger(tableLignes);
        if (!moi)
            co_return;
    }
    const Origine origine = m_origine.valeur();
    QList<Fiche> fiches;
    if (m_origine.valide())
        fiches = co_await ModeleService::shared().fichesApercu(origine, table);
    if (!moi)
        co_return;
    m_fiches = fiches;
    // Only fills in a missing choice; a record already chosen stays, even if the new list does not
    // contain it.
    if (m_ficheId == 0 && !m_fiches.isEmpty())
        m_ficheId = m_fiches.first().first;
    Q_EMIT etatChange();
    // Picking a record changes the key, and this call is what then starts its data load.
    suivreCleDonnees();
}

// Choosing another real record keeps the old data on screen until the new ones arrive; only an id
// of 0 or less clears them at once.
void ModeleEdition::choisirFiche(qint64 id)
{
    if (id == m_ficheId)
        return;
    m_ficheId = id;
    if (id <= 0) {
        // Without a record the canvas shows the company's data, never the last record's.
        m_chargementDonnees.annuler();
        m_minuterie.stop();
        m_donnees.reset();
        m_hauteurs.clear();
        Q_EMIT donneesChange();
    }
    Q_EMIT etatChange();
    suivreCleDonnees();
}

void ModeleEdition::suivreCleDonnees()
{
    const QString cle = cleDonnees();
    if (cle == m_cleDonnees)
        return;
    m_cleDonnees = cle;
    // A newer key makes the running load stale: only the current key's reply installs.
    m_chargementDonnees.annuler();
    // start() restarts a timer that is already running, so a quick series of edits leads to one
    // load, a full delay after the last of them. With no record there is nothing to read.
    if (m_ficheId > 0)
        m_minuterie.start();
    else
        m_minuterie.stop();
}

QCoro::Task<> ModeleEdition::chargerDonneesApercu()
{
    if (m_ficheId <= 0 || !m_origine.valide())
        co_return;
    // The token goes stale when suivreCleDonnees or choisirFiche cancels the load; a stale load
    // then drops its reply and its error alike.
    const auto jeton = m_chargementDonnees.demarrer();
    QPointer<ModeleEdition> moi(this);
    const Origine origine = m_origine.valeur();
    // Template, origin and record are copied because the user can go on editing while the request
    // runs.
    const ModeleDoc modele = this->modele();
    const qint64 id = m_ficheId;
    try {
        DonneesModele d = co_await ModeleService::shared().donnees(origine, modele, id);
        if (!moi || !jeton)
            co_return;
        m_donnees = std::move(d);
        // Only this load's own failure goes: a save's message stays until the next save.
        if (m_erreurDonnees) {
            m_erreurDonnees = false;
            definirErreur(std::nullopt);
        }
        m_hauteurs.clear();
        Q_EMIT donneesChange();
    } catch (...) {
        if (moi && jeton) {
            moi->definirErreur(message(std::current_exception(), u"Données non lues"_s));
            // Has to come after definirErreur, which clears this flag. It lets the next successful
            // load remove this message and no other.
            moi->m_erreurDonnees = true;
        }
    }
}

// Saving, copying, deleting.

QCoro::Task<> ModeleEdition::sauver(Origine origine, ModeleDoc doc)
{
    // Origin and template come in by value, since a coroutine can outlive its caller's variables.
    co_await ModeleService::shared().enregistrer(std::move(origine), std::move(doc));
}

// True only when the template was stored and nothing is left to save. A successful save during
// which the user kept editing therefore returns false, and the window is not asked to close.
QCoro::Task<bool> ModeleEdition::enregistrer(bool copie, bool fermer)
{
    if (travail() || !pret() || !autoriser())
        co_return false;
    // The template as it is now, before anything waits: only this goes to the server.
    const std::optional<Instantane> envoi = prendre();
    if (!envoi)
        co_return false;
    QPointer<ModeleEdition> moi(this);
    ModeleDoc doc = envoi->valeurs;
    if (copie) {
        // A new id keeps the original from being overwritten, and the cleared flag leaves the
        // original as the default.
        doc.id = nouvelId();
        doc.nom = u"Copie de "_s + doc.nom;
        doc.defaut = false;
    }
    try {
        co_await sauver(envoi->prise.origine, doc);
    } catch (...) {
        if (moi)
            moi->definirErreur(message(std::current_exception(), u"Modèle non enregistré"_s));
        co_return false;
    }
    // The save itself succeeded, but its result must not be installed over whatever is open now.
    if (!moi || !toujours(envoi->prise))
        co_return false;
    // Takes the service's version of the template when its list has one, otherwise what was sent.
    ModeleDoc stocke = doc;
    for (const ModeleDoc &m : ModeleService::shared().modeles())
        if (m.id == doc.id) {
            stocke = m;
            break;
        }
    definirErreur(std::nullopt);
    if (copie) {
        installerCopie(*envoi, stocke);
    } else {
        // Edited while the request ran: the edits stay, to save.
        m_stocke = true;
        marquerEnregistre(*envoi, stocke);
        Q_EMIT modeleChange();
    }
    // Free before the close it may ask for.
    envoi->prise.occupation.liberer();
    // Edits made during the request may have changed the data the template reads.
    suivreCleDonnees();
    const bool propre = !estModifie();
    if (fermer && propre)
        Q_EMIT fermetureDemandee();
    co_return propre;
}

// The work is reserved before the question is asked, and both the reservation and the company are
// checked again after the answer, since either may have changed while the dialog was open.
QCoro::Task<> ModeleEdition::supprimerModele()
{
    if (travail() || !pret() || !m_env.confirmerSuppression || !autoriser())
        co_return;
    // The template the user asked to delete, whatever is installed once the question is answered.
    const std::optional<Prise> prise = commencer();
    if (!prise)
        co_return;
    QPointer<ModeleEdition> moi(this);
    const QString libelle = u"modèle « "_s + modele().nom + u" »"_s;
    // Copied into the coroutine so the function stays alive during the wait, even if this object
    // is destroyed.
    auto confirmer = m_env.confirmerSuppression;
    const bool oui = co_await confirmer(libelle);
    if (!moi)
        co_return;
    if (!oui || !toujours(*prise) || !autoriser())
        co_return;
    // A template that never reached the server needs no request, only the closing steps below.
    if (m_stocke) {
        try {
            co_await ModeleService::shared().supprimer(prise->origine, prise->code);
        } catch (...) {
            if (moi)
                moi->definirErreur(message(std::current_exception(), u"Suppression impossible"_s));
            co_return;
        }
        if (!moi)
            co_return;
    }
    // Never stored, or deleted: nothing left to save, the window closes without a question.
    installerModele(modele(), false);
    prise->occupation.liberer();
    Q_EMIT fermetureDemandee();
}

// Stores the template with the new flag, then takes the flag off the others of the same table and
// the same generique value. If A is the default and B is switched on, B is saved first, then A
// with defaut false. The whole snapshot is sent, so edits not yet saved are stored along with the
// flag.
QCoro::Task<> ModeleEdition::basculerDefaut(bool defaut)
{
    if (travail() || !pret() || !autoriser())
        co_return;
    const std::optional<Instantane> envoi = prendre();
    if (!envoi)
        co_return;
    QPointer<ModeleEdition> moi(this);
    const Origine origine = envoi->prise.origine;
    ModeleDoc copie = envoi->valeurs;
    copie.defaut = defaut;
    ModeleService &service = ModeleService::shared();
    try {
        co_await sauver(origine, copie);
        if (!moi)
            co_return;
        if (defaut) {
            // A copy, because the service's list can change during each save in the loop.
            const QList<ModeleDoc> liste = service.modeles();
            for (ModeleDoc autre : liste) {
                if (autre.table != copie.table || autre.generique != copie.generique ||
                    !autre.defaut || autre.id == copie.id)
                    continue;
                autre.defaut = false;
                // The company can change between two saves, so it is checked before each further
                // write. Throwing sends this case to the same catch as a failed request.
                if (!moi->autoriser())
                    throw APIError::origineQuittee(texteSocieteChangee);
                co_await sauver(origine, autre);
                if (!moi)
                    co_return;
            }
        }
    } catch (...) {
        if (moi)
            moi->definirErreur(message(std::current_exception(), u"Modèle non enregistré"_s));
        co_return;
    }
    if (!toujours(envoi->prise))
        co_return;
    ModeleDoc stocke = copie;
    for (const ModeleDoc &m : service.modeles())
        if (m.id == copie.id) {
            stocke = m;
            break;
        }
    m_stocke = true;
    marquerEnregistre(*envoi, stocke);
    // Edited meanwhile: the edits stay, the box shows the stored flag.
    if (modele().defaut != stocke.defaut) {
        // Goes through setV and not modifier, so that modeleChange is sent once, at the end.
        ModeleDoc m = modele();
        m.defaut = stocke.defaut;
        setV(std::move(m));
    }
    definirErreur(std::nullopt);
    Q_EMIT modeleChange();
}

// Reads the data afresh instead of using m_donnees, which can lag behind the edits by the timer's
// delay and the request.
QCoro::Task<> ModeleEdition::apercuPDF()
{
    if (travail() || !pret() || m_ficheId <= 0 || !autoriser())
        co_return;
    QPointer<ModeleEdition> moi(this);
    m_apercu = true;
    Q_EMIT etatChange();
    // The template drawn is the one its data are read for, as it stood at the press: a block
    // added meanwhile would print without its values.
    const Origine origine = m_origine.valeur();
    const ModeleDoc modele = this->modele();
    const qint64 id = m_ficheId;
    const FormatMonnaie format = monnaie();
    try {
        DonneesModele d = co_await ModeleService::shared().donnees(origine, modele, id);
        if (!moi)
            co_return;
        const std::optional<DonneesModele> donnees = std::move(d);
        const QByteArray pdf = co_await ModeleRendu::pdf(modele, donnees, format);
        if (!moi)
            co_return;
        if (m_env.ouvrirPDF)
            m_env.ouvrirPDF(pdf, modele.table, modele.nom);
    } catch (...) {
        if (moi)
            moi->definirErreur(message(std::current_exception(), u"Aperçu impossible"_s));
    }
    // Placed after the try so that m_apercu falls back on success and on failure alike.
    if (moi) {
        moi->m_apercu = false;
        Q_EMIT moi->etatChange();
    }
}

// Zoom and bands.

void ModeleEdition::definirEchelle(double echelle)
{
    // From here on ajusterZoom leaves the scale alone, even when the requested value equals the
    // current one.
    m_zoomManuel = true;
    const double e = std::clamp(echelle, 2.0, 9.0);
    if (e != m_echelle) {
        m_echelle = e;
        Q_EMIT zoomChange();
    }
}

void ModeleEdition::zoomAvant() { definirEchelle(std::min(m_echelle + 0.5, 9.0)); }

void ModeleEdition::zoomArriere() { definirEchelle(std::max(m_echelle - 0.5, 2.0)); }

// Fits the page to 80% of the view until the user sets a zoom. A view 1050 wide and a page 210
// wide give 1050 * 0.8 / 210 = 4. The result stays within the same 2 to 9 as manual zoom, and a
// width of zero, below zero or NaN changes nothing.
void ModeleEdition::ajusterZoom(double largeur)
{
    m_largeurVue = largeur;
    if (m_zoomManuel || !(largeur > 0))
        return;
    const double e = std::clamp(largeur * 0.8 / modele().largeurPage(), 2.0, 9.0);
    if (e != m_echelle) {
        m_echelle = e;
        Q_EMIT zoomChange();
    }
}

// The template itself does not change, but the bands to draw do, so the same signal is used.
void ModeleEdition::definirPagesSuivantes(bool oui)
{
    if (oui == m_pagesSuivantes)
        return;
    m_pagesSuivantes = oui;
    Q_EMIT modeleChange();
}

// Measures a block once and reuses the result while the block is the same apart from its position:
// x and y are zeroed in the key, so dragging does not measure again. Data and currency are not in
// the key, so m_hauteurs has to be emptied when the data change.
double ModeleEdition::hauteurContenu(const ElementModele &e) const
{
    ElementModele cle = e;
    cle.x = 0;
    cle.y = 0;
    const auto it = m_hauteurs.constFind(e.id);
    if (it != m_hauteurs.cend() && it->cle == cle)
        return it->h;
    const double h = ModeleRendu::hauteurBloc(e, modele().table, donneesAffichees(), monnaie());
    m_hauteurs.insert(e.id, {cle, h});
    return h;
}

// Stores a height the caller already knows, under the same key as hauteurContenu, which will then
// return it without measuring.
void ModeleEdition::noterHauteur(const ElementModele &e, double hauteur) const
{
    ElementModele cle = e;
    cle.x = 0;
    cle.y = 0;
    m_hauteurs.insert(e.id, {cle, hauteur});
}

// The new layout is worked out in full first and applied as one change, so listeners hear a single
// signal, or none if nothing moved.
void ModeleEdition::caler()
{
    const auto hauteur = [this](const ElementModele &e) { return hauteurContenu(e); };
    const ModeleDoc cale = CalageBlocs::calerTout(modele(), hauteur);
    modifier([&](ModeleDoc &m) { m = cale; }, true);
}

// Listed from the top of the page down. The second header takes the first one's place only when
// following pages are shown and the first header is not repeated on them.
QList<ModeleEdition::Bande> ModeleEdition::bandesAffichees() const
{
    const Bande entete =
        m_pagesSuivantes && !modele().repeterEntete ? Bande::enteteSuite : Bande::enteteP1;
    return {entete, Bande::corps, Bande::piedCorps, Bande::piedPage};
}

// The body has no set height: it ends 10 below its lowest block and is never under 70. A block at
// y 50 with height 8 gives 68, so 70; one that ends at 100 gives 110. The lines table counts with
// its height as drawn, because that depends on the data.
double ModeleEdition::hauteurAffichee(Bande b) const
{
    if (b != Bande::corps)
        return modele().hauteur(b);
    double bas = 0;
    bool aucun = true;
    for (const ElementModele &e : modele().elements) {
        if (e.bande != Bande::corps)
            continue;
        aucun = false;
        const double h =
            e.genre == Genre::lignes
                ? ModeleRendu::lignesApercu(e, modele(), donneesAffichees(), monnaie()).hauteur
                : e.h;
        bas = std::max(bas, e.y + h);
    }
    return aucun ? 70 : std::max(bas + 10, 70.0);
}

// The body is left out because its height follows its content, and the second header appears only
// when the first is not repeated.
QList<ModeleEdition::Bande> ModeleEdition::bandesReglables() const
{
    QList<Bande> r{Bande::enteteP1};
    if (!modele().repeterEntete)
        r.append(Bande::enteteSuite);
    r.append({Bande::piedCorps, Bande::piedPage});
    return r;
}

QString ModeleEdition::libelleBande(Bande b)
{
    switch (b) {
    case Bande::enteteP1: return u"En-tête de la 1re page"_s;
    case Bande::enteteSuite: return u"En-tête des pages suivantes"_s;
    case Bande::corps: return u"Corps (lignes)"_s;
    case Bande::piedCorps: return u"Pied du corps (totaux)"_s;
    case Bande::piedPage: return u"Pied de page"_s;
    }
    return {};
}

// A selection stays within one band, so activating a band clears it.
void ModeleEdition::activerBande(Bande b)
{
    m_bandeActive = b;
    definirChoisi(std::nullopt);
    Q_EMIT choixChange();
}

// Rounds to the nearest half: 12.3 doubles to 24.6, rounds to 25 and gives 12.5. Infinite and NaN
// values give 0.
double ModeleEdition::demiMillimetre(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::round(v * 2) / 2;
}

// translation is the whole distance since the drag began, in view units, not the last step. The
// first call keeps the starting height and later ones count from it: 30 at scale 4 moved by 10
// gives (120 + 10) / 4 = 32.5.
void ModeleEdition::redimensionnerBande(Bande b, double translation)
{
    if (b == Bande::corps)
        return;
    if (!m_departBande)
        m_departBande = modele().hauteur(b);
    const double h = std::max(demiMillimetre((*m_departBande * m_echelle + translation) / m_echelle), 0.0);
    modifier([&](ModeleDoc &m) { m.hauteurs.insert(ElementModele::brut(b), h); }, true);
}

// Must end each drag, or the next one would count from the old starting height.
void ModeleEdition::finRedimensionnement() { m_departBande.reset(); }

// For an entered value, which is not rounded to halves as a drag is; negative values become 0 and
// non-finite ones are ignored.
void ModeleEdition::definirHauteur(Bande b, double mm)
{
    if (!std::isfinite(mm))
        return;
    modifier([&](ModeleDoc &m) { m.hauteurs.insert(ElementModele::brut(b), std::max(mm, 0.0)); });
}

void ModeleEdition::definirMarge(double mm)
{
    if (!std::isfinite(mm))
        return;
    modifier([&](ModeleDoc &m) { m.marge = mm; });
}

// Choosing and moving.

void ModeleEdition::definirChoisi(const std::optional<QString> &id)
{
    m_choisi = id;
    // m_choisi is the main block and m_choisis the group around it. An id already in the group
    // keeps the group; another id becomes a group of one; no id empties both.
    if (!id)
        m_choisis.clear();
    else if (!m_choisis.contains(*id))
        m_choisis = {*id};
    Q_EMIT choixChange();
}

void ModeleEdition::choisirBloc(const QString &id, bool etendre, Bande bande)
{
    m_bandeActive = bande;
    const ElementModele *premier = nullptr;
    for (const ElementModele &e : modele().elements)
        if (m_choisis.contains(e.id)) {
            premier = &e;
            break;
        }
    // Extending works only inside the band of the current selection. In another band, or with
    // nothing selected, the clicked block becomes the whole selection.
    if (premier && etendre && premier->bande == bande) {
        if (m_choisis.contains(id))
            m_choisis.remove(id);
        else
            m_choisis.insert(id);
        if (m_choisis.contains(id)) {
            m_choisi = id;
        } else {
            // The clicked block has just left the group, so the first one remaining in template
            // order becomes the main block, or none if the group is now empty.
            m_choisi.reset();
            for (const ElementModele &e : modele().elements)
                if (m_choisis.contains(e.id)) {
                    m_choisi = e.id;
                    break;
                }
        }
    } else {
        m_choisis = {id};
        m_choisi = id;
    }
    Q_EMIT choixChange();
}

// dx and dy count from the start of the drag, and each call starts again from the positions noted
// at the first one. Limits therefore do not add up: from x 5, a dx of -8 gives 0, and coming back
// to -2 gives 3.
void ModeleEdition::deplacerBlocs(const QString &id, double dx, double dy)
{
    if (!m_departGroupe) {
        // Dragging a block outside the selection moves that block alone. The lines table is never
        // moved.
        const QSet<QString> ensemble = m_choisis.contains(id) ? m_choisis : QSet<QString>{id};
        QHash<QString, Position> depart;
        for (const ElementModele &e : modele().elements)
            if (ensemble.contains(e.id) && e.genre != Genre::lignes)
                depart.insert(e.id, {e.x, e.y});
        m_departGroupe = depart;
    }
    const QHash<QString, Position> depart = *m_departGroupe;
    modifier(
        [&](ModeleDoc &m) {
            for (ElementModele &e : m.elements) {
                const auto it = depart.constFind(e.id);
                if (it == depart.cend())
                    continue;
                e.x = limiteX(it->x + dx, m.paysage);
                const double y = it->y + dy;
                e.y = y > 0 ? y : 0;
            }
        },
        true);
}

void ModeleEdition::finDeplacement(const QString &id, bool sansCalage)
{
    // Counted before the reset, which would lose it. Blocks moved as a group are not adjusted
    // afterwards, so they keep their places relative to one another.
    const qsizetype n = m_departGroupe ? m_departGroupe->size() : 0;
    m_departGroupe.reset();
    if (n > 1 || sansCalage)
        return;
    calerBlocElement(id);
}

// calerBloc works on a copy, and the outcome passes through modifier like any other edit, without
// a data reload.
void ModeleEdition::calerBlocElement(const QString &id)
{
    const auto i = indexDe(id);
    if (!i)
        return;
    const auto hauteur = [this](const ElementModele &e) { return hauteurContenu(e); };
    ModeleDoc copie = modele();
    CalageBlocs::calerBloc(copie, *i, CalageBlocs::Mode::depot, hauteur);
    modifier([&](ModeleDoc &m) { m = copie; }, true);
}

// Keys and clipboard.

bool ModeleEdition::deplacerAuClavier(int touche, bool grandPas)
{
    // False tells the caller that the key was not used here.
    if (m_choisis.isEmpty())
        return false;
    const double pas = grandPas ? 5 : 0.5;
    double dx = 0;
    double dy = 0;
    switch (touche) {
    case Qt::Key_Left: dx = -pas; break;
    case Qt::Key_Right: dx = pas; break;
    case Qt::Key_Up: dy = -pas; break;
    case Qt::Key_Down: dy = pas; break;
    default: return false;
    }
    // Unlike a drag, each key press moves from the current position, so a block stopped at an edge
    // moves away from it on the first press back.
    const QSet<QString> choisis = m_choisis;
    modifier(
        [&](ModeleDoc &m) {
            for (ElementModele &e : m.elements) {
                if (!choisis.contains(e.id) || e.genre == Genre::lignes)
                    continue;
                e.x = limiteX(e.x + dx, m.paysage);
                e.y = std::max(e.y + dy, 0.0);
            }
        },
        true);
    return true;
}

// Letters are lowered first, so Shift or Caps Lock makes no difference. The result says whether
// the shortcut was used; select-all counts as used even in an empty band.
bool ModeleEdition::raccourciCommande(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'c': return copierBlocs();
    case u'x': return couperBlocs();
    case u'v': return collerBlocs();
    case u'a': choisirTousLesBlocs(m_bandeActive); return true;
    default: return false;
    }
}

bool ModeleEdition::supprimerAuClavier(int touche, const QString &texte)
{
    // The typed text is tested as well as the key code: 0x08 and 0x7f are the ASCII backspace and
    // delete characters.
    const bool effacement = touche == Qt::Key_Backspace || touche == Qt::Key_Delete ||
                            texte == QString(QChar(0x7f)) || texte == QString(QChar(0x08)) ||
                            texte == QString(QChar(0xf728));
    if (!effacement || m_choisis.isEmpty())
        return false;
    supprimerChoisis();
    return true;
}

// Blocks are written in template order, not in the order they were selected. With nothing selected
// the clipboard is left as it was.
bool ModeleEdition::copierBlocs()
{
    QJsonArray blocs;
    for (const ElementModele &e : modele().elements)
        if (m_choisis.contains(e.id))
            blocs.append(e.versJSON());
    if (blocs.isEmpty())
        return false;
    auto *donnees = new QMimeData;
    donnees->setData(typeBlocs, QJsonDocument(blocs).toJson(QJsonDocument::Compact));
    // The clipboard takes ownership of the QMimeData, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(donnees);
    return true;
}

bool ModeleEdition::couperBlocs()
{
    // Blocks are removed only once they have been copied, so a failed copy deletes nothing.
    if (!copierBlocs())
        return false;
    supprimerChoisis();
    return true;
}

// False means the clipboard holds no readable blocks; true means the paste was dealt with, even if
// no block was kept.
bool ModeleEdition::collerBlocs()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(typeBlocs))
        return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(mime->data(typeBlocs), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    QList<ElementModele> colles;
    for (const QJsonValue &v : doc.array()) {
        auto e = ElementModele::depuisJSON(v);
        // One unreadable block refuses the whole paste, so the template never receives part of it.
        if (!e)
            return false;
        colles.append(*e);
    }
    // Outside data: one lines table at most, whatever the clipboard holds.
    const bool aLignes =
        std::any_of(modele().elements.cbegin(), modele().elements.cend(),
                    [](const ElementModele &e) { return e.genre == Genre::lignes; });
    // Starts as true when the template already has a lines table; otherwise the first one pasted
    // takes the place and later ones are skipped.
    bool lignesPrises = aLignes;
    QList<ElementModele> gardes;
    for (const ElementModele &e : std::as_const(colles)) {
        if (e.genre == Genre::lignes) {
            if (lignesPrises)
                continue;
            lignesPrises = true;
        }
        gardes.append(e);
    }
    if (gardes.isEmpty())
        return true;
    const ModeleDoc avant = modele();
    for (ElementModele &e : gardes) {
        if (e.genre != Genre::lignes) {
            const bool simple = e.genre == Genre::texte || e.genre == Genre::image ||
                                e.genre == Genre::cadre || e.genre == Genre::trait;
            // Text, image, frame and line blocks go to the active band. The other kinds do too,
            // except when the body is active: they then keep the band they came from.
            const Bande bande = (!simple && m_bandeActive == Bande::corps) ? e.bande : m_bandeActive;
            if (bande != e.bande) {
                e.bande = bande;
                // Pulls the block up to fit the new band: with a band of 30 and a block 8 high, a
                // y of 40 becomes 22. A block taller than the band starts at 0.
                e.y = std::min(e.y, std::max(avant.hauteur(bande) - e.h, 0.0));
            }
        }
        // A block pasted into the band where its original still stands is shifted by 3 so that it
        // does not hide it. After a cut the original is gone and the place is kept.
        for (const ElementModele &existant : avant.elements)
            if (existant.id == e.id && existant.bande == e.bande) {
                e.x += 3;
                e.y += 3;
                break;
            }
        // Replaced only now, because the loop above recognises the original by the old id.
        e.id = nouvelId();
    }
    modifier([&](ModeleDoc &m) { m.elements.append(gardes); });
    m_bandeActive = gardes.first().bande;
    m_choisis.clear();
    // Pasted blocks can land in different bands; only those in the first one's band are selected.
    for (const ElementModele &e : std::as_const(gardes))
        if (e.bande == m_bandeActive)
            m_choisis.insert(e.id);
    m_choisi = gardes.first().id;
    Q_EMIT choixChange();
    return true;
}

// Leaves out the lines table. A band without other blocks keeps the present selection, and the
// first block in template order becomes the main one.
void ModeleEdition::choisirTousLesBlocs(Bande b)
{
    QStringList ids;
    for (const ElementModele &e : modele().elements)
        if (e.bande == b && e.genre != Genre::lignes)
            ids.append(e.id);
    if (ids.isEmpty())
        return;
    m_bandeActive = b;
    m_choisis = QSet<QString>(ids.cbegin(), ids.cend());
    m_choisi = ids.first();
    Q_EMIT choixChange();
}

// Adding and removing.

QList<ModeleEdition::Genre> ModeleEdition::palette() const
{
    const QString table = modele().table;
    // A template holds one lines table at most, and only if its table has lines.
    const bool lignes =
        ModeleDoc::tableLignes(table).has_value() &&
        std::none_of(modele().elements.cbegin(), modele().elements.cend(),
                     [](const ElementModele &e) { return e.genre == Genre::lignes; });
    QList<Genre> r{Genre::texte, Genre::image, Genre::cadre, Genre::trait};
    if (lignes)
        r.append(Genre::lignes);
    if (table != u"Livraisons"_s)
        r.append({Genre::montants, Genre::tva});
    r.append({Genre::adresse, Genre::rib});
    if (table == u"Factures"_s)
        r.append(Genre::reglements);
    return r;
}

// Picks the band from the kind of block, then sets its size and place; whatever is not set here
// keeps the value from ElementModele::nouveau. With the body active, figures go to the foot of the
// body and addresses to the first header, while the lines table goes to the body whatever band is
// active.
void ModeleEdition::ajouterBloc(Genre g)
{
    const double W = modele().largeurPage();
    const double M = modele().marge;
    const Bande actif = m_bandeActive;
    const Bande chiffres = actif == Bande::corps ? Bande::piedCorps : actif;
    Bande bande = actif;
    switch (g) {
    case Genre::lignes: bande = Bande::corps; break;
    case Genre::montants: case Genre::tva: case Genre::rib: case Genre::reglements:
        bande = chiffres;
        break;
    case Genre::adresse: bande = actif == Bande::corps ? Bande::enteteP1 : actif; break;
    default: break;
    }
    ElementModele e = ElementModele::nouveau(g, bande);
    const QString table = modele().table;
    switch (g) {
    case Genre::texte: e.l = 70; e.h = 8; e.texte = u"Texte"_s; break;
    case Genre::image: e.l = 40; e.h = 20; break;
    case Genre::cadre: e.l = 80; e.h = 30; e.bordure = 0.5; break;
    case Genre::trait: e.x = M; e.l = W - 2 * M; e.h = 2; e.bordure = 0.25; break;
    case Genre::lignes:
        e.x = M; e.y = 0; e.l = W - 2 * M; e.h = 40; e.taille = 8.5;
        e.cadre.traitsColonnes = true;
        break;
    case Genre::montants:
        // Set against the right margin: with a page 210 wide and a margin of 10, x is 210 - 10 -
        // 72 = 128.
        e.x = W - M - 72; e.l = 72; e.taille = 9;
        if (table == u"Factures"_s)
            e.options = {u"aRegler"_s};
        break;
    case Genre::tva: e.x = M; e.l = 80; e.taille = 8; break;
    case Genre::rib: e.x = M; e.l = 118; e.taille = 7; break;
    case Genre::reglements: {
        e.x = M; e.taille = 8;
        e.options = {u"Date"_s, u"Mode"_s, u"No"_s, u"Montant"_s};
        // The block is as wide as its payment columns together, each with its own width or the
        // default one.
        double l = 0;
        for (const auto &c : e.colonnesReglements())
            l += e.largeur(c.cle, c.largeur);
        e.l = l;
        break;
    }
    case Genre::adresse:
        e.x = W - M - 88; e.l = 88; e.h = 32; e.bordure = 0.25;
        e.valeurs.insert(u"adresse"_s, table == u"Livraisons"_s ? u"Adresse de livraison"_s
                                       : table == u"Achats"_s   ? u"Adresse du fournisseur"_s
                                                                : u"Adresse de facturation"_s);
        break;
    }
    modifier([&](ModeleDoc &m) { m.elements.append(e); });
    // Chosen after it is added, because elementChoisi looks the id up in the template.
    definirChoisi(e.id);
}

// The copy needs its own id, as blocks are found by id, and sits 6 lower so that both can be seen.
void ModeleEdition::dupliquerBloc(const QString &id)
{
    const auto i = indexDe(id);
    if (!i)
        return;
    ElementModele copie = modele().elements.at(*i);
    copie.id = nouvelId();
    copie.y += 6;
    modifier([&](ModeleDoc &m) { m.elements.append(copie); });
    definirChoisi(copie.id);
}

void ModeleEdition::supprimerBloc(const QString &id)
{
    modifier([&](ModeleDoc &m) {
        m.elements.removeIf([&](const ElementModele &e) { return e.id == id; });
    });
    // Clears the whole selection, even if the deleted block was not part of it.
    definirChoisi(std::nullopt);
}

void ModeleEdition::supprimerChoisis()
{
    const QSet<QString> choisis = m_choisis;
    modifier([&](ModeleDoc &m) {
        m.elements.removeIf([&](const ElementModele &e) { return choisis.contains(e.id); });
    });
    definirChoisi(std::nullopt);
}

// Group values.

QList<const ElementModele *> ModeleEdition::ciblesGroupe() const
{
    // These pointers lead into the current template and are no longer valid once it changes, so
    // the setters below go through the elements again inside modifier.
    QList<const ElementModele *> r;
    for (const ElementModele &e : modele().elements)
        if (m_choisis.contains(e.id) && tientTexte(e.genre))
            r.append(&e);
    return r;
}

// Gives the value shared by the selected text blocks, or -1 when they differ or there are none: 8
// and 8 give 8, 8 and 9 give -1.
double ModeleEdition::nombreGroupe(double ElementModele::*champ) const
{
    std::optional<double> v;
    for (const ElementModele *e : ciblesGroupe()) {
        if (v && *v != e->*champ)
            return -1;
        v = e->*champ;
    }
    return v.value_or(-1);
}

void ModeleEdition::definirNombreGroupe(double ElementModele::*champ, double valeur)
{
    // The mark for mixed values, sent back unchanged, must not be written into the blocks.
    if (valeur == -1)
        return;
    const QSet<QString> choisis = m_choisis;
    modifier([&](ModeleDoc &m) {
        for (ElementModele &e : m.elements)
            if (choisis.contains(e.id) && tientTexte(e.genre))
                e.*champ = valeur;
    });
}

// Same rule as nombreGroupe, with policeMixte() as the mark for differing values or no block;
// definirTexteGroupe ignores that mark in turn.
QString ModeleEdition::texteGroupe(QString ElementModele::*champ) const
{
    std::optional<QString> v;
    for (const ElementModele *e : ciblesGroupe()) {
        if (v && *v != e->*champ)
            return policeMixte();
        v = e->*champ;
    }
    return v.value_or(policeMixte());
}

void ModeleEdition::definirTexteGroupe(QString ElementModele::*champ, const QString &valeur)
{
    if (valeur == policeMixte())
        return;
    const QSet<QString> choisis = m_choisis;
    modifier([&](ModeleDoc &m) {
        for (ElementModele &e : m.elements)
            if (choisis.contains(e.id) && tientTexte(e.genre))
                e.*champ = valeur;
    });
}

// No value means either differing alignments or no text block in the selection.
std::optional<ElementModele::Aligne> ModeleEdition::alignementGroupe() const
{
    std::optional<ElementModele::Aligne> v;
    for (const ElementModele *e : ciblesGroupe()) {
        if (v && *v != e->aligne)
            return std::nullopt;
        v = e->aligne;
    }
    return v;
}

void ModeleEdition::definirAlignementGroupe(ElementModele::Aligne a)
{
    const QSet<QString> choisis = m_choisis;
    modifier([&](ModeleDoc &m) {
        for (ElementModele &e : m.elements)
            if (choisis.contains(e.id) && tientTexte(e.genre))
                e.aligne = a;
    });
}

Qt::CheckState ModeleEdition::caseGroupe(bool ElementModele::*champ) const
{
    bool tous = true;
    bool aucun = true;
    for (const ElementModele *e : ciblesGroupe()) {
        tous = tous && e->*champ;
        aucun = aucun && !(e->*champ);
    }
    return tous ? Qt::Checked : aucun ? Qt::Unchecked : Qt::PartiallyChecked;
}

// A mixed group is switched on everywhere; only a group that is on throughout is switched off.
void ModeleEdition::basculerCaseGroupe(bool ElementModele::*champ)
{
    const bool valeur = caseGroupe(champ) != Qt::Checked;
    const QSet<QString> choisis = m_choisis;
    modifier([&](ModeleDoc &m) {
        for (ElementModele &e : m.elements)
            if (choisis.contains(e.id) && tientTexte(e.genre))
                e.*champ = valeur;
    });
}

// Each font is listed once, in sorted order; blocks without a font of their own are skipped.
QStringList ModeleEdition::policesUtilisees() const
{
    QStringList r;
    for (const ElementModele &e : modele().elements)
        if (!e.police.isEmpty() && !r.contains(e.police))
            r.append(e.police);
    std::sort(r.begin(), r.end());
    return r;
}

// Insertion panel.

QList<FormuleModele> ModeleEdition::formulesListees() const
{
    // Compared letter for letter with the catalogue's labels, so a label renamed there must be
    // renamed here too or it will appear in the list.
    static const QStringList exclues{
        u"Adresse du client"_s, u"Adresse du fournisseur"_s, u"Adresse de facturation"_s,
        u"Adresse de livraison"_s, u"Total HT"_s, u"Total TVA"_s, u"Total éco-taxe"_s,
        u"Total TTC"_s, u"Détail de la TVA"_s};
    // These labels end in a part that varies, so only their beginning is compared.
    static const QStringList prefixes{u"Taux TVA "_s, u"Base HT "_s, u"Montant TVA "_s,
                                      u"Règlement "_s};
    QList<FormuleModele> r;
    for (const FormuleModele &f : FormuleModele::catalogue(modele().table)) {
        if (!f.calcul || exclues.contains(f.libelle))
            continue;
        if (std::any_of(prefixes.cbegin(), prefixes.cend(),
                        [&](const QString &p) { return f.libelle.startsWith(p); }))
            continue;
        r.append(f);
    }
    return r;
}

void ModeleEdition::nouveauBlocTexte(const QString &texte)
{
    // Text is not put in the body: with the body active it goes to the first header. A text that
    // mentions "Adresse" gets a larger box, 80 by 24 instead of 70 by 7.
    const Bande bande = m_bandeActive == Bande::corps ? Bande::enteteP1 : m_bandeActive;
    ElementModele e = ElementModele::nouveau(Genre::texte, bande);
    e.texte = texte;
    const bool adresse = texte.contains(u"Adresse"_s);
    e.l = adresse ? 80 : 70;
    e.h = adresse ? 24 : 7;
    modifier([&](ModeleDoc &m) { m.elements.append(e); });
    definirChoisi(e.id);
}

bool ModeleEdition::colonneUtilisee(const QStringList &chemin) const
{
    const ElementModele *e = elementChoisi();
    return e && std::any_of(e->colonnes.cbegin(), e->colonnes.cend(),
                            [&](const ColonneEtat &c) { return c.chemin == chemin; });
}

// Removes the column if the chosen block already has one with the same path, otherwise adds it at
// the end. The title comes from m_arbreLignes, which chargerArbres fills.
void ModeleEdition::basculerColonne(const QStringList &chemin, const QString &genre)
{
    const ElementModele *e = elementChoisi();
    if (!e)
        return;
    const auto lignes = ModeleDoc::tableLignes(modele().table);
    const QString table = lignes ? lignes->first : QString();
    ColonneEtat nouvelle;
    nouvelle.id = nouvelId();
    nouvelle.chemin = chemin;
    nouvelle.titre = m_arbreLignes.libelle(chemin, table);
    nouvelle.genre = genre;
    // Asked only after path, title and kind are set, since the answer comes from the column
    // itself.
    nouvelle.masquerSiVide = nouvelle.estRemise();
    modifierElement(e->id, [&](ElementModele &b) {
        for (qsizetype i = 0; i < b.colonnes.size(); ++i)
            if (b.colonnes.at(i).chemin == chemin) {
                b.colonnes.removeAt(i);
                return;
            }
        b.colonnes.append(nouvelle);
    });
}

void ModeleEdition::poserImage(const QString &id, const QString &base64, QSizeF taille)
{
    modifierElement(id, [&](ElementModele &e) {
        e.image = base64;
        // Keeps the block's width and fits the height to the picture's proportions: 800 by 400 in
        // a block 40 wide gives 400 * 40 / 800 = 20. The minimum of 1 avoids a division by zero
        // when the width is 0.
        e.h = demiMillimetre(taille.height() * e.l / std::max(1.0, taille.width()));
    });
}
