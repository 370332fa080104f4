/*
 * Builds the tabs of the product window one at a time and swaps them when the state names another.
 * The swap drops the old tab's fields from the window's maps, lets its widget go, builds the new
 * one and then runs the general refresh that fills it. Edits travel from the widgets to the
 * ProduitWindow through its methods, keyed by the server's column names. Lists such as accounts,
 * vehicles or client types are read from the state's reply while a tab is being built, and are
 * empty when there is no reply. Callbacks that may outlive the state hold it by a guarded pointer.
 */
#include "produits/FenetreProduitVue.h"

#include "gestion/ZoneTexte.h"
#include "infos/EncadreInfos.h"
#include "produits/CompositionProduit.h"
#include "produits/DescriptifProduit.h"
#include "produits/Encadre.h"
#include "produits/MiseEnPageProduit.h"
#include "produits/ProduitsAssocies.h"
#include "produits/TableauTexte.h"
#include "produits/TarifsAchats.h"
#include "repertoire/ChoixClient.h"
#include "repertoire/RepertoireViewModel.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The tabs of the product window below its general block: each built when shown, over the
// window's state.

using namespace Qt::StringLiterals;
using namespace MiseEnPageProduit;

namespace {

// The options sheet's save: the sheet closes once the options went through.
QCoro::Task<> enregistrerOptions(QPointer<ProduitWindow> etat, QPointer<QDialog> feuille,
                                 QString texte)
{
    // Both pointers are guarded because either object can go independently. The state is tested
    // before its own save starts, the sheet after the wait, when the user may already have closed
    // it.
    if (!etat)
        co_return;
    QCoro::Task<bool> tache = etat->enregistrerOptions(std::move(texte));
    const bool ok = co_await std::move(tache);
    // On failure the sheet stays open, the window's error line saying why.
    if (ok && feuille)
        feuille->accept();
}

// Drops the widgets that live under `racine` (about to go) from a map of them.
template <typename W>
void oublierSous(QHash<QString, W *> &widgets, const QWidget *racine)
{
    // erase() returns the entry after the removed one, so the iterator advances by itself only
    // when nothing was erased. The widgets must still be alive here, as their parents are walked
    // to find the root.
    for (auto it = widgets.begin(); it != widgets.end();) {
        if (racine->isAncestorOf(it.value()))
            it = widgets.erase(it);
        else
            ++it;
    }
}

// A task that ends at once. It gives the reload callback something to return, and its caller
// something to await, when the state is gone.
QCoro::Task<> rien()
{
    co_return;
}

} // namespace

// Lays out the price and classification blocks side by side, with the purchase prices and the long
// description below them. The last two are kept in members so that other methods can reach them
// after the build.
QWidget *FenetreProduitVue::ongletDetail()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 12);
    auto *blocs = new QHBoxLayout;
    blocs->setSpacing(30);
    blocs->addWidget(blocPrix(), 0, Qt::AlignTop);
    blocs->addWidget(blocClassement(), 0, Qt::AlignTop);
    blocs->addStretch(1);
    g->addLayout(blocs);
    QPointer<ProduitWindow> etat(m_etat);
    // Not a coroutine lambda: the list may go before the reload ends, its captures with it.
    m_tarifsAchats = new TarifsAchats(m_etat->origine(), m_etat->monnaie(),
                                      [etat] { return etat ? etat->rechargerAchats() : rien(); });
    // The contacts are handed over only if the directory has already been loaded; the table is
    // otherwise created without them.
    if (m_repertoire && m_repertoire->snapshot())
        m_tarifsAchats->definirContacts(m_repertoire->snapshot()->contacts);
    g->addWidget(m_tarifsAchats);
    g->addWidget(Encadre::titreSection(u"Descriptif complet"_s, w));
    m_descriptif = new DescriptifProduit(m_etat, w);
    // Rows added or removed above it move its top: its height follows.
    m_descriptif->installEventFilter(this);
    w->installEventFilter(this);
    g->addWidget(m_descriptif);
    return w;
}

