/*
 * Drives the assistant window from outside, mostly through its list of past requests, against a
 * test server whose received requests can be read back. One sign-in serves the whole run, while
 * init() puts the server, the shared store, the bar's setting and the saved conversations back to
 * the same start before each test. The tests act by clicks, emitted signals or page-link calls,
 * then compare the window's state, the saved file, the page text and the requests received.
 * Results that arrive later are awaited with a time limit.
 */
#include "Attente.h"
#include "BancSession.h"
#include "SessionEssai.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "ConversationsEssai.h"
#include "MainWeb.h"
#include "Reglages.h"
#include "assistant/AssistantWindow.h"
#include "assistant/BarreDemandes.h"
#include "assistant/ConversationsIA.h"
#include "assistant/EtatAssistant.h"
#include "assistant/MagasinIA.h"
#include "assistant/PageIA.h"
#include "session/AuthViewModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|ia"_s;

QStringList lignes(QListWidget &liste)
{
    QStringList r;
    for (int i = 0; i < liste.count(); ++i)
        r.append(liste.item(i)->text());
    return r;
}

// Clicked through the window, as the pointer would: whatever lies over the row gets it first.
void cliquerLigne(QListWidget &liste, int rang)
{
    // visualItemRect() answers in viewport coordinates, while the window handle expects window
    // coordinates, hence the mapping. The window must have been shown before, as windowHandle() is
    // null until the native window exists.
    const QPoint centre = liste.visualItemRect(liste.item(rang)).center();
    QTest::mouseClick(liste.window()->windowHandle(), Qt::LeftButton, {},
                      liste.viewport()->mapTo(liste.window(), centre));
}

QPushButton *bouton(QMessageBox *boite, const QString &texte)
{
    // Compares the whole text, so a caller must give the label exactly as it was set; null comes
    // back when nothing matches.
    for (QAbstractButton *b : boite->buttons())
        if (b->text() == texte)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

} // namespace

