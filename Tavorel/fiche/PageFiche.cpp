/*
 * Lays out the main page of a contact record and keeps its widgets and the shared FicheEdition in
 * step. User input writes a member of m_edition and calls notifier(); the edition's change signal
 * leads back to rafraichir(), which runs the closures stored in m_rafraichissements and updates
 * the other widgets. The directory model supplies the attached contacts and part of the type list,
 * and its snapshots rebuild both. Titles and purchase accounts arrive through coroutines guarded
 * by a QPointer and a task token, so a late reply cannot reach a destroyed page or replace a newer
 * request.
 */
#include "fiche/PageFiche.h"

#include "commun/CadreArrondi.h"
#include "commun/FenetresValeurs.h"
#include "commun/Icones.h"
#include "commun/MenuChevron.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteEnClair.h"
#include "fiche/FicheEdition.h"
#include "fiche/SousListeView.h"
#include "gestion/BoutonAere.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FicheEnCours.h"
#include "gestion/ZoneTexte.h"
#include "infos/BoutonsListe.h"
#include "infos/EncadreInfos.h"
#include "infos/InfosEdition.h"
#include "listes/ListeService.h"
#include "listes/Suppression.h"
#include "repertoire/MotDePasseClient.h"
#include "repertoire/MotDePasseClientView.h"
#include "repertoire/PhotoRepertoire.h"
#include "repertoire/PhotoRepertoireView.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "AppelAction.h"
#include "CacheStore.h"
#include "Horodatage.h"
#include "OrdreNaturel.h"
#include "SessionCourante.h"
#include "TacheDetachee.h"
#include "TextesCellules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *titreSection(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

// Puts the widgets side by side, left to right in list order. Adding them to the layout also gives
// them this row as parent, so callers may create them without one.
QWidget *rang(QWidget *parent, std::initializer_list<QWidget *> elements, int espacement = 6)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(espacement);
    for (QWidget *e : elements)
        h->addWidget(e);
    return w;
}

// A width of 0 leaves the field free to stretch. The field has no parent until rang() places it in
// a row, and lierTexte() later looks at that row.
QLineEdit *champ(int largeur = 0, bool gras = false)
{
    auto *c = new QLineEdit;
    if (largeur > 0)
        c->setFixedWidth(largeur);
    if (gras) {
        QFont f = c->font();
        f.setWeight(QFont::DemiBold);
        c->setFont(f);
    }
    return c;
}

} // namespace

