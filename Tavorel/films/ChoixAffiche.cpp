/*
 * Runs the poster picking dialog as a thin view over an EtatChoixAffiche, which holds the search
 * text, the candidates, the selection and the errors. Widget actions are passed to that object,
 * and its change signal brings control back to actualiser, which sets the widgets again from its
 * current values. Searching and using a poster are started as detached tasks, so their results
 * arrive through signals and not as return values. The grid draws its cells with a delegate whose
 * width is recomputed by the dialog's event filter at each viewport resize.
 */
#include "films/ChoixAffiche.h"

#include "films/ModeleAffiches.h"

#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"

#include "TacheDetachee.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString texteAucune = u"Aucune affiche trouvée : modifiez le titre et relancez."_s;
constexpr QSize cadreVignette(150, 220);

// The base font must be sized in points: pointSizeF gives -1 for a font sized in pixels. At 10
// points, a factor of 0.9 gives 9.
QFont policeReduite(const QFont &base, double facteur)
{
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * facteur);
    return f;
}

// One candidate: its thumbnail in a 150 × 220 frame, the title on two lines at most and the
// details, on a rounded background marked when selected.
class DelegueAffiche : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // This sum mirrors the vertical layout in paint, margin by margin, so a change in one must be
    // made in the other. With line spacings of 16 for the title and 14 for the details, it gives 6
    // + 220 + 4 + 32 + 4 + 14 + 6 = 286.
    static int hauteur(const QFont &police)
    {
        const QFontMetrics titre(policeReduite(police, 0.9));
        const QFontMetrics details(policeReduite(police, 0.8));
        return 6 + cadreVignette.height() + 4 + 2 * titre.lineSpacing() + 4 +
               details.lineSpacing() + 6;
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {largeur, hauteur(option.font)};
    }

    // Columns at least 160 wide share the width of the grid.
    int largeur = largeurMin;
    static constexpr int largeurMin = 160;
    static constexpr int ecart = 14;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        const QColor accent = option.palette.color(QPalette::Highlight);
        const QColor secondaire = option.palette.color(QPalette::PlaceholderText);
        // The mark comes from the model and not from the view's own selection, which is turned
        // off. The shape is inset by 1 because a 2 pixel pen spreads 1 pixel on each side of its
        // path.
        if (index.data(ModeleAffiches::selectionneRole).toBool()) {
            QPainterPath forme;
            forme.addRoundedRect(QRectF(option.rect).adjusted(1, 1, -1, -1), 8, 8);
            QColor fond = accent;
            fond.setAlphaF(0.18);
            p->fillPath(forme, fond);
            p->setPen(QPen(accent, 2));
            p->drawPath(forme);
        }
        const QRect zone = option.rect.adjusted(6, 6, -6, -6);
        // The frame is centred across the cell: in a cell 198 wide the inner zone is 186, which
        // leaves (186 - 150) / 2 = 18 on each side.
        const QRect cadre(zone.left() + (zone.width() - cadreVignette.width()) / 2, zone.top(),
                          cadreVignette.width(), cadreVignette.height());
        // Asking for the picture starts its download the first time.
        const QImage vignette = index.data(Qt::DecorationRole).value<QImage>();
        // Read after the picture, so that if asking for it changed the state, the new one is
        // drawn.
        const auto etat =
            index.data(ModeleAffiches::etatVignetteRole).value<ModeleAffiches::EtatVignette>();
        if (etat == ModeleAffiches::EtatVignette::prete) {
            // The picture keeps its proportions and touches the frame on at least one axis: 300 ×
            // 450 becomes 146 × 220, and a smaller picture is enlarged.
            QRect cible(QPoint(), vignette.size().scaled(cadre.size(), Qt::KeepAspectRatio));
            cible.moveCenter(cadre.center());
            p->drawImage(cible, vignette);
        } else if (etat == ModeleAffiches::EtatVignette::echec) {
            QRect symbole(0, 0, 48, 48);
            symbole.moveCenter(cadre.center());
            Icones::icone(u"photo"_s, secondaire).paint(p, symbole);
        } else {
            QRect roue(0, 0, 24, 24);
            roue.moveCenter(cadre.center());
            p->setPen(QPen(secondaire, 2.5, Qt::SolidLine, Qt::RoundCap));
            // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and runs
            // clockwise over three quarters of a turn.
            p->drawArc(roue, 90 * 16, -270 * 16);
        }
        const QFont policeTitre = policeReduite(option.font, 0.9);
        const QFontMetrics mesureTitre(policeTitre);
        // QRect::bottom is top + height - 1, hence the + 1 before the gap of 4.
        const QRect titre(zone.left(), cadre.bottom() + 1 + 4, zone.width(),
                          2 * mesureTitre.lineSpacing());
        p->setFont(policeTitre);
        p->setPen(option.palette.color(QPalette::Text));
        // Wrapped text is not elided, so the clip is what cuts a third line; it is lifted before
        // the details are drawn.
        p->setClipRect(titre);
        p->drawText(titre, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                    index.data(Qt::DisplayRole).toString());
        p->setClipping(false);
        const QFont policeDetails = policeReduite(option.font, 0.8);
        const QFontMetrics mesureDetails(policeDetails);
        const QRect details(zone.left(), titre.bottom() + 1 + 4, zone.width(),
                            mesureDetails.lineSpacing());
        p->setFont(policeDetails);
        p->setPen(secondaire);
        p->drawText(details, Qt::AlignHCenter | Qt::AlignTop,
                    mesureDetails.elidedText(
                        index.data(ModeleAffiches::detailsRole).toString(), Qt::ElideRight,
                        details.width()));
        p->restore();
    }
};

} // namespace

