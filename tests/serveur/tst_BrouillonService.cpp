/*
 * Checks how drafts are created, validated, released and abandoned through BrouillonService: the
 * form sent, the answer read, the error text and the behaviour when the session expires. Most
 * tests script the endpoint's answer with a Panne, make one call and look at the requests the
 * server recorded; cycleSurLeServeur() instead lets the test server manage a real draft. Creation
 * also writes to a performance trace, which lignesTrace() reads back. The bench and the trace file
 * are shared by the tests, and init() resets both before each row.
 */
#include "Attente.h"
#include "BancSession.h"
#include "BrouillonService.h"
#include "EnvironnementEssai.h"
#include "TracePerf.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace tst_BrouillonService_ns {

namespace {

const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");

// The answer is announced as JSON whatever the body is, even for the text "fait" in
// terminaison_data(), so that row tests the content and not the type.
Panne reponse(const QString &point, const QByteArray &corps, int statut = 0)
{
    Panne p;
    p.point = point;
    p.corps = corps;
    p.statut = statut;
    p.typeContenu = QStringLiteral("application/json");
    return p;
}

// Turns the form into sorted name=value texts, so a comparison covers the exact set of fields and
// not their order. Expected lists must be sorted too: code, id, societe, table.
QStringList champsEnvoyes(const RequeteRecue &q)
{
    QStringList r;
    for (const auto &c : q.champs)
        r.append(c.first + u'=' + c.second);
    r.sort();
    return r;
}

} // namespace

class tst_BrouillonService : public QObject
{
    Q_OBJECT

    BancSession banc;
    QString trace;

    // Returns the trace lines without their prefix, which ends at the first "] ", so that expected
    // texts hold only the message.
    QStringList lignesTrace()
    {
        // Pending writes have to reach the file first, or the last lines could be missing from the
        // read.
        TracePerf::attendreEcritures();
        QFile f(trace);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList r;
        for (const QByteArray &l : f.readAll().split('\n')) {
            if (!l.isEmpty())
                r.append(QString::fromUtf8(l.mid(l.indexOf("] ") + 2)));
        }
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        trace = essai::dossierEssai() + QStringLiteral("/perf.log");
        TracePerf::definirFichier(trace);
    }
    void init()
    {
        banc.remettreAZero();
        // Emptied before each row, so that a test can compare the complete trace and not just
        // search it.
        QFile f(trace);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }

    // Column fin is the END line expected in the trace, empty when there is none. A missing record
    // gives fiche=-1, a record without Id gives fiche=0. The two failures differ: {} is still
    // traced as ok=false, while an explicit ok=false leaves only the BEGIN line.
    void creation_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("fin");
        QTest::newRow("fiche") << QByteArray(R"({"ok": true, "reuse": true, "table": "Produits",
            "fiche": {"Id": 41, "Code": "P41"}})") << QString() << "END ok=true fiche=41";
        QTest::newRow("sans fiche") << QByteArray(R"({"ok": true})") << QString()
                                    << "END ok=true fiche=-1";
        QTest::newRow("fiche sans Id") << QByteArray(R"({"ok": true, "fiche": {"Code": "x"}})")
                                       << QString() << "END ok=true fiche=0";
        QTest::newRow("vide") << QByteArray("{}") << QStringLiteral("Erreur serveur : brouillon")
                              << "END ok=false fiche=-1";
        QTest::newRow("ok faux") << QByteArray(R"({"ok": false, "erreur": "Table fermée."})")
                                 << QStringLiteral("Table fermée.") << QString();
    }
    void creation()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        QFETCH(QString, fin);
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|brouillon"), corps));
        Formulaire champs;
        // These two clash with the call's arguments and must lose: table Autre gives way to
        // Produits, and company 9 to the session's 3. Client=12 has no counterpart and goes
        // through as it is.
        champs.insert(QStringLiteral("table"), QStringLiteral("Autre"));
        champs.insert(QStringLiteral("societe"), QStringLiteral("9"));
        champs.insert(QStringLiteral("Client"), QStringLiteral("12"));
        const auto r = essai::attendre(
            BrouillonService::shared().brouillon(banc.session(), QStringLiteral("Produits"), champs));
        if (erreur.isEmpty()) {
            QVERIFY(r.reussi());
            QCOMPARE(r.valeur->ok, true);
        } else {
            QCOMPARE(r.erreur<APIError>()->errorDescription(), erreur);
        }
        const auto q = banc.requetes(QStringLiteral("tl/bloc/app|brouillon"));
        QCOMPARE(q.size(), 1);
        QCOMPARE(champsEnvoyes(q.first()),
                 QStringList({"Client=12", "societe=3", "table=Produits"}));

        QStringList attendu = {QStringLiteral("BrouillonService.brouillon BEGIN societe=3 table=Produits")};
        if (!fin.isEmpty())
            attendu.append(QStringLiteral("BrouillonService.brouillon ") + fin);
        QCOMPARE(lignesTrace(), attendu);
    }

    // Fields of the wrong type do not fail the reading: the number 1 is not taken for true, table
    // becomes an empty text and erreur counts as absent, while the record beside them is still
    // read.
    void reponseLue()
    {
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|brouillon"),
                                   R"({"ok": true, "reuse": 1, "table": 4, "erreur": 2,
                                       "fiche": {"Id": 41, "Code": "P41"}})"));
        const auto r =
            essai::attendre(BrouillonService::shared().brouillon(banc.session(), QStringLiteral("Produits"), {}));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->reuse, false);
        QCOMPARE(r.valeur->table, QString());
        QCOMPARE(r.valeur->erreur, std::nullopt);
        QCOMPARE(r.valeur->fiche->id(), qint64(41));
    }

    // Validation, release and abandon send exactly the draft's table, id and code.
    void formesDeFin_data()
    {
        QTest::addColumn<int>("operation"); // 0 valider, 1 libérer, 2 abandonner
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QStringList>("champs");
        const QStringList complet = {"code=P41", "id=41", "societe=3", "table=Produits"};
        const QStringList sansCode = {"id=41", "societe=3", "table=Produits"};
        const QStringList rien = {"societe=3", "table=Produits"};
        // QtTest requires a value streamed into a row to have exactly the column's type, so a
        // plain text would not do for an optional column.
        const std::optional<QString> p41 = QStringLiteral("P41");
        for (int op = 0; op < 3; ++op) {
            QTest::addRow("%d complet", op) << op << std::optional<qint64>(41) << p41 << complet;
            // An empty code is left out of the form just like an absent one; it is not sent as
            // "code=".
            QTest::addRow("%d code vide", op) << op << std::optional<qint64>(41)
                                              << std::optional<QString>(QString()) << sansCode;
            QTest::addRow("%d rien", op) << op << std::optional<qint64>()
                                         << std::optional<QString>() << rien;
        }
    }
    void formesDeFin()
    {
        QFETCH(int, operation);
        QFETCH(std::optional<qint64>, id);
        QFETCH(std::optional<QString>, code);
        QFETCH(QStringList, champs);
        // The position in this list is the operation number, so it must follow the order used by
        // the data rows.
        const QStringList points = {QStringLiteral("tl/bloc/app|brouillon-valider"),
                                    QStringLiteral("tl/bloc/app|brouillon-liberer"),
                                    QStringLiteral("tl/bloc/app|brouillon-abandonner")};
        const QString point = points.at(operation);
        banc.serveur.panne(reponse(point, R"({"ok": true})"));
        BrouillonService &s = BrouillonService::shared();
        const QString t = QStringLiteral("Produits");
        bool reussi = false;
        // Validation has its own method; release and abandon share terminer() and differ only by
        // the endpoint given.
        if (operation == 0)
            reussi = essai::attendre(s.valider(banc.session(), t, id, code)).reussi();
        else
        {
            // A named endpoint: g++ 12 destroys a temporary argument of a coroutine twice.
            const APIEndpoint fin = operation == 1 ? APIEndpoint::brouillonLiberer()
                                                   : APIEndpoint::brouillonAbandonner();
            reussi = essai::attendre(s.terminer(fin, banc.session(), t, id, code)).reussi();
        }
        QVERIFY(reussi);
        const auto q = banc.requetes(point);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().methode, QStringLiteral("POST"));
        QCOMPARE(champsEnvoyes(q.first()), champs);
        // Unlike creation, these three operations write nothing to the trace.
        QVERIFY(lignesTrace().isEmpty());
    }

    // As with creation, an answer without ok is an error, even when it holds a record. The code
    // "droits" becomes a readable message here, whereas terminaison() expects it as it is, after
    // "Erreur serveur : ".
    void validation_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("ok") << QByteArray(R"({"ok": true, "fiche": {"Id": 41}})") << QString();
        QTest::newRow("sans ok") << QByteArray(R"({"fiche": {"Id": 41}})")
                                 << QStringLiteral("Erreur serveur : brouillon");
        QTest::newRow("droits") << QByteArray(R"({"ok": false, "erreur": "droits"})")
                                << QStringLiteral("Accès refusé : droits insuffisants");
    }
    void validation()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|brouillon-valider"), corps));
        const auto r = essai::attendre(
            BrouillonService::shared().valider(banc.session(), QStringLiteral("Produits"), 41, {}));
        if (erreur.isEmpty())
            QCOMPARE(r.valeur->fiche->id(), qint64(41));
        else
            QCOMPARE(r.erreur<APIError>()->errorDescription(), erreur);
    }

    // Release and abandon accept more than validation: an empty object, or even a text that is not
    // JSON, counts as success. An explicit ok=false fails, with "inconnue" when no reason is
    // given, and so does status 500.
    void terminaison_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("ok") << QByteArray(R"({"ok": true})") << 0 << QString();
        QTest::newRow("objet vide") << QByteArray("{}") << 0 << QString();
        QTest::newRow("pas du JSON") << QByteArray("fait") << 0 << QString();
        QTest::newRow("droits") << QByteArray(R"({"ok": false, "erreur": "droits"})") << 0
                                << QStringLiteral("Erreur serveur : droits");
        QTest::newRow("ok faux") << QByteArray(R"({"ok": false})") << 0
                                 << QStringLiteral("Erreur serveur : inconnue");
        // The expected text names the endpoint, so it must follow the one used in terminaison().
        QTest::newRow("statut 500") << QByteArray() << 500 << QStringLiteral("Erreur serveur (500) : Erreur provoquée dans "
                                                  "tl/bloc/app|brouillon-abandonner ligne 1");
    }
    void terminaison()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(QString, erreur);
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|brouillon-abandonner"), corps,
                                   statut));
        const auto r = essai::attendre(BrouillonService::shared().terminer(
            APIEndpoint::brouillonAbandonner(), banc.session(), QStringLiteral("Produits"), 41, {}));
        if (erreur.isEmpty())
            QVERIFY(r.reussi());
        else
            QCOMPARE(r.erreur<APIError>()->errorDescription(), erreur);
    }

    // Six rows: creation, validation and release, with the repeat either answered or expired
    // again. Abandon goes through the same terminer() as release.
    void reconnexion_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("secondeExpiree");
        for (int op = 0; op < 3; ++op) {
            QTest::addRow("%d puis réponse", op) << op << false;
            QTest::addRow("%d expirée deux fois", op) << op << true;
        }
    }
    void reconnexion()
    {
        QFETCH(int, operation);
        QFETCH(bool, secondeExpiree);
        const QStringList points = {QStringLiteral("tl/bloc/app|brouillon"),
                                    QStringLiteral("tl/bloc/app|brouillon-valider"),
                                    QStringLiteral("tl/bloc/app|brouillon-liberer")};
        const QString point = points.at(operation);
        // The password must be kept, otherwise the expiry would be reported without a re-login.
        // Clearing the journal afterwards leaves only the re-login in the count of logins.
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        const QByteArray session = R"({"ok": false, "erreur": "session"})";
        // The two answers are used in the order they are set: the first request meets the expired
        // session, the repeat gets the second answer.
        banc.serveur.panne(reponse(point, session));
        banc.serveur.panne(reponse(point, secondeExpiree
                                              ? session
                                              : QByteArray(R"({"ok": true, "fiche": {"Id": 5}})")));
        BrouillonService &s = BrouillonService::shared();
        const QString t = QStringLiteral("Produits");
        std::optional<APIError> erreur;
        if (operation == 0)
            erreur = essai::attendre(s.brouillon(banc.session(), t, {})).erreur<APIError>();
        else if (operation == 1)
            erreur = essai::attendre(s.valider(banc.session(), t, 5, {})).erreur<APIError>();
        else
            erreur = essai::attendre(
                         s.terminer(APIEndpoint::brouillonLiberer(), banc.session(), t, 5, {}))
                         .erreur<APIError>();
        // A second expiry ends the call with sessionExpired. There is no third attempt, as the
        // count of two requests below confirms.
        if (secondeExpiree)
            QCOMPARE(nomCas(erreur->cas()), "sessionExpired");
        else
            QVERIFY(!erreur);
        const auto q = banc.requetes(point);
        QCOMPARE(q.size(), 2);
        // The repeat must carry the same form, so the fields have to survive the first sending.
        QCOMPARE(q.at(1).champs, q.at(0).champs);
        QCOMPARE(banc.nombre(pointLogin), 1);
    }

    // The whole life of a draft on the server: created with its Id and Code, then validated,
    // released or abandoned.
    void cycleSurLeServeur_data()
    {
        // No answer is scripted in this test: the server keeps the draft itself, and its state is
        // read back at the end.
        QTest::addColumn<int>("fin"); // 0 valider, 1 libérer, 2 abandonner
        QTest::addColumn<QString>("etat");
        QTest::newRow("validé") << 0 << "valide";
        QTest::newRow("libéré") << 1 << "libere";
        QTest::newRow("abandonné") << 2 << "abandonne";
    }
    void cycleSurLeServeur()
    {
        QFETCH(int, fin);
        QFETCH(QString, etat);
        QVERIFY(banc.connecter(true));
        BrouillonService &s = BrouillonService::shared();
        const QString t = QStringLiteral("Produits");
        Formulaire champs;
        champs.insert(QStringLiteral("Désignation"), QStringLiteral("Sucre 1 kg"));
        const auto cree = essai::attendre(s.brouillon(banc.session(), t, champs));
        QVERIFY(cree.reussi());
        const LigneBrute fiche = *cree.valeur->fiche;
        QVERIFY(fiche.id() > 0);
        // The code is derived from the Id: a draft with Id 41 would have the code P41.
        QCOMPARE(fiche.texte(QStringLiteral("Code")), QStringLiteral("P") + QString::number(fiche.id()));
        QCOMPARE(fiche.texte(QStringLiteral("Désignation")), QStringLiteral("Sucre 1 kg"));
        QCOMPARE(cree.valeur->table, t);

        // The exact parameter types: g++ 12 mishandles converted arguments of coroutines.
        const std::optional<QString> code = fiche.texte(QStringLiteral("Code"));
        const std::optional<qint64> id = fiche.id();
        bool reussi = false;
        if (fin == 0)
            reussi = essai::attendre(s.valider(banc.session(), t, id, code)).reussi();
        else
            reussi = essai::attendre(s.terminer(fin == 1 ? APIEndpoint::brouillonLiberer()
                                                         : APIEndpoint::brouillonAbandonner(),
                                                banc.session(), t, id, code))
                         .reussi();
        QVERIFY(reussi);
        // A single draft shows that the closing call changed the one just created and did not add
        // another.
        const QJsonArray brouillons = banc.serveur.etat(QStringLiteral("brouillons")).toArray();
        QCOMPARE(brouillons.size(), 1);
        QCOMPARE(brouillons.first().toObject().value(u"etat").toString(), etat);

        // Once settled, the draft cannot be validated again.
        const auto encore = essai::attendre(s.valider(banc.session(), t, id, code));
        QCOMPARE(encore.erreur<APIError>()->errorDescription(), QStringLiteral("Brouillon introuvable."));
    }

    // No login comes before this call, so there are no credentials to use. The 401 is reported at
    // once, after one request and without an attempt to log in.
    void reconnexionRefusee()
    {
        banc.serveur.panne(reponse(QStringLiteral("tl/bloc/app|brouillon"), {}, 401));
        const auto r =
            essai::attendre(BrouillonService::shared().brouillon(banc.session(), QStringLiteral("Produits"), {}));
        QCOMPARE(nomCas(r.erreur<APIError>()->cas()), "sessionExpired");
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|brouillon")), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
    }
};

} // namespace tst_BrouillonService_ns

using tst_BrouillonService_ns::tst_BrouillonService;

// The macro is given the bare class name, which the using declaration above brings out of its
// namespace. The moc output follows because the class declares Q_OBJECT in a .cpp file.
TAVOREL_ESSAI_MAIN(tst_BrouillonService)
#include "tst_BrouillonService.moc"
