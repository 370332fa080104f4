/*
 * Wraps a rich-text field in a formatting toolbar and keeps it in step with an HTML string.
 * Toolbar clicks go down to the text field, which changes its document; the field then reports its
 * new state, from which the buttons are redrawn, and its new content, which is exported and
 * emitted if it differs. HTML coming from outside takes the opposite path, with a flag that keeps
 * the load from being emitted as an edit. The last value loaded or written serves both directions
 * as the test for a real change.
 */
#include "impression/EditeurHTML.h"

#include "impression/FormatHTML.h"
#include "impression/MenuPolices.h"

#include "TacheDetachee.h"
#include "commun/FinDialogue.h"
#include "commun/Icones.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Draws a filled disc with a thin translucent outline. The pixmap holds twice the pixels at ratio
// 2, so drawing stays in logical units: for 14, a 28-pixel image with a disc 12 wide, leaving 1
// unit around for the outline.
QIcon pastille(const QColor &couleur, int cote)
{
    QPixmap image(cote * 2, cote * 2);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(couleur);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.drawEllipse(QRectF(1, 1, cote - 2, cote - 2));
    return QIcon(image);
}

// The button refuses focus, so a click leaves the keyboard and the visible selection in the text.
// The tooltip doubles as the accessible name, as the button may show only a symbol.
QToolButton *bouton(const QString &aide, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setToolTip(aide);
    b->setAccessibleName(aide);
    b->setFixedSize(26, 22);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// `style` receives the button's own font, so the letter can be drawn in the format it applies.
// Being checkable, the button can show that format as active at the cursor.
QToolButton *boutonTexte(const QString &texte, const QString &aide, QWidget *parent,
                         const std::function<void(QFont &)> &style)
{
    QToolButton *b = bouton(aide, parent);
    b->setText(texte);
    QFont f = b->font();
    style(f);
    b->setFont(f);
    b->setCheckable(true);
    return b;
}

QWidget *groupe(QWidget *parent, int espacement, const QList<QWidget *> &membres)
{
    auto *g = new QWidget(parent);
    auto *ligne = new QHBoxLayout(g);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(espacement);
    for (QWidget *m : membres)
        ligne->addWidget(m, 0, Qt::AlignVCenter);
    return g;
}

struct Alignement
{
    QString libelle;
    QString symbole;
    Qt::Alignment valeur;
};

// The order matters: montrerEtat() falls back on the first entry's symbol when no alignment
// matches.
const QList<Alignement> &alignements()
{
    static const QList<Alignement> a{{u"Aligner à gauche"_s, u"⇤"_s, Qt::AlignLeft},
                                     {u"Centrer"_s, u"↔"_s, Qt::AlignHCenter},
                                     {u"Aligner à droite"_s, u"⇥"_s, Qt::AlignRight},
                                     {u"Justifier"_s, u"☰"_s, Qt::AlignJustify}};
    return a;
}

} // namespace