QLabel *PageFiche::etiquette(const QString &texte, int largeur, QWidget *parent)
{
    // Callers may pass the text with or without the colon: "Titre" becomes "Titre :", while "SIRET
    // :" stays as it is.
    const QString avecDeuxPoints = texte.endsWith(u" :"_s) ? texte : texte + u" :"_s;
    auto *l = new QLabel(avecDeuxPoints, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFixedWidth(largeur);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

// A read-only row: the label, then the value in a framed box whose text can be selected. With
// largeurValeur at 0 the box takes the rest of the row; with a positive width it is fixed and a
// stretch fills what remains.
QWidget *PageFiche::ligneLecture(const QString &texte, const QString &valeur, int largeurEtiquette,
                                 int largeurValeur, QWidget *parent)
{
    auto *ligne = new QWidget(parent);
    auto *h = new QHBoxLayout(ligne);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(etiquette(texte, largeurEtiquette, ligne));
    // An empty value is shown as one space so that the box keeps the height of a line of text.
    auto *boite = new QLabel(valeur.isEmpty() ? u" "_s : valeur, ligne);
    // The style sheet below selects on this name, which keeps the frame off other labels.
    boite->setObjectName(u"valeurLecture"_s);
    boite->setTextFormat(Qt::PlainText);
    boite->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boite->setStyleSheet(
        u"QLabel#valeurLecture { background: palette(base); border: 1px solid palette(mid);"
        " border-radius: 4px; padding: 3px 6px; }"
        " QLabel#valeurLecture:disabled { background: palette(window); }"_s);
    if (largeurValeur > 0)
        boite->setFixedWidth(largeurValeur);
    h->addWidget(boite, largeurValeur > 0 ? 0 : 1);
    if (largeurValeur > 0)
        h->addStretch();
    return ligne;
}

// The directory model, or null while it holds another company than the page's. Contact ids are
// only compared within one company, so readers of the snapshot go through here instead of using
// m_e.repertoire directly.
const RepertoireViewModel *PageFiche::repertoireLu() const
{
    if (!m_e.repertoire || m_e.repertoire->societeId() != societe())
        return nullptr;
    return m_e.repertoire;
}

// Looks the attached company up in the loaded directory and returns a copy, valid after the
// snapshot changes. An idSociete of 0 or less means no attachment; an id not found in the snapshot
// also gives nullopt.
std::optional<Contact> PageFiche::societeRattachee() const
{
    const RepertoireViewModel *repertoire = repertoireLu();
    if (m_e.contact.idSociete > 0 && repertoire && repertoire->snapshot())
        for (const Contact &c : repertoire->snapshot()->contacts)
            if (c.id == m_e.contact.idSociete)
                return c;
    return std::nullopt;
}

// The blocks are built first and register their refresh closures as they go. The closing
// rafraichir() then fills the fields in one pass, so the builders leave most of them empty.
PageFiche::PageFiche(Entrees entrees, QWidget *parent)
    : QWidget(parent), m_e(std::move(entrees)), m_edition(m_e.edition)
{
    auto *tout = new QHBoxLayout(this);
    tout->setContentsMargins(12, 12, 12, 12);
    tout->setSpacing(16);

    auto *gauche = new QVBoxLayout;
    gauche->setSpacing(10);
    auto *blocs = new QHBoxLayout;
    blocs->setSpacing(16);
    blocs->addWidget(blocIdentite(), 1, Qt::AlignTop);
    blocs->addWidget(blocCoordonnees(), 1, Qt::AlignTop);
    gauche->addLayout(blocs);
    gauche->addWidget(titreSection(u"Commentaires"_s, this));
    auto *commentaires = new ZoneTexte(this);
    commentaires->setObjectName(u"commentaires"_s);
    commentaires->setMinimumHeight(96);
    connect(commentaires, &ZoneTexte::texteChange, this, [this](const QString &t) {
        if (m_edition && m_edition->commentaires != t) {
            m_edition->commentaires = t;
            m_edition->notifier();
        }
    });
    m_rafraichissements.append([this, commentaires] {
        if (commentaires->texte() != m_edition->commentaires)
            commentaires->definirTexte(QString(m_edition->commentaires).replace(u'\r', u'\n'));
    });
    gauche->addWidget(commentaires, 1);
    gauche->addWidget(titreSection(u"Infos"_s, this));
    EncadreInfos::Options options;
    options.titrePremier = u"Identification"_s;
    options.premier = ongletIdentification();
    options.autresInfos = QStringList{u"id tva"_s, u"siret"_s, u"pa"_s, u"photo"_s};
    m_encadre = new EncadreInfos(m_e.infos, options, this);
    gauche->addWidget(m_encadre);
    tout->addLayout(gauche, 1);

    auto *droite = new QVBoxLayout;
    droite->setSpacing(8);
    m_photo = new PhotoRepertoireView(societe().value_or(0), m_e.contact.id, m_e.photo,
                                      m_e.contact.estUneSociete ? u"Logo"_s : u"Photo"_s,
                                      m_e.recharger, this);
    if (m_e.origine)
        m_photo->etat().definirOrigine(*m_e.origine);
    droite->addWidget(titreSection(u"Type de contact"_s, this));
    m_typesHote = new QWidget;
    auto *typesCadre = new CadreArrondi(m_typesHote, 6, this);
    typesCadre->setMinimumHeight(240);
    droite->addWidget(typesCadre);
    construireTypes();

    auto *enteteContacts = new QHBoxLayout;
    enteteContacts->addWidget(titreSection(u"Contacts"_s, this));
    enteteContacts->addStretch();
    auto *boutons = new BoutonsListe(u"Nouveau contact rattaché à cette société"_s,
                                     u"Mettre les contacts sélectionnés à la corbeille"_s, this);
    enteteContacts->addWidget(boutons);
    droite->addLayout(enteteContacts);
    m_rattaches = new QListWidget;
    m_rattaches->setObjectName(u"contactsRattaches"_s);
    m_rattaches->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *cadreRattaches = new CadreArrondi(m_rattaches, 6, this);
    cadreRattaches->setFixedHeight(130);
    droite->addWidget(cadreRattaches);
    droite->addWidget(m_photo);
    droite->addStretch(1);
    // The session is checked at the click, not when the page is built, since it can change company
    // in between. This record's id goes along as the company the new contact belongs to, and a new
    // UUID tells this request from earlier ones.
    boutons->ajouter = [this] {
        if (!SessionCourante::shared().quittee(m_e.origine))
            RegistreFenetres::shared().ouvrir(
                FenetreNouvelleFicheRepertoire{QUuid::createUuid(), m_e.contact.id});
    };
    boutons->supprimer = [this] {
        QSet<qint64> ids;
        for (QListWidgetItem *item : m_rattaches->selectedItems())
            ids.insert(item->data(Qt::UserRole).toLongLong());
        lancerCorbeille(ids);
    };
    // Adding is possible from the start; removal waits for a selection, which the next connection
    // follows.
    boutons->definirPossibles(true, false);
    connect(m_rattaches, &QListWidget::itemSelectionChanged, boutons,
            [this, boutons] { boutons->definirPossibles(true, !m_rattaches->selectedItems().isEmpty()); });
    // A double click opens every selected contact.
    connect(m_rattaches, &QListWidget::itemDoubleClicked, this, [this] {
        for (QListWidgetItem *item : m_rattaches->selectedItems())
            ouvrirFiche(item->data(Qt::UserRole).toLongLong());
    });
    m_rattaches->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_rattaches, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QListWidgetItem *clique = m_rattaches->itemAt(p);
        if (!clique)
            return;
        // The selection when the clicked row belongs to it, else the clicked row.
        QSet<qint64> ids;
        // Right-clicking row C while A and B are selected acts on C alone; right-clicking A acts
        // on both A and B.
        const QList<QListWidgetItem *> cibles =
            clique->isSelected() ? m_rattaches->selectedItems() : QList<QListWidgetItem *>{clique};
        for (QListWidgetItem *item : cibles)
            ids.insert(item->data(Qt::UserRole).toLongLong());
        QMenu menu;
        // Opening is offered for a single contact only. The id is copied into the closure, so it
        // does not depend on the list item still existing.
        if (ids.size() == 1)
            menu.addAction(u"Ouvrir la fiche"_s, this,
                           [this, id = *ids.cbegin()] { ouvrirFiche(id); });
        menu.addAction(u"Mettre à la corbeille…"_s, this, [this, ids] { lancerCorbeille(ids); });
        // The position is in viewport coordinates, as itemAt() expects, so the viewport does the
        // mapping to the screen.
        menu.exec(m_rattaches->viewport()->mapToGlobal(p));
    });
    // WidgetShortcut limits the key to when the list itself has the focus; in the page's text
    // fields Delete keeps erasing characters.
    auto *supprimer = new QShortcut(QKeySequence::Delete, m_rattaches, nullptr, nullptr, Qt::WidgetShortcut);
    connect(supprimer, &QShortcut::activated, this, [this] {
        QSet<qint64> ids;
        for (QListWidgetItem *item : m_rattaches->selectedItems())
            ids.insert(item->data(Qt::UserRole).toLongLong());
        lancerCorbeille(ids);
    });
    // The notice lies over the list's viewport and lets mouse events through, so the list still
    // receives its clicks.
    m_aucunRattache = new QLabel(u"Aucun contact rattaché"_s, m_rattaches->viewport());
    m_aucunRattache->setForegroundRole(QPalette::PlaceholderText);
    m_aucunRattache->setAlignment(Qt::AlignCenter);
    m_aucunRattache->setAttribute(Qt::WA_TransparentForMouseEvents);
    construireRattaches();
    auto *cadreDroit = new QWidget(this);
    cadreDroit->setLayout(droite);
    cadreDroit->setFixedWidth(290);
    tout->addWidget(cadreDroit);

    // This connection closes the loop: a field changes the edition, and the edition's signal
    // refreshes the page's other widgets.
    if (m_edition)
        connect(m_edition, &FicheEdition::change, this, &PageFiche::rafraichir);
    if (m_e.repertoire)
        connect(m_e.repertoire, &RepertoireViewModel::snapshotChange, this, [this] {
            construireRattaches();
            construireTypes();
            // Another company: its own titles and legal forms.
            if (societe() != m_societeGenres)
                lancerDetache(chargerGenres());
        });
    // Comes after the widgets exist, because it uses labels, rows and lists created in several of
    // the builders.
    rafraichir();
    lancerDetache(chargerGenres());
}