// Fields made by ligneEdition are named by the server's column, which is why the key differs from
// the label beside it: "Prix de vente HT" edits "Prix Vente HT".
QWidget *FenetreProduitVue::blocPrix()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 8);
    g->addWidget(libellee(u"Prix de vente HT"_s, 130, ligneEdition(u"Prix Vente HT"_s, 110, true)));
    g->addWidget(libellee(u"Prix de vente TTC"_s, 130, ligneEdition(u"Prix Vente TTC"_s, 110, true)));
    g->addWidget(libellee(u"Poids"_s, 130, ligneEdition(u"Poids"_s, 70, true)));
    m_choixTVA = new QComboBox;
    m_choixTVA->setFixedWidth(120);
    m_choixTVA->setAccessibleName(u"TVA"_s);
    // activated fires when the user picks an entry, not when code sets the current one, so a
    // refresh of the box does not count as an edit. The entry's data, not its position, is what
    // the state receives.
    connect(m_choixTVA, &QComboBox::activated, this, [this](int i) {
        m_etat->changerCodeTVA(m_choixTVA->itemData(i).toLongLong());
    });
    g->addWidget(libellee(u"Taux de TVA"_s, 130, m_choixTVA));
    g->addWidget(libellee(u"Ecotaxe"_s, 130, ligneEdition(u"Ecotaxe"_s, 90, true)));
    auto *limites = new QWidget;
    auto *hl = sansMarges<QHBoxLayout>(limites);
    hl->addWidget(ligneEdition(u"Stock minimum"_s, 60, true));
    hl->addWidget(new QLabel(u"/"_s, limites));
    hl->addWidget(ligneEdition(u"Stock maximum"_s, 60, true));
    // The width is frozen from the size hint, so this must follow the adding of the fields; taken
    // earlier, it would not count them.
    limites->setFixedWidth(limites->sizeHint().width());
    g->addWidget(libellee(u"Stock min/max"_s, 130, limites));
    auto *devise = new QWidget;
    auto *hd = sansMarges<QHBoxLayout>(devise);
    hd->addWidget(ligneEdition(u"Prix Vente Devise"_s, 90, true));
    hd->addWidget(ligneEdition(u"Devise"_s, 40));
    devise->setFixedWidth(devise->sizeHint().width());
    g->addWidget(libellee(u"Prix en devise"_s, 130, devise));
    g->addStretch(1);
    return w;
}

