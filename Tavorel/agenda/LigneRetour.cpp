/*
 * Shows one request as a row of date, text and status, with its thumbnails and an editor in place.
 * `mettreAJour` brings in the request, while the draft being edited and the loaded images live in
 * the RetoursEtat that the row listens to. Clicks go back to that state or leave as signals
 * carrying the id, and the row redraws when the state reports a change. Thumbnails are kept by
 * piece name and their images are looked up by the key from Retours::clePiece.
 */
#include "agenda/LigneRetour.h"

#include "agenda/EditeurRetour.h"
#include "agenda/RetoursEtat.h"
#include "agenda/VignetteRetour.h"
#include "commun/Icones.h"

#include "TacheDetachee.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QColor couleur(Retours::Couleur c, const QPalette &palette)
{
    switch (c) {
    case Retours::Couleur::orange:
        return QColor(0xc2, 0x6a, 0x00);
    case Retours::Couleur::bleu:
        return QColor(0x1d, 0x64, 0xc8);
    case Retours::Couleur::vert:
        return QColor(0x2e, 0x7d, 0x32);
    case Retours::Couleur::secondaire:
        break;
    }
    // `secondaire` leaves the switch to take the palette's colour, which follows the theme, unlike
    // the three fixed ones.
    return palette.color(QPalette::PlaceholderText);
}

