/*
 * Drives a settings view: type, table, filter and generic flag pick a list, a selected code picks
 * its detail, and grid or script edits go back to the server. Setters emit change and start
 * detached coroutines, which test a QPointer and often a task token after a wait, so that a late
 * reply doesn't overwrite newer state. Types -1 and -2 are listed from ModeleService and
 * EtatService and filtered here, while other types are listed by the server. Changing the
 * selection first queues pending edits; those saves run in a shared queue and can outlive the
 * view. Call demarrer after construction to start the first loads.
 */
#include "parametrage/EtatParametrage.h"

#include "commun/Notifications.h"
#include "gestion/ParticipationFermeture.h"
#include "listes/ColonneSpec.h"
#include "modeles/ModeleRendu.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"
#include "session/GestionState.h"

#include "APIError.h"
#include "AppelAction.h"
#include "EtatService.h"
#include "ModeleService.h"
#include "OrdreNaturel.h"
#include "Popups.h"
#include "Reglages.h"
#include "TacheDetachee.h"

#include <QBuffer>
#include <QCoroTimer>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Requests made through appelAction share this endpoint; the action string tells them apart.
const APIEndpoint point = APIEndpoint::parametrage();

// The message of a failure: the APIError's own, else the operation's fallback.
QString message(std::exception_ptr echec, const QString &repli)
{
    // An exception_ptr can't be inspected directly, so it is rethrown and sorted by type. The text
    // of any other exception type is dropped in favour of repli.
    try {
        std::rethrow_exception(echec);
    } catch (const APIError &e) {
        return e.errorDescription();
    } catch (...) {
        return repli;
    }
}

// The tables a new template may start on; tableNouveauModele falls back to Factures for a table
// outside this list.
const QStringList &tablesModeles()
{
    static const QStringList t{u"Factures"_s, u"Devis"_s, u"Commandes"_s, u"Livraisons"_s,
                               u"Achats"_s};
    return t;
}

QCoro::Task<> pauseRecherche()
{
    // Typing delay for the filter. A further keystroke within 350 ms starts a new list task, so
    // the earlier wait ends with a stale token and sends no request.
    co_await QCoro::sleepFor(std::chrono::milliseconds(350));
}

// Page 1 of the template's PDF with empty data, drawn on white at 72 dpi.
QCoro::Task<QImage> apercuModele(ModeleDoc modele, FormatMonnaie monnaie)
{
    const std::optional<DonneesModele> donnees = DonneesModele{};
    QByteArray pdf;
    // A rendering failure yields a null image rather than an error, so a template that can't be
    // drawn just has no preview.
    try {
        pdf = co_await ModeleRendu::pdf(modele, donnees, monnaie);
    } catch (...) {
        co_return QImage();
    }
    // The buffer reads pdf in place and the document reads the buffer. This declaration order
    // matters: locals are destroyed in reverse, so the document goes before what it reads from.
    QBuffer tampon(&pdf);
    tampon.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&tampon);
    // This also covers bytes that could not be loaded as a PDF, since such a document has no
    // pages.
    if (document.pageCount() < 1)
        co_return QImage();
    // Page sizes are in points of 1/72 inch, so using them as pixels gives 72 dpi: an A4 page of
    // about 595.3 x 841.9 points becomes 595 x 842 pixels.
    const QSize taille = document.pagePointSize(0).toSize();
    QImage page = document.render(0, taille);
    // The rendered page can be transparent where nothing is printed, so it is laid over an opaque
    // white image of the same size.
    QImage image(taille, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(0, 0, page);
    co_return image;
}

} // namespace

// Type codes whose grid can be edited, provided the item also belongs to the current company (see
// grilleEditable).
const QSet<int> &EtatParametrage::typesGrille()
{
    static const QSet<int> t{5, 6, 7, 18};
    return t;
}

// Type codes for which chargerDetail makes a second request, for the script, after the common
// detail.
const QSet<int> &EtatParametrage::typesScripts()
{
    static const QSet<int> t{4, 9, 10};
    return t;
}

EtatParametrage::EtatParametrage(Environnement env, QObject *parent)
    : QObject(parent), m_env(std::move(env)), m_origine(new OrigineFiche(*m_env.auth, this))
{
    // The pause and apercu hooks are later called without a null test, so they must be filled here
    // when the caller gave none. The window and dialog hooks may stay empty and are tested before
    // use.
    if (!m_env.pause)
        m_env.pause = &pauseRecherche;
    if (!m_env.apercu) {
        // Captures the auth pointer and not this. The currency format is read at each preview, so
        // a change of format is followed without rebuilding the hook.
        AuthViewModel *auth = m_env.auth;
        m_env.apercu = [auth](ModeleDoc modele) {
            return apercuModele(std::move(modele), auth->formatMonnaie());
        };
    }
    // Back on the company the view was opened under: its lists may have changed meanwhile.
    connect(m_origine, &OrigineFiche::validiteChange, this, [this](bool valide) {
        // Losing validity clears nothing here: the rows stay, and loads or saves started meanwhile
        // stop at autoriser().
        if (valide) {
            lancerDetache(chargerTypes());
            lancerDetache(chargerListe());
        }
    });
    connect(&Notifications::shared(), &Notifications::parametrageTypeRecue, this,
            &EtatParametrage::appliquerTypeDemande);
    connect(&Notifications::shared(), &Notifications::modeleMailEnregistreRecue, this, [this] {
        // Type 27 is the one whose detail includes a mail, so a mail template saved elsewhere
        // makes both the list and the detail shown out of date.
        if (m_type == 27)
            lancerDetache(recharger());
    });
    // For type -1, lignes() reads the service's templates directly and no copy is kept here, so a
    // change in the service is a change of this state.
    connect(&ModeleService::shared(), &ModeleService::modelesChange, this, &EtatParametrage::change);

    m_participation = new ParticipationFermeture(this);
    m_participation->modifiee = [this] { return modifiee(); };
    m_participation->enregistrement = [this] { return enregistrementEnCours(); };
    m_participation->enregistrer = [this] { return enregistrerEtAttendre(); };
    // Abandoning from the guard covers the whole view: failed edits held for other items are
    // dropped too, whereas abandonner() alone forgets only those of the grid shown.
    m_participation->abandonner = [this] {
        m_grillesNonEnregistrees.clear();
        abandonner();
    };
    connect(this, &EtatParametrage::change, m_participation, &ParticipationFermeture::change);
}

