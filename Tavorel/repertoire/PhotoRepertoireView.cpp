/*
 * Shows the photo or logo in a framed well that takes a click or a dropped file, with a remove
 * button and an error line. The well is a plain QWidget: this view filters its events and paints
 * it itself. A chosen or dropped file goes to PhotoRepertoire::envoyerFichier(), run through
 * EnregistrementsEnVol like the removal. Each change() from the state leads to actualiser(), which
 * sets the widgets and asks for a repaint.
 */
#include "repertoire/PhotoRepertoireView.h"

#include "gestion/EnregistrementsEnVol.h"
#include "repertoire/LigneMessage.h"
#include "repertoire/PhotoRepertoire.h"

#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/TexteEnClair.h"
#include "commun/TexteSecondaire.h"

#include "TacheDetachee.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PhotoRepertoireView::PhotoRepertoireView(qint64 societe, qint64 id, const QString &url,
                                         const QString &titre, std::function<QCoro::Task<>()> envoye,
                                         QWidget *parent)
    : QWidget(parent), m_etat(new PhotoRepertoire(societe, id, titre, std::move(envoye), this))
{
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    auto *entete = new QHBoxLayout;
    auto *libelle = new QLabel(titre, this);
    libelle->setTextFormat(Qt::PlainText);
    QFont f = libelle->font();
    f.setWeight(QFont::DemiBold);
    libelle->setFont(f);
    entete->addWidget(libelle);
    entete->addStretch();
    m_retirer = new QToolButton(this);
    m_retirer->setAutoRaise(true);
    m_retirer->setIcon(Icones::icone(u"trash"_s));
    m_retirer->setToolTip(TexteEnClair::riche(
        u"Retirer "_s % (m_etat->estLogo() ? u"le logo"_s : u"la photo"_s)));
    entete->addWidget(m_retirer);
    pile->addLayout(entete);

    m_puits = new QWidget(this);
    m_puits->setFixedHeight(160);
    // Drops are accepted by the well alone, not by the title row or the error line around it.
    m_puits->setAcceptDrops(true);
    m_puits->setCursor(Qt::PointingHandCursor);
    m_puits->setToolTip(u"Glissez un JPEG ou un PNG, ou cliquez pour choisir"_s);
    m_puits->installEventFilter(this);
    auto *centre = new QVBoxLayout(m_puits);
    m_activite = new IndicateurActivite(m_puits, 24);
    centre->addWidget(m_activite, 0, Qt::AlignCenter);
    pile->addWidget(m_puits);
    m_erreur = new LigneMessage(this);
    pile->addWidget(m_erreur);

    connect(m_retirer, &QToolButton::clicked, this,
            [this] { EnregistrementsEnVol::shared().lancer(m_etat, m_etat->retirer()); });
    connect(m_etat, &PhotoRepertoire::change, this, &PhotoRepertoireView::actualiser);
    // Sets the starting state before the load begins; the image appears later, through change().
    actualiser();
    definirUrl(url);
}

QString PhotoRepertoireView::filtreFichiers()
{
    // Some file dialogs match patterns by case, so each extension is listed in three forms.
    // verifier() lowercases the extension anyway.
    return u"Images JPEG ou PNG (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG *.Jpg *.Jpeg *.Png)"_s;
}

void PhotoRepertoireView::definirUrl(const QString &url)
{
    // Can be called again at any time: the newer load supersedes the one still running.
    lancerDetache(m_etat->charger(url));
}

void PhotoRepertoireView::actualiser()
{
    // Hidden when there is nothing to remove, and only disabled while a change runs.
    m_retirer->setVisible(!m_etat->image().isNull());
    m_retirer->setEnabled(!m_etat->enCours());
    m_activite->setVisible(m_etat->enCours());
    m_erreur->afficher(m_etat->erreur());
    m_puits->update();
}

void PhotoRepertoireView::choisirFichier()
{
    // envoyerFichier() would refuse a second change anyway; testing here avoids opening a dialog
    // whose choice would be dropped.
    if (m_etat->enCours())
        return;
    const QString chemin =
        QFileDialog::getOpenFileName(this, m_etat->titre(), QString(), filtreFichiers());
    // The path is empty when the user cancels the dialog.
    if (!chemin.isEmpty())
        EnregistrementsEnVol::shared().lancer(m_etat, m_etat->envoyerFichier(chemin));
}

