/*
 * Shows a product's components with their quantity and stock, above a row for adding one. The data
 * lives in the ProduitWindow: the handlers here pass edits and requests to it, and its change
 * signal runs actualiser, which rewrites the rows and the input fields from it. The widgets
 * therefore keep no state of their own that must survive a refresh.
 */
#include "produits/CompositionProduit.h"

#include "commun/TexteSecondaire.h"
#include "produits/ChoixProduit.h"
#include "produits/ProduitWindow.h"
#include "produits/QuantiteComposant.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CompositionProduit::CompositionProduit(ProduitWindow *etat, QWidget *parent)
    : GrilleLignesProduit(etat, {u"Qté"_s, u"Stock"_s}, u"Aucun composant"_s, u"Retirer le composant"_s, parent)
{
    setMinimumWidth(540);
    auto *ajout = new QHBoxLayout;
    ajout->setSpacing(6);
    m_choix->setFixedWidth(180);
    connect(m_choix, &ChoixProduit::referenceChange, this, [this](const QString &t) {
        if (m_etat)
            m_etat->referenceComposant = t;
    });
    connect(m_choix, &ChoixProduit::produitChoisi, this, [this](const LigneBrute &p) {
        if (m_etat)
            m_etat->choisirComposant(p);
    });
    ajout->addWidget(m_choix);
    m_quantite = new QLineEdit(this);
    m_quantite->setPlaceholderText(u"Qté"_s);
    m_quantite->setAccessibleName(u"Qté"_s);
    m_quantite->setFixedWidth(50);
    m_quantite->setAlignment(Qt::AlignRight);
    // textEdited fires for the user's typing only, so the setText in actualiser does not come back
    // through here.
    connect(m_quantite, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_etat)
            m_etat->ecrireQuantiteComposant(t);
    });
    ajout->addWidget(m_quantite);
    m_ajouter = new QPushButton(u"Ajouter"_s, this);
    connect(m_ajouter, &QPushButton::clicked, this, [this] {
        if (m_etat)
            m_etat->lancer(m_etat->ajouterComposant());
    });
    ajout->addWidget(m_ajouter);
    ajout->addStretch(1);
    m_pile->addLayout(ajout);

    connect(etat, &ProduitWindow::change, this, &CompositionProduit::actualiser);
    // The signal reports later changes only, so the first fill is made here, once every widget
    // that actualiser touches exists.
    actualiser();
}

QuantiteComposant *CompositionProduit::quantite(int ligne) const
{
    // Null when that cell holds no QuantiteComposant.
    return qobject_cast<QuantiteComposant *>(cellule(ligne, 2));
}

QList<QWidget *> CompositionProduit::cellulesMilieu(const LigneBrute &l, int)
{
    const auto q = l.valeur(u"Quantité"_s);
    // The callback holds a guarded pointer and its own copy of the row, so an edit arriving after
    // the window is gone does nothing. A missing or non-numeric quantity is shown as 0.
    QPointer<ProduitWindow> etat(m_etat);
    auto *quantite = new QuantiteComposant(q && q->estNombre() ? q->nombre() : 0,
                                           [etat, l](double n) {
                                               if (etat)
                                                   etat->modifierQuantite(l, n);
                                           },
                                           this);
    const auto s = l.valeur(u"Stock"_s);
    auto *stock = new QLabel(QuantiteComposant::texteQuantite(s && s->estNombre() ? s->nombre() : 0), this);
    rendreSecondaire(stock);
    // Digits of one width, so that the stocks line up.
    QFont chiffres = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font brings its own size; the label's is read after rendreSecondaire so
    // that any size set there is kept.
    chiffres.setPointSizeF(stock->font().pointSizeF());
    stock->setFont(chiffres);
    // Same order as the "Qté" and "Stock" titles given to the base class.
    return {quantite, stock};
}

void CompositionProduit::retirer(qint64 ligne)
{
    if (m_etat)
        m_etat->lancer(m_etat->retirerComposant(ligne));
}

void CompositionProduit::actualiser()
{
    if (!m_etat)
        return;
    const ProduitWindow &e = *m_etat;
    installerLignes(e.composants());
    // Set before the reference, since writing the reference can start a search in a focused field,
    // and that search reads this catalogue.
    m_choix->setCatalogue(e.catalogue());
    m_choix->setReference(e.referenceComposant);
    // While the user types, the window's text normally matches already; skipping the write leaves
    // the cursor where it is, for instance in the middle of "125".
    if (m_quantite->text() != e.quantiteComposant)
        m_quantite->setText(e.quantiteComposant);
    m_quantite->setStyleSheet(e.quantiteComposantInvalide ? u"QLineEdit { border: 1px solid #d72626; }"_s
                                                           : QString());
    // Depends on a chosen component, not on the text: a reference typed in full does not enable
    // the button by itself.
    m_ajouter->setEnabled(e.composantChoisi.has_value());
}

#include "moc_CompositionProduit.cpp"