EditeurHTML::EditeurHTML(bool choixPolice, int hauteurMin, QWidget *parent)
    : QFrame(parent), m_choixPolice(choixPolice), m_texte(new EditeurTexte(this))
{
    setFrameShape(QFrame::StyledPanel);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(1, 1, 1, 1);
    pile->setSpacing(0);

    // Without the font row m_polices stays null, which montrerEtat() tests before using it.
    if (choixPolice) {
        m_polices = new MenuPolices(this);
        m_polices->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *rangee = new QWidget(this);
        auto *l = new QHBoxLayout(rangee);
        l->setContentsMargins(10, 6, 10, 0);
        l->addWidget(m_polices);
        pile->addWidget(rangee);
        connect(m_polices, &MenuPolices::choisie, this, [this](const QString &ps) {
            m_texte->setFocus();
            m_texte->appliquerPolice(ps);
        });
    }

    m_barre1 = new QWidget(this);
    // Its width follows the editor's: a narrow editor gets the two-row toolbar, not a wider frame.
    m_barre1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_grille = new QGridLayout(m_barre1);
    m_grille->setContentsMargins(10, 4, 10, 4);
    m_grille->setHorizontalSpacing(10);
    m_grille->setVerticalSpacing(8);

    m_tailles = new QComboBox(m_barre1);
    m_tailles->setFixedWidth(58);
    m_tailles->setToolTip(u"Taille du texte"_s);
    m_tailles->setAccessibleName(u"Taille"_s);
    m_tailles->setFocusPolicy(Qt::NoFocus);
    // `activated` comes from the user's choice only, so the clearing and refilling done in
    // montrerEtat() does not apply a size to the text.
    connect(m_tailles, &QComboBox::activated, this, [this](int i) {
        m_texte->setFocus();
        m_texte->appliquerTaille(m_tailles->itemData(i).toReal());
    });
    m_couleur = bouton(u"Couleur du texte"_s, m_barre1);
    m_couleur->setFixedSize(36, 22);
    connect(m_couleur, &QToolButton::clicked, this, &EditeurHTML::ouvrirPalette);

    m_gras = boutonTexte(u"G"_s, u"Gras (Ctrl+B)"_s, m_barre1, [](QFont &f) { f.setBold(true); });
    m_italique =
        boutonTexte(u"I"_s, u"Italique (Ctrl+I)"_s, m_barre1, [](QFont &f) { f.setItalic(true); });
    m_souligne = boutonTexte(u"S"_s, u"Souligné (Ctrl+U)"_s, m_barre1,
                             [](QFont &f) { f.setUnderline(true); });
    m_barre = boutonTexte(u"ab"_s, u"Barré"_s, m_barre1, [](QFont &f) { f.setStrikeOut(true); });
    // Turns a parameterless operation of the text field into a slot that first gives the field the
    // focus, so typing can go on right after the click.
    const auto action = [this](void (EditeurTexte::*operation)()) {
        return [this, operation] {
            m_texte->setFocus();
            (m_texte->*operation)();
        };
    };
    connect(m_gras, &QToolButton::clicked, this, action(&EditeurTexte::basculerGras));
    connect(m_italique, &QToolButton::clicked, this, action(&EditeurTexte::basculerItalique));
    connect(m_souligne, &QToolButton::clicked, this, action(&EditeurTexte::basculerSouligne));
    connect(m_barre, &QToolButton::clicked, this, action(&EditeurTexte::basculerBarre));

    m_alignement = bouton(u"Alignement du paragraphe"_s, m_barre1);
    m_alignement->setPopupMode(QToolButton::InstantPopup);
    auto *menuAlignement = new QMenu(m_alignement);
    for (const Alignement &a : alignements())
        menuAlignement->addAction(a.symbole + u"  "_s + a.libelle, this, [this, a] {
            m_texte->setFocus();
            m_texte->appliquerAlignement(a.valeur);
        });
    m_alignement->setMenu(menuAlignement);
    m_liste = bouton(u"Liste à puces"_s, m_barre1);
    m_liste->setIcon(Icones::icone(u"list.bullet.indent"_s));
    m_liste->setCheckable(true);
    connect(m_liste, &QToolButton::clicked, this, action(&EditeurTexte::basculerListe));
    m_lien = bouton(u"Insérer ou modifier un lien"_s, m_barre1);
    m_lien->setIcon(Icones::icone(u"link"_s));
    connect(m_lien, &QToolButton::clicked, this, [this] { lancerDetache(modifierLien()); });
    m_effacer = bouton(u"Enlever la mise en forme"_s, m_barre1);
    m_effacer->setIcon(Icones::icone(u"eraser.fill"_s));
    connect(m_effacer, &QToolButton::clicked, this, action(&EditeurTexte::effacerMiseEnForme));

    // disposer() addresses these groups by index and needs all four, in this order.
    m_groupes = {groupe(m_barre1, 6, {m_tailles, m_couleur}),
                 groupe(m_barre1, 2, {m_gras, m_italique, m_souligne, m_barre}),
                 groupe(m_barre1, 6, {m_alignement, m_liste}),
                 groupe(m_barre1, 2, {m_lien, m_effacer})};
    disposer(false);
    pile->addWidget(m_barre1);

    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Sunken);
    pile->addWidget(trait);
    m_texte->setFrameShape(QFrame::NoFrame);
    m_texte->setMinimumHeight(hauteurMin);
    pile->addWidget(m_texte, 1);

    // One signal refreshes the toolbar, the other exports the HTML. The first display is asked for
    // by hand, since no change has been signalled to this editor yet.
    connect(m_texte, &EditeurTexte::etatChange, this, &EditeurHTML::montrerEtat);
    connect(m_texte, &QTextEdit::textChanged, this, &EditeurHTML::ecrire);
    montrerEtat(m_texte->etat());
}

// A size outside the usual list is added so that the combo box can select it: 17 lands between 16
// and 18, while 12 adds nothing.
QList<qreal> EditeurHTML::tailles(qreal courante)
{
    QList<qreal> r{9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 24, 28, 32, 36, 48};
    if (!r.contains(courante))
        r.append(courante);
    std::sort(r.begin(), r.end());
    return r;
}

