/*
 * Builds the form of one agenda event and keeps it in step with its state. Data runs in a circle:
 * a user's action goes through modifier, or directly to the state for the two flags, and the
 * state's change signal calls actualiser, which copies the values back to the widgets. The widgets
 * therefore hold no truth of their own, apart from a text being typed that cannot be read yet. The
 * constructor creates the fields, lays them out, connects them and only then fills them, since
 * actualiser touches nearly all of them.
 */
#include "agenda/AgendaWindow.h"

#include "commun/Icones.h"
#include "compta/ChampDateCompta.h"
#include "compta/FondOnglet.h"
#include "gestion/DefilementHorizontal.h"
#include "gestion/ZoneTexte.h"
#include "repertoire/ChoixClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QFrame *separation()
{
    auto *f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QHBoxLayout *rangee(int espacement)
{
    // The zero margins matter for the rows set on a widget of their own, such as the two times:
    // the style's default margins would shift them against the rest of their line.
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(espacement);
    return h;
}

} // namespace

AgendaWindow::AgendaWindow(const FenetreAgenda &fenetre, AgendaEtat::Environnement environnement,
                           QWidget *parent)
    : FenetreFicheOnglet({u"Événement"_s, u"Événement indisponible"_s,
                          u"Enregistrer les modifications de l'événement ?"_s},
                         new AgendaEtat(fenetre, std::move(environnement)), parent)
{
    m_plusieursJours = new QCheckBox(u"Plusieurs jours"_s);
    m_plusieursJours->setObjectName(u"plusieursJours"_s);
    m_journee = new QCheckBox(u"Toute la journée"_s);
    m_journee->setObjectName(u"journee"_s);
    m_date = new ChampDateCompta(true);
    m_date->setObjectName(u"date"_s);
    m_heureDebut = new QLineEdit;
    m_heureDebut->setObjectName(u"heureDebut"_s);
    m_heureFin = new QLineEdit;
    m_heureFin->setObjectName(u"heureFin"_s);
    for (QLineEdit *h : {m_heureDebut, m_heureFin}) {
        h->setPlaceholderText(u"hh:mm"_s);
        h->setFixedWidth(64);
    }
    m_dateFin = new ChampDateCompta(true);
    m_dateFin->setObjectName(u"dateFin"_s);
    // Picking a contact stores only its id; actualiser looks the name up again among the contacts.
    m_contact = new ChoixClient(
        QString(), {},
        [this](const Contact &c) { modifier([&](AgendaSaisie &v) { v.idRepertoire = c.id; }); },
        false, u"Nom du client"_s);
    m_contact->setObjectName(u"contact"_s);
    m_contact->setFixedWidth(320);
    m_enlever = new QToolButton;
    m_enlever->setObjectName(u"enlever"_s);
    m_enlever->setAutoRaise(true);
    m_enlever->setIcon(Icones::icone(u"xmark.circle.fill"_s));
    m_enlever->setToolTip(u"Enlever"_s);
    m_rappel = new QCheckBox(u"Rappel dans"_s);
    m_rappel->setObjectName(u"rappel"_s);
    m_rappelDuree = new QLineEdit;
    m_rappelDuree->setObjectName(u"rappelDuree"_s);
    m_rappelDuree->setFixedWidth(44);
    m_rappelDuree->setAlignment(Qt::AlignRight);
    m_rappelUnite = new QComboBox;
    m_rappelUnite->setObjectName(u"rappelUnite"_s);
    // The unit's code travels as item data. Reading and selecting both go through it and not
    // through the index, so the entries can be reordered without changing what is saved.
    for (const auto &[code, libelle] : AgendaSaisie::unitesRappel())
        m_rappelUnite->addItem(libelle, code);
    m_rappelOK = new QCheckBox(u"OK"_s);
    m_rappelOK->setObjectName(u"rappelOK"_s);
    m_commentaires = new ZoneTexte;
    m_commentaires->setObjectName(u"commentaires"_s);
    m_commentaires->setFixedWidth(380);
    // From 4 to 10 lines, following the text; beyond, it scrolls.
    const auto ajuster = [z = m_commentaires] {
        const int ligne = z->fontMetrics().lineSpacing();
        // A plain text document gives its height in lines, not pixels. With a line of 17 pixels
        // and a frame of 1, two lines count as 4 and give 4 * 17 + 2 + 8 = 78 pixels, and thirty
        // count as 10 and give 180.
        const int lignes = std::clamp(int(z->document()->size().height()), 4, 10);
        z->setFixedHeight(lignes * ligne + 2 * z->frameWidth() + 8);
    };
    // The first height is set by hand, since no text change has happened yet.
    ajuster();
    connect(m_commentaires, &QPlainTextEdit::textChanged, m_commentaires, ajuster);

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(8);
    grille->setVerticalSpacing(10);
    // An empty word gives an empty label without a colon, for the rows that hold only check boxes
    // or the reminder.
    const auto etiquette = [](const QString &mot) {
        return new QLabel(mot.isEmpty() ? QString() : mot + u" :"_s);
    };
    // Puts a label and its fields on row r. The stretch after the fields takes the spare width, so
    // that they stay against the label.
    const auto ligne = [grille](int r, QLabel *label, QLayout *contenu) {
        grille->addWidget(label, r, 0, Qt::AlignRight | Qt::AlignVCenter);
        auto *h = rangee(0);
        h->addLayout(contenu);
        h->addStretch();
        grille->addLayout(h, r, 1);
    };
    auto *drapeaux = rangee(16);
    drapeaux->addWidget(m_plusieursJours);
    drapeaux->addWidget(m_journee);
    ligne(0, etiquette({}), drapeaux);

    m_etiquetteDate = etiquette(u"Le"_s);
    auto *jour = rangee(8);
    jour->addWidget(m_date);
    // The two times and the words around them share one widget, so that a single setVisible hides
    // them all.
    m_heures = new QWidget;
    auto *heures = rangee(8);
    m_heures->setLayout(heures);
    heures->addWidget(new QLabel(u"de"_s));
    heures->addWidget(m_heureDebut);
    heures->addWidget(new QLabel(u"à"_s));
    heures->addWidget(m_heureFin);
    jour->addWidget(m_heures);
    ligne(1, m_etiquetteDate, jour);

    m_etiquetteFin = etiquette(u"Au"_s);
    auto *fin = rangee(8);
    fin->addWidget(m_dateFin);
    ligne(2, m_etiquetteFin, fin);
    grille->addWidget(separation(), 3, 0, 1, 2);

    auto *type = rangee(6);
    // champAvecListe creates m_type and m_menuTypes through its reference parameters: they point
    // to nothing usable before this call.
    type->addWidget(champAvecListe(m_type, m_menuTypes, &AgendaSaisie::type));
    ligne(4, etiquette(u"Type"_s), type);
    auto *categorie = rangee(6);
    categorie->addWidget(champAvecListe(m_categorie, m_menuCategories, &AgendaSaisie::categorie));
    ligne(5, etiquette(u"Catégorie"_s), categorie);
    auto *contact = rangee(6);
    contact->addWidget(m_contact);
    contact->addWidget(m_enlever);
    ligne(6, etiquette(u"Répertoire"_s), contact);
    grille->addWidget(separation(), 7, 0, 1, 2);

    auto *rappel = rangee(8);
    rappel->addWidget(m_rappel);
    rappel->addWidget(m_rappelDuree);
    rappel->addWidget(m_rappelUnite);
    rappel->addSpacing(12);
    rappel->addWidget(m_rappelOK);
    ligne(8, etiquette({}), rappel);

    auto *labelCommentaires = etiquette(u"Commentaires"_s);
    // This row does without ligne: beside a field several lines high, the label belongs at the
    // top, not at mid-height.
    grille->addWidget(labelCommentaires, 9, 0, Qt::AlignRight | Qt::AlignTop);
    ZoneTexte::aligner(*labelCommentaires, *m_commentaires);
    grille->addWidget(m_commentaires, 9, 1, Qt::AlignLeft);
    grille->setColumnStretch(1, 1);
    // Row 10 is empty and takes the spare height, so the rows above stay together when the window
    // grows.
    grille->setRowStretch(10, 1);

    auto *formulaire = new QWidget;
    auto *marges = new QVBoxLayout(formulaire);
    marges->setContentsMargins(16, 16, 16, 16);
    marges->addLayout(grille);
    auto *defilement = new DefilementHorizontal(formulaire, 560);
    FondOnglet::transparent(defilement);
    disposerFormulaire(defilement);
    setMinimumHeight(480);

    // The check boxes, text fields and unit list are connected through clicked, textEdited and
    // activated, which Qt emits for the user's actions only. With toggled, textChanged or
    // currentIndexChanged, the values set by actualiser would come back as edits.
    connect(m_plusieursJours, &QCheckBox::clicked, &etat(), &AgendaEtat::changerPlusieursJours);
    connect(m_journee, &QCheckBox::clicked, &etat(), &AgendaEtat::changerJournee);
    connect(m_date, &ChampDateCompta::dateModifiee, this, [this](const std::optional<QDate> &d) {
        modifier([&](AgendaSaisie &v) { v.date = d; });
    });
    connect(m_dateFin, &ChampDateCompta::dateModifiee, this, [this](const std::optional<QDate> &d) {
        modifier([&](AgendaSaisie &v) { v.dateFin = d; });
    });
    connect(m_heureDebut, &QLineEdit::textEdited, this,
            [this](const QString &t) { modifier([&](AgendaSaisie &v) { v.heureDebut = t; }); });
    connect(m_heureFin, &QLineEdit::textEdited, this,
            [this](const QString &t) { modifier([&](AgendaSaisie &v) { v.heureFin = t; }); });
    // An id of 0 stands for no contact; actualiser then hides this button.
    connect(m_enlever, &QToolButton::clicked, this,
            [this] { modifier([](AgendaSaisie &v) { v.idRepertoire = 0; }); });
    connect(m_rappel, &QCheckBox::clicked, this,
            [this](bool c) { modifier([&](AgendaSaisie &v) { v.rappel = c; }); });
    connect(m_rappelOK, &QCheckBox::clicked, this,
            [this](bool c) { modifier([&](AgendaSaisie &v) { v.rappelOK = c; }); });
    connect(m_rappelDuree, &QLineEdit::textEdited, this, [this](const QString &t) {
        bool ok = false;
        // The number is read in the locale actualiser writes it in. A text that is no number, such
        // as an emptied field, leaves the last delay in the state.
        const qint64 n = QLocale().toLongLong(t, &ok);
        if (ok)
            modifier([&](AgendaSaisie &v) { v.rappelDuree = n; });
    });
    connect(m_rappelUnite, &QComboBox::activated, this, [this](int index) {
        const qint64 code = m_rappelUnite->itemData(index).toLongLong();
        modifier([&](AgendaSaisie &v) { v.rappelUnite = code; });
    });
    connect(m_commentaires, &ZoneTexte::texteChange, this,
            [this](const QString &t) { modifier([&](AgendaSaisie &v) { v.commentaires = t; }); });
    connect(&etat(), &FicheEnCours::change, this, &AgendaWindow::actualiser);
    // Shows the state as it is now, without waiting for its first change signal.
    actualiser();
}

