/*
 * Drives a contact directory list against a bench server and a set of replaceable callbacks, then
 * checks what it draws, asks, sends and stores. Before a case runs, the fixture reconnects, loads
 * three contacts and waits for the background search, so cases can rely on rows 0, 1 and 2 being
 * contacts 101, 102 and 103. Lists read the shared GestionState and the fixture's plain fields
 * through the Environnement, and write back selection, sort and column settings. A change to
 * GestionState reaches a list without further help, while a change to a plain field needs
 * actualiserEtat or statutsChange to be seen. Deletions also go through the bench server, whose
 * request journal is then compared with the local removals.
 */
#include "BancSession.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "ClientEssai.h"

#include "repertoire/ListeRepertoire.h"
#include "commun/Notifications.h"
#include "listes/ColonnesStore.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

namespace tst_ListeRepertoire_ns {

using namespace Qt::StringLiterals;

namespace {

// One key with several uses: the tab's name, the table of the free fields, the "table" parameter
// sent to the server and the entry of the column settings.
const QString repertoire = u"Répertoire"_s;

// The code is derived from the id, so 101 gives "C101", which the deletion and printing cases
// compare. A non-zero idSociete attaches the contact to another one. telephones holds one "label,
// tab, value" entry per line.
Contact contact(qint64 id, const QString &nom, bool societe = true, qint64 idSociete = 0,
                const QString &telephones = {})
{
    return Contact(id, u"C%1"_s.arg(id), nom, {}, {}, u"3 rue du Lac"_s, u"74000"_s, u"Annecy"_s,
                   {}, {}, telephones, u"Client"_s, societe, idSociete, {}, {});
}

// Flattens a menu to its texts in order. Separators become "—", so a comparison also fails when
// one is missing or out of place.
QStringList textes(const QMenu *m)
{
    QStringList l;
    for (const QAction *a : m->actions())
        l.append(a->isSeparator() ? u"—"_s : a->text());
    return l;
}

using Statuts = QHash<qint64, StatutClient>;
// Rows of a selection's ranges: first and last.
using Plages = QList<QPair<int, int>>;

} // namespace

// The callbacks given to a list capture this fixture, so its fields must outlive the list. Cases
// therefore build their lists as locals, or as children of a local window.
class tst_ListeRepertoire : public QObject
{
    Q_OBJECT

    BancSession banc;
    GestionState gestion;
    AuthViewModel auth;
    // Read by the statut callback. An id with no entry gives no status at all, which differs from
    // a status whose counts are zero.
    Statuts statuts;
    // One set is added per removal call, so a case can tell a single call for two ids from two
    // calls for one id.
    QList<QSet<qint64>> retraits;
    int synchronisations = 0;
    bool snapshot = true;
    bool chargement = false;
    std::optional<QString> erreur;
    // Separate from the company held by auth, so that a case can move one before the other and
    // show the list halfway through a switch.
    qint64 societe = 3;
    // Not reset between cases: the origin's name must differ from the former one for a new session
    // to be recognised.
    int origines = 0;

