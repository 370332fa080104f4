/*
 * Walks through the assistant from login to answer, with the BancApp server playing the other
 * side. One test confirms a proposed change by typing and reads the shared PDF back; the other
 * reads a second user's session in the side bar and replays its request. Both open the window by
 * its shortcut and find it in the shared window registry, from which cleanup() deletes it. Answers
 * arrive asynchronously, so each step waits for a visible state before the next one, and the
 * requests received show what was really sent.
 */
#include "Attente.h"
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "assistant/AssistantWindow.h"
#include "assistant/BarreDemandes.h"
#include "assistant/ConversationsIA.h"
#include "assistant/MagasinIA.h"
#include "assistant/EtatAssistant.h"
#include "assistant/SchemasIA.h"
#include "commun/RegistreFenetres.h"

#include "BancApp.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QListWidget>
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

    // Logged in, the assistant opened with its shortcut from the management window.
    static AssistantWindow *ouvrirAssistant(essai::Application &app)
    {
        essai::lancerDansLaGestion(app);
        QTest::keyClick(app.fenetre.get(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        AssistantWindow *ia = nullptr;
        // The pointer is assigned inside the condition, at each attempt. It stays null until the
        // registry holds a window of the right class, so the lambda doubles as the search and the
        // test.
        if (!essai::attendreQue([&] {
                return (ia = qobject_cast<AssistantWindow *>(RegistreFenetres::shared().fenetre(u"ia"_s)));
            }, 10000))
            return nullptr;
        return QTest::qWaitForWindowExposed(ia) ? ia : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init() { banc.remettreAZero(); }
    // Runs after each test, failed or not, once the test's own Application is gone. Deleting a
    // null pointer does nothing, so it also suits a test that never opened the window.
    void cleanup() { delete RegistreFenetres::shared().fenetre(u"ia"_s); }

    // Logged in, Ctrl+Shift+I opens the assistant; a question that proposes a change is
    // confirmed by typing "oui"; the answer is kept and saved as a PDF.
    void questionConfirmeeEtPartagee()
    {
        essai::Application app;
        AssistantWindow *ia = ouvrirAssistant(app);
        QVERIFY(ia);
        QCOMPARE(ia->windowTitle(), u"Assistant IA — Atelier Durand"_s);

        QTest::keyClicks(&ia->champQuestion(), u"Supprime le client 12"_s);
        QTest::keyClick(&ia->champQuestion(), Qt::Key_Return);
        QLineEdit *oui = nullptr;
        // The field is looked up again at each attempt, as it may not exist before the assistant
        // asks for the confirmation. The visibility test is reached only with a non-null pointer.
        QVERIFY(essai::attendreQue([&] { return (oui = ia->findChild<QLineEdit *>(u"saisieOui"_s)) && oui->isVisible(); }, 20000));
        QTest::keyClicks(oui, u"oui"_s);
        QTest::keyClick(oui, Qt::Key_Return);
        QVERIFY(essai::attendreQue([&] {
            // The order of the conditions matters: isEmpty() is tested before first() is called.
            // Waiting for three answers, not just for the end of the run, makes sure the confirmed
            // exchange is complete.
            const auto &l = ia->etat().conversations();
            return !ia->etat().enCours() && !l.isEmpty() && l.first().echanges.last().reponses.size() == 3;
        }, 20000));
        QCOMPARE(banc.requetes(u"tl/bloc/app|ia"_s, u"confirmer"_s).first().champ(u"saisie"_s), u"oui"_s);

        // The PDF is prepared in the background after the answer, so sharing has to wait until the
        // optional holds a value.
        QVERIFY(essai::attendreQue([&] { return ia->pdfPartage().has_value(); }, 30000));
        // Has to be set before the menu entry is triggered, since the file is read back from this
        // path.
        ia->cheminEnregistrement = QDir::temp().filePath(u"parcours-assistant.pdf"_s);
        QToolButton *partager = nullptr;
        for (QToolButton *b : ia->findChildren<QToolButton *>())
            if (b->text() == u"Partager"_s)
                partager = b;
        QVERIFY(partager);
        partager->menu()->actions().first()->trigger();
        QProcess p;
        // The "-" sends the extracted text to standard output. The program starts right after
        // trigger(), so the file has to be written by the time that call returns; without
        // pdftotext installed the wait below fails.
        p.start(u"pdftotext"_s, {ia->cheminEnregistrement, u"-"_s});
        QVERIFY(p.waitForFinished(essai::delaiEchelle(20000)));
        const QString texte = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texte.contains(u"Supprime le client 12"_s) && texte.contains(u"Client 12 supprimé."_s),
                 qPrintable(texte));
    }

    // The side bar lists the question asked; another user's session is read from it and its
    // request replayed from the row's menu as a new conversation of one's own.
    void barreDesDemandes()
    {
        // Empties the store and its file before the application starts; conversations left by the
        // previous test would otherwise add rows to the count of one expected below.
        MagasinIA::shared().vider();
        QFile::remove(ia::cheminConversations(u"3-17"_s));
        essai::Application app;
        AssistantWindow *ia = ouvrirAssistant(app);
        QVERIFY(ia);
        QTest::keyClicks(&ia->champQuestion(), u"Combien de clients ?"_s);
        QTest::keyClick(&ia->champQuestion(), Qt::Key_Return);
        QVERIFY(essai::attendreQue([&] { return !ia->etat().enCours(); }, 20000));

        BarreDemandes &barre = ia->barreDemandes();
        QVERIFY(barre.isVisible());
        QListWidget &liste = barre.liste();
        QCOMPARE(liste.count(), 1);
        QComboBox &choix = barre.choixUtilisateur();
        // The second entry, the other user, comes from the server's list of sessions, so it is not
        // there at once.
        QVERIFY(essai::attendreQue([&] { return choix.count() == 2; }, 10000));
        QCOMPARE(banc.requetes(u"tl/bloc/app|ia"_s, u"sessions"_s).first().champ(u"societe"_s), u"3"_s);
        choix.setFocus();
        // On a closed combo box the Down key selects the next entry directly, without opening the
        // list.
        QTest::keyClick(&choix, Qt::Key_Down);
        QCOMPARE(choix.currentText(), u"Julie <b>Martin</b>"_s);
        // Another user's session can only be read, so the question field disappears while it is
        // shown.
        QVERIFY(!ia->champQuestion().isVisible());
        QCOMPARE(liste.count(), 1);
        // visualItemRect() is expressed in the viewport's coordinates, so the click has to go to
        // the viewport and not to the list.
        QTest::mouseClick(liste.viewport(), Qt::LeftButton, {}, liste.visualItemRect(liste.item(0)).center());
        QCOMPARE(ia->etat().echangesAffiches().first().question, u"Stock des vis ?"_s);

        const QPoint position = liste.visualItemRect(liste.item(0)).center();
        // QTest's mouse functions do not produce a context menu event, so one is built with its
        // local and global positions. sendEvent() must return before the menu is searched for,
        // hence a menu that opens without blocking.
        QContextMenuEvent clicDroit(QContextMenuEvent::Mouse, position, liste.viewport()->mapToGlobal(position));
        QApplication::sendEvent(liste.viewport(), &clicDroit);
        QMenu *menu = nullptr;
        QVERIFY(essai::attendreQue([&] { return (menu = barre.findChild<QMenu *>()); }, 5000));
        QCOMPARE(menu->actions().first()->text(), u"Rejouer"_s);
        menu->actions().first()->trigger();
        // The first "envoyer" was the question typed above; the second is the replay.
        QVERIFY(essai::attendreQue([&] { return banc.requetes(u"tl/bloc/app|ia"_s, u"envoyer"_s).size() == 2; }, 10000));
        QCOMPARE(banc.requetes(u"tl/bloc/app|ia"_s, u"envoyer"_s).last().champ(u"texte"_s), u"Stock des vis ?"_s);
        // An empty conversation means the replay starts a new one instead of adding to the other
        // user's.
        QCOMPARE(banc.requetes(u"tl/bloc/app|ia"_s, u"envoyer"_s).last().champ(u"conversation"_s), QString());
        QCOMPARE(choix.currentIndex(), 0);
        QVERIFY(ia->champQuestion().isVisible());
        QVERIFY(essai::attendreQue([&] { return !ia->etat().enCours(); }, 20000));
        // The question asked first, plus the replayed one: both now belong to the current user.
        QCOMPARE(liste.count(), 2);
    }
};

TAVOREL_ESSAI_ENTREE(tst_ParcoursAssistant)
{
    essai::preparerEnvironnement();
    declarerSchemasIA();
    // Qt takes this attribute into account only if it is set before the application object is
    // created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Fixes the font resolution at 96 dpi, so that text sizes do not vary with the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ParcoursAssistant essai;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&essai, argc, argv);
}

#include "tst_ParcoursAssistant.moc"