// Nothing is saved here: the window's guard asked before it closed, and leaving the tab saved.
EtatParametrage::~EtatParametrage()
{
    // No guard asks a state half destroyed.
    delete m_participation;
}

void EtatParametrage::demarrer()
{
    // A type requested before the view opened is applied first. It may start its own list load,
    // but the load started below takes a new token, so the earlier reply is ignored.
    appliquerTypeDemande();
    lancerDetache(chargerTypes());
    listeCriteresChanges(true);
}

void EtatParametrage::appliquerTypeDemande()
{
    // Runs at start and again on the notification, so a request is served whether it came before
    // or after the view opened. No request, or one for the type already shown, changes nothing.
    const std::optional<int> demande = DemandesFenetres::prendreType();
    if (demande && *demande != m_type)
        setType(*demande);
}

void EtatParametrage::definirErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

bool EtatParametrage::disponible() const
{
    // No action is offered during a save or without a selection.
    if (enregistrementEnCours() || !m_selection)
        return false;
    // The client's own rows are shown from what it holds.
    if (m_type < 0)
        return true;
    // After a new selection the previous detail stays in memory until the reply comes. With A
    // loaded and B just selected, the codes differ and the result is false until B's data arrives.
    return (m_detail && m_detail->code == *m_selection) ||
           (m_script && m_script->code == *m_selection) || (m_mail && m_mail->code == *m_selection);
}

bool EtatParametrage::grilleModifiee() const
{
    // The comparison is with the server's text, so a failed edit put back by installerGrille still
    // counts as modified. Without an installed grid there is nothing to modify.
    return m_grilleCode && m_grille.cellules() != m_grilleOrigine;
}

void EtatParametrage::setType(int type)
{
    if (type == m_type)
        return;
    // The type changes before the selection is cleared, so the listeners and the detail task
    // triggered by setSelection already see the new type. Pending edits are still sent correctly,
    // because they are keyed by item code.
    m_type = type;
    setSelection(std::nullopt);
    // setSelection returns early when nothing was selected, so the detail is dropped here in
    // either case.
    m_detail.reset();
    listeCriteresChanges(true);
}

void EtatParametrage::setTable(qint64 table)
{
    if (table == m_table)
        return;
    m_table = table;
    listeCriteresChanges(true);
}

void EtatParametrage::setFiltre(const QString &filtre)
{
    if (filtre == m_filtre)
        return;
    m_filtre = filtre;
    // Typed text goes through the delay; the other criteria load at once.
    listeCriteresChanges(false);
}

void EtatParametrage::setGeneriques(bool generiques)
{
    if (generiques == m_generiques)
        return;
    m_generiques = generiques;
    listeCriteresChanges(true);
}

void EtatParametrage::changerTable(int pas)
{
    // The value 0, for no particular table, comes before the real ones. With tables 3 and 8 the
    // candidates are 0, 3, 8: from 3 a step of +1 gives 8, and another +1 beeps, as there is no
    // wrapping.
    QList<qint64> candidats{0};
    for (const TableDoc &t : m_tables)
        candidats.append(t.no);
    const qsizetype i = candidats.indexOf(m_table);
    const qsizetype j = i + pas;
    // A current table that is no longer among the candidates has index -1 and also ends in a beep,
    // with m_table unchanged.
    if (i < 0 || j < 0 || j >= candidats.size()) {
        if (m_env.bip)
            m_env.bip();
        return;
    }
    setTable(candidats[j]);
}

void EtatParametrage::listeCriteresChanges(bool immediat)
{
    Q_EMIT change();
    // Clearing the filter skips the delay, since an empty text is not half typed.
    lancerDetache(tacheListe(immediat || m_filtre.isEmpty()));
}

QCoro::Task<> EtatParametrage::tacheListe(bool immediat)
{
    // Starting a new generation makes the tokens of earlier list loads stale, so the latest
    // criteria win whatever order the replies arrive in.
    const TacheCle::Jeton jeton = m_tacheListe.demarrer();
    QPointer<EtatParametrage> moi(this);
    if (!immediat) {
        co_await m_env.pause();
        if (!moi || !jeton)
            co_return;
    }
    co_await chargerListe();
}