void PageFiche::ouvrirFiche(qint64 id)
{
    if (!SessionCourante::shared().quittee(m_e.origine))
        RegistreFenetres::shared().ouvrir(FenetreFicheContact{id});
}

// The origin wins over the directory: a page opened from a record window keeps its company even
// when the directory model moves to another. Without an origin the page follows the directory, and
// without either there is no company.
std::optional<qint64> PageFiche::societe() const
{
    if (m_e.origine)
        return m_e.origine->societe;
    return m_e.repertoire ? m_e.repertoire->societeId() : std::nullopt;
}

// Reads the lists of titles. nullopt means the reply could not be read and the caller keeps its
// menu; an empty list is a readable reply with nothing to offer. "sections" gives one list per
// section and takes precedence, while "valeurs" gives a single list made of its labels.
std::optional<QList<QStringList>> PageFiche::lireGenres(const QJsonValue &reponse)
{
    if (!reponse.isObject())
        return std::nullopt;
    const QJsonObject o = reponse.toObject();
    const QJsonValue sections = o.value(u"sections");
    const QJsonValue valeurs = o.value(u"valeurs");
    // A key present with another shape makes the whole reply unreadable.
    std::optional<QList<QStringList>> listes;
    // A JSON null counts as an absent key, not as a wrong shape.
    if (!sections.isUndefined() && !sections.isNull()) {
        if (!sections.isArray())
            return std::nullopt;
        // Created even when the array is empty: "sections": [] then returns no lists at all,
        // instead of falling back on "valeurs".
        listes.emplace();
        for (const QJsonValue &section : sections.toArray()) {
            if (!section.isArray())
                return std::nullopt;
            QStringList textes;
            for (const QJsonValue &t : section.toArray()) {
                if (!t.isString())
                    return std::nullopt;
                textes.append(t.toString());
            }
            listes->append(textes);
        }
    }
    QStringList libelles;
    // Checked even when sections were found, so an unreadable "valeurs" rejects the reply as a
    // whole.
    if (!valeurs.isUndefined() && !valeurs.isNull()) {
        if (!valeurs.isArray())
            return std::nullopt;
        for (const QJsonValue &v : valeurs.toArray()) {
            const auto valeur = GestionState::ValeurListe::depuisJSON(v);
            if (!valeur)
                return std::nullopt;
            libelles.append(valeur->libelle);
        }
    }
    if (listes)
        return listes;
    // Empty labels are dropped first: "M.", "", "Mme" gives one list of two titles, and labels
    // that are all empty give no list.
    libelles.removeAll(QString());
    return libelles.isEmpty() ? QList<QStringList>() : QList<QStringList>{libelles};
}

// With two lists or more, index 0 serves persons and index 1 companies; further lists are not
// used. A single list serves both, and value(0) returns an empty one when there is none, where
// genres[0] would be out of range.
QStringList PageFiche::genresDuType(const QList<QStringList> &genres, bool societe)
{
    if (genres.size() < 2)
        return genres.value(0);
    return genres[societe ? 1 : 0];
}

// Fetches the titles for the page's company and refreshes the page once they are in. A failed or
// unreadable reply leaves m_genres untouched.
QCoro::Task<> PageFiche::chargerGenres()
{
    const std::optional<qint64> societe = this->societe();
    // Recorded before the wait, so that snapshots arriving meanwhile for the same company do not
    // start the request again.
    m_societeGenres = societe;
    const TacheCle::Jeton jeton = m_tacheGenres.demarrer();
    if (!societe)
        co_return;
    QPointer<PageFiche> moi(this);
    Formulaire champs;
    champs.insert(u"nom"_s, u"Genre"_s);
    const APIEndpoint point = APIEndpoint::listes();
    const QString action = u"liste"_s;
    std::optional<QList<QStringList>> genres;
    try {
        // With an origin the call is made under it; otherwise it is a plain read for the
        // directory's company.
        QCoro::Task<QJsonValue> appel =
            m_e.origine ? appelAction<QJsonValue>(point, *m_e.origine, action, champs)
                        : lectureAction<QJsonValue>(point, *societe, action, champs);
        genres = lireGenres(co_await std::move(appel));
    } catch (...) {
        // The field stays free to type in; the menu keeps what it had.
    }
    // moi is tested first: the page may have been destroyed during the wait. The token then
    // discards a reply overtaken by a later call.
    if (!moi || !jeton || !genres)
        co_return;
    moi->m_genres = *genres;
    moi->rafraichir();
}

