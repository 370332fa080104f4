/*
 * Ties the grid of associated products to the window's state. User actions leave as coroutines
 * given to the state's lancer, and what is displayed comes back through its change signal, which
 * runs actualiser. The picker's text is held in the state as referenceAssocie, which is how
 * ajouterAssocie can empty the field from there.
 */
#include "produits/ProduitsAssocies.h"

#include "produits/ChoixProduit.h"
#include "produits/ProduitWindow.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ProduitsAssocies::ProduitsAssocies(ProduitWindow *etat, QWidget *parent)
    : GrilleLignesProduit(etat, {u"Indispensable"_s}, u"Aucun produit associé"_s,
                          u"Retirer le produit associé"_s, parent)
{
    setMinimumWidth(360);
    m_choix->setFixedWidth(220);
    connect(m_choix, &ChoixProduit::referenceChange, this, [this](const QString &t) {
        if (m_etat)
            m_etat->referenceAssocie = t;
    });
    connect(m_choix, &ChoixProduit::produitChoisi, this, [this](const LigneBrute &p) {
        if (m_etat)
            m_etat->lancer(m_etat->ajouterAssocie(p));
    });
    m_pile->addWidget(m_choix);
    connect(etat, &ProduitWindow::change, this, &ProduitsAssocies::actualiser);
    // The signal only reports later changes, so the first fill is done by hand.
    actualiser();
}

QCheckBox *ProduitsAssocies::caseIndispensable(int ligne) const
{
    // Column 2 is where the box sits in the grid; the cast gives null if the cell holds another
    // widget or none.
    return qobject_cast<QCheckBox *>(cellule(ligne, 2));
}

QList<QWidget *> ProduitsAssocies::cellulesMilieu(const LigneBrute &l, int index)
{
    // Only the boolean true marks a line: 1 or "Oui" do not.
    const auto val = l.valeur(u"Indispensable"_s);
    auto *c = new QCheckBox(this);
    c->setAccessibleName(u"Indispensable"_s);
    c->setChecked(val && val->estBooleen() && val->booleen());
    QPointer<ProduitWindow> etat(m_etat);
    // The clicked signal comes from the user and not from setChecked, so putting the box back
    // below does not start a second request.
    connect(c, &QCheckBox::clicked, this, [this, etat, index, id = l.id()](bool coche) {
        if (!etat)
            return;
        // The box shows the stored value until the reload brings the new one.
        if (QCheckBox *b = caseIndispensable(index))
            b->setChecked(!coche);
        etat->lancer(etat->changerIndispensable(id, coche));
    });
    return {c};
}

void ProduitsAssocies::retirer(qint64 ligne)
{
    if (m_etat)
        m_etat->lancer(m_etat->retirerAssocie(ligne));
}

void ProduitsAssocies::actualiser()
{
    if (!m_etat)
        return;
    const ProduitWindow &e = *m_etat;
    installerLignes(e.associes());
    m_choix->setCatalogue(e.catalogue());
    // Keeps the product being edited out of its own picker.
    m_choix->setProduitExclu(e.idCourant);
    m_choix->setReference(e.referenceAssocie);
}

#include "moc_ProduitsAssocies.cpp"
