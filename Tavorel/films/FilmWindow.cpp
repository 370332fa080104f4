/*
 * Builds the film form and ties it to one EtatFilm, which holds the data. Edits of the film pass
 * through saisieOuverte or modifier into the state; the state's change signal then runs
 * actualiser, which writes the state back into the widgets. Saving, loading and closing are handed
 * to the base window as callbacks on that state. The state has to exist before the form is built,
 * and the widgets before the first actualiser. Loading starts when the window is first shown, not
 * when it is constructed.
 */
#include "films/FilmWindow.h"

#include "films/ChampCombo.h"
#include "films/ChoixAffiche.h"
#include "films/ListeFilm.h"
#include "films/PanneauAffiche.h"
#include "films/SaisieNomSuggere.h"

#include "commun/Alerte.h"
#include "commun/CadreArrondi.h"
#include "commun/Icones.h"
#include "compta/ChampDateCompta.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ZoneTexte.h"
#include "infos/DonneesFicheView.h"

#include "FilmFormat.h"
#include "TacheDetachee.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QGridLayout *grille(int interligne)
{
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(interligne);
    return g;
}

// Successive calls stack the fields in call order, because rowCount gives the row after the last
// one. A ZoneTexte also gets its label aligned with it by its own helper.
void ligne(QGridLayout *g, const QString &libelle, QWidget *champ)
{
    const int r = g->rowCount();
    auto *l = new QLabel(libelle);
    g->addWidget(l, r, 0, Qt::AlignRight | Qt::AlignTop);
    g->addWidget(champ, r, 1, Qt::AlignLeft | Qt::AlignTop);
    if (auto *zone = qobject_cast<ZoneTexte *>(champ))
        ZoneTexte::aligner(*l, *zone);
}

// Writes only on a difference: setText puts the cursor at the end and drops the selection and the
// undo history. When a letter typed in the middle of a title comes back from the state, the texts
// are equal and the cursor stays where it was.
void texte(QLineEdit *champ, const QString &t)
{
    if (champ->text() != t)
        champ->setText(t);
}

void texte(ZoneTexte *zone, const QString &t)
{
    if (zone->texte() != t)
        zone->definirTexte(t);
}

QLabel *titreSection(const QString &t)
{
    auto *l = new QLabel(t);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

QToolButton *boutonPlus(const QString &nom)
{
    auto *b = new QToolButton;
    b->setObjectName(nom);
    b->setIcon(Icones::icone(u"plus"_s));
    b->setAutoRaise(true);
    return b;
}

QCoro::Task<> envoyerAfficheChoisie(QPointer<EtatFilm> etat, QImage image)
{
    // The poster goes through the panel's own upload, which refuses it while another runs.
    if (etat)
        etat->lancer(etat->envoyerAffiche(std::move(image)));
    co_return;
}

// A free coroutine taking its arguments by value: the pointer and the suite live in its own frame,
// so the lambdas that call it may go during the wait. A destroyed state counts as a film that was
// not saved.
QCoro::Task<bool> enregistrerFilm(QPointer<EtatFilm> etat, EtatFilm::Suite suite)
{
    if (!etat)
        co_return false;
    QCoro::Task<bool> t = etat->enregistrer(suite);
    co_return co_await std::move(t);
}

} // namespace

