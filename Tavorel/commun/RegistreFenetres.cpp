/*
 * Keeps the declared windows, makes them on demand and remembers which are open. Opening first
 * looks for a live window under the id or an equal value; failing that, it runs the factory, or
 * builds the placeholder, and hands the widget to montrer, which sizes, places and shows it. Open
 * windows are held through QPointer, so a deleted one reads as null and the next request makes a
 * new one. A declaration must come before the first opening.
 */
#include "commun/RegistreFenetres.h"

#include "commun/FenetreAccesseur.h"
#include "commun/PlacementFenetre.h"
#include "commun/TexteSecondaire.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

RegistreFenetres &RegistreFenetres::shared()
{
    // Allocated and not deleted here, so no static destructor runs on it at exit.
    static auto *instance = new RegistreFenetres;
    return *instance;
}

void RegistreFenetres::declarer(const QString &id, const DescriptionScene &description,
                                Fabrique fabrique)
{
    // Creates the entry when the id is new. On a repeated declaration `ouverte` is left alone, so
    // the open window is still found, and the id keeps its place in m_ordre.
    auto &u = m_uniques[id];
    if (!m_ordre.contains(id))
        m_ordre.append(id);
    u.description = description;
    u.fabrique = std::move(fabrique);
}

void RegistreFenetres::remplacerGroupe(std::type_index type, Groupe groupe)
{
    // The list of open windows moves to the new group before the old one is overwritten; otherwise
    // an equal value would open a second window.
    auto it = m_groupes.find(type);
    if (it != m_groupes.end())
        groupe.ouvertes = std::move(it->second.ouvertes);
    m_groupes.insert_or_assign(type, std::move(groupe));
}

bool RegistreFenetres::estDeclaree(const QString &id) const
{
    return m_uniques.count(id) > 0;
}

std::optional<DescriptionScene> RegistreFenetres::description(const QString &id) const
{
    const auto it = m_uniques.find(id);
    if (it == m_uniques.end())
        return std::nullopt;
    return it->second.description;
}

QStringList RegistreFenetres::ids() const
{
    return m_ordre;
}

QWidget *RegistreFenetres::fenetre(const QString &id) const
{
    const auto it = m_uniques.find(id);
    return it == m_uniques.end() ? nullptr : it->second.ouverte.data();
}

QWidget *RegistreFenetres::ouvrir(const QString &id)
{
    auto it = m_uniques.find(id);
    if (it == m_uniques.end())
        return nullptr;
    auto &u = it->second;
    if (u.ouverte) {
        amenerAuPremierPlan(u.ouverte);
        return u.ouverte;
    }
    QWidget *contenu = u.fabrique ? u.fabrique() : creerFenetreBientot(u.description.titre);
    u.ouverte = montrer(contenu, u.description);
    return u.ouverte;
}

QWidget *RegistreFenetres::ouvrirValeur(std::type_index type, const std::any &valeur)
{
    auto it = m_groupes.find(type);
    if (it == m_groupes.end())
        return nullptr;
    auto &g = it->second;
    // Entries of deleted windows go first, so that the loop below brings only live windows to the
    // front.
    g.ouvertes.removeIf([](const auto &p) { return p.second.isNull(); });
    for (const auto &[v, f] : std::as_const(g.ouvertes)) {
        if (g.egal(v, valeur)) {
            amenerAuPremierPlan(f);
            return f;
        }
    }
    QWidget *contenu = g.fabrique ? g.fabrique(valeur) : creerFenetreBientot(g.description.titre);
    QWidget *f = montrer(contenu, g.description);
    // Appending keeps the list oldest first, the order fenetresGroupe returns.
    g.ouvertes.append({valeur, f});
    return f;
}

QList<QWidget *> RegistreFenetres::fenetresGroupe(std::type_index type) const
{
    QList<QWidget *> l;
    const auto it = m_groupes.find(type);
    if (it == m_groupes.end())
        return l;
    for (const auto &p : it->second.ouvertes)
        if (p.second)
            l.append(p.second);
    return l;
}

QWidget *RegistreFenetres::montrer(QWidget *f, const DescriptionScene &d)
{
    f->setAttribute(Qt::WA_DeleteOnClose);
    if (f->windowTitle().isEmpty())
        f->setWindowTitle(d.titre);
    QSize taille = f->size();
    // Equal minimum and maximum mean that setFixedSize was called, as creerFenetreBientot does
    // with 360 by 150.
    if (f->minimumSize() == f->maximumSize()) {
        // A content of its own fixed size (the window that says it is coming) keeps it.
    } else if (d.tailleFixe) {
        f->adjustSize();
        // Takes the larger of both hints in each dimension: 300x100 and 320x80 give 320x100.
        f->setFixedSize(f->sizeHint().expandedTo(f->minimumSizeHint()));
        taille = f->size();
    } else {
        // Set before the size is worked out, because expandedTo below reads it: 400x300 with a
        // minimum of 450x200 gives 450x300.
        if (d.minimumContenu)
            f->setMinimumSize(f->minimumSizeHint());
        if (d.taille.isValid()) {
            taille = tailleFenetre(f, d.taille).expandedTo(f->minimumSize());
            if (d.hauteurContenu)
                taille.setHeight(std::max(taille.height(), f->sizeHint().height()));
        } else {
            f->adjustSize();
            taille = f->size();
        }
    }
    // Placed before show, so the window does not appear elsewhere first.
    PlacementFenetre::placer(f, taille, d.aDroite);
    f->show();
    amenerAuPremierPlan(f);
    Q_EMIT fenetreCreee(f);
    return f;
}

QWidget *RegistreFenetres::creerFenetreBientot(const QString &titre)
{
    auto *f = new QWidget;
    f->setWindowTitle(titre);
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(28, 24, 28, 24);
    l->setSpacing(8);
    auto *nom = new QLabel(titre);
    nom->setTextFormat(Qt::PlainText);
    QFont police = nom->font();
    // Relative to the label's own font: 10 points become 13.
    police.setPointSizeF(police.pointSizeF() * 1.3);
    police.setBold(true);
    nom->setFont(police);
    auto *texte = new QLabel(QStringLiteral("Bientôt disponible"));
    texte->setObjectName(QStringLiteral("texteBientot"));
    texte->setTextFormat(Qt::PlainText);
    rendreSecondaire(texte);
    l->addStretch();
    l->addWidget(nom, 0, Qt::AlignHCenter);
    l->addWidget(texte, 0, Qt::AlignHCenter);
    l->addStretch();
    // This fixed size is what montrer recognizes in order to leave the window's size alone.
    f->setFixedSize(360, 150);
    return f;
}

void amenerAuPremierPlan(QWidget *fenetre)
{
    if (!fenetre)
        return;
    // raise does not restore a minimized window, so that is done first.
    if (fenetre->isMinimized())
        fenetre->showNormal();
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
}

#include "moc_RegistreFenetres.cpp"