// Builds a free text field with a menu of proposals beside it. The member pointer says which text
// of the event both of them write, so type and category share this code. It is captured by value,
// as the connections outlive the call.
QWidget *AgendaWindow::champAvecListe(QLineEdit *&champ, QToolButton *&menu,
                                      QString AgendaSaisie::*membre)
{
    auto *conteneur = new QWidget;
    auto *h = rangee(6);
    conteneur->setLayout(h);
    champ = new QLineEdit;
    champ->setFixedWidth(280);
    menu = new QToolButton;
    menu->setAutoRaise(true);
    menu->setIcon(Icones::icone(u"chevron.down"_s));
    menu->setPopupMode(QToolButton::InstantPopup);
    menu->setStyleSheet(u"QToolButton::menu-indicator { image: none; }"_s);
    // The button is the menu's parent and deletes it; setMenu alone would not take ownership.
    menu->setMenu(new QMenu(menu));
    h->addWidget(champ);
    h->addWidget(menu);
    connect(champ, &QLineEdit::textEdited, this, [this, membre](const QString &t) {
        modifier([&](AgendaSaisie &v) { v.*membre = t; });
    });
    // The connection is on the menu, not on its entries, so it still works after remplirMenu has
    // replaced them.
    connect(menu->menu(), &QMenu::triggered, this, [this, membre](QAction *a) {
        const QString valeur = a->data().toString();
        modifier([&](AgendaSaisie &v) { v.*membre = valeur; });
    });
    return conteneur;
}