FilmWindow::FilmWindow(const FenetreFilm &fenetre, EtatFilm::Environnement env, QWidget *parent)
    : FenetreFiche(Cadre{.titreBarre = u"Film"_s,
                         .titreIndisponible = u"Film indisponible"_s,
                         .question = u"Enregistrer les modifications du film ?"_s},
                   parent)
{
    QPointer<FilmWindow> moi(this);
    // Both callbacks are filled in only when the caller left them empty, and before env is moved
    // into the state; after the move env must not be read again.
    if (!env.fermer)
        env.fermer = fermeture();
    if (!env.confirmerSuppressionAffiche)
        env.confirmerSuppressionAffiche = [moi]() -> QCoro::Task<bool> {
            // Answer 0 is the first button, "Supprimer"; another answer refuses. moi belongs to
            // the lambda and not to the coroutine's frame, so it is read before the wait, while
            // the question is a local and lasts through it.
            Alerte::Question q;
            q.titre = u"Confirmez la suppression de l'affiche ?"_s;
            q.boutons = {u"Supprimer"_s, u"Annuler"_s};
            q.destructifs = {u"Supprimer"_s};
            QCoro::Task<int> t = Alerte::demander(q, moi);
            co_return co_await std::move(t) == 0;
        };
    m_etat = new EtatFilm(fenetre, std::move(env), this);
    setMinimumHeight(600);
    // Scales the inherited size instead of fixing one: 13 points become 14, and 26 become 28. The
    // child widgets take the font from the window.
    QFont police = font();
    police.setPointSizeF(police.pointSizeF() * 14.0 / 13.0);
    setFont(police);

    // The callbacks hold a guarded pointer, since the state is a child of this window and may be
    // gone when one is called. They then give a neutral answer, such as false, no error or 0, or
    // do nothing.
    QPointer<EtatFilm> etat(m_etat);
    Operations operations;
    operations.enregistrer = [etat](bool fermer) {
        return enregistrerFilm(etat, fermer ? EtatFilm::Suite::fermer : EtatFilm::Suite::relire);
    };
    // The guard closes the window once the film is saved: nothing to read again.
    operations.enregistrerAvantFermeture = [etat] {
        return enregistrerFilm(etat, EtatFilm::Suite::rien);
    };
    operations.charger = [etat](qint64 id) {
        if (etat)
            lancerDetache(etat->chargerFilm(id));
    };
    operations.voisins = [etat] { return etat ? etat->voisins() : Voisins(); };
    operations.erreur = [etat] { return etat ? etat->erreur() : std::nullopt; };
    operations.visible = [etat] { return etat && etat->visible(); };
    lier(*m_etat, std::move(operations));
    // The sheet of the film in place; none while a film loads or before the first save.
    m_donnees = DonneesFicheView::bouton(
        u"Films"_s, [etat]() -> qint64 { return etat && etat->pret() ? etat->id() : 0; },
        [etat]() -> qint64 { return etat ? etat->origine().societe() : 0; }, this);
    barre()->definirActions(m_donnees);
    // A window shorter than the form (a small screen) scrolls it down rather than cutting its
    // bottom rows; sideways the form keeps its 900 points.
    m_defilementFiche = new QScrollArea;
    m_defilementFiche->setObjectName(u"defilementFiche"_s);
    m_defilementFiche->setFrameShape(QFrame::NoFrame);
    m_defilementFiche->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_defilementFiche->setWidgetResizable(true);
    m_defilementFiche->setWidget(construireFormulaire());
    m_defilementHorizontal = new DefilementHorizontal(m_defilementFiche, 900);
    disposer(m_defilementHorizontal);

    connect(m_etat, &FicheEnCours::change, this, &FilmWindow::actualiser);
    connect(m_affiche, &PanneauAffiche::rechercheDemandee, this, &FilmWindow::ouvrirChoixAffiche);
    actualiser();
}

// Trades the height hinted by the scroll area for that of the form inside it. With a base of 500,
// a scroll area of 300 and a form of 820, the result is 500 + 822 - 300 = 1022. Until both scroll
// objects are set, the base hint stands.
QSize FilmWindow::sizeHint() const
{
    QSize s = FenetreFiche::sizeHint();
    const QWidget *formulaire = m_defilementFiche ? m_defilementFiche->widget() : nullptr;
    // Two pixels of room: the fields' hints move by one once the window takes its width.
    if (formulaire && m_defilementHorizontal)
        s.rheight() +=
            std::max(formulaire->sizeHint().height(), formulaire->minimumSizeHint().height()) + 2 -
            m_defilementHorizontal->sizeHint().height();
    return s;
}

// The state is still alive on entry, as QObject deletes its children after this body. Cutting its
// connections to the window first keeps a change signalled during the rest of the destruction from
// running actualiser on widgets that are going away.
FilmWindow::~FilmWindow()
{
    disconnect(m_etat, nullptr, this, nullptr);
    EnregistrementsEnVol::shared().liberer(m_etat);
}

// Called after a widget has already taken the input. When the state refuses edits, because the
// film is not in place or a save runs, actualiser puts the state's values back into the widgets,
// so the refused input does not stay on screen as if accepted.
bool FilmWindow::saisieOuverte()
{
    if (m_etat->editable())
        return true;
    actualiser();
    return false;
}

void FilmWindow::modifier(const std::function<void(FilmSaisie &)> &f)
{
    if (saisieOuverte())
        m_etat->modifier(f);
}

