#include "BancSession.h"
#include "APIError.h"
#include "EnvironnementEssai.h"
#include "repertoire/RepertoireService.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString pointEnregistrer = QStringLiteral("enregistrer");
const QString pointLogin = QStringLiteral("tl/session/login-ok-admin");
const QString repertoire = QStringLiteral("Répertoire");

using Items = QList<QPair<QString, QString>>;

Panne reponse(const QByteArray &corps, int statut = 0)
{
    Panne p;
    p.point = pointEnregistrer;
    p.corps = corps;
    p.statut = statut;
    p.typeContenu = QStringLiteral("application/json");
    return p;
}

} // namespace

class tst_RepertoireService : public QObject
{
    Q_OBJECT

    BancSession banc;

    essai::Resultat<void> supprimer(const QString &code, const QString &post = repertoire)
    {
        return essai::attendre(RepertoireService::shared().supprimer(post, code));
    }

    QStringList codes(const QString &table) const
    {
        QStringList l;
        const QJsonArray fiches =
            banc.serveur.etat(QStringLiteral("fiches")).toObject().value(table).toArray();
        for (const QJsonValue &v : fiches)
            l.append(v.toObject().value(u"Code").toString());
        return l;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
    }

    void supprimer()
    {
        QVERIFY(supprimer(QStringLiteral("C102")).reussi());
        const auto q = banc.requetes(pointEnregistrer);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q.first().methode, QStringLiteral("POST"));
        QCOMPARE(q.first().champs,
                 (Items{{"action", "supprimer"}, {"code", "C102"}, {"post", repertoire}}));
        QCOMPARE(codes(repertoire), (QStringList{"C101", "xC102"}));
    }

    void echecs_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("refus") << QByteArray(R"({"ok": false, "erreur": "Fiche verrouillée."})")
                               << 0 << "serveur" << QStringLiteral("Fiche verrouillée.");
        QTest::newRow("refus sans texte") << QByteArray(R"({"ok": false})") << 0 << "serveur"
                                          << QStringLiteral("Erreur serveur : inconnue");
        QTest::newRow("statut 500") << QByteArray() << 500 << "httpError" << QString();
        QTest::newRow("statut 404") << QByteArray("introuvable") << 404 << "httpError" << QString();
    }
    void echecs()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(QString, cas);
        QFETCH(QString, message);
        banc.serveur.panne(reponse(corps, statut));
        const auto r = supprimer(QStringLiteral("C101"));
        const auto e = r.erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(QString::fromUtf8(nomCas(e->cas())), cas);
        if (!message.isEmpty())
            QCOMPARE(e->errorDescription(), message);
        if (statut)
            QCOMPARE(e->statusCode(), statut);
        QCOMPARE(banc.nombre(pointEnregistrer), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
    }

    // The server's own refusal of an unknown record.
    void ficheInconnue()
    {
        const auto e = supprimer(QStringLiteral("C999")).erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(e->errorDescription(), QStringLiteral("Fiche C999 introuvable."));
    }

    // The session expired on the server: one silent re-login, then the same form once more.
    void reconnexion()
    {
        banc.serveur.expirerSessions();
        QVERIFY(supprimer(QStringLiteral("C101")).reussi());
        const auto q = banc.requetes(pointEnregistrer);
        QCOMPARE(q.size(), 2);
        QCOMPARE(q.at(1).champs, q.at(0).champs);
        QCOMPARE(banc.nombre(pointLogin), 1);
        QCOMPARE(codes(repertoire), (QStringList{"xC101", "C102"}));
        QCOMPARE(banc.serveur.etat(QStringLiteral("suppressions")).toArray().size(), 1);
    }

    void expireeDeuxFois()
    {
        Panne session = reponse(R"({"ok": false, "erreur": "session"})");
        session.fois = 2;
        banc.serveur.panne(session);
        const auto e = supprimer(QStringLiteral("C101")).erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(nomCas(e->cas()), "sessionExpired");
        QCOMPARE(banc.nombre(pointEnregistrer), 2);
        QCOMPARE(banc.nombre(pointLogin), 1);
    }

    void reconnexionRefusee()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(false)); // no password kept
        banc.serveur.expirerSessions();
        banc.serveur.effacerJournal();
        const auto e = supprimer(QStringLiteral("C101")).erreur<APIError>();
        QVERIFY(e);
        QCOMPARE(nomCas(e->cas()), "sessionExpired");
        QCOMPARE(banc.nombre(pointEnregistrer), 1);
        QCOMPARE(banc.nombre(pointLogin), 0);
        QCOMPARE(codes(repertoire), (QStringList{"C101", "C102"}));
    }
};

TAVOREL_ESSAI_MAIN(tst_RepertoireService)
#include "tst_RepertoireService.moc"