QLabel *etiquette(QWidget *parent, bool selectionnable = false)
{
    auto *l = new QLabel(parent);
    // Requests and replies are free text: a "<b>" typed by someone is shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (selectionnable)
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

QPushButton *lien(const QString &texte, const QString &nom, QWidget *parent)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

LigneRetour::LigneRetour(RetoursEtat &etat, qint64 id, QWidget *parent)
    : QWidget(parent), m_etat(etat), m_id(id)
{
    setObjectName(u"ligneRetour"_s);
    setAutoFillBackground(true);
    auto *rang = new QHBoxLayout(this);
    rang->setContentsMargins(10, 4, 10, 4);
    rang->setSpacing(10);

    auto *colonneDate = new QWidget(this);
    // The date and status columns have fixed widths and the request takes the rest, so columns
    // line up from row to row.
    colonneDate->setFixedWidth(100);
    auto *vDate = new QVBoxLayout(colonneDate);
    vDate->setContentsMargins(0, 0, 0, 0);
    vDate->setSpacing(2);
    QFont petite = font();
    // 13/16 of the row's font: 16 pt gives 13 pt.
    petite.setPointSizeF(font().pointSizeF() * 13.0 / 16.0);
    m_date = etiquette(colonneDate);
    m_date->setFont(petite);
    m_auteur = new QLabel(colonneDate);
    m_auteur->setTextFormat(Qt::PlainText);
    m_auteur->setFont(petite);
    m_auteur->setForegroundRole(QPalette::PlaceholderText);
    vDate->addWidget(m_date);
    vDate->addWidget(m_auteur);
    vDate->addStretch();
    rang->addWidget(colonneDate, 0, Qt::AlignTop);

    auto *colonneDemande = new QWidget(this);
    auto *vDemande = new QVBoxLayout(colonneDemande);
    vDemande->setContentsMargins(0, 0, 0, 0);
    // The reading view and the editor share this cell; actualiserEdition shows one and hides the
    // other.
    m_lecture = new QWidget(colonneDemande);
    auto *vLecture = new QVBoxLayout(m_lecture);
    vLecture->setContentsMargins(0, 0, 0, 0);
    vLecture->setSpacing(6);
    m_texte = etiquette(m_lecture, true);
    m_texte->setObjectName(u"texteDemande"_s);
    vLecture->addWidget(m_texte);

    m_pieces = new QWidget(m_lecture);
    m_rangPieces = new QHBoxLayout(m_pieces);
    m_rangPieces->setContentsMargins(0, 0, 0, 0);
    m_rangPieces->setSpacing(10);
    m_ajout = new QToolButton(m_pieces);
    m_ajout->setObjectName(u"ajoutPiece"_s);
    m_ajout->setIcon(Icones::icone(u"plus"_s));
    m_ajout->setAutoRaise(true);
    m_ajout->setToolTip(u"Ajouter une capture"_s);
    // A click opens the menu directly, the button having no action of its own.
    m_ajout->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_ajout);
    menu->addAction(u"Capture d'écran"_s, this, [this] { Q_EMIT ajoutCapture(m_id); });
    menu->addAction(u"Joindre…"_s, this, [this] { Q_EMIT ajoutFichiers(m_id); });
    m_ajout->setMenu(menu);
    m_rangPieces->addWidget(m_ajout);
    // Thumbnails are later inserted from index 0, so the add button and this stretch stay behind
    // them.
    m_rangPieces->addStretch();
    vLecture->addWidget(m_pieces);

    m_reponse = new QWidget(m_lecture);
    auto *hReponse = new QHBoxLayout(m_reponse);
    hReponse->setContentsMargins(0, 0, 0, 0);
    auto *symboleReponse = new QLabel(m_reponse);
    const QColor bleu = couleur(Retours::Couleur::bleu, palette());
    symboleReponse->setPixmap(Icones::icone(u"arrowshape.turn.up.left.fill"_s, bleu).pixmap(16, 16));
    m_texteReponse = etiquette(m_reponse, true);
    m_texteReponse->setObjectName(u"reponse"_s);
    m_texteReponse->setStyleSheet(u"color: %1;"_s.arg(bleu.name()));
    hReponse->addWidget(symboleReponse, 0, Qt::AlignTop);
    hReponse->addWidget(m_texteReponse, 1);
    vLecture->addWidget(m_reponse);

    m_boutons = new QWidget(m_lecture);
    auto *hBoutons = new QHBoxLayout(m_boutons);
    hBoutons->setContentsMargins(0, 0, 0, 0);
    hBoutons->addStretch();
    m_modifier = lien(u"Modifier"_s, u"modifier"_s, m_boutons);
    m_supprimer = lien(u"Supprimer"_s, u"supprimer"_s, m_boutons);
    m_supprimer->setStyleSheet(u"color: #c62828;"_s);
    for (QPushButton *b : {m_modifier, m_supprimer}) {
        b->setFont(petite);
        hBoutons->addWidget(b);
    }
    vLecture->addWidget(m_boutons);
    vDemande->addWidget(m_lecture);

    m_edition = new QWidget(colonneDemande);
    auto *vEdition = new QVBoxLayout(m_edition);
    vEdition->setContentsMargins(0, 0, 0, 0);
    // False: a file or image pasted here gets the ordinary QPlainTextEdit treatment and
    // imagesDeposees is not emitted.
    m_editeur = new EditeurRetour(false, m_edition);
    m_editeur->setObjectName(u"editeurDemande"_s);
    m_editeur->setMinimumHeight(70);
    m_editeur->setMaximumHeight(140);
    vEdition->addWidget(m_editeur);
    auto *hEdition = new QHBoxLayout;
    hEdition->addStretch();
    auto *annuler = new QPushButton(u"Annuler"_s, m_edition);
    annuler->setObjectName(u"annulerEdition"_s);
    m_enregistrer = new QPushButton(u"Enregistrer"_s, m_edition);
    m_enregistrer->setObjectName(u"enregistrerEdition"_s);
    hEdition->addWidget(annuler);
    hEdition->addWidget(m_enregistrer);
    vEdition->addLayout(hEdition);
    // An explicit hide keeps the editor hidden when the row is shown, and actualiserEdition reads
    // this same flag to know the current mode.
    m_edition->hide();
    vDemande->addWidget(m_edition);
    rang->addWidget(colonneDemande, 1, Qt::AlignTop);

    auto *colonneStatut = new QWidget(this);
    colonneStatut->setFixedWidth(150);
    auto *hStatut = new QHBoxLayout(colonneStatut);
    hStatut->setContentsMargins(0, 0, 0, 0);
    hStatut->setSpacing(4);
    m_symboleStatut = new QLabel(colonneStatut);
    m_statut = etiquette(colonneStatut);
    m_statut->setObjectName(u"statut"_s);
    QFont semi = petite;
    semi.setWeight(QFont::DemiBold);
    m_statut->setFont(semi);
    hStatut->addWidget(m_symboleStatut, 0, Qt::AlignTop);
    hStatut->addWidget(m_statut, 1, Qt::AlignTop);
    rang->addWidget(colonneStatut, 0, Qt::AlignTop);

    connect(m_modifier, &QPushButton::clicked, this, [this] { m_etat.commencerEdition(m_id); });
    connect(m_supprimer, &QPushButton::clicked, this,
            [this] { lancerDetache(m_etat.supprimer(m_id)); });
    connect(annuler, &QPushButton::clicked, this, [this] { m_etat.annulerEdition(); });
    connect(m_enregistrer, &QPushButton::clicked, this,
            [this] { lancerDetache(m_etat.modifier(m_id)); });
    connect(m_editeur, &QPlainTextEdit::textChanged, this, [this] {
        // The draft is shared by the rows, so an editor may write to it only while its own request
        // is being edited. Writing back what was just typed does not loop: definirTexte finds the
        // same text and leaves the cursor alone.
        if (m_etat.enEdition() == m_id)
            m_etat.setTexteEdition(m_editeur->toPlainText());
    });
    // With the row as receiver, Qt drops both connections when the row is destroyed, even if the
    // state lives on.
    connect(&m_etat, &RetoursEtat::change, this, &LigneRetour::actualiserEdition);
    connect(&m_etat, &RetoursEtat::imageChange, this, &LigneRetour::actualiserImage);
}