// The fields get their values later, from actualiser. The editors of names and of information
// connect their own widgets; the other fields are connected at the end, once their members are
// set. The poster panel takes the state by reference, so m_etat must already exist.
QWidget *FilmWindow::construireFormulaire()
{
    auto *page = new QWidget;
    page->setObjectName(u"formulaire"_s);
    auto *colonne = new QVBoxLayout(page);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(16);

    auto *identite = new QHBoxLayout;
    identite->setSpacing(24);
    auto *a = grille(8);
    m_titreOriginal = new QLineEdit;
    m_titreOriginal->setObjectName(u"titreOriginal"_s);
    m_titreOriginal->setMinimumWidth(320);
    m_titreLocal = new ZoneTexte(nullptr, 44);
    m_titreLocal->setObjectName(u"titreLocal"_s);
    m_realisateurs = new ZoneTexte(nullptr, 44);
    m_realisateurs->setObjectName(u"realisateurs"_s);
    m_producteurs = new ZoneTexte(nullptr, 44);
    m_producteurs->setObjectName(u"producteurs"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{m_titreLocal, m_realisateurs, m_producteurs})
        w->setMinimumWidth(320);
    ligne(a, u"Titre original :"_s, m_titreOriginal);
    ligne(a, u"Titre local :"_s, m_titreLocal);
    ligne(a, u"Réalisateur :"_s, m_realisateurs);
    ligne(a, u"Producteurs :"_s, m_producteurs);
    auto *colA = new QWidget;
    colA->setMinimumWidth(420);
    colA->setLayout(a);
    identite->addWidget(colA, 0, Qt::AlignTop);

    auto *b = grille(8);
    m_genre = new ChampCombo;
    m_genre->setObjectName(u"genre"_s);
    m_genre->setFixedWidth(240);
    m_annee = new QLineEdit;
    m_annee->setObjectName(u"annee"_s);
    m_annee->setFixedWidth(60);
    m_sortie = new ChampDateCompta(true);
    m_sortie->setObjectName(u"sortie"_s);
    auto *rangAnnee = new QWidget;
    auto *annee = new QHBoxLayout(rangAnnee);
    annee->setContentsMargins(0, 0, 0, 0);
    annee->setSpacing(8);
    annee->addWidget(m_annee);
    annee->addWidget(new QLabel(u"Date"_s));
    annee->addWidget(m_sortie);
    m_duree = new QLineEdit;
    m_duree->setObjectName(u"duree"_s);
    m_duree->setFixedWidth(80);
    m_duree->setPlaceholderText(u"h:mm"_s);
    m_duree->setToolTip(u"Heures:minutes (1:45), 1h45 ou un nombre de minutes"_s);
    m_statut = new QLineEdit;
    m_statut->setObjectName(u"statut"_s);
    m_statut->setFixedWidth(240);
    m_nationalite = new ZoneTexte(nullptr, 52);
    m_nationalite->setObjectName(u"nationalite"_s);
    m_nationalite->setFixedWidth(240);
    ligne(b, u"Genre :"_s, m_genre);
    ligne(b, u"Année :"_s, rangAnnee);
    ligne(b, u"Durée :"_s, m_duree);
    ligne(b, u"Statut :"_s, m_statut);
    ligne(b, u"Pays :"_s, m_nationalite);
    identite->addLayout(b);
    identite->addStretch();
    colonne->addLayout(identite);

    auto *distribution = new QHBoxLayout;
    distribution->setSpacing(16);
    distribution->addWidget(editeurNoms(u"Acteurs"_s, false), 0, Qt::AlignTop);
    distribution->addWidget(editeurNoms(u"Actrices"_s, true), 0, Qt::AlignTop);
    distribution->addWidget(editeurInfos(), 0, Qt::AlignTop);
    distribution->addStretch();
    colonne->addLayout(distribution);

    auto *textes = new QHBoxLayout;
    textes->setSpacing(20);
    m_affiche = new PanneauAffiche(*m_etat);
    textes->addWidget(m_affiche, 0, Qt::AlignTop);
    auto *c = grille(10);
    m_commentaires = new ZoneTexte(nullptr, 110);
    m_commentaires->setObjectName(u"commentaires"_s);
    m_masquees = new ZoneTexte(nullptr, 52);
    m_masquees->setObjectName(u"masquees"_s);
    m_resume = new ZoneTexte(nullptr, 110);
    m_resume->setObjectName(u"resume"_s);
    m_document = new QLineEdit;
    m_document->setObjectName(u"document"_s);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_commentaires, m_masquees, m_resume, m_document})
        w->setMinimumWidth(420);
    ligne(c, u"Commentaires :"_s, m_commentaires);
    ligne(c, u"Informations masquées :"_s, m_masquees);
    ligne(c, u"Résumé :"_s, m_resume);
    ligne(c, u"Document :"_s, m_document);
    textes->addLayout(c);
    textes->addStretch();
    colonne->addLayout(textes);

    colonne->addStretch();

    // Hides, inside this method, the lier that the constructor calls. textEdited is sent for the
    // user's typing and not for setText, so a value written by actualiser does not come back as an
    // edit. The member pointer is captured by value, as the inner lambda outlives this call.
    const auto lier = [this](QLineEdit *champ, QString FilmSaisie::*membre) {
        connect(champ, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
            modifier([&](FilmSaisie &v) { v.*membre = t; });
        });
    };
    lier(m_titreOriginal, &FilmSaisie::titreOriginal);
    lier(m_annee, &FilmSaisie::annee);
    lier(m_duree, &FilmSaisie::duree);
    lier(m_statut, &FilmSaisie::statut);
    lier(m_document, &FilmSaisie::document);
    const auto lierZone = [this](ZoneTexte *zone, QString FilmSaisie::*membre) {
        connect(zone, &ZoneTexte::texteChange, this, [this, membre](const QString &t) {
            modifier([&](FilmSaisie &v) { v.*membre = t; });
        });
    };
    lierZone(m_titreLocal, &FilmSaisie::titreLocal);
    lierZone(m_realisateurs, &FilmSaisie::realisateurs);
    lierZone(m_producteurs, &FilmSaisie::producteurs);
    lierZone(m_nationalite, &FilmSaisie::nationalite);
    lierZone(m_commentaires, &FilmSaisie::commentaires);
    lierZone(m_masquees, &FilmSaisie::masquees);
    lierZone(m_resume, &FilmSaisie::resume);
    connect(m_genre, &ChampCombo::texteModifie, this,
            [this](const QString &t) { modifier([&](FilmSaisie &v) { v.genre = t; }); });
    connect(m_sortie, &ChampDateCompta::dateModifiee, this, [this](const std::optional<QDate> &d) {
        modifier([&](FilmSaisie &v) { v.sortie = d; });
    });
    return page;
}