class tst_BarreDemandes : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;

    QList<RequeteRecue> envois(const QString &action) const { return banc.requetes(point, action); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        QVERIFY(connecterMarie(banc, auth));
    }
    void init()
    {
        banc.serveur.reinitialiser();
        MagasinIA::shared().vider();
        // liste() ends with this setting at false. Without the removal, windows opened by the
        // tests that run after it would start with the bar hidden.
        Reglages::supprimer(u"ia.barreDemandes"_s);
        // Saved in the order stock, factures, docs, but dated so that newest first gives factures
        // (1797300000), docs (1797100000), stock (1797000000). A row in the bar and an index in
        // conversations() therefore differ: c-factures is row 0 but index 1.
        ia::enregistrerConversations({conversationEssai(u"c-stock"_s, 1797000000, u"Stock des vis ?"_s),
                                      conversationEssai(u"c-factures"_s, 1797300000, u"Liste des factures"_s,
                                                   u"Factures impayées de novembre, relances comprises"_s),
                                      conversationEssai(u"c-docs"_s, 1797100000, QString(), {},
                                                   {u"ventes.csv"_s, u"stock.xlsx"_s})},
                                     u"3-17"_s);
    }

    // Rows newest first, labelled by title, question or documents; the search narrows them;
    // a click opens that conversation in front and saves; "Demandes" hides the bar for good.
    void liste()
    {
        AssistantWindow fenetre(auth);
        fenetre.resize(900, 760);
        fenetre.show();
        BarreDemandes &barre = fenetre.barreDemandes();
        QVERIFY(barre.isVisible());
        QCOMPARE(barre.width(), 270);
        // The file is read off the main thread: its rows come once it is.
        QVERIFY(essai::attendreQue([&] { return barre.liste().count() == 3; }, 10000));
        // Each row takes its label from a different source: the title wins over the question,
        // document names stand in where both are empty, and the question serves when there is no
        // title.
        QCOMPARE(lignes(barre.liste()),
                 (QStringList{u"Factures impayées de novembre, relances comprises"_s, u"ventes.csv, stock.xlsx"_s,
                              u"Stock des vis ?"_s}));
        QCOMPARE(barre.choixUtilisateur().itemText(0), u"Marie DURAND"_s);
        QVERIFY(essai::attendreQue([&] { return barre.choixUtilisateur().count() == 2; }, 10000));
        QCOMPARE(barre.choixUtilisateur().itemText(1), u"Julie <b>Martin</b>"_s);

        cliquerLigne(barre.liste(), 0);
        // c-factures was second in the saved list, so finding it first proves that the click moved
        // it, in memory and then in the file. Neither check waits: both changes are done when the
        // click returns.
        QCOMPARE(fenetre.etat().conversations().first().id, u"c-factures"_s);
        QCOMPARE(ia::lireConversations(u"3-17"_s).conversations.first().id, u"c-factures"_s);
        QVERIFY(fenetre.page().dernier().contains(u"Réponse de c-factures."_s));
        QVERIFY(essai::attendreQue([&] { return fenetre.pdfPartage().has_value(); }, 30000));
        QVERIFY(!essai::capturer(&fenetre, u"assistant-demandes"_s).isEmpty());
        // The two colours are the button and window roles, from which QPalette derives the others.
        // The bar is captured alone, so it must fill its own background, and actualiser() comes
        // last to refresh it under the new palette.
        barre.setPalette(QPalette(QColor(0x33, 0x33, 0x38), QColor(0x1e, 0x1e, 0x22)));
        barre.setAutoFillBackground(true);
        barre.actualiser();
        QVERIFY(!essai::capturer(&barre, u"assistant-demandes-sombre"_s).isEmpty());

        QTest::keyClicks(&barre.champRecherche(), u"FACTURE"_s);
        QCOMPARE(fenetre.etat().recherche(), u"FACTURE"_s);
        QCOMPARE(lignes(barre.liste()), QStringList{u"Factures impayées de novembre, relances comprises"_s});
        QVERIFY(banc.requetes(point, u"envoyer"_s).isEmpty());

        QToolButton *demandes = nullptr;
        for (QToolButton *b : fenetre.findChildren<QToolButton *>())
            if (b->text() == u"Demandes"_s)
                demandes = b;
        QVERIFY(demandes);
        QCOMPARE(demandes->toolTip(), u"Masquer la liste des demandes"_s);
        demandes->click();
        QVERIFY(!barre.isVisible());
        QCOMPARE(demandes->toolTip(), u"Afficher la liste des demandes à rejouer"_s);
        QCOMPARE(Reglages::valeur(u"ia.barreDemandes"_s), QVariant(false));
        // A second window, built after the click, shows that the choice is read back from the
        // settings and not just held by the first window.
        AssistantWindow autre(auth);
        autre.show();
        QVERIFY(!autre.barreDemandes().isVisible());
    }

    // Another user's session read from the bar: the author shows as text, no delete link and no
    // question area; its replay goes as a new own conversation.
    void sessionPartagee()
    {
        AssistantWindow fenetre(auth);
        fenetre.resize(900, 760);
        fenetre.show();
        BarreDemandes &barre = fenetre.barreDemandes();
        QVERIFY(essai::attendreQue([&] { return barre.choixUtilisateur().count() == 2; }, 10000));
        // Changing a combo box from code does not emit activated(), which Qt keeps for user
        // choices, so the signal is emitted by hand. Index 1 leads to filter 23, and no exchange
        // shows until a row is clicked.
        Q_EMIT barre.choixUtilisateur().activated(1);
        QCOMPARE(fenetre.etat().filtre(), 23);
        QVERIFY(fenetre.etat().echangesAffiches().isEmpty());
        QVERIFY(!fenetre.champQuestion().isVisible());
        QCOMPARE(lignes(barre.liste()), QStringList{u"Stock des vis ?"_s});

        cliquerLigne(barre.liste(), 0);
        const QString page = fenetre.page().dernier();
        // The angle brackets in the author's name must reach the page as entities; raw ones would
        // turn part of the name into markup.
        QVERIFY(page.contains(u"Julie &lt;b&gt;Martin&lt;/b&gt;"_s));
        QVERIFY(!page.contains(u"<b>Martin"_s));
        QVERIFY(page.contains(u"tlia://rejouer/"_s));
        QVERIFY(!page.contains(u"tlia://supprimer/"_s));
        QSignalSpy charge(&fenetre.page(), &PageIA::pageChargee);
        QVERIFY(charge.wait(essai::delaiEchelle(20000)));
        // The session's last answer is offered as a PDF, as an own one would be.
        QVERIFY(essai::attendreQue([&] { return fenetre.pdfPartage().has_value(); }, 30000));
        QVERIFY(!essai::capturer(&fenetre, u"assistant-session-partagee"_s).isEmpty());

        // Links are followed by calling actionLien() with the shown exchange's id. On another
        // user's session, "supprimer" and "ouvrir" raise no dialog, while "rejouer" sends the
        // question once.
        const QUuid id = fenetre.etat().echangesAffiches().first().id;
        fenetre.actionLien(u"supprimer"_s, id);
        fenetre.actionLien(u"ouvrir"_s, id);
        QVERIFY(!fenetre.findChild<QMessageBox *>());
        fenetre.actionLien(u"rejouer"_s, id);
        QVERIFY(essai::attendreQue([&] { return envois(u"envoyer"_s).size() == 1; }, 10000));
        QCOMPARE(envois(u"envoyer"_s).first().champ(u"texte"_s), u"Stock des vis ?"_s);
        QVERIFY(fenetre.etat().vuePropre());
        QCOMPARE(barre.choixUtilisateur().currentIndex(), 0);
        QVERIFY(essai::attendreQue([&] { return !fenetre.etat().enCours(); }, 20000));
        QCOMPARE(fenetre.etat().conversations().first().echanges.first().question, u"Stock des vis ?"_s);

        // "Nouvelle conversation" leaves the shared view, even with no session read.
        Q_EMIT barre.choixUtilisateur().activated(1);
        QToolButton *nouvelle = nullptr;
        for (QToolButton *b : fenetre.findChildren<QToolButton *>())
            if (b->text() == u"Nouvelle conversation"_s)
                nouvelle = b;
        QVERIFY(nouvelle && nouvelle->isEnabled());
        nouvelle->click();
        QVERIFY(fenetre.etat().vuePropre());
        QVERIFY(fenetre.etat().echangesAffiches().isEmpty());
        QVERIFY(fenetre.champQuestion().isVisible());
        QVERIFY(!nouvelle->isEnabled());
    }

    // Page links on own requests: deleting asks first; replaying a request whose documents
    // were not kept asks whether to send it without them.
    void liensDeLaPage()
    {
        AssistantWindow fenetre(auth);
        fenetre.show();
        QVERIFY(
            essai::attendreQue([&] { return fenetre.etat().conversations().size() == 3; }, 10000));
        // Indexes follow the saved order from init(), not the dates: 2 is c-docs and 0 is c-stock.
        const QUuid docs = fenetre.etat().conversations().at(2).echanges.first().id;
        const QUuid stock = fenetre.etat().conversations().at(0).echanges.first().id;

        fenetre.actionLien(u"supprimer"_s, stock);
        QMessageBox *alerte = nullptr;
        QVERIFY(essai::attendreQue([&] { return (alerte = fenetre.findChild<QMessageBox *>()); }, 5000));
        QCOMPARE(alerte->text(), u"Supprimer cette demande ?"_s);
        QCOMPARE(alerte->informativeText(),
                 u"« Stock des vis ? » et sa réponse disparaissent de la conversation. Les modifications "
                 "déjà faites dans la base ne sont pas annulées."_s);
        bouton(alerte, u"Annuler"_s)->click();
        QCOMPARE(ia::lireConversations(u"3-17"_s).conversations.first().echanges.size(), 1);
        // The closed dialog may be destroyed a little later. Without this wait, the next
        // findChild() could return the old box and the click would land on it.
        QTRY_VERIFY(!fenetre.findChild<QMessageBox *>());
        fenetre.actionLien(u"supprimer"_s, stock);
        QVERIFY(essai::attendreQue([&] { return (alerte = fenetre.findChild<QMessageBox *>()); }, 5000));
        bouton(alerte, u"Supprimer"_s)->click();
        // The conversation stays in the file with no exchange left, yet the bar drops it: 3 rows
        // become 2.
        QVERIFY(ia::lireConversations(u"3-17"_s).conversations.first().echanges.isEmpty());
        QCOMPARE(fenetre.barreDemandes().liste().count(), 2);
        QTRY_VERIFY(!fenetre.findChild<QMessageBox *>());

        fenetre.actionLien(u"rejouer"_s, docs);
        QVERIFY(essai::attendreQue([&] { return (alerte = fenetre.findChild<QMessageBox *>()); }, 5000));
        QCOMPARE(alerte->text(), u"Rejouer sans les documents ?"_s);
        QVERIFY(alerte->informativeText().startsWith(
            u"Les documents joints à cette demande (ventes.csv, stock.xlsx) ont été envoyés avant"_s));
        bouton(alerte, u"Annuler"_s)->click();
        QVERIFY(envois(u"envoyer"_s).isEmpty());
        QTRY_VERIFY(!fenetre.findChild<QMessageBox *>());
        fenetre.actionLien(u"rejouer"_s, docs);
        QVERIFY(essai::attendreQue([&] { return (alerte = fenetre.findChild<QMessageBox *>()); }, 5000));
        bouton(alerte, u"Rejouer sans eux"_s)->click();
        QVERIFY(essai::attendreQue([&] { return envois(u"envoyer"_s).size() == 1; }, 10000));
        // The field is still sent, as an empty JSON array, when the documents are left out.
        QCOMPARE(envois(u"envoyer"_s).first().champ(u"fichiers"_s), u"[]"_s);
        QVERIFY(essai::attendreQue([&] { return !fenetre.etat().enCours(); }, 20000));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp: its
// meta-object code has to be compiled in this same unit, after the class.
TAVOREL_ESSAI_MAIN_WEB(tst_BarreDemandes)

#include "tst_BarreDemandes.moc"
