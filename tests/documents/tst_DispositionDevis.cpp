/*
 * Checks the sizes that DispositionDevis derives from three measured heights, the window size and,
 * for the bottom width, the kind of document. Each data-driven test reads its inputs and expected
 * results from the rows of the matching _data slot, builds a fresh value through the disposition
 * helper, and compares what the methods return. Nothing is shared between rows, so they can run in
 * any order. A height of 0 stands for a part that has not been measured yet.
 */
#include "EnvironnementEssai.h"
#include "documents/DispositionDevis.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestDispositionDevis : public QObject
{
    Q_OBJECT

    static DispositionDevis disposition(double entete, double barre, double bas, QSizeF taille)
    {
        DispositionDevis d;
        d.hauteurEntete = entete;
        d.hauteurBarre = barre;
        d.hauteurBas = bas;
        d.tailleFiche = taille;
        return d;
    }

private Q_SLOTS:
    void hauteurs_data()
    {
        // At height 900 the lines get 900 / 3 = 300 and 900 - 200 - 40 - 3 - 300 = 357 is left, so
        // a bottom of 300 or 120 keeps its own height.
        QTest::addColumn<double>("hauteur");
        QTest::addColumn<double>("bas");
        QTest::addColumn<double>("contenu");
        QTest::addColumn<double>("lignes");
        QTest::addColumn<double>("basFixe");
        QTest::addColumn<bool>("defile");

        // Header 200, bar 40: 493 needed.
        QTest::newRow("grande fenêtre") << 900.0 << 300.0 << 900.0 << 300.0 << 300.0 << false;
        // The computed 85.66… is raised to 100; the lines keep a third of 493.
        QTest::newRow("fenêtre basse") << 420.0 << 300.0 << 493.0 << 493.0 / 3 << 100.0 << true;
        // The limit itself does not scroll: 493 available for 493 needed gives false, while 420
        // gives true.
        QTest::newRow("juste assez") << 493.0 << 300.0 << 493.0 << 493.0 / 3 << 100.0 << false;
        // A short bottom keeps its natural height.
        QTest::newRow("bas court") << 900.0 << 120.0 << 900.0 << 300.0 << 120.0 << false;
        // Not measured yet: the layout decides.
        QTest::newRow("bas non mesuré") << 900.0 << 0.0 << 900.0 << 300.0 << 0.0 << false;
    }

    void hauteurs()
    {
        QFETCH(double, hauteur);
        QFETCH(double, bas);
        QFETCH(double, contenu);
        QFETCH(double, lignes);
        QFETCH(double, basFixe);
        QFETCH(bool, defile);
        const DispositionDevis d = disposition(200, 40, bas, {900, hauteur});
        // The same 493 is expected on every row, so the needed height must depend neither on the
        // window nor on the bottom's natural height.
        QCOMPARE(d.hauteurNecessaire(), 493.0);
        QCOMPARE(d.hauteurContenu(), contenu);
        QCOMPARE(d.hauteurLignesMin(), lignes);
        QCOMPARE(d.hauteurBasFixe(), basFixe);
        QCOMPARE(d.defilement(), defile);
    }

    void lignesJamaisSous150()
    {
        // A third of 300 would be 100, so the floor of 150 decides here.
        const DispositionDevis d = disposition(10, 10, 50, {600, 300});
        QCOMPARE(d.hauteurLignesMin(), 150.0);
    }

    void largeurs_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<double>("largeur");
        QTest::addColumn<double>("bas");

        // Purchases never go below 1100 but follow a wider window, while orders stop at 1200 even
        // when the window offers 1500.
        QTest::newRow("achat étroit") << u"Achats"_s << 900.0 << 1100.0;
        QTest::newRow("achat large") << u"Achats"_s << 1500.0 << 1500.0;
        QTest::newRow("commande étroite") << u"Commandes"_s << 900.0 << 990.0;
        QTest::newRow("commande large") << u"Commandes"_s << 1500.0 << 1200.0;
        QTest::newRow("devis") << u"Devis"_s << 900.0 << 900.0;
        QTest::newRow("facture très étroite") << u"Factures"_s << 600.0 << 780.0;
        QTest::newRow("livraison large") << u"Livraisons"_s << 1300.0 << 1200.0;
    }

    void largeurs()
    {
        QFETCH(QString, genre);
        QFETCH(double, largeur);
        QFETCH(double, bas);
        const DispositionDevis d = disposition(200, 40, 300, {largeur, 700});
        QCOMPARE(d.largeurBas(genre), bas);
        // The header zone ignores the kind: 600 gives 1100, 1500 stays 1500.
        QCOMPARE(d.largeurZoneEntete(), std::max(largeur, 1100.0));
    }

    void agrandissement_data()
    {
        QTest::addColumn<bool>("document");
        QTest::addColumn<double>("entete");
        QTest::addColumn<double>("bas");
        QTest::addColumn<int>("ecoule");
        QTest::addColumn<QSizeF>("attendu");

        // T = 200 + 40 + 300 + 3 = 543; wanted max(693, 814.5).
        QTest::newRow("mesuré") << true << 200.0 << 300.0 << 500 << QSizeF(300, 814.5 - 500);
        // QSizeF() is an invalid size, not a zero one: it means that no resize is wanted.
        QTest::newRow("après 3 s") << true << 200.0 << 300.0 << 3000 << QSizeF();
        QTest::newRow("bas non mesuré") << true << 200.0 << 0.0 << 500 << QSizeF();
        QTest::newRow("entête non mesuré") << true << 0.0 << 300.0 << 500 << QSizeF();
        QTest::newRow("sans document") << false << 200.0 << 300.0 << 500 << QSizeF();
        // A short document: T + 150 wins over 1.5 T.
        QTest::newRow("document court") << true << 60.0 << 100.0 << 0 << QSizeF(300, 353 - 500);
    }

    void agrandissement()
    {
        QFETCH(bool, document);
        QFETCH(double, entete);
        QFETCH(double, bas);
        QFETCH(int, ecoule);
        QFETCH(QSizeF, attendu);
        const DispositionDevis d = disposition(entete, 40, bas, {800, 500});
        // The result is a difference to add to the 800 x 500 window, and it may be negative: the
        // short document expects 353 - 500 = -147.
        QCOMPARE(d.agrandissement(document, std::chrono::milliseconds(ecoule)), attendu);
    }
};

TAVOREL_ESSAI_MAIN(TestDispositionDevis)
#include "tst_DispositionDevis.moc"
