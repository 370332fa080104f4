/*
 * Builds the context menu of a management list and runs what its entries start: deletion,
 * duplication and the reminder level of invoices. menuContextuel decides which rows a right click
 * concerns, menu copies their ids into its entries, and the coroutines take those ids by value, so
 * a later change of selection does not alter a run. Each coroutine fixes its origin before its
 * first suspension and watches the state through a QPointer, because the view can be destroyed
 * while a question or a request is pending. A run that changed records ends by reloading the list
 * with charger(false).
 */
#include "onglets/ListeOngletView.h"

#include "gestion/OrigineFiche.h"
#include "onglets/AttacheRemise.h"
#include "onglets/BandeauAnciennete.h"
#include "onglets/NiveauRappel.h"
#include "onglets/OrdreRemises.h"

#include "onglets/LargeursColonne.h"
#include "onglets/LibellesCodes.h"
#include "onglets/OuvertureLigne.h"
#include "onglets/PipelineOnglet.h"
#include "onglets/SectionsRedaction.h"
#include "onglets/SoldesAnciennete.h"
#include "onglets/StocksAffiches.h"

#include "commun/Alerte.h"
#include "commun/FenetresValeurs.h"
#include "commun/Icones.h"
#include "commun/IndicateurActivite.h"
#include "commun/Notifications.h"
#include "commun/Raccourcis.h"
#include "commun/RegistreFenetres.h"
#include "commun/TexteMenu.h"
#include "commun/TexteSecondaire.h"
#include "compta/PiedCompta.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/BoutonsSousOnglets.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/SpinnerGestion.h"
#include "gestion/VueIconeEtat.h"
#include "listes/DelegueGrille.h"
#include "listes/BarreTotaux.h"
#include "listes/ColonnesStore.h"
#include "listes/ColonneSpec.h"
#include "listes/GrilleTable.h"
#include "listes/ListeService.h"
#include "listes/ModeleListe.h"
#include "listes/Suppression.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "FormatMonnaie.h"
#include "Reglages.h"
#include "TacheDetachee.h"
#include "UrlServeur.h"
#include "TextesCellules.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These tabs get the print and mail entries, and their duplicated records open in a FenetreDevis
// window.
const QStringList ongletsDocuments = {u"Devis"_s, u"Commandes"_s, u"Livraisons"_s, u"Factures"_s,
                                      u"Achats"_s};

} // namespace

