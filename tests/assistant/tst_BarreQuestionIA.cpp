/*
 * Drives the question bar of a real assistant window, from adding pieces by link, file or drop to
 * the request that reaches the test server. initTestCase() signs in once for the run; init()
 * empties the saved conversations and the request log, so that a test starts with a new
 * conversation and counts only its own requests. Each test shows its own window through a small
 * wrapper. File readings and answers arrive later and are awaited, while the effects of keys and
 * removals are mostly checked at once.
 */
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "MainWeb.h"
#include "assistant/AssistantWindow.h"
#include "assistant/BarreQuestionIA.h"
#include "assistant/EtatAssistant.h"
#include "assistant/MagasinIA.h"
#include "assistant/PageIA.h"
#include "commun/Raccourcis.h"
#include "session/AuthViewModel.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_BarreQuestionIA_ns {

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|ia"_s;

// The window as the user meets it: shown, at its default size.
struct Fenetre
{
    explicit Fenetre(AuthViewModel &auth) : fenetre(auth)
    {
        fenetre.resize(900, 760);
        fenetre.show();
    }
    AssistantWindow fenetre;
    BarreQuestionIA &barre() { return fenetre.barreQuestion(); }
};

} // namespace

class tst_BarreQuestionIA : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    QTemporaryDir dossier;

    // Overwrites a file of the same name, since one folder serves the whole class. The bytes are
    // flushed when f goes out of scope, before the caller uses the path. QVERIFY would not compile
    // here, as it returns without a value, hence qFatal().
    QString fichier(const QString &nom, const QByteArray &octets)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("écriture impossible");
        f.write(octets);
        return chemin;
    }

    QString web(const QString &nom) const
    {
        return u"https://"_s + banc.serveur.adresse() + u"/app/documents-ia/"_s + nom;
    }

    // Waits for an exact count, so n must be the total the bar will hold, earlier files included.
    static bool attendreFichiers(BarreQuestionIA &barre, qsizetype n)
    {
        return essai::attendreQue([&] { return barre.fichiers().size() == n; }, 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        QVERIFY(dossier.isValid());
        auth.setServeur(banc.serveur.adresse());
        auth.setIdentifiant(BancSession::identifiant);
        auth.setMotDePasse(BancSession::motDePasse);
        QVERIFY(essai::attendre(auth.connecter()).reussi());
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    void init()
    {
        MagasinIA::shared().vider();
        QFile::remove(ia::cheminConversations(u"3-17"_s));
        banc.serveur.effacerJournal();
    }

    // A link through the alert, chosen files of which one is unreadable, a removal; then Return
    // with an empty question sends the documents, and the bar is emptied.
    void piecesEnvoyees()
    {
        Fenetre f(auth);
        BarreQuestionIA &barre = f.barre();
        // The spaces and the newline around the address must be gone from the field, which the
        // dialog fills from the clipboard.
        QGuiApplication::clipboard()->setText(u"  "_s + web(u"ventes.csv"_s) + u"\n"_s);
        QDialog *alerte = barre.demanderLien();
        auto *champ = alerte->findChild<QLineEdit *>(u"adresse"_s);
        QCOMPARE(champ->text(), web(u"ventes.csv"_s));
        for (QPushButton *b : alerte->findChildren<QPushButton *>())
            if (b->text() == u"Joindre"_s)
                b->click();
        QVERIFY(attendreFichiers(barre, 1));
        QCOMPARE(barre.fichiers().first().type, u"text/csv"_s);

        const QString devis = fichier(u"devis.pdf"_s, "%PDF-1.4 devis");
        // Each message the state comes to show, once: the state also changes for other reasons
        // while a message stands.
        QStringList messages;
        std::optional<QString> montre;
        connect(&f.fenetre.etat(), &EtatAssistant::change, this, [&] {
            const std::optional<QString> erreur = f.fenetre.etat().erreur();
            // An error that appears is added; another change with the same error is skipped; once
            // the error clears, montre becomes empty, so the same text shown again would count as
            // new.
            if (erreur && erreur != montre)
                messages.append(*erreur);
            montre = erreur;
        });
        (void)barre.ajouterFichiers({devis, dossier.filePath(u"absent.csv"_s), devis});
        // One file from the link, none from absent.csv, two from devis.pdf given twice: 1 + 0 + 2
        // = 3.
        QVERIFY(attendreFichiers(barre, 3));
        QCOMPARE(messages, QStringList{u"Lecture impossible : "_s + dossier.filePath(u"absent.csv"_s)});
        // The third reading clears the second's message; the same file twice gives two tiles.
        QVERIFY(!f.fenetre.etat().erreur().has_value());
        QVERIFY(barre.fichiers().at(1).id != barre.fichiers().at(2).id);
        QTRY_COMPARE(barre.findChildren<QToolButton *>(u"retirer"_s).size(), 3);
        QVERIFY(!essai::capturer(&f.fenetre, u"assistant-pieces"_s).isEmpty());
        // Removal goes by id because both copies of devis.pdf share one path. Taking out the one
        // at index 1 moves its twin there, so the path at that index is unchanged.
        barre.retirerFichier(barre.fichiers().at(1).id);
        QCOMPARE(barre.fichiers().size(), 2);
        QCOMPARE(barre.fichiers().at(1).lien, devis);

        const QList<ia::Fichier> envoyees = barre.fichiers();
        QVERIFY(barre.boutonEnvoyer().isEnabled());
        QTest::keyClick(&barre.champ(), Qt::Key_Return);
        QVERIFY(barre.fichiers().isEmpty());
        QVERIFY(essai::attendreQue([&] { return !f.fenetre.etat().enCours(); }, 20000));
        const QList<RequeteRecue> envois = banc.requetes(point, u"envoyer"_s);
        QCOMPARE(envois.size(), 1);
        QCOMPARE(envois.first().champ(u"texte"_s), QString());
        // The content travels as base64 inside the JSON text of the field; decoding it must give
        // back the bytes written to disk.
        const QJsonArray pieces = QJsonDocument::fromJson(envois.first().champ(u"fichiers"_s).toUtf8()).array();
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(pieces.at(0)[u"nom"_s].toString(), u"ventes.csv"_s);
        QCOMPARE(QByteArray::fromBase64(pieces.at(1)[u"donnees"_s].toString().toLatin1()), "%PDF-1.4 devis");
        // The exchange keeps where each piece came from, a web address or a local path, in the
        // order sent.
        QCOMPARE(f.fenetre.etat().echangesAffiches().first().liens,
                 (QStringList{web(u"ventes.csv"_s), devis}));
    }

    // Nothing to send: neither Return nor the button does anything; Ctrl+Return is the button's key.
    void rienAEnvoyer()
    {
        Fenetre f(auth);
        BarreQuestionIA &barre = f.barre();
        // Spaces alone count as nothing to send. Return is swallowed too: had the field handled it
        // as usual, a newline would follow the two spaces.
        QTest::keyClicks(&barre.champ(), u"  "_s);
        QVERIFY(!barre.boutonEnvoyer().isEnabled());
        QTest::keyClick(&barre.champ(), Qt::Key_Return);
        QCOMPARE(barre.champ().toPlainText(), u"  "_s);
        QCOMPARE(barre.boutonEnvoyer().shortcut(), Raccourcis::sequence(Commande::envoyer));
        QCOMPARE(barre.boutonEnvoyer().toolTip(), u"Envoyer (Retour)"_s);
        QVERIFY(banc.requetes(point, u"envoyer"_s).isEmpty());
        QVERIFY(!essai::capturer(&f.fenetre, u"assistant-barre-vide"_s).isEmpty());
    }

    // Files dropped on the page go to the question bar; while the bar refuses drops (another
    // user's session shown), nothing is read.
    void depotSurLaPage()
    {
        Fenetre f(auth);
        BarreQuestionIA &barre = f.barre();
        // Drops land on the child widget that the page names as its focus proxy. It is null until
        // that widget has been created, hence the wait.
        QVERIFY(essai::attendreQue([&] { return f.fenetre.page().focusProxy() != nullptr; }, 20000));
        QWidget *surface = f.fenetre.page().focusProxy();
        const QString ventes = fichier(u"ventes.csv"_s, "a;b\n");
        QMimeData donnees;
        donnees.setUrls({QUrl::fromLocalFile(ventes)});
        const QPoint centre = surface->rect().center();

        // The events are sent directly, without a real pointer drag. The enter comes first because
        // in Qt a drop follows an accepted enter. donnees must outlive the events, which hold only
        // a pointer to it.
        QDragEnterEvent entree(centre, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &entree);
        QVERIFY(entree.isAccepted());
        QDropEvent depot(centre, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &depot);
        QVERIFY(depot.isAccepted());
        QVERIFY(attendreFichiers(barre, 1));
        QCOMPARE(barre.fichiers().first().lien, ventes);

        // Set on a bar already in use: permission is asked again for a new drag, so it can change
        // while the window is open.
        barre.depotPermis = [] { return false; };
        QDragEnterEvent refusee(centre, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &refusee);
        QVERIFY(!refusee.isAccepted());
        QDropEvent rien(centre, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &rien);
        // Gives queued work one turn, so that a reading started by the refused drop could show;
        // the count stays at the 1 file of the first drop.
        QTest::qWait(0);
        QCOMPARE(barre.fichiers().size(), 1);
    }

    // "Codex" is offered once available; the notice names the provider; after the first question
    // the choice is gone and the conversation keeps its provider.
    void fournisseur()
    {
        Fenetre f(auth);
        BarreQuestionIA &barre = f.barre();
        auto *choix = barre.findChild<QComboBox *>();
        // The cast reaches the items themselves, whose enabled flag tells whether an entry can be
        // picked; row 1 is "Codex".
        auto *modele = qobject_cast<QStandardItemModel *>(choix->model());
        QVERIFY(choix->isVisible());
        QVERIFY(!modele->item(1)->isEnabled());
        barre.setCodexDisponible(true);
        QVERIFY(modele->item(1)->isEnabled());
        choix->setCurrentText(u"Codex"_s);
        const auto mention = [&] {
            QStringList textes;
            for (QLabel *l : barre.findChildren<QLabel *>())
                textes.append(l->text());
            return textes;
        };
        QVERIFY(mention().contains(u"Vos questions et les données consultées sont traitées par OpenAI."_s));
        barre.champ().setPlainText(u"Bonjour"_s);
        QTest::keyClick(&barre.champ(), Qt::Key_Return);
        QVERIFY(essai::attendreQue([&] { return !f.fenetre.etat().enCours(); }, 20000));
        QCOMPARE(banc.requetes(point, u"envoyer"_s).first().champ(u"fournisseur"_s), u"Codex"_s);
        QVERIFY(!choix->isVisible());
        QVERIFY(mention().contains(u"Vos questions et les données consultées sont traitées par OpenAI."_s));
    }

    void lienPrerempli_data()
    {
        QTest::addColumn<QString>("presse");
        QTest::addColumn<QString>("champ");
        QTest::newRow("chemin et saut de ligne") << u"/media/cle/ventes.csv\n"_s << u"/media/cle/ventes.csv"_s;
        QTest::newRow("adresse http") << u"http://exemple.fr/a.csv"_s << u"http://exemple.fr/a.csv"_s;
        QTest::newRow("une phrase") << u"Bonjour à tous"_s << QString();
        QTest::newRow("schéma en capitales") << u"HTTPS://exemple.fr"_s << QString();
    }

    void lienPrerempli()
    {
        QFETCH(QString, presse);
        QFETCH(QString, champ);
        Fenetre f(auth);
        QGuiApplication::clipboard()->setText(presse);
        QDialog *alerte = f.barre().demanderLien();
        QCOMPARE(alerte->findChild<QLineEdit *>(u"adresse"_s)->text(), champ);
        // Refusing the dialog must join nothing, even where the field was prefilled; the wait lets
        // queued work run before the check.
        alerte->reject();
        QTest::qWait(0);
        QVERIFY(f.barre().fichiers().isEmpty());
    }
};

} // namespace tst_BarreQuestionIA_ns

using tst_BarreQuestionIA_ns::tst_BarreQuestionIA;

// The macro stands outside the namespace and can use the short class name thanks to the
// using-declaration above.
TAVOREL_ESSAI_MAIN_WEB(tst_BarreQuestionIA)
#include "tst_BarreQuestionIA.moc"