// Builds the classification block. The family and sub-family boxes get no entries here, and both
// send the identifier held in the chosen entry's data.
QWidget *FenetreProduitVue::blocClassement()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 8);
    QList<Contact> contacts;
    if (m_repertoire && m_repertoire->snapshot())
        contacts = m_repertoire->snapshot()->contacts;
    // The callback given to the client picker captures this guarded pointer rather than the
    // window, and does nothing once the state is gone.
    QPointer<ProduitWindow> etat(m_etat);
    m_fabricant = new ChoixClient(m_etat->nomFabricant(), contacts,
                                  [etat](const Contact &c) {
                                      if (etat)
                                          etat->choisirFabricant(c.id, c.nom);
                                  },
                                  false, u"Nom du client"_s);
    m_fabricant->setFixedWidth(260);
    g->addWidget(libellee(u"Fabricant"_s, 130, m_fabricant));
    m_choixFamille = new QComboBox;
    m_choixFamille->setFixedWidth(260);
    m_choixFamille->setAccessibleName(u"Famille"_s);
    connect(m_choixFamille, &QComboBox::activated, this,
            [this](int i) { m_etat->changerFamille(m_choixFamille->itemData(i).toLongLong()); });
    g->addWidget(libellee(u"Famille"_s, 130, m_choixFamille));
    m_choixSousFamille = new QComboBox;
    m_choixSousFamille->setFixedWidth(260);
    m_choixSousFamille->setAccessibleName(u"Sous-famille"_s);
    connect(m_choixSousFamille, &QComboBox::activated, this, [this](int i) {
        // The state stores this column as text, so the identifier is turned into digits before it
        // is written.
        m_etat->ecrire(u"Sous famille"_s, QString::number(m_choixSousFamille->itemData(i).toLongLong()));
    });
    g->addWidget(libellee(u"Sous-famille"_s, 130, m_choixSousFamille));
    g->addWidget(libellee(u"Divers"_s, 130, ligneEdition(u"Divers"_s, 260)));
    // Makes one row out of two fields with a grey label between them. The date placeholder goes on
    // the first field, so a date column must be passed as `a`. The second one takes its alignment
    // from `droite`: the packing quantity passes true, the unit false.
    const auto double_ = [this](const QString &a, int la, const QString &texte, const QString &b, int lb,
                                bool droite) {
        auto *r = new QWidget;
        auto *h = sansMarges<QHBoxLayout>(r);
        QLineEdit *premier = ligneEdition(a, la);
        premier->setPlaceholderText(u"JJ/MM/AAAA"_s);
        h->addWidget(premier);
        h->addSpacing(10);
        h->addWidget(secondaire(texte, r));
        h->addWidget(ligneEdition(b, lb, droite));
        r->setFixedWidth(r->sizeHint().width());
        return r;
    };
    g->addWidget(libellee(u"Date de création"_s, 130,
                          double_(u"Date Création"_s, 100, u"Conditionnement :"_s, u"Conditionnement"_s, 60, true)));
    g->addWidget(libellee(u"Nouveauté jusqu'au"_s, 130,
                          double_(u"Nouveauté"_s, 100, u"Unité :"_s, u"Unité"_s, 100, false)));
    auto *config = new QWidget;
    auto *hc = sansMarges<QHBoxLayout>(config);
    hc->addWidget(ligneEdition(u"Configuration"_s, 100));
    hc->addSpacing(10);
    hc->addWidget(secondaire(u"Option :"_s, config));
    hc->addWidget(ligneEdition(u"Option Configuration"_s, 130));
    // The menu is given a function rather than a list: each call reads the options from the state,
    // including those saved since the tab was built.
    hc->addWidget(creerMenuChoix(u"Option Configuration"_s, [this] { return m_etat->listeOptions(); }));
    auto *liste = new QPushButton(u"Liste…"_s, config);
    liste->setToolTip(u"Modifier la liste des options de configuration"_s);
    connect(liste, &QPushButton::clicked, this, &FenetreProduitVue::ouvrirOptions);
    hc->addWidget(liste);
    config->setFixedWidth(config->sizeHint().width());
    g->addWidget(libellee(u"Configuration"_s, 130, config));
    g->addWidget(libellee(u"Regroupement"_s, 130, ligneEdition(u"Regroupement"_s, 260)));
    g->addStretch(1);
    return w;
}

// Opens the sheet where the configuration options are edited as plain text, one per line. Cancel
// merely closes it; the save runs in a coroutine that closes the sheet itself on success.
void FenetreProduitVue::ouvrirOptions()
{
    // A sheet already open is kept as it is, with whatever has been typed in it.
    if (m_feuilleOptions)
        return;
    auto *d = new QDialog(this);
    m_feuilleOptions = d;
    // open() does not block, so the sheet has to free itself when it closes.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->setWindowTitle(u"Options de configuration"_s);
    auto *v = new QVBoxLayout(d);
    auto *titre = new QLabel(u"Options de configuration"_s, d);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    v->addWidget(titre);
    v->addWidget(secondaire(u"Une option par ligne."_s, d));
    auto *texte = new QPlainTextEdit(m_etat->listeOptions().join(u'\n'), d);
    texte->setFixedSize(320, 220);
    v->addWidget(texte);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto *annuler = new QPushButton(u"Annuler"_s, d);
    connect(annuler, &QPushButton::clicked, d, &QDialog::reject);
    boutons->addWidget(annuler);
    auto *enregistrer = new QPushButton(u"Enregistrer"_s, d);
    enregistrer->setDefault(true);
    // The save coroutine can still be waiting when the sheet is deleted, so it is given a guarded
    // pointer and not `d`.
    QPointer<QDialog> garde(d);
    // With the sheet as context object the connection ends with it, so `texte`, its child, is
    // alive whenever the lambda runs.
    connect(enregistrer, &QPushButton::clicked, d,
            [etat = QPointer<ProduitWindow>(m_etat), garde, texte] {
                if (etat)
                    etat->lancer(enregistrerOptions(etat, garde, texte->toPlainText()));
            });
    boutons->addWidget(enregistrer);
    v->addLayout(boutons);
    d->open();
}