QCoro::Task<> EtatParametrage::chargerTypes()
{
    // Without a positive company number, or once the session no longer matches the view's origin,
    // nothing is requested and the lists stay as they are.
    if (societe() <= 0 || !m_origine->autoriser())
        co_return;
    const TacheCle::Jeton jeton = m_tacheTypes.demarrer();
    QPointer<EtatParametrage> moi(this);
    const Origine origine = m_origine->valeur();
    const QString action = u"types"_s;
    try {
        TypesParametrage r = co_await appelAction<TypesParametrage>(point, origine, action);
        if (!moi || !jeton)
            co_return;
        r = TypesParametrage::preparer(std::move(r));
        m_types = r.types;
        m_tables = r.tables;
        Q_EMIT change();
    } catch (...) {
        // A failure that arrives after the view has gone, or after a newer request, is dropped so
        // that it can't replace a current message.
        if (moi && jeton)
            definirErreur(message(std::current_exception(), u"Types non lus"_s));
    }
}

QCoro::Task<> EtatParametrage::chargerListe()
{
    if (societe() <= 0 || !m_origine->autoriser())
        co_return;
    // Direct reloads share the list task's generation: a late one never installs another
    // type's rows.
    const TacheCle::Jeton jeton = m_tacheListe.courant();
    QPointer<EtatParametrage> moi(this);
    const Origine origine = m_origine->valeur();
    // The type is copied because m_type may change during the wait; the branches and the final
    // error must all follow the type that was requested.
    const int type = m_type;
    m_enCours = true;
    Q_EMIT change();
    try {
        // For this type the whole list is fetched and kept unfiltered; lignes() applies the table,
        // the text and the generic flag.
        if (type == -2) {
            QList<EtatSpec> etats = co_await EtatService::shared().chargerListe(origine);
            if (!moi || !jeton)
                co_return;
            m_etats = std::move(etats);
        } else if (type == -1) {
            // Nothing is stored here after the wait, because lignes() takes the templates from the
            // service.
            co_await ModeleService::shared().charger(origine.societe, true);
            if (!moi || !jeton)
                co_return;
        } else {
            Formulaire champs;
            champs.insert(u"type"_s, QString::number(type));
            // Types 5 and 7 are requested with table 0 whatever table is chosen. creer applies the
            // same rule, so that a new item appears in the list it was created from.
            champs.insert(u"table"_s,
                          type == 5 || type == 7 ? u"0"_s : QString::number(m_table));
            champs.insert(u"filtre"_s, m_filtre.trimmed());
            champs.insert(u"generiques"_s, m_generiques ? u"1"_s : u"0"_s);
            const QString action = u"liste"_s;
            ListeDocumentsParametrage r =
                co_await appelAction<ListeDocumentsParametrage>(point, origine, action, champs);
            if (!moi || !jeton)
                co_return;
            m_documents = std::move(r.documents);
        }
        // Must follow the installation of the new rows, since ligne() searches them. An item that
        // the criteria now exclude is deselected, which also queues its pending edits.
        if (m_selection && !ligne(*m_selection))
            setSelection(std::nullopt);
        // ModeleService keeps its own loading error, which is read here; for the other types a
        // successful load clears the previous message.
        m_erreur = type == -1 ? ModeleService::shared().erreurChargement() : std::nullopt;
    } catch (...) {
        // A superseded run leaves m_enCours alone, because the flag now concerns the run that
        // replaced it.
        if (!moi || !jeton)
            co_return;
        m_erreur = message(std::current_exception(), u"Éléments non lus"_s);
    }
    m_enCours = false;
    Q_EMIT change();
}

QCoro::Task<> EtatParametrage::recharger()
{
    QPointer<EtatParametrage> moi(this);
    // The list comes first: if the item has disappeared, chargerListe clears the selection and
    // chargerDetail then has nothing to request.
    co_await chargerListe();
    if (moi)
        co_await chargerDetail();
}

QList<DocumentParametrage> EtatParametrage::lignes() const
{
    // The server has already applied the criteria to these rows. For negative types the code below
    // filters, sorts and rebuilds the rows at each call, so ligne() is a full pass and not a cheap
    // lookup.
    if (m_type >= 0)
        return m_documents;
    struct Candidat
    {
        QString id, nom, table;
        bool generique = false, defaut = false;
    };
    QList<Candidat> candidats;
    if (m_type == -1)
        for (const ModeleDoc &m : ModeleService::shared().modeles())
            candidats.append({m.id, m.nom, m.table, m.generique, m.defaut});
    else if (m_type == -2)
        for (const EtatSpec &e : m_etats)
            candidats.append({e.id, e.nom, e.base, e.generique, false});
    // No table name means no filtering by table, which is the case when m_table is 0 and no table
    // has that number.
    const std::optional<QString> table = nomTableChoisie();
    const QString recherche = m_filtre.trimmed();
    const QCollator ordre = ordreNaturel();
    // A row must have exactly the generic flag shown: generic and company items are never mixed in
    // one list.
    candidats.removeIf([&](const Candidat &c) {
        return c.generique != m_generiques || (table && c.table != *table) ||
               (!recherche.isEmpty() && !c.nom.contains(recherche, Qt::CaseInsensitive));
    });
    // A stable sort keeps items of equal name in the order their service gave them, so the rows
    // don't jump between calls.
    std::stable_sort(candidats.begin(), candidats.end(), [&ordre](const Candidat &a, const Candidat &b) {
        return ordre.compare(a.nom, b.nom) < 0;
    });
    QList<DocumentParametrage> r;
    for (const Candidat &c : candidats) {
        DocumentParametrage d;
        d.code = c.id;
        d.nom = c.nom;
        d.type = m_type;
        d.tableNom = ColonneSpec::ongletDeTable(c.table);
        d.societe = c.generique ? 0 : societe();
        d.groupe = c.defaut ? u"Par défaut"_s : QString();
        r.append(d);
    }
    return r;
}