void LigneRetour::mettreAJour(const Retours::Demande &d, bool impaire)
{
    // Set before the early return, because an unchanged request can move from an odd to an even
    // place.
    setBackgroundRole(impaire ? QPalette::AlternateBase : QPalette::Base);
    // The first call must go through even if the request equals a default one, or the labels would
    // stay unset.
    if (!m_premiere && d == m_demande)
        return;
    const bool premiere = std::exchange(m_premiere, false);
    // Compared before m_demande is overwritten below. `modifiable` counts as well, since it
    // decides whether thumbnails can be removed and whether the add button shows.
    const bool piecesChangees = premiere || d.pieces != m_demande.pieces ||
                                d.modifiable != m_demande.modifiable;
    m_demande = d;
    m_date->setText(Retours::dateHeure(d));
    m_auteur->setText(d.auteur);
    m_texte->setText(d.texte);
    m_texteReponse->setText(d.reponse);
    m_reponse->setVisible(!d.reponse.isEmpty());
    m_modifier->setText(d.etat == u"information" ? u"Compléter"_s : u"Modifier"_s);
    m_boutons->setVisible(d.modifiable);
    const Retours::Statut s = m_etat.statut(d);
    const QColor c = couleur(s.couleur, palette());
    m_symboleStatut->setPixmap(Icones::icone(s.symbole, c).pixmap(16, 16));
    m_statut->setText(s.texte);
    // The palette's colour may be translucent; HexArgb keeps the alpha that the plain name would
    // drop.
    m_statut->setStyleSheet(u"color: %1;"_s.arg(c.name(QColor::HexArgb)));
    if (piecesChangees)
        actualiserPieces();
    actualiserEdition();
}

