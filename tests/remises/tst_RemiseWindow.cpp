/*
 * Runs the discount rule and carrier rate windows against a test server and checks both sides of
 * each save: what the window then shows and what the server received. Before each test, init()
 * logs in again, puts two known rows in each list and clears the request log, so counts of sent
 * saves start from zero. A test then opens a window with a record id (0 for a new one), waits for
 * charger(), edits through modifier() and saves. Simulated failures and odd replies are set on the
 * server before the call that must meet them.
 */
#include "SessionRemises.h"
#include "EnvironnementEssai.h"

#include "remises/IndexCatalogue.h"
#include "remises/RemiseWindow.h"
#include "remises/TransportWindow.h"

#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "CacheStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

// The tab names serve three purposes: key of the server's lists, expected "post" field of a save,
// and key of the displayed ids in GestionState.
const QString remises = u"Remises"_s;
const QString transports = u"Transports"_s;

using Colonnes = QMap<QString, QString>;

// One rule as the list returns it. The same values change form on their way: the number 12.5 shows
// as "12,5" and is sent as "12,50"; the ISO date 2026-03-05 is sent as "05/03/2026"; the nested
// "Références" of "Données" is sent as "D-Références".
QJsonObject regle(qint64 id, const QString &code, const QString &reference)
{
    return {{u"Id"_s, id},
            {u"Code"_s, code},
            {u"Référence"_s, reference},
            {u"Libellé"_s, QString(u"Remise "_s + reference)},
            {u"Taux"_s, 12.5},
            {u"Date Début"_s, u"2026-03-05"_s},
            {u"Sur TTC"_s, true},
            {u"Données"_s, QJsonObject{{u"Références"_s, u"A1,B2"_s}}},
            {u"Modification"_s, u"20261201090000"_s}};
}

// One carrier rate as the list returns it. It has no minimum weight or carrier id, so a save shows
// what is sent for unset columns.
QJsonObject tarif(qint64 id, const QString &code, const QString &libelle, const QString &zone)
{
    return {{u"Id"_s, id},          {u"Code"_s, code},
            {u"Libellé"_s, libelle}, {u"Zone"_s, zone},
            {u"Poids maximum"_s, 30}, {u"Modification"_s, u"20261201090000"_s}};
}

// Makes requests to one endpoint fail with HTTP status 500. It leaves "fois" at its default; a
// test that needs the failure to last sets it to -1 itself.
Panne panne(const QString &point)
{
    Panne p;
    p.point = point;
    p.statut = 500;
    return p;
}

// Runs a save to its end. A task that gives no value counts as false, like a refused save, so
// tests that expect false also check the error text or the requests sent.
template <typename F> bool sauver(F &fiche)
{
    return essai::attendre(fiche.enregistrer(false)).valeur.value_or(false);
}

} // namespace