std::optional<QString> EtatParametrage::nomTableChoisie() const
{
    for (const TableDoc &t : m_tables)
        if (t.no == m_table)
            return t.nom;
    return std::nullopt;
}

std::optional<DocumentParametrage> EtatParametrage::ligne(const QString &code) const
{
    // Only the rows that pass the current criteria are searched, so an item hidden by the filter
    // is reported as absent.
    for (const DocumentParametrage &d : lignes())
        if (d.code == code)
            return d;
    return std::nullopt;
}

std::optional<QString> EtatParametrage::tableParDefaut() const
{
    // The table chosen in the view wins, then the one behind the active tab; no result leaves the
    // fallback to the caller.
    if (const auto nom = nomTableChoisie())
        return nom;
    if (!m_env.gestion)
        return std::nullopt;
    const QString onglet = m_env.gestion->ongletActif();
    const auto it = ColonneSpec::tablesServeur().constFind(onglet);
    if (it != ColonneSpec::tablesServeur().constEnd())
        return *it;
    // This tab stands for itself when the map of server tables has no entry for it.
    if (onglet == u"Répertoire"_s)
        return onglet;
    return std::nullopt;
}

QString EtatParametrage::tableNouveauModele() const
{
    const std::optional<QString> t = tableParDefaut();
    // For example Devis is kept, while Répertoire, which is not in the list, gives Factures.
    return t && tablesModeles().contains(*t) ? *t : u"Factures"_s;
}

FenetreEtat EtatParametrage::fenetreEtat(const QString &base, const std::optional<QString> &id) const
{
    const QString onglet = m_env.gestion ? m_env.gestion->ongletActif() : QString();
    const QString tableOnglet = ColonneSpec::tablesServeur().value(
        onglet, onglet == u"Répertoire"_s ? onglet : QString());
    FenetreEtat f;
    f.instance = QUuid::createUuid();
    f.base = base;
    f.id = id;
    // When the active tab shows the report's own table, the window receives the ids displayed
    // there. Otherwise it gets only the tab for that table and an empty id list.
    if (tableOnglet == base && m_env.gestion) {
        // Only the name handed to the window changes; the displayed ids are still looked up below
        // under the original tab name.
        f.onglet = onglet == u"Détail"_s ? u"Détail facturé"_s : onglet;
        if (onglet == u"Répertoire"_s)
            for (const Contact &c : m_env.gestion->resultats())
                f.ids.append(c.id);
        else
            f.ids = m_env.gestion->idsAffiches().value(onglet);
    } else {
        f.onglet = ColonneSpec::ongletDeTable(base);
    }
    return f;
}

bool EtatParametrage::grilleEditable() const
{
    // The detail and the grid are separate fields, so their codes must agree before the grid is
    // taken as belonging to the item.
    if (!m_detail || !m_grilleCode || *m_grilleCode != m_detail->code)
        return false;
    const auto l = ligne(m_detail->code);
    // A row of another company, including a generic one carried with company 0, stays read-only.
    return l && typesGrille().contains(l->type) && l->societe == societe();
}

bool EtatParametrage::scriptModifiable() const
{
    if (!m_script)
        return false;
    // Changing type does not clear m_script. A script left from an earlier type is not found among
    // the rows shown, and so is not modifiable.
    const auto l = ligne(m_script->code);
    return l && l->societe == societe();
}

void EtatParametrage::setSelection(const std::optional<QString> &code)
{
    if (code == m_selection)
        return;
    // Edits leave before the selection moves, because the detail load that follows replaces the
    // grid and the script they are read from.
    enregistrerEnAttente();
    m_selection = code;
    Q_EMIT selectionChange();
    Q_EMIT change();
    lancerDetache(tacheDetail());
}

QCoro::Task<> EtatParametrage::tacheDetail()
{
    // A new selection makes detail loads in progress stale. recharger calls chargerDetail directly
    // instead and stays in the current generation.
    m_tacheDetail.demarrer();
    co_await chargerDetail();
}

void EtatParametrage::installerGrille(const DetailParametrage &d)
{
    // The server's text becomes the reference even when a failed edit is shown in its place. The
    // grid then differs from its reference and is sent again at the next save.
    m_grilleOrigine = GrilleTexte::grilleDepuisTexte(d.texte);
    m_grilleCode = d.code;
    // Kept with the grid because texteAEnvoyer needs it to turn the cells back into text.
    m_grilleFinRetour = GrilleTexte::finRetour(d.texte);
    const auto nonEnregistree = m_grillesNonEnregistrees.constFind(d.code);
    m_grille.definir(nonEnregistree != m_grillesNonEnregistrees.cend() ? nonEnregistree->grille
                                                                       : m_grilleOrigine);
    Q_EMIT grilleChargee();
}