// Ties a field to one text member of the edition, in both directions. textEdited fires for the
// user's typing but not for setText(), so the refresh below does not write back into the edition
// or notify again.
void PageFiche::lierTexte(QLineEdit *c, QString FicheEdition::*membre)
{
    connect(c, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
        if (!m_edition)
            return;
        m_edition->*membre = t;
        m_edition->notifier();
    });
    m_rafraichissements.append([this, c, membre] {
        // A field whose row the company switch hides (the company name while a person is shown,
        // the last name for a company) shares its member with the shown one: laying its text out
        // again at each keystroke of the other would double the cost of typing. It catches up
        // when its row shows.
        const QWidget *ligne = c->parentWidget();
        // The rows are read when the closure runs, since they are still null when blocIdentite()
        // registers it. isHidden() is the right test before the window is shown: it reports the
        // row's own state, whereas isVisible() would be false for both rows.
        if (ligne && (ligne == m_ligneSociete || ligne == m_lignePersonne) && ligne->isHidden())
            return;
        // Setting an identical text would still move the cursor to the end, under the user's
        // typing.
        if (c->text() != m_edition->*membre)
            c->setText(m_edition->*membre);
    });
}

// Brings the widgets in line with the edition; without an edition it does nothing. It runs after
// each change, so the costly parts, the account list and the type boxes, are rebuilt only when
// their content differs.
void PageFiche::rafraichir()
{
    if (!m_edition)
        return;
    const bool societe = m_edition->estUneSociete;
    // The rows are switched before the closures run: those skip fields in a hidden row, and the
    // row that has just appeared must be filled in this same pass.
    m_ligneSociete->setVisible(societe);
    m_lignePersonne->setVisible(!societe);
    for (const auto &f : m_rafraichissements)
        f();
    m_societe->setChecked(societe);
    m_etiquetteGenre->setText(societe ? u"Forme :"_s : u"Titre :"_s);
    m_etiquetteStructure->setText(societe ? u"Structure :"_s : u"Société :"_s);
    m_menuGenre->definirChoix(genresDuType(m_genres, societe));
    // The login can be typed only once chargee is set. The placeholder also depends on whether a
    // login is known, independently of the field's text.
    m_login->setEnabled(m_edition->chargee);
    m_login->setPlaceholderText(m_edition->loginConnu ? u"Login"_s : u"Saisir un login"_s);
    // The record counts as a supplier when it has a purchase account or when a type contains
    // "fournisseur" in any case: "Fournisseurs divers" is enough.
    bool fournisseur = !m_edition->compteAchat.isEmpty();
    for (const QString &t : m_edition->types)
        if (t.contains(u"fournisseur"_s, Qt::CaseInsensitive))
            fournisseur = true;
    m_ligneCompteAchat->setVisible(fournisseur);
    // The accounts are asked for while their row shows, again for another company.
    const std::optional<qint64> societeComptes =
        fournisseur ? std::optional(this->societe().value_or(0)) : std::nullopt;
    // Compared with the last request, so ordinary refreshes do not start another one. When the row
    // disappears the value becomes nullopt and a load still running is cancelled.
    if (societeComptes != m_societeComptes) {
        m_societeComptes = societeComptes;
        m_tacheComptes.annuler();
        if (societeComptes)
            lancerDetache(chargerComptesAchat());
    }
    // The first entry stands for no chosen account: its data is empty, like compteAchat when
    // nothing is set.
    QList<std::pair<QString, QString>> options{{u"Automatique"_s, QString()}};
    bool courantListe = m_edition->compteAchat.isEmpty();
    for (const auto &[numero, libelle] : std::as_const(m_comptesAchat)) {
        // The text is for reading and the data holds the bare number: "607 Marchandises" carries
        // "607". Without a label the number serves as both.
        options.append({libelle.isEmpty() ? numero : numero + u' ' + libelle, numero});
        courantListe = courantListe || numero == m_edition->compteAchat;
    }
    // A stored account missing from the list, or shown before the list has loaded, gets its own
    // entry. Otherwise findData() would return -1 and the box would appear blank.
    if (!courantListe)
        options.append({m_edition->compteAchat, m_edition->compteAchat});
    // Texts and data are both compared, in order; the loop stops at the first difference. An
    // unchanged list is left alone instead of being emptied and refilled at each refresh.
    bool pareil = m_compteAchat->count() == options.size();
    for (int i = 0; pareil && i < options.size(); ++i)
        pareil = m_compteAchat->itemText(i) == options[i].first &&
                 m_compteAchat->itemData(i).toString() == options[i].second;
    if (!pareil) {
        m_compteAchat->clear();
        for (const auto &[texte, numero] : options)
            m_compteAchat->addItem(texte, numero);
    }
    // Done even without a rebuild, since the account may have changed while the entries did not.
    // It does not emit activated, so nothing is written back.
    m_compteAchat->setCurrentIndex(m_compteAchat->findData(m_edition->compteAchat));
    // A type of the record the list did not offer yet joins it.
    QStringList offerts;
    for (QCheckBox *c : std::as_const(m_types))
        offerts.append(c->text());
    // The order counts in this comparison too: a type that moves to the front also causes a
    // rebuild.
    if (offerts != typesAffiches())
        construireTypes();
    for (QCheckBox *c : m_types)
        c->setChecked(m_edition->types.contains(c->text()));
}

