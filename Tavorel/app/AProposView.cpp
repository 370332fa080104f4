/*
 * Builds a panel of fixed size, white texts over a gradient that paintEvent() draws. The
 * constructor stacks the icon, the titles, a card of features and the footer in one column, with
 * small helpers making the labels, and measures that column once it is full. The texts that vary
 * or may serve elsewhere come from static methods, which need no widget.
 */
#include "app/AProposView.h"

#include "session/InfosApplication.h"
#include "session/Ressources.h"
#include "commun/Icones.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Works from the base font so the sizes follow the user's: 10 points with a factor of 1.1 gives
// 11. The base must be sized in points, since pointSizeF() is -1 for a font set in pixels.
QFont fonteTaille(const QFont &base, qreal facteur, QFont::Weight poids = QFont::Normal)
{
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * facteur);
    f.setWeight(poids);
    return f;
}

// The opacity runs from 0 to 1 and becomes an alpha out of 255: 0.8 gives 204. Plain text keeps
// any markup in the content from being interpreted, and the transparent background lets the
// gradient through.
QLabel *texte(const QString &contenu, const QFont &fonte, qreal opacite, QWidget *parent)
{
    auto *l = new QLabel(contenu, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(fonte);
    l->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;")
                         .arg(qRound(opacite * 255)));
    return l;
}

QWidget *ligneAtout(const QString &icone, const QString &titre, const QString &detail,
                    QWidget *parent)
{
    auto *ligne = new QWidget(parent);
    auto *rang = new QHBoxLayout(ligne);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(12);
    auto *symbole = new QLabel(ligne);
    // The same width for each symbol, so that the titles line up from one row to the next.
    symbole->setFixedWidth(26);
    symbole->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    symbole->setPixmap(Icones::icone(icone, Qt::white).pixmap(20, 20));
    rang->addWidget(symbole, 0, Qt::AlignTop);
    // Made without a parent: addLayout() below hands it to the row, which then owns it.
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    textes->addWidget(texte(titre, fonteTaille(ligne->font(), 1.1, QFont::Bold), 1.0, ligne));
    auto *d = texte(detail, ligne->font(), 0.8, ligne);
    // A wrapped label has a height that depends on its width, which is why the constructor ends by
    // asking the layout for a height at a given width.
    d->setWordWrap(true);
    textes->addWidget(d);
    rang->addLayout(textes, 1);
    return ligne;
}

} // namespace

QString AProposView::versionCourte()
{
    // Initialised by the first call and kept until the program ends; an absent version is kept
    // too, as an empty string.
    static const QString v = InfosApplication::versionCourte().value_or(QString());
    return v;
}

QString AProposView::ligneVersion()
{
    // A version of 3.2 with a build number of 57 reads "Version 3.2 (57)".
    return QStringLiteral("Version ") + versionCourte() + QStringLiteral(" (")
           + QString::number(numeroBuild()) + QLatin1Char(')');
}

QString AProposView::slogan()
{
    return QStringLiteral("La gestion commerciale des petites entreprises");
}

QUrl AProposView::siteEditeur()
{
    return QUrl(QStringLiteral("https://www.velcour.fr"));
}