QCoro::Task<> EtatParametrage::chargerDetail()
{
    const TacheCle::Jeton jeton = m_tacheDetail.courant();
    QPointer<EtatParametrage> moi(this);
    const int type = m_type;
    const std::optional<QString> selection = m_selection;
    // The old preview is dropped before the new one is drawn, so it can't be taken for that of the
    // new selection.
    m_imageModele = QImage();
    if (type == -1 && selection) {
        const QList<ModeleDoc> modeles = ModeleService::shared().modeles();
        const auto it = std::find_if(modeles.begin(), modeles.end(),
                                     [&](const ModeleDoc &m) { return m.id == *selection; });
        if (it != modeles.end()) {
            // A copy, since the rendering is awaited and the service's list may change in the
            // meantime.
            const ModeleDoc modele = *it;
            QImage image = co_await m_env.apercu(modele);
            if (!moi || !jeton)
                co_return;
            m_imageModele = std::move(image);
        }
    }
    // Negative types have no server detail: the preview above is all they load. Clearing the grid
    // code also stops grilleModifiee from reporting a grid that is no longer shown.
    if (type < 0 || !selection) {
        m_detail.reset();
        m_grilleCode.reset();
        Q_EMIT change();
        co_return;
    }
    if (!m_origine->autoriser())
        co_return;
    const Origine origine = m_origine->valeur();
    Formulaire champs;
    champs.insert(u"code"_s, *selection);
    try {
        const QString actionDetail = u"detail"_s;
        DetailParametrage d =
            co_await appelAction<DetailParametrage>(point, origine, actionDetail, champs);
        if (!moi || !jeton)
            co_return;
        // The common detail and grid are installed before the second request, so they remain
        // usable if the mail or script can't be read.
        m_detail = d;
        installerGrille(d);
        Q_EMIT change();
        if (type == 27) {
            const QString action = u"mail"_s;
            MailReponse r = co_await appelAction<MailReponse>(point, origine, action, champs);
            if (!moi || !jeton)
                co_return;
            // The model names are asked only when the table shown changes and the reply had none.
            const bool autreTable = !m_mail || m_mail->table != r.mail.table;
            m_mailListes = r.listes;
            m_mail = r.mail;
            m_mailOrigine = r.mail;
            Q_EMIT change();
            if (autreTable && m_mailListes.modeles.isEmpty())
                lancerDetache(chargerModelesMail(r.mail.table));
        } else if (typesScripts().contains(type)) {
            const QString action = u"script"_s;
            ScriptReponse r = co_await appelAction<ScriptReponse>(point, origine, action, champs);
            if (!moi || !jeton)
                co_return;
            // Scripts share the structure used for the mail lists; only the groups and velcour are
            // filled, and the other two members are left empty.
            m_mailListes = MailListes{{}, r.groupes, {}, r.velcour};
            m_script = r.script;
            m_scriptOrigine = r.script;
            Q_EMIT change();
        }
    } catch (...) {
        if (moi && jeton)
            definirErreur(message(std::current_exception(), u"Document non lu"_s));
    }
}

QCoro::Task<> EtatParametrage::chargerModelesMail(qint64 table)
{
    if (!m_origine->autoriser())
        co_return;
    // This has its own token, so a request for another table replaces this one without disturbing
    // the detail load.
    const TacheCle::Jeton jeton = m_tacheModelesMail.demarrer();
    QPointer<EtatParametrage> moi(this);
    const Origine origine = m_origine->valeur();
    Formulaire champs;
    champs.insert(u"table"_s, QString::number(table));
    const QString action = u"mail-modeles"_s;
    // A failure is ignored on purpose of display: the names already held stay and no error message
    // appears.
    try {
        ModelesMail r = co_await appelAction<ModelesMail>(point, origine, action, champs);
        if (!moi || !jeton)
            co_return;
        m_mailListes.modeles = r.modeles;
        Q_EMIT change();
    } catch (...) {
    }
}

std::optional<QString> EtatParametrage::mailDefaut(qint64 table) const
{
    // The default is stored by name under a key made of company and table. An invalid value means
    // no default was set, which differs from an empty name.
    const QVariant v = Reglages::valeur(cleMailDefaut(societe(), table));
    return v.isValid() ? std::optional(v.toString()) : std::nullopt;
}

void EtatParametrage::setMailDefaut(const MailParam &mail, bool defaut)
{
    const QString cle = cleMailDefaut(societe(), mail.table);
    // There is one key per company and table, so writing a new default replaces the previous one.
    // Clearing removes that key whichever mail it named.
    if (defaut)
        Reglages::ecrire(cle, mail.nom);
    else
        Reglages::supprimer(cle);
    Q_EMIT change();
}

void EtatParametrage::setScript(const ScriptParam &script)
{
    // An equal value emits nothing, so an editor that writes back what it was given doesn't
    // trigger another round of updates.
    if (m_script == script)
        return;
    m_script = script;
    Q_EMIT change();
}