// Puts composition and variances on the first row, supports and associated products on the second.
// Boxes given a function add a line through the state; the two given an empty one hold a component
// with its own means of adding.
QWidget *FenetreProduitVue::ongletVariances()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 12);
    auto *haut = new QHBoxLayout;
    haut->setSpacing(24);
    m_composition = new CompositionProduit(m_etat);
    haut->addWidget(new Encadre(u"Composition"_s, {}, m_composition), 0, Qt::AlignTop);
    const QStringList variances{u"Information"_s, u"Valeurs"_s};
    auto *boiteVariances = new Encadre(
        u"Variances"_s, [this] { m_etat->ajouterLigne(u"Variances"_s, 2); },
        new TableauTexte(m_etat, u"Variances"_s, variances));
    boiteVariances->setMinimumWidth(320);
    haut->addWidget(boiteVariances, 1, Qt::AlignTop);
    g->addLayout(haut);

    auto *bas = new QHBoxLayout;
    bas->setSpacing(24);
    auto *supports = new QWidget;
    auto *vs = sansMarges<QVBoxLayout>(supports, 6);
    vs->addWidget(new TableauTexte(m_etat, u"Supports"_s, {u"Marque"_s, u"Modèle"_s}));
    m_menuVehicules = new QToolButton(supports);
    m_menuVehicules->setText(u"Ajouter un véhicule"_s);
    m_menuVehicules->setPopupMode(QToolButton::InstantPopup);
    m_menuVehicules->setFixedWidth(220);
    auto *menu = new QMenu(m_menuVehicules);
    // The vehicle menu is filled once, from the reply held at this moment. Without a reply it
    // stays empty and its button is disabled below.
    if (m_etat->reponse) {
        for (const ProduitReponse::Vehicule &vh : m_etat->reponse->vehicules) {
            QString titre = vh.marque + u' ' + vh.modele;
            // Qt takes a single "&" in a menu title as a shortcut mark, so it is doubled: "A&B" is
            // written "A&&B" and shown as "A&B". The action captures the vehicle itself, so the
            // untouched make and model are what gets added.
            menu->addAction(titre.replace(u'&', u"&&"_s), this,
                            [this, vh] { m_etat->ajouterVehicule(vh.marque, vh.modele); });
        }
    }
    m_menuVehicules->setMenu(menu);
    m_menuVehicules->setEnabled(!menu->isEmpty());
    vs->addWidget(m_menuVehicules);
    auto *boiteSupports =
        new Encadre(u"Supports"_s, [this] { m_etat->ajouterLigne(u"Supports"_s, 2); }, supports);
    boiteSupports->setMinimumWidth(320);
    bas->addWidget(boiteSupports, 1, Qt::AlignTop);
    m_associes = new ProduitsAssocies(m_etat);
    bas->addWidget(new Encadre(u"Produits associés"_s, {}, m_associes), 0, Qt::AlignTop);
    g->addLayout(bas);
    return w;
}