// Without ids the menu comes back empty, not null. Opening entries need exactly one id; the others
// accept several.
QMenu *ListeOngletView::menu(const QList<qint64> &ids, QWidget *parent)
{
    auto *m = new QMenu(parent);
    const int n = int(ids.size());
    if (n == 0)
        return m;
    if (n == 1) {
        static const QHash<QString, QString> ouvertures = {
            {u"Devis"_s, u"Ouvrir le devis"_s},       {u"Commandes"_s, u"Ouvrir la commande"_s},
            {u"Factures"_s, u"Ouvrir la facture"_s},  {u"Produits"_s, u"Ouvrir le produit"_s},
            {u"Remises"_s, u"Ouvrir la remise"_s},    {u"Agenda"_s, u"Ouvrir l'événement"_s},
            {u"SAV"_s, u"Ouvrir le SAV"_s},           {u"Transports"_s, u"Ouvrir le transport"_s},
            {u"Films"_s, u"Ouvrir le film"_s},        {u"Plan comptable"_s, u"Ouvrir le compte"_s},
            {u"Achats"_s, u"Ouvrir l'achat"_s},       {u"Réglements"_s, u"Ouvrir le réglement"_s},
            {u"Livraisons"_s, u"Ouvrir la livraison"_s},
        };
        const auto texte = ouvertures.constFind(m_onglet);
        // The type held by this std::any tells which window the row leads to, so some entries
        // depend on the row and not only on the tab. In "Comptabilité" the entry appears only when
        // it holds a FenetreEcriture.
        const std::any valeur = OuvertureLigne::valeur(m_onglet, m_etat->snapshot(), ids.first());
        if (texte != ouvertures.cend() ||
            (m_onglet == u"Comptabilité"_s && valeur.type() == typeid(FenetreEcriture))) {
            QAction *a = m->addAction(texte != ouvertures.cend() ? *texte : u"Ouvrir l'écriture"_s);
            connect(a, &QAction::triggered, this, [this, ids] { ouvrir(ids); });
        }
        if (m_onglet == u"Achats"_s) {
            for (const auto &[libelle, document] :
                 OuvertureLigne::documentsOrigine(m_etat->snapshot(), ids.first())) {
                QAction *a = m->addAction(libelle);
                // The click comes after this loop has ended, so the entry captures its own copy of
                // the document instead of the loop's reference.
                const FenetreDevis fenetre = document;
                connect(a, &QAction::triggered, this,
                        [fenetre] { RegistreFenetres::shared().ouvrir(fenetre); });
            }
        }
        // In the detail tabs the label follows the table the lines belong to: "Commandes" gives
        // "Ouvrir la commande", "Factures" gives "Ouvrir la facture", and anything else falls to
        // "Ouvrir l'achat". A row whose value is not a FenetreDevis gets no entry.
        const auto detail = PipelineOnglet::ongletsDetail().constFind(m_onglet);
        if (detail != PipelineOnglet::ongletsDetail().cend() &&
            valeur.type() == typeid(FenetreDevis)) {
            const QString &table = detail->second;
            QAction *a = m->addAction(table == u"Commandes"_s  ? u"Ouvrir la commande"_s
                                      : table == u"Factures"_s ? u"Ouvrir la facture"_s
                                                               : u"Ouvrir l'achat"_s);
            connect(a, &QAction::triggered, this, [this, ids] { ouvrir(ids); });
        }
    }
    if (m_onglet == u"Produits"_s) {
        QAction *a = m->addAction(u"Attacher à une remise…"_s);
        connect(a, &QAction::triggered, this, [this, ids] {
            // The references are looked up at the click, in the snapshot of that moment, while the
            // ids date from the building of the menu. Without a snapshot the list is empty;
            // without an origin nothing is launched.
            const auto &s = m_etat->snapshot();
            const QStringList refs = s ? AttacheRemise::references(
                                             s->lignes, QSet<qint64>(ids.cbegin(), ids.cend()))
                                       : QStringList();
            if (const auto origine = m_etat->origine())
                EnregistrementsEnVol::shared().lancer(
                    this, AttacheRemise::attacher(*origine, refs, this));
        });
    }
    // The submenu needs a snapshot because changerNiveauRappel reads the chosen rows from it.
    if (m_onglet == u"Factures"_s && m_etat->snapshot()) {
        QMenu *rappels = m->addMenu(u"Niveau de rappel"_s);
        for (const NiveauRappel &niveau : NiveauRappel::niveaux()) {
            QAction *a = rappels->addAction(niveau.titre);
            const QString code = niveau.code;
            connect(a, &QAction::triggered, this, [this, ids, code] {
                EnregistrementsEnVol::shared().lancer(this, changerNiveauRappel(ids, code));
            });
        }
    }
    // A tab without a server table yields an empty string here, which leaves out the whole print
    // and mail block.
    const QString table = ColonneSpec::tablesServeur().value(m_onglet);
    if (ongletsDocuments.contains(m_onglet) && !table.isEmpty()) {
        m->addSeparator();
        // The print and mail choices are those of the moment the menu opens.
        const AuthViewModel *auth = m_env.etat.auth;
        // 0 stands for "no company"; the mail models are then not looked up and the mail entry
        // stays disabled.
        const qint64 societe = auth && auth->societe() ? auth->societe()->id : 0;
        const Popups popups = m_etat->gestion()->popups().value(
            BarreOutilsGestion::tablePopups(m_onglet), Popups::vide());
        const std::optional<QString> choix =
            BarreOutilsGestion::choixImpression(table, popups, societe);
        const QStringList mails = societe > 0 ? popups.mailsParDefautDabord(societe) : QStringList();
        const std::optional<QString> mail =
            mails.isEmpty() ? std::nullopt : std::optional<QString>(mails.first());
        // The model names are fixed now, but fichesImpression and documentsMail run at the click
        // and find the records by this set of ids.
        const QSet<qint64> ensemble(ids.cbegin(), ids.cend());
        for (const auto &[libelle, genre] :
             {std::pair{u"Aperçu"_s, u"aperçu"_s}, std::pair{u"Imprimer"_s, u"impression"_s}}) {
            QAction *a = m->addAction(libelle);
            a->setEnabled(bool(m_env.imprimer) && choix.has_value());
            const QString g = genre;
            // A missing choice becomes an empty name, which never reaches the callback: the entry
            // is then disabled and a disabled action does not trigger.
            const QString nom = choix.value_or(QString());
            connect(a, &QAction::triggered, this, [this, table, ensemble, g, nom] {
                if (m_env.imprimer)
                    m_env.imprimer(table, m_etat->fichesImpression(ensemble), g, nom, false, this);
            });
        }
        QAction *courriel = m->addAction(u"Mail"_s);
        courriel->setEnabled(bool(m_env.mail) && mail.has_value());
        connect(courriel, &QAction::triggered, this, [this, table, ensemble, nom = mail.value_or(QString())] {
            if (m_env.mail)
                m_env.mail(table, nom, m_etat->documentsMail(ensemble), this);
        });
        m->addSeparator();
    }
    QAction *dupliquerAction =
        m->addAction(n == 1 ? u"Dupliquer cette fiche"_s
                            : u"Dupliquer les "_s % QString::number(n) % u" fiches sélectionnées"_s);
    connect(dupliquerAction, &QAction::triggered, this,
            [this, ids] { EnregistrementsEnVol::shared().lancer(this, dupliquer(ids)); });
    QAction *supprimerAction =
        m->addAction(n == 1 ? u"Supprimer cette fiche"_s
                            : u"Supprimer les "_s % QString::number(n) % u" fiches sélectionnées"_s);
    supprimerAction->setIcon(Icones::icone(u"trash"_s));
    connect(supprimerAction, &QAction::triggered, this,
            [this, ids] { EnregistrementsEnVol::shared().lancer(this, supprimer(ids)); });
    return m;
}