const QList<QPair<QString, QColor>> &EditeurHTML::couleurs()
{
    static const QList<QPair<QString, QColor>> p{
        {u"Gris foncé"_s, QColor(0x4D4D4D)}, {u"Gris"_s, QColor(0x7F7F7F)},
        {u"Brun"_s, QColor(0x6B4226)},       {u"Bordeaux"_s, QColor(0x8B1E2D)},
        {u"Brique"_s, QColor(0xA8392C)},     {u"Orange brûlé"_s, QColor(0xB85C1F)},
        {u"Ocre"_s, QColor(0xA67C00)},       {u"Olive"_s, QColor(0x5E6B23)},
        {u"Vert sapin"_s, QColor(0x2E6B3A)}, {u"Pétrole"_s, QColor(0x1F6670)},
        {u"Bleu acier"_s, QColor(0x2F5F8F)}, {u"Bleu marine"_s, QColor(0x1F3466)},
        {u"Indigo"_s, QColor(0x3D3A7A)},     {u"Prune"_s, QColor(0x5E3A6E)},
        {u"Framboise"_s, QColor(0x8E2A55)},  {u"Ardoise"_s, QColor(0x46586A)}};
    return p;
}

// A window that hands back the value just emitted by htmlChange() stops at the first test, so the
// document is not rebuilt under the user's cursor.
void EditeurHTML::setHtml(const QString &html)
{
    if (html == m_derniereValeur)
        return;
    // Filling the document fires textChanged; the flag makes ecrire() ignore it, so a load emits
    // no htmlChange().
    m_chargement = true;
    FormatHTML::htmlVersAttribue(html, *m_texte->document());
    m_chargement = false;
    // The string is kept as received rather than exported again, so that html() returns exactly
    // what was set and setting it again changes nothing.
    m_derniereValeur = html;
    montrerEtat(m_texte->etat());
}

// textChanged also fires for changes that leave the exported HTML identical; comparing the strings
// keeps those from being announced.
void EditeurHTML::ecrire()
{
    if (m_chargement)
        return;
    const QString html = FormatHTML::attribueVersHtml(*m_texte->document(), m_choixPolice);
    if (html == m_derniereValeur)
        return;
    m_derniereValeur = html;
    Q_EMIT htmlChange(html);
}

// Redraws the whole toolbar from one state. The sizes are rebuilt each time because the list
// depends on the current one, which tailles() guarantees to be present for findData().
void EditeurHTML::montrerEtat(const EditeurHTMLEtat &etat)
{
    m_tailles->clear();
    for (const qreal t : tailles(etat.taille))
        m_tailles->addItem(QString::number(t, 'g'), t);
    m_tailles->setCurrentIndex(m_tailles->findData(etat.taille));
    m_couleur->setIcon(pastille(etat.couleur.value_or(palette().color(QPalette::Text)), 14));
    m_gras->setChecked(etat.gras);
    m_italique->setChecked(etat.italique);
    m_souligne->setChecked(etat.souligne);
    m_barre->setChecked(etat.barre);
    m_liste->setChecked(etat.liste);
    // A link is applied to selected characters, so the button is off without a selection.
    m_lien->setEnabled(etat.selection);
    QString symbole = alignements().first().symbole;
    for (const Alignement &a : alignements())
        if (a.valeur == etat.alignement)
            symbole = a.symbole;
    m_alignement->setText(symbole);
    if (m_polices)
        m_polices->definirPolice(etat.police);
}

// Moves the groups within the grid without recreating them. Removing a group from the layout
// leaves the widget alive under m_barre1, ready to be added again.
void EditeurHTML::disposer(bool deuxLignes)
{
    m_deuxLignes = deuxLignes;
    for (QWidget *g : std::as_const(m_groupes))
        m_grille->removeWidget(g);
    // Both arrangements give the spare width to an empty column, 2 on two rows and 4 on one. All
    // five stretches are cleared first, or the column of the former arrangement would keep its
    // share.
    for (int c = 0; c < 5; ++c)
        m_grille->setColumnStretch(c, 0);
    if (deuxLignes) {
        m_grille->addWidget(m_groupes[0], 0, 0);
        m_grille->addWidget(m_groupes[1], 0, 1);
        m_grille->addWidget(m_groupes[2], 1, 0);
        m_grille->addWidget(m_groupes[3], 1, 1);
        m_grille->setColumnStretch(2, 1);
    } else {
        for (int i = 0; i < m_groupes.size(); ++i)
            m_grille->addWidget(m_groupes[i], 0, i);
        m_grille->setColumnStretch(4, 1);
    }
}

// Adds up what a single row would need, whichever arrangement is in place: the margins, the four
// groups' preferred widths and the three gaps. With margins of 10 and gaps of 10, that is the
// groups plus 50. The grid is rearranged only when the answer changes.
void EditeurHTML::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    int largeur = m_grille->contentsMargins().left() + m_grille->contentsMargins().right();
    for (QWidget *g : std::as_const(m_groupes))
        largeur += g->sizeHint().width();
    largeur += m_grille->horizontalSpacing() * int(m_groupes.size() - 1);
    const bool deux = largeur > contentsRect().width();
    if (deux != m_deuxLignes)
        disposer(deux);
}

