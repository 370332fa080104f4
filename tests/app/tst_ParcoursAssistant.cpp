#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "assistant/AssistantWindow.h"
#include "assistant/EtatAssistant.h"
#include "assistant/SchemasIA.h"
#include "commun/RegistreFenetres.h"

#include "BancApp.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QToolButton>

using namespace Qt::StringLiterals;

class tst_ParcoursAssistant : public QObject
{
    Q_OBJECT

    BancApp banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }
    void cleanup() { delete RegistreFenetres::shared().fenetre(u"ia"_s); }

    // Logged in, Ctrl+Shift+I opens the assistant; a question that proposes a change is
    // confirmed by typing "oui"; the answer is kept and saved as a PDF.
    void questionConfirmeeEtPartagee()
    {
        essai::Application app;
        essai::lancerDansLaGestion(app);
        QTest::keyClick(app.fenetre.get(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        AssistantWindow *ia = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            return (ia = qobject_cast<AssistantWindow *>(RegistreFenetres::shared().fenetre(u"ia"_s)));
        }, 10000));
        QVERIFY(QTest::qWaitForWindowExposed(ia));
        QCOMPARE(ia->windowTitle(), u"Assistant IA — Atelier Durand"_s);

        QTest::keyClicks(&ia->champQuestion(), u"Supprime le client 12"_s);
        QTest::keyClick(&ia->champQuestion(), Qt::Key_Return);
        QLineEdit *oui = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (oui = ia->findChild<QLineEdit *>()) && oui->isVisible(); }, 20000));
        QTest::keyClicks(oui, u"oui"_s);
        QTest::keyClick(oui, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] {
            const auto &l = ia->etat().conversations();
            return !ia->etat().enCours() && !l.isEmpty() && l.first().echanges.last().reponses.size() == 3;
        }, 20000));
        QCOMPARE(banc.requetes(u"tl/bloc/app|ia"_s, u"confirmer"_s).first().champ(u"saisie"_s), u"oui"_s);

        QVERIFY(QTest::qWaitFor([&] { return ia->pdfPartage().has_value(); }, 30000));
        ia->cheminEnregistrement = QDir::temp().filePath(u"parcours-assistant.pdf"_s);
        QToolButton *partager = nullptr;
        for (QToolButton *b : ia->findChildren<QToolButton *>())
            if (b->text() == u"Partager"_s)
                partager = b;
        QVERIFY(partager);
        partager->menu()->actions().first()->trigger();
        QProcess p;
        p.start(u"pdftotext"_s, {ia->cheminEnregistrement, u"-"_s});
        QVERIFY(p.waitForFinished(20000));
        const QString texte = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texte.contains(u"Supprime le client 12"_s) && texte.contains(u"Client 12 supprimé."_s),
                 qPrintable(texte));
    }
};

int main(int argc, char **argv)
{
    essai::preparerEnvironnement();
    declarerSchemasIA();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ParcoursAssistant essai;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&essai, argc, argv);
}

#include "tst_ParcoursAssistant.moc"
