/*
 * Drives the automation editor against the test server in BancApp: what a stored row becomes in
 * the form, what a save sends, and when the editor closes. A typical test gets a loaded editor
 * from etat(), puts a changed Saisie back with setV(), then awaits enregistrer(), whose argument
 * asks for closing once saved. The outcome is read in the returned bool, the requests logged by
 * the server and the fermetures counter raised by the close callback. One server and one session
 * serve the whole class, and init() resets them before each run.
 */
#include "BancApp.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "societe/AutomatismeEtat.h"
#include "societe/AutomatismeWindow.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Makes a row from a JSON literal. The result is dereferenced at once, so callers pass only text
// that depuisJSON() turns into a row; an empty object qualifies, as the drapeaux rows show.
LigneBrute ligne(const char *json)
{
    return *LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
}

} // namespace

// The automation editor's state: load conversions, "Mémo logs" both ways, the save.
class tst_AutomatismeEtat : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Each editor gets the address of this session, so a company change made here reaches an
    // editor that is already open; autreSociete() relies on that.
    AuthViewModel auth;
    int fermetures = 0;

    std::unique_ptr<AutomatismeEtat> etat(std::optional<LigneBrute> l = std::nullopt)
    {
        auto e = std::make_unique<AutomatismeEtat>(FenetreAutomatisme{l, QUuid::createUuid()}, &auth,
                                                   [this] { ++fermetures; });
        e->charger();
        return e;
    }

    QList<RequeteRecue> enregistrements() const { return banc.requetes(u"enregistrer"_s); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // Runs before each test and each data row. Choosing company 3 again undoes the switch to
    // company 5 made by autreSociete().
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Comes after the login and company choice, so no request they cause stays in the journal.
        banc.serveur.effacerJournal();
        fermetures = 0;
    }

    // A stored number loads cut towards zero: 7.9 gives 7 and -3.5 gives -3, where rounding down
    // would give -4. Zero and a missing value both leave the field empty.
    void memoLogsCharge_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("texte");
        QTest::newRow("absent") << QByteArray("{}") << QString();
        QTest::newRow("0") << QByteArray(R"({"MaxLog": 0})") << QString();
        QTest::newRow("14") << QByteArray(R"({"MaxLog": 14})") << u"14"_s;
        QTest::newRow("7.9") << QByteArray(R"({"MaxLog": 7.9})") << u"7"_s;
        QTest::newRow("-3.5") << QByteArray(R"({"MaxLog": -3.5})") << u"-3"_s;
        QTest::newRow("texte 7.9") << QByteArray(R"({"MaxLog": "7.9"})") << u"7"_s;
        // Text converts like a number, but a blank or line end around it makes it unreadable:
        // "7.9" gives 7, while the same text with a trailing blank gives an empty field.
        QTest::newRow("texte blanc devant") << QByteArray(R"({"MaxLog": " 7"})") << QString();
        QTest::newRow("texte blanc derrière") << QByteArray(R"({"MaxLog": "7.9 "})") << QString();
        QTest::newRow("texte fin de ligne derrière")
            << QByteArray(R"({"MaxLog": "7\n"})") << QString();
        QTest::newRow("mot") << QByteArray(R"({"MaxLog": "trente"})") << QString();
        QTest::newRow("au-delà de 64 bits") << QByteArray(R"({"MaxLog": 1e30})") << LigneBrute::texteNombre(1e30);
    }
    void memoLogsCharge()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, texte);
        const QByteArray l = "{\"Données\": " + json + "}";
        QCOMPARE(AutomatismeEtat::texteMaxLog(ligne(l.constData())), texte);
    }

    // Blanks around the number and a plus sign are dropped, and an empty field goes out as 0,
    // which loads as empty again. std::nullopt means the text is refused; refus() checks that
    // nothing is then sent.
    void memoLogsEnvoye_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<std::optional<QString>>("envoye");
        QTest::newRow("30") << u"30"_s << std::optional<QString>(u"30"_s);
        QTest::newRow("+30") << u"+30"_s << std::optional<QString>(u"30"_s);
        QTest::newRow("-5") << u"-5"_s << std::optional<QString>(u"-5"_s);
        QTest::newRow("vide") << QString() << std::optional<QString>(u"0"_s);
        QTest::newRow("blancs autour") << u" 30 "_s << std::optional<QString>(u"30"_s);
        // The second character is the capital letter O, not a zero, so this isn't a number.
        QTest::newRow("lettre O") << u"3O"_s << std::optional<QString>();
        QTest::newRow("blanc dedans") << u"3 0"_s << std::optional<QString>();
        QTest::newRow("25 chiffres") << u"1234567890123456789012345"_s << std::optional<QString>();
        QTest::newRow("signe seul") << u"-"_s << std::optional<QString>();
        QTest::newRow("1e+30") << u"1e+30"_s << std::optional<QString>();
    }
    void memoLogsEnvoye()
    {
        QFETCH(QString, texte);
        QFETCH(std::optional<QString>, envoye);
        QCOMPARE(AutomatismeEtat::maxLogEnvoye(texte), envoye);
    }

    void drapeaux_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("actif");
        QTest::newRow("vrai") << QByteArray(R"({"Actif": true})") << true;
        QTest::newRow("1") << QByteArray(R"({"Actif": 1})") << true;
        QTest::newRow("\"1\"") << QByteArray(R"({"Actif": "1"})") << true;
        QTest::newRow("faux") << QByteArray(R"({"Actif": false})") << false;
        QTest::newRow("absent") << QByteArray("{}") << false;
    }
    void drapeaux()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, actif);
        const AutomatismeEtat::Saisie s = AutomatismeEtat::depuis(ligne(json.constData()));
        QCOMPARE(s.actif, actif);
        // The rows give only Actif, so Messages must stay unticked: one flag must not be read from
        // the other's key.
        QVERIFY(!s.messages);
    }

    // Flags sent as 1 or "1" load ticked and a save writes them back "1": nothing stops unasked.
    void drapeauxGardes()
    {
        auto e = etat(ligne(R"({"Id": 82, "Code": "AU82", "Titre": "Sauvegarde", "Actif": 1, "Messages": "1"})"));
        AutomatismeEtat::Saisie v = e->v();
        // Without a change the save would send nothing, as rienAEnregistrer() shows. The flags
        // aren't touched, so what goes out is what was loaded.
        v.commentaires = u"Nuit"_s;
        e->setV(v);
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(true));
        QCOMPARE(enregistrements().size(), 1);
        QCOMPARE(enregistrements().first().champ(u"Actif"_s), u"1"_s);
        QCOMPARE(enregistrements().first().champ(u"Messages"_s), u"1"_s);
        QCOMPARE(enregistrements().first().champ(u"code"_s), u"AU82"_s);
    }

    void nouvelAutomatisme()
    {
        auto e = etat();
        QCOMPARE(e->titre(), u"Nouvel automatisme"_s);
        QSignalSpy notifications(&Notifications::shared(), &Notifications::automatismesModifiesRecue);
        AutomatismeEtat::Saisie v;
        v.titre = u"  Relevés  "_s;
        v.maxLog = u" 30 "_s;
        v.actif = true;
        e->setV(v);
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(true));
        QCOMPARE(enregistrements().size(), 1);
        // Held by value: enregistrements() returns a temporary list, and a reference to its first
        // entry would dangle after this statement.
        const RequeteRecue premier = enregistrements().first();
        QCOMPARE(premier.champ(u"post"_s), u"Automatismes"_s);
        QCOMPARE(premier.champ(u"code"_s), QString());
        // The company may travel as a field or as a parameter; joined, the two must read 3, so
        // sending it both ways would give 33 and fail.
        QCOMPARE(premier.champ(u"societe"_s) + premier.parametre(u"societe"_s), u"3"_s);
        // The title goes out with its blanks, unlike the log count, which is trimmed. The window
        // title keeps them too: one space after Automatisme plus two from the text makes three.
        QCOMPARE(premier.champ(u"Titre"_s), u"  Relevés  "_s);
        QCOMPARE(premier.champ(u"D-MaxLog"_s), u"30"_s);
        QCOMPARE(premier.champ(u"Actif"_s), u"1"_s);
        QVERIFY(!e->code().isEmpty());
        QCOMPARE(e->titre(), u"Automatisme   Relevés  "_s);
        QCOMPARE(notifications.size(), 1);
        // The second save updates the same record.
        v.script = u"relever()"_s;
        e->setV(v);
        QCOMPARE(essai::attendre(e->enregistrer(true)).valeur, std::optional<bool>(true));
        QCOMPARE(enregistrements().last().champ(u"code"_s), e->code());
        QCOMPARE(fermetures, 1);
    }

    void refus_data()
    {
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("maxLog");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("titre blanc") << u" \t "_s << QString() << AutomatismeEtat::texteTitreVide;
        QTest::newRow("mémo logs 30 ") << u"Relances"_s << u"3O"_s << AutomatismeEtat::texteMemoLogs;
        QTest::newRow("mémo logs 25 chiffres") << u"Relances"_s << u"1234567890123456789012345"_s
                                               << AutomatismeEtat::texteMemoLogs;
    }
    void refus()
    {
        QFETCH(QString, titre);
        QFETCH(QString, maxLog);
        QFETCH(QString, erreur);
        auto e = etat();
        AutomatismeEtat::Saisie v;
        v.titre = titre;
        v.maxLog = maxLog;
        e->setV(v);
        // Closing is asked for, yet a refused entry must keep the window open, send nothing and
        // leave the typed values as they were.
        QCOMPARE(essai::attendre(e->enregistrer(true)).valeur, std::optional<bool>(false));
        QCOMPARE(e->erreur(), erreur);
        QVERIFY(enregistrements().isEmpty());
        QCOMPARE(e->v(), v);
        QCOMPARE(fermetures, 0);
    }

    void rienAEnregistrer()
    {
        auto e = etat(ligne(R"({"Id": 81, "Code": "AU81", "Titre": "Relances"})"));
        // With no change, a save succeeds without any request, and still closes the window when
        // asked to.
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(true));
        QCOMPARE(fermetures, 0);
        QCOMPARE(essai::attendre(e->enregistrer(true)).valeur, std::optional<bool>(true));
        QCOMPARE(fermetures, 1);
        QVERIFY(enregistrements().isEmpty());
    }

    // Typing during the save stays modified, and the save-and-close keeps the window open.
    void saisiePendantEnregistrement()
    {
        auto e = etat(ligne(R"({"Id": 81, "Code": "AU81", "Titre": "Relances"})"));
        AutomatismeEtat::Saisie v = e->v();
        v.titre = u"Envoyé"_s;
        e->setV(v);
        Panne p;
        p.point = u"enregistrer"_s;
        p.delaiMs = 400;
        banc.serveur.panne(p);
        auto tache = e->enregistrer(true);
        // Waits, with the event loop running, until the request has reached the server; typing
        // after this point can no longer change what was sent. The 400 ms delay keeps the answer
        // pending meanwhile.
        QTRY_COMPARE(enregistrements().size(), 1);
        QCOMPARE(essai::attendre(e->enregistrer(true)).valeur, std::optional<bool>(false));
        v.titre = u"Tapé ensuite"_s;
        e->setV(v);
        QCOMPARE(essai::attendre(std::move(tache)).valeur, std::optional<bool>(true));
        // The reference copy becomes what was sent, not what the form holds now, so the title
        // typed later still counts as a change.
        QCOMPARE(e->original().titre, u"Envoyé"_s);
        QVERIFY(e->modifiee());
        QCOMPARE(fermetures, 0);
    }

    void echec()
    {
        auto e = etat(ligne(R"({"Id": 81, "Code": "AU81", "Titre": "Relances"})"));
        AutomatismeEtat::Saisie v = e->v();
        v.titre = u"Relances hebdo"_s;
        e->setV(v);
        Panne p;
        p.point = u"enregistrer"_s;
        p.erreur = u"Table verrouillée"_s;
        banc.serveur.panne(p);
        QCOMPARE(essai::attendre(e->enregistrer(true)).valeur, std::optional<bool>(false));
        QVERIFY(e->erreur()->contains(u"Table verrouillée"_s));
        QVERIFY(e->modifiee());
        QVERIFY(!e->enregistrement());
    }

    // Opened in company 3, the editor sends nothing once the session is in company 5.
    void autreSociete()
    {
        auto e = etat(ligne(R"({"Id": 81, "Code": "AU81", "Titre": "Relances"})"));
        // Must come after etat(): the editor has to be opened in company 3 before the session
        // moves on.
        auth.choisirSociete({5, u"Durand Négoce"_s});
        AutomatismeEtat::Saisie v = e->v();
        v.titre = u"Ailleurs"_s;
        e->setV(v);
        QSignalSpy refus(&e->origine(), &OrigineFiche::refus);
        QCOMPARE(essai::attendre(e->enregistrer(false)).valeur, std::optional<bool>(false));
        QCOMPARE(refus.size(), 1);
        QVERIFY(enregistrements().isEmpty());
        QVERIFY(e->modifiee());
    }

    void fenetre()
    {
        // The raw string needs its own delimiter x: the Script value ends with a closing bracket
        // followed by a quote, which would end a plain raw string there.
        AutomatismeWindow w(FenetreAutomatisme{ligne(R"x({"Id": 81, "Code": "AU81", "Titre": "Relances",
            "Départ": "lundi 08:00", "Périodicité": "1 semaines", "Actif": true, "Messages": true,
            "Commentaires": "Relance des devis", "Script": "relancer()", "Données": {"MaxLog": 30}})x"),
                                               QUuid::createUuid()},
                           &auth);
        w.resize(w.minimumSize());
        w.show();
        QCOMPARE(w.windowTitle(), u"Automatisme Relances"_s);
        auto *titre = w.findChild<QLineEdit *>(u"titre"_s);
        QCOMPARE(w.findChild<QLineEdit *>(u"maxLog"_s)->text(), u"30"_s);
        QTest::keyClicks(titre, u" hebdo"_s);
        QCOMPARE(w.windowTitle(), u"Automatisme Relances hebdo — Modifié"_s);
        QVERIFY(!essai::capturer(&w, u"automatisme"_s).isEmpty());
        // setText() doesn't emit textEdited, so the signal is emitted by hand to pass for typing.
        // Back at the loaded title the Modifié mark goes away: it depends on the values differing,
        // not on having typed.
        titre->setText(u"Relances"_s);
        Q_EMIT titre->textEdited(titre->text());
        QCOMPARE(w.windowTitle(), u"Automatisme Relances"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_AutomatismeEtat)
#include "tst_AutomatismeEtat.moc"
