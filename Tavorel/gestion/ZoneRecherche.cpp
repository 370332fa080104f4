/*
 * Builds the search area for the active tab and keeps it in step with GestionState. A tab change
 * makes reconstruire() throw the whole content away and build it again, while the other signals
 * only refresh controls that already exist. What the user enters goes to GestionState through its
 * setters, and its signals bring changes back to the controls. Accounting tabs get a reduced
 * search column, Répertoire adds a contacts column, and the remaining tabs add a filter column and
 * a filter bar.
 */
#include "gestion/ZoneRecherche.h"

#include "gestion/ChampRechercheBarre.h"
#include "gestion/PersonnaliseeEtTexte.h"
#include "gestion/PickerPeriodeCompact.h"

#include "commun/Icones.h"
#include "commun/RegistreFenetres.h"
#include "listes/ChampsParTable.h"
#include "listes/ColonneSpec.h"
#include "listes/CriteresView.h"
#include "listes/FiltresOngletView.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QToolButton *boutonSymbole(QWidget *parent, const char *nom, const QString &symbole,
                           const QString &aide)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(nom));
    b->setIcon(Icones::icone(symbole));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setToolTip(aide);
    b->setMinimumSize(28, 26);
    return b;
}

QVBoxLayout *colonne(QWidget *parent, QHBoxLayout *rangee, const char *nom)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(nom));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    // Aligned to the top, so columns of different heights start on the same line.
    rangee->addWidget(w, 0, Qt::AlignTop);
    return l;
}

} // namespace

ZoneRecherche::ZoneRecherche(GestionState &gestion, AuthViewModel *auth, Vues vues,
                             QWidget *parent)
    : QWidget(parent), m_gestion(gestion), m_auth(auth), m_vues(std::move(vues))
{
    setObjectName(u"zoneRecherche"_s);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 8);
    // Needs the layout made just above, since reconstruire() adds the content through layout().
    reconstruire();
    connect(&gestion, &GestionState::ongletActifChange, this, &ZoneRecherche::reconstruire);
    connect(&gestion, &GestionState::texteChange, this, [this](const QString &t) {
        if (m_champ)
            m_champ->definirTexte(t);
    });
    connect(&gestion, &GestionState::demandeFocusRechercheChange, this, [this](int n) {
        if (m_champ)
            m_champ->definirFocus(n);
    });
    // Filters can change from outside these controls, for instance by the eraser button, so the
    // period picker and the text filters read them again.
    connect(&gestion, &GestionState::filtresParOngletChange, this, [this] {
        if (m_periode)
            m_periode->actualiser();
        for (const auto &t : std::as_const(m_textes))
            if (t)
                t->actualiser();
    });
    connect(&gestion, &GestionState::typeFiltreChange, this, &ZoneRecherche::actualiserTypes);
}

const QStringList &ZoneRecherche::ongletsCompta()
{
    static const QStringList liste = {u"Comptabilité"_s, u"Plan comptable"_s};
    return liste;
}

ChampsFiltresListe ZoneRecherche::champsFiltres(const QString &onglet)
{
    return ChampsFiltresListe::depuisColonnesOnglet(onglet, champsDeLOnglet(onglet));
}