void AgendaWindow::remplirMenu(QToolButton *menu, const QStringList &valeurs)
{
    // clear also deletes the old entries, which the menu owns.
    menu->menu()->clear();
    for (const QString &v : valeurs) {
        QString titre = v;
        // A single "&" in a menu title marks a shortcut and is not shown, so "Foire & salon" is
        // titled "Foire && salon". The untouched value goes in the entry's data, which is what a
        // choice writes to the event.
        QAction *a = menu->menu()->addAction(titre.replace(u'&', u"&&"_s));
        a->setData(v);
    }
    // With nothing to propose, the arrow is hidden and the field is simply typed in.
    menu->setVisible(!valeurs.isEmpty());
}

// The callers' functions capture their locals by reference, so f has to run during the call and
// must not be kept for later.
void AgendaWindow::modifier(const std::function<void(AgendaSaisie &)> &f)
{
    etat().modifier(f);
}

// Runs after every change of the state, including each key typed in a field. It must therefore
// leave alone a widget that already shows the right value, above all the one being edited.
void AgendaWindow::actualiser()
{
    const AgendaSaisie &v = etat().v();
    setWindowTitle(etat().titre() + (etat().modifiee() ? u" — Modifié"_s : QString()));

    m_plusieursJours->setChecked(v.plusieursJours);
    m_journee->setChecked(v.journee);
    m_etiquetteDate->setText(v.plusieursJours ? u"Du :"_s : u"Le :"_s);
    if (m_date->date() != v.date)
        m_date->setDate(v.date);
    m_heures->setVisible(!v.journee);
    // setText moves the cursor to the end and clears the undo history. While the user types, the
    // state already holds the field's text, so the comparison keeps the cursor in place.
    for (auto [champ, texte] : {std::pair{m_heureDebut, v.heureDebut},
                                {m_heureFin, v.heureFin},
                                {m_type, v.type},
                                {m_categorie, v.categorie}})
        if (champ->text() != texte)
            champ->setText(texte);
    m_etiquetteFin->setVisible(v.plusieursJours);
    m_dateFin->setVisible(v.plusieursJours);
    if (m_dateFin->date() != v.dateFin)
        m_dateFin->setDate(v.dateFin);
    // The menu is rebuilt only when its proposals change. The empty case is let through as well:
    // at first both lists are empty and equal, and remplirMenu still has to hide the button.
    if (m_typesMenu != etat().types() || m_typesMenu.isEmpty()) {
        m_typesMenu = etat().types();
        remplirMenu(m_menuTypes, m_typesMenu);
    }
    if (m_categoriesMenu != etat().categories() || m_categoriesMenu.isEmpty()) {
        m_categoriesMenu = etat().categories();
        remplirMenu(m_menuCategories, m_categoriesMenu);
    }

    const QList<Contact> contacts = etat().contacts();
    // The name stays empty for an id of 0 or one not found among the contacts, and the picker is
    // then emptied.
    QString nom;
    for (const Contact &c : contacts)
        if (c.id == v.idRepertoire) {
            nom = c.nom;
            break;
        }
    // The directory's own list, shared: the picker keeps its index while it is the same.
    m_contact->setContacts(contacts);
    if (m_contact->nomCourant() != nom || m_contact->text() != nom)
        m_contact->setNomCourant(nom);
    m_enlever->setVisible(v.idRepertoire >= 1);

    m_rappel->setChecked(v.rappel);
    const QString duree = QLocale().toString(v.rappelDuree);
    // A delay being typed is not rewritten: an emptied field would at once be filled again with
    // the last number. The text is brought back in line by the first update after the focus has
    // left.
    if (!m_rappelDuree->hasFocus() && m_rappelDuree->text() != duree)
        m_rappelDuree->setText(duree);
    // A code without an entry makes findData return -1, which selects nothing.
    m_rappelUnite->setCurrentIndex(m_rappelUnite->findData(v.rappelUnite));
    m_rappelDuree->setEnabled(v.rappel);
    m_rappelUnite->setEnabled(v.rappel);
    m_rappelOK->setChecked(v.rappelOK);
    m_commentaires->definirTexte(v.commentaires);
}

#include "moc_AgendaWindow.cpp"