// One row per account, each tying a drop-down to a key of the "Comptes" column. The sales rows
// share one list of accounts and the purchase rows another.
QWidget *FenetreProduitVue::ongletComptabilite()
{
    auto *w = new QWidget;
    w->setMaximumWidth(700);
    auto *g = sansMarges<QVBoxLayout>(w, 8);
    // The pairs of an earlier build refer to widgets of that build; left in place, choixCompte
    // could find them first.
    m_comptes.clear();
    const auto rang = [this, g](const QString &libelle, const QString &cle, const QStringList &comptes) {
        auto *menu = new QComboBox;
        menu->setFixedWidth(510);
        menu->setAccessibleName(libelle);
        // The blank first entry carries an empty string, so picking it writes an empty account for
        // the key.
        menu->addItem(u" "_s, QString());
        for (const QString &c : comptes) {
            // An entry shows the whole account text but carries just its number, which is what
            // gets stored. Texts that yield no number are left out of the list.
            const QString numero = ProduitWindow::numeroCompte(c);
            if (!numero.isEmpty())
                menu->addItem(c, numero);
        }
        connect(menu, &QComboBox::activated, this, [this, menu, cle](int i) {
            m_etat->changerCle(u"Comptes"_s, cle, menu->itemData(i).toString());
        });
        // Recorded for choixCompte and for whatever needs to go from a key to its box.
        m_comptes.append({menu, cle});
        g->addWidget(ligneLibellee(libelle, 70, menu, nullptr));
    };
    const QStringList ventes = m_etat->reponse ? m_etat->reponse->comptesVentes : QStringList();
    const QStringList achats = m_etat->reponse ? m_etat->reponse->comptesAchats : QStringList();
    auto *entete = new QHBoxLayout;
    entete->addWidget(Encadre::titreSection(u"Comptes de vente"_s, w));
    entete->addStretch(1);
    entete->addWidget(caseColonne(u"Retenue"_s, u"Retenue"_s));
    g->addLayout(entete);
    rang(u"France"_s, u"Vente"_s, ventes);
    rang(u"Export"_s, u"Vente Export"_s, ventes);
    rang(u"CEE"_s, u"Vente CEE"_s, ventes);
    g->addSpacing(10);
    g->addWidget(Encadre::titreSection(u"Comptes d'achats"_s, w));
    rang(u"France"_s, u"Achat"_s, achats);
    // The import row keeps the key the server has always used for it.
    rang(u"Import"_s, u"Achat Export"_s, achats);
    rang(u"CEE"_s, u"Achat CEE"_s, achats);
    return w;
}

// Shows the shared information box, then the two long texts of the product, each in an area bound
// to its column.
QWidget *FenetreProduitVue::ongletInfos()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 8);
    g->addWidget(new EncadreInfos(m_etat->infosEdition(), EncadreInfos::Options{}, w));
    g->addSpacing(8);
    // The areas recorded by an earlier build of this tab went with it, so the list starts afresh.
    m_zones.clear();
    const auto zone = [this, g, w](const QString &titre, const QString &cle, int hauteur) {
        g->addWidget(Encadre::titreSection(titre, w));
        auto *z = new ZoneTexte(w, hauteur);
        z->setAccessibleName(cle);
        // The text is put in before the signal is connected, so this first filling is not taken
        // for an edit.
        z->definirTexte(m_etat->texteMultiligne(cle));
        connect(z, &ZoneTexte::texteChange, this, [this, cle](const QString &t) { m_etat->ecrireMultiligne(cle, t); });
        m_zones.append({z, cle});
        g->addWidget(z);
    };
    zone(u"Mots-clés"_s, u"Mots Clés"_s, 90);
    zone(u"Description"_s, u"Description"_s, 120);
    return w;
}