    // Returned by value, so a case can replace or add a callback before it builds its list.
    // chargerStatuts and imprimer stay unset here, and the cases that need them fill them in.
    ListeRepertoire::Environnement environnement()
    {
        ListeRepertoire::Environnement e;
        e.gestion = &gestion;
        e.auth = &auth;
        e.snapshotPresent = [this] { return snapshot; };
        e.synchronisationEnCours = [this] { return chargement; };
        e.erreurSynchronisation = [this] { return erreur; };
        e.societe = [this] { return std::optional<qint64>(societe); };
        // Counts the call and finishes without suspending, so the code that awaits it goes
        // straight on.
        e.synchroniser = [this]() -> QCoro::Task<> {
            ++synchronisations;
            co_return;
        };
        // The set is taken by value, which gives the coroutine its own copy whatever becomes of
        // the caller's set.
        e.retirer = [this](QSet<qint64> ids) -> QCoro::Task<> {
            retraits.append(ids);
            co_return;
        };
        e.statut = [this](qint64 id) -> std::optional<StatutClient> {
            const auto it = statuts.constFind(id);
            return it == statuts.cend() ? std::nullopt : std::optional(*it);
        };
        return e;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Order matters here: the session and company come first, then the tab, the sort and the
    // contacts. The wait for the search must come before the cases read any row.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        gestion.setOngletActif(repertoire);
        gestion.selectionnerRepertoire({});
        gestion.setTri({TriContact{u"Nom"_s, TriContact::Ordre::croissant}});
        // Sorted by name these land as Boulangerie, Garage, Paul, in rows 0 to 2. Contact 103 is a
        // person attached to 101 and the one with an e-mail and a mobile number.
        gestion.chargerContacts({contact(101, u"Boulangerie Martin"_s),
                                 contact(102, u"Garage des Alpes"_s),
                                 contact(103, u"Paul Girard"_s, false, 101,
                                         u"eMail\tpaul@martin.example\nMobile\t06 00 00 00 01"_s)});
        // The search runs off the main thread; the list draws its results.
        QTRY_VERIFY(!gestion.rechercheEnCours());
        statuts.clear();
        retraits.clear();
        synchronisations = 0;
        snapshot = true;
        chargement = false;
        erreur.reset();
        societe = 3;
        // Another session for each case: the free fields read by an earlier case are forgotten.
        gestion.definirOrigineSession(u"essai-%1"_s.arg(++origines));
        essai::client::oublierLectures();
        // The column settings are shared by the whole process. Without this, the widths and order
        // left by personnalisation would shape the lists of later cases.
        ColonnesStore::shared().setBrut({});
        // Comes last, so that the requests made by the set-up above are not counted by the cases.
        banc.serveur.effacerJournal();
    }

    // The symbol depends on the kind of contact, while the label and a status colour depend on the
    // status. With no status the label is empty and the colour falls back to the accent for a
    // company or to grey for a person; with colours off the company is grey as well.
    void icones_data()
    {
        QTest::addColumn<Contact>("contact");
        QTest::addColumn<std::optional<StatutClient>>("statut");
        QTest::addColumn<bool>("couleurs");
        QTest::addColumn<QString>("symbole");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QColor>("couleur");
        const QColor accent(Qt::blue);
        const QColor gris(Qt::gray);
        // Three in the first count would be enough for "Client". The single purchase added next
        // must still win and give "Fournisseur".
        StatutClient fournisseur(3, 0, 0);
        fournisseur.achats = 1;
        QTest::newRow("société sans statut") << contact(1, u"S"_s) << std::optional<StatutClient>()
                                             << true << u"building.2.fill"_s << QString() << accent;
        QTest::newRow("sans couleurs") << contact(1, u"S"_s) << std::optional<StatutClient>() << false
                                       << u"building.2.fill"_s << QString() << gris;
        QTest::newRow("personne") << contact(1, u"P"_s, false) << std::optional<StatutClient>() << true
                                  << u"person.fill"_s << QString() << gris;
        // Attached to contact 9, so the symbol changes to the plain person, yet the accent of a
        // company is kept.
        QTest::newRow("rattachée") << contact(1, u"R"_s, true, 9) << std::optional<StatutClient>() << true
                                   << u"person"_s << QString() << accent;
        QTest::newRow("achats d'abord") << contact(1, u"F"_s) << std::optional(fournisseur) << true
                                        << u"building.2.fill"_s << u"Fournisseur"_s
                                        << QColor(Qt::yellow).darker(105);
        QTest::newRow("client") << contact(1, u"C"_s) << std::optional(StatutClient(0, 1, 0)) << true
                                << u"building.2.fill"_s << u"Client"_s << QColor(224, 59, 48);
        // The third count alone makes a prospect, whereas one in the second count, as in the row
        // before, already makes a client.
        QTest::newRow("devis seuls") << contact(1, u"D"_s) << std::optional(StatutClient(0, 0, 2)) << true
                                     << u"building.2.fill"_s << u"Prospect"_s << QColor(255, 149, 0);
    }
    void icones()
    {
        QFETCH(Contact, contact);
        QFETCH(std::optional<StatutClient>, statut);
        QFETCH(bool, couleurs);
        QFETCH(QString, symbole);
        QFETCH(QString, libelle);
        QFETCH(QColor, couleur);
        // Called on the class with explicit accent and grey, so the rule is checked with no list,
        // theme or palette involved.
        const auto i = ModeleRepertoire::icone(contact, statut, couleurs, Qt::blue, Qt::gray);
        QCOMPARE(i.symbole, symbole);
        QCOMPARE(i.libelle, libelle);
        QCOMPARE(i.couleur, couleur);
    }

