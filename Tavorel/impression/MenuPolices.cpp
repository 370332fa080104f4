/*
 * Fills a tool button's pop-up with fonts and emits the PostScript name of the one picked. The
 * menu is emptied and refilled at each opening, from the stored recent names and the preference as
 * it stands then. The installed families are listed and sorted once, then serve both the menu and
 * the labels. Picking an entry only emits choisie; the button's text changes when definirPolice is
 * called.
 */
#include "impression/MenuPolices.h"

#include "Reglages.h"
#include "commun/TexteMenu.h"

#include <QMenu>
#include <QSet>

using namespace Qt::StringLiterals;

MenuPolices::MenuPolices(QWidget *parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setToolTip(u"Police du texte choisi"_s);
    auto *menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        remplir(*menu);
    });
    setMenu(menu);
    definirPolice(QString());
}

void MenuPolices::definirPolice(const QString &postScript)
{
    m_police = postScript;
    setText(texteMenu(libellePolice(postScript)));
}

void MenuPolices::definirRecentes(const QStringList &recentes)
{
    m_recentes = recentes;
}

const QList<FamillePolice> &MenuPolices::familles()
{
    // A plain comparison of the names: the order a font list shows whatever the locale.
    static const QList<FamillePolice> f = [] {
        QList<FamillePolice> r = famillesInstallees();
        // Stable, so families of the same name keep the order they were listed in.
        std::stable_sort(r.begin(), r.end(),
                         [](const auto &a, const auto &b) { return a.nom < b.nom; });
        return r;
    }();
    return f;
}

QList<FamillePolice> MenuPolices::famillesProposees(const QString &cochees)
{
    const QStringList noms = cochees.split(u'\n', Qt::SkipEmptyParts);
    if (noms.isEmpty())
        return familles();
    const QSet<QString> cochee(noms.cbegin(), noms.cend());
    QList<FamillePolice> r;
    for (FamillePolice f : familles()) {
        // f is a copy: dropping faces from it leaves the shared static list whole.
        f.membres.removeIf([&](const FacePolice &m) { return !cochee.contains(m.ps); });
        if (!f.membres.isEmpty())
            r.append(f);
    }
    return r;
}

QString MenuPolices::libellePolice(const QString &postScript)
{
    // Tested before isEmpty(): a string holding one U+0000 has length 1 and is not empty.
    if (postScript == QString(QChar(0)))
        return u"–"_s;
    if (postScript.isEmpty())
        return u"Police du système"_s;
    for (const FamillePolice &f : familles())
        for (const FacePolice &m : f.membres)
            if (m.ps == postScript)
                return m.style.isEmpty() ? f.nom : f.nom + u' ' + m.style;
    return postScript;
}

void MenuPolices::remplir(QMenu &menu) const
{
    auto *self = const_cast<MenuPolices *>(this);
    // The name is captured by value because the entry is triggered after the loop that built it
    // has ended.
    const auto choix = [self](const QString &nom) {
        return [self, nom] { Q_EMIT self->choisie(nom); };
    };
    menu.addAction(u"Police du système"_s, self, choix(QString()));
    if (!m_recentes.isEmpty()) {
        menu.addSeparator();
        for (const QString &nom : m_recentes)
            menu.addAction(texteMenu(libellePolice(nom)), self, choix(nom));
    }
    menu.addSeparator();
    for (const FamillePolice &f : famillesProposees(Reglages::texte(u"modeles.polices"_s))) {
        // Two faces or more open a submenu of styles; a single face becomes a direct entry under
        // the family name, still emitting that face's PostScript name.
        if (f.membres.size() > 1) {
            QMenu *sous = menu.addMenu(texteMenu(f.nom));
            for (const FacePolice &m : f.membres)
                sous->addAction(texteMenu(m.style), self, choix(m.ps));
        } else {
            menu.addAction(texteMenu(f.nom), self,
                           choix(f.membres.isEmpty() ? f.nom : f.membres.first().ps));
        }
    }
}

#include "moc_MenuPolices.cpp"