// Builds the identity column: title, name, attached company, address and phones. It also creates
// the rows, labels and menu that rafraichir() uses without a null test, so it must run before the
// first refresh.
QWidget *PageFiche::blocIdentite()
{
    const int l = m_e.largeurEtiquette;
    auto *bloc = new QWidget(this);
    auto *v = new QVBoxLayout(bloc);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    m_etiquetteGenre = etiquette(u"Titre"_s, l);
    auto *genre = champ(120);
    genre->setObjectName(u"genre"_s);
    lierTexte(genre, &FicheEdition::genre);
    m_societe = new QCheckBox(u"Société"_s);
    m_societe->setObjectName(u"societe"_s);
    // clicked comes from the user only. With toggled, the setChecked() in rafraichir() would call
    // basculerSociete() again.
    connect(m_societe, &QCheckBox::clicked, this, [this](bool coche) {
        if (m_edition)
            m_edition->basculerSociete(coche);
    });
    m_menuGenre = new MenuChevron;
    m_menuGenre->setObjectName(u"menuGenre"_s);
    m_menuGenre->setFixedWidth(24);
    // Only the edition is written; the text reaches the field beside the menu through the refresh
    // that follows.
    m_menuGenre->choisir = [this](const QString &texte) {
        if (!m_edition)
            return;
        m_edition->genre = texte;
        m_edition->notifier();
    };
    // The inner row has no spacing, so the menu button sits against its field. The check box is
    // added afterwards to leave a wider gap before it.
    auto *ligneGenre = rang(bloc, {m_etiquetteGenre, rang(bloc, {genre, m_menuGenre}, 0)}, 6);
    static_cast<QHBoxLayout *>(ligneGenre->layout())->addSpacing(12);
    ligneGenre->layout()->addWidget(m_societe);
    static_cast<QHBoxLayout *>(ligneGenre->layout())->addStretch();
    v->addWidget(ligneGenre);

    auto *raisonSociale = champ(0, true);
    raisonSociale->setObjectName(u"raisonSociale"_s);
    lierTexte(raisonSociale, &FicheEdition::nom);
    // This field and the last name below edit the same member, nom. Only one of the two rows is
    // shown, according to estUneSociete.
    m_ligneSociete = rang(bloc, {etiquette(u"Société"_s, l), raisonSociale});
    v->addWidget(m_ligneSociete);
    auto *nom = champ(0, true);
    nom->setObjectName(u"nom"_s);
    lierTexte(nom, &FicheEdition::nom);
    auto *prenom = champ(0, true);
    prenom->setObjectName(u"prenom"_s);
    lierTexte(prenom, &FicheEdition::prenom);
    m_lignePersonne = rang(bloc, {etiquette(u"Nom"_s, l), nom, etiquette(u"Prénom"_s, 64), prenom}, 6);
    v->addWidget(m_lignePersonne);

    // The company a contact is attached to, read-only, opened by its button.
    const std::optional<Contact> structure = societeRattachee();
    auto *ligneStructure = ligneLecture(u"Structure"_s, structure ? structure->nom : QString(), l, 0, bloc);
    ligneStructure->setObjectName(u"ligneStructure"_s);
    // findChild() returns the first label of the row, which is the caption because ligneLecture()
    // creates it before the value. rafraichir() rewrites it as "Structure :" or "Société :".
    m_etiquetteStructure = ligneStructure->findChild<QLabel *>();
    if (structure) {
        auto *ouvrir = new QToolButton(ligneStructure);
        ouvrir->setObjectName(u"ouvrirStructure"_s);
        ouvrir->setIcon(Icones::icone(u"arrow.up.forward.square"_s));
        ouvrir->setToolTip(u"Ouvrir la fiche de la société"_s);
        BoutonAere::appliquer(ouvrir);
        // The id is copied: structure is a local that is gone by the time of the click.
        connect(ouvrir, &QToolButton::clicked, this,
                [this, id = structure->id] { ouvrirFiche(id); });
        static_cast<QHBoxLayout *>(ligneStructure->layout())->setSpacing(4);
        ligneStructure->layout()->addWidget(ouvrir);
    }
    v->addWidget(ligneStructure);

    auto *adresse = new ZoneTexte(bloc, 52);
    adresse->setObjectName(u"adresse"_s);
    connect(adresse, &ZoneTexte::texteChange, this, [this](const QString &t) {
        if (m_edition && m_edition->adresse != t) {
            m_edition->adresse = t;
            m_edition->notifier();
        }
    });
    m_rafraichissements.append([this, adresse] {
        // Converted before the comparison, so an address held with carriage returns matches the
        // text already shown and is not laid out again at each refresh.
        const QString t = QString(m_edition->adresse).replace(u'\r', u'\n');
        if (adresse->texte() != t)
            adresse->definirTexte(t);
    });
    v->addWidget(rang(bloc, {etiquette(u"Adresse"_s, l), adresse}));

    auto *cp = champ(70);
    lierTexte(cp, &FicheEdition::codePostal);
    auto *ville = champ();
    ville->setObjectName(u"ville"_s);
    lierTexte(ville, &FicheEdition::ville);
    auto *cedex = champ(74);
    cedex->setPlaceholderText(u"Cedex"_s);
    lierTexte(cedex, &FicheEdition::cedex);
    v->addWidget(rang(bloc, {etiquette(u"CP Ville"_s, l), cp, ville, cedex}));
    // Each caption is paired with the edition member it edits, so these plain rows need no more
    // than lierTexte().
    for (const auto &[texte, membre] : {std::pair{u"Pays"_s, &FicheEdition::pays},
                                        std::pair{u"Tél."_s, &FicheEdition::telephone},
                                        std::pair{u"Mobile"_s, &FicheEdition::mobile}}) {
        auto *c = champ();
        lierTexte(c, membre);
        v->addWidget(rang(bloc, {etiquette(texte, l), c}));
    }
    return bloc;
}

