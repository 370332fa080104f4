#include "APIClient.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include <QPointer>

#include <cstdio>

// The shared client goes with the application object, even with a connection to the server
// still open: its network thread is stopped then, not left running while the program's statics
// are destroyed (it crashed there, closing a connection the stopped server had dropped).
class tst_ClientApplication : public QObject
{
    Q_OBJECT

public:
    BancSession banc;
    QPointer<APIClient> client;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    // A login leaves a kept-alive connection to the server, on the client's network thread.
    void connexionOuverte()
    {
        QVERIFY(banc.connecter(false));
        client = &APIClient::shared();
    }
};

TAVOREL_ESSAI_ENTREE(tst_ClientApplication)
{
    essai::preparerEnvironnement();
    QPointer<APIClient> client;
    int resultat = 0;
    {
        QCoreApplication app(argc, argv);
        tst_ClientApplication essai;
        QTEST_SET_MAIN_SOURCE_PATH
        resultat = QTest::qExec(&essai, argc, argv);
        client = essai.client;
        if (!client) {
            std::fprintf(stderr, "FAIL!  : aucun client à suivre\n");
            return 1;
        }
    }
    if (client) {
        std::fprintf(stderr, "FAIL!  : le client partagé survit à l'application\n");
        return 1;
    }
    return resultat;
}

#include "tst_ClientApplication.moc"
