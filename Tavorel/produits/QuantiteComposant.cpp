/*
 * Shows a quantity as French text and, when editing ends, reads it back through
 * ProduitWindow::lireQuantite before calling the save function it was given.
 */
#include "produits/QuantiteComposant.h"

#include "produits/ProduitWindow.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QuantiteComposant::QuantiteComposant(double valeur, std::function<void(double)> enregistrer, QWidget *parent)
    : QLineEdit(parent), m_valeur(valeur), m_enregistrer(std::move(enregistrer))
{
    setFixedWidth(60);
    setAlignment(Qt::AlignRight);
    setAccessibleName(u"Quantité"_s);
    setText(texteQuantite(valeur));
    // Return and the loss of focus alike.
    connect(this, &QLineEdit::editingFinished, this, &QuantiteComposant::valider);
    // textEdited is not emitted by setText, so only the user's typing removes the outline.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (std::exchange(m_invalide, false))
            setStyleSheet(QString());
    });
}

QString QuantiteComposant::texteQuantite(double quantite)
{
    QLocale fr(QLocale::French, QLocale::France);
    fr.setNumberOptions(QLocale::OmitGroupSeparator);
    // The shortest form that reads back to the same number: 1234.5 gives "1234,5" and 2 gives "2".
    return fr.toString(quantite, 'f', QLocale::FloatingPointShortest);
}

void QuantiteComposant::valider()
{
    const std::optional<double> n = ProduitWindow::lireQuantite(text());
    m_invalide = !n;
    setStyleSheet(m_invalide ? u"QLineEdit { border: 1px solid #d72626; }"_s : QString());
    // m_valeur is the quantity given at construction, so leaving the field untouched saves
    // nothing.
    if (n && *n != m_valeur && m_enregistrer)
        m_enregistrer(*n);
}

#include "moc_QuantiteComposant.cpp"
