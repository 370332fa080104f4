/*
 * Exercises EtatSaisie, the state behind the report designer, against a test server run by
 * BancApp. Before each test, init resets the server, logs in, chooses company 3, stores three
 * invoices and clears the request journal. The tests then edit a report through the public methods
 * and check three things: the state itself, the requests the server received, and the files handed
 * to the ouvrir and montrer callbacks. Since previews are asked after a delay, most checks on them
 * poll with QTRY macros. Some tests drop the origin or supply field catalogues from memory to work
 * on edits alone.
 */
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "LectureFichiers.h"

#include "BancApp.h"

#include "etats/EtatSaisie.h"
#include "session/AuthViewModel.h"

#include "SessionCourante.h"

#include "EtatService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Serves both to filter the server's journal and to choose which requests a Panne slows down or
// refuses, so the two stay on the same endpoint.
const QString pointEtat = u"tl/bloc/app|etat"_s;

// The date is built from the id, so that record 2 is dated 2024-03-02. The leading zero is fixed,
// hence ids from 1 to 9 only.
QJsonObject fiche(int id, const QString &numero, const QString &client, double montant)
{
    return {{u"Id"_s, id}, {u"Numéro"_s, numero}, {u"Client"_s, client}, {u"Montant HT"_s, montant},
            {u"Date"_s, u"2024-03-0%1"_s.arg(id)}};
}

// The field catalogues of a test, held in memory: the state's edits need no server.
ArbreEtat::Source catalogues(QHash<QString, QList<ChampEtat>> champs)
{
    ArbreEtat::Source s;
    // The hash is captured by value and so lives as long as the Source. A table it does not hold
    // gives an empty list of fields, not a failure.
    s.champs = [champs](QString table, qint64) -> QCoro::Task<QList<ChampEtat>> { co_return champs.value(table); };
    s.formules = [](const QString &, qint64) { return QList<FormuleEtat>(); };
    s.sousChamps = [](QString, qint64) -> QCoro::Task<QList<SousChamp>> { co_return {}; };
    return s;
}

// "A B- C" (a hidden column ends with "-") and "A↑ C↓[1100]" (a separator's four flags).
QString colonnesTexte(const EtatSpec &e, const QHash<QString, QString> &noms)
{
    // Ids are random, so the names given by the test stand in for them. With B hidden among three
    // columns the result is "A B- C".
    QStringList r;
    for (const ColonneEtat &c : e.colonnes)
        r.append(noms.value(c.id) + (c.visible ? QString() : u"-"_s));
    return r.join(u' ');
}

QString trisTexte(const EtatSpec &e, const QHash<QString, QString> &noms)
{
    // The flags come in the order entete, pied, suite, saut: a descending sort on C whose
    // separator has a heading and a footing gives "C↓[1100]".
    QStringList r;
    for (const TriEtat &t : e.tris) {
        QString x = noms.value(t.colonne) + (t.desc ? u"↓"_s : u"↑"_s);
        if (t.separateur)
            x += u"[%1%2%3%4]"_s.arg(int(t.separateur->entete)).arg(int(t.separateur->pied))
                     .arg(int(t.separateur->suite)).arg(int(t.separateur->saut));
        r.append(x);
    }
    return r.join(u' ');
}

} // namespace

// The designer's state against the test server: stored reports, saving while edits go on,
// the preview's debounce, exports of all rows.
class tst_EtatSaisie : public QObject
{
    Q_OBJECT

    BancApp banc;
    // The session the states are opened under: company 3 as the login chose it.
    std::unique_ptr<AuthViewModel> auth;
    // Shared by all the tests and not emptied by init. The tests that check export names therefore
    // use different report names, since a file already there makes the next one of that name take
    // a number.
    QTemporaryDir telechargements;
    // The files passed to ouvrir in the current test; PDF exports arrive here.
    QList<QUrl> ouverts;
    // The paths passed to montrer in the current test; CSV and XLSX exports arrive here.
    QStringList montres;
    // What ouvrir answers. Set to false, it plays a machine without a PDF viewer.
    bool visionneuse = true;

    // Gives a fresh copy that a test may alter before it builds its EtatSaisie. The callbacks hold
    // this and read the fields when called, so changing visionneuse later still takes effect.
    EtatSaisie::Environnement environnement()
    {
        EtatSaisie::Environnement e;
        e.origine = OrigineFiche::courante(*auth);
        e.monnaie = [] { return FormatMonnaie::parDefaut(); };
        e.ouvrir = [this](const QUrl &u) { ouverts.append(u); return visionneuse; };
        e.montrer = [this](const QString &c) { montres.append(c); };
        e.dossierExports = [this] { return telechargements.path(); };
        e.confirmerSuppression = [](QString) -> QCoro::Task<bool> { co_return true; };
        // A short delay keeps the tests quick, yet changes made in a row without returning to the
        // event loop still fall within one wait.
        e.delaiApercuMs = 30;
        return e;
    }

