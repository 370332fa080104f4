/*
 * Shows the accounting filter's flags and the balance of the listed entries. A click on a box
 * writes to the filter in GestionState, whose change signal brings the flags back through
 * actualiserFiltres(), so the boxes mirror the shared filter instead of owning a value. definir()
 * takes the listed rows and the account label, and refreshes the balance and the label.
 */
#include "compta/PiedCompta.h"

#include "commun/TexteSecondaire.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "FormatMonnaie.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

PiedCompta::PiedCompta(GestionState &gestion, const AuthViewModel *auth, QWidget *parent)
    : QWidget(parent), m_gestion(gestion), m_auth(auth)
{
    setObjectName(u"piedCompta"_s);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(10, 6, 10, 6);
    l->setSpacing(14);
    const auto caseFiltre = [&](const QString &texte, const QString &aide,
                                bool FiltresCompta::*champ) {
        auto *c = new QCheckBox(texte, this);
        c->setToolTip(aide);
        // Edits a copy of the current filter, so the other criteria survive; an equal value sends
        // no change.
        connect(c, &QCheckBox::toggled, this, [this, champ](bool coche) {
            FiltresCompta f = m_gestion.compta();
            if (f.*champ == coche)
                return;
            f.*champ = coche;
            m_gestion.setCompta(f);
        });
        l->addWidget(c);
        return c;
    };
    m_previsionnel = caseFiltre(u"Prévisionnel"_s, u"Inclure les écritures prévisionnelles"_s,
                                &FiltresCompta::previsionnel);
    m_nonLettrees = caseFiltre(u"Non lettrées"_s, QString(), &FiltresCompta::nonLettrees);
    m_transferees =
        caseFiltre(u"Transférées"_s, u"Seulement les écritures générées depuis la gestion"_s,
                   &FiltresCompta::transferees);
    m_compte = new QLabel(this);
    m_compte->setObjectName(u"compteCompta"_s);
    m_compte->setTextFormat(Qt::PlainText);
    rendreSecondaire(m_compte);
    l->addWidget(m_compte);
    l->addStretch(1);
    m_solde = new QLabel(this);
    m_solde->setObjectName(u"soldeCompta"_s);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setWeight(QFont::DemiBold);
    m_solde->setFont(f);
    l->addWidget(m_solde);
    connect(&m_gestion, &GestionState::comptaChange, this, &PiedCompta::actualiserFiltres);
    actualiserFiltres();
    // Starts on an empty list: a zero balance and no account label.
    definir({}, {}, QString());
}

double PiedCompta::solde(const TableLignes &t, const std::vector<qsizetype> &lignes)
{
    const int credit = t.colonne(u"Crédit"_s);
    const int debit = t.colonne(u"Débit"_s);
    const auto nombre = [&](qsizetype l, int colonne) {
        const TableLignes::Cellule *c = t.cellule(l, colonne);
        return c && c->cas == TableLignes::Cas::nombre ? c->nombre : 0.0;
    };
    double s = 0;
    // Credits of 120.00 and 30.50 with a debit of 100.25 give 50.25.
    for (const qsizetype l : lignes)
        s += nombre(l, credit) - nombre(l, debit);
    // Rounded once, after the sum: binary fractions leave residues, as 0.1 + 0.2 gives
    // 0.30000000000000004, and a tiny negative one would turn a zero balance red in definir().
    return FormatMonnaie::arrondi(s);
}

void PiedCompta::definir(const TableLignes &table, const std::vector<qsizetype> &lignes,
                         const QString &libelleCompte)
{
    m_libelle = libelleCompte;
    const double s = solde(table, lignes);
    const FormatMonnaie format = m_auth ? m_auth->formatMonnaie() : FormatMonnaie::parDefaut();
    m_solde->setText(u"Solde : "_s + format.texte(s));
    // Starts again from the footer's palette, so the red of an earlier negative balance does not
    // stay.
    QPalette p = palette();
    if (s < 0)
        p.setColor(QPalette::WindowText, Qt::red);
    m_solde->setPalette(p);
    actualiserFiltres();
}

void PiedCompta::actualiserFiltres()
{
    const FiltresCompta &f = m_gestion.compta();
    for (const auto &[c, valeur] : {std::pair{m_previsionnel, f.previsionnel},
                                    {m_nonLettrees, f.nonLettrees},
                                    {m_transferees, f.transferees}}) {
        // Without the blocker, setChecked() would emit toggled and enter the handler that writes
        // the filter while the filter is being shown.
        const QSignalBlocker b(c);
        c->setChecked(valeur);
    }
    m_compte->setText(m_libelle.isEmpty() ? QString() : f.compte + u" : "_s + m_libelle);
    m_compte->setVisible(!m_libelle.isEmpty());
}

QString PiedCompta::texteCompte() const
{
    // isHidden() reflects the label's own setVisible(), where isVisible() would also be false
    // while the window is not shown.
    return m_compte->isHidden() ? QString() : m_compte->text();
}

QString PiedCompta::texteSolde() const
{
    return m_solde->text();
}
