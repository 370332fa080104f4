/*
 * Shows release notes grouped by version, newest first, above an OK button. The constructor builds
 * the fixed frame once, and remplir() rebuilds the inside of m_contenu from m_notes, at
 * construction and whenever definirNotes() brings a different list. The static functions prepare
 * the groups and captions without touching a widget. The view does not close itself: the button
 * and the Enter keys emit termine(), and the receiver decides what follows.
 */
#include "session/NouveautesView.h"

#include "commun/Icones.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

// Collects each build once, then sorts downwards, so notes stored as 1000708, 1000709, 1000707,
// 1000709 give 1000709, 1000708, 1000707.
QList<qint64> NouveautesView::versions(const QList<Nouveaute> &notes)
{
    QList<qint64> builds;
    for (const Nouveaute &n : notes) {
        if (!builds.contains(n.build))
            builds.append(n.build);
    }
    std::sort(builds.begin(), builds.end(), std::greater<>());
    return builds;
}

// Keeps the order of the input, which is thus the display order within a section.
QList<Nouveaute> NouveautesView::notes(const QList<Nouveaute> &notes, qint64 build)
{
    QList<Nouveaute> retenues;
    for (const Nouveaute &n : notes) {
        if (n.build == build)
            retenues.append(n);
    }
    return retenues;
}

QString NouveautesView::titreSection(qint64 build)
{
    return QStringLiteral("Version ") + Nouveaute::titreVersion(build);
}

// Only the caption is lengthened; selection() still compares the short name "Détail".
QString NouveautesView::texteOnglets(const QStringList &onglets)
{
    QStringList noms;
    for (const QString &o : onglets)
        noms.append(o == QStringLiteral("Détail") ? QStringLiteral("Détail facturé") : o);
    return noms.join(QStringLiteral(", "));
}

NouveautesView::NouveautesView(const QList<Nouveaute> &notes, QWidget *parent)
    : QWidget(parent), m_notes(notes)
{
    setObjectName(QStringLiteral("nouveautes"));
    QFont base = font();
    // With a 13 pt default font, the text becomes 14 pt, the title 21 pt and the tab captions 11.2
    // pt.
    base.setPointSizeF(base.pointSizeF() * 14.0 / 13.0);
    setFont(base);
    setMinimumSize(560, 380);

    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(24, 24, 24, 24);
    colonne->setSpacing(14);

    auto *titre = new QLabel(QStringLiteral("Nouveautés de Tavorel"), this);
    QFont fonteTitre = base;
    fonteTitre.setPointSizeF(base.pointSizeF() * 1.5);
    fonteTitre.setBold(true);
    titre->setFont(fonteTitre);
    colonne->addWidget(titre);

    m_contenu = new QWidget(this);
    colonne->addWidget(m_contenu, 1);

    auto *rang = new QHBoxLayout;
    rang->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("boutonOK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setMinimumWidth(90);
    connect(ok, &QPushButton::clicked, this, &NouveautesView::termine);
    rang->addWidget(ok);
    colonne->addLayout(rang);

    // Must come last: remplir() needs m_contenu to exist and reads the enlarged font set above.
    remplir();
}

QSize NouveautesView::sizeHint() const
{
    return {620, 480};
}

void NouveautesView::keyPressEvent(QKeyEvent *event)
{
    // Return and the keypad's Enter reach this handler when the focused child has not used them.
    // Other keys go to the base class, so the enclosing window can still receive Escape.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT termine();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NouveautesView::definirNotes(const QList<Nouveaute> &notes)
{
    // An equal list, order included, leaves the widgets alone and so keeps the scroll position.
    if (notes == m_notes)
        return;
    m_notes = notes;
    remplir();
}

void NouveautesView::remplir()
{
    // The old layout has to go first, because a widget that still has one refuses another.
    // Deleting it leaves its widgets alive, hence the next line; on the first call it is null and
    // nothing happens.
    delete m_contenu->layout();
    // Direct children only: each one deletes its own descendants, and a recursive search would
    // delete those twice.
    qDeleteAll(m_contenu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *pile = new QVBoxLayout(m_contenu);
    pile->setContentsMargins(0, 0, 0, 0);

    if (m_notes.isEmpty()) {
        auto *vide = new QLabel(QStringLiteral("Aucune nouveauté pour vos onglets."), m_contenu);
        vide->setObjectName(QStringLiteral("aucuneNouveaute"));
        vide->setForegroundRole(QPalette::PlaceholderText);
        vide->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pile->addWidget(vide);
        pile->addStretch();
        return;
    }

    auto *defilement = new QScrollArea(m_contenu);
    defilement->setObjectName(QStringLiteral("listeNouveautes"));
    // The list follows the width of the visible area, so long notes wrap and no horizontal
    // scrolling is needed.
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *liste = new QWidget(defilement);
    liste->setBackgroundRole(QPalette::Base);
    liste->setAutoFillBackground(true);
    auto *col = new QVBoxLayout(liste);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(4);

    // Colour and fonts are read at this moment; a later change of palette does not recolour the
    // icons until the next rebuild.
    const QIcon etincelle =
        Icones::icone(QStringLiteral("sparkle"), palette().color(QPalette::Highlight));
    QFont fonteSection = font();
    fonteSection.setBold(true);
    QFont legende = font();
    legende.setPointSizeF(font().pointSizeF() * 0.8);

    for (const qint64 build : versions(m_notes)) {
        auto *entete = new QLabel(titreSection(build), liste);
        entete->setObjectName(QStringLiteral("section"));
        entete->setFont(fonteSection);
        entete->setForegroundRole(QPalette::PlaceholderText);
        // The first heading has no space above it; the following ones get 12 pixels to separate
        // the sections.
        entete->setContentsMargins(0, col->count() == 0 ? 0 : 12, 0, 2);
        col->addWidget(entete);
        for (const Nouveaute &n : notes(m_notes, build)) {
            auto *ligne = new QWidget(liste);
            ligne->setObjectName(QStringLiteral("note"));
            auto *rang = new QHBoxLayout(ligne);
            rang->setContentsMargins(0, 3, 0, 3);
            rang->setSpacing(8);
            auto *icone = new QLabel(ligne);
            icone->setPixmap(etincelle.pixmap(16, 16));
            icone->setAlignment(Qt::AlignTop);
            rang->addWidget(icone, 0, Qt::AlignTop);
            auto *textes = new QVBoxLayout;
            textes->setSpacing(2);
            // Notes are our own, but shown as plain text like every text.
            auto *texte = new QLabel(n.texte, ligne);
            texte->setTextFormat(Qt::PlainText);
            texte->setWordWrap(true);
            textes->addWidget(texte);
            if (!n.onglets.isEmpty()) {
                auto *onglets = new QLabel(texteOnglets(n.onglets), ligne);
                onglets->setTextFormat(Qt::PlainText);
                onglets->setFont(legende);
                onglets->setForegroundRole(QPalette::PlaceholderText);
                textes->addWidget(onglets);
            }
            rang->addLayout(textes, 1);
            col->addWidget(ligne);
        }
    }
    // Takes the leftover height, so a few notes stay at the top instead of spreading out.
    col->addStretch();
    // Set once the list has its layout and rows; the scroll area then owns it and deletes it at
    // the next rebuild.
    defilement->setWidget(liste);
    pile->addWidget(defilement);
}

#include "moc_NouveautesView.cpp"