    // Counts the "donnees" requests since the journal was last cleared. Exports send that action
    // too, so a test that exports must take a count beforehand.
    qsizetype requetesDonnees() const
    {
        qsizetype n = 0;
        for (const auto &r : banc.requetes(pointEtat))
            n += r.champ(u"action"_s) == u"donnees"_s;
        return n;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        // The order matters: the bench is reset before logging in, the company is chosen on the
        // new AuthViewModel before any test calls environnement(), which takes its origin from it,
        // and the journal is cleared last so that the login's requests do not enter the counts.
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        auth = std::make_unique<AuthViewModel>();
        auth->setServeur(banc.serveur.adresse());
        auth->choisirSociete({3, u"Velcour SARL"_s});
        banc.serveur.definir(u"fiches"_s, QJsonObject{{u"Factures"_s, QJsonArray{
            fiche(1, u"F1"_s, u"Durand"_s, 100), fiche(2, u"F2"_s, u"Durand"_s, 250),
            fiche(3, u"F3"_s, u"Martin"_s, 400)}}});
        banc.serveur.effacerJournal();
        ouverts.clear();
        montres.clear();
        visionneuse = true;
    }

    void ouvrirUnEtatStocke()
    {
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        e.nom = u"Relevé"_s;
        e.colonnes = {ColonneEtat::nouvelle({u"Numéro"_s}, u"Numéro"_s, u"texte"_s)};
        // The report is stored through the service, not through an EtatSaisie, so the opening
        // below can only find it on the server.
        const Origine origine = SessionCourante::shared().origineDe(3).value_or(Origine{});
        QVERIFY(essai::attendre(EtatService::shared().enregistrer(origine, e)).reussi());
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, e.id}, environnement());
        QVERIFY(essai::attendre(s.ouvrir()).reussi());
        QCOMPARE(s.etat().nom, u"Relevé"_s);
        QVERIFY(!s.estModifie() && s.estStocke());
        // Its preview comes once the delay has run.
        QTRY_VERIFY(s.donnees().has_value());
        // One line per invoice: with no grouping there are no heading lines among them.
        QCOMPARE(s.lignes().size(), 3);

        // An id the server does not know is no error: the window opens on a new report with the
        // default name, which cannot be saved yet.
        EtatSaisie inconnu(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, u"absent"_s}, environnement());
        QVERIFY(essai::attendre(inconnu.ouvrir()).reussi());
        QCOMPARE(inconnu.etat().nom, u"Nouvel état"_s);
        QVERIFY(!inconnu.enregistrable());
    }

    // Away from the company it was opened in, the preview is not asked and the rows shown stay;
    // back there it is asked for the edits made meanwhile.
    void apercuHorsDeSonOrigine()
    {
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        QTRY_VERIFY(s.donnees().has_value());
        // The baseline of the test: one preview under company 3. The counts below are measured
        // against it.
        QCOMPARE(requetesDonnees(), 1);
        auth->choisirSociete({5, u"Durand Négoce"_s});
        s.basculerColonne({u"Client"_s}, u"texte"_s);
        // Called directly, without waiting for the delay. The task succeeds but sends nothing, so
        // the count stays at 1, the three rows stay and no error is set.
        QVERIFY(essai::attendre(s.chargerApercu()).reussi());
        QCOMPARE(requetesDonnees(), 1);
        QCOMPARE(s.lignes().size(), 3);
        QVERIFY(!s.erreur());

        auth->choisirSociete({3, u"Velcour SARL"_s});
        // Nothing here asks for the preview: choosing company 3 again is what triggers the second
        // request.
        QTRY_COMPARE(requetesDonnees(), 2);
        QTRY_VERIFY(!s.chargement());
        const RequeteRecue envoi = banc.requetes(pointEtat).last();
        QCOMPARE(envoi.champ(u"societe"_s), u"3"_s);
        const QJsonObject etat = QJsonDocument::fromJson(envoi.champ(u"etat"_s).toUtf8()).object();
        // Two columns show that the request carries Client, added while the other company was
        // chosen, and not just the definition of the first preview.
        QCOMPARE(etat.value(u"colonnes"_s).toArray().size(), 2);
    }

    // The last column removed while a preview runs: the busy mark goes off.
    void derniereColonneRetireePendantLApercu()
    {
        Panne lente;
        lente.point = pointEtat;
        lente.action = u"donnees"_s;
        // The reply is held back for 400 ms, long enough to see the busy mark and remove the
        // column before the data arrives.
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        QTRY_VERIFY(s.chargement());
        // A second toggle of the same path removes the column. With none left there is nothing to
        // ask for, so the state has to clear chargement itself.
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        QVERIFY(s.etat().colonnes.isEmpty());
        QTRY_VERIFY(!s.chargement());
        QVERIFY(!s.donnees());
    }

    // Several quick changes ask once; a title change does not ask; a separator raises the limit.
    void apercuRetarde()
    {
        // The window starts from a list showing records 1 and 2, so two of the server's three rows
        // are expected.
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {1, 2}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        s.basculerColonne({u"Client"_s}, u"texte"_s);
        s.basculerColonne({u"Montant HT"_s}, u"nombre"_s);
        // The three toggles run without returning to the event loop, so the delay restarts and a
        // single request goes out, with all three columns.
        QTRY_COMPARE(requetesDonnees(), 1);
        QTRY_VERIFY(s.donnees().has_value());
        QCOMPARE(s.donnees()->lignes.size(), 2); // the displayed list's ids
        EtatSpec e = s.etat();
        e.colonnes[0].titre = u"N°"_s;
        s.modifier(e);
        // The rows already received are still laid out with their three cells after the new title.
        QCOMPARE(s.lignes().first().textes.size(), 3);
        s.grouper(e.colonnes[1].id);
        // The total is 2, one for the columns and one for the grouping. Had the title change asked
        // as well, it would end at 3.
        QTRY_COMPARE(requetesDonnees(), 2);
        const QJsonObject envoye = QJsonDocument::fromJson(
            banc.requetes(pointEtat).last().champ(u"etat"_s).toUtf8()).object();
        QCOMPARE(envoye.value(u"limite"_s).toInt(), 500);
        // With rows grouped by client, the first line is the heading of the first group and no
        // longer an invoice.
        QTRY_COMPARE(s.lignes().first().genre, LigneEtat::Genre::entete);
        QCOMPARE(requetesDonnees(), 2);
    }

    // An edit made while the save awaits its reply stays, modified, and the window is not
    // closed by that save.
    void editionPendantEnregistrement()
    {
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        Panne lente;
        lente.point = pointEtat;
        lente.action = u"enregistrer"_s;
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        QSignalSpy fermeture(&s, &EtatSaisie::fermetureDemandee);
        // The first argument asks for a copy, the second for closing the window afterwards. The
        // task is started but not awaited, so the edit below lands while the server is still
        // holding its reply.
        auto tache = s.enregistrer(false, true);
        EtatSpec e = s.etat();
        e.nom = u"Renommé pendant l'envoi"_s;
        s.modifier(e);
        const auto r = essai::attendre(std::move(tache));
        QVERIFY(r.reussi());
        // The value tells whether the window may close. It is false here although the save itself
        // succeeded, because closing would lose the new name.
        QCOMPARE(*r.valeur, false);
        QCOMPARE(s.etat().nom, u"Renommé pendant l'envoi"_s);
        QVERIFY(s.estModifie());
        QVERIFY(s.enregistre().has_value());
        // The saved version is the one that was sent, under its old name. The difference from the
        // current report is what keeps estModifie true.
        QCOMPARE(s.enregistre()->nom, u"Nouvel état"_s);
        QCOMPARE(fermeture.size(), 0);

        // Saved again without edits: the server's copy (with its stamps) is taken back, and
        // the window may close.
        const auto encore = essai::attendre(s.enregistrer(false, true));
        QCOMPARE(*encore.valeur, true);
        QVERIFY(!s.estModifie());
        // The author was never set by the test, so its presence shows that the server's copy
        // replaced the local one.
        QVERIFY(s.etat().auteur.has_value());
        QCOMPARE(fermeture.size(), 1);
    }

    // Follows one report through a copy, a deletion and a refused save. Deleting removes it from
    // the server but not from the window, where it goes on as an unsaved report under a new id.
    void copierEtSupprimer()
    {
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        QVERIFY(essai::attendre(s.enregistrer(true, false)).reussi());
        QCOMPARE(s.etat().nom, u"Copie de Nouvel état"_s);
        QVERIFY(s.estStocke());
        const QString id = s.etat().id;
        QVERIFY(essai::attendre(s.supprimer()).reussi());
        QVERIFY(!s.estStocke());
        // With the old id kept, a later save would pass for an update of the deleted report.
        QVERIFY(s.etat().id != id);
        QVERIFY(s.estModifie());
        Panne refus;
        refus.point = pointEtat;
        refus.action = u"enregistrer"_s;
        refus.erreur = u"Refusé"_s;
        banc.serveur.panne(refus);
        // A refusal by the server does not fail the task: it ends normally and the message is left
        // in erreur(). A caller that looks only at the task would miss it.
        QVERIFY(essai::attendre(s.enregistrer(false, false)).reussi());
        QVERIFY2(s.erreur().value_or(QString()).contains(u"Refusé"_s), qPrintable(s.erreur().value_or(QString())));
        QVERIFY(s.estModifie());
    }

    void exports()
    {
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, environnement());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        s.basculerColonne({u"Montant HT"_s}, u"nombre"_s);
        EtatSpec e = s.etat();
        // The slash and the colon cannot stand in file names everywhere. Each becomes a hyphen, so
        // the files are named "Ventes 2024-2025- clients".
        e.nom = u"Ventes 2024/2025: clients"_s;
        s.modifier(e);
        // Drops what came before, so that the requests examined below date from the export
        // onwards.
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::pdf)).reussi());
        QVERIFY2(!s.erreur(), qPrintable(s.erreur().value_or(QString())));
        // Every row, whatever the preview shows.
        bool tout = false;
        // A limit of 0 asks for every row. The default of -1 keeps a request without any "limite"
        // from counting as 0. A preview may be in the journal too, so one matching request is
        // enough.
        for (const auto &r : banc.requetes(pointEtat))
            tout = tout || (r.champ(u"action"_s) == u"donnees"_s
                            && QJsonDocument::fromJson(r.champ(u"etat"_s).toUtf8()).object()
                                       .value(u"limite"_s).toInt(-1) == 0);
        QVERIFY(tout);
        // The PDF goes to the private folder of the run, never to the shared one.
        QCOMPARE(ouverts.size(), 1);
        const QString pdf = ouverts.first().toLocalFile();
        QVERIFY(pdf.endsWith(u"/Ventes 2024-2025- clients.pdf"_s));
        // The file must not lie directly in the system's temporary folder, and its own folder must
        // give neither the group nor others the right to read.
        QVERIFY(!pdf.startsWith(QDir::tempPath() + u"/Ventes"_s));
        QCOMPARE(QFileInfo(QFileInfo(pdf).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QCOMPARE(LectureFichiers::pagesPDF(pdf), 1);
        QVERIFY(LectureFichiers::textePDF(pdf).contains(u"F3"_s));

        // The same export twice: the second file takes the number 2 and the first is left in
        // place.
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::csv)).reussi());
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::csv)).reussi());
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::xlsx)).reussi());
        QCOMPARE(montres, (QStringList{telechargements.filePath(u"Ventes 2024-2025- clients.csv"_s),
                                       telechargements.filePath(u"Ventes 2024-2025- clients 2.csv"_s),
                                       telechargements.filePath(u"Ventes 2024-2025- clients.xlsx"_s)}));
        const QJsonObject x = LectureFichiers::lireXLSX(montres.last());
        // Row 1 holds the headings and rows 2 to 4 the invoices, so B4 is the amount of the third
        // one, 400.
        QCOMPARE(x.value(u"cellules"_s).toObject().value(u"B4"_s).toObject().value(u"v"_s).toDouble(), 400.0);

        // No viewer: the message names the file.
        visionneuse = false;
        // The PDF is made all the same; only opening it fails, and the message has to let the user
        // find the file.
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::pdf)).reussi());
        QVERIFY(s.erreur().value_or(QString()).contains(u"clients.pdf"_s));
    }

    // An export lays out the rows with the definition of its press: columns unticked and a
    // filter added while its rows are on their way change nothing of the file.
    void exportPendantUneEdition_data()
    {
        QTest::addColumn<EtatSaisie::Format>("format");
        QTest::newRow("CSV") << EtatSaisie::Format::csv;
        QTest::newRow("XLSX") << EtatSaisie::Format::xlsx;
        QTest::newRow("PDF") << EtatSaisie::Format::pdf;
    }
    void exportPendantUneEdition()
    {
        QFETCH(EtatSaisie::Format, format);
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}},
                     environnement());
        s.basculerColonne({u"Id"_s}, u"nombre"_s);
        s.basculerColonne({u"Client"_s}, u"texte"_s);
        s.basculerColonne({u"Montant HT"_s}, u"nombre"_s);
        EtatSpec e = s.etat();
        e.nom = u"Instantané"_s;
        s.modifier(e);
        // The preview of the columns has to be over before the count is taken and the server
        // slowed, or its request could be mistaken for the export's.
        QTRY_VERIFY(s.donnees().has_value());
        const qsizetype avant = requetesDonnees();
        Panne lente;
        lente.point = pointEtat;
        lente.action = u"donnees"_s;
        lente.delaiMs = essai::delaiEchelle(800);
        banc.serveur.panne(lente);
        auto resultat = std::make_shared<essai::Resultat<void>>();
        // The export is started without blocking, and resultat records when it ends. Both the
        // state and the server go on working while the QTRY macros run the event loop.
        auto tache = essai::detail::enveloppe<void>(s.exporter(format), resultat);
        // Wait until the export's request has reached the server: only then do the edits below
        // fall between the request and its reply.
        QTRY_COMPARE(requetesDonnees(), avant + 1);
        e = s.etat();
        e.colonnes[0].visible = false;
        e.colonnes[1].visible = false;
        // Applied to the file, this filter would drop the first invoice, whose amount is 100, and
        // the hidden columns would leave the amount alone.
        e.filtres = {{u"1"_s, e.colonnes[2].id, u">"_s, u"150"_s}};
        s.modifier(e);
        QTRY_VERIFY_WITH_TIMEOUT(resultat->fini, essai::delaiEchelle(10000));
        QVERIFY2(!s.erreur() || format == EtatSaisie::Format::pdf,
                 qPrintable(s.erreur().value_or(QString())));
        if (format == EtatSaisie::Format::csv) {
            QCOMPARE(montres.size(), 1);
            QFile f(montres.first());
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The byte order mark at the head of the file is removed, otherwise the first line
            // would not start with "Id".
            const QStringList lignes = QString::fromUtf8(f.readAll())
                                           .remove(QChar(0xFEFF))
                                           .split(u'\n', Qt::SkipEmptyParts);
            // One line of headings and three invoices: neither the filter nor the hidden columns
            // reached the file.
            QCOMPARE(lignes.size(), 4);
            QVERIFY2(lignes[0].startsWith(u"Id;Client;Montant HT"_s), qPrintable(lignes[0]));
            QVERIFY2(lignes[1].startsWith(u"1;Durand;100"_s), qPrintable(lignes[1]));
            QVERIFY2(lignes[3].startsWith(u"3;Martin;400"_s), qPrintable(lignes[3]));
        } else if (format == EtatSaisie::Format::xlsx) {
            QCOMPARE(montres.size(), 1);
            const QJsonObject cellules =
                LectureFichiers::lireXLSX(montres.first()).value(u"cellules"_s).toObject();
            // If Id and Client had been left out, the amounts would stand in column A and these
            // three cells would not match.
            QCOMPARE(cellules.value(u"A1"_s).toObject().value(u"v"_s).toString(), u"Id"_s);
            QCOMPARE(cellules.value(u"B2"_s).toObject().value(u"v"_s).toString(), u"Durand"_s);
            QCOMPARE(cellules.value(u"C4"_s).toObject().value(u"v"_s).toDouble(), 400.0);
        } else {
            QCOMPARE(ouverts.size(), 1);
            const QString texte = LectureFichiers::textePDF(ouverts.first().toLocalFile());
            QVERIFY2(texte.contains(u"Martin"_s) && texte.contains(u"Durand"_s), qPrintable(texte));
            // The filters are part of the report's subtitle, so the new condition could reach the
            // PDF as text even with the right rows.
            QVERIFY2(!texte.contains(u"> 150"_s), qPrintable(texte));
        }
    }

    // A PDF that cannot be made is a failure: nothing is written or opened.
    void pdfImpossible()
    {
        auto env = environnement();
        // Stands in for the PDF writer and returns no bytes, which is how it reports a failure.
        env.pdf = [](const ExportEtat::Contenu &) { return std::optional<QByteArray>(); };
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, env);
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        EtatSpec e = s.etat();
        e.nom = u"Jamais écrit"_s;
        s.modifier(e);
        QVERIFY(essai::attendre(s.exporter(EtatSaisie::Format::pdf)).reussi());
        QVERIFY(s.erreur().value_or(QString()).startsWith(u"Export impossible"_s));
        QVERIFY(ouverts.isEmpty());
        // No path is kept either, so nothing can offer to open a file that was not made.
        QVERIFY(s.dernierFichier().isEmpty());
        QVERIFY(!s.exportEnCours());
        // The preview asked meanwhile ends before the next test resets the session, and its
        // success leaves the export's failure shown.
        QTRY_VERIFY(s.donnees().has_value());
        QVERIFY(s.erreur().value_or(QString()).startsWith(u"Export impossible"_s));
    }

    // The zones' edits, one sequence per row: "trier A 1; grouper B; …" on columns A, B, C.
    void editionsDesZones_data()
    {
        QTest::addColumn<QString>("operations");
        QTest::addColumn<QString>("colonnes");
        QTest::addColumn<QString>("tris");
        // A column is put before the one it is dropped on: A moved onto C gives "B A C", and C
        // moved onto A gives "C A B".
        QTest::newRow("premier sur troisième") << u"deplacer A C"_s << u"B A C"_s << QString();
        QTest::newRow("troisième sur premier") << u"deplacer C A"_s << u"C A B"_s << QString();
        QTest::newRow("sur soi-même") << u"deplacer A A"_s << u"A B C"_s << QString();
        QTest::newRow("inconnue") << u"deplacer X A"_s << u"A B C"_s << QString();
        // Sorting a column that is already sorted changes its direction and adds no second sort.
        QTest::newRow("tri puis sens") << u"trier B 1; trier B 0"_s << u"A B C"_s << u"B↑"_s;
        // The order of the sorts decides how rows are grouped, so a new direction for A leaves it
        // ahead of B, and B keeps its separator.
        QTest::newRow("sens en place") << u"trier A 0; grouper B; trier A 1"_s << u"A B C"_s << u"A↓ B↑[1100]"_s;
        // Grouping a sorted column adds a separator to the sort in place, with its direction kept.
        // The default separator has a heading and a footing, hence 1100.
        QTest::newRow("regrouper un tri") << u"trier A 1; grouper A"_s << u"A B C"_s << u"A↓[1100]"_s;
        QTest::newRow("regrouper à la fin") << u"trier A 0; grouper C"_s << u"A B C"_s << u"A↑ C↑[1100]"_s;
        // X is no column of the report; reversing it must change nothing.
        QTest::newRow("inverser") << u"trier C 0; inverser C; inverser X"_s << u"A B C"_s << u"C↓"_s;
        QTest::newRow("retirer tri") << u"trier A 0; trier B 0; retirerTri A"_s << u"A B C"_s << u"B↑"_s;
        QTest::newRow("masquer, afficher") << u"visible B; visible C; visible C"_s << u"A B- C"_s << QString();
        // A column removed takes its sort along, since a sort on an id no longer in the report
        // would have nothing to act on.
        QTest::newRow("retirer la colonne") << u"trier B 0; grouper A; basculer B"_s << u"A C"_s << u"A↑[1100]"_s;
    }
    void editionsDesZones()
    {
        QFETCH(QString, operations);
        QFETCH(QString, colonnes);
        QFETCH(QString, tris);
        auto env = environnement();
        env.origine.reset();
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, env);
        QHash<QString, QString> noms;
        QHash<QString, QString> ids;
        // Ids are made when a column is added, so they are read back from the last column each
        // time. The two tables translate names to ids for the operations and ids to names for the
        // results.
        for (const QString &n : {u"A"_s, u"B"_s, u"C"_s}) {
            s.basculerColonne({n}, u"texte"_s);
            noms.insert(s.etat().colonnes.last().id, n);
            ids.insert(n, s.etat().colonnes.last().id);
        }
        for (const QString &op : operations.split(u"; "_s)) {
            const QStringList m = op.split(u' ');
            // A name without an id, such as X, is passed as it stands, which gives the methods an
            // unknown id to deal with.
            const QString id = ids.value(m[1], m[1]);
            // The return value is checked as well: true only when the column exists and is dropped
            // on another one.
            if (m[0] == u"deplacer")
                QCOMPARE(s.deplacerColonne(id, ids.value(m[2])), m[1] != m[2] && ids.contains(m[1]));
            else if (m[0] == u"trier")
                s.trier(id, m[2] == u"1");
            else if (m[0] == u"grouper")
                s.grouper(id);
            else if (m[0] == u"inverser")
                s.inverserSens(id);
            else if (m[0] == u"retirerTri")
                s.retirerTri(id);
            else if (m[0] == u"visible")
                s.basculerVisible(id);
            else if (m[0] == u"basculer")
                s.basculerColonne({m[1]}, u"texte"_s);
        }
        QCOMPARE(colonnesTexte(s.etat(), noms), colonnes);
        QCOMPARE(trisTexte(s.etat(), noms), tris);
    }

    // A ticked field is titled from the tree and selected; unticking the selected column clears
    // the selection, unticking another keeps it.
    void colonneCocheeEtChoisie()
    {
        auto env = environnement();
        // The base table has one field, a link to Répertoire, and Ville is found only on the far
        // side of it. The path "Id Client", "Ville" therefore crosses the link.
        env.sourceArbre = catalogues({{u"Factures"_s, {ChampEtat{u"Id Client"_s, u"entier"_s, ChampEtat::Lien{u"Répertoire"_s, u"Id"_s}}}},
                                      {u"Répertoire"_s, {ChampEtat{u"Ville"_s, u"texte"_s, {}}}}});
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, env);
        QVERIFY(essai::attendre(s.ouvrir()).reussi());
        // The linked table is already loaded once ouvrir has ended; the title checked below relies
        // on it.
        QVERIFY(s.arbre().estChargee(u"Répertoire"_s));
        s.basculerColonne({u"Id Client"_s, u"Ville"_s}, u"texte"_s);
        // The link's "Id " prefix is dropped, and the parts of the path are joined into one title.
        QCOMPARE(s.etat().colonnes.last().titre, u"Client › Ville"_s);
        const QString ville = s.etat().colonnes.last().id;
        QCOMPARE(s.choisie(), ville);
        s.basculerColonne({u"Total"_s}, u"nombre"_s);
        // Total was ticked last and is the selected column, so unticking Ville leaves the
        // selection alone. Unticking Total below empties it.
        s.basculerColonne({u"Id Client"_s, u"Ville"_s}, u"texte"_s);
        QVERIFY(!s.choisie().isEmpty());
        s.basculerColonne({u"Total"_s}, u"nombre"_s);
        QVERIFY(s.choisie().isEmpty());
        QVERIFY(!s.estCoche({u"Total"_s}));
    }

    void periodes()
    {
        auto env = environnement();
        env.origine.reset();
        // With today fixed at 15 February 2026, last month is January 2026, last year is 2025 and
        // last quarter runs from October to December 2025.
        env.aujourdhui = [] { return QDate(2026, 2, 15); };
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, env);
        // No date column and no field tree: nothing to limit.
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        s.ajouterPeriode(PeriodeListe::mois(-1));
        QVERIFY(s.etat().filtres.isEmpty());

        env.sourceArbre = catalogues({{u"Factures"_s, {ChampEtat{u"Modification"_s, u"date"_s, {}},
                                                       ChampEtat{u"Date"_s, u"date"_s, {}}}},
                                      {u"Vide"_s, {ChampEtat{u"Modification"_s, u"date"_s, {}}}}});
        EtatSaisie p(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, {}}, env);
        // There is no origin in this environment and ouvrir is not called, so the tree is given a
        // company and loaded by hand.
        p.arbre().definirSociete(1);
        QVERIFY(essai::attendre(p.arbre().charger(u"Factures"_s)).reussi());
        p.basculerColonne({u"Numéro"_s}, u"texte"_s);
        // "Modification" comes first in the catalogue and is a date as well, but it is passed over
        // in favour of "Date".
        QCOMPARE(p.champDateBase(), std::optional<QString>(u"Date"_s));
        // First time: the base date field as a hidden column, the selection left alone.
        const QString numero = p.choisie();
        p.ajouterPeriode(PeriodeListe::mois(-1));
        QCOMPARE(p.etat().colonnes.size(), 2);
        const ColonneEtat date = p.etat().colonnes[1];
        QCOMPARE(date.chemin, QStringList{u"Date"_s});
        QVERIFY(!date.visible);
        QCOMPARE(p.choisie(), numero);
        // A period is two conditions on the same column, its first day and its last day.
        QCOMPARE(p.etat().filtres.size(), 2);
        QCOMPARE(p.etat().filtres[0].op, u">="_s);
        QCOMPARE(p.etat().filtres[0].valeur, u"2026-01-01"_s);
        QCOMPARE(p.etat().filtres[1].valeur, u"2026-01-31"_s);
        QCOMPARE(EtatSaisie::texteFiltre(p.etat(), p.etat().filtres[0]), u"Date ≥ 1 janv. 2026"_s);
        // Again: the same column; an "=" condition goes, a "nonvide" one stays.
        EtatSpec e = p.etat();
        // An equality on one day would contradict the new period and leave no rows, while
        // "nonvide" agrees with any period.
        e.filtres.append({u"egal"_s, date.id, u"="_s, u"2025-06-01"_s});
        e.filtres.append({u"nv"_s, date.id, u"nonvide"_s, QString()});
        p.modifier(e);
        p.ajouterPeriode(PeriodeListe::annee(-1));
        QCOMPARE(p.etat().colonnes.size(), 2);
        // There were four conditions: two bounds, the equality and "nonvide". The old bounds and
        // the equality go and two new bounds come, so "nonvide" is now first with the bounds after
        // it.
        QCOMPARE(p.etat().filtres.size(), 3);
        QCOMPARE(p.etat().filtres[0].id, u"nv"_s);
        QCOMPARE(p.etat().filtres[1].valeur, u"2025-01-01"_s);
        QCOMPARE(p.etat().filtres[2].valeur, u"2025-12-31"_s);
        // A selected date column wins over the first one.
        p.basculerColonne({u"Échéance"_s}, u"date"_s);
        p.ajouterPeriode(PeriodeListe::trimestre(-1));
        QCOMPARE(p.etat().filtres.last().colonne, p.choisie());
        QCOMPARE(p.etat().filtres.last().valeur, u"2025-12-31"_s);

        // Only "Modification": no period.
        EtatSaisie v(FenetreEtat{QUuid::createUuid(), u"Vide"_s, u"Vide"_s, {}, {}}, env);
        v.arbre().definirSociete(1);
        QVERIFY(essai::attendre(v.arbre().charger(u"Vide"_s)).reussi());
        // With neither a usable field nor a date column there is nothing to put a period on.
        QVERIFY(!v.champDateBase() && !v.colonneDate());
    }

    void changementDeTable()
    {
        auto env = environnement();
        env.origine.reset();
        QStringList questions;
        bool abandonner = false;
        // Notes each question asked and answers with the current value of abandonner, so the test
        // can refuse first and accept later. The name is taken by value because it is used inside
        // a coroutine.
        env.confirmerAbandon = [&](QString nom) -> QCoro::Task<bool> {
            questions.append(nom);
            co_return abandonner;
        };
        UtilisateurSession u;
        u.onglets = {u"Factures"_s, u"Répertoire"_s, u"Comptabilité"_s, u"Devis"_s};
        env.utilisateur = [u] { return std::optional(u); };
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Stocks"_s, u"Stocks"_s, {}, {}}, env);
        const QStringList tables = s.tablesProposees();
        // The report's own table comes first although it is not among the user's tabs; without it
        // the list could not show the current choice.
        QCOMPARE(tables.first(), u"Stocks"_s);
        QVERIFY(tables.contains(u"Factures"_s) && tables.contains(u"Répertoire"_s));
        // A tab of the user's is not enough: Comptabilité is one of them and is still not offered.
        QVERIFY(!tables.contains(u"Comptabilité"_s));
        // Without columns: no question.
        QVERIFY(essai::attendre(s.changerTable(u"Factures"_s)).reussi());
        QCOMPARE(s.etat().base, u"Factures"_s);
        QVERIFY(questions.isEmpty());
        s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        QVERIFY(essai::attendre(s.changerTable(u"Devis"_s)).reussi());
        QCOMPARE(questions, QStringList{u"Nouvel état"_s});
        // The question was answered no, so the table stays.
        QCOMPARE(s.etat().base, u"Factures"_s);
        abandonner = true;
        // The table asked for is the one in place. Once accepted, the change still starts over:
        // the base is the same, but the columns and the selection are emptied.
        QVERIFY(essai::attendre(s.changerTable(u"Factures"_s)).reussi());
        QCOMPARE(s.etat().base, u"Factures"_s);
        QVERIFY(s.etat().colonnes.isEmpty() && s.choisie().isEmpty());
    }

    void legendes_data()
    {
        QTest::addColumn<qint64>("nombre");
        QTest::addColumn<qsizetype>("recues");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("aucune") << qint64(0) << qsizetype(0) << u"0 ligne"_s;
        QTest::newRow("une") << qint64(1) << qsizetype(1) << u"1 ligne"_s;
        QTest::newRow("deux") << qint64(2) << qsizetype(2) << u"2 lignes"_s;
        // When fewer rows were received than exist, the legend gives both numbers; otherwise only
        // the total. One row, like none, takes the singular.
        QTest::newRow("aperçu") << qint64(1240) << qsizetype(50) << u"1240 lignes — aperçu des 50 premières"_s;
    }
    void legendes()
    {
        QFETCH(qint64, nombre);
        QFETCH(qsizetype, recues);
        QFETCH(QString, attendu);
        QCOMPARE(EtatSaisie::legendeApercu(nombre, recues), attendu);
    }

    void sousTitreEtFiltres()
    {
        // Twelve ids are passed to the window, and the subtitle counts the entries of the list,
        // even though they are all the same here.
        EtatSaisie s(FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s,
                                 QList<qint64>(12, 1), {}}, environnement());
        s.basculerColonne({u"Ville"_s}, u"texte"_s);
        s.basculerColonne({u"Montant"_s}, u"nombre"_s);
        s.basculerColonne({u"Date"_s}, u"date"_s);
        EtatSpec e = s.etat();
        e.filtres = {{u"1"_s, e.colonnes[0].id, u"contient"_s, u"Paris"_s},
                     {u"2"_s, e.colonnes[1].id, u">"_s, u"100"_s},
                     {u"3"_s, e.colonnes[2].id, u"="_s, u"2024-03-01"_s}};
        s.modifier(e);
        // The parts are joined with a middle dot. Conditions are put in words by the column's
        // kind: "=" on a date reads "est", followed by the day written out.
        QCOMPARE(s.sousTitre(), u"Liste affichée (12 fiches) · Ville contient Paris · Montant > 100 · Date est 1 mars 2024"_s);
        // The report no longer starts from the displayed list, so the subtitle opens with the
        // table's name in its place.
        s.definirDepuisListe(false);
        QVERIFY(s.sousTitre().startsWith(u"Factures · "_s));
        // The same condition on a yes/no column: the value "0" has to read "non", which shows that
        // the wording follows the column's kind and not the look of the value.
        e.colonnes[2].genre = u"booleen"_s;
        e.filtres[2].valeur = u"0"_s;
        s.modifier(e);
        QVERIFY(s.sousTitre().endsWith(u"Date est non"_s));
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_EtatSaisie)
#include "tst_EtatSaisie.moc"
