/*
 * Lists a product's purchase prices and carries their creation, change and deletion to the server.
 * Table row i shows m_lignes[i], a match that the selection, the double click and the context menu
 * rely on. An edit fixes its target in an Edition, goes through the editor, then enregistrerPour()
 * and enregistrer(). Saving and deleting both ask refus() before sending and await m_recharger
 * afterwards, so the table is never patched locally. Their coroutines watch the widget through a
 * QPointer, since it may be destroyed during a wait.
 */
#include "produits/TarifsAchats.h"

#include "TacheDetachee.h"
#include "commun/Alerte.h"
#include "commun/TexteSecondaire.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "infos/BoutonsListe.h"
#include "listes/Suppression.h"
#include "produits/EditeurTarifAchat.h"
#include "produits/Encadre.h"
#include "repertoire/RepertoireService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString post = u"Produits Achats"_s;
// The edited columns whose initial text goes through the money format instead of being taken as it
// stands.
const QStringList colonnesMontant = {u"Prix Achat HT"_s, u"Taxe"_s, u"Ecotaxe"_s};

// Folds a missing value and a non-numeric one into 0, so callers cannot tell them from a true
// zero.
double nombreOuZero(const LigneBrute &l, const QString &colonne)
{
    const auto v = l.valeur(colonne);
    return v && v->estNombre() ? v->nombre() : 0;
}

} // namespace

// Wider than the table, which has no column for the supplier's id or the tax. The names serve as
// keys to read the row, so they must match its columns exactly.
const QStringList TarifsAchats::colonnesEdition = {u"Id Fournisseur"_s, u"Référence"_s, u"Prix Achat HT"_s,
                                                   u"Taxe"_s,           u"Ecotaxe"_s,    u"Conditionnement"_s,
                                                   u"Unité"_s};

TarifsAchats::TarifsAchats(OrigineFiche *origine, FormatMonnaie monnaie,
                           std::function<QCoro::Task<>()> recharger, QWidget *parent)
    : QWidget(parent), m_origine(origine), m_monnaie(std::move(monnaie)), m_recharger(std::move(recharger))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto *titre = new QHBoxLayout;
    titre->setSpacing(4);
    titre->addWidget(Encadre::titreSection(u"Tarifs Fournisseurs"_s, this));
    titre->addStretch(1);
    m_boutons = new BoutonsListe(u"Nouveau tarif fournisseur"_s, u"Supprimer les tarifs sélectionnés"_s, this);
    m_boutons->ajouter = [this] { nouveau(); };
    m_boutons->supprimer = [this] {
        // The selection is read at the click: ticking other rows while the confirmation is open
        // does not change what is deleted.
        EnregistrementsEnVol::shared().lancer(this, supprimer(selection()));
    };
    titre->addWidget(m_boutons);
    v->addLayout(titre);

    m_table = new QTableWidget(0, 6, this);
    m_table->setHorizontalHeaderLabels(
        {u"Fournisseur"_s, u"Référence"_s, u"Prix achat HT"_s, u"Écotaxe"_s, u"Cond."_s, u"Unité"_s});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setMinimumHeight(90);
    m_table->setMaximumHeight(150);
    m_table->setColumnWidth(0, 220);
    m_table->setColumnWidth(1, 140);
    m_table->setColumnWidth(2, 100);
    m_table->setColumnWidth(3, 70);
    m_table->setColumnWidth(4, 50);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QSet<qint64> ids = selection();
        // On a row outside the selection the menu acts on that row alone: with rows 1 and 2
        // ticked, asking on row 4 gives only row 4. Below the last row rowAt() returns -1 and the
        // selection is kept.
        const int rangee = m_table->rowAt(pos.y());
        if (rangee >= 0 && !ids.contains(m_lignes.at(rangee).id()))
            ids = {m_lignes.at(rangee).id()};
        QMenu *menu = menuContextuel(ids);
        // The menu is a child of this widget, so without this each one opened would stay until the
        // widget goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_table->viewport()->mapToGlobal(pos));
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int rangee) { modifier({m_lignes.value(rangee).id()}); });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        m_boutons->definirPossibles(m_produit > 0, !selection().isEmpty());
    });
    auto *vide = new QLabel(u"Aucun tarif"_s, m_table->viewport());
    rendreSecondaire(vide);
    vide->setAlignment(Qt::AlignCenter);
    // actualiser() finds the label by this name; the two must change together.
    vide->setObjectName(u"vide"_s);
    (new QVBoxLayout(m_table->viewport()))->addWidget(vide);
    v->addWidget(m_table);
    // Ticked rows belong to the origin's company.
    if (m_origine)
        connect(m_origine, &OrigineFiche::validiteChange, this, [this](bool valide) {
            if (!valide)
                m_table->clearSelection();
        });
    // Comes last because it uses the table, the buttons and the empty label built above.
    actualiser();
}

