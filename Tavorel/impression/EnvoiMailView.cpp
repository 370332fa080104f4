/*
 * Shows the mail sheet as a dialog that keeps almost nothing itself: what it displays comes from
 * an EnvoiMailEtat it owns. User actions call that state, its change signal runs afficher, and
 * afficher discards the widgets and builds those of the current stage. Controls are therefore
 * filled before they are connected, and text being typed is stored at once so that it survives a
 * rebuild. ouvrir is the way in, since it also starts the loading.
 */
#include "impression/EnvoiMailView.h"

#include "TacheDetachee.h"
#include "commun/IndicateurActivite.h"
#include "commun/TexteSecondaire.h"
#include "gestion/EnregistrementsEnVol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Plain text is forced because names, addresses and server messages pass through here; QLabel
// would otherwise guess the format and might render a "<" as markup.
QLabel *texte(const QString &contenu, QWidget *parent = nullptr)
{
    auto *l = new QLabel(contenu, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// Scales the label's own font, so it follows the application's size: 13 points at 0.85 gives
// 11.05.
QLabel *petit(const QString &contenu, qreal echelle = 0.85)
{
    QLabel *l = texte(contenu);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * echelle);
    l->setFont(f);
    return l;
}

// Setting a role without a group covers the active, inactive and disabled states alike, so the
// colour holds whatever the widget's state.
void colorer(QWidget *w, const QColor &couleur)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, couleur);
    p.setColor(QPalette::Text, couleur);
    w->setPalette(p);
}

// Takes ownership of the content, which must already have its layout and children because its size
// hint is read once here. Content 120 pixels high gives a minimum of 120; content 900 high under a
// limit of 300 gives a fixed 300 that scrolls.
QScrollArea *defilement(QWidget *contenu, int hauteurMax)
{
    auto *zone = new QScrollArea;
    zone->setWidget(contenu);
    zone->setWidgetResizable(true);
    zone->setFrameShape(QFrame::NoFrame);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    zone->setMaximumHeight(hauteurMax);
    zone->setMinimumHeight(std::min(hauteurMax, contenu->sizeHint().height()));
    return zone;
}

} // namespace

// The state is a child of the dialog and dies with it. The first afficher draws the waiting
// message, as the state begins in chargement.
EnvoiMailView::EnvoiMailView(EnvoiMail envoi, qint64 societe, QList<Contact> contacts,
                             EnvoiMailEtat::Avant avant, QWidget *parent)
    : QDialog(parent), m_etat(new EnvoiMailEtat(std::move(envoi), societe, std::move(contacts),
                                                std::move(avant), this)),
      m_contenu(new QVBoxLayout(this))
{
    setFixedWidth(860);
    m_contenu->setContentsMargins(20, 20, 20, 20);
    m_contenu->setSpacing(12);
    connect(m_etat, &EnvoiMailEtat::change, this, &EnvoiMailView::afficher);
    afficher();
}

EnvoiMailView *EnvoiMailView::ouvrir(EnvoiMail envoi, qint64 societe, QList<Contact> contacts,
                                     EnvoiMailEtat::Avant avant, QWidget *parent)
{
    auto *vue =
        new EnvoiMailView(std::move(envoi), societe, std::move(contacts), std::move(avant), parent);
    // Closing deletes the dialog and its state, so the returned pointer is good only until then.
    vue->setAttribute(Qt::WA_DeleteOnClose);
    vue->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Returns at once, unlike exec, so the loading below starts with the sheet already shown.
    vue->open();
    lancerDetache(vue->m_etat->charger());
    return vue;
}

QWidget *EnvoiMailView::construireAttente(const QString &message)
{
    auto *w = new QWidget;
    w->setMinimumHeight(80);
    auto *ligne = new QHBoxLayout(w);
    ligne->setSpacing(8);
    ligne->addStretch();
    ligne->addWidget(new IndicateurActivite(w, 16));
    ligne->addWidget(texte(message));
    ligne->addStretch();
    return w;
}