void EtatParametrage::annulerGrille()
{
    // The failed edit must be forgotten as well, or it would be sent again at the next save and
    // shown when the item is reopened.
    if (m_grilleCode)
        m_grillesNonEnregistrees.remove(*m_grilleCode);
    m_grille.definir(m_grilleOrigine);
}

void EtatParametrage::annulerScript()
{
    m_script = m_scriptOrigine;
    Q_EMIT change();
}

void EtatParametrage::ouvrir(const QString &code)
{
    if (m_type == 27) {
        const auto l = ligne(code);
        if (!l || !m_env.ouvrirModeleMail)
            return;
        FenetreModeleMail f;
        f.code = code;
        f.societe = societe();
        // Items that don't belong to the current company open for reading only.
        f.modifiable = l->societe == societe();
        for (const TableDoc &t : m_tables)
            f.tables.append({t.no, t.nom});
        m_env.ouvrirModeleMail(f);
    } else if (m_type == -1) {
        for (const ModeleDoc &m : ModeleService::shared().modeles())
            if (m.id == code) {
                // The last field is the one nouvelElement fills with vierge; it is false here
                // because an existing template is being opened.
                if (m_env.ouvrirModele)
                    m_env.ouvrirModele(FenetreModele{QUuid::createUuid(), m.table, code, false});
                return;
            }
    } else if (m_type == -2) {
        for (const EtatSpec &e : m_etats)
            if (e.id == code) {
                if (m_env.ouvrirEtat)
                    m_env.ouvrirEtat(fenetreEtat(e.base, code));
                return;
            }
    }
}

QCoro::Task<> EtatParametrage::nouvelElement(bool vierge)
{
    if (m_type == -1) {
        // For negative types nothing is created at this point: the window opens without an id.
        if (m_env.ouvrirModele)
            m_env.ouvrirModele(FenetreModele{QUuid::createUuid(), tableNouveauModele(), std::nullopt, vierge});
        co_return;
    }
    if (m_type == -2) {
        if (m_env.ouvrirEtat)
            m_env.ouvrirEtat(fenetreEtat(tableParDefaut().value_or(u"Répertoire"_s), std::nullopt));
        co_return;
    }
    if (!m_env.demanderNom)
        co_return;
    // Used in the question when the type list has not arrived or doesn't contain this type.
    QString nomType = u"paramétrage"_s;
    for (const TypeDoc &t : m_types)
        if (t.code == m_type) {
            nomType = t.nom;
            break;
        }
    QPointer<EtatParametrage> moi(this);
    const QString question = u"Nouveau : "_s + nomType;
    const std::optional<QString> nom = co_await m_env.demanderNom(question);
    // A cancelled dialog gives no name and stops here; a name made only of spaces becomes empty
    // once trimmed and creates nothing either.
    if (!moi || !nom)
        co_return;
    const QString propre = nom->trimmed();
    if (!propre.isEmpty())
        co_await creer(propre);
}

QCoro::Task<> EtatParametrage::creer(QString nom)
{
    if (!m_origine->autoriser())
        co_return;
    QPointer<EtatParametrage> moi(this);
    const Origine origine = m_origine->valeur();
    Formulaire champs;
    champs.insert(u"type"_s, QString::number(m_type));
    champs.insert(u"table"_s, m_type == 5 || m_type == 7 ? u"0"_s : QString::number(m_table));
    champs.insert(u"nom"_s, nom);
    const QString action = u"nouveau"_s;
    try {
        const CodeCree r = co_await appelAction<CodeCree>(point, origine, action, champs);
        if (moi)
            co_await afficherNouveau(r.code);
    } catch (...) {
        if (moi)
            definirErreur(u"Création impossible : "_s +
                          message(std::current_exception(), u"Erreur inconnue"_s));
    }
}

QCoro::Task<> EtatParametrage::afficherNouveau(QString code)
{
    // The created item is looked for among company items, so the generic list must be left first.
    // setGeneriques already starts the reload, and the selection is set without waiting for it.
    if (m_generiques) {
        setGeneriques(false);
        setSelection(code);
        co_return;
    }
    QPointer<EtatParametrage> moi(this);
    // The rows are reloaded before selecting, so that lookups by code can find the new item as
    // soon as it is selected.
    co_await chargerListe();
    if (moi)
        setSelection(code);
}

QCoro::Task<> EtatParametrage::dupliquerChoisi()
{
    if (!m_selection)
        co_return;
    // The item and its kind as chosen: another type shown during the wait changes neither.
    const QString code = *m_selection;
    const int type = m_type;
    const Origine origine = m_origine->valeur();
    QPointer<EtatParametrage> moi(this);
    // A copy of a text the server did not take would copy the old one.
    const bool enregistre = co_await enregistrerEtAttendre();
    if (!moi || !enregistre)
        co_return;
    co_await dupliquer(code, type, origine);
}