    // A text column takes the larger of its stored width and its minimum: 140 stays 140 over a
    // minimum of 40, but becomes 220 for "Client", whose minimum is 220. The date, boolean and
    // amount columns ignore the stored 80: a date expects 70 as both minimum and ideal, and has a
    // maximum.
    void largeurs_data()
    {
        using G = ColonneSpec::Genre;
        QTest::addColumn<ColonneSpec>("spec");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("ideal");
        QTest::addColumn<bool>("libre");
        // The title repeats the key, so these rows do not show which of the two selects the wider
        // minimum of "Client" or "Référence Client".
        const auto spec = [](const QString &cle, G genre, double largeur) {
            ColonneSpec s;
            s.cle = cle;
            s.titre = cle;
            s.genre = genre;
            s.largeur = largeur;
            return s;
        };
        QTest::newRow("texte") << spec(u"Commentaires"_s, G::texte, 140) << 40.0 << 140.0 << true;
        QTest::newRow("client") << spec(u"Client"_s, G::texte, 140) << 220.0 << 220.0 << true;
        QTest::newRow("référence client") << spec(u"Référence Client"_s, G::texte, 140) << 160.0
                                          << 160.0 << true;
        // Kinds of a fixed width keep it, above their minimum.
        QTest::newRow("date") << spec(u"Naissance"_s, G::date, 80) << 70.0 << 70.0 << false;
        QTest::newRow("booléen") << spec(u"Actif"_s, G::booleen, 80) << 34.0 << 34.0 << false;
        QTest::newRow("quantité") << spec(u"Quantité mini"_s, G::montant, 80) << 45.0 << 45.0 << false;
        QTest::newRow("sous-champ") << spec(u"I-Code APE"_s, G::texte, 120) << 40.0 << 120.0 << true;
    }
    void largeurs()
    {
        QFETCH(ColonneSpec, spec);
        QFETCH(double, minimum);
        QFETCH(double, ideal);
        QFETCH(bool, libre);
        const auto c = ModeleRepertoire::colonneSupplementaire(spec);
        QCOMPARE(c.minimum, minimum);
        QCOMPARE(c.ideal, ideal);
        // "libre" means that no maximum is set, hence the negation.
        QCOMPARE(!c.maximum.has_value(), libre);
        QCOMPARE(c.id, spec.cle);
    }