// Builds the widget without a parent; afficher gives it one by adding it to the layout.
QWidget *EnvoiMailView::construireConfirmation()
{
    const EnvoiMailEtat &e = *m_etat;
    auto *w = new QWidget;
    auto *pile = new QVBoxLayout(w);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(8);

    auto *formulaire = new QFormLayout;
    auto *modeles = new QComboBox;
    modeles->setObjectName(u"modeles"_s);
    // Without a list of names the box still offers the model in use.
    modeles->addItems(e.modeles().isEmpty() ? QStringList{e.modeleEffectif()} : e.modeles());
    modeles->setCurrentText(e.modeleEffectif());
    // textActivated comes only from a choice by the user, so setCurrentText above does not trigger
    // a reload.
    connect(modeles, &QComboBox::textActivated, m_etat, &EnvoiMailEtat::choisirModele);
    formulaire->addRow(u"Modèle"_s, modeles);
    pile->addLayout(formulaire);

    // The document column appears only from two documents on: four columns then, three otherwise,
    // the first being the tick box with an empty heading.
    const bool plusieurs = e.envoi().documents.size() >= 2;
    auto *tableau = new QWidget;
    auto *grille = new QGridLayout(tableau);
    grille->setHorizontalSpacing(14);
    grille->setVerticalSpacing(5);
    grille->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QStringList entetes{QString()};
    if (plusieurs)
        entetes.append(u"Document"_s);
    entetes << u"Destinataire"_s << u"eMail"_s;
    for (int c = 0; c < entetes.size(); ++c) {
        QLabel *l = petit(entetes.at(c), 0.9);
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        rendreSecondaire(l);
        grille->addWidget(l, 0, c);
    }
    const QColor secondaire = couleurTexteSecondaire(palette());
    for (int i = 0; i < e.lignes().size(); ++i) {
        const EnvoiMailEtat::Ligne ligne = e.lignes().at(i);
        // Red for an invalid row, normal for a ticked one, secondary for a valid row left
        // unticked.
        const QColor couleur = !ligne.valide ? QColor(0xd7, 0x26, 0x1e)
                               : ligne.coche ? palette().color(QPalette::WindowText)
                                             : secondaire;
        auto *case_ = new QCheckBox;
        // Done before the connection: otherwise building a ticked row would call cocher, whose
        // signal would start another rebuild in the middle of this one.
        case_->setChecked(ligne.coche);
        case_->setEnabled(ligne.valide);
        case_->setToolTip(ligne.valide ? u"Décocher pour ne pas écrire à ce destinataire"_s
                                       : u"Adresse absente ou invalide"_s);
        // The row is captured by id, not by index or reference, because cocher replaces the list.
        const QUuid id = ligne.id;
        connect(case_, &QCheckBox::toggled, m_etat,
                [this, id](bool valeur) { m_etat->cocher(id, valeur); });
        int c = 0;
        // Row 0 holds the headings, so recipient i sits in row i + 1.
        grille->addWidget(case_, i + 1, c++);
        QList<QLabel *> cellules;
        if (plusieurs)
            cellules.append(texte(ligne.document));
        QLabel *nom = texte(ligne.nom);
        nom->setToolTip(ligne.nom.toHtmlEscaped());
        cellules.append(nom);
        QLabel *email = texte(ligne.email.isEmpty() ? u"pas d'adresse e-mail"_s : ligne.email);
        email->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cellules.append(email);
        for (QLabel *l : cellules) {
            colorer(l, couleur);
            grille->addWidget(l, i + 1, c++);
        }
    }
    // The last column, the address, takes the spare width: index 3 with several documents, 2 with
    // one.
    grille->setColumnStretch(int(entetes.size()) - 1, 1);
    pile->addWidget(defilement(tableau, 300));

    if (const QString exclus = e.texteExclus(); !exclus.isEmpty()) {
        QLabel *l = petit(exclus);
        rendreSecondaire(l);
        pile->addWidget(l);
    }
    for (const QString &note : e.notes()) {
        QLabel *l = petit(note);
        colorer(l, QColor(0xc8, 0x6a, 0x00));
        // Limits a note to three lines: a line spacing of 15 pixels gives 47.
        l->setMaximumHeight(l->fontMetrics().lineSpacing() * 3 + 2);
        pile->addWidget(l);
    }
    if (e.avecRepertoire()) {
        QLabel *l = petit(u"Adresses lues dans le Répertoire : un modèle à script peut écrire à "
                          u"d'autres destinataires."_s,
                          0.8);
        rendreSecondaire(l);
        pile->addWidget(l);
    }

    if (e.personnalise()) {
        // Filled from the stored edits, so ticking a recipient, which rebuilds the sheet, does not
        // lose what was typed.
        auto *objet = new QLineEdit(e.edition().objet);
        objet->setObjectName(u"objet"_s);
        objet->setPlaceholderText(u"Objet"_s);
        auto *corps = new QPlainTextEdit(e.edition().corps);
        corps->setObjectName(u"corps"_s);
        corps->setMinimumHeight(180);
        corps->setMaximumHeight(260);
        // definirEdition replaces the whole draft, so a change in either field writes both. It
        // emits nothing, which leaves the cursor and focus where they are.
        const auto ecrire = [this, objet, corps] {
            m_etat->definirEdition({objet->text(), corps->toPlainText()});
        };
        connect(objet, &QLineEdit::textChanged, this, ecrire);
        connect(corps, &QPlainTextEdit::textChanged, this, ecrire);
        pile->addWidget(objet);
        QLabel *message = texte(u"Message"_s);
        QFont f = message->font();
        f.setBold(true);
        message->setFont(f);
        pile->addWidget(message);
        pile->addWidget(corps);
        QLabel *aide = petit(u"Gardez les formules entre crochets dans leur ordre. Elles seront "
                             u"calculées pour chaque client."_s,
                             0.8);
        rendreSecondaire(aide);
        pile->addWidget(aide);
    }
    return w;
}

