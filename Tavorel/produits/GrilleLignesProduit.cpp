/*
 * Shows server lines as rows of labels, cells supplied by the subclass and a remove button,
 * rebuilding the rows when the lines differ from the last ones installed. The subclass calls
 * installerLignes with the current lines; this in turn calls back cellulesMilieu for each one, and
 * a click on a button reaches retirer with the line's identifier. The accessors read the rows
 * recorded by the last rebuild.
 */
#include "produits/GrilleLignesProduit.h"

#include "commun/Icones.h"
#include "commun/TexteSecondaire.h"
#include "produits/ChoixProduit.h"
#include "produits/Encadre.h"
#include "produits/ProduitWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GrilleLignesProduit::GrilleLignesProduit(ProduitWindow *etat, const QStringList &milieu, const QString &vide,
                                         QString nomRetirer, QWidget *parent)
    : QWidget(parent), m_etat(etat), m_nomRetirer(std::move(nomRetirer))
{
    m_pile = new QVBoxLayout(this);
    m_pile->setContentsMargins(0, 0, 0, 0);
    m_pile->setSpacing(4);
    m_grille = new QGridLayout;
    m_grille->setHorizontalSpacing(8);
    m_grille->setVerticalSpacing(4);
    QList<int> centrees;
    // The middle columns follow reference and designation: with two titles, columns 2 and 3 are
    // centred and the button falls in column 4.
    for (int i = 0; i < milieu.size(); ++i)
        centrees.append(2 + i);
    Encadre::entetesLignes(m_grille, QStringList{u"Référence"_s, u"Désignation"_s} + milieu, centrees, this);
    m_pile->addLayout(m_grille);
    m_vide = new QLabel(vide, this);
    rendreSecondaire(m_vide);
    m_pile->addWidget(m_vide);
    m_choix = new ChoixProduit(etat->monnaie(), this);
    m_choix->setSociete(etat->societe());
}

void GrilleLignesProduit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_etat)
        m_etat->chargerCatalogue();
}

QToolButton *GrilleLignesProduit::boutonRetirer(int ligne) const
{
    return ligne >= 0 && ligne < m_rangs.size() ? m_rangs.at(ligne).retirer : nullptr;
}

// The remove button counts as the last cell of its row. Indexes out of range give null, which
// texte() turns into an empty string.
QWidget *GrilleLignesProduit::cellule(int ligne, int colonne) const
{
    if (ligne < 0 || ligne >= m_rangs.size() || colonne < 0 || colonne >= m_rangs.at(ligne).cellules.size())
        return nullptr;
    return m_rangs.at(ligne).cellules.at(colonne);
}

QString GrilleLignesProduit::texte(int ligne, int colonne) const
{
    QWidget *w = cellule(ligne, colonne);
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return {};
}

void GrilleLignesProduit::installerLignes(const QList<LigneBrute> &lignes)
{
    m_vide->setVisible(lignes.isEmpty());
    if (m_installe && lignes == m_lignes)
        return;
    m_installe = true;
    m_lignes = lignes;
    // deleteLater acts once control is back in the event loop, so the old cells are hidden now to
    // keep them from showing under the new ones.
    for (const Rang &r : std::as_const(m_rangs))
        for (QWidget *w : r.cellules) {
            w->hide();
            w->deleteLater();
        }
    m_rangs.clear();
    for (int i = 0; i < lignes.size(); ++i) {
        const LigneBrute &l = lignes.at(i);
        Rang r;
        auto *reference = new QLabel(l.texte(u"Référence"_s), this);
        reference->setTextFormat(Qt::PlainText);
        auto *designation = new QLabel(l.texte(u"Désignation"_s), this);
        designation->setTextFormat(Qt::PlainText);
        designation->setMaximumWidth(300);
        r.cellules = {reference, designation};
        r.cellules.append(cellulesMilieu(l, i));
        r.retirer = new QToolButton(this);
        r.retirer->setIcon(Icones::icone(u"minus.circle"_s));
        r.retirer->setAutoRaise(true);
        r.retirer->setAccessibleName(m_nomRetirer);
        r.retirer->setToolTip(m_nomRetirer);
        // The identifier is captured instead of the row number, so the button still names its own
        // line if positions change.
        connect(r.retirer, &QToolButton::clicked, this, [this, id = l.id()] { retirer(id); });
        r.cellules.append(r.retirer);
        const qsizetype dernier = r.cellules.size() - 1;
        for (int c = 0; c < r.cellules.size(); ++c)
            m_grille->addWidget(r.cellules.at(c), i + 2, c,
                                c >= 2 && c < dernier ? Qt::AlignCenter : Qt::AlignLeft);
        m_rangs.append(r);
    }
}

#include "moc_GrilleLignesProduit.cpp"