// The state is built before the model that takes a reference to it, and both are children of the
// dialog. The other widgets start without a parent and get one when their layouts are attached to
// the dialog's column.
ChoixAffiche::ChoixAffiche(EtatChoixAffiche::Environnement environnement, QWidget *parent)
    : QDialog(parent), m_etat(new EtatChoixAffiche(std::move(environnement), this)),
      m_modele(new ModeleAffiches(*m_etat, this)), m_champ(new QLineEdit),
      m_rechercher(new QPushButton(u"Rechercher"_s)), m_grille(new QListView),
      m_attenteRecherche(new QWidget), m_vide(new QLabel), m_erreur(new QLabel),
      m_attenteTelechargement(new IndicateurActivite(nullptr, 16)),
      m_annuler(new QPushButton(u"Annuler"_s)),
      m_utiliser(new QPushButton(u"Utiliser cette affiche"_s))
{
    setWindowTitle(u"Choisir une affiche"_s);
    setWindowModality(Qt::WindowModal);
    setFixedSize(900, 680);

    m_champ->setObjectName(u"recherche"_s);
    m_champ->setPlaceholderText(u"Titre à chercher"_s);
    m_champ->installEventFilter(this);
    m_rechercher->setObjectName(u"rechercher"_s);
    // Push buttons in a dialog are auto-default unless told otherwise; turning it off here and on
    // the cancel button leaves m_utiliser as the one Return fires.
    m_rechercher->setAutoDefault(false);
    auto *barreRecherche = new QHBoxLayout;
    barreRecherche->addWidget(m_champ, 1);
    barreRecherche->addWidget(m_rechercher);

    m_grille->setObjectName(u"grille"_s);
    m_grille->setModel(m_modele);
    // The delegate goes in before the event filter, which casts the grid's delegate to this class
    // without checking. The view does not own its delegate, so the parent argument is what frees
    // it.
    m_grille->setItemDelegate(new DelegueAffiche(m_grille));
    m_grille->viewport()->installEventFilter(this);
    m_grille->setViewMode(QListView::IconMode);
    m_grille->setResizeMode(QListView::Adjust);
    m_grille->setMovement(QListView::Static);
    // Holds because sizeHint ignores the index and depends on the font and the shared width alone.
    m_grille->setUniformItemSizes(true);
    m_grille->setSelectionMode(QAbstractItemView::NoSelection);
    // A bar that came and went with the results would change the viewport width, and with it the
    // column count.
    m_grille->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grille->setMouseTracking(true);

    auto *colonneAttente = new QVBoxLayout(m_attenteRecherche);
    colonneAttente->addWidget(new IndicateurActivite, 0, Qt::AlignHCenter);
    auto *texteAttente = new QLabel(u"Recherche des affiches…"_s);
    colonneAttente->addWidget(texteAttente, 0, Qt::AlignHCenter);
    m_vide->setObjectName(u"vide"_s);
    // Error messages are shown here too; plain text keeps any < or & in them from being read as
    // markup.
    m_vide->setTextFormat(Qt::PlainText);
    m_vide->setWordWrap(true);
    m_vide->setAlignment(Qt::AlignCenter);
    m_vide->setForegroundRole(QPalette::PlaceholderText);
    auto *resultats = new QGridLayout;
    // The grid, the waiting notice and the empty message share one cell, so the last two lie over
    // the grid; being transparent to the mouse, they let clicks and the wheel through to it.
    resultats->addWidget(m_grille, 0, 0);
    resultats->addWidget(m_attenteRecherche, 0, 0, Qt::AlignCenter);
    resultats->addWidget(m_vide, 0, 0, Qt::AlignCenter);
    m_attenteRecherche->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_vide->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    QPalette rouge = m_erreur->palette();
    rouge.setColor(QPalette::WindowText, Qt::red);
    m_erreur->setPalette(rouge);

    auto *note = new QLabel(u"Sources : IMDb, Wikipédia. Vérifiez l'absence de mentions ajoutées "
                            u"(stickers, plateformes, prix)."_s);
    note->setFont(policeReduite(note->font(), 0.85));
    note->setForegroundRole(QPalette::PlaceholderText);
    m_annuler->setObjectName(u"annuler"_s);
    m_annuler->setAutoDefault(false);
    m_utiliser->setObjectName(u"utiliser"_s);
    m_utiliser->setDefault(true);
    auto *barreActions = new QHBoxLayout;
    barreActions->addWidget(note);
    barreActions->addStretch();
    barreActions->addWidget(m_attenteTelechargement);
    barreActions->addWidget(m_annuler);
    barreActions->addWidget(m_utiliser);

    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(12);
    colonne->addLayout(barreRecherche);
    colonne->addLayout(resultats, 1);
    colonne->addWidget(m_erreur);
    colonne->addLayout(barreActions);

    // textEdited is for user input only, so the setText in actualiser does not loop back into the
    // state.
    connect(m_champ, &QLineEdit::textEdited, m_etat, &EtatChoixAffiche::setRecherche);
    connect(m_rechercher, &QPushButton::clicked, this, &ChoixAffiche::rechercher);
    connect(m_annuler, &QPushButton::clicked, this, &ChoixAffiche::reject);
    connect(m_utiliser, &QPushButton::clicked, this, &ChoixAffiche::utiliser);
    connect(m_grille, &QListView::clicked, this, [this](const QModelIndex &i) {
        m_etat->selectionner(i.data(ModeleAffiches::imageRole).toUrl());
    });
    connect(m_grille, &QListView::doubleClicked, this, [this](const QModelIndex &i) {
        // The selection is set first because utiliser takes no argument and works from what the
        // state holds.
        m_etat->selectionner(i.data(ModeleAffiches::imageRole).toUrl());
        utiliser();
    });
    connect(m_etat, &EtatChoixAffiche::change, this, &ChoixAffiche::actualiser);
    connect(m_etat, &EtatChoixAffiche::fermer, this, &QDialog::accept);
    // No change signal has come yet, so the first display is set by hand.
    actualiser();
}

