/*
 * Lays out the filters of one tab as a bar of columns and keeps their controls in step with
 * GestionState. The signals of GestionState lead to rafraichir(), which works out the filters to
 * show, rebuilds the columns only if their arrangement changed, writes the current values into the
 * controls and asks for the value lists they need. User input goes the other way, through
 * choisir() and changer(). Loading starts only while the bar is visible: a key remembers what was
 * last asked for, and showing or hiding the bar forgets it.
 */
#include "listes/FiltresOngletView.h"

#include "FiltresGestion.h"

#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

const QString aideTexte = u"Commence par… ; « @texte@ » = contient ; « a|b » = l'un ou l'autre"_s;
const QString aideParution = u"Numéro, ou « 3-5 » pour un intervalle"_s;

int largeurTexte(const QString &onglet, const QString &id)
{
    if (id == u"designation")
        return onglet == u"Produits" ? 260 : 200;
    if (id == u"fabricant")
        return 260;
    if (id == u"reference")
        return 200;
    if (id == u"parution")
        return 60;
    return 150;
}

QList<EntreeFiltre> entreesDe(const QStringList &textes)
{
    QList<EntreeFiltre> r;
    r.reserve(textes.size());
    for (const QString &t : textes)
        r.append({t, t});
    return r;
}

} // namespace

// An absent seulement lets all the tab's filters through, while a present but empty one lets none.
// sauf is applied as well, so an id in both is left out.
FiltresOngletView::FiltresOngletView(GestionState *gestion, AuthViewModel *authVM,
                                     const QString &onglet, std::optional<QSet<QString>> seulement,
                                     QSet<QString> sauf, QWidget *parent)
    : QWidget(parent), m_gestion(gestion), m_authVM(authVM), m_onglet(onglet),
      m_seulement(std::move(seulement)), m_sauf(std::move(sauf))
{
    m_rangee = new QHBoxLayout(this);
    m_rangee->setContentsMargins(0, 0, 0, 0);
    m_rangee->setSpacing(20);
    // Stays the last item: reconstruire() inserts the columns from position 0 on, before it, so it
    // takes the free width after them.
    m_rangee->addStretch(1);

    if (m_gestion) {
        const auto siCetOnglet = [this](const QString &onglet) {
            if (onglet == m_onglet)
                rafraichir();
        };
        connect(m_gestion, &GestionState::filtresOngletChange, this, siCetOnglet);
        connect(m_gestion, &GestionState::distinctsChange, this, siCetOnglet);
        connect(m_gestion, &GestionState::prefsFiltresChange, this, &FiltresOngletView::rafraichir);
        connect(m_gestion, &GestionState::listesFiltresChange, this, [this](const QString &nom) {
            if (lit(nom))
                rafraichir();
        });
    }
    if (m_authVM) {
        // The value lists of another company are other lists: ask again for them too.
        connect(m_authVM, &AuthViewModel::societeChange, this, [this] {
            // The key of the preferences contains the company, so it changes by itself. That of
            // the lists holds only their names, which may be the same for both companies, hence
            // the reset.
            relancerPrefs();
            m_cleListes.reset();
            relancerListes();
        });
    }
    rafraichir();
}

FiltresOngletView::~FiltresOngletView() = default;

QSet<QString> FiltresOngletView::filtresRestreints(const QString &onglet)
{
    if (onglet == u"Détail" || onglet == u"Détail commandé")
        return {u"parution"_s};
    if (onglet == u"SAV")
        return {u"divers"_s, u"technicien"_s};
    return {};
}

ValeursFiltres FiltresOngletView::valeurs() const
{
    return m_gestion ? m_gestion->valeursFiltres(m_onglet)
                     : FiltresGestion::valeursParDefaut(m_onglet);
}

// The filters the bar shows now. A filter without a visible function is shown; with one, the
// answer depends on the values and preferences of the moment, so changing one filter can make
// another appear or vanish.
QList<DefFiltre> FiltresOngletView::definitions() const
{
    const ValeursFiltres v = valeurs();
    const PrefsFiltres prefs = m_gestion ? m_gestion->prefsFiltres() : PrefsFiltres();
    QList<DefFiltre> r;
    for (DefFiltre &f : FiltresGestion::definitions(m_onglet, QDate::currentDate())) {
        if (m_seulement && !m_seulement->contains(f.id))
            continue;
        if (m_sauf.contains(f.id))
            continue;
        if (f.visible && !f.visible(v, prefs))
            continue;
        r.append(std::move(f));
    }
    return r;
}

