/*
 * Shows the logo held by a LogoSociete and feeds it new files. A click, through a file dialog, and
 * a drop both end in envoyerDepuis(), which runs the upload; nothing is returned to the widgets
 * directly. Its progress comes back through LogoSociete::change, on which the zone updates its
 * activity indicator and repaints, and the panel refreshes the error line. The logo object is the
 * only shared state, owned by LogoSocieteView and referenced by the zone.
 */
#include "societe/LogoSocieteView.h"

#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "gestion/EnregistrementsEnVol.h"
#include "societe/LogoSociete.h"

#include "TacheDetachee.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A free coroutine with its own copies of the pointer and the path, so it depends on neither the
// widget nor the dialog that started it.
QCoro::Task<> envoyerDepuis(QPointer<LogoSociete> logo, QString chemin)
{
    if (logo)
        co_await logo->envoyer(std::move(chemin));
}

} // namespace

ZoneLogo::ZoneLogo(LogoSociete &logo, QWidget *parent)
    : QAbstractButton(parent), m_logo(logo), m_indicateur(new IndicateurActivite(this))
{
    setObjectName(u"zoneLogo"_s);
    // Laid out and reached as the plain drop zone it looks like: not in the keyboard's path.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFixedHeight(150);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(u"Logo de la société, utilisé par les modèles d'impression et les mails : glissez "
               u"un SVG ou un PNG, ou cliquez pour choisir"_s);
    m_indicateur->hide();
    connect(this, &QAbstractButton::clicked, this, &ZoneLogo::choisirFichier);
    // One signal covers the start, the end and the failure of an upload as well as a new image, so
    // the whole zone is brought up to date each time.
    connect(&m_logo, &LogoSociete::change, this, [this] {
        m_indicateur->setVisible(m_logo.enCours());
        update();
    });
}

bool ZoneLogo::deposer(const QList<QUrl> &urls)
{
    // LogoSociete::envoyer() would also turn the file away, but silently; tested here, the drop
    // can be reported as refused.
    if (m_logo.enCours())
        return false;
    for (const QUrl &u : urls) {
        // Web links are passed over: from a link, a.png and b.png, only a.png is sent. The result
        // true means that a file was handed over, not that it was accepted; a wrong format appears
        // later in the error line.
        if (!u.isLocalFile())
            continue;
        EnregistrementsEnVol::shared().lancer(&m_logo, envoyerDepuis(&m_logo, u.toLocalFile()));
        return true;
    }
    return false;
}

void ZoneLogo::choisirFichier()
{
    if (m_logo.enCours())
        return;
    auto *dialogue = new QFileDialog(window(), u"Logo de la société"_s);
    // open() returns at once, so the dialog cannot live on the stack; it deletes itself when
    // closed.
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setFileMode(QFileDialog::ExistingFile);
    // Both cases are listed for file dialogs that match names case-sensitively;
    // LogoSociete::verifier() accepts either.
    dialogue->setNameFilter(u"Images SVG ou PNG (*.svg *.SVG *.png *.PNG)"_s);
    dialogue->setWindowModality(Qt::WindowModal);
    QPointer<LogoSociete> logo(&m_logo);
    connect(dialogue, &QFileDialog::fileSelected, this, [logo](const QString &chemin) {
        // Time has passed since the dialog opened: the logo may be gone or an upload may have
        // begun, so both are tested again.
        if (logo && !chemin.isEmpty() && !logo->enCours())
            EnregistrementsEnVol::shared().lancer(logo, envoyerDepuis(logo, chemin));
    });
    dialogue->open();
}

void ZoneLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal epaisseur = m_survol ? 2 : 1;
    QPen trait(m_survol ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid),
               epaisseur, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in pen widths. Dividing keeps them at 5 px drawn and 4 px empty: with the 2
    // px pen of a drag, 2.5 x 2 = 5.
    trait.setDashPattern({5 / epaisseur, 4 / epaisseur});
    trait.setMiterLimit(10);
    p.setPen(trait);
    // A stroke is centred on its path, so the rectangle is inset by half the pen width to keep the
    // border from being cut at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(epaisseur / 2, epaisseur / 2, -epaisseur / 2,
                                              -epaisseur / 2),
                      8, 8);
    if (!m_logo.image().isNull()) {
        const QRect cadre = rect().adjusted(12, 12, -12, -12);
        QSize taille = m_logo.image().size();
        // Fits the image inside a 12 px margin and keeps its proportions, enlarging small ones. In
        // a zone of 220 x 150 the frame is 196 x 126, and a 1024 x 256 image is drawn at 196 x 49.
        taille.scale(cadre.size(), Qt::KeepAspectRatio);
        const QRect cible(cadre.center() - QPoint(taille.width() / 2, taille.height() / 2), taille);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(cible, m_logo.image());
        return;
    }
    QColor tertiaire = palette().color(QPalette::PlaceholderText);
    tertiaire.setAlphaF(0.6f);
    const QPixmap photo = Icones::icone(u"photo"_s, tertiaire).pixmap(32, 32);
    // The icon and the two texts form a block 76 px high (38 + 20 + 18), centred by starting 38
    // above the middle. At a height of 150 it runs from 37 to 113.
    const int y = height() / 2 - 38;
    p.drawPixmap(width() / 2 - 16, y, photo);
    QFont f = font();
    p.setFont(f);
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(QRect(0, y + 38, width(), 20), Qt::AlignCenter, u"Déposez votre logo"_s);
    f.setPointSizeF(f.pointSizeF() * 0.85);
    p.setFont(f);
    p.setPen(tertiaire);
    p.drawText(QRect(0, y + 58, width(), 18), Qt::AlignCenter, u"SVG ou PNG"_s);
}

void ZoneLogo::dragEnterEvent(QDragEnterEvent *e)
{
    // Without acceptance here Qt sends neither the leave nor the drop event. Whether a URL is a
    // local file is decided only at the drop.
    if (!e->mimeData()->hasUrls())
        return;
    e->acceptProposedAction();
    m_survol = true;
    update();
}

void ZoneLogo::dragLeaveEvent(QDragLeaveEvent *)
{
    m_survol = false;
    update();
}

void ZoneLogo::dropEvent(QDropEvent *e)
{
    // No leave event follows a drop, so the highlight has to be cleared here, whether the file is
    // taken or not.
    m_survol = false;
    update();
    if (deposer(e->mimeData()->urls()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ZoneLogo::resizeEvent(QResizeEvent *e)
{
    QAbstractButton::resizeEvent(e);
    // The indicator is in no layout; it is centred by hand at each resize.
    const QSize t = m_indicateur->sizeHint();
    m_indicateur->setGeometry((width() - t.width()) / 2, (height() - t.height()) / 2, t.width(),
                              t.height());
}

// The members are built in their declared order, which matters here: the zone takes a reference to
// the logo created just before it. The zone and the label have no parent until the layout adopts
// them.
LogoSocieteView::LogoSocieteView(OrigineFiche &origine, std::function<void()> envoye,
                                 QWidget *parent)
    : QWidget(parent), m_logo(new LogoSociete(origine, std::move(envoye), this)),
      m_zone(new ZoneLogo(*m_logo)), m_erreur(new QLabel)
{
    setObjectName(u"logo"_s);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    auto *titre = new QLabel(u"Logo"_s);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    titre->setAlignment(Qt::AlignCenter);
    colonne->addWidget(titre);
    colonne->addWidget(m_zone);
    m_erreur->setObjectName(u"erreurLogo"_s);
    // The message can come from the server's reply, so it is shown literally and never read as
    // rich text.
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    m_erreur->setAlignment(Qt::AlignCenter);
    m_erreur->setStyleSheet(u"color: #c0392b"_s);
    QFont petite = m_erreur->font();
    petite.setPointSizeF(petite.pointSizeF() * 0.85);
    m_erreur->setFont(petite);
    colonne->addWidget(m_erreur);
    colonne->addStretch();
    connect(m_logo, &LogoSociete::change, this, &LogoSocieteView::actualiser);
    // Nothing has been emitted yet; this first call hides the empty error line.
    actualiser();
}

void LogoSocieteView::definirUrl(const QString &url)
{
    m_logo->definirUrl(url);
}

void LogoSocieteView::actualiser()
{
    m_erreur->setText(m_logo->erreur().value_or(QString()));
    m_erreur->setVisible(m_logo->erreur().has_value());
}

#include "moc_LogoSocieteView.cpp"