void ListeOngletView::menuContextuel(const QPoint &position)
{
    // The position is in viewport coordinates, as indexAt expects; the popup below maps it from
    // the viewport for the same reason.
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid())
        return;
    const qint64 id = m_modele->id(index.row());
    // A click inside the selection acts on all of it, a click outside on the clicked row alone,
    // without changing the selection. With ids 4 and 7 selected, clicking 7 gives both and
    // clicking 9 gives only 9.
    const QList<qint64> ids =
        m_etat->selection().contains(id) ? idsSelectionnes() : QList<qint64>{id};
    QMenu *m = menu(ids, this);
    // popup returns at once, so the menu has to free itself on closing; otherwise every right
    // click would leave one more child on the view.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(m_table->viewport()->mapToGlobal(position));
}

// Collects the codes, asks, checks the origin, deletes, then brings the list up to date and
// reports failures. Nothing is sent before both the question and the origin check have passed.
QCoro::Task<> ListeOngletView::supprimer(QList<qint64> ids)
{
    const QString table = ColonneSpec::tablesServeur().value(m_onglet);
    const std::optional<Origine> origine = m_etat->origine();
    if (table.isEmpty() || ids.isEmpty() || !origine)
        co_return;
    // After any co_await the view may be gone, so members are no longer read directly: these
    // guarded pointers and the local copy of the tab name replace them.
    QPointer<ListeOngletView> moi(this);
    QPointer<EtatListeOnglet> etat(m_etat);
    const QString onglet = m_onglet;
    const QSet<qint64> ensemble(ids.cbegin(), ids.cend());
    // The codes are read from the rows shown at the click, before the question: a reload or a
    // change of company while it is open changes nothing of what the run sends. Rows without
    // a code cannot be sent: they count as failures, never vanish unreported.
    QStringList codes;
    int sansCode = 0;
    // Both payment tabs, "Réglements" and "Réglements Achats", are deleted by id and need no
    // codes.
    if (!onglet.startsWith(u"Réglements"_s)) {
        // An id present on several rows counts once. With rows 5, 5 and 8, where 8 has no code,
        // codes receives one entry and sansCode becomes 1.
        QSet<qint64> vus;
        if (const auto &s = m_etat->snapshot()) {
            const TableLignes &t = s->lignes;
            const int colonne = t.colonne(u"Code"_s);
            for (qsizetype i = 0; i < t.taille(); ++i) {
                if (!ensemble.contains(t.id(i)) || vus.contains(t.id(i)))
                    continue;
                vus.insert(t.id(i));
                const QString code = t.texte(i, colonne);
                if (code.isEmpty())
                    ++sansCode;
                else
                    codes.append(code);
            }
        }
    }
    QCoro::Task<bool> question = Suppression::confirmer(int(ids.size()), u"fiche"_s, window());
    const bool confirme = co_await std::move(question);
    if (!confirme || !etat)
        co_return;
    // refuser gets the origin taken before the question, and true ends the run before anything is
    // deleted.
    QCoro::Task<bool> refus =
        OrigineFiche::refuser(*origine, u"Suppression impossible"_s, moi ? moi->window() : nullptr);
    if (co_await std::move(refus) || !etat)
        co_return;
    Suppression::Bilan bilan;
    if (onglet.startsWith(u"Réglements"_s)) {
        QCoro::Task<Suppression::Bilan> t =
            Suppression::supprimerReglements(ensemble, onglet == u"Réglements Achats"_s, *origine);
        bilan = co_await std::move(t);
    } else {
        QCoro::Task<Suppression::Bilan> t = Suppression::mettreALaCorbeille(*origine, table, codes);
        bilan = co_await std::move(t);
        // The rows left out are added to the server's own failures: 1 failed deletion and 2 rows
        // without a code give 3. An error already reported by the server stays the first one.
        if (sansCode > 0) {
            bilan.echecs += sansCode;
            if (!bilan.premiereErreur)
                bilan.premiereErreur = u"Fiche sans code."_s;
        }
    }
    // The rows go from the list only while it still shows the company they were taken from.
    const std::optional<Origine> maintenant = etat ? etat->origine() : std::nullopt;
    // The selection is emptied even after failures, before any row leaves the list.
    if (etat)
        etat->setSelection({});
    // One failure is enough to skip the local removal, since the ids that failed are not told
    // apart here; the reload below then settles which rows remain.
    if (etat && bilan.echecs == 0 && etat->snapshot() && maintenant &&
        maintenant->memeSession(*origine)) {
        QCoro::Task<> retrait = etat->retirer(ensemble);
        co_await std::move(retrait);
    }
    // Tested again because the state may have been destroyed while retirer was suspended.
    if (etat) {
        QCoro::Task<> rechargement = etat->charger(false);
        co_await std::move(rechargement);
    }
    // What the run did is said even once the list is gone (the management window makes its
    // lists again when the session moves to another company).
    if (bilan.echecs > 0) {
        QCoro::Task<> rapport = Suppression::signalerEchecs(bilan, moi ? moi->window() : nullptr);
        co_await std::move(rapport);
    }
}