AProposView::AProposView(QWidget *parent) : QWidget(parent)
{
    // Kept ahead of the ":/images" path below, which resolves only once its resources are
    // registered.
    assurerRessources();
    setObjectName(QStringLiteral("aPropos"));
    setWindowTitle(QStringLiteral("À propos de Tavorel"));
    // The background is painted by paintEvent(), not by a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);

    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(36, 32, 36, 32);
    colonne->setSpacing(18);
    colonne->setAlignment(Qt::AlignHCenter);

    auto *icone = new QLabel(this);
    icone->setPixmap(QIcon(QStringLiteral(":/images/Tavorel.svg")).pixmap(104, 104));
    icone->setFixedSize(104, 104);
    auto *ombre = new QGraphicsDropShadowEffect(icone);
    // An opacity of 0.35 rounds to an alpha of 89.
    ombre->setColor(QColor(0, 0, 0, qRound(0.35 * 255)));
    ombre->setBlurRadius(24);
    ombre->setOffset(0, 6);
    icone->setGraphicsEffect(ombre);
    colonne->addWidget(icone, 0, Qt::AlignHCenter);

    auto *entete = new QVBoxLayout;
    entete->setSpacing(4);
    auto *nom = texte(QStringLiteral("Tavorel"), fonteTaille(font(), 3.0, QFont::Bold), 1.0, this);
    nom->setAlignment(Qt::AlignHCenter);
    auto *devise = texte(slogan(), fonteTaille(font(), 1.3, QFont::Medium), 0.85, this);
    devise->setAlignment(Qt::AlignHCenter);
    devise->setWordWrap(true);
    entete->addWidget(nom);
    entete->addWidget(devise);
    colonne->addLayout(entete);

    auto *carte = new QFrame(this);
    carte->setObjectName(QStringLiteral("atouts"));
    // The selector limits the rule to this frame. Declarations without one would also reach the
    // labels inside, each of which would get its own background and rounded corners. The alpha of
    // 33 out of 255 lightens the gradient by about 13 % without hiding it.
    carte->setStyleSheet(QStringLiteral(
        "QFrame#atouts { background: rgba(255, 255, 255, 33); border-radius: 14px; }"));
    auto *colCarte = new QVBoxLayout(carte);
    colCarte->setContentsMargins(16, 16, 16, 16);
    colCarte->setSpacing(12);
    colCarte->addWidget(ligneAtout(QStringLiteral("cart.fill"),
                                   QStringLiteral("Gestion commerciale"),
                                   QStringLiteral("Clients, devis, commandes, factures, règlements"),
                                   carte));
    colCarte->addWidget(ligneAtout(QStringLiteral("chart.bar.doc.horizontal.fill"),
                                   QStringLiteral("Comptabilité"),
                                   QStringLiteral("Écritures, plan comptable, journaux, encaissements"),
                                   carte));
    colCarte->addWidget(ligneAtout(QStringLiteral("globe"),
                                   QStringLiteral("Site internet"),
                                   QStringLiteral("Pages, produits, actualités, médias"), carte));
    colonne->addWidget(carte);

    auto *pied = new QVBoxLayout;
    pied->setSpacing(4);
    auto *version = texte(ligneVersion(), font(), 0.75, this);
    version->setObjectName(QStringLiteral("ligneVersion"));
    version->setAlignment(Qt::AlignHCenter);
    pied->addWidget(version);
    // The link is our own constant text, so rich text is safe here.
    auto *lien = new QLabel(this);
    lien->setObjectName(QStringLiteral("lienSite"));
    lien->setTextFormat(Qt::RichText);
    // The link carries the full address but shows only its host. Both are escaped because they are
    // put into markup, where a quote or an ampersand would change its meaning.
    lien->setText(QStringLiteral("<a style=\"color: white; font-weight: 600;\" href=\"")
                  + siteEditeur().toString(QUrl::FullyEncoded).toHtmlEscaped()
                  + QStringLiteral("\">") + siteEditeur().host().toHtmlEscaped()
                  + QStringLiteral("</a>"));
    // The label opens the address through the desktop by itself, so no slot is connected to it.
    lien->setOpenExternalLinks(true);
    lien->setAlignment(Qt::AlignHCenter);
    // This label does not come from texte(), so it needs its own transparent background.
    lien->setStyleSheet(QStringLiteral("background: transparent;"));
    pied->addWidget(lien);
    auto *notice = texte(QStringLiteral("© Velcour SAS. Tous droits réservés."),
                         fonteTaille(font(), 0.85), 0.6, this);
    notice->setAlignment(Qt::AlignHCenter);
    pied->addWidget(notice);
    // The map of départements is licensed CC BY 4.0: its credit goes with the program.
    auto *credit = texte(QStringLiteral("Carte des départements : MapSVG (mapsvg.com) et "
                                        "svg-maps de Victor Cazanave, CC BY 4.0, adaptée."),
                         fonteTaille(font(), 0.8), 0.6, this);
    credit->setObjectName(QStringLiteral("creditCarte"));
    credit->setAlignment(Qt::AlignHCenter);
    credit->setWordWrap(true);
    pied->addWidget(credit);
    colonne->addLayout(pied);

    // Exactly 420 wide; the height follows the wrapped texts.
    setFixedWidth(420);
    // Must come after the last widget is added, as later ones would not be counted in the height.
    // The width asked for has to be the one fixed above: a different one would wrap the texts
    // otherwise and leave the panel too tall or too short. sizeHint() serves a column in which
    // nothing depends on the width.
    setFixedHeight(colonne->hasHeightForWidth() ? colonne->heightForWidth(420)
                                                : colonne->sizeHint().height());
}

void AProposView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Runs from corner to corner, so the colours follow the diagonal whatever the size. The child
    // labels are painted afterwards, over it.
    QLinearGradient degrade(rect().topLeft(), rect().bottomRight());
    degrade.setColorAt(0.0, QColor::fromRgbF(0.24f, 0.11f, 0.55f));
    degrade.setColorAt(0.5, QColor::fromRgbF(0.49f, 0.23f, 0.82f));
    degrade.setColorAt(1.0, QColor::fromRgbF(0.78f, 0.42f, 0.88f));
    p.fillRect(rect(), degrade);
}

#include "moc_AProposView.cpp"
