/*
 * Drives SocieteEtat without a window, through loads, saves, company switches and moves to the
 * trash, against the test server that BancApp starts. Before each test, init resets the server,
 * logs in and picks company 3; the test then builds a state with etat() or charge() and acts on
 * it. The state's questions, reports and closings come back through closures into the fixture's
 * fields, and what it sent is read from the server's journal. Coroutines run to their end with
 * essai::attendre, or are held as a task when something must happen meanwhile.
 */
#include "BancApp.h"
#include "EnvironnementEssai.h"

#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "infos/InfosEdition.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"
#include "societe/SocieteEtat.h"

#include "APIError.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>

#include <QCoroTimer>

namespace tst_SocieteEtat_ns {

using namespace Qt::StringLiterals;

namespace {

// Loads and saves of the record go through this point, told apart by their action field. Moves to
// the trash go through another point, itself named "enregistrer" like one of these actions, so the
// tests look them up with banc.requetes and not with envois.
const QString point = u"tl/bloc/app|societe"_s;

QJsonObject json(const char *texte)
{
    return QJsonDocument::fromJson(texte).object();
}

} // namespace

// The company window's state against the test server: load, save, reloads, the company switch,
// the moves to the trash.
class tst_SocieteEtat : public QObject
{
    Q_OBJECT

    BancApp banc;
    // One session object serves the whole class. Tests that switch it to company 5 leave it there,
    // and init puts it back on 3.
    AuthViewModel auth;
    QList<std::pair<int, QString>> questions;
    bool reponse = true;
    int attenteQuestionMs = 0;
    QList<int> rapports;
    int fermetures = 0;

    // The closures capture the fixture and the session goes in as a bare pointer, so the state has
    // to be destroyed before both; the tests keep it in a local variable. Nothing is loaded yet,
    // which lets a test prepare a slow first answer.
    std::unique_ptr<SocieteEtat> etat()
    {
        SocieteEtat::Environnement e;
        e.auth = &auth;
        e.fermer = [this] { ++fermetures; };
        // The question is recorded before the wait, so a test can count it while it is still open;
        // reponse is read after the wait.
        e.confirmer = [this](int n, QString mot) -> QCoro::Task<bool> {
            questions.append({n, mot});
            if (attenteQuestionMs > 0)
                co_await QCoro::sleepFor(std::chrono::milliseconds(attenteQuestionMs));
            co_return reponse;
        };
        e.signaler = [this](Suppression::Bilan bilan) -> QCoro::Task<> {
            rapports.append(bilan.echecs);
            co_return;
        };
        return std::make_unique<SocieteEtat>(e);
    }

    std::unique_ptr<SocieteEtat> charge()
    {
        auto e = etat();
        (void)essai::attendre(e->charger());
        return e;
    }

    // Serves for both kinds of disturbance: a delay of 400 with no text slows the reply, while a
    // text such as "Base fermée" makes the action fail with that message.
    static Panne panne(const QString &action, int delaiMs, const QString &erreur = {})
    {
        Panne p;
        p.point = point;
        p.action = action;
        p.delaiMs = delaiMs;
        p.erreur = erreur;
        return p;
    }

    // Keeps the order banc.requetes gives. The load made by charge() is in there too, so a test
    // clears the journal after it or compares with a count taken before.
    QList<RequeteRecue> envois(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Cleared last, after the login and the choice of company, so that whatever those two send
        // does not count in the tests' exact comparisons.
        banc.serveur.effacerJournal();
        questions.clear();
        rapports.clear();
        reponse = true;
        attenteQuestionMs = 0;
        fermetures = 0;
    }