QCoro::Task<> EtatParametrage::dupliquer(QString code, int type, Origine origine)
{
    if (!m_origine->autoriser())
        co_return;
    QPointer<EtatParametrage> moi(this);
    try {
        if (type == -1 || type == -2) {
            QString nouveau;
            if (type == -1) {
                std::optional<ModeleDoc> copie;
                for (const ModeleDoc &m : ModeleService::shared().modeles())
                    if (m.id == code) {
                        copie = m;
                        break;
                    }
                // The item may have vanished while pending edits were being saved; the copy then
                // ends without a message.
                if (!copie)
                    co_return;
                // A new id makes the service store a separate item. The copy is neither generic
                // nor the default, whatever its source was: a generic default named Relance gives
                // a plain company item named Copie de Relance.
                copie->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
                copie->nom = u"Copie de "_s + copie->nom;
                copie->generique = false;
                copie->defaut = false;
                nouveau = copie->id;
                const ModeleDoc m = *copie;
                co_await ModeleService::shared().enregistrer(origine, m);
            } else {
                std::optional<EtatSpec> copie;
                for (const EtatSpec &e : m_etats)
                    if (e.id == code) {
                        copie = e;
                        break;
                    }
                if (!copie)
                    co_return;
                copie->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
                copie->nom = u"Copie de "_s + copie->nom;
                copie->generique = false;
                nouveau = copie->id;
                const EtatSpec e = *copie;
                QList<EtatSpec> etats = co_await EtatService::shared().enregistrer(origine, e);
                if (!moi)
                    co_return;
                // The service answers with the updated reports, which are installed before
                // afficherNouveau searches for the copy.
                m_etats = std::move(etats);
            }
            if (moi)
                co_await afficherNouveau(nouveau);
            co_return;
        }
        if (type < 0)
            co_return;
        // For the other types the server makes the copy itself and returns its code, so no content
        // is sent.
        Formulaire champs;
        champs.insert(u"code"_s, code);
        const QString action = u"dupliquer"_s;
        const CodeCree r = co_await appelAction<CodeCree>(point, origine, action, champs);
        if (moi)
            co_await afficherNouveau(r.code);
    } catch (...) {
        if (moi)
            definirErreur(u"Copie impossible : "_s +
                          message(std::current_exception(), u"Erreur inconnue"_s));
    }
}

QCoro::Task<> EtatParametrage::supprimerChoisi()
{
    if (!m_selection)
        co_return;
    const std::optional<DocumentParametrage> l = ligne(*m_selection);
    if (!l || !m_env.confirmerSuppression)
        co_return;
    // The item asked about, its kind and origin: another type shown meanwhile changes none.
    const QString code = l->code;
    const int type = m_type;
    const Origine origine = m_origine->valeur();
    QPointer<EtatParametrage> moi(this);
    const QString libelle = u"élément « "_s + l->nom + u" »"_s;
    const bool oui = co_await m_env.confirmerSuppression(libelle);
    if (!moi || !oui)
        co_return;
    // Pending edits are dropped only once the deletion is confirmed. Otherwise, clearing the
    // selection in supprimer would queue a save for an item just deleted.
    abandonner();
    co_await supprimer(code, type, origine);
}

QCoro::Task<> EtatParametrage::supprimer(QString code, int type, Origine origine)
{
    if (!m_origine->autoriser())
        co_return;
    QPointer<EtatParametrage> moi(this);
    try {
        if (type == -2) {
            QList<EtatSpec> etats = co_await EtatService::shared().supprimer(origine, code);
            if (!moi)
                co_return;
            m_etats = std::move(etats);
        } else if (type == -1) {
            co_await ModeleService::shared().supprimer(origine, code);
        } else {
            Formulaire champs;
            champs.insert(u"code"_s, code);
            const QString action = u"supprimer"_s;
            co_await appelAction<SuppressionFaite>(point, origine, action, champs);
        }
        if (!moi)
            co_return;
        // The selection is cleared only after the deletion succeeded; a failure leaves the item
        // selected and shows the message.
        setSelection(std::nullopt);
        co_await chargerListe();
    } catch (...) {
        if (moi)
            definirErreur(u"Suppression impossible : "_s +
                          message(std::current_exception(), u"Erreur inconnue"_s));
    }
}

void EtatParametrage::grilleEnregistree(const QString &code, const Grille &grille)
{
    if (m_grilleCode == code) {
        // The reference becomes the grid that was sent, not the one on screen. If A was sent and
        // the user has since typed B, the grid still counts as modified. Nothing moves when
        // another item is shown.
        m_grilleOrigine = grille;
        Q_EMIT change();
    }
}

void EtatParametrage::scriptEnregistre(const ScriptParam &script)
{
    // The same rule as for grids: only the reference moves, so text typed during the save remains
    // a pending edit.
    if (m_script && m_script->code == script.code) {
        m_scriptOrigine = script;
        Q_EMIT change();
    }
}

