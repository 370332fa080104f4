/*
 * Builds a record window's toolbar and keeps its buttons, their keys and the save published to the
 * window in step with the state the window sets. Apart from definirActions(), the setters store
 * their value and go through actualiser(), which works out again all that is shown and ends with
 * publier(). The buttons read the window's functions from the members at the time of the click, so
 * replacing a function needs no new connection.
 */
#include "gestion/BarreOutilsFiche.h"

#include "commun/BoutonAvecHover.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/ValeursFocalisees.h"
#include "gestion/SaisieFigee.h"
#include "gestion/SeparationBarre.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>

namespace {

QWidget *zone(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return w;
}

// Swaps the widget a zone holds and deletes the old one; null just empties the zone. The test for
// the same widget has to come first, or it would be deleted and then added. courant is a QPointer,
// so a widget destroyed elsewhere already reads as null here.
void placer(QWidget *zone, QPointer<QWidget> &courant, QWidget *nouveau)
{
    if (courant == nouveau)
        return;
    delete courant;
    courant = nouveau;
    if (!nouveau)
        return;
    zone->layout()->addWidget(nouveau);
    // At once, not on the next turn of the event loop; a widget the window hid stays hidden.
    if (!nouveau->testAttribute(Qt::WA_WState_ExplicitShowHide))
        nouveau->show();
}

} // namespace

