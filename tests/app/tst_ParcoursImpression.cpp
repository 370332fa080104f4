#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "documents/DevisSaisie.h"
#include "documents/DevisWindow.h"

#include "BancApp.h"
#include "FileCups.h"
#include "PdfEssai.h"

#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// An invoice printed from its window to a real print queue (a CUPS scheduler of the test's
// own): the queue receives the server's PDF itself, and the window keeps answering meanwhile.
class tst_ParcoursImpression : public QObject
{
    Q_OBJECT

    BancApp banc;
    FileCups cups;

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything asks CUPS for its printers: the process's libcups reads it once.
        if (!cups.demarrer())
            QSKIP(qPrintable(u"Pas de CUPS d'essai : "_s + cups.raison()));
        QVERIFY(banc.demarrer());
    }

    void factureImprimee()
    {
        essai::Application app;
        essai::lancerDansLaGestion(app);
        if (QTest::currentTestFailed())
            return;
        auto *w = qobject_cast<DevisWindow *>(
            RegistreFenetres::shared().ouvrir(FenetreDevis{731, std::nullopt, u"Factures"_s}));
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->saisie().reponse().has_value(), 10000);
        auto *imprimer = w->findChild<QToolButton *>(u"imprimer"_s);
        QVERIFY(imprimer);
        QTRY_VERIFY(imprimer->isEnabled());
        QTest::mouseClick(imprimer, Qt::LeftButton);
        QVERIFY(w->saisie().impressionEnCours());
        // The window's event loop keeps turning while the job is fetched, made and sent.
        bool repondu = false;
        QTimer::singleShot(0, w, [&repondu, w] { repondu = w->saisie().impressionEnCours(); });
        QTRY_VERIFY(repondu);
        QTRY_VERIFY_WITH_TIMEOUT(!cups.document(1).isEmpty(), 15000);
        QTRY_VERIFY(!w->saisie().impressionEnCours());
        const QString texte = pdfEssai::texte(cups.document(1));
        QVERIFY2(texte.contains(u"Factures DOC731 Facture page 1"_s), qPrintable(texte));
        QVERIFY2(texte.contains(u"page 2"_s), qPrintable(texte));
        QCOMPARE(cups.options(1).section(u'\n', 0, 0), u"1"_s);
        w->close();
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursImpression)
#include "tst_ParcoursImpression.moc"