    void modele()
    {
        ListeRepertoire liste(environnement());
        // Watches the model's signals and structure during the whole case and reports a breach as
        // a test failure, so the changes made below are checked beyond the explicit comparisons.
        QAbstractItemModelTester testeur(liste.modele(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(liste.modele()->rowCount(), 3);
        QCOMPARE(liste.modele()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 u"Société ou Nom et prénom"_s);
        const QModelIndex paul = liste.modele()->index(2, 0);
        // Contact 103 is attached to 101, so its name is drawn 16 pixels in.
        QCOMPARE(paul.data(ModeleRepertoire::roleRetrait).toInt(), 16);
        // Columns 4 and 5 are both drawn from the one telephones text: the "Mobile" line feeds the
        // first and the "eMail" line the second.
        QCOMPARE(liste.modele()->index(2, 4).data().toString(), u"06 00 00 00 01"_s);
        QCOMPARE(liste.modele()->index(2, 5).data().toString(), u"paul@martin.example"_s);
        QCOMPARE(liste.modele()->index(0, 0).data(Qt::FontRole).value<QFont>().weight(), QFont::DemiBold);
        // The status arrives after the list was built. statutsChange tells the model to show it,
        // since writing to the hash sends no signal.
        statuts.insert(101, StatutClient(2, 0, 0));
        liste.statutsChange();
        QCOMPARE(liste.modele()->index(0, 0).data(ModeleRepertoire::roleStatut).toString(), u"Client"_s);
        QVERIFY(liste.modele()->index(0, 0).data(Qt::ToolTipRole).toString().contains(u"2 factures"_s));
        // Free fields: optional columns, hidden until shown.
        gestion.definirSousChamps(repertoire, {SousChamp{SousChamp::Prefixe::infos, u"APE"_s, u'T'}});
        const int n = liste.modele()->columnCount();
        QVERIFY(n > 6);
        // The column's id is built from the prefix and the field's name, so "APE" among the infos
        // becomes "I-APE". This is the id under which the column is known to the settings.
        QCOMPARE(liste.modele()->colonnes().last().id, u"I-APE"_s);
        QVERIFY(liste.table()->isColumnHidden(n - 1));
        // Section 5 is the last of the built-in columns. It must stay visible, which shows that
        // hiding applies to the added column and not to its neighbours.
        QVERIFY(!liste.table()->isColumnHidden(5));
    }

    // A screen reader hears each name's status, as the icon shows it: the label alone, nothing
    // for a contact without documents.
    void statutAccessible()
    {
        // Filled before the list is built, so no statutsChange is needed for the first reading.
        statuts.insert(101, StatutClient(2, 0, 0));
        StatutClient fournisseur;
        fournisseur.achats = 1;
        statuts.insert(102, fournisseur);
        ListeRepertoire liste(environnement());
        liste.show();
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(liste.table());
        QVERIFY(table && table->tableInterface());
        // Finds the row through resultats because the list draws in that order. An id that is not
        // there gives "?", so it cannot be mistaken for the empty description expected of contact
        // 103.
        const auto description = [&](qint64 id) {
            const QList<Contact> &r = gestion.resultats();
            for (int i = 0; i < r.size(); ++i)
                if (r.at(i).id == id)
                    return table->tableInterface()->cellAt(i, 0)->text(QAccessible::Description);
            return u"?"_s;
        };
        QCOMPARE(description(101), u"Client"_s);
        QCOMPARE(description(102), u"Fournisseur"_s);
        QCOMPARE(description(103), QString());
        QCOMPARE(table->tableInterface()->cellAt(0, 0)->text(QAccessible::Name),
                 gestion.resultats().at(0).nom);
    }

    // The client counts are asked when the list first shows its company and again when the
    // directory holds another one; a refresh of the same directory asks nothing, nor a directory
    // still on the former company after a switch.
    void statutsParSociete()
    {
        // Declared before the list because the callback keeps a reference to it.
        QList<qint64> demandes;
        ListeRepertoire::Environnement e = environnement();
        e.chargerStatuts = [&demandes](qint64 s) { demandes.append(s); };
        ListeRepertoire liste(e);
        // Building the list is enough to ask for the counts of company 3; no event loop has run
        // yet.
        QCOMPARE(demandes, QList<qint64>{3});
        gestion.chargerContacts({contact(101, u"Boulangerie Martin"_s)});
        QTRY_COMPARE(gestion.resultats().size(), 1);
        liste.actualiserEtat();
        QCOMPARE(demandes, QList<qint64>{3});
        // Only the session has moved to company 4 at this point. The environment still answers 3,
        // as a directory that has not been reloaded would, so nothing may be asked.
        auth.choisirSociete({4, u"Atelier Bernard"_s});
        liste.actualiserEtat();
        QCOMPARE(demandes, QList<qint64>{3});
        // The directory has now caught up with the session, and the next refresh asks for company
        // 4 once.
        societe = 4;
        liste.actualiserEtat();
        QCOMPARE(demandes, (QList<qint64>{3, 4}));
    }

    // The directory's free fields are read from the server once for the company shown, and become
    // optional columns; a reply for a company no longer shown is dropped.
    void sousChampsDuServeur()
    {
        ListeRepertoire liste(environnement());
        // The fields arrive by a network reply, so the case waits for their entry before it looks
        // at the requests or the columns.
        QTRY_VERIFY(gestion.sousChamps().contains(repertoire));
        const QList<RequeteRecue> demandes = banc.requetes(u"tl/bloc/app|champs"_s);
        QCOMPARE(demandes.size(), 1);
        QCOMPARE(demandes.first().parametre(u"societe"_s), u"3"_s);
        QCOMPARE(demandes.first().parametre(u"table"_s), repertoire);
        QStringList ids;
        for (const ModeleRepertoire::Colonne &c : liste.modele()->colonnes())
            ids.append(c.id);
        // Two prefixes are covered, "I-" and "D-". On failure the ids actually found are printed.
        QVERIFY2(ids.contains(u"I-secteur"_s) && ids.contains(u"D-actif"_s), qPrintable(ids.join(u' ')));
        QVERIFY(liste.table()->isColumnHidden(int(ids.indexOf(u"I-secteur"_s))));
    }

    void sousChampsAutreSociete()
    {
        Panne ancienne;
        ancienne.point = u"tl/bloc/app|champs"_s;
        // In the text, the tab is followed by the letter "T" and then the name, so this entry
        // would be read as a field called "ancienne" if the reply were accepted.
        ancienne.corps = R"({"ok":true,"table":"Répertoire","infos":[{"Id":9,"Texte":"X\tTancienne"}]})";
        // Keeps the first reply on its way for 300 ms, long enough for the company to change
        // meanwhile.
        ancienne.delaiMs = 300;
        banc.serveur.panne(ancienne);
        ListeRepertoire liste(environnement());
        // The company changes while the first company's fields are on their way: the server has
        // taken the first request (so the late reply is its own) before the second one leaves.
        QTRY_VERIFY(!banc.requetes(u"tl/bloc/app|champs"_s).isEmpty());
        QCOMPARE(banc.requetes(u"tl/bloc/app|champs"_s).first().parametre(u"societe"_s), u"3"_s);
        // The plain field alone sends no signal. Loading contacts afterwards is what makes the
        // list look at its company again and ask for the fields of company 4.
        societe = 4;
        gestion.chargerContacts({contact(201, u"Menuiserie Roche"_s)});
        QTRY_VERIFY(gestion.sousChamps().contains(repertoire));
        // What was stored must come from the second request, so no field may bear the name planted
        // in the delayed reply.
        const QList<SousChamp> champs = gestion.sousChamps().value(repertoire);
        QVERIFY(std::none_of(champs.begin(), champs.end(),
                             [](const SousChamp &c) { return c.nom == u"ancienne"_s; }));
        QCOMPARE(banc.requetes(u"tl/bloc/app|champs"_s).last().parametre(u"societe"_s), u"4"_s);
    }

    // The header writes the sort; the list draws resultats as they are.
    void tri()
    {
        ListeRepertoire liste(environnement());
        // Emits the header's signal directly, with no mouse event. Section 2 is the city, which
        // becomes the first key while the name moves to second place, hence two entries below.
        liste.table()->horizontalHeader()->sectionClicked(2);
        QCOMPARE(gestion.tri().first(), (TriContact{u"Ville"_s, TriContact::Ordre::croissant}));
        QCOMPARE(gestion.tri().size(), 2);
        // A second click on the same section reverses its order instead of adding another key.
        liste.table()->horizontalHeader()->sectionClicked(2);
        QCOMPARE(gestion.tri().first().order, TriContact::Ordre::decroissant);
        QCOMPARE(liste.table()->horizontalHeader()->sortIndicatorSection(), 2);
        // The three contacts share the city Annecy, so reversing that key moves nothing and the
        // name still puts Boulangerie Martin first.
        QCOMPARE(liste.modele()->index(0, 0).data().toString(), u"Boulangerie Martin"_s);
    }

    void selection()
    {
        ListeRepertoire liste(environnement());
        // From state to table: 102 is row 1, and 999, which is not among the results, is passed
        // over without selecting anything.
        gestion.selectionnerRepertoire({102, 999});
        QCOMPARE(liste.lignesSelectionnees(), QList<int>{1});
        QCOMPARE(liste.table()->selectionModel()->selectedRows().size(), 1);
        // From table to state: the new selection replaces the old one, so both 102 and the unknown
        // 999 are gone.
        liste.table()->selectRow(2);
        QCOMPARE(gestion.selections().repertoire, QSet<qint64>{103});
        // Select all obeys only on its tab.
        gestion.setOngletActif(u"Devis"_s);
        // This goes to every list that listens, so a list must check the active tab itself. Here
        // "Devis" is active and the selection stays as it was.
        Notifications::shared().poster(Notifications::toutSelectionner);
        QCOMPARE(gestion.selections().repertoire, QSet<qint64>{103});
        gestion.setOngletActif(repertoire);
        Notifications::shared().poster(Notifications::toutSelectionner);
        QCOMPARE(gestion.selections().repertoire, (QSet<qint64>{101, 102, 103}));
        // All rows are one range, and a Ctrl+click takes one row out of it.
        QCOMPARE(liste.table()->selectionModel()->selection().size(), 1);
        // Row 1 is contact 102. The rectangle is in viewport coordinates, so the click is sent to
        // the viewport and not to the table.
        const QRect rect = liste.table()->visualRect(liste.modele()->index(1, 1));
        QTest::mouseClick(liste.table()->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
        QCOMPARE(gestion.selections().repertoire, (QSet<qint64>{101, 103}));
    }

    // Neighbouring rows are joined into one range, so 0, 1, 2 give (0, 2), while a gap starts a
    // new one: 0 and 2 give (0, 0) and (2, 2).
    void plagesSelection_data()
    {
        QTest::addColumn<QList<int>>("lignes");
        QTest::addColumn<Plages>("plages");
        QTest::newRow("aucune") << QList<int>{} << Plages{};
        QTest::newRow("une") << QList<int>{1} << Plages{{1, 1}};
        QTest::newRow("suite") << QList<int>{0, 1, 2} << Plages{{0, 2}};
        QTest::newRow("trou") << QList<int>{0, 2} << Plages{{0, 0}, {2, 2}};
    }

    void plagesSelection()
    {
        QFETCH(QList<int>, lignes);
        QFETCH(Plages, plages);
        ListeRepertoire liste(environnement());
        const QItemSelection s = ListeRepertoire::selectionLignes(*liste.modele(), lignes);
        Plages lues;
        for (const QItemSelectionRange &p : s) {
            // Each range must run from the first to the last column, hidden ones included, as the
            // table selects whole rows.
            QCOMPARE(p.left(), 0);
            QCOMPARE(p.right(), liste.modele()->columnCount() - 1);
            lues.append({p.top(), p.bottom()});
        }
        QCOMPARE(lues, plages);
    }

    // "tl.imprimerSelection" on the directory: the selected contacts shown, in the list's order,
    // for the directory's company; nothing off its tab or without a company.
    void impressionDeLaSelection()
    {
        // Records the arguments of one print call. The contacts are reduced to their codes, which
        // is enough to compare both choice and order.
        struct Appel
        {
            QString genre, modele;
            qint64 societe = 0;
            QStringList codes;
        };
        QList<Appel> appels;
        ListeRepertoire::Environnement e = environnement();
        e.imprimer = [&appels](const QString &genre, const QString &modele, qint64 societe,
                               const QList<Contact> &contacts, QWidget *) {
            Appel a{genre, modele, societe, {}};
            for (const Contact &c : contacts)
                a.codes.append(c.code);
            appels.append(a);
        };
        // Built from resultats, so the expected order is the one shown on screen. The selection is
        // a set and has no order of its own.
        QStringList attendus;
        for (const Contact &c : gestion.resultats())
            if (c.id == 101 || c.id == 103)
                attendus.append(c.code);
        QCOMPARE(attendus.size(), 2);
        {
            // The scope ends this list before the next one is built, so the last message below
            // reaches a single list.
            ListeRepertoire liste(e);
            gestion.selectionnerRepertoire({103, 101, 999});
            Notifications::shared().posterImpression(u"aperçu"_s, u"📄 Fiche client"_s, true);
            QCOMPARE(appels.size(), 1);
            QCOMPARE(appels.first().genre, u"aperçu"_s);
            QCOMPARE(appels.first().modele, u"📄 Fiche client"_s);
            QCOMPARE(appels.first().societe, societe);
            QCOMPARE(appels.first().codes, attendus);
            gestion.setOngletActif(u"Devis"_s);
            Notifications::shared().posterImpression(u"impression"_s, u"📄 Fiche client"_s, false);
            QCOMPARE(appels.size(), 1);
        }
        gestion.setOngletActif(repertoire);
        // The tab is right and the selection still holds, which leaves the missing company as the
        // only reason not to print.
        e.societe = [] { return std::optional<qint64>(); };
        ListeRepertoire sansSociete(e);
        Notifications::shared().posterImpression(u"impression"_s, u"📄 Fiche client"_s, false);
        QCOMPARE(appels.size(), 1);
    }

    // The entries depend on how many ids are given and on what is known of them. Two ids allow a
    // merge and a plural deletion. One shown contact adds its own actions, with "Écrire à" only
    // where the telephones hold an e-mail. An id not shown keeps the entries that do not need its
    // details.
    void menus_data()
    {
        QTest::addColumn<QSet<qint64>>("ids");
        QTest::addColumn<QStringList>("entrees");
        QTest::newRow("deux") << QSet<qint64>{101, 102}
                              << QStringList{u"Fusionner les 2 fiches…"_s,
                                             u"Supprimer les 2 fiches sélectionnées"_s, u"—"_s};
        QTest::newRow("sans e-mail")
            << QSet<qint64>{101}
            << QStringList{u"Supprimer cette fiche"_s, u"—"_s,
                           u"Ouvrir la fiche"_s,       u"Modifier le mot de passe…"_s,
                           u"Parc acheté…"_s,          u"Copier l'adresse"_s};
        QTest::newRow("avec e-mail")
            << QSet<qint64>{103}
            << QStringList{u"Supprimer cette fiche"_s, u"—"_s,
                           u"Ouvrir la fiche"_s,       u"Modifier le mot de passe…"_s,
                           u"Parc acheté…"_s,          u"Écrire à paul@martin.example"_s,
                           u"Copier l'adresse"_s};
        QTest::newRow("plus affichée")
            << QSet<qint64>{999}
            << QStringList{u"Supprimer cette fiche"_s, u"—"_s, u"Ouvrir la fiche"_s};
    }
    void menus()
    {
        QFETCH(QSet<qint64>, ids);
        QFETCH(QStringList, entrees);
        ListeRepertoire liste(environnement());
        // The menu has no parent here, so the pointer is what deletes it.
        std::unique_ptr<QMenu> m(liste.menu(ids, nullptr));
        QCOMPARE(textes(m.get()), entrees);
    }

    // Three ids, one no longer shown: the question counts the two sent, only they are removed.
    void suppression()
    {
        QWidget fenetre;
        // Owned by the window, which deletes it at the end of the case.
        auto *liste = new ListeRepertoire(environnement(), &fenetre);
        fenetre.resize(800, 400);
        fenetre.show();
        // The task stops at the confirmation box, so it is kept and finished further down, once
        // the box has been answered.
        auto tache = liste->supprimer({101, 102, 999});
        QTRY_VERIFY(essai::boiteOuverte());
        QCOMPARE(essai::boiteOuverte()->text(), u"Supprimer 2 fiches ?"_s);
        essai::repondre(u"Supprimer"_s);
        essai::attendre(std::move(tache));
        const auto q = banc.requetes(u"enregistrer"_s);
        QCOMPARE(q.size(), 2);
        // Sorted before the comparison, because the ids come from a set and the requests may leave
        // in either order.
        QStringList codes{q.at(0).champ(u"code"_s), q.at(1).champ(u"code"_s)};
        codes.sort();
        QCOMPARE(codes, (QStringList{u"C101"_s, u"C102"_s}));
        // Both ids go in one local removal, made after the server's two answers, followed by a
        // single synchronisation.
        QCOMPARE(retraits, QList<QSet<qint64>>{(QSet<qint64>{101, 102})});
        QCOMPARE(synchronisations, 1);
        QVERIFY(gestion.selections().repertoire.isEmpty());
    }

    // A record the server cannot delete: nothing removed locally, the list reloads, the
    // failures are reported.
    void suppressionEchouee()
    {
        QWidget fenetre;
        auto *liste = new ListeRepertoire(environnement(), &fenetre);
        fenetre.show();
        // 555 exists in the local list but the server has no such record, so its deletion is
        // refused while that of 101 is accepted.
        gestion.chargerContacts({contact(101, u"Boulangerie Martin"_s), contact(555, u"Fantôme"_s)});
        QTRY_VERIFY(!gestion.rechercheEnCours());
        auto tache = liste->supprimer({101, 555});
        essai::repondre(u"Supprimer"_s);
        // The confirmation is a message box too, so waiting for an open box is not enough: the
        // text tells the report apart.
        QTRY_VERIFY(essai::boiteOuverte() && essai::boiteOuverte()->text().contains(u"n'a pas pu"_s));
        QCOMPARE(essai::boiteOuverte()->text(), u"1 fiche n'a pas pu être supprimée"_s);
        QVERIFY(essai::boiteOuverte()->informativeText().contains(u"Fiche C555 introuvable."_s));
        // Even 101, which the server did accept, is not removed locally. The reload counted below
        // is what brings the list back in line.
        QVERIFY(retraits.isEmpty());
        QCOMPARE(synchronisations, 1);
        essai::repondre(u"OK"_s);
        essai::attendre(std::move(tache));
    }

    // Goes through the messages laid over the table. Rows to show mean no message. Without rows, a
    // present snapshot gives "Aucun résultat"; with no snapshot, loading, then an error, each has
    // its text, and neither of them gives an empty one.
    void superpositions()
    {
        ListeRepertoire liste(environnement());
        QCOMPARE(liste.superposition(), QString());
        gestion.chargerContacts({});
        // Loading contacts updates the list by itself once the search ends. The fields changed
        // below are plain variables, so each change is followed by actualiserEtat.
        QTRY_COMPARE(liste.superposition(), u"Aucun résultat"_s);
        snapshot = false;
        chargement = true;
        liste.actualiserEtat();
        QCOMPARE(liste.superposition(), u"Chargement du répertoire…"_s);
        chargement = false;
        // The tags must come out unchanged in the message, as text and not as formatting.
        erreur = u"<b>Réseau</b> coupé"_s;
        liste.actualiserEtat();
        QCOMPARE(liste.superposition(), u"Répertoire indisponible\n<b>Réseau</b> coupé"_s);
        erreur.reset();
        liste.actualiserEtat();
        QCOMPARE(liste.superposition(), QString());
    }

    // Widths, order and visibility go to the settings as JSON and come back.
    void personnalisation()
    {
        {
            ListeRepertoire liste(environnement());
            QCOMPARE(liste.table()->columnWidth(0), 260);
            // Moves by visual position: the city goes from third to second place. Its logical
            // index stays 2, which is why the width is set on 2 in the next step.
            liste.table()->horizontalHeader()->moveSection(2, 1);
            liste.table()->setColumnWidth(2, 200);
        }
        const auto p = PersonnalisationColonnes::depuisJSON(
            ColonnesStore::shared().brut().value(repertoire).toUtf8());
        QVERIFY(p);
        // The stored order is the visual one, so the city is at index 1, while its width is found
        // by key.
        QCOMPARE(p->colonnes.at(1).cle, u"ville"_s);
        QCOMPARE(p->colonne(u"ville"_s)->largeur, 200.0);
        // A second list has nothing in common with the first but the shared store, so what it
        // shows was read back from there.
        ListeRepertoire ensuite(environnement());
        QCOMPARE(ensuite.table()->columnWidth(2), 200);
        QCOMPARE(ensuite.table()->horizontalHeader()->visualIndex(2), 1);
    }

    void capture()
    {
        statuts.insert(101, StatutClient(2, 1, 0));
        StatutClient fournisseur;
        fournisseur.achats = 1;
        statuts.insert(102, fournisseur);
        ListeRepertoire liste(environnement());
        liste.resize(1000, 240);
        liste.show();
        gestion.selectionnerRepertoire({102});
        const QString chemin = essai::capturer(&liste, u"liste-repertoire"_s);
        QVERIFY(!chemin.isEmpty());
        const QImage image(chemin);
        // The selected row is tinted: its background differs from an unselected row's.
        const QRect ligne1 = liste.table()->visualRect(liste.modele()->index(0, 2));
        const QRect ligne2 = liste.table()->visualRect(liste.modele()->index(1, 2));
        // visualRect is relative to the viewport, but the image covers the whole list, so the
        // header and margins have to be added.
        const QPoint decalage = liste.table()->viewport()->mapTo(&liste, QPoint());
        // Both samples are taken at the same place in the cell, 4 pixels in from the right and 2
        // below the top, so only the row's background should make them differ.
        QVERIFY(image.pixelColor(ligne1.topRight() + decalage + QPoint(-4, 2)) !=
                image.pixelColor(ligne2.topRight() + decalage + QPoint(-4, 2)));
    }
};

} // namespace tst_ListeRepertoire_ns

using tst_ListeRepertoire_ns::tst_ListeRepertoire;

// The using line above makes the class name reachable outside its namespace for this macro. The
// .moc include that follows is required because a Q_OBJECT class is defined in a .cpp file.
TAVOREL_ESSAI_MAIN_IHM(tst_ListeRepertoire)
#include "tst_ListeRepertoire.moc"