// One numbered filter is enough to group all by number: with 2, none and 1, the columns are the
// filter without number (taken as 0), then 1, then 2, as QMap sorts its keys. Without numbers, the
// filters are cut in fours: ten give columns of 4, 4 and 2.
QList<QList<DefFiltre>> FiltresOngletView::enColonnes(const QList<DefFiltre> &filtres)
{
    const bool numerotees =
        std::any_of(filtres.cbegin(), filtres.cend(), [](const DefFiltre &f) { return f.colonne; });
    QList<QList<DefFiltre>> r;
    if (numerotees) {
        QMap<int, QList<DefFiltre>> groupes;
        for (const DefFiltre &f : filtres)
            groupes[f.colonne.value_or(0)].append(f);
        for (const auto &g : std::as_const(groupes))
            r.append(g);
        return r;
    }
    for (qsizetype i = 0; i < filtres.size(); i += 4)
        r.append(filtres.mid(i, 4));
    return r;
}

QList<QList<DefFiltre>> FiltresOngletView::colonnes() const
{
    return enColonnes(definitions());
}

QString FiltresOngletView::valeur(const DefFiltre &filtre) const
{
    const ValeursFiltres v = valeurs();
    const auto it = v.constFind(filtre.id);
    return it != v.cend() ? *it : filtre.defaut;
}

void FiltresOngletView::changer(const DefFiltre &filtre, const QString &valeur)
{
    if (m_gestion)
        m_gestion->definirValeurFiltre(m_onglet, filtre.id, valeur);
}

// The entries that come after the fixed ones of a menu. A server or dependent list that is empty,
// for example not loaded yet, gives way to the distinct values of the column named in repli; the
// other kinds are final even when empty.
QList<EntreeFiltre> FiltresOngletView::options(const DefFiltre &filtre) const
{
    if (!m_gestion)
        return {};
    const auto serveur = [this](const ListeServeurFiltre &l) {
        QList<EntreeFiltre> r;
        for (const GestionState::ValeurListe &v : m_gestion->listesFiltres().value(l.nom))
            r.append({v.code, v.libelle});
        return r;
    };
    const auto distincts = [this](const QString &colonne) {
        return entreesDe(m_gestion->distincts().value(m_onglet).value(colonne));
    };

    QList<EntreeFiltre> r;
    bool repliPossible = true;
    if (filtre.liste) {
        std::visit(
            [&](const auto &cas) {
                using C = std::decay_t<decltype(cas)>;
                if constexpr (std::is_same_v<C, ListeFiltre::Serveur>) {
                    r = serveur(cas.liste);
                } else if constexpr (std::is_same_v<C, ListeFiltre::Dependante>) {
                    // The function may ask for labels, and libelle() comes back to options() for
                    // the filter named. Two dependent filters that ask for each other's labels
                    // would recurse without end.
                    const auto liste =
                        cas.fonction(valeurs(), [this](const QString &id, const QString &code) {
                            return libelle(id, code);
                        });
                    if (liste)
                        r = serveur(*liste);
                } else {
                    repliPossible = false;
                    // The last else stands for the site list of the preferences. A new kind of
                    // list added to the variant would fall into it silently.
                    if constexpr (std::is_same_v<C, ListeFiltre::Distincts>)
                        r = distincts(cas.colonne);
                    else if constexpr (std::is_same_v<C, ListeFiltre::Fixe>)
                        r = cas.entrees;
                    else
                        r = entreesDe(m_gestion->prefsFiltres().listeSites());
                }
            },
            filtre.liste->cas);
    }
    if (repliPossible && r.isEmpty() && filtre.repli)
        r = distincts(*filtre.repli);
    return r;
}

// Searches all the tab's filters, without regard to seulement, sauf or visibility, so that a
// dependent list can get the label of a parent the bar does not show.
std::optional<DefFiltre> FiltresOngletView::definition(const QString &id) const
{
    for (DefFiltre &f : FiltresGestion::definitions(m_onglet, QDate::currentDate())) {
        if (f.id == id)
            return std::move(f);
    }
    return std::nullopt;
}

QString FiltresOngletView::libelle(const QString &id, const QString &code) const
{
    const auto filtre = definition(id);
    if (!filtre)
        return code;
    for (const EntreeFiltre &e : options(*filtre)) {
        if (e.code == code)
            return e.libelle;
    }
    return code;
}

bool FiltresOngletView::lit(const QString &nom) const
{
    // The labels of dependent lists read their parents' lists, shown or not.
    for (const DefFiltre &f : FiltresGestion::definitions(m_onglet, QDate::currentDate())) {
        const auto *s = f.liste ? std::get_if<ListeFiltre::Serveur>(&f.liste->cas) : nullptr;
        if (s && s->liste.nom == nom)
            return true;
    }
    // Dependent lists are known only once their function has run on the current values, so they
    // are looked for here, among the shown filters.
    const QList<ListeServeurFiltre> requises = listesRequises();
    return std::any_of(requises.cbegin(), requises.cend(),
                       [&nom](const ListeServeurFiltre &l) { return l.nom == nom; });
}

