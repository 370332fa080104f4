/*
 * Paints a row of totals aligned with the columns of a table that it observes but does not own.
 * setValeurs supplies the texts by header title, cases works out where each one goes from the live
 * header, and paintEvent draws that result, so no column position is cached. suivreEntete keeps
 * the repaint signals attached to the table's current header and is called at construction, after
 * child changes of the table and at each paint. The event filter and the scroll bar connection
 * cover the changes that come from outside the header.
 */
#include "listes/BarreTotaux.h"

#include "listes/GrilleTable.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

BarreTotaux::BarreTotaux(QTableView *table, QWidget *parent) : QWidget(parent), m_objetTable(table)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a table nothing is connected, and the bar paints just its background.
    if (!table)
        return;
    suivreEntete();
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    table->installEventFilter(this);
    table->viewport()->installEventFilter(this);
}

// While the table is being destroyed its meta-object falls back to a base class, so the cast gives
// null even though the QPointer may still hold the object.
QTableView *BarreTotaux::table() const
{
    return qobject_cast<QTableView *>(m_objetTable.data());
}

void BarreTotaux::suivreEntete()
{
    // A grid dressing the table after this bar was made gives it a new header.
    const QTableView *t = table();
    QHeaderView *entete = t ? t->horizontalHeader() : nullptr;
    // Leaving early for the same header matters: connecting again would add a second set of
    // signals. m_entete reads as null once its header is deleted, so nothing needs disconnecting
    // then.
    if (entete == m_entete)
        return;
    if (m_entete)
        disconnect(m_entete, nullptr, this, nullptr);
    m_entete = entete;
    if (!entete)
        return;
    const auto redessiner = [this] { update(); };
    connect(entete, &QHeaderView::sectionResized, this, redessiner);
    connect(entete, &QHeaderView::sectionMoved, this, redessiner);
    connect(entete, &QHeaderView::sectionCountChanged, this, redessiner);
    connect(entete, &QHeaderView::geometriesChanged, this, redessiner);
    update();
}

void BarreTotaux::setValeurs(const QHash<QString, QString> &valeurs)
{
    if (valeurs == m_valeurs)
        return;
    m_valeurs = valeurs;
    update();
}

bool BarreTotaux::eventFilter(QObject *objet, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // A header being replaced is still half destroyed here: follow the new one afterwards.
        if (objet == m_objetTable)
            QMetaObject::invokeMethod(this, &BarreTotaux::suivreEntete, Qt::QueuedConnection);
        break;
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::LayoutRequest:
        update();
        break;
    default:
        break;
    }
    // The base implementation returns false, so the table and its viewport still receive what is
    // observed here.
    return QWidget::eventFilter(objet, event);
}

QList<BarreTotaux::Case> BarreTotaux::cases() const
{
    QList<Case> resultat;
    const QTableView *t = table();
    if (!t || !t->model())
        return resultat;
    const QHeaderView *entete = t->horizontalHeader();
    const QAbstractItemModel *modele = t->model();
    // The displayed title is the lookup key into m_valeurs, so two columns with the same title
    // would show the same total.
    const auto titre = [modele](int logique) {
        return modele->headerData(logique, Qt::Horizontal, Qt::DisplayRole).toString();
    };

    QList<int> visibles;
    // Walks visual positions and stores logical indexes, so moved columns come out in the order
    // the user sees.
    for (int v = 0; v < entete->count(); ++v) {
        const int logique = entete->logicalIndex(v);
        if (!entete->isSectionHidden(logique))
            visibles.append(logique);
    }
    // "Total" goes under the column before the first one that has a total.
    int etiquette = -1;
    // With Date, Client and Montant visible and a total on Montant, the loop stops at p = 2 and
    // the label goes to Client. If the first visible column has the total, there is no room before
    // it and no label is shown.
    for (qsizetype p = 0; p < visibles.size(); ++p) {
        if (m_valeurs.contains(titre(visibles.at(p)))) {
            if (p > 0)
                etiquette = visibles.at(p - 1);
            break;
        }
    }

    // Column positions are those of the table's viewport, brought into this bar.
    const int origine = mapFromGlobal(t->viewport()->mapToGlobal(QPoint(0, 0))).x();
    const int hauteur = height();
    for (const int logique : std::as_const(visibles)) {
        const int x = origine + entete->sectionViewportPosition(logique);
        const int largeur = entete->sectionSize(logique);
        Case c;
        c.logique = logique;
        const auto it = m_valeurs.constFind(titre(logique));
        // Columns without text are kept as well, because paintEvent draws a line for each case.
        c.texte = it != m_valeurs.cend() ? *it : logique == etiquette ? u"Total"_s : QString();
        // A column at x = 200, 100 wide, in a bar 30 high gives text from x = 208, 84 wide, at y =
        // 5, and its line at x = 299. Columns under 16 wide get a zero width instead of a negative
        // one.
        c.zoneTexte = QRect(x + 8, (hauteur - 19) / 2, std::max(0, largeur - 16), 20);
        c.trait = x + largeur - 1;
        resultat.append(c);
    }
    return resultat;
}

void BarreTotaux::paintEvent(QPaintEvent *)
{
    // The queued call from eventFilter may not have run yet, so the header is checked again before
    // it is read.
    suivreEntete();
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QTableView *t = table();
    if (!t)
        return;
    p.setClipRect(rect());
    QFont police = font();
    police.setPixelSize(15);
    police.setBold(true);
    p.setFont(police);
    const QColor trait = GrilleTable::couleurTrait(t->palette());
    const QColor texte = palette().color(QPalette::WindowText);
    for (const Case &c : cases()) {
        if (!c.texte.isEmpty() && c.zoneTexte.width() > 0) {
            // A total wider than its column takes the column's padding, then a smaller size:
            // an amount is never cut.
            QRect zone = c.zoneTexte;
            QFont f = police;
            // For a zone 84 wide and a text 120 wide, the zone grows to 96 and the size becomes 15
            // * 96 / 120 = 12 pixels. The size does not go below 8.
            if (QFontMetrics(f).horizontalAdvance(c.texte) > zone.width()) {
                zone.adjust(-6, 0, 6, 0);
                const int largeur = QFontMetrics(f).horizontalAdvance(c.texte);
                if (largeur > zone.width() && largeur > 0)
                    f.setPixelSize(std::max(8, 15 * zone.width() / largeur));
            }
            p.setFont(f);
            p.setPen(texte);
            p.drawText(zone, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, c.texte);
        }
        p.fillRect(c.trait, 0, 1, height(), trait);
    }
}

#include "moc_BarreTotaux.cpp"