// Sets the quantity prices, held as lines of a table, beside the prices per client type, which
// have one field each.
QWidget *FenetreProduitVue::ongletTarifs()
{
    auto *w = new QWidget;
    auto *h = sansMarges<QHBoxLayout>(w, 40);
    auto *quantites = new Encadre(u"Tarifs selon quantité"_s, [this] { m_etat->ajouterLigne(u"Tarifs"_s, 2); },
                                  new TableauTexte(m_etat, u"Tarifs"_s, {u"Quantité"_s, u"Prix Vente HT"_s}));
    quantites->setFixedWidth(320);
    h->addWidget(quantites, 0, Qt::AlignTop);
    auto *types = new QWidget(w);
    auto *v = sansMarges<QVBoxLayout>(types, 6);
    v->addWidget(Encadre::titreSection(u"Tarifs par type de client"_s, types));
    m_tarifsTypes.clear();
    // At most the first six client types get a field: from a list of eight, the last two are not
    // shown. mid() accepts shorter lists as they are.
    const QStringList noms = m_etat->reponse ? m_etat->reponse->tarifTypes.mid(0, 6) : QStringList();
    for (const QString &type : noms) {
        auto *e = new QLineEdit;
        e->setFixedWidth(90);
        e->setAlignment(Qt::AlignRight);
        e->setAccessibleName(type);
        // setText also resets the field's modified flag, so a field that is entered and left
        // without typing commits nothing.
        e->setText(m_etat->texteTarifType(type));
        // Committed on Return or when the field is left: "0" on the way to "0,50" would
        // otherwise remove the line while it is being typed. Until then the state holds it.
        connect(e, &QLineEdit::textEdited, this,
                [this, type](const QString &t) { m_etat->saisirTarifType(type, t); });
        // Return emits editingFinished, and leaving the field afterwards can emit it again. The
        // modified flag, cleared before the commit, lets the first one through and stops the
        // second.
        connect(e, &QLineEdit::editingFinished, this, [this, e, type] {
            if (!e->isModified())
                return;
            e->setModified(false);
            m_etat->validerTarifType(type, e->text());
        });
        m_tarifsTypes.append({e, type});
        v->addWidget(ligneLibellee(type, 120, e, types));
    }
    h->addWidget(types, 0, Qt::AlignTop);
    h->addStretch(1);
    return w;
}

// Finds the field of a client type among those of the last build. The result is null for an
// unknown type, for one beyond the first six, or when the tab has not been built.
QLineEdit *FenetreProduitVue::champTarifType(const QString &type) const
{
    for (const auto &[e, t] : m_tarifsTypes)
        if (e && t == type)
            return e;
    return nullptr;
}

TarifsAchats *FenetreProduitVue::tarifsAchats() const
{
    return m_tarifsAchats;
}

// Looks up by the server's key and not by the row's label: "Achat Export" gives the box labelled
// "Import". Null when no row has that key.
QComboBox *FenetreProduitVue::choixCompte(const QString &cle) const
{
    for (const auto &[m, c] : m_comptes)
        if (m && c == cle)
            return m;
    return nullptr;
}

QWidget *FenetreProduitVue::ongletRecherche()
{
    auto *w = new QWidget;
    auto *g = sansMarges<QVBoxLayout>(w, 14);
    m_recherche = new QLabel(w);
    // Plain text keeps any markup in the content from being interpreted: it is shown as written.
    m_recherche->setTextFormat(Qt::PlainText);
    m_recherche->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_recherche->setWordWrap(true);
    // A label does not fill its own background by default; with this and the Base role it looks
    // like a text area while staying read-only.
    m_recherche->setAutoFillBackground(true);
    m_recherche->setBackgroundRole(QPalette::Base);
    m_recherche->setContentsMargins(8, 8, 8, 8);
    m_recherche->setAccessibleName(u"Recherche"_s);
    g->addWidget(m_recherche);
    auto *histo = new QWidget(w);
    auto *h = sansMarges<QVBoxLayout>(histo, 6);
    h->addWidget(Encadre::titreSection(u"Historique"_s, histo));
    // In each pair the first name is the column read from the line and the second the title shown,
    // so "Texte" appears under "Évènement".
    h->addWidget(ongletListe({{u"Date"_s, u"Date"_s}, {u"Texte"_s, u"Évènement"_s}},
                             m_etat->reponse ? m_etat->reponse->historique : QList<LigneBrute>()));
    g->addWidget(histo);
    return w;
}

// Chooses the format from the column's name alone: keys beginning with "Prix" as money, "Date" as
// a short day, the rest as their raw text.
QString FenetreProduitVue::celluleListe(const QString &cle, const LigneBrute &ligne, const FormatMonnaie &monnaie)
{
    if (cle.startsWith("Prix"_L1)) {
        const auto v = ligne.valeur(cle);
        // A missing or non-numeric price is formatted as 0 rather than left blank.
        return monnaie.texte(v && v->estNombre() ? v->nombre() : 0, false);
    }
    if (cle == "Date"_L1) {
        const QString texte = ligne.texte(cle);
        // Text too short to hold a full day, and the server's zero date, give an empty cell.
        if (texte.size() < 10 || texte.startsWith("0000"_L1))
            return {};
        // Only the first ten characters are parsed, so a 19-character value with a time keeps its
        // day and drops the rest. An impossible day is blank as well.
        const QDate d = QDate::fromString(texte.left(10), u"yyyy-MM-dd"_s);
        return d.isValid() ? d.toString(u"dd/MM/yy"_s) : QString();
    }
    return ligne.texte(cle);
}

