/*
 * Pairs the typed text with the number an entry line stores. Each edit passes through saisi(),
 * which reads the text with lire(), updates the value and the red marking, then emits
 * valeurSaisie(). Amounts coming from outside enter by definirValeur(), which emits nothing and
 * touches the text only when it must.
 */
#include "compta/ChampMontantSaisie.h"

#include <QFontDatabase>

#include <cmath>

using namespace Qt::StringLiterals;

ChampMontantSaisie::ChampMontantSaisie(double valeur, FormatMonnaie monnaie, QWidget *parent)
    : QLineEdit(parent), m_monnaie(std::move(monnaie)), m_valeur(valeur)
{
    setAlignment(Qt::AlignRight);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(font().pointSizeF());
    setFont(f);
    setText(m_monnaie.nombre(m_valeur, true));
    connect(this, &QLineEdit::textEdited, this, &ChampMontantSaisie::saisi);
    connect(this, &QLineEdit::returnPressed, this, &ChampMontantSaisie::valider);
}

std::optional<double> ChampMontantSaisie::lire(const FormatMonnaie &monnaie, const QString &texte)
{
    // An empty field is a readable 0, not an error; nullopt is kept for text that is no finite
    // number.
    if (texte.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> lu = monnaie.montantExact(texte);
    if (!lu || !std::isfinite(*lu))
        return std::nullopt;
    const double v = FormatMonnaie::arrondi(*lu);
    return v < 0 ? 0.0 : v;
}

void ChampMontantSaisie::saisi(const QString &texte)
{
    const std::optional<double> lu = lire(m_monnaie, texte);
    const double avant = m_valeur;
    m_lisible = lu.has_value();
    m_valeur = lu.value_or(0);
    // A minus typed before an amount stores 0: the text, which still reads as the negative
    // amount, no longer says what the line holds, so it gives way to the stored 0.
    const std::optional<double> brut = m_monnaie.montantExact(texte);
    // With 5 stored and a minus put in front, lire() gives 0 while brut is -5: the two differ, so
    // the text is rewritten. When 0 was already stored, the text is left as typed.
    if (m_valeur != avant && m_lisible && brut && FormatMonnaie::arrondi(*brut) != m_valeur)
        setText(m_monnaie.nombre(m_valeur, true));
    peindreLisibilite();
    Q_EMIT valeurSaisie(m_valeur, m_lisible);
}

void ChampMontantSaisie::definirValeur(double valeur)
{
    m_valeur = valeur;
    // Text that already expresses the amount is kept, so setting back the value just typed does
    // not reformat it under the cursor. An unreadable text counts as 0: setting 0 leaves it in
    // red, setting 8 replaces it and clears the red.
    if (lire(m_monnaie, text()).value_or(0) == valeur && (m_lisible || valeur == 0))
        return;
    setText(m_monnaie.nombre(valeur, true));
    m_lisible = true;
    peindreLisibilite();
}

void ChampMontantSaisie::peindreLisibilite()
{
    setStyleSheet(m_lisible ? QString() : u"color: #c0392b"_s);
    setToolTip(m_lisible ? QString() : u"Montant illisible"_s);
}

#include "moc_ChampMontantSaisie.cpp"
