/*
 * Runs the printing of a selected list of records as a user would, against a test server, and
 * answers the dialogs from the test. An Execution starts the coroutine; the test then lets the
 * event loop turn through the QTRY macros, clicks in whichever dialog is visible, and waits until
 * fini() is true. Outcomes are read from three places: the URLs handed to the desktop, the PDFs
 * written under the home folder, and the requests logged by the server. The server, the printing
 * environment and the home folder outlive a single test, so init() resets them before the next
 * one.
 */
#include "BoiteMessage.h"
#include "EnvironnementEssai.h"
#include "Ouvertures.h"
#include "PdfEssai.h"

#include "impression/ImpressionGroupee.h"

#include "Attente.h"
#include "BancSession.h"
#include "TexteAffiche.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace {

const QString pointApercu = u"tl/bloc/app|apercu"_s;
using Fiche = ImpressionGroupee::Fiche;

// Codes run F001, F002 and so on, with ids from 101: factures(1) gives code F001 and id 101.
// Server previews are checked by code, local renderings by id.
QList<Fiche> factures(int nombre)
{
    QList<Fiche> r;
    for (int i = 1; i <= nombre; ++i)
        r.append({u"F00%1"_s.arg(i), u"F00%1"_s.arg(i), u"Dupont"_s, 100 + i});
    return r;
}

using essai::visible;

// QFAIL leaves only this helper: the calling test is marked as failed but goes on, and then stops
// at its next wait. Labels are compared whole, so the text must match exactly.
void cliquer(QMessageBox *boite, const QString &texte)
{
    for (QAbstractButton *b : boite->buttons())
        if (b->text() == texte) {
            b->click();
            return;
        }
    QFAIL(qPrintable(u"pas de bouton "_s + texte));
}

// Expected place of a PDF from the "Factures" table: the name "3 factures" gives
// ".../PDF/Factures/3 factures.pdf" under the home folder.
QString fichier(const QString &nom)
{
    return QDir::homePath() + u"/Tavorel/Documents/PDF/Factures/"_s + nom + u".pdf"_s;
}

