/*
 * Checks how one assistant exchange becomes a PDF document: the file name taken from its title or
 * question, then the file itself. The name cases only compare strings. The PDF case runs the
 * coroutine through the event loop, then has the external pdftotext program read the file back, so
 * that program must be installed for the test to pass.
 */
#include "Attente.h"
#include "EnvironnementEssai.h"
#include "MainWeb.h"
#include "assistant/PageIA.h"
#include "assistant/PartageIA.h"
#include "commun/DossierPrive.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_PartageIA : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noms_data()
    {
        // The optional keeps a missing title apart from an empty one: only a missing title falls
        // back on the question, while an empty title is used as it is.
        QTest::addColumn<std::optional<QString>>("titre");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("nom");
        QTest::newRow("barre") << std::optional<QString>(u"CA 2024/2025"_s) << u"q"_s
                               << u"Assistant IA - CA 2024-2025.pdf"_s;
        QTest::newRow("sans titre, longue") << std::optional<QString>() << QString(100, u'x')
                                            << u"Assistant IA - "_s + QString(60, u'x') + u".pdf"_s;
        QTest::newRow("titre vide")
            << std::optional<QString>(QString()) << u"q"_s << u"Assistant IA - .pdf"_s;
        QTest::newRow("blancs gardés") << std::optional<QString>(u" CA 2024 "_s) << u"q"_s
                                       << u"Assistant IA -  CA 2024 .pdf"_s;
        // The line break is dropped, not turned into a space, so the two words around it join.
        QTest::newRow("saut de ligne") << std::optional<QString>() << u"Ventes\nde mars"_s
                                       << u"Assistant IA - Ventesde mars.pdf"_s;
        // 59 letters and the emoji make 60 visible characters, so only "b" is cut. The emoji with
        // its skin tone takes four UTF-16 units, so a cut at 60 QString units would split it.
        QTest::newRow("émojis comptés comme des caractères")
            << std::optional<QString>(QString(59, u'a') + u"👍🏽b"_s) << u"q"_s
            << u"Assistant IA - "_s + QString(59, u'a') + u"👍🏽.pdf"_s;
    }
    void noms()
    {
        QFETCH(std::optional<QString>, titre);
        QFETCH(QString, question);
        QFETCH(QString, nom);
        ia::Echange e;
        e.titre = titre;
        e.question = question;
        QCOMPARE(PartageIA::nomFichier(e), nom);
    }

    // The file is the print form of the exchange, in the run's private folder.
    void pdf()
    {
        ia::Echange e;
        e.id = QUuid::createUuid();
        e.question = u"Quel est le chiffre d'affaires ?"_s;
        e.titre = u"Chiffre d'affaires"_s;
        e.auteur = u"Marie DURAND"_s;
        e.date = QDateTime::currentDateTime();
        e.reponses = {u"<table><tr><td>Novembre</td><td class=\"n\">12 400 €</td></tr></table>"_s};
        const auto r = essai::attendre(PartageIA::pdf(e));
        QVERIFY(r.reussi());
        // Flattens the two levels, so that a task without a value and a task that gave no path
        // both fail the next check.
        const std::optional<QString> chemin = r.valeur.value_or(std::nullopt);
        QVERIFY(chemin);
        QCOMPARE(QFileInfo(*chemin).absolutePath(), QFileInfo(DossierPrive::chemin()).absoluteFilePath());
        QCOMPARE(QFileInfo(*chemin).fileName(), u"Assistant IA - Chiffre d'affaires.pdf"_s);
        QProcess p;
        // The "-" argument makes pdftotext write the text to its standard output instead of a file
        // beside the PDF.
        p.start(u"pdftotext"_s, {*chemin, u"-"_s});
        QVERIFY(p.waitForFinished(20000));
        const QString texte = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texte.contains(u"Quel est le chiffre d'affaires ?"_s), qPrintable(texte));
        QVERIFY(texte.contains(u"Novembre"_s));
        QVERIFY(texte.contains(u"12 400 €"_s));
        QVERIFY(!texte.contains(u"Rejouer"_s));
    }
};

TAVOREL_ESSAI_MAIN_WEB(tst_PartageIA)

#include "tst_PartageIA.moc"