bool PhotoRepertoireView::eventFilter(QObject *objet, QEvent *event)
{
    if (objet != m_puits)
        return QWidget::eventFilter(objet, event);
    switch (event->type()) {
    case QEvent::Paint:
        peindrePuits();
        // Returning true keeps the event from the well, whose own painting never runs. The
        // activity indicator is a child widget and still paints itself on top.
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            choisirFichier();
        return true;
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        // Any URL is enough to be accepted at this stage; whether it is a local file is decided at
        // the drop.
        if (!e->mimeData()->hasUrls())
            return false;
        e->acceptProposedAction();
        m_survol = true;
        m_puits->update();
        return true;
    }
    case QEvent::DragLeave:
        // Leaving and dropping must both clear the flag, or the well would stay highlighted.
        m_survol = false;
        m_puits->update();
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        m_survol = false;
        m_puits->update();
        const QList<QUrl> urls = e->mimeData()->urls();
        // Only the first URL counts: of three dropped files one is sent, and a picture dragged as
        // a web link is refused. The extension, size and content are left to verifier().
        if (urls.isEmpty() || !urls.first().isLocalFile()) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        EnregistrementsEnVol::shared().lancer(m_etat,
                                              m_etat->envoyerFichier(urls.first().toLocalFile()));
        return true;
    }
    default:
        return QWidget::eventFilter(objet, event);
    }
}

void PhotoRepertoireView::peindrePuits()
{
    QPainter p(m_puits);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = m_puits->palette();
    const qreal epaisseur = m_survol ? 2 : 1;
    // A pen is centred on its path, so the frame moves in by half its width, 0.5 for a line of 1
    // and 1 for a line of 2; otherwise the outer half would be cut off at the edge.
    const QRectF cadre = QRectF(m_puits->rect()).adjusted(epaisseur / 2, epaisseur / 2,
                                                          -epaisseur / 2, -epaisseur / 2);
    QColor fond = pal.color(QPalette::Base);
    fond.setAlphaF(0.5);
    p.setBrush(fond);
    QPen trait(m_survol ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid), epaisseur);
    // Dash lengths are counted in pen widths. Dividing keeps them at 5 and 4 pixels for both
    // widths: with a pen of 2 the pattern is 2.5 and 2.
    if (m_etat->image().isNull())
        trait.setDashPattern({5 / epaisseur, 4 / epaisseur});
    p.setPen(trait);
    p.drawRoundedRect(cadre, 6, 6);
    if (!m_etat->image().isNull()) {
        const QRect zone = m_puits->rect().adjusted(6, 6, -6, -6);
        // Fits the whole picture in the zone and enlarges small ones too. In a well 300 wide the
        // zone is 288 × 148: an image of 600 × 300 is drawn at 288 × 144, one of 100 × 100 at 148
        // × 148.
        const QSize taille = m_etat->image().size().scaled(zone.size(), Qt::KeepAspectRatio);
        QRect cible(QPoint(), taille);
        cible.moveCenter(zone.center());
        p.drawImage(cible, m_etat->image());
        return;
    }
    // During a change with no image, the centre is left to the activity indicator.
    if (m_etat->enCours())
        return;
    const QColor tertiaire = pal.color(QPalette::PlaceholderText);
    const QIcon symbole =
        Icones::icone(m_etat->estLogo() ? u"building.2"_s : u"person.crop.square"_s, tertiaire);
    const QPoint c = m_puits->rect().center();
    // The symbol and the two lines are stacked around the centre without overlapping: from 40 to
    // 12 above it, from 8 above to 12 below, then from 12 to 30 below.
    symbole.paint(&p, QRect(c.x() - 14, c.y() - 40, 28, 28));
    p.setPen(couleurTexteSecondaire(pal));
    p.drawText(QRect(0, c.y() - 8, m_puits->width(), 20), Qt::AlignCenter, u"Déposez une image"_s);
    QFont petit = p.font();
    petit.setPointSizeF(petit.pointSizeF() * 0.85);
    p.setFont(petit);
    p.setPen(tertiaire);
    p.drawText(QRect(0, c.y() + 12, m_puits->width(), 18), Qt::AlignCenter, u"JPEG ou PNG"_s);
}

#include "moc_PhotoRepertoireView.cpp"