// Works on the rows as they stand at the call; without a snapshot or an origin it ends silently.
QCoro::Task<> ListeOngletView::changerNiveauRappel(QList<qint64> ids, QString code)
{
    QPointer<EtatListeOnglet> etat(m_etat);
    if (!etat->snapshot())
        co_return;
    // Only the selected rows are read: the rule looks at their balance.
    const QSet<qint64> choisis(ids.cbegin(), ids.cend());
    const TableLignes &table = etat->snapshot()->lignes;
    // The rows are gathered in a list of their own and handed over, so the reference to the
    // snapshot's table is not needed once the coroutine suspends.
    QList<LigneBrute> lignes;
    for (qsizetype i = 0; i < table.taille(); ++i)
        if (choisis.contains(table.id(i)))
            lignes.append(table.ligne(i));
    const std::optional<Origine> origine = m_etat->origine();
    if (!origine)
        co_return;
    QCoro::Task<bool> changement =
        NiveauRappel::changer(*origine, std::move(lignes), choisis, code, this);
    // True asks for a reload; false leaves the list as it is.
    const bool recharger = co_await std::move(changement);
    if (recharger && etat) {
        QCoro::Task<> rechargement = etat->charger(false);
        co_await std::move(rechargement);
    }
}

// Asks, checks the origin, copies on the server, reloads, then opens the copies. A failure of the
// copy ends the run without a reload.
QCoro::Task<> ListeOngletView::dupliquer(QList<qint64> ids)
{
    const QString table = ColonneSpec::tablesServeur().value(m_onglet);
    const std::optional<Origine> origine = m_etat->origine();
    if (table.isEmpty() || ids.isEmpty() || !origine)
        co_return;
    QPointer<ListeOngletView> moi(this);
    QPointer<EtatListeOnglet> etat(m_etat);
    const QString onglet = m_onglet;
    const int n = int(ids.size());
    Alerte::Question q;
    // The plural starts at two: 1 gives "1 fiche ?" and 3 gives "3 fiches ?".
    q.titre = u"Confirmer la duplication de "_s % QString::number(n) % u" fiche"_s %
              (n >= 2 ? u"s"_s : QString()) % u" ?"_s;
    q.boutons = {u"Dupliquer"_s, u"Annuler"_s};
    QCoro::Task<int> question = Alerte::demander(q, window());
    const int reponse = co_await std::move(question);
    // The answer is the index of the button, so 0 is "Dupliquer" and any other value cancels.
    if (reponse != 0 || !etat)
        co_return;
    QCoro::Task<bool> refus =
        OrigineFiche::refuser(*origine, u"Duplication impossible"_s, moi ? moi->window() : nullptr);
    if (co_await std::move(refus) || !etat)
        co_return;
    std::exception_ptr echec;
    QList<qint64> copies;
    try {
        QCoro::Task<QList<qint64>> t =
            ListeService::shared().dupliquer(*origine, table, ids);
        copies = co_await std::move(t);
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the exception is kept and the alert
        // is awaited after the block.
        echec = std::current_exception();
    }
    if (echec) {
        if (!moi)
            co_return;
        Alerte::Question erreur;
        erreur.titre = u"Duplication impossible"_s;
        erreur.message = Alerte::messageEchec(echec);
        QCoro::Task<int> alerte = Alerte::demander(erreur, moi->window());
        co_await std::move(alerte);
        co_return;
    }
    if (!etat)
        co_return;
    QCoro::Task<> rechargement = etat->charger(false);
    co_await std::move(rechargement);
    // The remaining steps use only locals and the shared window registry, so the state needs no
    // further test. Copies made in a tab not named below, such as "Remises", open no window and
    // just appear through the reload.
    for (const qint64 id : std::as_const(copies)) {
        // One window type serves the five document tabs; the tab name passed along tells them
        // apart.
        if (ongletsDocuments.contains(onglet))
            RegistreFenetres::shared().ouvrir(FenetreDevis{id, std::nullopt, onglet});
        else if (onglet == u"Produits"_s)
            RegistreFenetres::shared().ouvrir(FenetreProduit{id, std::nullopt});
        else if (onglet == u"Films"_s)
            RegistreFenetres::shared().ouvrir(FenetreFilm{id, std::nullopt});
    }
}
