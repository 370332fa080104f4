/*
 * Draws the poster box with its drop target, and the panel of three buttons around it. Neither
 * widget keeps poster data: both read the film's state and refresh on its change signal. Dropped
 * images, chosen files and deletions become actions handed to the state's lancer(), and the
 * widgets do not wait for their result. The web search is only reported by a signal.
 */
#include "films/PanneauAffiche.h"

#include "films/EtatFilm.h"

#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString filtreImages = u"Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)"_s;

// Image data is enough by itself. Without it the first address decides, the same one that a drop
// would send.
bool porteImage(const QMimeData *donnees)
{
    if (!donnees)
        return false;
    if (donnees->hasImage())
        return true;
    const QList<QUrl> urls = donnees->urls();
    return !urls.isEmpty() && urls.first().isLocalFile();
}

} // namespace

CadreAffiche::CadreAffiche(EtatFilm &etat, QWidget *parent)
    : QWidget(parent), m_etat(etat), m_attente(new IndicateurActivite(this))
{
    setObjectName(u"cadreAffiche"_s);
    setFixedSize(250, 350);
    setAcceptDrops(true);
    // Centring once is enough because the box has a fixed size; it has to come after setFixedSize,
    // which gives width() and height() their values.
    m_attente->move((width() - m_attente->sizeHint().width()) / 2,
                    (height() - m_attente->sizeHint().height()) / 2);
    connect(&m_etat, &EtatFilm::change, this, &CadreAffiche::actualiser);
    actualiser();
}

QString CadreAffiche::texteVide() const
{
    return !m_etat.nouveau() ? u"Déposez une image ici"_s
                             : u"Enregistrez le film pour ajouter une affiche"_s;
}

void CadreAffiche::actualiser()
{
    // The poster and the hover are read from the state at paint time, so a repaint is all that is
    // needed to show a change in either.
    m_attente->setVisible(m_etat.afficheEnCours());
    setToolTip(QString());
    update();
}

void CadreAffiche::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The one pixel inset leaves room for the hover border: a 2 pixel pen is centred on the path
    // and reaches one pixel outside it, which is just the widget's edge.
    const QRectF cadre = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath forme;
    forme.addRoundedRect(cadre, 6, 6);
    p.fillPath(forme, palette().color(QPalette::Base));
    const QImage &affiche = m_etat.affiche();
    if (!affiche.isNull()) {
        const QRect zone = rect().adjusted(4, 4, -4, -4);
        // The zone is 242 by 342. A 1000 by 1500 poster is limited by the height and becomes 228
        // by 342, then is centred, leaving 7 pixels free on each side of the zone.
        const QSize taille = affiche.size().scaled(zone.size(), Qt::KeepAspectRatio);
        QRect cible(QPoint(0, 0), taille);
        cible.moveCenter(zone.center());
        p.drawImage(cible, affiche);
    } else {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                   texteVide());
    }
    const bool survol = m_etat.survolDepot();
    // The border is drawn last so that it lies over the fill and the poster.
    p.setPen(QPen(survol ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid),
                  survol ? 2 : 1));
    p.drawPath(forme);
}

void CadreAffiche::dragEnterEvent(QDragEnterEvent *event)
{
    m_etat.setSurvolDepot(true);
    // The border follows the hover even when the drop will be refused.
    if (m_etat.accepteAffiche() && porteImage(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CadreAffiche::dragLeaveEvent(QDragLeaveEvent *)
{
    m_etat.setSurvolDepot(false);
}

void CadreAffiche::dropEvent(QDropEvent *event)
{
    // Cleared before any test, because a drop is not followed by a leave event and a refused drop
    // must also end the highlight.
    m_etat.setSurvolDepot(false);
    const QMimeData *donnees = event->mimeData();
    // Tested again here, since the state may have stopped accepting a poster after the drag
    // entered.
    if (!m_etat.accepteAffiche() || !porteImage(donnees)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Only the first file is used.
    const QList<QUrl> urls = donnees->urls();
    if (!urls.isEmpty()) {
        m_etat.lancer(m_etat.envoyerFichierAffiche(urls.first().toLocalFile()));
        return;
    }
    const QImage image = qvariant_cast<QImage>(donnees->imageData());
    // Data that does not convert to an image gives a null one, and then nothing is sent.
    if (!image.isNull())
        m_etat.lancer(m_etat.envoyerAffiche(image));
}

PanneauAffiche::PanneauAffiche(EtatFilm &etat, QWidget *parent)
    : QWidget(parent), m_etat(etat), m_cadre(new CadreAffiche(etat))
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    auto *titre = new QLabel(u"Affiche"_s);
    QFont gras = titre->font();
    gras.setWeight(QFont::DemiBold);
    titre->setFont(gras);
    colonne->addWidget(titre);
    // The box was created without a parent; adding it to the layout makes this panel its owner.
    colonne->addWidget(m_cadre);
    const auto bouton = [](const QString &symbole, const QString &aide, const QString &nom) {
        auto *b = new QToolButton;
        b->setObjectName(nom);
        b->setIcon(Icones::icone(symbole));
        b->setIconSize(QSize(18, 18));
        b->setAutoRaise(true);
        b->setToolTip(aide);
        return b;
    };
    m_recherche =
        bouton(u"globe"_s,
               u"Rechercher des affiches sur IMDb et Wikipédia d'après les titres et l'année"_s,
               u"rechercherAffiche"_s);
    m_fichier =
        bouton(u"photo.badge.plus"_s, u"Choisir une image sur ce poste"_s, u"fichierAffiche"_s);
    m_supprimer = bouton(u"trash"_s, u"Supprimer l'affiche"_s, u"supprimerAffiche"_s);
    auto *rang = new QHBoxLayout;
    rang->setSpacing(14);
    rang->addWidget(m_recherche);
    rang->addWidget(m_fichier);
    rang->addWidget(m_supprimer);
    rang->addStretch();
    // The buttons have no parent until this call, which attaches their row to the panel's layout
    // and so gives them to the panel.
    colonne->addLayout(rang);
    // Unlike the other two buttons, this one starts nothing on the state; whoever listens to the
    // signal opens the search.
    connect(m_recherche, &QToolButton::clicked, this, &PanneauAffiche::rechercheDemandee);
    connect(m_fichier, &QToolButton::clicked, this, &PanneauAffiche::choisirFichier);
    connect(m_supprimer, &QToolButton::clicked, this,
            [this] { m_etat.lancer(m_etat.supprimerAffiche()); });
    connect(&m_etat, &EtatFilm::change, this, &PanneauAffiche::actualiser);
    actualiser();
}

void PanneauAffiche::actualiser()
{
    const bool libre = m_etat.accepteAffiche();
    m_recherche->setEnabled(libre);
    m_fichier->setEnabled(libre);
    // Deleting needs a poster to be there, besides a state that accepts changes to it.
    m_supprimer->setEnabled(libre && !m_etat.affiche().isNull());
}

void PanneauAffiche::choisirFichier()
{
    // open() returns at once, so the dialog outlives this method and deletes itself when closed.
    auto *dialogue = new QFileDialog(window(), u"Choisir une affiche"_s, QString(), filtreImages);
    dialogue->setFileMode(QFileDialog::ExistingFile);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    // The state is held by a guarded pointer, since the choice arrives later and the film may be
    // gone by then.
    QPointer<EtatFilm> etat(&m_etat);
    connect(dialogue, &QFileDialog::fileSelected, this, [etat](const QString &chemin) {
        if (etat)
            etat->lancer(etat->envoyerFichierAffiche(chemin));
    });
    dialogue->open();
}