    // One logical value may arrive in several JSON types. A flag given as true, 1 or "1" becomes
    // "1"; false, 0 or an absent flag becomes "0". A whole number loses its decimals, 12.0 giving
    // "12", while 12.5 stays as it is. An absent text gives an empty one.
    void conversions_data()
    {
        QTest::addColumn<QJsonObject>("fiche");
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("archivée vraie") << json(R"({"Archivée": true})") << u"Archivée"_s << u"1"_s;
        QTest::newRow("archivée 1") << json(R"({"Archivée": 1})") << u"Archivée"_s << u"1"_s;
        QTest::newRow("archivée \"1\"") << json(R"({"Archivée": "1"})") << u"Archivée"_s << u"1"_s;
        QTest::newRow("archivée fausse") << json(R"({"Archivée": false})") << u"Archivée"_s << u"0"_s;
        QTest::newRow("archivée absente") << json("{}") << u"Archivée"_s << u"0"_s;
        QTest::newRow("ssl vrai") << json(R"({"SSL": true})") << u"SSL"_s << u"1"_s;
        QTest::newRow("ssl 0") << json(R"({"SSL": 0})") << u"SSL"_s << u"0"_s;
        QTest::newRow("dossier 12.0") << json(R"({"Dossier": 12.0})") << u"Dossier"_s << u"12"_s;
        QTest::newRow("dossier 12.5") << json(R"({"Dossier": 12.5})") << u"Dossier"_s << u"12.5"_s;
        QTest::newRow("nom absent") << json("{}") << u"Nom"_s << QString();
    }
    void conversions()
    {
        QFETCH(QJsonObject, fiche);
        QFETCH(QString, colonne);
        QFETCH(QString, attendu);
        const auto ligne = LigneBrute::depuisJSON(fiche);
        QVERIFY(ligne);
        const QMap<QString, QString> v = SocieteEtat::valeursDepuis(*ligne);
        // QMap::value gives an empty text for a missing key too, so the row "nom absent" proves
        // little alone. The count shows that even an empty record yields as many entries as there
        // are fields.
        QCOMPARE(v.keys().size(), SocieteEtat::champsSociete.size());
        QCOMPARE(v.value(colonne), attendu);
    }

    // Tab names are matched with accent and capital: "parametrage" names no tab and gives nullopt
    // instead of a default tab.
    void ongletsEtLocales()
    {
        QCOMPARE(SocieteEtat::ongletDepuis(u"Paramétrage"_s), SocieteEtat::Onglet::parametrage);
        QCOMPARE(SocieteEtat::ongletDepuis(u"parametrage"_s), std::nullopt);
        QCOMPARE(SocieteEtat::texteLocales({{u"MajStock"_s, 1}, {u"TransfertCompta"_s, 0}}),
                 uR"({"MajStock":1,"TransfertCompta":0})"_s);
        QCOMPARE(SocieteEtat::texteLocales({}), u"{}"_s);
    }

