/*
 * Makes the labels, rows and short tables of a document window, and refills them when the document
 * changes. The builders fix the layout and hand back the widgets; the functions that refill
 * pickers, fields and check boxes block signals while they write, so that a refresh does not run
 * the handlers of the user's edits.
 */
#include "documents/VueDevis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace VueDevis {

QString bientot()
{
    return u"bientôt disponible"_s;
}

QLabel *texte(const QString &t, QWidget *parent, const QString &nom)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    if (!nom.isEmpty())
        l->setObjectName(nom);
    return l;
}

// The wanted list is built first: with A and B offered and X current, it is blank, X, A, B. The
// items are replaced only when they differ from it, and an empty `courant` selects the blank.
void remplirChoix(QComboBox *c, const QStringList &offerts, const QString &courant)
{
    const QSignalBlocker b(c);
    QStringList elements{QString()};
    if (!courant.isEmpty() && !offerts.contains(courant))
        elements.append(courant);
    elements += offerts;
    if (elements != [c] {
            QStringList l;
            for (int i = 0; i < c->count(); ++i)
                l.append(c->itemText(i));
            return l;
        }()) {
        c->clear();
        c->addItems(elements);
    }
    c->setCurrentText(courant);
}

// A null field is accepted and ignored. Equal text is not set again, since `setText` would move
// the cursor.
void remplirLigne(QLineEdit *e, const QString &valeur)
{
    if (e && !e->hasFocus() && e->text() != valeur) {
        const QSignalBlocker b(e);
        e->setText(valeur);
    }
}

std::tuple<QHBoxLayout *, QLabel *, QLabel *> rangeeMontant(QVBoxLayout *pile, QWidget *cadre,
                                                            const QString &libelle,
                                                            const QString &nom, bool gras)
{
    auto *l = new QHBoxLayout;
    auto *etiquette = texte(libelle, cadre);
    etiquette->setStyleSheet(u"color: palette(mid);"_s);
    l->addWidget(etiquette);
    l->addStretch();
    auto *valeur = texte(QString(), cadre, nom);
    if (gras)
        valeur->setStyleSheet(u"font-weight: bold;"_s);
    l->addWidget(valeur);
    pile->addLayout(l);
    return {l, etiquette, valeur};
}

// The rate is rounded to a tenth first: 33.333 becomes 333 tenths, then 33.3. The 'g' format drops
// a useless zero, so 20 stays "20", and 15 digits hide the binary remainder of a tenth.
QString texteTaux(double taux)
{
    return QLocale().toString(std::round(taux * 10) / 10, 'g', 15);
}

QString dateCourte(const std::optional<QDate> &date)
{
    return date ? date->toString(u"dd/MM/yy"_s) : QString();
}

void cocher(QCheckBox *c, bool valeur)
{
    if (c && c->isChecked() != valeur) {
        const QSignalBlocker b(c);
        c->setChecked(valeur);
    }
}

QHBoxLayout *ligneChamp(QBoxLayout *colonne, const QString &libelle, bool etroit)
{
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    // Made without a parent: the layout gives it one once its column belongs to a widget.
    auto *l = texte(libelle.isEmpty() ? QString() : libelle + u" :"_s, nullptr);
    l->setFixedWidth(etroit ? 80 : 130);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(u"color: palette(mid);"_s);
    ligne->addWidget(l);
    colonne->addLayout(ligne);
    return ligne;
}

QTableWidget *listeCourte(const QString &nom, const QString &vide, int colonnes, QWidget *parent)
{
    auto *t = new QTableWidget(0, colonnes, parent);
    t->setObjectName(nom);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFixedHeight(96);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    // The text for an empty list lies inside the viewport, where `remplirListe` finds it as a
    // child label.
    auto *etiquette = texte(vide, t->viewport(), nom + u"-vide"_s);
    etiquette->setAlignment(Qt::AlignCenter);
    etiquette->setStyleSheet(u"color: palette(mid);"_s);
    auto *centre = new QVBoxLayout(t->viewport());
    centre->addWidget(etiquette);
    return t;
}

// Cells beyond the table's columns are dropped. The table owns the items it is given and deletes
// the one each replaces.
void remplirListe(QTableWidget *t, const QList<QStringList> &rangees, int aDroite)
{
    t->setRowCount(int(rangees.size()));
    for (int i = 0; i < rangees.size(); ++i)
        for (int j = 0; j < rangees.at(i).size() && j < t->columnCount(); ++j) {
            auto *item = new QTableWidgetItem(rangees.at(i).at(j));
            if (j >= aDroite)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(i, j, item);
        }
    // Toggles the label made by `listeCourte`; a table without one is left alone.
    if (auto *vide = t->viewport()->findChild<QLabel *>())
        vide->setVisible(rangees.isEmpty());
}

} // namespace VueDevis
