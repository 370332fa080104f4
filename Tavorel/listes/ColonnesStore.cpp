/*
 * Saves a table's column order and widths as a JSON array in the settings and puts them back
 * later. The header menu starts a save: the live header is read, written under the screen's key,
 * and the outcome shown in a message box. Restoring finds columns by short title, so it does not
 * depend on logical indexes. A hidden column's real width is known only if
 * suivreLargeursMasquees() was attached before it was hidden. The in-memory map with its change
 * signal is separate from these stored layouts.
 */
#include "listes/ColonnesStore.h"

#include "listes/ColonneSpec.h"

#include "Reglages.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Reading and writing both build their key here: "Gestion.Devis" becomes
// "disposition.Gestion.Devis".
QString cleReglage(const QString &ecran)
{
    return u"disposition."_s % ecran;
}

QString titreColonne(const QTableView *table, int logique)
{
    const QAbstractItemModel *modele = table->model();
    if (!modele)
        return {};
    return modele->headerData(logique, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Visual position of the first column whose short title matches; -1 when none does.
int positionTitre(const QTableView *table, const QString &titreCourt)
{
    const QHeaderView *entete = table->horizontalHeader();
    for (int v = 0; v < entete->count(); ++v)
        if (ColonneSpec::titreCourt(titreColonne(table, entete->logicalIndex(v))) == titreCourt)
            return v;
    return -1;
}

} // namespace

ColonnesStore &ColonnesStore::shared()
{
    // Allocated once and never deleted, so no destructor runs for it during program exit.
    static ColonnesStore *instance = new ColonnesStore;
    return *instance;
}

void ColonnesStore::setBrut(const QMap<QString, QString> &brut)
{
    // An equal map emits nothing, so a listener that writes the same value back does not start a
    // signal loop.
    if (brut == m_brut)
        return;
    m_brut = brut;
    Q_EMIT brutChange();
}

ColonnesStore::Disposition ColonnesStore::disposition(const QString &ecran)
{
    const QVariant v = Reglages::valeur(cleReglage(ecran));
    if (!v.isValid())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(v.toByteArray());
    if (!doc.isArray())
        return {};
    Disposition resultat;
    const QJsonArray tableau = doc.array();
    for (const QJsonValue &e : tableau) {
        // A malformed entry spoils the whole layout, as a strict decoder would.
        const QJsonObject o = e.toObject();
        if (!e.isObject() || !o.value(u"titre"_s).isString() || !o.value(u"largeur"_s).isDouble())
            return {};
        const double largeur = o.value(u"largeur"_s).toDouble();
        // Widths 120, 0 and 80 give two entries: the zero one is dropped and the others keep their
        // order.
        if (largeur > 0 && std::isfinite(largeur))
            resultat.append({o.value(u"titre"_s).toString(), largeur});
    }
    return resultat;
}

bool ColonnesStore::memoriser(const Disposition &disposition, const QString &ecran)
{
    if (disposition.isEmpty())
        return false;
    QJsonArray tableau;
    for (const ColonneEnregistree &c : disposition) {
        // JSON has no infinities or NaN: such a layout cannot be written.
        if (!std::isfinite(c.largeur))
            return false;
        tableau.append(QJsonObject{{u"titre"_s, c.titre}, {u"largeur"_s, c.largeur}});
    }
    // Written only once every entry has passed, so a refused layout leaves the previous one in
    // place.
    Reglages::ecrire(cleReglage(ecran), QJsonDocument(tableau).toJson(QJsonDocument::Compact));
    return true;
}

void ColonnesStore::confirmerMemorisation(bool memorise, QWidget *parent)
{
    auto *alerte = new QMessageBox(parent);
    alerte->setAttribute(Qt::WA_DeleteOnClose);
    alerte->setTextFormat(Qt::PlainText);
    alerte->setText(u"Présentation des colonnes"_s);
    alerte->setInformativeText(
        memorise ? u"Cette présentation sera utilisée pour ce tableau dans toutes les sociétés sur ce poste."_s
                 : u"Le tableau n’est pas encore disponible."_s);
    alerte->setStandardButtons(QMessageBox::Ok);
    alerte->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // open() returns at once; the box deletes itself on closing.
    alerte->open();
}

void ColonnesStore::attacherMenu(QTableView *table, const QString &ecran)
{
    if (ecran.isEmpty() || !table || !table->horizontalHeader())
        return;
    auto *menu = table->findChild<MenuEntete *>(QString(), Qt::FindDirectChildrenOnly);
    if (!menu)
        menu = new MenuEntete(table, ecran);
    menu->setEcran(ecran);
}

void ColonnesStore::appliquer(QTableView *table, const QString &ecran)
{
    if (!table)
        return;
    QHeaderView *entete = table->horizontalHeader();
    const bool deplacable = entete->sectionsMovable();
    int n = 0;
    // n is the next visual position to fill, and a stored title the table lacks does not use one
    // up. Stored B, C, A on a header A, B, C: B moves from 1 to 0 (B, A, C), C from 2 to 1 (B, C,
    // A), and A is already at 2. When sections cannot move, only the widths are applied.
    for (const ColonneEnregistree &c : disposition(ecran)) {
        const QString titre = ColonneSpec::titreCourt(c.titre);
        const int i = positionTitre(table, titre);
        if (i < 0)
            continue;
        if (deplacable && i != n)
            entete->moveSection(i, n);
        // Looked up again because the move has changed the visual positions.
        const int v = positionTitre(table, titre);
        // The stored width is held within the header's limits: with a minimum of 30, a stored 12
        // becomes 30.
        const double largeur = std::min<double>(
            std::max<double>(c.largeur, entete->minimumSectionSize()),
            entete->maximumSectionSize());
        entete->resizeSection(entete->logicalIndex(v), int(std::lround(largeur)));
        ++n;
    }
    // A list's untitled icon column stays first.
    if (deplacable) {
        for (int v = 0; v < entete->count(); ++v) {
            if (titreColonne(table, entete->logicalIndex(v)).isEmpty()) {
                if (v != 0)
                    entete->moveSection(v, 0);
                break;
            }
        }
    }
}

namespace {
// Header property holding a map from logical index, as text, to the last width before hiding.
const char *const proprieteMasquees = "tavorelLargeursMasquees";
}

void ColonnesStore::suivreLargeursMasquees(QHeaderView *entete)
{
    // The marker property makes a second call do nothing, so a header has one handler at most.
    if (!entete || entete->property("tavorelSuiviMasquees").toBool())
        return;
    entete->setProperty("tavorelSuiviMasquees", true);
    // Qt hides a section by sizing it 0 (its former size it keeps to itself); no user resize
    // goes below the header's minimum.
    connect(entete, &QHeaderView::sectionResized, entete,
            [entete](int logique, int ancienne, int nouvelle) {
                // Hiding column 3 at width 120 reports (3, 120, 0) and stores 120 under "3".
                // Showing it again reports a nonzero new size and is ignored; the old entry stays,
                // but is read only while the column is hidden.
                if (nouvelle != 0 || ancienne <= 0)
                    return;
                QVariantMap m = entete->property(proprieteMasquees).toMap();
                m.insert(QString::number(logique), ancienne);
                entete->setProperty(proprieteMasquees, m);
            });
}

ColonnesStore::Disposition ColonnesStore::dispositionDe(const QTableView *table)
{
    Disposition d;
    if (!table)
        return d;
    const QHeaderView *entete = table->horizontalHeader();
    const QVariantMap masquees = entete->property(proprieteMasquees).toMap();
    for (int v = 0; v < entete->count(); ++v) {
        const int logique = entete->logicalIndex(v);
        double largeur = entete->sectionSize(logique);
        // A hidden section reports size 0, which disposition() would drop on reading; without a
        // remembered width the default section size is used.
        if (entete->isSectionHidden(logique))
            largeur = masquees.value(QString::number(logique), entete->defaultSectionSize())
                          .toDouble();
        d.append({titreColonne(table, logique), largeur});
    }
    return d;
}

MenuEntete::MenuEntete(QTableView *table, const QString &ecran)
    : QObject(table), m_table(table), m_ecran(ecran), m_menu(new QMenu(table))
{
    QHeaderView *entete = table->horizontalHeader();
    entete->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_menu, &QMenu::aboutToShow, this, &MenuEntete::mettreAJour);
    connect(entete, &QHeaderView::customContextMenuRequested, this,
            [this, entete](const QPoint &point) {
                // The signal gives the point in viewport coordinates, so the viewport does the
                // mapping.
                m_menu->popup(entete->viewport()->mapToGlobal(point));
            });
}

void MenuEntete::mettreAJour()
{
    // clear() deletes the previous action and its connection, so one click saves once however
    // often the menu has opened.
    m_menu->clear();
    QAction *action = m_menu->addAction(u"Mémoriser la présentation"_s);
    action->setToolTip(u"Largeurs et ordre des colonnes de ce tableau, pour toutes les sociétés sur ce poste"_s);
    m_menu->setToolTipsVisible(true);
    connect(action, &QAction::triggered, this, &MenuEntete::memoriser);
}

void MenuEntete::memoriser()
{
    if (!m_table)
        return;
    // The screen name is read at click time, so a later setEcran() takes effect without
    // reconnecting. A table with no columns gives an empty layout, hence false and the "not yet
    // available" message.
    const bool memorise = ColonnesStore::memoriser(ColonnesStore::dispositionDe(m_table), m_ecran);
    ColonnesStore::confirmerMemorisation(memorise, m_table->window());
}

#include "moc_ColonnesStore.cpp"
