/*
 * Runs the PieceOriginaleAchat widget against a local test server, from asking whether a purchase
 * has a scan to reading it and showing it in a dialog. Each test first sets what the server holds
 * or how it fails, then builds the widget with the current origin and document 741, and finally
 * checks both the widget and the requests received. The server bench and the session model are
 * shared by the tests; init() resets them before each one, so the counts of requests start from
 * zero.
 */
#include "Attente.h"
#include "BancSession.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "documents/PieceOriginaleAchat.h"
#include "impression/ApercuPDF.h"

#include <QDialog>
#include <QPdfDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPieceOriginaleAchat : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Must point to the bench's server and have a company chosen before origine() is called,
    // otherwise origine() falls back to an empty Origine.
    AuthViewModel auth;

    // The session now, as the origin of the document shown.
    Origine origine() const { return OrigineFiche::courante(auth).value_or(Origine{}); }

    // Keys are document ids as text; the value names the kind of content served, such as "pdf" or
    // "texte".
    void scans(const QJsonObject &o) { banc.serveur.definir(u"scansAchat"_s, o); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Emptied once the setup is over, because the tests read the journal with first() and
        // compare exact counts.
        banc.serveur.effacerJournal();
    }

    void presence_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<bool>("presente");
        QTest::addColumn<QString>("panne");

        QTest::newRow("présent") << u"pdf"_s << true << QString();
        QTest::newRow("absent") << QString() << false << QString();
        // Any failure of the question counts as no scan.
        QTest::newRow("refus") << u"pdf"_s << false << u"Accès refusé"_s;
    }

    void presence()
    {
        QFETCH(QString, scan);
        QFETCH(bool, presente);
        QFETCH(QString, panne);
        // The "absent" row declares nothing, so the server has no entry for 741.
        if (!scan.isEmpty())
            scans({{u"741"_s, scan}});
        if (!panne.isEmpty()) {
            Panne p;
            p.point = u"tl/bloc/app|scan-achat"_s;
            p.erreur = panne;
            banc.serveur.panne(p);
        }
        PieceOriginaleAchat piece(origine(), 741);
        essai::attendre(piece.verifierPresence());
        QCOMPARE(piece.presente(), presente);
        // The widget is not shown here, so isVisible() would be false in every row; isVisibleTo()
        // tells whether the button would appear with its parent.
        QCOMPARE(piece.bouton()->isVisibleTo(&piece), presente);
        const auto q = banc.requetes(u"tl/bloc/app|scan-achat"_s).first();
        QCOMPARE(q.champ(u"action"_s), u"piece-presente"_s);
        QCOMPARE(q.champ(u"societe"_s), u"3"_s);
        QCOMPARE(q.champ(u"id"_s), u"741"_s);
    }

    void lecture()
    {
        scans({{u"741"_s, u"pdf"_s}});
        auto *piece = new PieceOriginaleAchat(origine(), 741);
        piece->resize(600, 60);
        piece->show();
        essai::attendre(piece->verifierPresence());
        QVERIFY(piece->bouton()->isVisible());
        // Set up before the click so that the end of the read cannot be missed.
        QSignalSpy fin(piece, &PieceOriginaleAchat::lectureTerminee);
        piece->bouton()->click();
        // The button waits for the read: a second press is impossible meanwhile.
        QVERIFY(!piece->bouton()->isEnabled());
        piece->bouton()->click();
        QVERIFY(fin.wait(essai::delaiEchelle(5000)));
        QCOMPARE(fin.first().first().toBool(), true);
        // One request for the presence and one for the read: the second click added none.
        QCOMPARE(banc.nombre(u"tl/bloc/app|scan-achat"_s), 2);
        QVERIFY(piece->pdf()->startsWith("%PDF-"));
        QDialog *feuille = nullptr;
        // The dialog appears some time after the read ends, so the search is repeated until it
        // finds one; the assignment keeps the pointer for the next checks.
        QTRY_VERIFY((feuille = piece->findChild<QDialog *>(u"feuilleScan"_s)));
        // The viewer holds the scan's one page.
        QTRY_COMPARE(feuille->findChild<ApercuPDF *>()->document()->pageCount(), 1);
        QVERIFY(!essai::capturer(feuille, u"scan-original"_s).isEmpty());
        feuille->reject();
        // Closing also destroys the dialog, so feuille must not be used past this point. The bytes
        // read stay available in the widget.
        QTRY_VERIFY(!piece->findChild<QDialog *>(u"feuilleScan"_s));
        QVERIFY(piece->pdf());
        delete piece;
    }

    void lectureRefusee_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("erreur");

        // A status of 0 means that no HTTP failure is set up, and an empty error means that the
        // exact wording is not compared.
        QTest::newRow("pas un PDF") << u"texte"_s << 0 << u"Le scan original est indisponible."_s;
        QTest::newRow("vide") << u"absent"_s << 0 << u"Le scan original est indisponible."_s;
        QTest::newRow("HTTP 500") << u"pdf"_s << 500 << QString();
    }

    void lectureRefusee()
    {
        QFETCH(QString, scan);
        QFETCH(int, statut);
        QFETCH(QString, erreur);
        scans({{u"741"_s, scan}});
        if (statut) {
            Panne p;
            p.point = u"tl/bloc/app|scan-achat"_s;
            p.statut = statut;
            banc.serveur.panne(p);
        }
        PieceOriginaleAchat piece(origine(), 741);
        // Reads directly, without asking for the presence first: lire() does not depend on it.
        essai::attendre(piece.lire());
        QVERIFY(piece.erreur());
        if (!erreur.isEmpty())
            QCOMPARE(*piece.erreur(), erreur);
        QVERIFY(!piece.pdf());
        QVERIFY(!piece.chargement());
        QCOMPARE(piece.findChild<QLabel *>(u"erreurScan"_s)->text(), *piece.erreur());
        // A failed read shows its reason in the label and opens no dialog.
        QVERIFY(!piece.findChild<QDialog *>());
    }

    // An expired session: one silent re-login, then the same read again.
    void sessionExpiree()
    {
        scans({{u"741"_s, u"pdf"_s}});
        banc.serveur.expirerSessions();
        PieceOriginaleAchat piece(origine(), 741);
        essai::attendre(piece.lire());
        QVERIFY2(!piece.erreur(), qPrintable(piece.erreur().value_or(QString())));
        QVERIFY(piece.pdf());
        // The refused read and its repeat; the login itself goes to another address and is not
        // counted here.
        QCOMPARE(banc.nombre(u"tl/bloc/app|scan-achat"_s), 2);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestPieceOriginaleAchat)
#include "tst_PieceOriginaleAchat.moc"