// Builds the contact details column. Its fields are refreshed through their closures alone, so no
// pointer to them is kept in the page.
QWidget *PageFiche::blocCoordonnees()
{
    // Its labels are longer ("eMail Commercial"): 50 more than the page's.
    const int l = m_e.largeurEtiquette + 50;
    auto *bloc = new QWidget(this);
    auto *v = new QVBoxLayout(bloc);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    for (const auto &[texte, membre] : {std::pair{u"Contact"_s, &FicheEdition::contact},
                                        std::pair{u"Fonction"_s, &FicheEdition::fonction},
                                        std::pair{u"Activité"_s, &FicheEdition::activite},
                                        std::pair{u"Secteur"_s, &FicheEdition::secteur}}) {
        auto *c = champ();
        lierTexte(c, membre);
        v->addWidget(rang(bloc, {etiquette(texte, l), c}));
    }
    for (const auto &[texte, membre] : {std::pair{u"eMail"_s, &FicheEdition::email},
                                        std::pair{u"eMail Compta"_s, &FicheEdition::email2},
                                        std::pair{u"eMail Commercial"_s, &FicheEdition::email3}}) {
        auto *c = champ();
        lierTexte(c, membre);
        auto *ecrire = new QToolButton;
        ecrire->setAutoRaise(true);
        ecrire->setIcon(Icones::icone(u"envelope"_s));
        ecrire->setToolTip(u"Envoyer un e-mail"_s);
        BoutonAere::appliquer(ecrire);
        // The button works only when the trimmed text contains "@": "compta@" enables it and
        // "compta" does not. This is a hint, not a check of the address.
        const auto etat = [ecrire, c] { ecrire->setEnabled(c->text().trimmed().contains(u'@')); };
        // textChanged, unlike textEdited, also fires when a refresh sets the text, so the button
        // follows loaded values as well as typing.
        connect(c, &QLineEdit::textChanged, ecrire, etat);
        // Run once by hand because the empty field has not emitted anything yet; the button starts
        // disabled.
        etat();
        connect(ecrire, &QToolButton::clicked, this, [c] {
            QUrl url;
            url.setScheme(u"mailto"_s);
            // setPath() takes the text as plain characters and encodes them where needed, so a "?"
            // typed in the field does not begin a query.
            url.setPath(c->text().trimmed());
            QDesktopServices::openUrl(url);
        });
        v->addWidget(rang(bloc, {etiquette(texte, l), c, ecrire}));
    }
    auto *web = champ();
    lierTexte(web, &FicheEdition::web);
    v->addWidget(rang(bloc, {etiquette(u"Web"_s, l), web}));
    return bloc;
}

// Builds the first tab of the infos frame: access on the left, identifiers on the right. It has no
// parent here; the constructor passes it to EncadreInfos through the options. It creates m_login
// and the account widgets, which rafraichir() needs.
QWidget *PageFiche::ongletIdentification()
{
    const int l = m_e.largeurEtiquette;
    auto *onglet = new QWidget;
    auto *h = new QHBoxLayout(onglet);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);

    auto *acces = new QVBoxLayout;
    acces->setSpacing(8);
    auto *numero = champ(160);
    lierTexte(numero, &FicheEdition::numero);
    auto *ordre = champ(60);
    lierTexte(ordre, &FicheEdition::ordre);
    acces->addWidget(rang(onglet, {etiquette(u"Numéro"_s, l), numero, etiquette(u"Ordre"_s, 64), ordre}));
    m_login = champ(220);
    m_login->setObjectName(u"login"_s);
    lierTexte(m_login, &FicheEdition::login);
    acces->addWidget(rang(onglet, {etiquette(u"Login :"_s, l), m_login}));
    auto *motDePasse = new QPushButton(u"Modifier le mot de passe…"_s);
    connect(motDePasse, &QPushButton::clicked, this, [this] {
        auto *feuille = new MotDePasseClientView(m_e.contact, societe().value_or(0), window());
        // The origin is handed over before the sheet opens, so it is in place before the user can
        // act in it.
        if (m_e.origine)
            feuille->etat().definirOrigine(*m_e.origine);
        // open() returns at once, so the sheet must outlive this function; it deletes itself when
        // closed. Being window modal, it blocks this record's window but not the others.
        feuille->setAttribute(Qt::WA_DeleteOnClose);
        feuille->setWindowModality(Qt::WindowModal);
        feuille->open();
    });
    auto *ligneMotDePasse = new QHBoxLayout;
    // The label width plus the row spacing of 6, which lines the button up with the fields above.
    ligneMotDePasse->addSpacing(l + 6);
    ligneMotDePasse->addWidget(motDePasse);
    ligneMotDePasse->addStretch();
    acces->addLayout(ligneMotDePasse);
    acces->addWidget(ligneLecture(u"Modification"_s,
                                  TextesCellules::texteHorodatage(Horodatage::date(m_e.contact.modification)),
                                  l, 0, onglet));
    acces->addStretch();
    h->addLayout(acces);

    auto *identifiants = new QVBoxLayout;
    identifiants->setSpacing(8);
    auto *tva = champ(180);
    tva->setObjectName(u"idTVA"_s);
    lierTexte(tva, &FicheEdition::idTVA);
    identifiants->addWidget(rang(onglet, {etiquette(u"Id TVA :"_s, l), tva}));
    auto *siret = champ(180);
    siret->setObjectName(u"siret"_s);
    lierTexte(siret, &FicheEdition::siret);
    identifiants->addWidget(rang(onglet, {etiquette(u"SIRET :"_s, l), siret}));
    auto *pa = champ(260);
    lierTexte(pa, &FicheEdition::pa);
    identifiants->addWidget(rang(onglet, {etiquette(u"Identifiant PA :"_s, 120), pa}));
    m_compteAchat = new QComboBox;
    m_compteAchat->setObjectName(u"compteAchat"_s);
    m_compteAchat->setFixedWidth(260);
    // activated is emitted for the user's choice only, not when rafraichir() refills the box or
    // sets its index. The item's data is stored, so "Automatique" writes an empty account.
    connect(m_compteAchat, &QComboBox::activated, this, [this](int i) {
        if (!m_edition)
            return;
        m_edition->compteAchat = m_compteAchat->itemData(i).toString();
        m_edition->notifier();
    });
    // Kept as a member because the row as a whole, caption included, is hidden for a record that
    // is not a supplier.
    m_ligneCompteAchat = rang(onglet, {etiquette(u"Compte Achat :"_s, 120), m_compteAchat});
    identifiants->addWidget(m_ligneCompteAchat);
    identifiants->addStretch();
    h->addLayout(identifiants);
    h->addStretch();
    return onglet;
}

