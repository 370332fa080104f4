/*
 * Drives the list view of a tab against the test server and checks what the user sees: rows,
 * totals, footers, menus, column layout, and the order of the discount rules. A view reads its
 * filters, search text and popups from the shared GestionState and its company and money format
 * from AuthViewModel; the tests change those objects and wait for the view to follow. Actions that
 * ask a question run as coroutines while the test answers the open box through boiteOuverte and
 * repondre. The server's journal then proves what was sent. init() must connect and choose a
 * company before a view is built, and the view must be gone before cleanup() frees the session.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"

#include "onglets/BandeauAnciennete.h"
#include "onglets/ColonnesOnglet.h"
#include "onglets/ListeOngletView.h"
#include "onglets/OrdreRemises.h"
#include "compta/PiedCompta.h"
#include "gestion/BarreOutilsGestion.h"
#include "gestion/BoutonsSousOnglets.h"

#include "listes/BarreTotaux.h"
#include "listes/ChampsParTable.h"
#include "listes/ColonnesStore.h"
#include "listes/ModeleListe.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "CacheStore.h"
#include "FormatMonnaie.h"
#include "Reglages.h"
#include "TacheDetachee.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QJsonArray>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>

#include <functional>

namespace tst_ListeOngletView_ns {

using essai::boiteOuverte;
using essai::repondre;
using namespace Qt::StringLiterals;

namespace {

const QString pointListe = u"tl/bloc/app|liste"_s;
const QString factures = u"Factures"_s;

// Writes a menu as plain strings so that it can be compared in one go: a separator becomes a dash,
// and a disabled entry ends with " (x)".
QStringList textesMenu(QMenu *m)
{
    QStringList l;
    for (QAction *a : m->actions())
        l.append(a->isSeparator() ? u"—"_s : a->text() + (a->isEnabled() ? QString() : u" (x)"_s));
    return l;
}

// A failure of the test server built field by field.
Panne panne(const QString &point, const std::function<void(Panne &)> &regler)
{
    // Starts from the defaults of Panne, so a test sets just the fields it cares about, such as
    // the delay or the error text.
    Panne p;
    p.point = point;
    regler(p);
    return p;
}

} // namespace

class tst_ListeOngletView : public QObject
{
    Q_OBJECT

    BancSession banc;
    // The views receive plain pointers to these two objects. A test's view is a local of the test
    // function, so it is destroyed before cleanup() resets them.
    std::unique_ptr<AuthViewModel> auth;
    std::unique_ptr<GestionState> gestion;

    std::unique_ptr<ListeOngletView> vue(const QString &onglet)
    {
        ListeOngletView::Environnement e;
        e.etat.gestion = gestion.get();
        e.etat.auth = auth.get();
        // "Today" is fixed at 16 December 2026, so ages and periods computed by the view do not
        // depend on the day the tests run.
        e.etat.aujourdhui = [] { return QDate(2026, 12, 16); };
        auto v = std::make_unique<ListeOngletView>(onglet, e);
        // 1100 is wider than the 1024 limit under which the table becomes compact, so tests start
        // with the wide layout.
        v->resize(1100, 600);
        return v;
    }

    // Replaces the tab's filters with default ones, so that the fixed date of vue() does not hide
    // the server's older rows. The map is a copy, hence the write back through
    // definirFiltresParOnglet.
    void toutesPeriodes(const QString &onglet)
    {
        GestionState::FiltresParOnglet f = gestion->filtresParOnglet();
        f.insert(onglet, FiltresListe{});
        gestion->definirFiltresParOnglet(f);
    }

    static bool charge(const ListeOngletView &v)
    {
        // The list counts as loaded when it has a snapshot, no load is running and the sorted rows
        // are there. Testing the snapshot alone could let a check run before the rows are shown.
        return v.etat()->snapshot() && !v.etat()->chargement() && v.etat()->trieesPresentes();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        // The table cache is shared by the whole process. Without this, a test would start with
        // the rows stored by the one before and would not see a first load.
        CacheStore::shared().tables().effacerDossier();
        auth = std::make_unique<AuthViewModel>();
        auth->setIdentifiant(BancSession::identifiant);
        auth->setMotDePasse(BancSession::motDePasse);
        QVERIFY(essai::attendre(auth->connecter()).reussi());
        auth->choisirSociete(auth->utilisateur()->societes.first());
        // Later checks rely on this company: requests must carry "3", and the tests that leave the
        // company move to 5.
        QCOMPARE(auth->societe()->id, 3);
        gestion = std::make_unique<GestionState>();
        // Must be set before a view uses gestion, as the fields of a tab come from this function.
        gestion->setChampsOnglet(&champsDeLOnglet);
        banc.serveur.effacerJournal();
    }
    void cleanup()
    {
        // Background work may still be running when a test ends, so the pool is drained before the
        // state and the session are freed.
        QThreadPool::globalInstance()->waitForDone();
        gestion.reset();
        auth.reset();
    }

    void adresseBackOffice_data()
    {
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<QString>("attendue");
        // The last folder of the server address is replaced by "admin/redactionnels"; the port and
        // the folders above it are kept.
        QTest::newRow("dossier app") << u"https://exemple.fr/app/"_s
                                     << u"https://exemple.fr/admin/redactionnels"_s;
        QTest::newRow("sous-dossier") << u"https://exemple.fr:8443/site/app/"_s
                                      << u"https://exemple.fr:8443/site/admin/redactionnels"_s;
    }

    void adresseBackOffice()
    {
        QFETCH(QString, serveur);
        QFETCH(QString, attendue);
        QCOMPARE(ListeOngletView::adresseBackOffice(QUrl(serveur)).toString(), attendue);
    }

    void textes()
    {
        QCOMPARE(ListeOngletView::texteChargement(factures), u"Chargement de Factures…"_s);
        // The tab's key is "Détail", but the text shown to the user says "Détail facturé".
        QCOMPARE(ListeOngletView::texteChargement(u"Détail"_s), u"Chargement de Détail facturé…"_s);
        // The thousands separator comes from the default locale: in French 12000 is written with
        // U+202F, a narrow no-break space. The C locale is put back at the end for the tests that
        // follow.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(ListeOngletView::texteCompte(0, 0), u"0 fiches"_s);
        QCOMPARE(ListeOngletView::texteCompte(350, 12000),
                 u"350 fiches affichées sur 12\u202f000"_s);
        QLocale::setDefault(QLocale::c());
    }

    // The loading overlay until the first rows, then the rows, totals and footer; a header
    // click sorts by its column, again reverses it.
    void listeFactures()
    {
        // The delay of 400 ms keeps the answer away long enough for the overlay to be seen before
        // the first rows.
        banc.serveur.panne(panne(pointListe, [](Panne &p) { p.delaiMs = 400; p.fois = -1; }));
        toutesPeriodes(factures);
        auto v = vue(factures);
        v->show();
        QTRY_COMPARE(v->superposition(),
                     u"Chargement de Factures…\nPremier chargement complet, ensuite seules les "
                     u"modifications sont transférées."_s);
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        QCOMPARE(v->superposition(), QString());
        // The server's 30 invoices have the ids 801 to 830, which the sort checks below use as the
        // two ends.
        QCOMPARE(v->modele()->rowCount(), 30);
        QCOMPARE(v->texteCompte(), u"30 fiches"_s);
        QVERIFY(v->totaux()->isVisible());
        QVERIFY(v->totaux()->valeurs().contains(u"HT"_s));
        QStringList boutons;
        for (QPushButton *b : v->boutonsPied())
            boutons.append(b->text());
        QCOMPARE(boutons, (QStringList{u"Réglement"_s, u"Encaissement"_s, u"Rappels"_s,
                                       u"Tableau de bord"_s, u"Statistiques"_s}));

        QHeaderView *entete = v->table()->horizontalHeader();
        // The column is looked up by its key, since its position depends on the layout and not on
        // a fixed number.
        int numero = -1;
        for (int i = 0; i < v->modele()->columnCount(); ++i)
            if (v->modele()->colonnes().at(i).cle == u"Numéro"_s)
                numero = i;
        QVERIFY(numero >= 0);
        // The signal is emitted directly instead of simulating a mouse click. The first one sorts
        // ascending, so 801 leads; the second reverses the order and 830 leads.
        entete->sectionClicked(numero);
        QTRY_COMPARE(v->modele()->id(0), 801);
        QCOMPARE(entete->sortIndicatorSection(), numero);
        entete->sectionClicked(numero);
        QTRY_COMPARE(v->modele()->id(0), 830);
        QCOMPARE(entete->sortIndicatorOrder(), Qt::DescendingOrder);

        // Search: the rows of one client.
        gestion->setTexte(u"caron"_s);
        // The count text changes form with the filter: "30 fiches" when all are shown, "5 fiches
        // affichées sur 30" when some are hidden.
        QTRY_VERIFY(v->modele()->rowCount() == 5);
        QCOMPARE(v->texteCompte(), u"5 fiches affichées sur 30"_s);
        gestion->setTexte(u"personne"_s);
        QTRY_COMPARE(v->superposition(), u"Aucun résultat"_s);
        // An empty text removes the search, which must bring back the 30 rows.
        gestion->setTexte({});
        QTRY_COMPARE(v->modele()->rowCount(), 30);

        const QString capture = essai::capturer(v.get(), u"liste-factures"_s);
        QVERIFY(!capture.isEmpty());
        const QImage image(capture);
        // The capture is in device pixels, so the view's size is multiplied by the pixel ratio; on
        // a screen with ratio 2, 1100 by 600 gives 2200 by 1200.
        QCOMPARE(image.size(), v->size() * v->devicePixelRatio());
    }

    // The totals row writes amounts in the session's money format, on the first rows and on
    // every later change of the rows shown.
    void totauxMonnaieSession()
    {
        // Qt's JSON values are copies, so a change made in the inner object must be put back level
        // by level: record into user, user into array, array into server.
        QJsonArray utilisateurs = banc.serveur.etat(u"utilisateurs"_s).toArray();
        QJsonObject u = utilisateurs[0].toObject();
        QJsonObject fiche = u.value(u"utilisateur"_s).toObject();
        fiche.insert(u"monnaie"_s, u"# ##0.00 $"_s);
        u.insert(u"utilisateur"_s, fiche);
        utilisateurs[0] = u;
        banc.serveur.definir(u"utilisateurs"_s, utilisateurs);
        // init() connected before the record was changed, so that session still has the former
        // format. A new login is needed to read the new one, and it must come before the view is
        // built.
        auth = std::make_unique<AuthViewModel>();
        auth->setIdentifiant(BancSession::identifiant);
        auth->setMotDePasse(BancSession::motDePasse);
        QVERIFY(essai::attendre(auth->connecter()).reussi());
        auth->choisirSociete(auth->utilisateur()->societes.first());
        const FormatMonnaie session = auth->formatMonnaie();
        // The suffix keeps the space before the sign; the checks on the end of the drawn text rely
        // on it.
        QCOMPARE(session.suffixe, u" $"_s);

        toutesPeriodes(factures);
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // What the bar draws under the "HT" column, and that column's total in the session's format.
        int ht = -1;
        for (int i = 0; i < v->modele()->columnCount(); ++i)
            if (v->modele()->headerData(i, Qt::Horizontal).toString() == u"HT"_s)
                ht = i;
        QVERIFY(ht >= 0);
        // The header shows the title "HT", but the totals are stored under the column's key, which
        // is a different string.
        const QString cleHT = v->modele()->colonnes().at(ht).cle;
        // Reads the drawn text of the cell at this logical index. If the bar has no such cell, the
        // returned phrase makes the failed comparison explain itself.
        const auto texteHT = [&v, ht] {
            for (const BarreTotaux::Case &c : v->totaux()->cases())
                if (c.logique == ht)
                    return c.texte;
            return u"(colonne cachée)"_s;
        };
        // Computed again at each call, because the totals change with the rows shown; a value kept
        // from the first load would be wrong after the search.
        const auto attendu = [&v, &session, &cleHT] {
            return session.texte(v->etat()->totauxMontants().value(cleHT));
        };
        // The bar may be refreshed after the rows, so the comparison is retried until both sides
        // agree.
        QTRY_COMPARE(texteHT(), attendu());
        QVERIFY(texteHT().endsWith(u" $"_s));
        gestion->setTexte(u"caron"_s);
        QTRY_COMPARE(v->modele()->rowCount(), 5);
        QTRY_COMPARE(texteHT(), attendu());
        gestion->setTexte({});
        QTRY_COMPARE(v->modele()->rowCount(), 30);
        QTRY_COMPARE(texteHT(), attendu());
        QVERIFY(texteHT().endsWith(u" $"_s));
    }

    // The orders' balances by age under the list, following the rows shown.
    void anciennete()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Counted from 16 December 2026, the orders are 6, 57, 198 and 15 days old. The last has a
        // balance of 0 and must add nothing to its age group.
        const QJsonArray lignes{
            QJsonObject{{u"Id"_s, 1}, {u"Code"_s, u"C1"_s}, {u"Date"_s, u"2026-12-10"_s},
                        {u"Solde"_s, 120.5}, {u"Réf Client"_s, u"Vitrine"_s}},
            QJsonObject{{u"Id"_s, 2}, {u"Code"_s, u"C2"_s}, {u"Date"_s, u"2026-10-20"_s},
                        {u"Solde"_s, 300}},
            QJsonObject{{u"Id"_s, 3}, {u"Code"_s, u"C3"_s}, {u"Date"_s, u"2026-06-01"_s},
                        {u"Solde"_s, 1000}},
            QJsonObject{{u"Id"_s, 4}, {u"Code"_s, u"C4"_s}, {u"Date"_s, u"2026-12-01"_s},
                        {u"Solde"_s, 0}}};
        // The rows are put into the server's state before the view is built, so that the first
        // load already returns them.
        QJsonObject o = banc.serveur.etat(u"listesOnglets"_s).toObject();
        o.insert(u"Commandes"_s, lignes);
        banc.serveur.definir(u"listesOnglets"_s, o);
        toutesPeriodes(u"Commandes"_s);
        auto v = vue(u"Commandes"_s);
        // An invoice list has no such strip; the accessor then gives null.
        QVERIFY(!vue(factures)->bandeauAnciennete());
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        BandeauAnciennete *b = v->bandeauAnciennete();
        QVERIFY(b && b->isVisible());
        const FormatMonnaie &f = FormatMonnaie::parDefaut();
        // Amounts run from the oldest group to the most recent, then the total: 1000 for 198 days,
        // nothing in the second group, 300 for 57 days, 120.5 for 6 days, and 1000 + 300 + 120.5 =
        // 1420.5. A group without a balance shows an empty text, not a zero.
        QTRY_COMPARE(b->montants(), (QStringList{f.texte(1000), QString(), f.texte(300),
                                                 f.texte(120.5), f.texte(1420.5)}));
        QCOMPARE(b->findChild<QLabel *>()->text(), u"Soldes :"_s);
        const QString capture = essai::capturer(v.get(), u"liste-commandes"_s);
        QVERIFY(!capture.isEmpty());
        // Only the rows shown count.
        gestion->setTexte(u"vitrine"_s);
        QTRY_COMPARE(b->montants(), (QStringList{QString(), QString(), QString(), f.texte(120.5),
                                                 f.texte(120.5)}));
    }

    // The accounting list's footer: the searched account's label, the balance of the rows shown.
    void piedComptabilite()
    {
        // The second entry has no debit at all, which must count as zero in the balance.
        const QJsonArray lignes{
            QJsonObject{{u"Id"_s, 1}, {u"Code"_s, u"E1"_s}, {u"Date"_s, u"2026-12-02"_s},
                        {u"Compte"_s, u"411MERC"_s}, {u"Id Compte"_s, 50}, {u"Débit"_s, 120},
                        {u"Crédit"_s, 0}},
            QJsonObject{{u"Id"_s, 2}, {u"Code"_s, u"E2"_s}, {u"Date"_s, u"2026-12-03"_s},
                        {u"Compte"_s, u"512"_s}, {u"Id Compte"_s, 51}, {u"Crédit"_s, 100.25}}};
        QJsonObject o = banc.serveur.etat(u"listesOnglets"_s).toObject();
        o.insert(u"Comptabilité"_s, lignes);
        banc.serveur.definir(u"listesOnglets"_s, o);
        // The account labels come from a separate list, matched to the rows by "Id Compte": 50
        // gives "Mercier" and 51 gives "Banque".
        QJsonObject libelles = banc.serveur.etat(u"listesLibelles"_s).toObject();
        libelles.insert(u"Comptabilité"_s,
                        QJsonArray{QJsonObject{{u"Id"_s, 50}, {u"Nom"_s, u"Mercier"_s}},
                                   QJsonObject{{u"Id"_s, 51}, {u"Nom"_s, u"Banque"_s}}});
        banc.serveur.definir(u"listesLibelles"_s, libelles);
        // The default filter lets both entries through; it also serves as the base for the
        // searches below, which change just the account.
        FiltresCompta tous;
        gestion->setCompta(tous);
        auto v = vue(u"Comptabilité"_s);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v) && v->modele()->rowCount() == 2, 10000);
        PiedCompta *p = v->piedCompta();
        QVERIFY(p && p->isVisible());
        const FormatMonnaie &f = FormatMonnaie::parDefaut();
        // The balance is credit minus debit: 100.25 - 120 = -19.75. No account is searched yet, so
        // the label part stays empty.
        QCOMPARE(p->texteSolde(), u"Solde : "_s + f.texte(-19.75));
        QCOMPARE(p->texteCompte(), QString());
        FiltresCompta compte = tous;
        // Spaces around the text and lower case must not prevent the match with "411MERC".
        compte.compte = u" 411merc "_s;
        gestion->setCompta(compte);
        QTRY_COMPARE(v->modele()->rowCount(), 1);
        QCOMPARE(v->libelleCompte(), u"Mercier"_s);
        // The footer repeats the text as typed, spaces included, hence the two spaces before the
        // colon. The balance now covers the single entry shown: 0 - 120 = -120.
        QCOMPARE(p->texteCompte(), u" 411merc  : Mercier"_s);
        QCOMPARE(p->texteSolde(), u"Solde : "_s + f.texte(-120));
        const QString capture = essai::capturer(v.get(), u"liste-comptabilite"_s);
        QVERIFY(!capture.isEmpty());
        // A flag of the footer is a flag of the shared filter.
        p->findChild<QCheckBox *>()->click();
        QVERIFY(gestion->compta().previsionnel);
        // This search does not name one single account, so there is no label to show and the
        // footer's text must become empty again.
        compte.compte = u"411>512"_s;
        gestion->setCompta(compte);
        QTRY_COMPARE(v->libelleCompte(), QString());
        QTRY_COMPARE(p->texteCompte(), QString());
    }

    void menus_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QStringList>("textes");
        // No print or mail choice has been put into gestion, so these three entries are expected
        // disabled, which textesMenu writes as " (x)".
        QTest::newRow("une facture")
            << factures << QList<qint64>{801}
            << QStringList{u"Ouvrir la facture"_s, u"—"_s,  u"Aperçu (x)"_s,
                           u"Imprimer (x)"_s,      u"Mail (x)"_s, u"—"_s,
                           u"Dupliquer cette fiche"_s, u"Supprimer cette fiche"_s};
        // With several records there is no "Ouvrir" entry, and the texts carry the number of
        // selected records.
        QTest::newRow("deux produits")
            << u"Produits"_s << QList<qint64>{1, 2}
            << QStringList{u"Attacher à une remise…"_s, u"Dupliquer les 2 fiches sélectionnées"_s,
                           u"Supprimer les 2 fiches sélectionnées"_s};
        QTest::newRow("une remise") << u"Remises"_s << QList<qint64>{901}
                                    << QStringList{u"Ouvrir la remise"_s,
                                                   u"Dupliquer cette fiche"_s,
                                                   u"Supprimer cette fiche"_s};
        // An empty selection must give a menu without entries rather than a null pointer, since
        // menus() reads its actions.
        QTest::newRow("aucune") << factures << QList<qint64>{} << QStringList{};
    }

    void menus()
    {
        QFETCH(QString, onglet);
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, textes);
        auto v = vue(onglet);
        // The menu is created without a parent, so the test owns it and must delete it.
        std::unique_ptr<QMenu> m(v->menu(ids, nullptr));
        QCOMPARE(textesMenu(m.get()), textes);
    }

    // The menu's print group prints with the table's default choice and mails with its first
    // mail model; without a choice the entries stay disabled.
    void impressionDepuisLeMenu()
    {
        struct Appel
        {
            QString table, genre, modele;
            QMap<qint64, qint64> ids; // record → its linked client
        };
        // These lists are filled by the callbacks through references. They are declared before the
        // view, so they are still alive as long as it can call back.
        QList<Appel> appels;
        // Built by hand because vue() sets no print or mail callback.
        ListeOngletView::Environnement e;
        e.etat.gestion = gestion.get();
        e.etat.auth = auth.get();
        e.etat.aujourdhui = [] { return QDate(2026, 12, 16); };
        e.imprimer = [&](const QString &table, const QList<EtatListeOnglet::FicheImpression> &fiches,
                         const QString &genre, const QString &modele, bool, QWidget *) {
            Appel a{table, genre, modele, {}};
            for (const auto &f : fiches)
                a.ids.insert(f.id, f.idContact);
            appels.append(a);
        };
        struct Courriel
        {
            QString table, modele;
            QList<EnvoiMail::Document> documents;
        };
        QList<Courriel> mails;
        e.mail = [&](const QString &table, const QString &modele,
                     const QList<EnvoiMail::Document> &documents, QWidget *) {
            mails.append({table, modele, documents});
        };
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        ListeOngletView v(factures, e);
        v.show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(v), 10000);

        Popups p;
        // One print model and one mail model: the menu must take them by itself, as the test
        // chooses nothing.
        p.impressionsWP = {u"Facture"_s};
        LigneBrute mail;
        mail.colonnes.insert(u"Nom"_s, LigneBrute::Valeur::depuisJSON(u"Relance"_s));
        p.mails = {mail};
        // The popups are stored under the table name that tablePopups gives for the tab; the view
        // has to find them under the same key.
        gestion->definirPopups(BarreOutilsGestion::tablePopups(factures), p);
        // Reads the invoice number from the loaded snapshot, so the expected label does not depend
        // on a number written into the test. An id that is not in the snapshot gives an empty
        // string.
        const auto numero = [&v](qint64 id) {
            const TableLignes &t = v.etat()->snapshot()->lignes;
            for (qsizetype i = 0; i < t.taille(); ++i)
                if (t.id(i) == id)
                    return t.texte(i, u"Numéro"_s);
            return QString();
        };
        std::unique_ptr<QMenu> m(v.menu({801, 802}, nullptr));
        // Captures the pointer m by reference, so it searches whichever menu m holds at the time,
        // including after a reset.
        const auto action = [&](const QString &texte) -> QAction * {
            for (QAction *a : m->actions())
                if (a->text() == texte)
                    return a;
            return nullptr;
        };
        for (const QString &texte : {u"Aperçu"_s, u"Imprimer"_s}) {
            QVERIFY(action(texte) && action(texte)->isEnabled());
            action(texte)->trigger();
        }
        // The ids are given out of order and one is unknown, to check both the sorting and the
        // fallback label.
        m.reset(v.menu({99999, 802, 801}, nullptr));
        QVERIFY(action(u"Mail"_s) && action(u"Mail"_s)->isEnabled());
        action(u"Mail"_s)->trigger();
        QCOMPARE(appels.size(), 2);
        QCOMPARE(appels.at(0).table, u"Factures"_s);
        QCOMPARE(appels.at(0).genre, u"aperçu"_s);
        // The model reaches the callback under its display name, with the icon in front, and not
        // as the plain "Facture" stored in the popups.
        QCOMPARE(appels.at(0).modele, u"📄 Facture"_s);
        QCOMPARE(appels.at(1).genre, u"impression"_s);
        QCOMPARE(appels.at(1).modele, u"📄 Facture"_s);
        // Each record goes with its linked client: 801 with 201, 802 with 202.
        QCOMPARE(appels.at(0).ids, (QMap<qint64, qint64>{{801, 201}, {802, 202}}));
        // Mail takes every selected id, in ascending order, the rows shown or not: a number
        // names a document, an unknown id its record.
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails.at(0).table, u"Factures"_s);
        QCOMPARE(mails.at(0).modele, u"Relance"_s);
        const QList<EnvoiMail::Document> &documents = mails.at(0).documents;
        QCOMPARE(documents.size(), 3);
        QCOMPARE(documents.at(0).id, qint64(801));
        QCOMPARE(documents.at(0).libelle, u"N° "_s + numero(801));
        QCOMPARE(documents.at(0).idClient, qint64(201));
        QCOMPARE(documents.at(1).id, qint64(802));
        QCOMPARE(documents.at(1).idClient, qint64(202));
        // Id 99999 is not in the list, so it has neither number nor client: the label falls back
        // to "Fiche 99999" and the client to 0.
        QCOMPARE(documents.at(2), (EnvoiMail::Document{99999, u"Fiche 99999"_s, 0}));

        // With empty popups there is no default model left, so a new menu for the same tab must
        // disable the entries again.
        gestion->definirPopups(BarreOutilsGestion::tablePopups(factures), Popups::vide());
        m.reset(v.menu({801}, nullptr));
        QVERIFY(!action(u"Aperçu"_s)->isEnabled() && !action(u"Mail"_s)->isEnabled());
    }

    // The reminder level of the selected invoices, from the menu: asked, sent for the invoices
    // still to be paid, then the list reloads.
    void niveauRappel()
    {
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // The rows must be loaded before the menu is built, as this entry depends on the state of
        // the invoice and not just on its id.
        std::unique_ptr<QMenu> m(v->menu({803}, nullptr));
        QMenu *rappels = nullptr;
        for (QAction *a : m->actions())
            if (a->menu() && a->text() == u"Niveau de rappel"_s)
                rappels = a->menu();
        QVERIFY(rappels);
        QCOMPARE(textesMenu(rappels),
                 (QStringList{u"Echéance"_s, u"Rappel 1"_s, u"Rappel 2"_s, u"Mise en demeure"_s,
                              u"Contentieux"_s, u"Injonction"_s}));
        // The first load also asked for the list; emptying the journal here makes the later count
        // of list requests prove the reload.
        banc.serveur.effacerJournal();
        // Entry 1 is "Rappel 1", after "Echéance" at 0. Its field on the server is "f_rappel1",
        // which carries the id of the invoice.
        rappels->actions().at(1)->trigger();
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Passer 1 facture au niveau « Rappel 1 » ?"_s);
        repondre(u"Changer le niveau"_s);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|rappels"_s), 1);
        const RequeteRecue envoi = banc.requetes(u"tl/bloc/app|rappels"_s).first();
        QCOMPARE(envoi.champ(u"action"_s), u"traiter"_s);
        QCOMPARE(envoi.champ(u"f_rappel1"_s), u"803"_s);
        const auto listes = [this] { return banc.nombre(u"tl/bloc/app|liste"_s); };
        // Either a closing message or the reload may come first. If a box is open it is answered,
        // as the reload could be waiting for it.
        QTRY_VERIFY(boiteOuverte() || listes() > 0);
        if (boiteOuverte())
            repondre(u"OK"_s);
        QTRY_VERIFY(listes() > 0);
    }

    // Rows without a code cannot be sent: they are reported with the failures, and nothing
    // leaves the list until the reload.
    void suppressionAvecLigneSansCode()
    {
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // 804 has the code F00804 and 805 has none, so the server can be asked to delete just one
        // of the two.
        v->etat()->setSelection({804, 805});
        QTRY_COMPARE(v->idsSelectionnes().size(), 2);
        // The deletion waits for answers from the user, so it is started without being awaited;
        // waiting here would block the test before it could answer the box.
        lancerDetache(v->supprimer(v->idsSelectionnes()));
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Supprimer 2 fiches ?"_s);
        repondre(u"Supprimer"_s);
        // The text is part of the condition because the confirmation box may still be open when
        // the check starts.
        QTRY_VERIFY(boiteOuverte() && boiteOuverte()->text().contains(u"n'a pas pu"_s));
        QCOMPARE(boiteOuverte()->text(), u"1 fiche n'a pas pu être supprimée"_s);
        const QList<RequeteRecue> q = banc.requetes(u"enregistrer"_s);
        // One request for two records shows that the row without a code was stopped before the
        // server and was counted as the failure.
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().champ(u"code"_s), u"F00804"_s);
        repondre(u"OK"_s);
        QVERIFY(v->etat()->selection().isEmpty());
        // The coded one comes back from the server in the trash; the other stays.
        QTRY_VERIFY(!v->etat()->idsAffiches().contains(804));
        QVERIFY(v->etat()->idsAffiches().contains(805));
    }

    // Ids chosen in company 3 are never sent once the session moved to company 5 while the
    // question was open: the alert says why and the server hears nothing.
    void horsDeLaSociete_data()
    {
        QTest::addColumn<bool>("suppression");
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("titre");
        // Both actions share the same guard, so one test covers them with just the button and the
        // title changed.
        QTest::newRow("suppression") << true << u"Supprimer"_s << u"Suppression impossible"_s;
        QTest::newRow("duplication") << false << u"Dupliquer"_s << u"Duplication impossible"_s;
    }
    void horsDeLaSociete()
    {
        QFETCH(bool, suppression);
        QFETCH(QString, bouton);
        QFETCH(QString, titre);
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        v->etat()->setSelection({804});
        QTRY_COMPARE(v->idsSelectionnes(), QList<qint64>{804});
        // A QCoro task starts at once and runs until its first wait, so the question opens before
        // the task is awaited at the end.
        QCoro::Task<> action =
            suppression ? v->supprimer(v->idsSelectionnes()) : v->dupliquer(v->idsSelectionnes());
        QTRY_VERIFY(boiteOuverte());
        // A copy of the current company with another id is enough to move the session. It must be
        // chosen while the question is open: the ids were picked in company 3 and the answer comes
        // in company 5.
        UtilisateurSession::Societe autre = *auth->societe();
        autre.id = 5;
        auth->choisirSociete(autre);
        repondre(bouton);
        QTRY_VERIFY(boiteOuverte() && boiteOuverte()->text() == titre);
        QVERIFY2(boiteOuverte()->informativeText().contains(
                     u"n'est plus envoyée : la session est passée à une autre société."_s),
                 qPrintable(boiteOuverte()->informativeText()));
        repondre(u"OK"_s);
        // The task is awaited before the requests are counted; otherwise a request sent late could
        // escape the zero checks.
        QVERIFY(essai::attendre(std::move(action)).reussi());
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
        QCOMPARE(banc.nombre(u"tl/bloc/app|dupliquer"_s), 0);
    }

    // The duplication asks first; a refused request says why.
    void duplicationImpossible()
    {
        toutesPeriodes(factures);
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // The refusal text is set on the server so that the test can find it again in the box,
        // which shows that the reason is passed on and not replaced by a general message.
        banc.serveur.panne(
            panne(u"tl/bloc/app|dupliquer"_s, [](Panne &p) { p.erreur = u"Table verrouillée"_s; }));
        lancerDetache(v->dupliquer({801}));
        QTRY_VERIFY(boiteOuverte());
        QCOMPARE(boiteOuverte()->text(), u"Confirmer la duplication de 1 fiche ?"_s);
        repondre(u"Dupliquer"_s);
        QTRY_VERIFY(boiteOuverte() && boiteOuverte()->text() == u"Duplication impossible"_s);
        QVERIFY(boiteOuverte()->informativeText().contains(u"Table verrouillée"_s));
        // The box blocks the list's own window and not the whole application.
        QCOMPARE(boiteOuverte()->windowModality(), Qt::WindowModal);
        repondre(u"OK"_s);
    }

    // Each column keeps its own limits however it is resized; the header's menu offers every
    // titled column, then the layout entry.
    void largeursEtMenuEntete()
    {
        auto v = vue(factures);
        v->show();
        // Gives the model index of a column, which is also its logical index in the header, or -1
        // if the key is absent.
        const auto colonne = [&v](const QString &cle) {
            for (int i = 0; i < v->modele()->columnCount(); ++i)
                if (v->modele()->colonnes().at(i).cle == cle)
                    return i;
            return -1;
        };
        QHeaderView *entete = v->table()->horizontalHeader();
        const int date = colonne(u"Date"_s);
        const int client = colonne(u"nom"_s);
        // A date keeps the width its dates and header take in the list's font, 70 at least.
        const std::optional<double> largeurDate = v->colonnes().at(date).largeurs.maximum;
        QVERIFY(largeurDate && *largeurDate >= 70);
        // The width starts at its maximum, so the attempt to widen it to 300 must leave it
        // unchanged.
        QCOMPARE(entete->sectionSize(date), int(*largeurDate));
        entete->resizeSection(date, 300);
        QCOMPARE(entete->sectionSize(date), int(*largeurDate));
        // The client column has a lower limit of 220: 50 is raised to 220, while 500 is accepted
        // as it is.
        entete->resizeSection(client, 50);
        QCOMPARE(entete->sectionSize(client), 220);
        entete->resizeSection(client, 500);
        QCOMPARE(entete->sectionSize(client), 500);

        auto *menuEntete = v->table()->findChild<MenuEntete *>();
        QVERIFY(menuEntete);
        QMenu *m = menuEntete->menu();
        // The entries are read right after this signal, as if the menu were about to open, without
        // showing a popup that would block the test.
        Q_EMIT m->aboutToShow();
        const QStringList textes = textesMenu(m);
        QCOMPARE(textes.first(), u"Date"_s);
        QCOMPARE(textes.last(), u"Mémoriser la présentation"_s);
        QCOMPARE(textes.at(textes.size() - 2), u"—"_s);
        // The status column has no title, hence no entry.
        QCOMPARE(v->colonnes().first().spec.cle, u"etat"_s);
        // One entry per column except the status column, plus the separator and the layout entry:
        // with 10 columns, 9 + 2 = 11.
        QCOMPARE(textes.size(), v->modele()->columnCount() - 1 + 2);
        // The status column is first in the model and has no entry, so the entry of a column is
        // found one place before its model index.
        m->actions().at(client - 1)->toggle();
        QVERIFY(v->table()->isColumnHidden(client));
        // The layout follows, a moment later, into the tab's stored customization.
        QTRY_VERIFY(Reglages::texte(u"colonnes.Factures"_s).contains(u"\"cle\":\"nom\""_s));
        const auto nom = ColonnesOnglet::personnalisation(factures).colonne(u"nom"_s);
        QVERIFY(nom && !nom->visible);
        // Hiding a column must not lose its width: the 500 set above is still stored and will be
        // there when it is shown again.
        QCOMPARE(nom->largeur, 500.0);
    }

    // The status column leads, sorts nothing and never moves; the free fields' sub-columns stay
    // hidden until the stored layout shows them; a layout moved in one list is the next one's.
    void colonnesPersonnalisees()
    {
        // The prefix of a free field becomes part of its column key: "infos" gives "I-Garantie"
        // and "donnees" gives "D-Poids".
        gestion->definirSousChamps(factures, {{SousChamp::Prefixe::infos, u"Garantie"_s, u'T'},
                                              {SousChamp::Prefixe::donnees, u"Poids"_s, u'N'}});
        PersonnalisationColonnes stockee;
        // The stored layout names two columns with their width and visibility. "D-Poids" is shown
        // because of it, and "I-Garantie", which is not in it, must stay hidden.
        stockee.colonnes = {{u"Montant HT"_s, 120, true}, {u"D-Poids"_s, 90, true}};
        ColonnesOnglet::enregistrer(stockee, factures);
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        QTableView *t = v->table();
        QHeaderView *entete = t->horizontalHeader();
        const int etat = v->colonneDe(u"etat"_s);
        const int garantie = v->colonneDe(u"I-Garantie"_s);
        const int poids = v->colonneDe(u"D-Poids"_s);
        const int ht = v->colonneDe(u"Montant HT"_s);
        QCOMPARE(etat, 0);
        QVERIFY(garantie > 0 && poids > 0);
        QVERIFY(t->isColumnHidden(garantie));
        QVERIFY(!t->isColumnHidden(poids));
        QCOMPARE(entete->sectionSize(poids), 90);
        QCOMPARE(entete->sectionSize(etat), 24);
        QCOMPARE(entete->visualIndex(etat), 0);
        // Stored columns follow the status column in their stored order, so "Montant HT" is at
        // place 1 and "D-Poids" at place 2, wherever the model puts them.
        QCOMPARE(entete->visualIndex(ht), 1);
        QCOMPARE(entete->visualIndex(poids), 2);

        const QList<TriCle> tri = v->etat()->tri();
        // A click on the status header must leave the sort keys exactly as they were.
        Q_EMIT entete->sectionClicked(etat);
        QCOMPARE(v->etat()->tri(), tri);

        // moveSection takes visual places, so the logical index is converted first. Place 1 is the
        // first one free to use, as the status column holds 0.
        entete->moveSection(entete->visualIndex(v->colonneDe(u"Solde"_s)), 1);
        QTRY_VERIFY(ColonnesOnglet::personnalisation(factures).colonnes.value(1).cle ==
                    u"Solde"_s);
        // Built after the layout has been stored, so it must open with "Solde" in place 1 without
        // any action on it.
        auto seconde = vue(factures);
        QCOMPARE(seconde->table()->horizontalHeader()->visualIndex(seconde->colonneDe(u"Solde"_s)),
                 1);
        QVERIFY(!seconde->table()->isColumnHidden(seconde->colonneDe(u"D-Poids"_s)));
    }

    // Below 1024 points the client reference leaves the table, but the layout stored meanwhile
    // keeps it for the wide list.
    void listeEtroite()
    {
        auto v = vue(factures);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // The index stays valid through the resizing, as the column is hidden and not removed from
        // the model.
        const int reference = v->colonneDe(u"Référence Client"_s);
        QVERIFY(reference > 0);
        QVERIFY(!v->tableauCompact());
        QVERIFY(!v->table()->isColumnHidden(reference));
        v->resize(900, 600);
        QTRY_VERIFY(v->tableauCompact());
        QVERIFY(v->table()->isColumnHidden(reference));
        QHeaderView *entete = v->table()->horizontalHeader();
        // A move made while the table is compact saves the layout. This is the moment when the
        // hidden state of the client reference could be stored by mistake.
        entete->moveSection(entete->visualIndex(v->colonneDe(u"Marge"_s)), 1);
        QTRY_VERIFY(ColonnesOnglet::personnalisation(factures).colonnes.value(1).cle ==
                    u"Marge"_s);
        const auto stockee =
            ColonnesOnglet::personnalisation(factures).colonne(u"Référence Client"_s);
        // The column is hidden by the narrow width and not by the user, so the stored layout must
        // still call it visible.
        QVERIFY(stockee && stockee->visible);
        v->resize(1200, 600);
        QTRY_VERIFY(!v->tableauCompact());
        QVERIFY(!v->table()->isColumnHidden(reference));
        // The move made in the narrow list must survive the return to the wide one.
        QCOMPARE(entete->visualIndex(v->colonneDe(u"Marge"_s)), 1);
    }

    // "Remises": a basket rule shows its cart, only a true "Non cumulable" the red sign; the
    // priority column starts hidden.
    void cellulesRemises()
    {
        auto v = vue(u"Remises"_s);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // "Ordre" is part of the model but starts hidden, while it still drives the default order
        // of the rules.
        QVERIFY(v->table()->isColumnHidden(v->colonneDe(u"Ordre"_s)));
        const int panier = v->colonneDe(u"Panier"_s);
        const int cumulable = v->colonneDe(u"Cumulable"_s);
        // Cells are found by rule id, so the checks do not depend on the sort order.
        const auto cellule = [&](qint64 id, int colonne) {
            return v->modele()->index(v->modele()->rangDe(id), colonne);
        };
        QCOMPARE(cellule(908, panier).data(Qt::ToolTipRole).toString(), u"Panier global"_s);
        QVERIFY(!cellule(908, panier).data(Qt::DecorationRole).value<QIcon>().isNull());
        // A rule without a basket has no decoration at all, not an empty icon.
        QVERIFY(!cellule(901, panier).data(Qt::DecorationRole).isValid());
        // "Oui" is a text, not the boolean: the rule stays cumulable.
        QCOMPARE(cellule(908, cumulable).data(Qt::ToolTipRole).toString(), u"Cumulable"_s);
        QCOMPARE(cellule(902, cumulable).data(Qt::ToolTipRole).toString(), u"Non cumulable"_s);
        QCOMPARE(cellule(902, cumulable).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        QCOMPARE(cellule(901, cumulable).data(Qt::ToolTipRole).toString(), u"Cumulable"_s);
        const QString capture = essai::capturer(v.get(), u"liste-remises"_s);
        QVERIFY(!capture.isEmpty());
        // The bar with the move buttons belongs to this tab and must be visible with it.
        QVERIFY(v->barreOrdre()->isVisible());
    }

    // Moving a rule up renumbers the active rules one request at a time, then reloads them in
    // their new order; dragging rows does the same; a sort on another column stops it.
    void ordreDesRemises()
    {
        auto v = vue(u"Remises"_s);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // Active rules by priority: 908 (5), 907 (6), 906 (7), 905, 904, 902, 901; 903 archived.
        const QList<qint64> avant = {908, 907, 906, 905, 904, 902, 901};
        QCOMPARE(v->etat()->idsAffiches(), avant);
        // The buttons are found by object name, so renaming them in the bar would make these
        // pointers null.
        auto *monter = v->barreOrdre()->findChild<QPushButton *>(u"monter"_s);
        auto *descendre = v->barreOrdre()->findChild<QPushButton *>(u"descendre"_s);
        auto *priorites = v->barreOrdre()->findChild<QPushButton *>(u"ordrePriorites"_s);
        v->etat()->setSelection({908});
        // 908 is already first, so it can go down but not up.
        QVERIFY(!monter->isEnabled());
        QVERIFY(descendre->isEnabled());
        // The button that returns to the priority order has no use while the list is in that
        // order, so it stays hidden.
        QVERIFY(priorites->isHidden());

        banc.serveur.effacerJournal();
        // 906 is third; moving it up swaps it with 907, and the expected order becomes 908, 906,
        // 907, then the rest unchanged.
        v->etat()->setSelection({906});
        monter->click();
        // Checked right after the click, before events run: a second move must be refused as long
        // as the first one is still being saved.
        QVERIFY(!v->ordreRemises()->modifiable());
        QTRY_VERIFY(!v->ordreRemises()->enCours());
        QStringList envois;
        for (const RequeteRecue &r : banc.serveur.journal()) {
            if (r.point != u"enregistrer"_s)
                continue;
            // These are plain saves of a record, without an action field, and each must name the
            // table and the company.
            QVERIFY(!r.aChamp(u"action"_s));
            QCOMPARE(r.champ(u"post"_s), u"Remises"_s);
            QCOMPARE(r.champ(u"societe"_s), u"3"_s);
            envois.append(r.champ(u"code"_s) + u'=' + r.champ(u"Ordre"_s));
        }
        // The rules are numbered again from 1 to 7 without gaps, replacing the former 5, 6, 7 and
        // so on. The list is compared in order because the requests leave one after the other.
        QCOMPARE(envois, (QStringList{u"R008=1"_s, u"R006=2"_s, u"R007=3"_s, u"R005=4"_s,
                                      u"R004=5"_s, u"R002=6"_s, u"R001=7"_s}));
        QTRY_COMPARE(v->etat()->idsAffiches(),
                     (QList<qint64>{908, 906, 907, 905, 904, 902, 901}));

        // Rows 901 and 902 dragged above the first row.
        v->etat()->setSelection({});
        // Dragged rows travel as text, one line per rule, and the text starts with the prefix of
        // this list's ordering object.
        std::unique_ptr<QMimeData> glisse(v->modele()->mimeData(
            {v->modele()->index(v->modele()->rangDe(901), 1),
             v->modele()->index(v->modele()->rangDe(902), 1)}));
        QVERIFY(glisse);
        QCOMPARE(glisse->text().split(u'\n').size(), 2);
        QVERIFY(glisse->text().startsWith(v->ordreRemises()->prefixe()));
        // Row 0 means a drop above the first rule. 901 is given before 902, yet the result has 902
        // first, because the dragged rules keep the order they had in the list.
        QVERIFY(v->modele()->dropMimeData(glisse.get(), Qt::CopyAction, 0, 0, {}));
        QTRY_VERIFY(!v->ordreRemises()->enCours());
        QTRY_COMPARE(v->etat()->idsAffiches(),
                     (QList<qint64>{902, 901, 908, 906, 907, 905, 904}));

        // Sorted by another column: no move, no drag, until the priority order is back.
        v->etat()->trierPar(u"Taux"_s);
        QTRY_VERIFY(priorites->isVisible());
        // 906 could move up in the priority order, so the disabled button can be due to nothing
        // but the other sort.
        v->etat()->setSelection({906});
        QVERIFY(!monter->isEnabled());
        // Null drag data is how the model refuses to start a drag; in the priority order the same
        // call gives an object.
        QVERIFY(!v->modele()->mimeData({v->modele()->index(0, 1)}));
        priorites->click();
        QTRY_VERIFY(monter->isEnabled());
        QVERIFY(priorites->isHidden());

        // The archived rules: no move buttons.
        v->barreOrdre()->findChild<QPushButton *>(u"archivees"_s)->click();
        // Rule 903 is archived and was absent from the first list; switching the view must also
        // clear the selection, as 906 is no longer shown.
        QTRY_COMPARE(v->etat()->idsAffiches(), (QList<qint64>{903}));
        QVERIFY(monter->isHidden());
        QVERIFY(v->etat()->selection().isEmpty());
    }

    // A company chosen while the rules are renumbered: the requests left are sent to no
    // company, and the list says why.
    void ordreDesRemisesHorsDeLaSociete()
    {
        auto v = vue(u"Remises"_s);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // Each save is slowed to 300 ms, which leaves time to change company while several of the
        // seven requests are still to be sent.
        banc.serveur.panne(panne(u"enregistrer"_s, [](Panne &p) {
            p.delaiMs = 300;
            p.fois = -1;
        }));
        banc.serveur.effacerJournal();
        v->etat()->setSelection({906});
        v->barreOrdre()->findChild<QPushButton *>(u"monter"_s)->click();
        // The company must change after the first save has reached the server; any earlier and the
        // test would not show a renumbering cut short.
        QTRY_VERIFY(banc.nombre(u"enregistrer"_s) >= 1);
        UtilisateurSession::Societe autre = *auth->societe();
        autre.id = 5;
        auth->choisirSociete(autre);
        // Read right after the change of company. The same number at the end proves that no
        // further request left.
        const qsizetype envoyes = banc.nombre(u"enregistrer"_s);
        QTRY_VERIFY(boiteOuverte() && boiteOuverte()->text() == u"Ordre des remises"_s);
        QVERIFY2(boiteOuverte()->informativeText().contains(
                     u"la session est passée à une autre société."_s),
                 qPrintable(boiteOuverte()->informativeText()));
        repondre(u"OK"_s);
        QTRY_VERIFY(!v->ordreRemises()->enCours());
        // Seven rules would need seven saves, so a smaller count confirms that the change came in
        // the middle of the work.
        QVERIFY(envoyes < 7);
        QCOMPARE(banc.nombre(u"enregistrer"_s), envoyes);
    }

    // A failed save stops the renumbering, reloads, and says so.
    void ordreDesRemisesEchec()
    {
        auto v = vue(u"Remises"_s);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        banc.serveur.panne(panne(u"enregistrer"_s, [](Panne &p) {
            p.erreur = u"Fiche verrouillée"_s;
        }));
        banc.serveur.effacerJournal();
        // 901 is last, so it can move up. The move changes the whole numbering, yet the first
        // refused save must put an end to it.
        v->etat()->setSelection({901});
        v->barreOrdre()->findChild<QPushButton *>(u"monter"_s)->click();
        QTRY_VERIFY(boiteOuverte() && boiteOuverte()->text() == u"Ordre des remises"_s);
        QVERIFY(boiteOuverte()->informativeText().contains(
            u"Le déplacement n’a pas pu être terminé. Erreur serveur : Fiche verrouillée"_s));
        repondre(u"OK"_s);
        QTRY_VERIFY(!v->ordreRemises()->enCours());
        // Once the message has been answered, the error must be cleared so that it does not show
        // again.
        QVERIFY(!v->ordreRemises()->erreur());
        int envois = 0;
        bool recharge = false;
        for (const RequeteRecue &r : banc.serveur.journal()) {
            // The comparison adds 1 or 0, so this counts the saves; a single one shows that
            // nothing was sent after the refusal.
            envois += r.point == u"enregistrer"_s;
            recharge = recharge || r.point == pointListe;
        }
        QCOMPARE(envois, 1);
        QVERIFY(recharge);
    }

    // The editorial pages: the menus section by default.
    void redactionnels()
    {
        auto v = vue(u"Rédactionnels"_s);
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(charge(*v), 10000);
        // Newest first, by the tab's default keys.
        QCOMPARE(v->etat()->idsAffiches(), (QList<qint64>{706, 701, 700}));
        // The server has 7 pages and the menus section shows 3 of them, so the count uses its
        // filtered form even though no search was typed.
        QCOMPARE(v->texteCompte(), u"3 fiches affichées sur 7"_s);
        QVERIFY(!v->totaux()->isVisible());
        QStringList sections;
        // The chosen section is marked with a star, so one comparison checks the names, their
        // order and the selection.
        for (QPushButton *b : v->barreSections()->findChildren<QPushButton *>())
            sections.append(b->text() + (b->isChecked() ? u"*"_s : QString()));
        QCOMPARE(sections, (QStringList{u"Menus*"_s, u"Pages"_s, u"Actualités"_s, u"Recettes"_s,
                                       u"Offline"_s}));
        QVERIFY(v->barreThemes()->isHidden());
        // The footer ends with the back-office and the buttons of the related tabs.
        QCOMPARE(v->boutonsPied().size(), 1);
        QCOMPARE(v->boutonsPied().first()->text(), u"Back-office"_s);
        QVERIFY(v->findChild<BoutonsSousOnglets *>());
        auto *synchro = v->findChild<QLabel *>(u"synchro"_s);
        QVERIFY(synchro->text().startsWith(u"Synchronisé le "_s));
        // The label gets its text after the first layout, so its width is retried until the text
        // fits without being cut.
        QTRY_VERIFY(synchro->width() >= synchro->sizeHint().width());
        const QString capture = essai::capturer(v.get(), u"liste-redactionnels"_s);
        QVERIFY(!capture.isEmpty());
        QCOMPARE(QImage(capture).size(), v->size() * v->devicePixelRatio());

        // Offline pages, then a category with themes: the first theme applies until another is
        // chosen.
        v->barreSections()->findChildren<QPushButton *>().last()->click();
        // The last button is "Offline"; the journal will then also hold the request for the
        // category list.
        QTRY_COMPARE(v->etat()->idsAffiches(), (QList<qint64>{705, 703}));
        // The server's (empty) list is in first; the company's categories then arrive.
        QTRY_VERIFY(gestion->listesFiltres().contains(u"Rédactionnel Catégories"_s));
        // Asked as a table's list: the labels of the codes share it.
        QStringList genres;
        for (const RequeteRecue &r : banc.requetes(u"tl/bloc/app|listes"_s))
            if (r.champ(u"nom"_s) == u"Rédactionnel Catégories"_s)
                genres.append(r.champ(u"genre"_s));
        // The next comparison would also pass with no request at all, so the list must first be
        // shown not to be empty.
        QVERIFY(!genres.isEmpty());
        QCOMPARE(genres, QStringList(genres.size(), u"table"_s));
        // The company's categories replace "Actualités" and "Recettes" in the bar. Category 9 has
        // an empty label and must give no button.
        gestion->definirListeFiltre(u"Rédactionnel Catégories"_s,
                                    {{u"4"_s, u"Saisons"_s}, {u"9"_s, QString()}});
        // The theme list is named by the label of the category, "Saisons", and not by its code 4.
        gestion->definirListeFiltre(u"Rédactionnel Thèmes Saisons"_s,
                                    {{u"0"_s, u"Tous"_s}, {u"3"_s, u"Noël"_s}});
        QStringList avecCategorie;
        // The buttons are searched again because a change of the lists can rebuild the bar, which
        // would leave earlier pointers invalid.
        for (QPushButton *b : v->barreSections()->findChildren<QPushButton *>())
            avecCategorie.append(b->text());
        QCOMPARE(avecCategorie, (QStringList{u"Menus"_s, u"Pages"_s, u"Saisons"_s, u"Offline"_s}));
        // Button 2 is now "Saisons". The first theme has code 0, and page 704 is shown under it.
        v->barreSections()->findChildren<QPushButton *>().at(2)->click();
        QTRY_COMPARE(v->etat()->idsAffiches(), (QList<qint64>{704}));
        // The category cell shows the category's label, not its code.
        int categorie = -1;
        for (int i = 0; i < v->modele()->columnCount(); ++i)
            if (v->modele()->colonnes().at(i).cle == u"Catégorie"_s)
                categorie = i;
        QVERIFY(categorie >= 0);
        // The cell holds code 4; its label comes from the list set above and can arrive after the
        // rows, hence the retry.
        QTRY_COMPARE(v->modele()->index(0, categorie).data().toString(), u"Saisons"_s);
        QVERIFY(v->barreThemes()->isVisible());
        // The second theme button is "Noël". No page of the category has that theme, so the list
        // must empty and the overlay must say so.
        v->barreThemes()->findChildren<QPushButton *>().at(1)->click();
        QTRY_VERIFY(v->etat()->idsAffiches().isEmpty());
        QCOMPARE(v->superposition(), u"Aucun résultat"_s);
    }
};

} // namespace tst_ListeOngletView_ns

using tst_ListeOngletView_ns::tst_ListeOngletView;

TAVOREL_ESSAI_MAIN_IHM(tst_ListeOngletView)
#include "tst_ListeOngletView.moc"
