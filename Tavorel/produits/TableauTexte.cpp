/*
 * Shows a table of texts as a grid of fields that keeps no data of its own. A keystroke or a click
 * on a remove button goes straight to ProduitWindow; its change signal leads back to actualiser(),
 * which adds or drops rows of widgets at the end and then rewrites the texts that differ. A row of
 * widgets is bound to its position, not to the content it happens to show.
 */
#include "produits/TableauTexte.h"

#include "commun/Icones.h"
#include "commun/TexteSecondaire.h"
#include "produits/ProduitWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TableauTexte::TableauTexte(ProduitWindow *etat, QString cle, QStringList colonnes, QWidget *parent)
    : QWidget(parent), m_etat(etat), m_cle(std::move(cle)), m_colonnes(std::move(colonnes))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto *entete = new QHBoxLayout;
    for (const QString &c : m_colonnes) {
        auto *l = new QLabel(c, this);
        l->setTextFormat(Qt::PlainText);
        rendreSecondaire(l);
        entete->addWidget(l, 1);
    }
    // Makes up for the 20-pixel remove button at the end of each row, which has no title.
    entete->addSpacing(20);
    v->addLayout(entete);
    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    trait->setForegroundRole(QPalette::Mid);
    v->addWidget(trait);
    m_lignes = new QVBoxLayout;
    m_lignes->setSpacing(4);
    v->addLayout(m_lignes);
    connect(m_etat, &ProduitWindow::change, this, &TableauTexte::actualiser);
    actualiser();
}

QLineEdit *TableauTexte::champ(int ligne, int colonne) const
{
    if (ligne < 0 || ligne >= m_rangs.size() || colonne < 0 || colonne >= m_rangs.at(ligne).champs.size())
        return nullptr;
    return m_rangs.at(ligne).champs.at(colonne);
}

QToolButton *TableauTexte::boutonSupprimer(int ligne) const
{
    return ligne >= 0 && ligne < m_rangs.size() ? m_rangs.at(ligne).supprimer : nullptr;
}

void TableauTexte::actualiser()
{
    const QList<QStringList> lignes = m_etat->lignesTableau(m_cle);
    const int n = int(m_colonnes.size());
    // The last widgets go, whichever row was removed: when B leaves A, B, C, the third row of
    // widgets is dropped and the second is rewritten with C. The indexes captured by the remaining
    // connections thus stay right.
    while (m_rangs.size() > lignes.size()) {
        Rang r = m_rangs.takeLast();
        r.widget->hide();
        // Deferred, as this may run inside the clicked signal of this very row's button; hidden
        // first so that it does not linger on screen.
        r.widget->deleteLater();
    }
    while (m_rangs.size() < lignes.size()) {
        const int i = int(m_rangs.size());
        Rang r;
        r.widget = new QWidget(this);
        auto *h = new QHBoxLayout(r.widget);
        h->setContentsMargins(0, 0, 0, 0);
        for (int j = 0; j < n; ++j) {
            auto *e = new QLineEdit(r.widget);
            e->setAccessibleName(m_colonnes.at(j));
            // textEdited is not emitted by setText(), so the refresh below does not write back
            // into the window.
            connect(e, &QLineEdit::textEdited, this,
                    [this, i, j, n](const QString &t) { m_etat->modifierCellule(m_cle, n, i, j, t); });
            h->addWidget(e, 1);
            r.champs.append(e);
        }
        r.supprimer = new QToolButton(r.widget);
        r.supprimer->setIcon(Icones::icone(u"minus.circle"_s));
        r.supprimer->setAutoRaise(true);
        r.supprimer->setFixedWidth(20);
        r.supprimer->setAccessibleName(u"Supprimer la ligne"_s);
        connect(r.supprimer, &QToolButton::clicked, this, [this, i] { m_etat->supprimerLigne(m_cle, i); });
        h->addWidget(r.supprimer);
        m_lignes->addWidget(r.widget);
        m_rangs.append(r);
    }
    for (int i = 0; i < m_rangs.size(); ++i)
        for (int j = 0; j < n; ++j) {
            QLineEdit *e = m_rangs.at(i).champs.at(j);
            const QString t = ProduitWindow::cellule(lignes, i, j);
            // setText() moves the cursor to the end, so a field whose text already matches is left
            // alone.
            if (e->text() != t)
                e->setText(t);
        }
}

#include "moc_TableauTexte.cpp"