// The pointer is guarded, so an origin destroyed since gives the same message as one never
// supplied. The answer holds only for the moment it is given, hence a new call after a wait.
std::optional<QString> TarifsAchats::refus()
{
    if (!m_origine)
        return u"Tarif non enregistré : la fiche n'a pas de société."_s;
    if (!m_origine->autoriser())
        return m_origine->motifRefus();
    return std::nullopt;
}

void TarifsAchats::definirLignes(const QList<LigneBrute> &lignes)
{
    // Equal rows cost no rebuild of the cells.
    if (lignes == m_lignes)
        return;
    m_lignes = lignes;
    actualiser();
}

void TarifsAchats::definirProduit(qint64 produit)
{
    m_produit = produit;
    // The buttons depend on both the product and the selection, so their state is recomputed when
    // either changes and after a redraw.
    m_boutons->definirPossibles(m_produit > 0, !selection().isEmpty());
}

QMap<QString, QString> TarifsAchats::valeursInitiales(const LigneBrute &ligne, const FormatMonnaie &monnaie)
{
    QMap<QString, QString> r;
    for (const QString &c : colonnesEdition) {
        // Amounts are read as numbers first, so a missing price and a zero price start with the
        // same text.
        if (colonnesMontant.contains(c))
            r.insert(c, monnaie.nombre(nombreOuZero(ligne, c), true));
        else
            r.insert(c, ligne.texte(c));
    }
    return r;
}

qint64 TarifsAchats::prochainOrdre(const QList<LigneBrute> &lignes)
{
    // Starting from 0 gives an empty list the order 1 and keeps negative orders from counting.
    // Orders 1, 2 and 5 give 6: gaps are not filled.
    qint64 maximum = 0;
    for (const LigneBrute &l : lignes)
        maximum = std::max(maximum, LigneBrute::entierTronque(nombreOuZero(l, u"Ordre"_s)));
    return maximum + 1;
}

// Converting the QPointer needs the complete editor type, which the header only forward declares.
// Null once the editor has been destroyed.
EditeurTarifAchat *TarifsAchats::editeur() const
{
    return m_editeur;
}

QSet<qint64> TarifsAchats::selection() const
{
    QSet<qint64> ids;
    // The table can briefly have more rows than the list, because definirLignes() replaces
    // m_lignes before actualiser() resizes the table; the bound keeps at() in range.
    for (const QModelIndex &i : m_table->selectionModel()->selectedRows())
        if (i.row() < m_lignes.size())
            ids.insert(m_lignes.at(i.row()).id());
    return ids;
}

void TarifsAchats::nouveau()
{
    if (m_produit <= 0)
        return;
    // The empty code is what makes enregistrer() treat this edition as a creation.
    ouvrirEditeur({QUuid::createUuid(), QString(), {}, QString(), m_produit, prochainOrdre(m_lignes)});
}

