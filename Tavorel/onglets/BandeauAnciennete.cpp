/*
 * Builds a fixed row of amount columns, one per age bracket plus a total, and fills it on demand.
 * The constructor creates the labels once and keeps the amount ones in m_montants, in bracket
 * order with the total last. definir() writes to them by that position alone, and montants() reads
 * the same labels back, so it returns empty texts until definir() has run.
 */
#include "onglets/BandeauAnciennete.h"

#include "commun/TexteSecondaire.h"

#include "FormatMonnaie.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BandeauAnciennete::BandeauAnciennete(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"bandeauAnciennete"_s);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(12, 6, 12, 6);
    l->setSpacing(0);
    auto *titre = new QLabel(u"Soldes :"_s, this);
    titre->setFixedWidth(104);
    titre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titre->setContentsMargins(0, 0, 8, 0);
    l->addWidget(titre);
    QStringList libelles;
    for (const SoldesAnciennete::Tranche &t : SoldesAnciennete::tranches())
        libelles.append(t.libelle);
    // Added after the brackets, which makes the last column the total for the loop below and for
    // definir().
    libelles.append(u"Total"_s);
    for (qsizetype i = 0; i < libelles.size(); ++i) {
        auto *trait = new QFrame(this);
        trait->setFrameShape(QFrame::VLine);
        trait->setFixedHeight(29);
        l->addWidget(trait);
        auto *colonne = new QWidget(this);
        colonne->setFixedWidth(120);
        auto *pile = new QVBoxLayout(colonne);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(2);
        auto *montant = new QLabel(colonne);
        montant->setAlignment(Qt::AlignCenter);
        if (i == libelles.size() - 1) {
            QFont f = montant->font();
            f.setWeight(QFont::DemiBold);
            montant->setFont(f);
        }
        auto *libelle = new QLabel(libelles.at(i), colonne);
        libelle->setAlignment(Qt::AlignCenter);
        QFont petite = libelle->font();
        // Scales the inherited size, so the caption follows the application font: 10.5 points
        // become 9.
        petite.setPointSizeF(petite.pointSizeF() * 12 / 14);
        libelle->setFont(petite);
        rendreSecondaire(libelle);
        pile->addWidget(montant);
        pile->addWidget(libelle);
        l->addWidget(colonne);
        m_montants.append(montant);
    }
    l->addStretch(1);
}

void BandeauAnciennete::definir(const SoldesAnciennete::Totaux &totaux,
                                const FormatMonnaie &format)
{
    // Relies on there being no more totals than brackets listed by SoldesAnciennete::tranches(),
    // from which the labels were made; a further one would land on the total's label or past the
    // end.
    for (std::size_t i = 0; i < totaux.tranches.size(); ++i)
        m_montants.at(qsizetype(i))->setText(format.texte(totaux.tranches[i], true));
    m_montants.last()->setText(format.texte(totaux.total, true));
}

QStringList BandeauAnciennete::montants() const
{
    QStringList r;
    for (const QLabel *l : m_montants)
        r.append(l->text());
    return r;
}