// Serves both cast lists: actrices picks the object names, the state's methods and, at the end,
// the members that receive the widgets. The lambdas capture the flag by value, so each editor
// stays bound to its own list.
QWidget *FilmWindow::editeurNoms(const QString &titre, bool actrices)
{
    auto *editeur = new QWidget;
    editeur->setMinimumWidth(200);
    auto *colonne = new QVBoxLayout(editeur);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    colonne->addWidget(titreSection(titre));
    auto *champ = new SaisieNomSuggere(titre, [this] { return m_etat->origine().valeur(); });
    champ->setObjectName(actrices ? u"nouvelleActrice"_s : u"nouvelActeur"_s);
    champ->setToolTip(
        u"Noms déjà saisis proposés dès 2 lettres (↓ ↑ pour choisir) ; Entrée ou + pour "
        u"ajouter, nom nouveau accepté ; « * » après le nom = voix"_s);
    auto *plus = boutonPlus(actrices ? u"ajouterActrice"_s : u"ajouterActeur"_s);
    auto *rang = new QHBoxLayout;
    rang->setSpacing(6);
    rang->addWidget(champ, 1);
    rang->addWidget(plus);
    colonne->addLayout(rang);
    auto *liste = new ListeFilm(false);
    liste->setObjectName(actrices ? u"actrices"_s : u"acteurs"_s);
    colonne->addWidget(new CadreArrondi(liste, 6));
    // Passes no name: the state adds the text that texteModifie gave it, so the field has to
    // report its text before it reports ajouter.
    const auto ajouter = [this, actrices] {
        if (!saisieOuverte())
            return;
        if (actrices)
            m_etat->ajouterActrice();
        else
            m_etat->ajouterActeur();
    };
    connect(champ, &SaisieNomSuggere::texteModifie, this, [this, actrices](const QString &t) {
        if (actrices)
            m_etat->setNouvelleActrice(t);
        else
            m_etat->setNouvelActeur(t);
    });
    connect(champ, &SaisieNomSuggere::ajouter, this, ajouter);
    connect(plus, &QToolButton::clicked, this, ajouter);
    connect(liste, &ListeFilm::suppression, this, [this, actrices](int i) {
        if (saisieOuverte())
            m_etat->supprimerNom(actrices, i);
    });
    connect(liste, &ListeFilm::deplacement, this, [this, actrices](const QSet<int> &s, int d) {
        if (saisieOuverte())
            m_etat->deplacerNoms(actrices, s, d);
    });
    (actrices ? m_nouvelleActrice : m_nouvelActeur) = champ;
    (actrices ? m_ajouterActrice : m_ajouterActeur) = plus;
    (actrices ? m_actrices : m_acteurs) = liste;
    return editeur;
}