// Picks from the chart of accounts those a purchase can use, as pairs of number and label sorted
// by number.
QList<PageFiche::Compte> PageFiche::comptesDAchat(const TableLignes &plan)
{
    QList<Compte> comptes;
    const int compte = plan.colonne(u"Compte"), libelle = plan.colonne(u"Libellé");
    for (qsizetype i = 0; i < plan.taille(); ++i) {
        const QString numero = plan.texte(i, compte);
        // Keeps numbers beginning with 2, 3 or 6: "607000" stays and "401000" is left out. The
        // empty test must come first, since front() needs at least one character.
        if (!numero.isEmpty() && u"236"_s.contains(numero.front()))
            comptes.append({numero, plan.texte(i, libelle)});
    }
    const QCollator ordre = ordreNaturel();
    // Stable, so lines with the same number keep the order they have in the chart.
    std::stable_sort(comptes.begin(), comptes.end(), [&ordre](const Compte &a, const Compte &b) {
        return ordre.compare(a.first, b.first) < 0;
    });
    return comptes;
}

// Loads the chart of accounts through ListeService, or from the local cache when that fails, then
// refreshes the page. Without a valid company it returns before taking a token.
QCoro::Task<> PageFiche::chargerComptesAchat()
{
    const qint64 societe = m_societeComptes.value_or(0);
    if (societe <= 0 || !m_comptesAchat.isEmpty())
        co_return;
    const TacheCle::Jeton jeton = m_tacheComptes.demarrer();
    QPointer<PageFiche> moi(this);
    const QString onglet = u"Plan comptable"_s;
    std::optional<ListeSnapshot> plan;
    try {
        const ListeService::Progression sansProgression;
        // Lets the service ask whether the list is still wanted. It holds a copy of the token and
        // not the page, so it may be called after the page is gone.
        const ListeService::Voulu voulu = [jeton] { return jeton.valide(); };
        QCoro::Task<ListeSnapshot> lecture =
            ListeService::shared().charger(societe, onglet, false, sansProgression, voulu);
        plan = co_await std::move(lecture);
    } catch (...) {
        // The copy kept on this computer, when there is one.
    }
    // Tested after each wait, here and after the cache read: the page may have been destroyed, or
    // the request cancelled because the account row was hidden.
    if (!moi || !jeton)
        co_return;
    if (!plan) {
        QCoro::Task<std::optional<ListeSnapshot>> cache =
            CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(societe, onglet));
        plan = co_await std::move(cache);
        if (!moi || !jeton)
            co_return;
    }
    // When neither source had the chart, the list is empty and the box offers "Automatique" and
    // the record's current account, if it has one.
    moi->m_comptesAchat = plan ? comptesDAchat(plan->lignes) : QList<Compte>();
    moi->rafraichir();
}

// Merges the three sources without duplicates, then moves the types of enTete to the front. With
// the user's Client, the directory's Client and Presse, the record's Banque and Presse, and Presse
// in enTete, the result is Presse, Client, Banque. A type found only in enTete is not added.
QStringList PageFiche::typesAffiches(const QStringList &utilisateur, const QStringList &repertoire,
                                     const QSet<QString> &types, const QSet<QString> &enTete)
{
    QStringList propres(types.cbegin(), types.cend());
    // A QSet has no defined order. Unsorted, the same types could come out differently and make
    // rafraichir() rebuild the boxes for nothing.
    std::sort(propres.begin(), propres.end());
    QStringList tous;
    for (const QStringList *liste : std::initializer_list<const QStringList *>{&utilisateur, &repertoire, &propres})
        for (const QString &t : *liste)
            if (!tous.contains(t))
                tous.append(t);
    // Appending to two lists keeps the relative order inside each group.
    QStringList devant, autres;
    for (const QString &t : std::as_const(tous))
        (enTete.contains(t) ? devant : autres).append(t);
    return devant + autres;
}

// Gathers the sources for the merge above. One that is missing, such as a signed-out user or a
// directory on another company, counts as empty, so the record's own types are still offered.
QStringList PageFiche::typesAffiches() const
{
    const QStringList utilisateur =
        m_e.auth && m_e.auth->utilisateur() ? m_e.auth->utilisateur()->types : QStringList();
    const RepertoireViewModel *lu = repertoireLu();
    const QStringList repertoire = lu ? lu->types() : QStringList();
    return m_edition ? typesAffiches(utilisateur, repertoire, m_edition->types, m_edition->typesEnTete)
                     : typesAffiches(utilisateur, repertoire, {}, {});
}

void PageFiche::construireTypes()
{
    // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves the
    // boxes alive, and the loop below deals with them; on the first call the pointer is null,
    // which delete accepts.
    delete m_typesHote->layout();
    // Later: the box that changed the list may be the one whose signal is running.
    for (QCheckBox *c : std::as_const(m_types)) {
        // Hidden at once, because the box stays a child of the host until the event loop deletes
        // it and would show through the new ones.
        c->hide();
        c->deleteLater();
    }
    m_types.clear();
    auto *v = new QVBoxLayout(m_typesHote);
    v->setContentsMargins(8, 6, 8, 6);
    for (const QString &type : typesAffiches()) {
        auto *c = new QCheckBox(type, m_typesHote);
        // Set before the signal is connected, so building the list does not notify the edition.
        c->setChecked(m_edition && m_edition->types.contains(type));
        connect(c, &QCheckBox::toggled, this, [this, type](bool coche) {
            if (!m_edition)
                return;
            // The set is changed before notifier(), since the refresh it leads to reads the types
            // back from the edition.
            if (coche)
                m_edition->types.insert(type);
            else
                m_edition->types.remove(type);
            m_edition->notifier();
        });
        v->addWidget(c);
        m_types.append(c);
    }
    v->addStretch();
}