void ZoneRecherche::reconstruire()
{
    // Deleting the container deletes its child controls and their connections with them, so
    // nothing built for the previous tab still reacts. Every control made below must therefore end
    // up under m_contenu.
    delete m_contenu;
    // The entries belonged to the container just deleted.
    m_textes.clear();
    const QString onglet = m_gestion.ongletActif();
    const bool compta = ongletsCompta().contains(onglet);
    const bool repertoire = onglet == u"Répertoire"_s;

    m_contenu = new QWidget(this);
    m_contenu->setObjectName(u"contenuRecherche"_s);
    // A minimum, not a fixed height: tabs with few controls keep the same room, so the area does
    // not jump between them, and fuller ones can still grow.
    m_contenu->setMinimumHeight(hauteurReservee());
    layout()->addWidget(m_contenu);
    auto *rangee = new QHBoxLayout(m_contenu);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(24);

    // Both lambdas hold the address of m_gestion, which must outlive the controls that receive
    // them. The filters are read at each call, not copied now.
    const auto lire = [g = &m_gestion] { return g->filtresActifs(); };
    const auto ecrire = [g = &m_gestion](const FiltresListe &f) { g->setFiltresActifs(f); };

    // The search column.
    auto *recherche = colonne(m_contenu, rangee, "colonneRecherche");
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(6);
    recherche->addLayout(ligne);
    // Given the current focus counter here and the current text next, because the signals report
    // only later changes.
    m_champ = new ChampRechercheBarre(m_gestion.demandeFocusRecherche(), 220, m_contenu);
    // Set before texteSaisi is connected, so this first text is not sent back to m_gestion as if
    // typed.
    m_champ->definirTexte(m_gestion.texte());
    connect(m_champ, &ChampRechercheBarre::texteSaisi, this,
            [this](const QString &t) { m_gestion.setTexte(t); });
    ligne->addWidget(m_champ);
    auto *effacer = boutonSymbole(m_contenu, "effacer", u"eraser.fill"_s,
                                  u"Supprime tous les critères saisis"_s);
    connect(effacer, &QToolButton::clicked, this, [this] { m_gestion.effacerRecherche(); });
    ligne->addWidget(effacer);
    // Accounting tabs keep only the field and the eraser: no criteria, no replace, no period.
    if (!compta) {
        auto *critere = boutonSymbole(m_contenu, "ajouterCritere", u"plus"_s,
                                      u"Ajouter un critère de recherche"_s);
        connect(critere, &QToolButton::clicked, this,
                [this] { CriteresView::ajouterCritere(&m_gestion, m_gestion.ongletActif()); });
        ligne->addWidget(critere);
        auto *remplacer =
            boutonSymbole(m_contenu, "remplacer", u"text.magnifyingglass"_s,
                          u"Rechercher et remplacer dans un champ des fiches affichées"_s);
        connect(remplacer, &QToolButton::clicked, this,
                [] { RegistreFenetres::shared().ouvrir(u"remplacer"_s); });
        ligne->addWidget(remplacer);
        // Produits has no period picker, which is one reason the slots test m_periode before use.
        if (onglet != u"Produits"_s) {
            m_periode = new PickerPeriodeCompact(lire, ecrire, m_contenu);
            ligne->addWidget(m_periode);
        }
    }
    ligne->addStretch();
    // For accounting tabs the panel comes from a hook that may be unset or return null; the column
    // then holds the search row alone.
    if (!compta)
        recherche->addWidget(new CriteresView(&m_gestion, onglet, m_contenu));
    else if (m_vues.rechercheCompta)
        if (QWidget *panneau = m_vues.rechercheCompta(onglet))
            recherche->addWidget(panneau);
    recherche->addStretch();

    if (!compta && !repertoire) {
        // This one set splits the tab's filters between two views: the column's view receives it
        // as its selection, the bar as its last set, with no selection. Change both calls
        // together, or a filter could show twice or not at all.
        const QSet<QString> deplaces = FiltresOngletView::filtresRestreints(onglet);
        auto *filtres = colonne(m_contenu, rangee, "colonneFiltres");
        auto *textes = new PersonnaliseeEtTexte(champsFiltres(onglet), lire, ecrire, m_contenu);
        m_textes.append(textes);
        filtres->addWidget(textes);
        // With nothing to move, the column holds the text filters alone.
        if (!deplaces.isEmpty())
            filtres->addWidget(
                new FiltresOngletView(&m_gestion, m_auth, onglet, deplaces, {}, m_contenu));
        filtres->addStretch();
        auto *barre = new FiltresOngletView(&m_gestion, m_auth, onglet, std::nullopt, deplaces,
                                            m_contenu);
        barre->setObjectName(u"barreFiltres"_s);
        rangee->addWidget(barre, 0, Qt::AlignTop);
    }

    if (repertoire) {
        auto *contacts = colonne(m_contenu, rangee, "colonneContacts");
        contacts->setContentsMargins(0, 2, 0, 0);
        auto *ligneType = new QHBoxLayout;
        ligneType->setSpacing(6);
        auto *libelle = new QLabel(u"Type"_s, m_contenu);
        libelle->setFixedWidth(44);
        libelle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_type = new QComboBox(m_contenu);
        m_type->setObjectName(u"typeContact"_s);
        m_type->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // activated fires only on a user's choice, unlike currentIndexChanged, so
        // actualiserTypes() can refill the list without writing a filter back.
        connect(m_type, &QComboBox::activated, this,
                [this](int i) { m_gestion.setTypeFiltre(m_type->itemData(i).toString()); });
        ligneType->addWidget(libelle);
        ligneType->addWidget(m_type);
        ligneType->addStretch();
        contacts->addLayout(ligneType);
        auto *groupe = new QCheckBox(u"Uniquement mon groupe"_s, m_contenu);
        groupe->setObjectName(u"monGroupe"_s);
        groupe->setEnabled(false);
        groupe->setToolTip(u"Bientôt disponible"_s);
        contacts->addWidget(groupe);
        auto *masquer = new QCheckBox(u"Masquer les contacts"_s, m_contenu);
        masquer->setObjectName(u"masquerContacts"_s);
        masquer->setToolTip(u"Masque les personnes rattachées à une société"_s);
        // Set before toggled is connected, so restoring the state does not call the setter.
        masquer->setChecked(m_gestion.masquerContacts());
        connect(masquer, &QCheckBox::toggled, this,
                [this](bool v) { m_gestion.setMasquerContacts(v); });
        contacts->addWidget(masquer);
        auto *textes = new PersonnaliseeEtTexte(champsFiltres(onglet), lire, ecrire, m_contenu);
        m_textes.append(textes);
        contacts->addWidget(textes);
        contacts->addStretch();
        // Called once m_type exists, to fill it and select the current filter.
        actualiserTypes();
    }
    // Takes the spare width, keeping the columns to the left.
    rangee->addStretch(1);
}