QWidget *FilmWindow::editeurInfos()
{
    auto *editeur = new QWidget;
    editeur->setMinimumWidth(380);
    auto *colonne = new QVBoxLayout(editeur);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    colonne->addWidget(titreSection(u"Informations complémentaires"_s));
    m_typeInfo = new QComboBox;
    m_typeInfo->setObjectName(u"typeInfo"_s);
    m_typeInfo->setFixedWidth(200);
    m_nouvelleInfo = new QLineEdit;
    m_nouvelleInfo->setObjectName(u"nouvelleInfo"_s);
    m_nouvelleInfo->setPlaceholderText(u"Valeur"_s);
    m_ajouterInfo = boutonPlus(u"ajouterInfo"_s);
    auto *rang = new QHBoxLayout;
    rang->setSpacing(6);
    rang->addWidget(m_typeInfo);
    rang->addWidget(m_nouvelleInfo, 1);
    rang->addWidget(m_ajouterInfo);
    colonne->addLayout(rang);
    m_infos = new ListeFilm(true);
    m_infos->setObjectName(u"infos"_s);
    colonne->addWidget(new CadreArrondi(m_infos, 6));
    connect(m_typeInfo, &QComboBox::activated, this,
            [this] { m_etat->setTypeInfo(m_typeInfo->currentText()); });
    connect(m_nouvelleInfo, &QLineEdit::textEdited, this,
            [this](const QString &t) { m_etat->setNouvelleInfo(t); });
    const auto ajouter = [this] {
        if (saisieOuverte())
            m_etat->ajouterInfo();
    };
    connect(m_nouvelleInfo, &QLineEdit::returnPressed, this, ajouter);
    connect(m_ajouterInfo, &QToolButton::clicked, this, ajouter);
    // The list reports a row number, which is turned into the id that supprimerInfo expects. The
    // range test covers a row that the state does not hold.
    connect(m_infos, &ListeFilm::suppression, this, [this](int i) {
        if (saisieOuverte() && i >= 0 && i < m_etat->v().infos.size())
            m_etat->supprimerInfo(m_etat->v().infos.at(i).id);
    });
    connect(m_infos, &ListeFilm::deplacement, this, [this](const QSet<int> &s, int d) {
        if (saisieOuverte())
            m_etat->deplacerInfos(s, d);
    });
    connect(m_infos, &ListeFilm::valeurModifiee, this, [this](int i, const QString &valeur) {
        modifier([&](FilmSaisie &v) {
            if (i >= 0 && i < v.infos.size())
                v.infos[i].valeur = valeur;
        });
    });
    return editeur;
}

// A window gets further show events, for instance when hidden and shown again, so the flag limits
// the start to the first one. It is set before demarrer is called, because the coroutine runs at
// once up to its first wait.
void FilmWindow::showEvent(QShowEvent *event)
{
    FenetreFiche::showEvent(event);
    if (!m_demarre) {
        m_demarre = true;
        lancerDetache(m_etat->demarrer());
    }
}