// The contacts of the directory whose company is this record. The test on the record's own id
// matters for an id of 0: contacts without a company also have idSociete 0 and would otherwise be
// listed as attached.
QList<Contact> PageFiche::contactsRattaches() const
{
    QList<Contact> r;
    const RepertoireViewModel *repertoire = repertoireLu();
    if (repertoire && repertoire->snapshot())
        for (const Contact &c : repertoire->snapshot()->contacts)
            if (c.idSociete == m_e.contact.id && m_e.contact.id > 0)
                r.append(c);
    return r;
}

// Refills the list from the current snapshot. Clearing it also drops the selection, which disables
// the removal button through itemSelectionChanged.
void PageFiche::construireRattaches()
{
    m_rattaches->clear();
    const QIcon personne = Icones::icone(u"person"_s);
    for (const Contact &c : contactsRattaches()) {
        auto *item = new QListWidgetItem(personne, c.fonction.isEmpty() ? c.nom : c.nom + u" — "_s + c.fonction,
                                         m_rattaches);
        // The contact's id travels with the row; opening and removal read it back from there, not
        // from the text.
        item->setData(Qt::UserRole, c.id);
        if (!c.fonction.isEmpty())
            item->setToolTip(TexteEnClair::riche(c.fonction));
    }
    m_aucunRattache->setVisible(m_rattaches->count() == 0);
    // Before the first layout the viewport may still be tiny, so the notice gets at least 260 by
    // 120, close to the size of the frame it sits in.
    m_aucunRattache->resize(m_rattaches->viewport()->size().expandedTo(QSize(260, 120)));
}

// The contacts that can leave the list after a removal: those with a code that is not among the
// failures. With 12 → "C12", 15 → "C15" and "C15" failed, only 12 is returned. An empty code was
// not sent, so it does not count as removed.
QSet<qint64> PageFiche::idsRetires(const QList<std::pair<qint64, QString>> &codes,
                                   const QSet<QString> &echecs)
{
    QSet<qint64> r;
    for (const auto &[id, code] : codes)
        if (!code.isEmpty() && !echecs.contains(code))
            r.insert(id);
    return r;
}

// Without a record window the task goes to the shared register of running saves; with one, it is
// that window's to run, and nothing happens while it is not available. That test comes before the
// call, because a QCoro task starts as soon as its function is called.
void PageFiche::lancerCorbeille(const QSet<qint64> &ids)
{
    if (!m_e.fiche)
        EnregistrementsEnVol::shared().lancer(this, mettreALaCorbeille(ids));
    else if (m_e.fiche->disponible())
        m_e.fiche->lancer(mettreALaCorbeille(ids));
}

// Asks for confirmation, moves the contacts to the trash on the server, then updates the
// directory. The page may disappear at any wait: what is needed later is held in locals, and the
// page and the directory model are tested again before use.
QCoro::Task<> PageFiche::mettreALaCorbeille(QSet<qint64> ids)
{
    // The codes of the moment of the click: the list may change while the question is up.
    QList<std::pair<qint64, QString>> codes;
    // Only contacts still attached in the snapshot and having a code are kept, so an empty
    // selection, as from the Delete key, ends below without a question.
    for (const Contact &c : contactsRattaches())
        if (ids.contains(c.id) && !c.code.isEmpty())
            codes.append({c.id, c.code});
    if (codes.isEmpty())
        co_return;
    // Taken at the click: the record window's origin, else the session's while it is the
    // directory's company. The record window says why nothing is sent while it is elsewhere.
    const std::optional<Origine> origine =
        SessionCourante::shared().origineOu(m_e.origine, societe().value_or(0));
    if (!origine || SessionCourante::shared().quittee(origine))
        co_return;
    QPointer<PageFiche> moi(this);
    // Watched separately from the page: if the page closes after the confirmation, the removal
    // still goes through and the directory is still updated.
    QPointer<RepertoireViewModel> repertoire(m_e.repertoire);
    QCoro::Task<bool> question = Suppression::confirmer(int(ids.size()), u"fiche"_s, window());
    if (!co_await std::move(question))
        co_return;
    if (moi)
        moi->m_rattaches->clearSelection();
    QStringList envoyes;
    for (const auto &paire : std::as_const(codes))
        envoyes.append(paire.second);
    QCoro::Task<Suppression::Bilan> corbeille =
        Suppression::mettreALaCorbeille(*origine, u"Répertoire"_s, envoyes);
    const Suppression::Bilan bilan = co_await std::move(corbeille);
    // The server's failures are given as codes, while the directory removes by id; idsRetires()
    // makes the link between the two.
    const QSet<QString> echecs(bilan.nonDeplaces.cbegin(), bilan.nonDeplaces.cend());
    const QSet<qint64> retires = idsRetires(codes, echecs);
    // The moved contacts leave the directory straight away, before the failure report and the
    // synchronisation, which may take a while.
    if (repertoire && !retires.isEmpty()) {
        QCoro::Task<> retrait = repertoire->retirer(retires);
        co_await std::move(retrait);
    }
    if (bilan.echecs > 0) {
        // The report is shown even if the page has gone, then without a parent window.
        QCoro::Task<> rapport = Suppression::signalerEchecs(bilan, moi ? moi->window() : nullptr);
        co_await std::move(rapport);
    }
    // Tested again, since the model may have been destroyed during the waits above. The
    // synchronisation also runs when some moves failed.
    if (repertoire) {
        QCoro::Task<> synchro = repertoire->synchroniser(false);
        co_await std::move(synchro);
    }
}

// Passes a new photo address on to the view; m_e.photo keeps the one the page was opened with.
void PageFiche::definirPhoto(const QString &photo)
{
    if (m_photo)
        m_photo->definirUrl(photo);
}

#include "moc_PageFiche.cpp"
