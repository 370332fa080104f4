/*
 * Drives the real assistant window against a local test server, from typed questions to confirmed
 * and cancelled operations. Results are read in three places: the HTML last given to the page, the
 * conversations stored on disk, and the requests the server received. Answers come through the
 * event loop, so checks made right after a key press see the state on sending, and later ones wait
 * with a time limit. One login serves every case, so a case that changes the company or logs out
 * brings Marie back to company 3 before it ends.
 */
#include "Attente.h"
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "MainWeb.h"
#include "SessionEssai.h"
#include "assistant/AssistantWindow.h"
#include "assistant/BarreDemandes.h"
#include "assistant/BarreQuestionIA.h"
#include "assistant/ConversationsIA.h"
#include "assistant/EtatAssistant.h"
#include "assistant/MagasinIA.h"
#include "assistant/PageIA.h"
#include "gestion/EnregistrementsEnVol.h"
#include "session/AuthViewModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class tst_AssistantWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    // Shared by all the windows of the class. Stored conversations are looked up under a key that
    // begins with the chosen company, "3-17" or "5-17", so a company left changed would send the
    // next case's answers to another file.
    AuthViewModel auth;

    // Hidden buttons are passed over, so a null result also means "not shown". The cases use it
    // both to wait for a button to appear and to check that one is gone.
    static QPushButton *bouton(QWidget &fenetre, const QString &texte)
    {
        for (QPushButton *b : fenetre.findChildren<QPushButton *>())
            if (b->text() == texte && b->isVisible())
                return b;
        return nullptr;
    }

    // Asks for a change that the assistant proposes; true once its confirmation row shows.
    static bool suppressionProposee(AssistantWindow &fenetre)
    {
        // The test server holds its answers as scripts listed by question, as confirmationLongue()
        // shows when it adds one, so the wording matters.
        fenetre.champQuestion().setPlainText(u"Supprime le client 12"_s);
        QTest::keyClick(&fenetre.champQuestion(), Qt::Key_Return);
        return essai::attendreQue([&] { return fenetre.findChild<QLineEdit *>(u"saisieOui"_s); },
                                  20000);
    }

    // Unlike bouton(), this finds the button even while it is hidden; null means that the window
    // has none.
    static QToolButton *boutonNouvelle(QWidget &fenetre)
    {
        for (QToolButton *b : fenetre.findChildren<QToolButton *>())
            if (b->text() == u"Nouvelle conversation"_s)
                return b;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The bench comes first: the login takes the server's address from it.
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
        // The line break alone must send nothing, so the journal is checked before the real
        // question goes out.
        QVERIFY(banc.requetes(u"tl/bloc/app|ia"_s, u"envoyer"_s).isEmpty());
        fenetre.champQuestion().setPlainText(u"Quel est le chiffre d'affaires ?"_s);
        QTest::keyClick(&fenetre.champQuestion(), Qt::Key_Return);
        QVERIFY(fenetre.champQuestion().toPlainText().isEmpty());
        // Read before the event loop runs again, so the answer cannot have come yet and the
        // waiting text must be there.
        QVERIFY(fenetre.page().dernier().contains(u"L’assistant réfléchit…"_s));
        QVERIFY(essai::attendreQue([&] { return !fenetre.etat().enCours(); }, 20000));
        QVERIFY(fenetre.page().dernier().contains(u"<td>Novembre</td>"_s));
        QVERIFY(fenetre.page().dernier().contains(u"tlia://rejouer/"_s));
        // The page loads its HTML after the call that gives it, so dernier() can hold the answer
        // before the view shows it. Waiting for the load makes the capture show the answer.
        QSignalSpy charge(&fenetre.page(), &PageIA::pageChargee);
        QVERIFY(charge.wait(essai::delaiEchelle(20000)));
        QVERIFY(!essai::capturer(&fenetre, u"assistant-reponse"_s).isEmpty());
        QCOMPARE(ia::lireConversations(u"3-17"_s).conversations.first().echanges.first().titre,
                 u"Chiffre d'affaires"_s);

        // "Enregistrer sous…" gives the PDF of the question and its answer.
        QVERIFY(essai::attendreQue([&] { return fenetre.pdfPartage().has_value(); }, 30000));
        QVERIFY(fenetre.pdfPartage()->endsWith(u"/Assistant IA - Chiffre d'affaires.pdf"_s));
        // Given beforehand, the path lets the menu entry save without a file dialog, which would
        // block the test.
        fenetre.cheminEnregistrement = QDir::temp().filePath(u"partage-essai.pdf"_s);
        QToolButton *partager = nullptr;
        for (QToolButton *b : fenetre.findChildren<QToolButton *>())
            if (b->text() == u"Partager"_s)
                partager = b;
        QVERIFY(partager && partager->isVisible());
        QStringList entrees;
        for (QAction *a : partager->menu()->actions())
            entrees.append(a->text());
        // Only the first two entries are fixed here; others may follow. The order matters, because
        // the next line triggers the first entry by its position.
        QCOMPARE(entrees.mid(0, 2), (QStringList{u"Enregistrer sous…"_s, u"Ouvrir avec la visionneuse PDF"_s}));
        partager->menu()->actions().first()->trigger();
        QProcess p;
        // The "-" makes pdftotext write to its standard output. The tool must be installed: if it
        // cannot start, waitForFinished() returns false and the case fails.
        p.start(u"pdftotext"_s, {fenetre.cheminEnregistrement, u"-"_s});
        QVERIFY(p.waitForFinished(essai::delaiEchelle(20000)));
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
        QVERIFY(suppressionProposee(fenetre));
        QLineEdit *oui = fenetre.findChild<QLineEdit *>(u"saisieOui"_s);
        // Looked up without bouton() because the button must already exist, disabled, before
        // anything is typed; only the word "oui" enables it.
        QPushButton *confirmer = nullptr;
        for (QPushButton *b : fenetre.findChildren<QPushButton *>())
            if (b->text() == u"Confirmer"_s)
                confirmer = b;
        QVERIFY(confirmer && !confirmer->isEnabled());
        QVERIFY(!essai::capturer(&fenetre, u"assistant-confirmation"_s).isEmpty());
        QTest::keyClicks(oui, u"oui"_s);
        QVERIFY(confirmer->isEnabled());
        // Return in the field does the same as a click on the button.
        QTest::keyClick(oui, Qt::Key_Return);
        QVERIFY(essai::attendreQue([&] { return fenetre.etat().confirmations().isEmpty() && !fenetre.etat().enCours(); }, 20000));
        // The file is read again at each turn, because the state can be idle before the
        // conversation is written. The three answers are the proposal, the confirmation note and
        // the server's reply.
        QVERIFY(essai::attendreQue([&] {
            return ia::lireConversations(u"3-17"_s).conversations.first().echanges.last().reponses.size() == 3;
        }, 20000));
        QVERIFY(fenetre.page().dernier().contains(u"✅ Confirmé : Supprimer le client 12 (Dupont)"_s));
    }

    // A question, a confirmation or a cancellation on its way when the window closes goes on to
    // its end and stores its answer; quitting waits for it meanwhile, and the window opened
    // again shows the answer once it came.
    void fermetureEnRoute_data()
    {
        // `reponse` is a piece of the server's reply to that very action, so the text of an
        // earlier step cannot pass for it.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reponse");
        QTest::newRow("envoyer") << u"envoyer"_s << u"<td>Novembre</td>"_s;
        QTest::newRow("confirmer") << u"confirmer"_s << u"<p>Client 12 supprimé.</p>"_s;
        QTest::newRow("annuler") << u"annuler"_s << u"<p>Client 12 restauré.</p>"_s;
    }
    void fermetureEnRoute()
    {
        QFETCH(QString, action);
        QFETCH(QString, reponse);
        MagasinIA::shared().vider();
        // The checks below read this file. A conversation left by an earlier row could otherwise
        // satisfy them without the action having been stored.
        QFile::remove(ia::cheminConversations(u"3-17"_s));
        // On the heap so that the window can be destroyed in the middle of a request.
        auto *fenetre = new AssistantWindow(auth);
        fenetre->resize(900, 760);
        fenetre->show();
        if (action != u"envoyer"_s)
            QVERIFY(suppressionProposee(*fenetre));
        // A cancellation needs an operation already carried out, so this row first confirms the
        // change and waits for the "Annuler" button that follows.
        if (action == u"annuler"_s) {
            QTest::keyClicks(fenetre->findChild<QLineEdit *>(u"saisieOui"_s), u"oui"_s);
            QTest::keyClick(fenetre->findChild<QLineEdit *>(u"saisieOui"_s), Qt::Key_Return);
            QVERIFY(essai::attendreQue([&] { return bouton(*fenetre, u"Annuler"_s); }, 20000));
        }
        // Nothing may be in flight here, or the check after the action would be true for the wrong
        // reason.
        QVERIFY(!EnregistrementsEnVol::shared().occupe());

        if (action == u"envoyer"_s) {
            fenetre->champQuestion().setPlainText(u"Quel est le chiffre d'affaires ?"_s);
            QTest::keyClick(&fenetre->champQuestion(), Qt::Key_Return);
        } else if (action == u"confirmer"_s) {
            QTest::keyClicks(fenetre->findChild<QLineEdit *>(u"saisieOui"_s), u"oui"_s);
            QTest::keyClick(fenetre->findChild<QLineEdit *>(u"saisieOui"_s), Qt::Key_Return);
        } else {
            QTest::mouseClick(bouton(*fenetre, u"Annuler"_s), Qt::LeftButton);
            // The dialog is there as soon as the click returns, so it does not run a blocking loop
            // of its own and can be filled in from here.
            QDialog *alerte = fenetre->findChild<QDialog *>();
            QVERIFY(alerte);
            QLineEdit *oui = alerte->findChild<QLineEdit *>();
            QTest::keyClicks(oui, u"oui"_s);
            QTest::keyClick(oui, Qt::Key_Return);
        }
        // Checked with no wait: the request must be registered as soon as it is sent, or quitting
        // at that moment would lose it.
        QVERIFY(EnregistrementsEnVol::shared().occupe());
        // Quitting names what it waits for.
        QCOMPARE(EnregistrementsEnVol::shared().enAttente(), QStringList{EtatAssistant::texteAttente});
        fenetre->close();
        // Deleting goes further than closing: what carries the request to its end must not depend
        // on this window.
        delete fenetre;

        // Opened before the answer is waited for, so this window has to pick up a request that
        // another one started.
        AssistantWindow rouverte(auth);
        rouverte.resize(900, 760);
        rouverte.show();
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
        const QStringList reponses =
            ia::lireConversations(u"3-17"_s).conversations.first().echanges.last().reponses;
        QVERIFY2(!reponses.isEmpty() && reponses.last().contains(reponse),
                 qPrintable(reponses.join(u'\n')));
        // The stored file and the reopened window are two separate results: the answer can be on
        // disk before the page shows it, hence a second wait.
        QVERIFY(essai::attendreQue(
            [&] {
                return !rouverte.etat().enCours() && rouverte.page().dernier().contains(reponse);
            },
            20000));
        // A window that still believed itself busy would keep this button disabled.
        QVERIFY(boutonNouvelle(rouverte)->isEnabled());
    }

    // "Annuler cette opération ?" holds only the assistant: another company chosen in the main
    // window before the answer does not send the cancellation for it, with this company's
    // operation, nor writes the note into its conversations; the window says why nothing left.
    void annulationApresChangementDeSociete()
    {
        MagasinIA::shared().vider();
        QFile::remove(ia::cheminConversations(u"3-17"_s));
        // Removed too, so that anything found under company 5 at the end was written by this case.
        QFile::remove(ia::cheminConversations(u"5-17"_s));
        AssistantWindow fenetre(auth);
        fenetre.resize(900, 760);
        fenetre.show();
        QVERIFY(suppressionProposee(fenetre));
        QTest::keyClicks(fenetre.findChild<QLineEdit *>(u"saisieOui"_s), u"oui"_s);
        QTest::keyClick(fenetre.findChild<QLineEdit *>(u"saisieOui"_s), Qt::Key_Return);
        QVERIFY(essai::attendreQue([&] { return bouton(fenetre, u"Annuler"_s); }, 20000));
        // The confirmation must be fully stored before the copy below is taken; otherwise its own
        // late writing would look like an effect of the cancellation.
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));
        const ia::Conversation avant = ia::lireConversations(u"3-17"_s).conversations.first();
        // Kept as a starting count and not compared with zero, since fermetureEnRoute() sends a
        // cancellation to the same server.
        const qsizetype annulations = banc.requetes(u"tl/bloc/app|ia"_s, u"annuler"_s).size();

        QTest::mouseClick(bouton(fenetre, u"Annuler"_s), Qt::LeftButton);
        QDialog *alerte = fenetre.findChild<QDialog *>();
        QVERIFY(alerte);
        // The company changes between the opening of the dialog and its answer, which is the
        // moment this case is about.
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QLineEdit *oui = alerte->findChild<QLineEdit *>();
        QTest::keyClicks(oui, u"oui"_s);
        QTest::keyClick(oui, Qt::Key_Return);
        QVERIFY(essai::attendreQue([] { return !EnregistrementsEnVol::shared().occupe(); }, 20000));

        QCOMPARE(banc.requetes(u"tl/bloc/app|ia"_s, u"annuler"_s).size(), annulations);
        for (const ia::Conversation &c : ia::lireConversations(u"5-17"_s).conversations)
            for (const ia::Echange &e : c.echanges)
                QVERIFY(!e.reponses.join(u'\n').contains(u"Annulation"_s));
        const ia::Conversation apres = ia::lireConversations(u"3-17"_s).conversations.first();
        QCOMPARE(apres.echanges, avant.echanges);
        // The operation stays among those that can be cancelled, so the user can try again once
        // back in its company.
        QCOMPARE(apres.annulables, avant.annulables);
        // With no error set, value_or() gives an empty text and the check fails cleanly instead of
        // reading an empty optional.
        QVERIFY(fenetre.etat().erreur().value_or(QString()).contains(u"autre société"_s));
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    // Another company or user in the same window starts again with the provider "Claude".
    void fournisseurAuChangement_data()
    {
        QTest::addColumn<QString>("changement");
        QTest::newRow("société") << u"société"_s;
        QTest::newRow("utilisateur") << u"utilisateur"_s;
    }
    void fournisseurAuChangement()
    {
        QFETCH(QString, changement);
        MagasinIA::shared().vider();
        AssistantWindow fenetre(auth);
        fenetre.resize(900, 760);
        fenetre.show();
        auto *choix = fenetre.barreQuestion().findChild<QComboBox *>();
        QVERIFY(choix);
        // A provider other than the default is needed first: from "Claude", a return to "Claude"
        // would prove nothing.
        fenetre.etat().setModele(u"Codex"_s);
        QCOMPARE(choix->currentText(), u"Codex"_s);
        if (changement == u"société"_s) {
            auth.choisirSociete({5, u"Durand Négoce"_s});
        } else {
            QVERIFY(essai::attendre(auth.deconnecter()).reussi());
            QVERIFY(!auth.utilisateur());
        }
        QVERIFY(essai::attendreQue([&] { return fenetre.etat().modele() == u"Claude"_s; }, 20000));
        QCOMPARE(choix->currentText(), u"Claude"_s);
        // Done for both rows: it logs in again after the logout and, in either case, chooses
        // company 3 again.
        QVERIFY(connecterMarie(banc, auth));
    }

    // Files dragged over the main column draw a rounded frame in the accent colour just inside
    // its edges, over the page too; it goes with the drop. Another user's session takes no drop
    // and draws nothing.
    void cadreDepot_data()
    {
        QTest::addColumn<bool>("propre");
        QTest::newRow("vue propre") << true;
        QTest::newRow("vue partagée") << false;
    }
    void cadreDepot()
    {
        QFETCH(bool, propre);
        MagasinIA::shared().vider();
        AssistantWindow fenetre(auth);
        fenetre.resize(900, 760);
        fenetre.show();
        if (!propre)
            fenetre.etat().setFiltre(23);
        // The web view hands its focus to an inner widget that exists only once the engine is
        // ready. That widget covers the page and gets the drag events, so they are sent to it and
        // not to the view.
        QVERIFY(essai::attendreQue([&] { return fenetre.page().focusProxy() != nullptr; }, 20000));
        QWidget *surface = fenetre.page().focusProxy();
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"ventes.csv"_s);
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a;b\n");
        f.close();
        QMimeData donnees;
        donnees.setUrls({QUrl::fromLocalFile(chemin)});
        const QPoint centre = surface->rect().center();

        // The accent colour at the column's left edge, 4 points in, halfway down the page.
        const QColor accent = fenetre.palette().color(QPalette::Highlight);
        // Compares one pixel of the drawn window with the accent colour, allowing a total
        // difference under 30 over the three channels. For an accent of (0, 120, 215), a pixel of
        // (5, 125, 210) differs by 15 and counts as the frame, while white differs by 430 and does
        // not.
        const auto cadreVisible = [&] {
            const QImage image = fenetre.grab().toImage();
            const QPoint bord =
                fenetre.page().mapTo(&fenetre, QPoint(4, fenetre.page().height() / 2));
            // The grabbed image is in device pixels: at a ratio of 2, the point (4, 300) of the
            // window is the pixel (8, 600).
            const QColor c = image.pixelColor(bord * image.devicePixelRatio());
            return qAbs(c.red() - accent.red()) + qAbs(c.green() - accent.green()) +
                       qAbs(c.blue() - accent.blue()) <
                   30;
        };
        // Without this look beforehand, a page that happened to have the accent colour there would
        // pass for a frame.
        QVERIFY(!cadreVisible());
        QDragEnterEvent entree(centre, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers the event at once, so acceptance and the frame can be checked on
        // the next lines without waiting.
        QApplication::sendEvent(surface, &entree);
        QCOMPARE(entree.isAccepted(), propre);
        QCOMPARE(cadreVisible(), propre);
        if (propre)
            QVERIFY(!essai::capturer(&fenetre, u"assistant-depot"_s).isEmpty());
        // Sent in both rows: the shared view, which refused the drag, must still draw nothing
        // after a drop.
        QDropEvent depot(centre, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &depot);
        QVERIFY(!cadreVisible());
    }

    // A long proposed change stays whole beside its field: the row wraps it, so the new value
    // is still seen while "oui" is typed.
    void confirmationLongue()
    {
        MagasinIA::shared().vider();
        const QString texte =
            u"Modifier le client 12 (Dupont) : adresse « 12 rue des Lilas, 75011 Paris » "
            "remplacée par « 45 avenue de la République, 69003 Lyon, bâtiment B, 3e étage »"_s;
        // JSON objects are copies: the new script goes into `scripts`, which is put back into
        // `fixture`, which is handed back to the server. Leaving out either step would leave the
        // server unchanged.
        QJsonObject fixture = banc.serveur.etat(u"assistant"_s).toObject();
        QJsonObject scripts = fixture.value(u"scripts"_s).toObject();
        // The script has a single step, already finished, that brings the answer and the operation
        // to confirm together.
        scripts.insert(u"Change l'adresse du client 12"_s,
                       QJsonArray{QJsonObject{
                           {u"statut"_s, u"termine"_s},
                           {u"html"_s, u"<p>Je peux changer l'adresse.</p>"_s},
                           {u"confirmations"_s,
                            QJsonArray{QJsonObject{{u"id"_s, u"op-2"_s}, {u"texte"_s, texte}}}}}});
        fixture.insert(u"scripts"_s, scripts);
        banc.serveur.definir(u"assistant"_s, fixture);
        AssistantWindow fenetre(auth);
        fenetre.resize(900, 760);
        fenetre.show();
        fenetre.champQuestion().setPlainText(u"Change l'adresse du client 12"_s);
        QTest::keyClick(&fenetre.champQuestion(), Qt::Key_Return);
        QVERIFY(essai::attendreQue([&] { return fenetre.findChild<QLineEdit *>(u"saisieOui"_s); },
                                   20000));
        QLineEdit *oui = fenetre.findChild<QLineEdit *>(u"saisieOui"_s);
        QTest::keyClicks(oui, u"oui"_s);
        QVERIFY(!essai::capturer(&fenetre, u"assistant-confirmation-longue"_s).isEmpty());
        // Found by its whole text, so a label given a shortened text would not match and the case
        // would fail here.
        QLabel *libelle = nullptr;
        for (QLabel *l : fenetre.findChildren<QLabel *>())
            if (l->text() == texte)
                libelle = l;
        QVERIFY(libelle);
        // The row gets its size from the layout only after it is created; measured too early, the
        // label could have no width to wrap in.
        QVERIFY(
            essai::attendreQue([&] { return libelle->isVisible() && libelle->width() > 0; }, 5000));
        const QRect zone = libelle->contentsRect();
        // Measures the text wrapped to the label's width. If it needs three lines of 16 pixels, 48
        // in all, and the label is 16 high, the rectangle sticks out and the check fails, as it
        // would for text cut off on screen.
        const QRect utile =
            QFontMetrics(libelle->font()).boundingRect(zone, Qt::TextWordWrap, texte);
        QVERIFY2(zone.contains(utile), qPrintable(u"%1x%2 dans %3x%4"_s.arg(utile.width())
                                                      .arg(utile.height())
                                                      .arg(zone.width())
                                                      .arg(zone.height())));
        // A label large enough for its text could still lie partly outside the window, so its
        // place is checked as well as its size.
        const QRect dansFenetre(libelle->mapTo(&fenetre, QPoint(0, 0)), libelle->size());
        QVERIFY(fenetre.rect().contains(dansFenetre));
        QVERIFY(oui->isVisible() &&
                fenetre.rect().contains(QRect(oui->mapTo(&fenetre, QPoint(0, 0)), oui->size())));
    }

    // "Nouvelle conversation" leaves the pending confirmations behind with the conversation.
    void nouvelleConversationSansConfirmations()
    {
        MagasinIA::shared().vider();
        AssistantWindow fenetre(auth);
        fenetre.resize(900, 760);
        fenetre.show();
        QVERIFY(suppressionProposee(fenetre));
        QToolButton *nouvelle = boutonNouvelle(fenetre);
        QVERIFY(nouvelle && nouvelle->isEnabled());
        // The focus is moved away first, so that finding it in the question field afterwards shows
        // that the click put it there.
        fenetre.barreDemandes().champRecherche().setFocus();
        QTest::mouseClick(nouvelle, Qt::LeftButton);
        // bouton() sees only what is shown, so the confirmation row counts as gone once it is
        // hidden, even if it has not been deleted yet.
        QVERIFY(!bouton(fenetre, u"Confirmer"_s));
        QCOMPARE(fenetre.focusWidget(), &fenetre.champQuestion());
        // The emptied page loads after the click has returned, so a spy connected here still hears
        // it, and the capture shows the new conversation.
        QSignalSpy charge(&fenetre.page(), &PageIA::pageChargee);
        QVERIFY(charge.wait(essai::delaiEchelle(20000)));
        QVERIFY(!essai::capturer(&fenetre, u"assistant-nouvelle-conversation"_s).isEmpty());
    }
};

// The entry point for web views is needed here because the window shows its conversation in one.
TAVOREL_ESSAI_MAIN_WEB(tst_AssistantWindow)

#include "tst_AssistantWindow.moc"