void TarifsAchats::modifier(const QSet<qint64> &ids)
{
    if (ids.size() != 1)
        return;
    // The ids may predate a reload, as the context menu captures them when built; a row gone since
    // is not found and nothing opens.
    const auto it = std::find_if(m_lignes.cbegin(), m_lignes.cend(),
                                 [&](const LigneBrute &l) { return ids.contains(l.id()); });
    if (it == m_lignes.cend())
        return;
    // An empty code would pass for a creation in enregistrer(), so the edit stops here with a
    // message.
    if (it->code().isEmpty()) {
        lancerDetache(alerteSansCode());
        return;
    }
    // Product and order stay at 0, being read only when the code is empty.
    ouvrirEditeur({QUuid::createUuid(), it->code(), valeursInitiales(*it, m_monnaie), it->texte(u"Fournisseur"_s)});
}

QCoro::Task<> TarifsAchats::alerteSansCode()
{
    Alerte::Question q;
    q.titre = u"Modification impossible"_s;
    q.message = u"Le serveur ne fournit pas encore l'identifiant de ce tarif ; réessayez après sa mise à jour."_s;
    co_await Alerte::demander(std::move(q), this);
}

void TarifsAchats::ouvrirEditeur(Edition edition)
{
    if (m_editeur)
        m_editeur->close();
    m_edition = edition;
    QPointer<TarifsAchats> moi(this);
    // The save outlives the editor and the list (it is a write quitting waits for): it keeps
    // what it needs in its own frame, never in this closure, which goes with the editor.
    m_editeur = new EditeurTarifAchat(
        edition, m_contacts,
        [moi, edition](QMap<QString, QString> valeurs) {
            return enregistrerPour(moi, edition, std::move(valeurs));
        },
        this);
    m_editeur->setAttribute(Qt::WA_DeleteOnClose);
    m_editeur->setWindowModality(Qt::WindowModal);
    connect(m_editeur, &QObject::destroyed, this, [this] { m_edition.reset(); });
    m_editeur->open();
}

QCoro::Task<std::optional<QString>> TarifsAchats::enregistrerPour(QPointer<TarifsAchats> moi,
                                                                  Edition edition,
                                                                  QMap<QString, QString> valeurs)
{
    if (!moi)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> envoi = moi->enregistrer(edition, valeurs);
    co_return co_await std::move(envoi);
}

QCoro::Task<std::optional<QString>> TarifsAchats::enregistrer(Edition edition, QMap<QString, QString> valeurs)
{
    Formulaire champs;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        champs.insert(it.key(), it.value());
    // Only a creation adds its product and its order to the form; for an existing row the form
    // holds just the values received.
    if (edition.code.isEmpty()) {
        if (edition.produit <= 0)
            co_return u"Tarif non enregistré : le produit n'a pas encore d'identifiant."_s;
        champs.insert(u"Id Produit"_s, QString::number(edition.produit));
        champs.insert(u"Ordre"_s, QString::number(edition.ordre));
    }
    if (const std::optional<QString> motif = refus())
        co_return motif;
    // Copied before the wait, since the origin may be gone once it ends.
    const Origine origine = m_origine->valeur();
    QPointer<TarifsAchats> moi(this);
    std::exception_ptr echec;
    try {
        co_await RepertoireService::shared().enregistrer(origine, post, edition.code, champs);
    } catch (...) {
        // A failed save comes back as text, the same way as a refusal, and skips the reload.
        echec = std::current_exception();
    }
    if (echec)
        co_return Alerte::messageEchec(echec);
    // The list may have been destroyed during the save, and m_recharger with it, so the pointer is
    // tested first.
    if (moi && m_recharger) {
        QCoro::Task<> rechargement = m_recharger();
        co_await std::move(rechargement);
    }
    co_return std::nullopt;
}

