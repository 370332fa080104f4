/*
 * Lets the user search a list of tiers and hands the chosen code to a callback. Typing runs
 * `remplir`, which rebuilds the rows through `filtrer`; the current row writes `m_selection`, and
 * the button or a double click passes a code on. `m_selection` outlives each rebuild, so a search
 * does not lose the choice.
 */
#include "banque/ChoixTiersBanque.h"

#include "Pliage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ChoixTiersBanque::ChoixTiersBanque(QList<TiersBanque> tiers, QString courant,
                                   std::function<void(QString)> choisir, QWidget *parent)
    : QDialog(parent), m_tiers(std::move(tiers)), m_selection(std::move(courant)),
      m_choisir(std::move(choisir))
{
    setWindowTitle(u"Choisir un tiers"_s);
    resize(480, 520);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(12);
    auto *titre = new QLabel(u"Choisir un tiers"_s);
    QFont gras = titre->font();
    gras.setWeight(QFont::DemiBold);
    titre->setFont(gras);
    colonne->addWidget(titre);
    m_recherche = new QLineEdit;
    m_recherche->setObjectName(u"recherche"_s);
    m_recherche->setPlaceholderText(u"Rechercher par nom…"_s);
    colonne->addWidget(m_recherche);
    m_liste = new QListWidget;
    m_liste->setObjectName(u"tiers"_s);
    colonne->addWidget(m_liste, 1);
    m_note = new QLabel(u"Affinez la recherche pour voir les autres tiers."_s);
    m_note->setForegroundRole(QPalette::PlaceholderText);
    colonne->addWidget(m_note);
    auto *boutons = new QHBoxLayout;
    auto *annuler = new QPushButton(u"Annuler"_s);
    // Keeps Enter on "Choisir" even when this button's neighbours have the focus.
    annuler->setAutoDefault(false);
    m_choisirBouton = new QPushButton(u"Choisir"_s);
    m_choisirBouton->setDefault(true);
    boutons->addWidget(annuler);
    boutons->addStretch();
    boutons->addWidget(m_choisirBouton);
    colonne->addLayout(boutons);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_choisirBouton, &QPushButton::clicked, this, &ChoixTiersBanque::valider);
    connect(m_recherche, &QLineEdit::textChanged, this, &ChoixTiersBanque::remplir);
    // The item is null when the list loses its current row, as on clearing; the last choice is
    // then kept.
    connect(m_liste, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            m_selection = item->data(Qt::UserRole).toString();
    });
    connect(m_liste, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_choisir(item->data(Qt::UserRole).toString());
    });
    remplir();
}

// Both sides are folded before comparing, so "electricite" finds "Électricité". An empty search
// keeps everything up to the limit.
QList<TiersBanque> ChoixTiersBanque::filtrer(const QList<TiersBanque> &tiers,
                                             const QString &recherche)
{
    QList<TiersBanque> r;
    const QString motif = Pliage::casseEtAccents(recherche);
    for (const TiersBanque &t : tiers) {
        if (r.size() == limite)
            break;
        if (motif.isEmpty() || Pliage::casseEtAccents(t.nom).contains(motif) ||
            Pliage::casseEtAccents(t.code).contains(motif))
            r.append(t);
    }
    return r;
}

void ChoixTiersBanque::remplir()
{
    // Emptying and refilling the list may move the current row and so overwrite `m_selection`; the
    // copy is put back afterwards.
    const QString selection = m_selection;
    const QList<TiersBanque> filtres = filtrer(m_tiers, m_recherche->text());
    m_liste->clear();
    const auto ajouter = [this](const QString &texte, const QString &valeur) {
        auto *item = new QListWidgetItem(texte, m_liste);
        item->setData(Qt::UserRole, valeur);
    };
    ajouter(u"Aucun tiers"_s, QString());
    ajouter(u"Autres"_s, u"Autres"_s);
    for (const TiersBanque &t : filtres)
        ajouter(t.nom, t.code);
    m_selection = selection;
    // If the search hides the selected tiers, no row matches and `m_selection` stays: "Choisir"
    // still hands over the former code.
    for (int i = 0; i < m_liste->count(); ++i)
        if (m_liste->item(i)->data(Qt::UserRole).toString() == selection)
            m_liste->setCurrentRow(i);
    m_note->setVisible(filtres.size() == limite);
}

// Hands over the last choice, or the starting value if nothing was touched; empty stands for
// "Aucun tiers".
void ChoixTiersBanque::valider()
{
    m_choisir(m_selection);
}
