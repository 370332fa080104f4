/*
 * Shows the description in one of two forms and rebuilds its content when the stored text calls
 * for the other. `construire` makes the plain field or the styled editor, and `actualiser`, run on
 * each `change` of the state, either rebuilds or reloads the form in place. Edits travel back
 * through the two lambdas, which write to the state. The text last given to or received from the
 * editor is remembered, so a refresh can tell an echo of the user's typing from a new value.
 */
#include "produits/DescriptifProduit.h"

#include "commun/TexteSecondaire.h"
#include "gestion/ZoneTexte.h"
#include "impression/EditeurHTML.h"
#include "impression/FormatHTML.h"
#include "produits/ProduitWindow.h"

#include <QLabel>
#include <algorithm>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString colonne = u"Descriptif"_s;

// The editor reads a value without any tag as plain text: the escaped kept tags of a one-line
// description need a tag around them to show as "<t>" rather than as "&lt;t&gt;".
QString pourEditeur(const QString &texte)
{
    QString html = ProduitWindow::texteVersHTML(texte);
    // Line ends are unified before the comparison: "a\r\nb" is compared as "a\nb", so a mere
    // difference of line ends does not count as a conversion and adds no span.
    QString n = texte;
    n.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    if (html != n && !FormatHTML::estHTML(html))
        html = u"<span>"_s + html + u"</span>"_s;
    return html;
}

} // namespace

DescriptifProduit::DescriptifProduit(ProduitWindow *etat, QWidget *parent) : QWidget(parent), m_etat(etat)
{
    m_pile = new QVBoxLayout(this);
    m_pile->setContentsMargins(0, 0, 0, 0);
    construire(ProduitWindow::descriptifBrut(etat->valeur(colonne)));
    connect(etat, &ProduitWindow::change, this, &DescriptifProduit::actualiser);
}

void DescriptifProduit::construire(bool brut)
{
    // The old content is hidden at once and deleted from the event loop, because this may run
    // inside a signal that one of its own widgets emitted.
    if (m_contenu) {
        m_contenu->hide();
        m_contenu->deleteLater();
    }
    m_brut = brut;
    m_contenu = new QWidget(this);
    auto *v = new QVBoxLayout(m_contenu);
    v->setContentsMargins(0, 0, 0, 0);
    const QString texte = m_etat->valeur(colonne);
    if (brut) {
        v->setSpacing(6);
        m_avertissement = new QLabel(u"Ce descriptif contient du HTML que l'éditeur stylé ne sait pas réécrire "
                                     "(tableau, image, titre, collage Word…) : édition en texte brut."_s,
                                     m_contenu);
        m_avertissement->setTextFormat(Qt::PlainText);
        m_avertissement->setWordWrap(true);
        QFont f = m_avertissement->font();
        f.setPointSizeF(12);
        m_avertissement->setFont(f);
        rendreSecondaire(m_avertissement);
        v->addWidget(m_avertissement);
        // Same deduction as in `definirHauteur`: with the initial height of 200 the field gets
        // 178, and a height under 22 gives 0, not a negative size.
        m_zone = new ZoneTexte(m_contenu, std::max(0, m_hauteur - 22));
        m_zone->setAccessibleName(colonne);
        m_zone->definirTexte(m_etat->texteMultiligne(colonne));
        connect(m_zone, &ZoneTexte::texteChange, this, [this](const QString &t) {
            if (m_etat)
                m_etat->ecrireMultiligne(colonne, t);
        });
        v->addWidget(m_zone);
    } else {
        // A fresh editor each time: its own toolbar state, its palette closed.
        m_editeur = new EditeurHTML(false, 90, m_contenu);
        m_editeur->setMinimumHeight(std::max(0, m_hauteur - 36));
        m_editeur->setAccessibleName(colonne);
        m_stocke = texte;
        m_editeur->setHtml(pourEditeur(texte));
        connect(m_editeur, &EditeurHTML::htmlChange, this, [this](const QString &html) {
            if (!m_etat)
                return;
            // Remembered before the state is told: a `change` emitted by the save then finds the
            // same text in `actualiser` and leaves the document, and the cursor in it, alone.
            m_stocke = ProduitWindow::htmlVersTexte(html);
            m_etat->enregistrerHTMLDescriptif(html);
        });
        v->addWidget(m_editeur);
    }
    m_pile->addWidget(m_contenu);
}

void DescriptifProduit::actualiser()
{
    if (!m_etat)
        return;
    const QString texte = m_etat->valeur(colonne);
    const bool brut = ProduitWindow::descriptifBrut(texte);
    // A change of form reads the value again in `construire`, so nothing is left to refresh
    // afterwards.
    if (brut != m_brut) {
        construire(brut);
        return;
    }
    if (m_zone) {
        m_zone->definirTexte(m_etat->texteMultiligne(colonne));
    } else if (m_editeur && texte != m_stocke) {
        m_stocke = texte;
        m_editeur->setHtml(pourEditeur(texte));
    }
}

void DescriptifProduit::definirHauteur(int disponible)
{
    if (disponible == m_hauteur)
        return;
    m_hauteur = disponible;
    if (m_zone)
        m_zone->setFixedHeight(std::max(0, m_hauteur - 22));
    if (m_editeur)
        m_editeur->setMinimumHeight(std::max(0, m_hauteur - 36));
}

#include "moc_DescriptifProduit.cpp"