BarreOutilsFiche::BarreOutilsFiche(const QString &nomElement, QWidget *parent)
    : QToolBar(parent), m_nomElement(nomElement)
{
    setObjectName(QStringLiteral("barreOutilsFiche"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    m_enregistrer = new BoutonAvecHover(
        BoutonAvecHover::StyleHover::standard,
        [this] {
            if (m_action)
                m_action();
        },
        {QStringLiteral("Enregistrer"), Icones::icone(QStringLiteral("sauver"))}, this);
    m_enregistrer->setObjectName(QStringLiteral("enregistrer"));
    m_enregistrer->setToolTip(QStringLiteral("Enregistrer et fermer ") + nomElement.toLower() +
                              QStringLiteral(" (") + Raccourcis::texte(Commande::enregistrer) +
                              u')');
    // During a save the wheel takes the icon's place; the button keeps its size.
    m_indicateur = new IndicateurActivite(m_enregistrer, 16);
    // The wheel is in no layout, so it is centred by hand: a button 40 wide and a wheel 16 wide
    // put it at x 12.
    m_indicateur->move((m_enregistrer->width() - m_indicateur->width()) / 2,
                       (m_enregistrer->height() - m_indicateur->height()) / 2);
    // Clicks that land on the wheel go through to the button under it.
    m_indicateur->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicateur->hide();
    addWidget(m_enregistrer);

    // The blank widget takes all the spare width and so pushes what follows to the trailing edge.
    auto *ressort = new QWidget(this);
    ressort->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(ressort);

    m_zoneActions = zone(this);
    addWidget(m_zoneActions);
    // In a QToolBar an added widget is shown and hidden through the action addWidget() returns,
    // not through the widget, so these actions are kept for actualiser().
    m_sepImpression = addWidget(new SeparationBarre(this));
    m_zoneImpression = zone(this);
    m_placeImpression = addWidget(m_zoneImpression);
    m_sepNavigation = addWidget(new SeparationBarre(this));

    m_rangNavigation = new QWidget(this);
    auto *rang = new QHBoxLayout(m_rangNavigation);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(8);
    struct Description
    {
        Commande commande;
        const char *symbole;
        QString titre;
        std::function<void()> Deplacements::*membre;
    };
    const Description descriptions[] = {
        {Commande::fichePremiere, "backward.end", QStringLiteral("Début"), &Deplacements::premier},
        {Commande::fichePrecedente, "chevron.left", nomElement + QStringLiteral(" précédent"),
         &Deplacements::precedent},
        {Commande::ficheSuivante, "chevron.right", nomElement + QStringLiteral(" suivant"),
         &Deplacements::suivant},
        {Commande::ficheDerniere, "forward.end", QStringLiteral("Fin"), &Deplacements::dernier},
    };
    for (const Description &d : descriptions) {
        // A pointer to member names the step, not the function it holds now: after a new
        // definirDeplacements() the same button and key call the new function, and an empty one
        // does nothing.
        const auto membre = d.membre;
        const auto aller = [this, membre] {
            if (const auto &f = m_deplacements.*membre)
                f();
        };
        auto *b = new BoutonAvecHover(BoutonAvecHover::StyleHover::standard, aller,
                                      {d.titre, Icones::icone(QLatin1String(d.symbole))},
                                      m_rangNavigation);
        b->setToolTip(d.titre + QStringLiteral(" (") + Raccourcis::texte(d.commande) + u')');
        rang->addWidget(b);
        // The action has no key yet; the call to actualiser() at the end of the constructor binds
        // it if the step is possible.
        auto *raccourci = new QAction(b);
        raccourci->setShortcutContext(Qt::WindowShortcut);
        connect(raccourci, &QAction::triggered, b, aller);
        b->addAction(raccourci);
        m_pas.append(Pas{d.commande, b, raccourci, membre});
    }
    m_placeNavigation = addWidget(m_rangNavigation);
    actualiser();
}

void BarreOutilsFiche::definirEtat(bool modifiee, bool enregistrement)
{
    m_modifiee = modifiee;
    m_enCours = enregistrement;
    actualiser();
}

void BarreOutilsFiche::definirActionsLibres(bool libres)
{
    if (libres == m_actionsLibres)
        return;
    m_actionsLibres = libres;
    actualiser();
}

void BarreOutilsFiche::definirEnregistrer(std::function<void()> enregistrer)
{
    m_action = std::move(enregistrer);
    actualiser();
}

void BarreOutilsFiche::definirNavigation(bool navigation, bool afficheExtremes)
{
    m_navigation = navigation;
    m_extremes = afficheExtremes;
    actualiser();
}

void BarreOutilsFiche::definirDeplacements(Deplacements deplacements)
{
    m_deplacements = std::move(deplacements);
    actualiser();
}

void BarreOutilsFiche::definirActions(QWidget *actions)
{
    placer(m_zoneActions, m_actions, actions);
}

void BarreOutilsFiche::definirImpression(QWidget *impression)
{
    placer(m_zoneImpression, m_impression, impression);
    actualiser();
}

BoutonAvecHover *BarreOutilsFiche::boutonNavigation(Commande commande) const
{
    for (const Pas &p : m_pas)
        if (p.commande == commande)
            return p.bouton;
    // A command that is not one of the four steps has no button.
    return nullptr;
}

QList<SeparationBarre *> BarreOutilsFiche::separations() const
{
    QList<SeparationBarre *> r;
    for (QAction *a : {m_sepImpression, m_sepNavigation})
        if (a->isVisible())
            r.append(qobject_cast<SeparationBarre *>(widgetForAction(a)));
    return r;
}

void BarreOutilsFiche::actualiser()
{
    m_enregistrer->setEnabled(m_modifiee && !m_enCours);
    BoutonAvecHover::Label label = m_enregistrer->label();
    label.opacite = m_enCours ? 0 : 1;
    m_enregistrer->definirLabel(label);
    m_indicateur->setVisible(m_enCours);

    // The record's other actions wait for its record as its form does.
    const bool figees = m_enCours || !m_actionsLibres;
    SaisieFigee::appliquer(m_zoneActions, figees);
    SaisieFigee::appliquer(m_zoneImpression, figees);

    // A print widget destroyed by someone else reads as null, so its separator and place are
    // hidden at the next refresh.
    const bool impression = m_impression;
    m_sepImpression->setVisible(impression);
    m_placeImpression->setVisible(impression);
    m_placeNavigation->setVisible(m_navigation);
    for (const Pas &p : std::as_const(m_pas)) {
        const bool extreme =
            p.commande == Commande::fichePremiere || p.commande == Commande::ficheDerniere;
        // With the navigation shown and afficheExtremes false, previous and next appear while
        // first and last stay hidden.
        const bool montre = m_navigation && (m_extremes || !extreme);
        const bool possible = bool(m_deplacements.*(p.membre));
        p.bouton->setVisible(montre);
        p.bouton->setEnabled(possible);
        // The key exists only while the step does.
        p.raccourci->setShortcut(montre && possible ? Raccourcis::sequence(p.commande)
                                                    : QKeySequence());
    }
    publier();
}

void BarreOutilsFiche::publier()
{
    QWidget *fenetre = window();
    // Until it is placed in a window, the toolbar is its own window and has nowhere to publish;
    // event() calls again once it has a parent.
    if (fenetre == this)
        return;
    auto *valeurs = ValeursFenetre::de(fenetre);
    // Starts from what the window already publishes, so the preview, print and mail entries are
    // written back as they were.
    ActionsTraitement t = valeurs->traitements().value_or(ActionsTraitement{});
    const bool actif = m_enregistrer->isEnabled() && m_action;
    // Only the presence of a save is compared. The published function clicks the button, which
    // reads m_action at that moment, so a new save function does not have to be published again.
    if (actif == bool(t.enregistrer) && valeurs->traitements())
        return;
    // The window may keep the function longer than the toolbar lives; the guarded pointer then
    // makes it do nothing.
    QPointer<BarreOutilsFiche> moi(this);
    t.enregistrer = actif ? std::function<void()>([moi] {
        if (moi && moi->m_enregistrer->isEnabled())
            moi->m_enregistrer->click();
    })
                          : std::function<void()>();
    // When no treatment is left the window gets no set at all, rather than a set of empty
    // functions.
    if (!t.enregistrer && !t.apercu && !t.imprimer && !t.mail)
        valeurs->publierTraitements(std::nullopt);
    else
        valeurs->publierTraitements(t);
}

bool BarreOutilsFiche::event(QEvent *e)
{
    // Placed in its window: the save is published there.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        publier();
    return QToolBar::event(e);
}

#include "moc_BarreOutilsFiche.cpp"