// Brings the whole window back to the state's values without asking what changed, which is why it
// can also undo a refused input. It may run while the user types, hence the writes that skip equal
// text and spare the focused date.
void FilmWindow::actualiser()
{
    const EtatFilm &e = *m_etat;
    setWindowTitle(e.titre() + (e.modifiee() ? u" — Modifié"_s : QString()));
    // A new film can be saved as it is.
    barre()->definirEtat(e.disponible() && (e.modifiee() || e.nouveau()), e.occupe());
    DonneesFicheView::actualiser(m_donnees);

    const FilmSaisie &v = e.v();
    texte(m_titreOriginal, v.titreOriginal);
    texte(m_titreLocal, v.titreLocal);
    texte(m_realisateurs, v.realisateurs);
    texte(m_producteurs, v.producteurs);
    m_genre->definir(v.genre, e.genres());
    texte(m_annee, v.annee);
    // While the date field has the focus and holds a date, it is left as it is; a refresh writes
    // the state's date when the focus is elsewhere or the field is empty.
    if (!m_sortie->hasFocus() || !m_sortie->date())
        m_sortie->setDate(v.sortie);
    texte(m_duree, v.duree);
    // The colour of an unreadable duration, for the active and inactive states only: a greyed
    // field keeps its disabled colour.
    QPalette couleurDuree = m_duree->palette();
    // The normal colour is taken from the window, since the field's own palette may still carry
    // the red of the previous refresh.
    const QColor teinte = FilmFormat::secondes(v.duree) ? palette().color(QPalette::Text)
                                                        : QColor(0xc0, 0x39, 0x2b);
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        couleurDuree.setColor(g, QPalette::Text, teinte);
    m_duree->setPalette(couleurDuree);
    texte(m_statut, v.statut);
    texte(m_nationalite, v.nationalite);
    texte(m_nouvelActeur, e.nouvelActeur());
    texte(m_nouvelleActrice, e.nouvelleActrice());
    // Trimmed the same way as in ajouterNom: an entry of two spaces would add nothing, so its
    // button stays grey.
    m_ajouterActeur->setEnabled(!sansBlancs(e.nouvelActeur()).isEmpty());
    m_ajouterActrice->setEnabled(!sansBlancs(e.nouvelleActrice()).isEmpty());
    m_acteurs->definirNoms(v.acteurs);
    m_actrices->definirNoms(v.actrices);
    {
        const QSignalBlocker bloque(m_typeInfo);
        const QStringList types = e.typesInfos();
        QStringList actuels;
        for (int i = 0; i < m_typeInfo->count(); ++i)
            actuels.append(m_typeInfo->itemText(i));
        if (actuels != types) {
            m_typeInfo->clear();
            m_typeInfo->addItems(types);
        }
        // indexOf gives -1 for a type that is not in the list, and index -1 leaves the combo with
        // nothing selected. After a refill the first item would otherwise be selected, showing a
        // type that the state does not hold.
        m_typeInfo->setCurrentIndex(int(types.indexOf(e.typeInfo())));
    }
    texte(m_nouvelleInfo, e.nouvelleInfo());
    m_ajouterInfo->setEnabled(!e.typeInfo().isEmpty() && !e.nouvelleInfo().isEmpty());
    // Rows go out in the order of v.infos, without their ids. Row i of the list is therefore
    // element i of infos, which the deletion and value handlers of editeurInfos rely on.
    QList<std::pair<QString, QString>> infos;
    for (const InfoFilm &i : v.infos)
        infos.append({i.type, i.valeur});
    m_infos->definirInfos(infos);
    texte(m_commentaires, v.commentaires);
    texte(m_masquees, v.masquees);
    texte(m_resume, v.resume);
    texte(m_document, v.document);
}

// A chooser already open is left as it is. The search starts from the titles and year being
// edited, saved or not; a year that anneeFilm cannot read is passed as nullopt.
void FilmWindow::ouvrirChoixAffiche()
{
    if (m_choix)
        return;
    const FilmSaisie &v = m_etat->v();
    EtatChoixAffiche::Environnement e;
    e.titreLocal = v.titreLocal;
    e.titreOriginal = v.titreOriginal;
    e.annee = anneeFilm(v.annee);
    e.choisir = [etat = QPointer<EtatFilm>(m_etat)](QImage image) {
        return envoyerAfficheChoisie(etat, std::move(image));
    };
    m_choix = new ChoixAffiche(std::move(e), this);
    m_choix->setAttribute(Qt::WA_DeleteOnClose);
    // The state is the receiver, so the connection ends with it and the plain pointer in the
    // lambda is not used after its death. finished is sent for acceptance as for refusal, so the
    // flag set below is cleared in both cases.
    connect(m_choix, &QDialog::finished, m_etat, [etat = m_etat] { etat->setChoixAffiche(false); });
    m_etat->setChoixAffiche(true);
    m_choix->open();
}