// The discount rule and carrier rate windows' state against the test server: loading from the
// list and from its cache, saving (the exact body), finding the saved row again, navigation.
class tst_RemiseWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Rebuilt by init(). Windows are handed the raw pointer, so each one must be destroyed before
    // the next init(); tests keep them as locals for that reason.
    std::unique_ptr<AuthViewModel> auth;
    // Not rebuilt by init(): displayed ids set by one test would still be there in the next one,
    // so voisins() empties them before it ends.
    GestionState gestion;

    void lignes(const QString &onglet, const QJsonArray &rangs)
    {
        essai::definirLignes(banc, onglet, rangs);
    }

    QJsonArray lignesServeur(const QString &onglet) const
    {
        return banc.serveur.etat(u"listesOnglets"_s).toObject().value(onglet).toArray();
    }

    // Saves received since the log was last cleared, refused ones included: reconnexion() counts
    // two for one call.
    QList<RequeteRecue> envois() const { return banc.requetes(u"enregistrer"_s); }

    // Opens the record, changes its name, saves, and types again while the save runs.
    template <typename W, typename F> void enregistrerPendantSaisie(F fenetre)
    {
        // Written once for both windows; the generic lambdas below are needed because each window
        // has its own form type.
        W w(fenetre, auth.get(), &gestion);
        essai::attendre(w.charger());
        QVERIFY(w.pret());
        w.modifier([](auto &v) { v.libelle = u"Soldes"_s; });
        // A QCoro task starts at once and runs to its first suspension before the call returns.
        // "Soldes" is therefore the value being saved, and "Pendant" is typed while the request is
        // under way.
        QCoro::Task<bool> enregistrement = w.enregistrer(false);
        w.modifier([](auto &v) { v.libelle = u"Pendant"_s; });
        QVERIFY(essai::attendre(std::move(enregistrement)).valeur.value_or(false));
        // The saved row, found again, is the record now.
        QCOMPARE(w.v().libelle, u"Soldes"_s);
        // The late typing is replaced by the row read back, so the window must not report unsaved
        // changes either.
        QVERIFY(!w.modifiee());
    }

    // Opens a rule and waits for its loading to end. It doesn't check pret(), since
    // depuisLeCache() expects a window that could not load.
    std::unique_ptr<RemiseWindow> ouvrir(qint64 id)
    {
        auto w = std::make_unique<RemiseWindow>(FenetreRemise{id, std::nullopt}, auth.get(),
                                                &gestion);
        essai::attendre(w->charger());
        return w;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Runs before each test function and each data row.
    void init()
    {
        auth = essai::sessionRemises(banc);
        QVERIFY(auth);
        // The ids matter: the tests expect the server to number a new row after the highest one,
        // so 903 with code "R903" here, and 43 after rates 41 and 42.
        lignes(remises, {regle(901, u"R001"_s, u"R001"_s), regle(902, u"R002"_s, u"R002"_s)});
        lignes(transports, {tarif(41, u"T41"_s, u"Express"_s, u"Zone 2"_s),
                            tarif(42, u"T42"_s, u"Éco"_s, u"Corse"_s)});
        // Cleared last, so that requests made while logging in are not counted by the tests.
        banc.serveur.effacerJournal();
    }
    // Lets work in the global thread pool finish before the next init() replaces the session.
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    void chargement()
    {
        const auto w = ouvrir(902);
        QVERIFY(w->pret());
        QCOMPARE(w->code(), u"R002"_s);
        QCOMPARE(w->titre(), u"Remise R002"_s);
        QCOMPARE(w->v().taux, u"12,5"_s);
        QCOMPARE(w->v().dateDebut, QDate(2026, 3, 5));
        QCOMPARE(w->v().references, u"A1,B2"_s);
        // Turning 12.5 into the text "12,5" while loading must not count as an edit.
        QVERIFY(!w->modifiee());
    }

    // A list that cannot be refreshed is read from its cache; without one the rule is missing.
    void depuisLeCache()
    {
        // Opening 901 stores the whole list in the cache, which is why 902 can be found below
        // although it has not been opened before.
        ouvrir(901);
        banc.serveur.panne(panne(u"tl/bloc/app|liste"_s));
        const auto w = ouvrir(902);
        QVERIFY(w->pret());
        QCOMPARE(w->v().reference, u"R002"_s);
        // With the cached tables gone, the failed read has nothing to fall back on. The failure is
        // set again for this second opening.
        CacheStore::shared().tables().effacerDossier();
        banc.serveur.panne(panne(u"tl/bloc/app|liste"_s));
        const auto manquante = ouvrir(902);
        QVERIFY(!manquante->pret());
        QCOMPARE(manquante->erreur().value_or(QString()), u"Remise introuvable."_s);
    }

    void nouvelle()
    {
        const auto w = ouvrir(0);
        QVERIFY(w->pret());
        QCOMPARE(w->titre(), u"Nouvelle remise"_s);
        // Id 0 means a new rule: there is no row to look for, so the list isn't requested at all.
        QVERIFY(banc.requetes(u"tl/bloc/app|liste"_s).isEmpty());
    }

    // The pickers read the company's catalogue through one index shared by every window: a
    // rule's products get their references, a reference its first row's designation.
    void catalogue()
    {
        // "VIS" appears twice, as products 5 and 6. From reference to designation the first row
        // wins ("Vis première"); from id to reference each row counts, so id 6 also gives "VIS".
        QList<LigneBrute> produits;
        for (const auto &[id, reference, designation] :
             {std::tuple{5, u"VIS"_s, u"Vis première"_s}, std::tuple{6, u"VIS"_s, u"Vis seconde"_s},
              std::tuple{7, u"ECROU"_s, u"Écrou"_s}})
            produits.append(*LigneBrute::depuisJSON(QJsonObject{
                {u"Id"_s, id}, {u"Référence"_s, reference}, {u"Désignation"_s, designation}}));
        const auto c = std::make_shared<const SuggestionsProduits::Catalogue>(
            SuggestionsProduits::Catalogue::preparer(produits));
        QJsonObject offre = regle(903, u"R003"_s, u"R003"_s);
        offre.insert(u"Id Produit"_s, 7);
        offre.insert(u"Id Produit offert"_s, 6);
        lignes(remises, {offre});
        const auto w = ouvrir(903);
        const auto autre = ouvrir(0);
        w->definirCatalogue(c);
        autre->definirCatalogue(c);
        // Built once, off the main thread, while both windows wait for it.
        QTRY_COMPARE(w->refProduit(), u"ECROU"_s);
        // Asking for the index of the same catalogue again must give the one that already exists,
        // not a second copy.
        QCOMPARE(essai::attendre(IndexCatalogue::de(c)).valeur.value(), IndexCatalogue::existant(c));
        QTRY_COMPARE(autre->designation(u"VIS"_s), u"Vis première"_s);
        // No waiting here: the index reached this window when refProduit() was filled, and both
        // references are read from it.
        QCOMPARE(w->refOffert(), u"VIS"_s);
        // An unknown reference gives an empty designation.
        QCOMPARE(autre->designation(u"PLOT"_s), QString());
        QVERIFY(!w->modifiee());

        // A refreshed catalogue gets an index of its own.
        const auto neuf = std::make_shared<const SuggestionsProduits::Catalogue>(
            SuggestionsProduits::Catalogue::preparer(produits.mid(1)));
        // mid(1) drops product 5, so "Vis seconde" becomes the first "VIS" row. Seeing it proves
        // that the window left the old index.
        autre->definirCatalogue(neuf);
        QTRY_COMPARE(autre->designation(u"VIS"_s), u"Vis seconde"_s);
        QVERIFY(IndexCatalogue::existant(neuf) != IndexCatalogue::existant(c));
    }

    // An existing record sends every column of its record, as it was when the save started.
    void enregistrerExistante_data()
    {
        QTest::addColumn<QString>("onglet");
        // Number of columns sent, without "post" and "code".
        QTest::addColumn<int>("nombre");
        QTest::addColumn<Colonnes>("attendus");
        // "Famille" is absent from the row and goes as "0": unset columns are sent too, not left
        // out.
        QTest::newRow("remise") << remises << 29
                                << Colonnes{{u"code"_s, u"R001"_s},
                                            {u"Libellé"_s, u"Soldes"_s},
                                            {u"Référence"_s, u"R001"_s},
                                            {u"Taux"_s, u"12,50"_s},
                                            {u"Date Début"_s, u"05/03/2026"_s},
                                            {u"Sur TTC"_s, u"1"_s},
                                            {u"D-Références"_s, u"A1,B2"_s},
                                            {u"Famille"_s, u"0"_s}};
        // A set weight of 30 goes as "30,00", an unset one as plain "0".
        QTest::newRow("transport")
            << transports << 13
            << Colonnes{{u"code"_s, u"T41"_s},        {u"Libellé"_s, u"Soldes"_s},
                        {u"Zone"_s, u"Zone 2"_s},     {u"Poids maximum"_s, u"30,00"_s},
                        {u"Poids minimum"_s, u"0"_s}, {u"Id Transporteur"_s, u"0"_s}};
    }
    void enregistrerExistante()
    {
        QFETCH(QString, onglet);
        QFETCH(int, nombre);
        // The Colonnes alias is required: QFETCH is a macro, and the comma in QMap<QString,
        // QString> would split its argument.
        QFETCH(Colonnes, attendus);
        QStringList colonnes{u"post"_s, u"code"_s};
        if (onglet == remises) {
            enregistrerPendantSaisie<RemiseWindow>(FenetreRemise{901, std::nullopt});
            // The expected names come from an empty form, which must give the same columns as a
            // filled one.
            colonnes += RemiseSaisie().colonnes(FormatMonnaie::parDefaut()).valeurs.keys();
        } else {
            enregistrerPendantSaisie<TransportWindow>(FenetreTransport{41, std::nullopt});
            colonnes += TransportSaisie().colonnes(FormatMonnaie::parDefaut()).valeurs.keys();
        }
        // A failed QVERIFY in the helper returns from the helper alone; without this check the
        // test would go on and read a request that may not exist.
        if (QTest::currentTestFailed())
            return;
        // The fixed number catches a column dropped from colonnes(): the expected and received
        // names would both lose it and still match.
        QCOMPARE(colonnes.size(), nombre + 2);
        QCOMPARE(envois().size(), 1);
        const RequeteRecue q = envois().first();
        QCOMPARE(q.champ(u"post"_s), onglet);
        QStringList recues;
        for (const auto &[nom, valeur] : q.champs)
            recues.append(nom);
        // Sorted because the order of the fields doesn't matter. They stay lists, so a field sent
        // twice would still fail.
        recues.sort();
        colonnes.sort();
        QCOMPARE(recues, colonnes);
        for (auto it = attendus.begin(); it != attendus.end(); ++it)
            QCOMPARE(q.champ(it.key()), it.value());
    }

    void refus_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("taux");
        QTest::addColumn<QString>("message");
        // Each row has one wrong field: spaces and a tab count as no reference, and "12,5O" ends
        // with the letter O, not a zero.
        QTest::newRow("référence blanche") << u" \t "_s << u"5"_s
                                           << u"Indiquez la référence de la remise."_s;
        QTest::newRow("taux illisible") << u"R9"_s << u"12,5O"_s << u"Taux : nombre illisible."_s;
    }

    void refus()
    {
        QFETCH(QString, reference);
        QFETCH(QString, taux);
        QFETCH(QString, message);
        const auto w = ouvrir(0);
        w->modifier([&](RemiseSaisie &v) { v.reference = reference; v.taux = taux; });
        QVERIFY(!sauver(*w));
        QCOMPARE(w->erreur().value_or(QString()), message);
        QVERIFY(envois().isEmpty());
        // The unreadable rate stays as typed, so the user can correct it.
        QCOMPARE(w->v().taux, taux);
    }

    // A new rule: every column sent, found again by the code the server answers.
    void enregistrerNouvelle()
    {
        const auto w = ouvrir(0);
        // Notifications is shared by the whole process, so the spy must exist before the save to
        // catch its signal.
        QSignalSpy synchro(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        w->modifier([](RemiseSaisie &v) {
            v.reference = u" R9 "_s;
            v.dateFin = QDate(2026, 12, 31);
            v.nbOfferts = u"1"_s;
        });
        // A second save while the first runs sends nothing.
        QCoro::Task<bool> premiere = w->enregistrer(false);
        QVERIFY(!sauver(*w));
        QVERIFY(essai::attendre(std::move(premiere)).valeur.value_or(false));
        QCOMPARE(envois().size(), 1);
        const RequeteRecue q = envois().first();
        // An empty code marks a new rule; the server picks the code and its reply is used to find
        // the row.
        QCOMPARE(q.champ(u"code"_s), QString());
        // The blanks around "R9" are sent as typed, which explains the two spaces in the title
        // checked below.
        QCOMPARE(q.champ(u"Référence"_s), u" R9 "_s);
        QCOMPARE(q.champ(u"Date Fin"_s), u"31/12/2026"_s);
        QCOMPARE(q.champ(u"Nb offerts"_s), u"1,00"_s);
        QCOMPARE(q.champ(u"Sur TTC"_s), u"0"_s);
        QCOMPARE(q.champ(u"D-Références"_s), QString());
        QCOMPARE(w->id(), 903);
        QCOMPARE(w->code(), u"R903"_s);
        QCOMPARE(w->titre(), u"Remise  R9 "_s);
        // One accepted save asks for one refresh of the list; the refused second call adds none.
        QCOMPARE(synchro.size(), 1);
    }

    // A reply that names no row: only a row newer than the cached list may be the new one.
    void retrouverParReference()
    {
        // Fills the cache with 901 and 902 as they were before the save; ids in this list count as
        // old rows.
        ouvrir(901);
        // Rule 901 now has the reference about to be saved. A search by reference alone could
        // return it, but its id is in the cached list, so 903 must be chosen.
        lignes(remises, {regle(901, u"R001"_s, u"R9"_s), regle(902, u"R002"_s, u"R002"_s)});
        const auto w = ouvrir(0);
        banc.serveur.definir(u"remisesReponse"_s, u"inconnu"_s);
        w->modifier([](RemiseSaisie &v) { v.reference = u"R9"_s; });
        QVERIFY(sauver(*w));
        QCOMPARE(w->id(), 903);
        QCOMPARE(w->code(), u"R903"_s);
    }

    void pasRetrouvee_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<QString>("codeSuivant");
        QTest::addColumn<bool>("renvoi");
        // The reply held a code, ZZ999, so a second save can be sent as an update of that code.
        // The next two replies give no code: sending again would create another rule, so nothing
        // goes out.
        QTest::newRow("code inconnu") << u"inconnu"_s << u"ZZ999"_s << true;
        QTest::newRow("vide") << u"vide"_s << QString() << false;
        QTest::newRow("objet") << u"ok"_s << QString() << false;
    }

    // Saved but not found: the rule counts as saved; a second save never makes a second rule.
    void pasRetrouvee()
    {
        QFETCH(QString, reponse);
        QFETCH(QString, codeSuivant);
        QFETCH(bool, renvoi);
        const auto w = ouvrir(0);
        banc.serveur.definir(u"remisesReponse"_s, reponse);
        // No read of the list goes through, before the save or after it.
        Panne liste = panne(u"tl/bloc/app|liste"_s);
        liste.fois = -1;
        banc.serveur.panne(liste);
        w->modifier([](RemiseSaisie &v) { v.reference = u"R9"_s; });
        // False although the server stored the rule, because the window could not find its row
        // again.
        QVERIFY(!sauver(*w));
        QCOMPARE(w->erreur().value_or(QString()),
                 u"Remise enregistrée, mais introuvable dans la liste : rouvrez-la depuis les Remises."_s);
        QVERIFY(!w->modifiee());
        w->modifier([](RemiseSaisie &v) { v.libelle = u"Encore"_s; });
        // The result is ignored: the list still can't be read. What matters is how many requests
        // went out.
        sauver(*w);
        QCOMPARE(envois().size(), renvoi ? 2 : 1);
        if (renvoi)
            QCOMPARE(envois().last().champ(u"code"_s), codeSuivant);
    }

    void echec()
    {
        const auto w = ouvrir(901);
        banc.serveur.panne(panne(u"enregistrer"_s));
        w->modifier([](RemiseSaisie &v) { v.libelle = u"X"_s; });
        QVERIFY(!sauver(*w));
        QVERIFY(w->erreur().value_or(QString()).startsWith(u"Erreur serveur (500)"_s));
        // After a failed save the edit is still pending, so the user can try again.
        QVERIFY(w->modifiee());
    }

    // An expired session is renewed once, then the same save goes again.
    void reconnexion()
    {
        const auto w = ouvrir(901);
        banc.serveur.expirerSessions();
        w->modifier([](RemiseSaisie &v) { v.libelle = u"Après"_s; });
        QVERIFY(sauver(*w));
        // The log holds both attempts: the one refused for its expired session and the one sent
        // after the renewal.
        QCOMPARE(envois().size(), 2);
        QCOMPARE(envois().last().champ(u"Libellé"_s), u"Après"_s);
    }

    void voisins()
    {
        // Neighbours follow the displayed order, not the ids: from 902 the next is 901. Id 905 has
        // no row on the server and still counts as a neighbour.
        gestion.definirIdsAffiches(remises, {902, 901, 905});
        const auto w = ouvrir(902);
        QCOMPARE(w->voisins().first, std::nullopt);
        QCOMPARE(w->voisins().second, std::optional<qint64>(901));
        // Moving changes the id; the new record's values come with the charger() that follows.
        w->deplacer(901);
        essai::attendre(w->charger());
        QCOMPARE(w->v().reference, u"R001"_s);
        QCOMPARE(w->voisins().first, std::optional<qint64>(902));
        QCOMPARE(w->voisins().second, std::optional<qint64>(905));
        // Neighbours are read from the displayed ids at each call, so emptying them takes effect
        // without reloading.
        gestion.definirIdsAffiches(remises, {});
        QCOMPARE(w->voisins().second, std::nullopt);
    }

    // The carrier rate: the zones of the list, a save of a new rate found by its name.
    void transport()
    {
        TransportWindow w(FenetreTransport{0, QUuid::createUuid()}, auth.get(), &gestion);
        essai::attendre(w.charger());
        QVERIFY(w.pret());
        QCOMPARE(w.titre(), u"Nouveau transport"_s);
        // The server's rows come as "Zone 2" then "Corse"; the window offers them sorted.
        QCOMPARE(w.zones(), (QStringList{u"Corse"_s, u"Zone 2"_s}));
        w.modifier([](TransportSaisie &v) {
            v.libelle = u"   "_s;
            v.poidsMin = u"0,375"_s;
        });
        QVERIFY(!sauver(w));
        QCOMPARE(w.erreur().value_or(QString()), u"Indiquez le libellé du transport."_s);
        // The minimum weight isn't set again: it must survive the refused save to be sent here.
        w.modifier([](TransportSaisie &v) { v.libelle = u"Messagerie"_s; v.zone = u"Zone 3"_s; });
        QVERIFY(sauver(w));
        const RequeteRecue q = envois().last();
        QCOMPARE(q.champ(u"post"_s), transports);
        // Three decimals are kept, while 30 is sent as "30,00": two decimals are a minimum, not a
        // rounding.
        QCOMPARE(q.champ(u"Poids minimum"_s), u"0,375"_s);
        QCOMPARE(q.champ(u"Quantité conditionnée"_s), u"0"_s);
        QCOMPARE(w.id(), 43);
        QCOMPARE(w.v().poidsMin, u"0,375"_s);
        // "Zone 3", typed in the form and saved, is not among the zones this window offers
        // afterwards.
        QCOMPARE(w.zones(), (QStringList{u"Corse"_s, u"Zone 2"_s}));
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in this .cpp;
// without it the meta-object code is missing and linking fails.
TAVOREL_ESSAI_MAIN_IHM(tst_RemiseWindow)
#include "tst_RemiseWindow.moc"