QString ChoixAffiche::texteCentral() const
{
    // Loading is tested first. isVisibleTo answers as if the dialog were shown, so the text can be
    // read even while it is hidden.
    if (m_etat->chargement())
        return u"Recherche des affiches…"_s;
    return m_vide->isVisibleTo(this) ? m_vide->text() : QString();
}

// The cancel button, Escape and closing the window all end here, so the state is told to give up
// before the dialog goes.
void ChoixAffiche::reject()
{
    m_etat->abandonner();
    QDialog::reject();
}

void ChoixAffiche::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event can come again, for instance when the window is restored after being minimised;
    // the flag keeps the preparation to one run.
    if (!m_prepare) {
        m_prepare = true;
        lancerDetache(m_etat->preparer());
    }
}

bool ChoixAffiche::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_grille->viewport() && event->type() == QEvent::Resize) {
        auto *delegue = static_cast<DelegueAffiche *>(m_grille->itemDelegate());
        // For a viewport 858 wide, 850 are available and the step is 174, which gives 4 columns;
        // each cell is 850 / 4 - 14 = 198 wide and the grid step 212, so 4 × 212 = 848 fits. The
        // minimum of 1 avoids a division by zero in a very narrow viewport.
        const int disponible = m_grille->viewport()->width() - 8;
        const int pas = DelegueAffiche::largeurMin + DelegueAffiche::ecart;
        const int colonnes = std::max(1, disponible / pas);
        delegue->largeur = disponible / colonnes - DelegueAffiche::ecart;
        m_grille->setGridSize(QSize(delegue->largeur + DelegueAffiche::ecart,
                                    DelegueAffiche::hauteur(m_grille->font()) + DelegueAffiche::ecart));
    }
    // Return in the field searches; the dialog would otherwise fire its default button.
    if (objet == m_champ && event->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent *>(event)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            rechercher();
            // Consuming the key press keeps it from reaching the field and then the dialog's
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(objet, event);
}

void ChoixAffiche::actualiser()
{
    const EtatChoixAffiche &e = *m_etat;
    // Setting the text moves the cursor to the end, so it is skipped when the field already
    // agrees, as it does while the user types in the middle of a word.
    if (m_champ->text() != e.recherche())
        m_champ->setText(e.recherche());
    m_rechercher->setEnabled(e.peutRechercher());
    m_attenteRecherche->setVisible(e.chargement());
    // An error shows in one place at a time: in the centre when there are no candidates, or below
    // the grid when there are some, so that they stay visible. During loading the central text
    // gives way to the waiting notice.
    m_vide->setText(e.erreur().value_or(texteAucune));
    m_vide->setVisible(!e.chargement() && e.candidats().isEmpty());
    m_erreur->setText(e.erreur().value_or(QString()));
    m_erreur->setVisible(e.erreur().has_value() && !e.candidats().isEmpty());
    m_attenteTelechargement->setVisible(e.telechargement());
    m_utiliser->setEnabled(e.peutUtiliser());
}

void ChoixAffiche::rechercher()
{
    lancerDetache(m_etat->rechercher(false));
}

void ChoixAffiche::utiliser()
{
    // The dialog is not closed here: it stays open until the state emits fermer, which is
    // connected to accept.
    lancerDetache(m_etat->utiliser());
}