void EtatParametrage::enregistrerDans(const QString &action, const Formulaire &champs,
                                      const QString &titre,
                                      std::function<void(EtatParametrage &)> fait,
                                      std::function<void(EtatParametrage &)> echoue)
{
    const Origine origine = m_origine->valeur();
    const QPointer<EtatParametrage> moi(this);
    // Counted when queued, not when sent, so the view reports a save in progress while it waits
    // its turn. Both outcomes below take it back.
    ++m_enregistrements;
    Q_EMIT change();
    // Copies only: the save runs to its end after the view has gone.
    FileEnregistrements::shared().ajouter([moi, origine, action, champs, titre,
                                           fait = std::move(fait),
                                           echoue = std::move(echoue)]() -> QCoro::Task<bool> {
        try {
            co_await appelAction<EnregistrementFait>(point, origine, action, champs);
        } catch (...) {
            const QString m = message(std::current_exception(), u"Erreur inconnue"_s);
            if (moi) {
                // The count drops before the callbacks run, so whatever listens to the changes
                // they emit already sees this save as finished.
                --moi->m_enregistrements;
                if (echoue)
                    echoue(*moi);
                moi->definirErreur(titre + u" : "_s + m);
            } else {
                // With no view left to show the message, the failure goes through the shared
                // queue's alert.
                FileEnregistrements::shared().alerter(titre, m);
            }
            co_return false;
        }
        if (moi) {
            --moi->m_enregistrements;
            // The fait callback is required, while echoue may be left empty. It runs before the
            // list reload, which may change the selection and would compare the edits with an old
            // reference.
            fait(*moi);
            Q_EMIT moi->change();
            moi->definirErreur(std::nullopt);
            co_await moi->chargerListe();
        }
        co_return true;
    });
}

bool EtatParametrage::enregistrerGrilleSiModifiee()
{
    // A true result means nothing was left unsent, not that the server accepted it: the answer
    // comes later through the callbacks.
    const bool affichee = grilleModifiee();
    if (!affichee && m_grillesNonEnregistrees.isEmpty())
        return true;
    // Nothing goes out once the session left the view's company; the edit stays pending.
    if (!m_origine->autoriser())
        return false;
    // The grid shown supersedes an earlier failed edit of its item; the others go again.
    if (affichee)
        m_grillesNonEnregistrees.remove(*m_grilleCode);
    // The loop runs over a copy because answers insert and remove entries in the member. Entries
    // being retried stay in the member until their answer arrives.
    const auto restees = m_grillesNonEnregistrees;
    if (affichee)
        envoyerGrille(*m_grilleCode, m_grille.cellules(), m_grilleFinRetour);
    for (auto it = restees.cbegin(); it != restees.cend(); ++it)
        envoyerGrille(it.key(), it->grille, it->finRetour);
    return true;
}

void EtatParametrage::envoyerGrille(const QString &code, const Grille &grille, bool finRetour)
{
    Formulaire champs;
    champs.insert(u"code"_s, code);
    champs.insert(u"texte"_s, GrilleTexte::texteAEnvoyer(grille, finRetour));
    // Numbers each send, so that an answer can be compared with an edit held for the same code.
    const quint64 envoi = ++m_envoisGrille;
    // An edit held for a later try is this save's or an older one's: its answer settles it.
    const auto depasse = [code, envoi](const EtatParametrage &e) {
        const auto it = e.m_grillesNonEnregistrees.constFind(code);
        return it == e.m_grillesNonEnregistrees.cend() || it->envoi <= envoi;
    };
    enregistrerDans(
        u"enregistrer"_s, champs, u"Non enregistré"_s,
        [code, grille, depasse](EtatParametrage &e) {
            if (depasse(e))
                e.m_grillesNonEnregistrees.remove(code);
            // Done even when a newer failed edit is held, since the server now has this text and
            // later comparisons must start from it.
            e.grilleEnregistree(code, grille);
        },
        // Failed: the edit stays one, shown again when its item is, even once the view has
        // moved to another item.
        [code, grille, finRetour, envoi, depasse](EtatParametrage &e) {
            if (depasse(e))
                e.m_grillesNonEnregistrees.insert(code, {grille, finRetour, envoi});
        });
}

bool EtatParametrage::enregistrerScriptSiModifie()
{
    if (!scriptModifie())
        return true;
    if (!m_origine->autoriser())
        return false;
    // The callback needs the script exactly as sent, because m_script may be edited again before
    // the answer.
    const ScriptParam script = *m_script;
    enregistrerDans(u"script-enregistrer"_s, champsFormulaire(script), u"Script non enregistré"_s,
                    [script](EtatParametrage &e) { e.scriptEnregistre(script); });
    return true;
}

bool EtatParametrage::enregistrerEnAttente()
{
    // Both calls are made before their results are combined; joining them directly with && would
    // skip the script whenever the grid could not be sent.
    const bool grille = enregistrerGrilleSiModifiee();
    const bool script = enregistrerScriptSiModifie();
    return grille && script;
}

QCoro::Task<bool> EtatParametrage::enregistrerEtAttendre()
{
    QPointer<EtatParametrage> moi(this);
    FileEnregistrements &file = FileEnregistrements::shared();
    // Read before queueing, so that failures from earlier saves are not blamed on this one.
    const quint64 echecsAvant = file.echecs();
    if (!enregistrerEnAttente())
        co_return false;
    co_await file.attendre();
    // A failure shows in the view's line and leaves its edit; an edit typed meanwhile stays one.
    if (moi)
        co_return !moi->modifiee();
    // Without the view only the queue's count can tell: 2 failures before and 3 after gives false.
    co_return file.echecs() == echecsAvant;
}

void EtatParametrage::abandonner()
{
    // Without this the failed edit would outlive the reset and be sent at the next save. Edits
    // held for other items are kept.
    if (m_grilleCode)
        m_grillesNonEnregistrees.remove(*m_grilleCode);
    m_grille.definir(m_grilleOrigine);
    m_script = m_scriptOrigine;
    Q_EMIT change();
}
