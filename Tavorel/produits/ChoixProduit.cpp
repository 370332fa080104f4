/*
 * Joins a line edit, a product search and the list of proposals. A text change with the focus in
 * the field filters the held catalogue; a chosen row is only emitted, and the caller decides what
 * to write back. m_enChoix links the two paths, so that this write does not start a new search.
 */
#include "produits/ChoixProduit.h"

#include "produits/ListeSuggestionsProduits.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

ChoixProduit::ChoixProduit(FormatMonnaie monnaie, QWidget *parent)
    : QWidget(parent), m_champ(new QLineEdit(this)), m_suggestions(new SuggestionsProduits(this))
{
    auto *rang = new QHBoxLayout(this);
    rang->setContentsMargins(0, 0, 0, 0);
    m_champ->setPlaceholderText(u"Référence produit"_s);
    rang->addWidget(m_champ);
    setFocusProxy(m_champ);
    m_liste = new ListeSuggestionsProduits(
        m_suggestions, std::move(monnaie), [this](const LigneBrute &l) { choisir(l); }, m_champ,
        ListeSuggestionsProduits::Clavier::choixProduit);
    m_liste->rouvrir = [this] { chercher(m_champ->text()); };
    connect(m_champ, &QLineEdit::textChanged, this, &ChoixProduit::texteChange);
    connect(m_suggestions, &SuggestionsProduits::propositionsChange, this,
            &ChoixProduit::suivreStocks);
}

ChoixProduit::~ChoixProduit() = default;

void ChoixProduit::setCatalogue(std::shared_ptr<const SuggestionsProduits::Catalogue> catalogue)
{
    // Only stored: proposals already listed stay until the next search.
    m_catalogue = std::move(catalogue);
}

QString ChoixProduit::reference() const
{
    return m_champ->text();
}

void ChoixProduit::setReference(const QString &reference)
{
    // setText would move the cursor and clear the undo history even for the same text.
    if (reference != m_champ->text())
        m_champ->setText(reference);
}

void ChoixProduit::reprendreFocus()
{
    m_champ->setFocus(Qt::OtherFocusReason);
}

void ChoixProduit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget is shown again after each hide; the second flag keeps later shows from taking the
    // focus back.
    if (m_focusInitial && !m_focusInitialFait) {
        m_focusInitialFait = true;
        QTimer::singleShot(150, this, [this] { reprendreFocus(); });
    }
}

void ChoixProduit::texteChange(const QString &texte)
{
    // The write that follows a choice of another reference must not reopen the list.
    if (m_champ->hasFocus() && !m_enChoix)
        chercher(texte);
    else
        m_enChoix = false;
    Q_EMIT referenceChange(texte);
}

void ChoixProduit::chercher(const QString &texte)
{
    if (m_catalogue)
        m_suggestions->filtrer(texte, *m_catalogue, m_horsCatalogueExclus, m_exclu);
    else
        m_suggestions->filtrer(texte, QList<LigneBrute>(), m_horsCatalogueExclus, m_exclu);
}

void ChoixProduit::choisir(const LigneBrute &produit)
{
    // The list has already closed and emptied itself.
    m_enChoix = produit.texte(u"Référence"_s) != m_champ->text();
    // The flag is set before the signal because the caller may write during it. With "AB" typed
    // and "AB12" chosen, that write reaches texteChange, which skips the search and clears the
    // flag. If the field already reads "AB12", no change would come to clear it, so it stays
    // false.
    Q_EMIT produitChoisi(produit);
}

void ChoixProduit::suivreStocks()
{
    QList<qint64> ids;
    for (const LigneBrute &l : m_suggestions->propositions())
        ids.append(l.id());
    // Order counts: 4, 7 then 7, 4 makes a new request, while typing that leaves the same
    // proposals makes none.
    if (ids == m_idsStocks)
        return;
    m_idsStocks = ids;
    // A newer call supersedes a pending one, even for no proposals at all.
    m_suggestions->chargerStocks(m_societe);
}

#include "moc_ChoixProduit.cpp"