// Makes a read-only table out of the given lines. It is a snapshot: the cells are filled here and
// do not follow later changes of the lines.
QWidget *FenetreProduitVue::ongletListe(const QList<std::pair<QString, QString>> &colonnes,
                                        const QList<LigneBrute> &lignes)
{
    auto *t = new QTableWidget(int(lignes.size()), int(colonnes.size()));
    QStringList titres;
    for (const auto &c : colonnes)
        titres.append(c.second);
    t->setHorizontalHeaderLabels(titres);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setWordWrap(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const FormatMonnaie monnaie = m_etat->monnaie();
    for (int i = 0; i < lignes.size(); ++i)
        for (int j = 0; j < colonnes.size(); ++j)
            t->setItem(i, j, new QTableWidgetItem(celluleListe(colonnes.at(j).first, lignes.at(i), monnaie)));
    t->setMinimumHeight(90);
    t->setMaximumHeight(150);
    // The table keeps its header when empty; the notice is laid out inside the viewport, which
    // centres it where the rows would be.
    if (lignes.isEmpty()) {
        auto *vide = secondaire(u"Aucune ligne"_s, nullptr);
        vide->setAlignment(Qt::AlignCenter);
        (new QVBoxLayout(t->viewport()))->addWidget(vide);
    }
    return t;
}

// Brings the shown tab in line with the one named by the state. It can be called at each refresh,
// as it returns early when that tab is already there.
void FenetreProduitVue::actualiserOnglet()
{
    const QString onglet = m_etat->onglet;
    if (onglet == m_ongletAffiche && m_ongletCourant)
        return;
    if (m_ongletCourant) {
        // Its fields leave the map with it.
        oublierSous(m_champs, m_ongletCourant);
        // Both maps must be purged while the old tab still exists: later its fields would be
        // dangling entries, and oublierSous could no longer test their ancestry.
        oublierSous(m_cases, m_ongletCourant);
        m_ongletCourant->hide();
        // Deletion waits for the event loop, since the change of tab may come from a signal still
        // being handled inside the old one. Hiding it first takes it off the screen at once.
        m_ongletCourant->deleteLater();
        m_ongletCourant = nullptr;
    }
    m_ongletAffiche = onglet;
    QWidget *contenu = nullptr;
    if (onglet == u"Détail"_s) {
        contenu = ongletDetail();
    } else if (onglet == "Variances"_L1) {
        contenu = ongletVariances();
    } else if (onglet == u"Comptabilité"_s) {
        contenu = ongletComptabilite();
    } else if (onglet == "Infos"_L1) {
        contenu = ongletInfos();
    } else if (onglet == "Promotions"_L1) {
        contenu = ongletTarifs();
    } else if (onglet == u"Médias"_s) {
        contenu = ongletMedias();
    } else if (onglet == "Recherche"_L1) {
        contenu = ongletRecherche();
    } else if (onglet == "Auteurs"_L1 && m_etat->reponse) {
        contenu = ongletListe({{u"Nom"_s, u"Auteur"_s}, {u"Commentaires"_s, u"Commentaires"_s}},
                              m_etat->reponse->auteurs);
    } else {
        contenu = secondaire(u"Onglet « "_s + onglet + u" » : bientôt disponible."_s, nullptr);
    }
    m_ongletCourant = contenu;
    m_contenuOnglet->addWidget(contenu);
    // The builders leave several widgets empty, such as the VAT and family boxes or the media
    // list; this refresh comes after the tab is in place to fill them.
    actualiser();
    // The description's top is known once the new tab is laid out.
    QTimer::singleShot(0, this, &FenetreProduitVue::ajusterDescriptif);
}