// Builds a new popup at each opening; it closes on a click outside and is deleted on closing.
void EditeurHTML::ouvrirPalette()
{
    auto *fenetre = new QFrame(this, Qt::Popup);
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    fenetre->setObjectName(u"palette"_s);
    fenetre->setFrameShape(QFrame::StyledPanel);
    auto *pile = new QVBoxLayout(fenetre);
    pile->setContentsMargins(10, 10, 10, 10);
    pile->setSpacing(8);
    // Makes the slot for one colour, where no value stands for the automatic one. The popup is
    // closed first so that the focus can return to the text; its deletion is deferred, so the
    // running slot is not cut short.
    const auto choisir = [this, fenetre](std::optional<QColor> couleur) {
        return [this, fenetre, couleur] {
            fenetre->close();
            m_texte->setFocus();
            m_texte->appliquerCouleur(couleur);
        };
    };
    auto *automatique = new QToolButton(fenetre);
    automatique->setText(u"Automatique"_s);
    automatique->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    automatique->setIcon(pastille(palette().color(QPalette::Text), 18));
    automatique->setAutoRaise(true);
    connect(automatique, &QToolButton::clicked, this, choisir(std::nullopt));
    pile->addWidget(automatique);
    auto *grille = new QGridLayout;
    grille->setSpacing(6);
    for (int i = 0; i < couleurs().size(); ++i) {
        const auto &[nom, couleur] = couleurs().at(i);
        auto *b = new QToolButton(fenetre);
        b->setAutoRaise(true);
        b->setIcon(pastille(couleur, 24));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(nom);
        b->setAccessibleName(nom);
        connect(b, &QToolButton::clicked, this, choisir(couleur));
        // Four colours to a row: index 6 goes to row 1, column 2.
        grille->addWidget(b, i / 4, i % 4);
    }
    pile->addLayout(grille);
    fenetre->adjustSize();
    fenetre->move(m_couleur->mapToGlobal(QPoint(0, m_couleur->height())));
    fenetre->show();
}

// A coroutine that suspends while the dialog is open. Cancelling leaves the link as it was,
// whereas accepting an empty field removes it.
QCoro::Task<> EditeurHTML::modifierLien()
{
    QPointer<EditeurHTML> moi(this);
    // This copy of the cursor remembers the selection for after the dialog.
    const QTextCursor selection = m_texte->textCursor();
    if (!selection.hasSelection())
        co_return;
    QTextCursor debut(m_texte->document());
    // charFormat() describes the character before the cursor. With a selection starting at 4,
    // position 5 reads character 4, the first one selected; position 4 would read the one outside
    // it.
    debut.setPosition(selection.selectionStart() + 1);
    const QString actuelle = debut.charFormat().anchorHref();

    QPointer<QDialog> dialogue = new QDialog(this);
    dialogue->setObjectName(u"lien"_s);
    dialogue->setWindowTitle(u"Adresse du lien"_s);
    auto *pile = new QVBoxLayout(dialogue);
    auto *message = new QLabel(u"Adresse du lien"_s, dialogue);
    QFont gras = message->font();
    gras.setBold(true);
    message->setFont(gras);
    pile->addWidget(message);
    pile->addWidget(new QLabel(u"Laisser vide pour retirer le lien."_s, dialogue));
    auto *champ = new QLineEdit(actuelle, dialogue);
    champ->setPlaceholderText(u"https://…"_s);
    champ->setFixedSize(320, 24);
    pile->addWidget(champ);
    auto *boutons = new QDialogButtonBox(dialogue);
    boutons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    boutons->addButton(u"Annuler"_s, QDialogButtonBox::RejectRole);
    connect(boutons, &QDialogButtonBox::accepted, dialogue, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, dialogue, &QDialog::reject);
    pile->addWidget(boutons);
    dialogue->setWindowModality(Qt::WindowModal);
    dialogue->open();
    co_await FinDialogue(dialogue);
    // The editor, and the dialog with it, may have been destroyed during the wait; members and
    // widgets are touched only after this test.
    if (!moi || !dialogue)
        co_return;
    const bool accepte = dialogue->result() == QDialog::Accepted;
    const QString saisie = champ->text();
    dialogue->deleteLater();
    if (!accepte)
        co_return;
    // appliquerLien() works on the field's current selection, so the one the user started from is
    // put back first.
    m_texte->setTextCursor(selection);
    m_texte->appliquerLien(EditeurTexte::adresseLien(saisie));
}

#include "moc_EditeurHTML.cpp"