// An unreadable file gives an empty array, so a missing PDF shows up as a failed comparison of its
// pages.
QByteArray lire(const QUrl &url)
{
    QFile f(url.toLocalFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A selection printed as it runs: the dialogs are answered while it waits on them.
struct Execution
{
    // Shared with the wrapper, so that the test reads the outcome from the same object the
    // coroutine reports to.
    std::shared_ptr<essai::Resultat<void>> resultat = std::make_shared<essai::Resultat<void>>();

    Execution(const QString &genre, const QString &modele, QList<Fiche> fiches)
        : demande{genre, modele},
          enveloppe(essai::detail::enveloppe<void>(
              ImpressionGroupee::imprimerSelection(demande, 3, table, fiches), resultat))
    {}
    // Named: g++ 12 destroys an aggregate built in a coroutine's arguments twice.
    ImpressionGroupee::Demande demande;
    // Members are initialised in the order of their declaration. resultat, demande and table must
    // stay above enveloppe, whose initialiser already uses all three.
    const QString table = u"Factures"_s;
    QCoro::Task<> enveloppe;
    bool fini() const { return resultat->fini; }
};

} // namespace

// Printing a list's selection: dialogs, one PDF per record from the server or a local template,
// joined or one file each, and every failure in one alert with nothing output.
class tst_ImpressionGroupee : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Codes in the order of the server's log, repeats included, so a comparison checks at once
    // which records were asked for, in what order and how many times.
    QStringList codesDemandes() const
    {
        QStringList r;
        for (const auto &q : banc.requetes(pointApercu))
            r.append(q.parametre(u"code"_s));
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    // The order matters: the log is cleared after the login, otherwise the login's own requests
    // would be counted and scriptBientot() would not find an empty journal.
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
        // Drops the rendering function set by modeleLocal(), which refers to local variables of
        // that test and must not be called once it has returned.
        ImpressionGroupee::environnement() = {};
        // Removes the whole output folder under the current home, so that echecServeur() can take
        // the folder's absence as proof that nothing was written.
        QDir(QDir::homePath() + u"/Tavorel"_s).removeRecursively();
    }
    // A test that failed midway leaves no dialog open for the next one.
    void cleanup()
    {
        // Rejecting a dialog lets the coroutine waiting on it carry on. The list is taken once, so
        // a dialog opened in answer to a rejection is not closed here and makes the wait below
        // fail.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        QTRY_VERIFY(!visible<QDialog>());
    }

    // The count comes first, then the table's name in lower case. The same text is the default
    // file name in groupe() and the job's name in impression().
    void nomGroupe() { QCOMPARE(ImpressionGroupee::nomGroupe(3, u"Factures"_s), u"3 factures"_s); }

    // One record: no question, the file named after the record, opened.
    void uneFiche()
    {
        Ouvertures ouvertures;
        // The mark before the model's name chooses the road: "📄" asks the server for a preview,
        // "🎨" renders a local template, and a bare name such as "Relevé" in scriptBientot() only
        // gets a notice.
        Execution e(u"aperçu"_s, u"📄 Facture"_s, factures(1));
        QTRY_VERIFY(e.fini());
        QVERIFY(e.resultat->reussi());
        // The name joins the table's initial, the record's code and the client: "Factures", "F001"
        // and "Dupont" make "F-F001-Dupont".
        QCOMPARE(ouvertures.urls, QList<QUrl>{QUrl::fromLocalFile(fichier(u"F-F001-Dupont"_s))});
        QCOMPARE(
            pdfEssai::textesPages(lire(ouvertures.urls.first())),
            QStringList({u"Factures F001 Facture page 1"_s, u"Factures F001 Facture page 2"_s}));
        QCOMPARE(codesDemandes(), QStringList{u"F001"_s});
    }

    // Three records, "Groupé", a blank name: the default name, the records' pages in order.
    void groupe()
    {
        Ouvertures ouvertures;
        // One page per record instead of the two seen in uneFiche(), so the joined PDF must hold
        // exactly three pages, one for each code.
        banc.serveur.definir(u"apercuPages"_s, 1);
        Execution e(u"aperçu"_s, u"📄 Facture"_s, factures(3));
        QTRY_VERIFY(visible<QMessageBox>());
        QCOMPARE(essai::texteAffiche(visible<QMessageBox>()->text()), u"3 fiches sélectionnées"_s);
        cliquer(visible<QMessageBox>(), u"Groupé"_s);
        QTRY_VERIFY(visible<QInputDialog>());
        QCOMPARE(visible<QInputDialog>()->textValue(), u"3 factures"_s);
        // Two spaces count as no name at all: the file still comes out as "3 factures.pdf".
        visible<QInputDialog>()->setTextValue(u"  "_s);
        visible<QInputDialog>()->accept();
        QTRY_VERIFY(e.fini());
        QCOMPARE(ouvertures.urls, QList<QUrl>{QUrl::fromLocalFile(fichier(u"3 factures"_s))});
        QCOMPARE(pdfEssai::textesPages(lire(ouvertures.urls.first())),
                 QStringList({u"Factures F001 Facture page 1"_s, u"Factures F002 Facture page 1"_s,
                              u"Factures F003 Facture page 1"_s}));
        QCOMPARE(codesDemandes(), QStringList({u"F001"_s, u"F002"_s, u"F003"_s}));
    }

    // This choice goes straight to the files with no name to enter. They open in the order of the
    // selection, and the second one keeps its own two pages, which shows that nothing was joined.
    void individuels()
    {
        Ouvertures ouvertures;
        Execution e(u"aperçu"_s, u"📄 Facture"_s, factures(3));
        QTRY_VERIFY(visible<QMessageBox>());
        cliquer(visible<QMessageBox>(), u"Individuels"_s);
        QTRY_VERIFY(e.fini());
        QCOMPARE(ouvertures.urls, QList<QUrl>({QUrl::fromLocalFile(fichier(u"F-F001-Dupont"_s)),
                                               QUrl::fromLocalFile(fichier(u"F-F002-Dupont"_s)),
                                               QUrl::fromLocalFile(fichier(u"F-F003-Dupont"_s))}));
        QCOMPARE(pdfEssai::pages(lire(ouvertures.urls.at(1))), 2);
    }

    void annuler()
    {
        Ouvertures ouvertures;
        Execution e(u"aperçu"_s, u"📄 Facture"_s, factures(2));
        QTRY_VERIFY(visible<QMessageBox>());
        cliquer(visible<QMessageBox>(), u"Annuler"_s);
        QTRY_VERIFY(e.fini());
        QVERIFY(ouvertures.urls.isEmpty());
        // The empty log shows that the question comes before any download: cancelling costs the
        // server nothing.
        QVERIFY(banc.requetes(pointApercu).isEmpty());
    }

    // The second of three fails on the server: one alert, nothing written or opened.
    void echecServeur()
    {
        Ouvertures ouvertures;
        banc.serveur.definir(u"apercuEchecs"_s, QJsonArray{u"F002"_s});
        Execution e(u"aperçu"_s, u"📄 Facture"_s, factures(3));
        QTRY_VERIFY(visible<QMessageBox>());
        cliquer(visible<QMessageBox>(), u"Individuels"_s);
        // The choice box and the alert are both message boxes, so the wait also compares the
        // title. The visibility test stands first because there may be no box between the two, and
        // text() would then be called on null.
        QTRY_VERIFY(visible<QMessageBox>() &&
                    essai::texteAffiche(visible<QMessageBox>()->text()) == u"Aperçu impossible"_s);
        QCOMPARE(essai::texteAffiche(visible<QMessageBox>()->informativeText()),
                 u"Fiche introuvable."_s);
        visible<QMessageBox>()->accept();
        QTRY_VERIFY(e.fini());
        QVERIFY(ouvertures.urls.isEmpty());
        // F001 had already been answered when F002 failed, yet the folder does not exist: files
        // are written only once the whole selection has been obtained.
        QVERIFY(!QDir(QDir::homePath() + u"/Tavorel"_s).exists());
        // F003 is missing from the list because the first failure stops the requests.
        QCOMPARE(codesDemandes(), QStringList({u"F001"_s, u"F002"_s}));
    }

    // An unreadable first PDF no longer stands for the whole join: the others are kept and the
    // missing record named.
    void premierIllisible()
    {
        Ouvertures ouvertures;
        banc.serveur.definir(u"apercuPages"_s, 1);
        // The server answers for F001 with a damaged body rather than an error, so the trouble
        // appears when the PDFs are joined and not when they are fetched.
        banc.serveur.definir(u"apercuAbimes"_s, QJsonArray{u"F001"_s});
        Execution e(u"aperçu"_s, u"📄 Facture"_s, factures(3));
        QTRY_VERIFY(visible<QMessageBox>());
        cliquer(visible<QMessageBox>(), u"Groupé"_s);
        QTRY_VERIFY(visible<QInputDialog>());
        visible<QInputDialog>()->accept();
        QTRY_VERIFY(visible<QMessageBox>() &&
                    essai::texteAffiche(visible<QMessageBox>()->text()) == u"PDF illisible"_s);
        // The missing record is named as its own file would have been, so the user can recognise
        // it.
        QCOMPARE(essai::texteAffiche(visible<QMessageBox>()->informativeText()),
                 u"Absentes du PDF groupé : F-F001-Dupont."_s);
        visible<QMessageBox>()->accept();
        QTRY_VERIFY(e.fini());
        QCOMPARE(ouvertures.urls.size(), 1);
        QCOMPARE(
            pdfEssai::textesPages(lire(ouvertures.urls.first())),
            QStringList({u"Factures F002 Facture page 1"_s, u"Factures F003 Facture page 1"_s}));
    }

    void scriptBientot()
    {
        Ouvertures ouvertures;
        // Two records are selected, yet the first box is the notice itself: the choice between
        // "Groupé" and "Individuels" is never offered on this road.
        Execution e(u"impression"_s, u"Relevé"_s, factures(2));
        QTRY_VERIFY(visible<QMessageBox>());
        QCOMPARE(essai::texteAffiche(visible<QMessageBox>()->text()), u"Relevé"_s);
        QCOMPARE(essai::texteAffiche(visible<QMessageBox>()->informativeText()),
                 u"Exécution « impression » depuis ce poste : bientôt disponible."_s);
        visible<QMessageBox>()->accept();
        QTRY_VERIFY(e.fini());
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    // Local templates: the list of the company printed for is loaded before it is searched; a
    // missing template says so; an empty rendering is refused, never opened.
    void modeleLocal()
    {
        Ouvertures ouvertures;
        banc.serveur.definir(u"modeles"_s, QJsonArray{QJsonObject{{u"id"_s, u"M1"_s},
                                                                  {u"nom"_s, u"Facture claire"_s},
                                                                  {u"table"_s, u"Factures"_s}}});
        QList<qint64> rendus;
        bool vide = false;
        // The function reads "vide" each time it is called, so the test can switch from a good PDF
        // to an empty one without installing another function. Both locals are held by reference
        // and must outlive the three executions.
        ImpressionGroupee::environnement().rendu = [&](qint64, ModeleDoc modele,
                                                       qint64 id) -> QCoro::Task<QByteArray> {
            rendus.append(id);
            co_return vide ? QByteArray()
                           : pdfEssai::pdf({modele.nom + u" "_s + QString::number(id)});
        };

        Execution trouve(u"aperçu"_s, u"🎨 Facture claire"_s, factures(1));
        QTRY_VERIFY(trouve.fini());
        QCOMPARE(rendus, QList<qint64>{101});
        // The company asked for is the 3 that Execution passes to imprimerSelection().
        QCOMPARE(banc.requetes(u"tl/bloc/app|etat"_s).value(0).champ(u"societe"_s), u"3"_s);
        QCOMPARE(pdfEssai::textesPages(lire(ouvertures.urls.value(0))),
                 QStringList{u"Facture claire 101"_s});

        Execution absent(u"impression"_s, u"🎨 Facture sombre"_s, factures(1));
        QTRY_VERIFY(visible<QMessageBox>());
        // The title follows the kind of request: "Impression impossible" here, "Aperçu impossible"
        // for the preview in echecServeur().
        QCOMPARE(essai::texteAffiche(visible<QMessageBox>()->text()), u"Impression impossible"_s);
        QCOMPARE(essai::texteAffiche(visible<QMessageBox>()->informativeText()),
                 u"Modèle introuvable : Facture sombre"_s);
        visible<QMessageBox>()->accept();
        QTRY_VERIFY(absent.fini());

        vide = true;
        Execution videe(u"aperçu"_s, u"🎨 Facture claire"_s, factures(1));
        QTRY_VERIFY(visible<QMessageBox>());
        QCOMPARE(essai::texteAffiche(visible<QMessageBox>()->informativeText()),
                 u"Le PDF n'a pas pu être produit."_s);
        visible<QMessageBox>()->accept();
        QTRY_VERIFY(videe.fini());
        // Still the single URL of the first execution: neither the missing template nor the empty
        // rendering opened anything.
        QCOMPARE(ouvertures.urls.size(), 1);
    }

    // Relies on init() having left the environment without a rendering function. Only the end of
    // the message is compared, so its beginning may change freely.
    void modeleLocalSansRendu()
    {
        Execution e(u"aperçu"_s, u"🎨 Facture claire"_s, factures(1));
        QTRY_VERIFY(visible<QMessageBox>());
        QVERIFY(essai::texteAffiche(visible<QMessageBox>()->informativeText())
                    .endsWith(u"bientôt disponible."_s));
        visible<QMessageBox>()->accept();
        QTRY_VERIFY(e.fini());
    }

    // Printing three records asks nothing but the print dialog (no printer here), one job named
    // after the group.
    void impression()
    {
        // The test needs the dialog that comes up when the machine has no printer. With one
        // installed, real paper could come out.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("une imprimante est installée : l'essai imprimerait");
        Execution e(u"impression"_s, u"📄 Facture"_s, factures(3));
        QTRY_VERIFY(visible<QPrintDialog>());
        QCOMPARE(visible<QPrintDialog>()->printer()->docName(), u"3 factures"_s);
        // All three PDFs have been requested by the time the dialog is visible, so refusing it
        // comes after the downloads.
        QCOMPARE(codesDemandes(), QStringList({u"F001"_s, u"F002"_s, u"F003"_s}));
        visible<QPrintDialog>()->reject();
        QTRY_VERIFY(e.fini());
        // Closing the print dialog is a choice and not a failure: the coroutine ends with no
        // alert.
        QVERIFY(!visible<QMessageBox>());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ImpressionGroupee)
#include "tst_ImpressionGroupee.moc"