QList<ListeServeurFiltre> FiltresOngletView::listesRequises() const
{
    QList<ListeServeurFiltre> r;
    const ValeursFiltres v = valeurs();
    for (const DefFiltre &f : definitions()) {
        if (!f.liste)
            continue;
        if (const auto *s = std::get_if<ListeFiltre::Serveur>(&f.liste->cas)) {
            r.append(s->liste);
        } else if (const auto *d = std::get_if<ListeFiltre::Dependante>(&f.liste->cas)) {
            const auto liste = d->fonction(
                v, [this](const QString &id, const QString &code) { return libelle(id, code); });
            if (liste)
                r.append(*liste);
        }
    }
    return r;
}

qint64 FiltresOngletView::societe() const
{
    if (!m_authVM || !m_authVM->societe())
        return 0;
    return m_authVM->societe()->id;
}

QCoro::Task<> FiltresOngletView::chargerPrefs()
{
    if (!m_authVM || !m_authVM->societe() || !m_gestion)
        co_return;
    const QString onglet = m_onglet;
    const qint64 id = societe();
    co_await m_gestion->chargerPrefsFiltres(onglet, id);
}

// Asks for the lists one after another. The view or GestionState may be gone after each wait, or
// this load stopped, so all three are tested before anything else is touched. The pointers are
// local because members of a destroyed view cannot be read, and the lists and company are fixed at
// the start.
QCoro::Task<> FiltresOngletView::chargerListes()
{
    const auto jeton = m_tacheListes.demarrer();
    const qint64 id = societe();
    if (!m_authVM || !m_authVM->societe() || !m_gestion)
        co_return;

    QPointer<FiltresOngletView> moi(this);
    QPointer<GestionState> gestion = m_gestion;
    const QList<ListeServeurFiltre> listes = listesRequises();
    for (const ListeServeurFiltre &l : listes) {
        co_await gestion->valeursListe(l.nom, l.table, id);
        if (!jeton || !moi || !gestion)
            co_return;
    }
}

// Forgetting the keys makes each showing ask again, even for the same company and lists.
void FiltresOngletView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_clePrefs.reset();
    m_cleListes.reset();
    relancerPrefs();
    relancerListes();
}

void FiltresOngletView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_tacheListes.annuler();
    m_clePrefs.reset();
    m_cleListes.reset();
}

// The key reads like « 12-Produits » for company 12. It is set before the load starts, so a call
// made while the answer is awaited does not ask twice. The task is not awaited and goes on by
// itself.
void FiltresOngletView::relancerPrefs()
{
    if (!isVisible())
        return;
    const QString cle = QString::number(societe()) + u'-' + m_onglet;
    if (m_clePrefs == cle)
        return;
    m_clePrefs = cle;
    chargerPrefs();
}

// Lists that arrive lead back here through rafraichir(); as the key is unchanged, the running load
// is not restarted. A new value of a parent filter can change the name of a dependent list, and
// with it the key: all the lists needed are then asked for again.
void FiltresOngletView::relancerListes()
{
    if (!isVisible())
        return;
    QStringList noms;
    for (const ListeServeurFiltre &l : listesRequises())
        noms.append(l.nom);
    const QString cle = noms.join(u'|');
    if (m_cleListes == cle)
        return;
    m_cleListes = cle;
    chargerListes();
}

void FiltresOngletView::rafraichir()
{
    const QList<QList<DefFiltre>> cols = colonnes();
    QList<QStringList> disposition;
    for (const auto &c : cols) {
        QStringList ids;
        for (const DefFiltre &f : c)
            ids.append(f.id);
        disposition.append(ids);
    }
    // Only a change of ids or of their columns rebuilds the controls. Doing it at each signal
    // would replace the field the user is typing in, as each key typed changes a value and can
    // lead back here.
    if (disposition != m_disposition || m_colonnes.isEmpty() != cols.isEmpty()) {
        m_disposition = disposition;
        reconstruire(cols);
    }
    for (const auto &c : cols) {
        for (const DefFiltre &f : c) {
            const auto it = m_controles.find(f.id);
            if (it != m_controles.end())
                mettreAJour(f, *it);
        }
    }
    relancerListes();
}

void FiltresOngletView::reconstruire(const QList<QList<DefFiltre>> &colonnes)
{
    // The control that triggered the change may be among those replaced: delete later, out of
    // the bar at once.
    for (QWidget *c : std::as_const(m_colonnes)) {
        m_rangee->removeWidget(c);
        c->hide();
        // Without a parent, the old controls are no longer found by a search of the view's
        // children, where the new ones may carry the same object names.
        c->setParent(nullptr);
        c->deleteLater();
    }
    m_colonnes.clear();
    m_controles.clear();

    int position = 0;
    for (const auto &filtres : colonnes) {
        auto *colonne = new QWidget(this);
        colonne->setObjectName(u"colonne"_s);
        auto *pile = new QVBoxLayout(colonne);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(6);
        pile->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        for (const DefFiltre &f : filtres)
            pile->addWidget(creerControle(f), 0, Qt::AlignLeft);
        m_rangee->insertWidget(position++, colonne, 0, Qt::AlignTop);
        m_colonnes.append(colonne);
    }
}

