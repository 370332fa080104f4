#include "BancSession.h"
#include "SessionEssai.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "MainWeb.h"
#include "assistant/AssistantWindow.h"
#include "assistant/ConversationsIA.h"
#include "assistant/EtatAssistant.h"
#include "assistant/MagasinIA.h"
#include "assistant/PageIA.h"
#include "session/AuthViewModel.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_AssistantWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        QVERIFY(connecterMarie(banc, auth));
    }

    // Typed, sent with Return, answered, shown in the page; Shift+Return only breaks the line.
    void question()
    {
        MagasinIA::shared().vider();
        AssistantWindow fenetre(auth);
        fenetre.resize(900, 760);
        fenetre.show();
        QCOMPARE(fenetre.windowTitle(), u"Assistant IA — Atelier Durand"_s);
        QTest::keyClicks(&fenetre.champQuestion(), u"Quel est le chiffre"_s);
        QTest::keyClick(&fenetre.champQuestion(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(fenetre.champQuestion().toPlainText(), u"Quel est le chiffre\n"_s);
        QVERIFY(banc.requetes(u"tl/bloc/app|ia"_s, u"envoyer"_s).isEmpty());
        fenetre.champQuestion().setPlainText(u"Quel est le chiffre d'affaires ?"_s);
        QTest::keyClick(&fenetre.champQuestion(), Qt::Key_Return);
        QVERIFY(fenetre.champQuestion().toPlainText().isEmpty());
        QVERIFY(fenetre.page().dernier().contains(u"L’assistant réfléchit…"_s));
        QVERIFY(essai::attendreQue([&] { return !fenetre.etat().enCours(); }, 20000));
        QVERIFY(fenetre.page().dernier().contains(u"<td>Novembre</td>"_s));
        QVERIFY(fenetre.page().dernier().contains(u"tlia://rejouer/"_s));
        QSignalSpy charge(&fenetre.page(), &PageIA::pageChargee);
        QVERIFY(charge.wait(20000));
        QVERIFY(!essai::capturer(&fenetre, u"assistant-reponse"_s).isEmpty());
        QCOMPARE(ia::lireConversations(u"3-17"_s).conversations.first().echanges.first().titre,
                 u"Chiffre d'affaires"_s);

        // "Enregistrer sous…" gives the PDF of the question and its answer.
        QVERIFY(essai::attendreQue([&] { return fenetre.pdfPartage().has_value(); }, 30000));
        QVERIFY(fenetre.pdfPartage()->endsWith(u"/Assistant IA - Chiffre d'affaires.pdf"_s));
        fenetre.cheminEnregistrement = QDir::temp().filePath(u"partage-essai.pdf"_s);
        QToolButton *partager = nullptr;
        for (QToolButton *b : fenetre.findChildren<QToolButton *>())
            if (b->text() == u"Partager"_s)
                partager = b;
        QVERIFY(partager && partager->isVisible());
        QStringList entrees;
        for (QAction *a : partager->menu()->actions())
            entrees.append(a->text());
        QCOMPARE(entrees.mid(0, 2), (QStringList{u"Enregistrer sous…"_s, u"Ouvrir avec la visionneuse PDF"_s}));
        partager->menu()->actions().first()->trigger();
        QProcess p;
        p.start(u"pdftotext"_s, {fenetre.cheminEnregistrement, u"-"_s});
        QVERIFY(p.waitForFinished(20000));
        const QString texte = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texte.contains(u"Quel est le chiffre d'affaires ?"_s) && texte.contains(u"Novembre"_s),
                 qPrintable(texte));
    }

    // A proposed change waits for a typed "oui" beside it; confirmed, its note and the
    // server's answer are stored.
    void confirmation()
    {
        MagasinIA::shared().vider();
        AssistantWindow fenetre(auth);
        fenetre.resize(900, 760);
        fenetre.show();
        fenetre.champQuestion().setPlainText(u"Supprime le client 12"_s);
        QTest::keyClick(&fenetre.champQuestion(), Qt::Key_Return);
        QVERIFY(essai::attendreQue([&] { return !fenetre.etat().confirmations().isEmpty(); }, 20000));
        QVERIFY(essai::attendreQue([&] { return fenetre.findChild<QLineEdit *>(u"saisieOui"_s); }, 5000));
        QLineEdit *oui = fenetre.findChild<QLineEdit *>(u"saisieOui"_s);
        QPushButton *confirmer = nullptr;
        for (QPushButton *b : fenetre.findChildren<QPushButton *>())
            if (b->text() == u"Confirmer"_s)
                confirmer = b;
        QVERIFY(confirmer && !confirmer->isEnabled());
        QVERIFY(!essai::capturer(&fenetre, u"assistant-confirmation"_s).isEmpty());
        QTest::keyClicks(oui, u"oui"_s);
        QVERIFY(confirmer->isEnabled());
        QTest::keyClick(oui, Qt::Key_Return);
        QVERIFY(essai::attendreQue([&] { return fenetre.etat().confirmations().isEmpty() && !fenetre.etat().enCours(); }, 20000));
        QVERIFY(essai::attendreQue([&] {
            return ia::lireConversations(u"3-17"_s).conversations.first().echanges.last().reponses.size() == 3;
        }, 20000));
        QVERIFY(fenetre.page().dernier().contains(u"✅ Confirmé : Supprimer le client 12 (Dupont)"_s));
    }
};

TAVOREL_ESSAI_MAIN_WEB(tst_AssistantWindow)

#include "tst_AssistantWindow.moc"