QWidget *EnvoiMailView::construireResultat()
{
    QLabel *l = texte(m_etat->resultat());
    l->setObjectName(u"resultat"_s);
    // Lets the report be selected and copied.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return defilement(l, 280);
}

void EnvoiMailView::afficher()
{
    // Rebuilt whole on each change of the state: the sheet holds a few dozen widgets at most.
    while (QLayoutItem *element = m_contenu->takeAt(0)) {
        // Taking an item out of a layout leaves its widget alive as a child of the dialog, so
        // widgets have to be disposed of apart from their items.
        if (QWidget *w = element->widget()) {
            w->hide();
            // The rebuild may be running inside a signal of this very widget, a tick box or the
            // model list; deleting it now would destroy the sender during its own call. Hiding it
            // keeps it off the sheet until the event loop deletes it.
            w->deleteLater();
        } else if (QLayout *l = element->layout())
            while (QLayoutItem *sous = l->takeAt(0)) {
                if (QWidget *w = sous->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                // Only one level of nesting is emptied, which suits the button row, the sole
                // layout added directly to m_contenu. A layout placed inside that row would leave
                // its widgets behind.
                delete sous;
            }
        delete element;
    }
    const EnvoiMailEtat &e = *m_etat;
    using Etape = EnvoiMailEtat::Etape;

    QLabel *titre = texte(e.titre());
    titre->setObjectName(u"titre"_s);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    // Keeps a long model name from pushing the sheet down: two lines at most.
    titre->setMaximumHeight(titre->fontMetrics().lineSpacing() * 2 + 2);
    m_contenu->addWidget(titre);

    switch (e.etape()) {
    case Etape::chargement:
        m_contenu->addWidget(construireAttente(u"Recherche des destinataires…"_s));
        break;
    case Etape::envoi:
        m_contenu->addWidget(construireAttente(u"Envoi en cours…"_s));
        break;
    case Etape::confirmation:
        m_contenu->addWidget(construireConfirmation());
        break;
    case Etape::termine:
        m_contenu->addWidget(construireResultat());
        break;
    }

    auto *boutons = new QHBoxLayout;
    if (e.etape() == Etape::confirmation) {
        // Present only when all documents share one draft; otherwise a line of text takes the
        // button's place.
        if (e.modeleInitial()) {
            auto *perso =
                new QPushButton(e.personnalise() ? u"Revenir au modèle"_s : u"Personnaliser…"_s);
            perso->setAutoDefault(false);
            connect(perso, &QPushButton::clicked, m_etat, &EnvoiMailEtat::basculerPersonnalisation);
            boutons->addWidget(perso);
        } else {
            QLabel *l =
                petit(u"Personnalisation indisponible pour ce modèle ou ce serveur."_s, 0.8);
            rendreSecondaire(l);
            boutons->addWidget(l);
        }
    }
    boutons->addStretch();
    if (e.etape() == Etape::termine) {
        auto *fermer = new QPushButton(u"Fermer"_s);
        fermer->setDefault(true);
        connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
        boutons->addWidget(fermer);
    } else {
        auto *annuler = new QPushButton(u"Annuler"_s);
        // Without this, Annuler could become the default button when focused, and Enter would
        // cancel.
        annuler->setAutoDefault(false);
        annuler->setEnabled(e.etape() != Etape::envoi);
        connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
        auto *envoyer = new QPushButton(u"Envoyer"_s);
        envoyer->setObjectName(u"envoyer"_s);
        envoyer->setDefault(true);
        // Shown during loading and sending too, but enabled only in confirmation with at least one
        // ticked row.
        envoyer->setEnabled(e.envoiPossible());
        connect(envoyer, &QPushButton::clicked, m_etat, [this] {
            // The call to envoyer runs up to its first wait before lancer receives the task, so
            // the stage has already changed and the sheet has been rebuilt, this button included,
            // while its click is still being handled.
            EnregistrementsEnVol::shared().lancer(m_etat, m_etat->envoyer(),
                                                  u"L'envoi des e-mails"_s);
        });
        boutons->addWidget(annuler);
        boutons->addWidget(envoyer);
    }
    m_contenu->addLayout(boutons);
    // The width is fixed, so only the height follows the new content.
    adjustSize();
}

// Escape and the window's close button both arrive here. When the base is not called the dialog
// stays visible, and QDialog then ignores the close event. The Fermer button goes through accept,
// which is not held back, but it exists only in termine.
void EnvoiMailView::reject()
{
    // Nothing closes the sheet while the mails go.
    if (m_etat->etape() != EnvoiMailEtat::Etape::envoi)
        QDialog::reject();
}

#include "moc_EnvoiMailView.cpp"
