/*
 * Checks how Alerte turns a captured failure into the text a user reads, and how it fills a
 * message box. A table pairs each std::exception_ptr with its expected sentence; a second test
 * fills a real QMessageBox and reads back what its labels display.
 */
#include "EnvironnementEssai.h"
#include "TexteAffiche.h"

#include "commun/Alerte.h"

#include "APIError.h"

#include <QLabel>
#include <QMessageBox>

#include <stdexcept>

// Alert texts: the failure's message a user may read, and texts shown as written.
class tst_Alerte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageEchec_data()
    {
        QTest::addColumn<std::exception_ptr>("echec");
        QTest::addColumn<QString>("attendu");
        const APIError serveur = APIError::serveur(QStringLiteral("<b>Fiche</b> verrouillée."));
        QTest::newRow("erreur du serveur")
            << std::make_exception_ptr(serveur) << serveur.errorDescription();
        const APIError session = APIError::sessionExpired();
        QTest::newRow("session") << std::make_exception_ptr(session) << session.errorDescription();
        // The what() text is internal wording, so the general message is expected in its place.
        QTest::newRow("exception standard")
            << std::make_exception_ptr(std::runtime_error("vector::_M_range_check: __n"))
            << Alerte::messageInattendu();
        // A thrown int does not derive from std::exception, so a handler for that type alone would
        // let it through.
        QTest::newRow("autre chose") << std::make_exception_ptr(42) << Alerte::messageInattendu();
        // Rethrowing a null exception_ptr is undefined behaviour, so this case has to be told
        // apart before any rethrow.
        QTest::newRow("rien") << std::exception_ptr() << Alerte::messageInattendu();
    }
    void messageEchec()
    {
        QFETCH(std::exception_ptr, echec);
        QFETCH(QString, attendu);
        QCOMPARE(Alerte::messageEchec(echec), attendu);
    }

    // Title and message that look like markup are both read as written, whatever label holds
    // them.
    void remplirEnClair()
    {
        const QString titre = QStringLiteral("<b>Soc</b> & <i>x</i>");
        // The &amp; must stay five characters on screen; read as rich text it would shrink to a
        // single ampersand.
        const QString message = QStringLiteral("<i>Fiche</i> &amp; <a href=\"x\">lien</a>");
        QMessageBox boite;
        Alerte::remplir(boite, titre, message);
        QStringList lus;
        for (const QLabel *l : boite.findChildren<QLabel *>())
            lus.append(essai::texteAffiche(*l));
        QVERIFY2(lus.contains(titre), qPrintable(lus.join(u'|')));
        QVERIFY2(lus.contains(message), qPrintable(lus.join(u'|')));
        QCOMPARE(essai::texteAffiche(boite.informativeText()), message);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_Alerte)
#include "tst_Alerte.moc"