    void chargement()
    {
        auto e = charge();
        QCOMPARE(envois(u"lire"_s).size(), 1);
        QCOMPARE(envois(u"lire"_s).first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(e->v().value(u"Nom"_s), u"Atelier Durand"_s);
        QCOMPARE(e->v().value(u"SSL"_s), u"1"_s);
        QCOMPARE(e->v(), e->original());
        QCOMPARE(e->locales().value(u"MajStock"_s), 1);
        QCOMPARE(e->lignes(SocieteEtat::Membre::groupes).size(), 3);
        QCOMPARE(e->lignes(SocieteEtat::Membre::automatismes).size(), 2);
        QCOMPARE(e->titre(), u"Société : Atelier Durand"_s);
        QVERIFY(!e->chargement());
        QVERIFY(!e->estModifie());
        // Modules in code-point order; the tab without a module stays out.
        QCOMPARE(e->modules(), (QStringList{u"Ventes"_s, u"ventes"_s, u"Édition"_s}));
        // Uppercase V (U+0056) comes before lowercase v (U+0076), and É (U+00C9) after both; the
        // first module in that order is selected after a load.
        QCOMPARE(e->module(), u"Ventes"_s);
        QCOMPARE(e->infos().valeurs().value(u"I-Siret"_s), u"123 456 789 00012"_s);
        // Nothing of it is kept on disk.
        for (const auto lieu : {QStandardPaths::CacheLocation, QStandardPaths::GenericCacheLocation,
                                QStandardPaths::AppDataLocation}) {
            QDirIterator it(QStandardPaths::writableLocation(lieu), QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                QVERIFY2(!it.next().contains(u"Lectures"_s), qPrintable(it.filePath()));
        }
    }

    void chargementEchoue()
    {
        auto e = charge();
        e->definirChamp(u"Nom"_s, u"Atelier Durand SA"_s);
        // Set after charge(), so that the first load succeeds and the failure hits a state that
        // already holds an edit, which has to survive.
        banc.serveur.panne(panne(u"lire"_s, 0, u"Base fermée"_s));
        (void)essai::attendre(e->charger());
        QCOMPARE(e->erreur(), APIError::serveur(u"Base fermée"_s).errorDescription());
        QCOMPARE(e->v().value(u"Nom"_s), u"Atelier Durand SA"_s);
        QVERIFY(!e->chargement());
    }

    void enregistrement()
    {
        auto e = charge();
        // Nothing modified: nothing sent.
        QCOMPARE(essai::attendre(e->enregistrer()).valeur, std::optional<bool>(true));
        QVERIFY(envois(u"enregistrer"_s).isEmpty());
        e->definirChamp(u"Nom"_s, u"Atelier Durand SA"_s);
        e->definirOptionLocale(u"TransfertCompta"_s, true);
        QVERIFY(e->estModifie());
        QCOMPARE(e->titre(), u"Société : Atelier Durand SA"_s);
        QCOMPARE(essai::attendre(e->enregistrer()).valeur, std::optional<bool>(true));
        const QList<RequeteRecue> r = envois(u"enregistrer"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(r.first().champ(u"Nom"_s), u"Atelier Durand SA"_s);
        // Domaine and SSL were not edited, yet they are in the request: a save sends unchanged
        // fields too.
        QCOMPARE(r.first().champ(u"Domaine"_s), u"atelier-durand.example"_s);
        QCOMPARE(r.first().champ(u"SSL"_s), u"1"_s);
        QCOMPARE(QJsonDocument::fromJson(r.first().champ(u"locales"_s).toUtf8()).object(),
                 json(R"({"MajStock": 1, "TransfertCompta": 1})"));
        QVERIFY(!e->estModifie());
        // Saved and closed.
        e->definirChamp(u"Dossier"_s, u"atelier2"_s);
        (void)essai::attendre(e->enregistrerEtFermer());
        QCOMPARE(fermetures, 1);
    }

    // What is typed while the save's reply comes stays modified: it was not sent.
    void saisiePendantEnregistrement()
    {
        auto e = charge();
        e->definirChamp(u"Nom"_s, u"Envoyé"_s);
        banc.serveur.panne(panne(u"enregistrer"_s, 400));
        // Kept as a task and awaited further down. The request is waited for before the field
        // changes, so that "Envoyé" is what left.
        auto tache = e->enregistrer();
        QTRY_COMPARE(envois(u"enregistrer"_s).size(), 1);
        // A second save meanwhile does nothing.
        QCOMPARE(essai::attendre(e->enregistrer()).valeur, std::optional<bool>(false));
        e->definirChamp(u"Nom"_s, u"Tapé ensuite"_s);
        QCOMPARE(essai::attendre(std::move(tache)).valeur, std::optional<bool>(true));
        // The reference copy takes the value that was sent, not the one in the field: "Envoyé"
        // against "Tapé ensuite" leaves a difference, so the later text still counts as an edit to
        // save.
        QCOMPARE(e->original().value(u"Nom"_s), u"Envoyé"_s);
        QVERIFY(e->estModifie());
        QCOMPARE(envois(u"enregistrer"_s).size(), 1);
    }

    void refusDuServeur()
    {
        // A session that shows the staff's fields is still refused by the server: the refusal
        // shows, the edits stay.
        auto e = charge();
        banc.serveur.definir(u"droitsRefuses"_s, true);
        e->definirChamp(u"Domaine"_s, u"autre.example"_s);
        QCOMPARE(essai::attendre(e->enregistrer()).valeur, std::optional<bool>(false));
        QCOMPARE(e->erreur(), APIError::acces(u"droits insuffisants"_s).errorDescription());
        QCOMPARE(e->v().value(u"Domaine"_s), u"autre.example"_s);
        QVERIFY(e->estModifie());
        QVERIFY(!e->enregistrement());
    }

    // A reload after a group was saved refreshes the lists and keeps the unsaved record.
    void rechargementGardeLesModifications()
    {
        auto e = charge();
        e->definirChamp(u"Nom"_s, u"En cours"_s);
        // The name changes on the server as well, so a reload that overwrote either copy of the
        // record would show "Renommée ailleurs" in the checks below.
        banc.serveur.definir(u"societes"_s, json(R"({"3": {"Id": 3, "Nom": "Renommée ailleurs"}})"));
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        QJsonArray groupes = fiches.value(u"Groupes"_s).toArray();
        groupes.append(json(R"({"Id": 64, "Code": "GR64", "Nom": "Nouveau", "Société": 3})"));
        // JSON values are copies: the longer array has to go back into the object, and the object
        // back to the server, for the reload to find a fourth group.
        fiches.insert(u"Groupes"_s, groupes);
        banc.serveur.definir(u"fiches"_s, fiches);
        const qsizetype avant = envois(u"lire"_s).size();
        Notifications::shared().poster(Notifications::groupesModifies);
        QTRY_COMPARE(envois(u"lire"_s).size(), avant + 1);
        QTRY_COMPARE(e->lignes(SocieteEtat::Membre::groupes).size(), 4);
        QTRY_VERIFY(!e->chargement());
        QCOMPARE(e->v().value(u"Nom"_s), u"En cours"_s);
        QCOMPARE(e->original().value(u"Nom"_s), u"Atelier Durand"_s);
        // The automations' notification reloads only while their tab is shown.
        const qsizetype lectures = envois(u"lire"_s).size();
        Notifications::shared().poster(Notifications::automatismesModifies);
        // An absence cannot be awaited with QTRY, so the event loop runs for 50 ms to let an
        // unwanted request reach the server before the count is compared.
        QTest::qWait(50);
        QCOMPARE(envois(u"lire"_s).size(), lectures);
        e->definirOnglet(SocieteEtat::Onglet::automatismes);
        Notifications::shared().poster(Notifications::automatismesModifies);
        QTRY_COMPARE(envois(u"lire"_s).size(), lectures + 1);
    }

    // The window follows the company in use while it holds no edits; with edits it keeps them,
    // sends nothing and says why.
    void changementDeSociete()
    {
        auto e = charge();
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QTRY_COMPARE(e->societe(), qint64(5));
        QTRY_COMPARE(e->v().value(u"Nom"_s), u"Durand Négoce"_s);
        QCOMPARE(e->v().value(u"Archivée"_s), u"1"_s);
        QCOMPARE(e->lignes(SocieteEtat::Membre::groupes).size(), 1);
        QTRY_VERIFY(!e->chargement());

        e->definirChamp(u"Nom"_s, u"Négoce modifié"_s);
        e->definirChoisis(SocieteEtat::Membre::groupes, {71});
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Checked without waiting. With an edit pending the record stays on company 5 while the
        // session is on 3, and origine() is invalid as long as the two differ.
        QCOMPARE(e->societe(), qint64(5));
        QVERIFY(!e->origine().valide());
        banc.serveur.effacerJournal();
        QSignalSpy refus(&e->origine(), &OrigineFiche::refus);
        QCOMPARE(essai::attendre(e->enregistrer()).valeur, std::optional<bool>(false));
        (void)essai::attendre(e->supprimer(SocieteEtat::Membre::groupes, {71}));
        QVERIFY(!refus.isEmpty());
        QVERIFY(banc.requetes(point).isEmpty());
        // This point receives the moves to the trash; the check above covers loads and saves of
        // the record.
        QVERIFY(banc.requetes(u"enregistrer"_s).isEmpty());
        QCOMPARE(e->v().value(u"Nom"_s), u"Négoce modifié"_s);
        // Back in its company it sends.
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QCOMPARE(essai::attendre(e->enregistrer()).valeur, std::optional<bool>(true));
        QCOMPARE(envois(u"enregistrer"_s).size(), 1);
        QCOMPARE(envois(u"enregistrer"_s).first().champ(u"societe"_s), u"5"_s);
    }

    // A load still on its way when the session leaves the company installs nothing.
    void chargementTardif()
    {
        auto e = etat();
        banc.serveur.panne(panne(u"lire"_s, 500));
        auto tache = e->charger();
        // The switch has to come once the request for company 3 has left; earlier, there would be
        // no late answer to ignore.
        QTRY_COMPARE(envois(u"lire"_s).size(), 1);
        auth.choisirSociete({5, u"Durand Négoce"_s});
        (void)essai::attendre(std::move(tache));
        QTRY_COMPARE(e->v().value(u"Nom"_s), u"Durand Négoce"_s);
        QTest::qWait(100);
        QCOMPARE(e->v().value(u"Nom"_s), u"Durand Négoce"_s);
        QCOMPARE(e->societe(), qint64(5));
    }

    void corbeille_data()
    {
        // The question counts the rows that can be sent, not those chosen. With {61, 99}, 99 is
        // not in the list: one group is asked about, GR61 goes and one failure is reported. Row 63
        // has no code, so {62, 63} ends the same way, and {63} alone asks nothing and goes
        // straight to a report of one failure.
        QTest::addColumn<QList<qint64>>("choix");
        QTest::addColumn<int>("question");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("echecs");
        QTest::newRow("un groupe") << QList<qint64>{61} << 1 << QStringList{u"GR61"_s} << 0;
        QTest::newRow("deux groupes") << QList<qint64>{61, 62} << 2
                                      << QStringList{u"GR61"_s, u"GR62"_s} << 0;
        QTest::newRow("un id disparu") << QList<qint64>{61, 99} << 1 << QStringList{u"GR61"_s} << 1;
        QTest::newRow("une ligne sans code") << QList<qint64>{62, 63} << 1
                                             << QStringList{u"GR62"_s} << 1;
        QTest::newRow("rien à envoyer") << QList<qint64>{63} << 0 << QStringList{} << 1;
    }
    void corbeille()
    {
        QFETCH(QList<qint64>, choix);
        QFETCH(int, question);
        QFETCH(QStringList, codes);
        QFETCH(int, echecs);
        auto e = charge();
        // A set has no order, so "deux groupes" also checks that GR61 leaves before GR62 whatever
        // the set yields.
        const QSet<qint64> ids(choix.cbegin(), choix.cend());
        e->definirChoisis(SocieteEtat::Membre::groupes, ids);
        // The reload after the run keeps the record being edited.
        e->definirChamp(u"Nom"_s, u"En cours"_s);
        banc.serveur.effacerJournal();
        (void)essai::attendre(e->supprimer(SocieteEtat::Membre::groupes, ids));
        if (question > 0)
            QCOMPARE(questions, (QList<std::pair<int, QString>>{{question, u"groupe"_s}}));
        else
            QVERIFY(questions.isEmpty());
        QStringList envoyes;
        for (const RequeteRecue &q : banc.requetes(u"enregistrer"_s)) {
            QCOMPARE(q.champ(u"post"_s), u"Groupes"_s);
            envoyes.append(q.champ(u"code"_s));
        }
        QCOMPARE(envoyes, codes);
        QCOMPARE(rapports, echecs ? QList<int>{echecs} : QList<int>{});
        // The selection is emptied even when a row stayed behind, as 63 does in "une ligne sans
        // code".
        QVERIFY(e->choisis(SocieteEtat::Membre::groupes).isEmpty());
        // The list reloaded after the run: trashed rows are gone.
        if (!codes.isEmpty())
            QCOMPARE(e->lignes(SocieteEtat::Membre::groupes).size(), 3 - codes.size());
        QCOMPARE(e->v().value(u"Nom"_s), u"En cours"_s);
        QVERIFY(e->estModifie());
    }

    void corbeilleRefusee()
    {
        auto e = charge();
        // Declining leaves things as they were: the question is asked, nothing is sent, and the
        // selection stays, unlike after a run that went through.
        reponse = false;
        e->definirChoisis(SocieteEtat::Membre::automatismes, {81});
        (void)essai::attendre(e->supprimer(SocieteEtat::Membre::automatismes, {81}));
        QCOMPARE(questions, (QList<std::pair<int, QString>>{{1, u"automatisme"_s}}));
        QVERIFY(banc.requetes(u"enregistrer"_s).isEmpty());
        QCOMPARE(e->choisis(SocieteEtat::Membre::automatismes), QSet<qint64>{81});
    }

    // A second run while the first one asks does nothing.
    void corbeilleUneALaFois()
    {
        auto e = charge();
        attenteQuestionMs = 200;
        // The coroutine runs on the spot up to its first wait, here the question, so
        // suppressionEnCours() is true before the event loop turns.
        auto premiere = e->supprimer(SocieteEtat::Membre::groupes, {61});
        QVERIFY(e->suppressionEnCours());
        (void)essai::attendre(e->supprimer(SocieteEtat::Membre::groupes, {62}));
        (void)essai::attendre(std::move(premiere));
        QCOMPARE(questions.size(), 1);
        QCOMPARE(banc.requetes(u"enregistrer"_s).size(), 1);
        QCOMPARE(banc.requetes(u"enregistrer"_s).first().champ(u"code"_s), u"GR61"_s);
        QVERIFY(!e->suppressionEnCours());
    }

    void ongletDemande()
    {
        auto e = etat();
        DemandesFenetres::demanderOnglet(u"Paramétrage"_s);
        Notifications::shared().poster(Notifications::societeOnglet);
        QCOMPARE(e->onglet(), SocieteEtat::Onglet::parametrage);
        QCOMPARE(DemandesFenetres::ongletDemande(), QString());
        // A name that matches no tab is consumed as well, and leaves the current tab alone.
        DemandesFenetres::demanderOnglet(u"Nulle part"_s);
        e->appliquerOngletDemande();
        QCOMPARE(e->onglet(), SocieteEtat::Onglet::parametrage);
        QCOMPARE(DemandesFenetres::ongletDemande(), QString());
    }
};

} // namespace tst_SocieteEtat_ns

using tst_SocieteEtat_ns::tst_SocieteEtat;

// The Q_OBJECT class is defined in a .cpp, so its moc code has to be included after it.
TAVOREL_ESSAI_MAIN_IHM(tst_SocieteEtat)
#include "tst_SocieteEtat.moc"