// Brings the thumbnails in line with the request while reusing those already there. Going from
// pieces a, b to b, c deletes a, moves b to index 0 and creates c at index 1, so b keeps its
// image.
void LigneRetour::actualiserPieces()
{
    const bool retirables = m_demande.modifiable;
    // Whether a thumbnail can be removed is set at its construction, so a change means making them
    // all again.
    if (retirables != m_vignettesRetirables) {
        qDeleteAll(m_vignettes);
        m_vignettes.clear();
        m_vignettesRetirables = retirables;
    }
    for (auto it = m_vignettes.begin(); it != m_vignettes.end();) {
        if (!m_demande.pieces.contains(it.key())) {
            delete it.value();
            // erase returns the next entry; advancing the erased iterator would be undefined.
            it = m_vignettes.erase(it);
        } else {
            ++it;
        }
    }
    int position = 0;
    for (const QString &nom : m_demande.pieces) {
        VignetteRetour *v = m_vignettes.value(nom);
        const QString cle = Retours::clePiece(m_id, nom);
        if (!v) {
            v = new VignetteRetour(retirables, m_pieces);
            v->setObjectName(u"piece"_s);
            v->setToolTip(u"Ouvrir dans la visionneuse d'images"_s);
            v->setCursor(Qt::PointingHandCursor);
            // The key is captured by copy, as the loop's variables are gone when the click comes.
            connect(v, &VignetteRetour::ouvrir, this, [this, cle] { Q_EMIT ouvrirPiece(cle); });
            connect(v, &VignetteRetour::retirer, this,
                    [this, nom] { lancerDetache(m_etat.retirerPiece(m_id, nom)); });
            m_vignettes.insert(nom, v);
            // An image the state already holds is shown at once. Otherwise it is loaded now if the
            // row is displayed, and if not, setAffichee asks for it later.
            if (const RetoursEtat::ImagePiece *image = m_etat.image(cle))
                v->setImage(image->vignette);
            else if (m_affichee)
                chargerPiece(nom);
        }
        // Taking each thumbnail out and putting it back at its rank gives the order of the pieces;
        // for a new one the removal does nothing.
        m_rangPieces->removeWidget(v);
        m_rangPieces->insertWidget(position++, v);
    }
    m_ajout->setVisible(m_demande.modifiable &&
                        m_demande.pieces.size() <= RetoursEtat::imagesMax);
    // Stays visible without any piece when the request can be changed, because it also holds the
    // add button.
    m_pieces->setVisible(!m_demande.pieces.isEmpty() || m_demande.modifiable);
}

void LigneRetour::setAffichee(bool affichee)
{
    // The new value is stored in every case, but loading starts only on the passage from hidden to
    // displayed; repeating true does nothing.
    if (affichee == std::exchange(m_affichee, affichee) || !affichee)
        return;
    for (const QString &nom : std::as_const(m_demande.pieces))
        chargerPiece(nom);
}

void LigneRetour::chargerPiece(const QString &nom)
{
    // A piece the state already has is not requested again, so scrolling back to a row costs
    // nothing for it.
    if (!m_etat.image(Retours::clePiece(m_id, nom)))
        lancerDetache(m_etat.chargerPiece(m_id, nom));
}

void LigneRetour::actualiserImage(const QString &cle)
{
    // The slash belongs to the prefix: row 12 takes "12/a.jpg" but not "123/a.jpg". What follows
    // it is the piece's name, the key of m_vignettes.
    const QString prefixe = QString::number(m_id) + u'/';
    if (!cle.startsWith(prefixe))
        return;
    // The image may arrive after its piece was removed; no thumbnail is found then and the signal
    // is ignored.
    if (VignetteRetour *v = m_vignettes.value(cle.mid(prefixe.size())))
        if (const RetoursEtat::ImagePiece *image = m_etat.image(cle))
            v->setImage(image->vignette);
}

void LigneRetour::actualiserEdition()
{
    const bool edition = m_etat.enEdition() == m_id;
    if (edition) {
        m_editeur->definirTexte(m_etat.texteEdition());
        // A draft of nothing but spaces cannot be saved.
        m_enregistrer->setEnabled(!m_etat.texteEdition().trimmed().isEmpty());
    }
    // The state signals more than mode switches; without this return each one would take the focus
    // back to the editor. isHidden is tested rather than isVisible, which is also false when a
    // parent is hidden.
    if (edition == !m_edition->isHidden())
        return;
    m_lecture->setHidden(edition);
    m_edition->setHidden(!edition);
    if (edition)
        m_editeur->setFocus();
}

#include "moc_LigneRetour.cpp"