int ZoneRecherche::hauteurReservee()
{
    // Measured on the row's own kinds of control, so it follows the style and the fonts.
    QWidget mesure;
    // A throwaway stack that is never shown: one search field and three rows of a list beside an
    // edit, 6 apart as in colonne(). With a field of 26 and rows of 24, the result is 26 + 3 × 24
    // + 3 × 6 = 116. The controls are children of mesure and go with it on return.
    auto *l = new QVBoxLayout(&mesure);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new ChampRechercheBarre(0, 220, &mesure));
    for (int i = 0; i < 3; ++i) {
        auto *rang = new QHBoxLayout;
        auto *choix = new QComboBox(&mesure);
        choix->addItem(QString());
        rang->addWidget(choix);
        rang->addWidget(new QLineEdit(&mesure));
        l->addLayout(rang);
    }
    return l->sizeHint().height();
}

ChampRechercheBarre *ZoneRecherche::champ() const
{
    return m_champ;
}

PickerPeriodeCompact *ZoneRecherche::periode() const
{
    return m_periode;
}

QComboBox *ZoneRecherche::typeContact() const
{
    return m_type;
}

void ZoneRecherche::actualiserTypes()
{
    // The filter's signal can arrive on a tab without the type list, which is built for Répertoire
    // only.
    if (!m_type)
        return;
    m_type->clear();
    // Carries an empty text as its data, so choosing it sets an empty type filter.
    m_type->addItem(u"Tous"_s, QString());
    // The hook is optional; without it "Tous" is the only entry.
    const QStringList types = m_vues.typesContacts ? m_vues.typesContacts() : QStringList();
    for (const QString &t : types)
        m_type->addItem(t, t);
    // findData() gives -1 for a type missing from the list; qMax turns that into 0, so "Tous" is
    // displayed while the filter in m_gestion stays as it was.
    m_type->setCurrentIndex(qMax(0, m_type->findData(m_gestion.typeFiltre())));
}

#include "moc_ZoneRecherche.cpp"