// clicked, textEdited and activated are not sent when mettreAJour() sets a value, so a refresh
// does not write back what it shows. The lambdas keep the id and not the filter; choisir() looks
// up the definition again.
QWidget *FiltresOngletView::creerControle(const DefFiltre &filtre)
{
    Controle controle;
    controle.genre = filtre.genre;
    const QString id = filtre.id;
    QWidget *w = nullptr;

    switch (filtre.genre) {
    case DefFiltre::Genre::coche: {
        auto *boite = new QCheckBox(filtre.libelle);
        connect(boite, &QCheckBox::clicked, this,
                [this, id](bool coche) { choisir(id, coche ? u"1"_s : u"0"_s); });
        controle.coche = boite;
        w = boite;
        break;
    }
    case DefFiltre::Genre::texte:
    case DefFiltre::Genre::choix: {
        w = new QWidget;
        auto *ligne = new QHBoxLayout(w);
        ligne->setContentsMargins(0, 0, 0, 0);
        ligne->setSpacing(6);
        auto *etiquette = new QLabel(filtre.libelle + u" :"_s);
        etiquette->setTextFormat(Qt::PlainText);
        etiquette->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        ligne->addWidget(etiquette, 0, Qt::AlignVCenter);
        if (filtre.genre == DefFiltre::Genre::texte) {
            auto *champ = new QLineEdit;
            champ->setFixedWidth(largeurTexte(m_onglet, id));
            champ->setToolTip(id == u"parution" ? aideParution : aideTexte);
            connect(champ, &QLineEdit::textEdited, this,
                    [this, id](const QString &texte) { choisir(id, texte); });
            controle.texte = champ;
            ligne->addWidget(champ, 0, Qt::AlignVCenter);
        } else {
            auto *menu = new QComboBox;
            menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            connect(menu, &QComboBox::activated, this, [this, id, menu](int index) {
                const QVariant code = menu->itemData(index);
                // A separator carries no code, so it changes nothing.
                if (code.isValid())
                    choisir(id, code.toString());
            });
            controle.choix = menu;
            ligne->addWidget(menu, 0, Qt::AlignVCenter);
        }
        etiquette->setBuddy(ligne->itemAt(1)->widget());
        break;
    }
    }
    w->setObjectName(id);
    m_controles.insert(id, controle);
    return w;
}

void FiltresOngletView::mettreAJour(const DefFiltre &filtre, Controle &controle)
{
    const QString v = valeur(filtre);
    if (controle.coche) {
        const QSignalBlocker bloque(controle.coche);
        controle.coche->setChecked(v == u"1");
    } else if (controle.texte) {
        // Only a real change is written back, so the cursor stays where the user types.
        if (controle.texte->text() != v)
            controle.texte->setText(v);
    } else if (controle.choix) {
        // Order in the menu: the filter's fixed entries, a separator, the options, then the stored
        // value if its code is unknown. Two fixed entries and three options make six elements, and
        // an unknown value a seventh. An absent code marks the separator.
        QList<std::pair<std::optional<QString>, QString>> elements;
        QSet<QString> codes;
        for (const EntreeFiltre &e : filtre.entrees) {
            elements.append({e.code, e.libelle});
            codes.insert(e.code);
        }
        const QList<EntreeFiltre> opts = options(filtre);
        if (!opts.isEmpty())
            elements.append({std::nullopt, QString()});
        for (const EntreeFiltre &e : opts) {
            elements.append({e.code, e.libelle});
            codes.insert(e.code);
        }
        // A stored value whose list has not arrived yet still shows.
        if (!v.isEmpty() && !codes.contains(v))
            elements.append({v, v});

        QComboBox *menu = controle.choix;
        const QSignalBlocker bloque(menu);
        if (elements != controle.elements) {
            controle.elements = elements;
            menu->clear();
            for (const auto &[code, texte] : std::as_const(elements)) {
                if (code)
                    menu->addItem(texte, *code);
                else
                    menu->insertSeparator(menu->count());
            }
        }
        // findData() gives -1 for an empty value that no entry has as its code, and the menu then
        // shows no choice.
        menu->setCurrentIndex(menu->findData(v));
    }
}

void FiltresOngletView::choisir(const QString &id, const QString &valeur)
{
    if (const auto filtre = definition(id))
        changer(*filtre, valeur);
}

#include "moc_FiltresOngletView.cpp"