QCoro::Task<> TarifsAchats::supprimer(QSet<qint64> ids)
{
    // Asked before the question too, so that nobody confirms a deletion that cannot be sent.
    if (refus())
        co_return;
    // Collected before the question, so a reload meanwhile cannot alter the target. Rows without a
    // code are left out of the deletion and of the number announced: three ticked rows, one of
    // them without a code, ask about 2.
    QStringList codes;
    for (const LigneBrute &l : m_lignes)
        if (ids.contains(l.id()) && !l.code().isEmpty())
            codes.append(l.code());
    QPointer<TarifsAchats> moi(this);
    const bool oui = co_await Suppression::confirmer(int(codes.size()), u"tarif fournisseur"_s, this);
    // The widget may be gone and the session may have moved during the question. The pointer comes
    // first, because refus() reads members.
    if (!moi || !oui || refus())
        co_return;
    const Origine origine = m_origine->valeur();
    const Suppression::Bilan bilan = co_await Suppression::mettreALaCorbeille(origine, post, codes);
    if (!moi)
        co_return;
    // Failures are reported without stopping: other rows of the batch may have been deleted, and
    // the reload is still needed to show what is left.
    if (bilan.echecs > 0)
        co_await Suppression::signalerEchecs(bilan, this);
    // The report is one more wait, hence one more test.
    if (!moi)
        co_return;
    // Done before the reload, so that ticks on deleted rows do not pass to the rows taking their
    // place.
    m_table->clearSelection();
    if (m_recharger) {
        QCoro::Task<> rechargement = m_recharger();
        co_await std::move(rechargement);
    }
}

// The actions keep their own copy of the ids, so a selection that changes while the menu is open
// does not move their target. Editing is offered for exactly one row, deletion from one row up.
QMenu *TarifsAchats::menuContextuel(const QSet<qint64> &ids)
{
    auto *menu = new QMenu(this);
    QAction *nouveauTarif = menu->addAction(u"Nouveau tarif"_s, this, [this] { nouveau(); });
    nouveauTarif->setEnabled(m_produit > 0);
    if (ids.size() == 1)
        menu->addAction(u"Modifier le tarif"_s, this, [this, ids] { modifier(ids); });
    if (!ids.isEmpty())
        menu->addAction(u"Supprimer"_s, this, [this, ids] {
            EnregistrementsEnVol::shared().lancer(this, supprimer(ids));
        });
    return menu;
}

void TarifsAchats::actualiser()
{
    const QSet<qint64> avant = selection();
    m_table->setRowCount(int(m_lignes.size()));
    for (int i = 0; i < m_lignes.size(); ++i) {
        const LigneBrute &l = m_lignes.at(i);
        // A zero ecotax leaves its cell blank, whereas a zero price is still written as an amount.
        const double eco = nombreOuZero(l, u"Ecotaxe"_s);
        const QStringList textes = {l.texte(u"Fournisseur"_s), l.texte(u"Référence"_s),
                                    m_monnaie.texte(nombreOuZero(l, u"Prix Achat HT"_s), false),
                                    eco != 0 ? m_monnaie.texte(eco, false) : QString(),
                                    l.texte(u"Conditionnement"_s), l.texte(u"Unité"_s)};
        for (int j = 0; j < textes.size(); ++j) {
            auto *item = new QTableWidgetItem(textes.at(j));
            item->setTextAlignment(j == 2 || j == 3 ? Qt::AlignRight | Qt::AlignVCenter
                                   : j == 4         ? Qt::AlignCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
            // setItem() takes ownership and deletes the item it replaces, so repeated redraws do
            // not pile up cells.
            m_table->setItem(i, j, item);
        }
        if (avant.contains(l.id()))
            m_table->selectRow(i);
    }
    m_table->viewport()->findChild<QLabel *>(u"vide"_s)->setVisible(m_lignes.isEmpty());
    m_boutons->definirPossibles(m_produit > 0, !selection().isEmpty());
}

#include "moc_TarifsAchats.cpp"
