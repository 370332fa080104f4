// Exercises the bank state without a window: periods, filters, sorting, changes, receipts, uploads
// and exports. etat() builds a loaded state whose callbacks record opened files and supply a save
// path, and the tests compare its lists and messages with the requests logged by the server.
// Delays and refusals set on the server open the moments where a company switch or a second action
// has to be handled. The definition below has to come before the qpdf headers, which read it to do
// without their old PointerHolder type in favour of std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4

#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "EnvoisBanque.h"
#include "ReponsesClient.h"
#include "banque/EtatBanque.h"
#include "banque/ExportsBanque.h"
#include "commun/DossierPrive.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include "APIError.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <clocale>

namespace tst_EtatBanque_ns {

using namespace Qt::StringLiterals;

namespace {

// The bank's entry in the server's log, used to aim a delay or a refusal at its requests.
const QString point = u"tl/bloc/app|banque"_s;

// Makes a PDF with the given number of pages, each bearing its number. A QPdfWriter already starts
// on a first page, so newPage() is called only from the second on: 3 pages take two calls. The
// inner block destroys the painter and then the writer, which completes the document before its
// bytes are read.
QByteArray pdf(int pages)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    {
        QPdfWriter w(&b);
        QPainter p(&w);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                w.newPage();
            p.drawText(100, 100, u"Page %1"_s.arg(i + 1));
        }
    }
    return b.data();
}

QByteArray pdfProtege()
{
    // qpdf reads this buffer in place instead of copying it, so it is declared first and outlives
    // the QPDF object.
    const QByteArray clair = pdf(1);
    QPDF q;
    q.processMemoryFile("clair", clair.constData(), size_t(clair.size()));
    QPDFWriter w(q);
    w.setOutputMemory();
    // With a user password set, the document cannot be opened without one; this is what the export
    // has to detect.
    w.setR6EncryptionParameters("secret", "secret", true, true, true, true, true, true,
                                qpdf_r3p_full, true);
    w.write();
    // The buffer exists only once write() has run. Its bytes are copied into the QByteArray before
    // the shared pointer lets go of them.
    const auto tampon = w.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(tampon->getBuffer()),
                      qsizetype(tampon->getSize()));
}

// Runs a program and returns its standard output, blocking for up to 30 seconds. A program that
// cannot start gives an empty text, so the caller's search for an expected phrase fails.
QString sortie(const QString &programme, const QStringList &arguments)
{
    QProcess p;
    p.start(programme, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestEtatBanque : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    QTemporaryDir dossier;
    // Paths the state asked to open; nothing is really opened.
    QStringList ouverts;
    // The path handed back when the state asks where to save; init() clears it, and a test sets it
    // before the call that needs it.
    QString sauvegarde;

    // Returns a state already loaded, for all dates unless told otherwise. The outcome of the load
    // is not checked here: tests read erreur() or the list. The callbacks hold this object, which
    // outlives the states since they are locals of its tests.
    std::unique_ptr<EtatBanque> etat(PeriodeListe periode = PeriodeListe::toutes())
    {
        EtatBanque::Environnement e;
        e.auth = &auth;
        e.aujourdhui = &jourBanque;
        e.ouvrir = [this](const QString &chemin) { ouverts.append(chemin); };
        // Ends without ever suspending, and reads the path at the time of the call, so a test can
        // set it after the state was built.
        e.enregistrerSous = [this](QString) -> QCoro::Task<QString> {
            const QString copie = sauvegarde;
            co_return copie;
        };
        auto s = std::make_unique<EtatBanque>(e);
        s->setPeriode(periode);
        (void)essai::attendre(s->charger());
        return s;
    }

    QList<RequeteRecue> envois(const QString &action) const { return envoisBanque(banc, action); }

    // The server answers the next request of `action` after `ms` milliseconds.
    void ralentir(const QString &action, int ms)
    {
        // Only a delay is set, no error, so the request is still carried out. It is logged before
        // its answer leaves, and that gap is where the tests act.
        Panne lente;
        lente.point = point;
        lente.action = action;
        lente.delaiMs = ms;
        banc.serveur.panne(lente);
    }

    // Changes one company's bank state of the server.
    void modifierBanque(const std::function<void(QJsonObject &)> &f)
    {
        // The function works on a copy of company 3's object, which is then put back level by
        // level. A state loaded earlier keeps its old list until charger() runs again.
        QJsonObject banque = banc.serveur.etat(u"banque"_s).toObject();
        QJsonObject s = banque.value(u"3"_s).toObject();
        f(s);
        banque.insert(u"3"_s, s);
        banc.serveur.definir(u"banque"_s, banque);
    }

    // The ids in display order, after filters and sort, so a comparison checks both.
    static QList<qint64> ids(const EtatBanque &e)
    {
        QList<qint64> r;
        for (const MouvementBanque &m : e.mouvementsAffiches())
            r.append(m.id);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dossier.isValid());
        QVERIFY(banc.demarrer());
    }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        // Cleared last, so that a test counts only the requests it causes itself.
        banc.serveur.effacerJournal();
        ouverts.clear();
        sauvegarde.clear();
    }

    void bornes_data()
    {
        QTest::addColumn<PeriodeListe>("periode");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<QString>("envoyeDu");
        QTest::addColumn<QString>("envoyeAu");
        // The month of the state's day, 16 December 2026.
        QTest::newRow("mois en cours")
            << PeriodeListe::mois(0) << QDate() << QDate() << u"2026-12-01"_s << u"2026-12-31"_s;
        QTest::newRow("toutes") << PeriodeListe::toutes() << QDate() << QDate() << QString()
                                << QString();
        // Custom bounds are sent as day/month/year, unlike the month's, which go as
        // year-month-day.
        QTest::newRow("personnalisée, un jour")
            << PeriodeListe::personnalisee() << QDate(2024, 3, 15) << QDate(2024, 3, 15)
            << u"15/03/2024"_s << u"15/03/2024"_s;
    }
    void bornes()
    {
        QFETCH(PeriodeListe, periode);
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(QString, envoyeDu);
        QFETCH(QString, envoyeAu);
        auto s = etat(PeriodeListe::toutes());
        // The custom dates are set before the period that uses them, since setPeriode() starts a
        // load of its own.
        if (du.isValid()) {
            s->setDu(du);
            s->setAu(au);
        }
        banc.serveur.effacerJournal();
        s->setPeriode(periode);
        (void)essai::attendre(s->charger());
        const auto q = envois(u"liste"_s);
        // Both setPeriode() and charger() may send a list request, so the last one is examined
        // rather than a fixed count.
        QVERIFY(!q.isEmpty());
        QCOMPARE(q.last().champ(u"du"_s), envoyeDu);
        QCOMPARE(q.last().champ(u"au"_s), envoyeAu);
        QCOMPARE(q.last().champ(u"societe"_s), u"3"_s);
    }

    // A load whose dates are reversed sends nothing and says why; it supersedes the running
    // one, which installs nothing, and leaves the period row usable.
    void datesInversees()
    {
        auto s = etat();
        // Six movements to begin with, so that the empty list at the end is shown to come from the
        // refused load.
        QCOMPARE(s->mouvements().size(), 6);
        QCOMPARE(s->noms().value(u"C101"_s), u"Boulangerie Dupré"_s);
        ralentir(u"liste"_s, 500);
        banc.serveur.effacerJournal();
        ReponsesClient reponses;
        s->setPeriode(PeriodeListe::annee(0));
        // setPeriode() starts the load in the same call, so the state is busy before any event is
        // processed.
        QVERIFY(s->charge());
        // Waits until the request has reached the server: superseding it earlier would not test a
        // reply that arrives too late.
        QTRY_COMPARE(envois(u"liste"_s).size(), 1);
        // 2 May to 1 May, reversed by a single day. The load started by the custom period is the
        // one that refuses them.
        s->setDu(QDate(2026, 5, 2));
        s->setAu(QDate(2026, 5, 1));
        s->setPeriode(PeriodeListe::personnalisee());
        QTRY_VERIFY(!s->charge());
        QCOMPARE(s->erreur(), u"La date de début doit précéder la date de fin."_s);
        // The superseded load's reply, once read, installs nothing.
        QVERIFY(reponses.attendre(1));
        QVERIFY(!s->charge());
        // Still the one request of the first load: the reversed dates sent none. The list is empty
        // rather than holding the six old rows or the late reply's.
        QCOMPARE(envois(u"liste"_s).size(), 1);
        QVERIFY(s->mouvements().isEmpty());
    }

    void filtres_data()
    {
        QTest::addColumn<QString>("recherche");
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("tiers");
        QTest::addColumn<bool>("manquants");
        QTest::addColumn<QList<qint64>>("attendus");
        // The default order, newest first. It is not the order of the ids: 5 and 6 are older than
        // 1.
        QTest::newRow("tout, date décroissante") << QString() << QString() << QString() << false
                                                 << QList<qint64>{4, 3, 2, 1, 5, 6};
        // A reserved category value that selects movements with no category, as opposed to the
        // empty one, which filters nothing.
        QTest::newRow("sans catégorie") << QString() << u"__sans__"_s << QString() << false
                                        << QList<qint64>{4, 2, 6};
        QTest::newRow("catégorie exacte, pas la casse")
            << QString() << u"client"_s << QString() << false << QList<qint64>{};
        QTest::newRow("tiers du crédit") << QString() << QString() << u"C101"_s << false
                                         << QList<qint64>{1};
        QTest::newRow("nom du tiers sans accents") << u"dupre"_s << QString() << QString() << false
                                                   << QList<qint64>{1};
        QTest::newRow("deux mots tels quels") << u"vallee fourn"_s << QString() << QString()
                                              << false << QList<qint64>{3};
        // The search is matched as one run of text, not word by word, so order counts: "dupre
        // client" finds movement 1 and "client dupre", in the next row, finds nothing.
        QTest::newRow("libellé puis catégorie") << u"dupre client"_s << QString() << QString()
                                                << false << QList<qint64>{1};
        QTest::newRow("catégorie puis libellé") << u"client dupre"_s << QString() << QString()
                                                << false << QList<qint64>{};
        // Each movement is searched separately; in one joined text, the end of a movement and the
        // start of its neighbour could match together.
        QTest::newRow("à cheval sur deux mouvements")
            << u"dupre prlv"_s << QString() << QString() << false << QList<qint64>{};
        // The server's initial data has no movement lacking a required receipt, so this filter
        // leaves nothing.
        QTest::newRow("pièces manquantes") << QString() << QString() << QString() << true
                                           << QList<qint64>{};
    }
    void filtres()
    {
        QFETCH(QString, recherche);
        QFETCH(QString, categorie);
        QFETCH(QString, tiers);
        QFETCH(bool, manquants);
        QFETCH(QList<qint64>, attendus);
        auto s = etat();
        const qsizetype avant = envois(u"liste"_s).size();
        s->setRecherche(recherche);
        s->setCategorie(categorie);
        s->setFiltreTiers(tiers);
        s->setManquants(manquants);
        QCOMPARE(ids(*s), attendus);
        // The filters work on the loaded list alone: changing all four sends no new request.
        QCOMPARE(envois(u"liste"_s).size(), avant);
    }

    void choix()
    {
        auto s = etat();
        QCOMPARE(s->categoriesProposees(),
                 (QStringList{u"Client"_s, u"Fournitures"_s, u"Frais bancaires"_s, u"Loyer"_s}));
        QStringList codes;
        for (const TiersBanque &t : s->tiersProposes())
            codes.append(t.code);
        // C101 comes first and again last, so a code alone does not identify an entry of this
        // list.
        QCOMPARE(codes, (QStringList{u"C101"_s, u"C102"_s, u"F21"_s, u"C101"_s}));
        const MouvementBanque *loyer = s->mouvement(2);
        QCOMPARE(s->regleProposee(*loyer)->motif, u"loyer"_s);
        QCOMPARE(s->regleProposee(*s->mouvement(5))->motif, u"commission"_s);
        // 150,01 is not the invoice of 150,00.
        QCOMPARE(s->suggestions(*s->mouvement(4)), QStringList());
        QCOMPARE(s->suggestions(*s->mouvement(1)), QStringList());
        QCOMPARE(s->etatListe(), QString());
        // A first call on a column sorts it ascending and a second on the same column reverses it,
        // which brings movement 6 to the top.
        s->trierPar(EtatBanque::Colonne::credit);
        QCOMPARE(ids(*s).mid(0, 3), (QList<qint64>{2, 3, 5}));
        s->trierPar(EtatBanque::Colonne::credit);
        QCOMPARE(ids(*s).first(), qint64(6));
    }

    // The labels sort with the French collator whatever the process locale (here C, where code
    // points would put "Électricité" after "Zinc"): accents and case aside, numbers by value;
    // labels it finds equal keep the movements' order in either direction.
    void triLibellesFrancais_data()
    {
        QTest::addColumn<bool>("croissant");
        QTest::addColumn<QList<qint64>>("attendus");
        // The ids follow the order of the labels below: 9 (id 5) precedes 10 (id 4), "eau" and
        // "EAU" (3 and 6) are equal, then come "Électricité" (2) and "Zinc" (1). Descending
        // reverses all but the equal pair, where 3 stays ahead of 6.
        QTest::newRow("croissant") << true << QList<qint64>{5, 4, 3, 6, 2, 1};
        QTest::newRow("décroissant") << false << QList<qint64>{1, 2, 3, 6, 4, 5};
    }
    void triLibellesFrancais()
    {
        QFETCH(bool, croissant);
        QFETCH(QList<qint64>, attendus);
        // setlocale() returns a pointer that a later call may overwrite, so the name is copied at
        // once.
        const QByteArray avant = std::setlocale(LC_ALL, nullptr);
        const QLocale defaut;
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
        BanqueReponse r;
        for (const QString &libelle : {u"Zinc"_s, u"Électricité"_s, u"eau"_s, u"Abonnement 10"_s,
                                       u"Abonnement 9"_s, u"EAU"_s}) {
            MouvementBanque m;
            // The size is read before the append, so the ids run from 1 to 6.
            m.id = r.mouvements.size() + 1;
            m.code = u"M"_s + QString::number(m.id);
            m.date = u"2026-03-01"_s;
            m.libelle = libelle;
            r.mouvements.append(m);
        }
        // No session or server is involved: the response made by hand goes through preparer() and
        // installer().
        EtatBanque s{EtatBanque::Environnement{}};
        s.installer(EtatBanque::preparer(r));
        s.trierPar(EtatBanque::Colonne::libelle);
        if (!croissant)
            s.trierPar(EtatBanque::Colonne::libelle);
        // The result is taken and both locales are restored before any comparison, because a
        // failing one leaves the function at once.
        const QList<qint64> trouves = ids(s);
        std::setlocale(LC_ALL, avant.constData());
        QLocale::setDefault(defaut);
        QCOMPARE(s.triCroissant(), croissant);
        QCOMPARE(trouves, attendus);
    }

    // A change goes to the server and into the loaded list in place; none while busy.
    void modifier()
    {
        auto s = etat();
        QVERIFY(essai::attendre(s->appliquerSuggestion(4, u"C102"_s)).reussi());
        auto q = envois(u"modifier"_s);
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].champ(u"code"_s), u"M4"_s);
        // The caller gave only the tiers; the category "Client" is added by the suggestion itself.
        QCOMPARE(q[0].champ(u"categorie"_s), u"Client"_s);
        QCOMPARE(q[0].champ(u"tiers"_s), u"C102"_s);
        QCOMPARE(s->mouvement(4)->client, u"C102"_s);
        QCOMPARE(s->mouvement(4)->categorie, u"Client"_s);
        // An empty category is a real value here: it erases the one the movement had.
        QVERIFY(essai::attendre(s->modifier(1, QString(), u"C101"_s)).reussi());
        QCOMPARE(s->mouvement(1)->categorie, QString());
        // Copied by value, so the rule does not depend on what the state does to its lists during
        // the change.
        const RegleBanque regle = *s->regleProposee(*s->mouvement(2));
        QVERIFY(essai::attendre(s->appliquerRegle(2, regle)).reussi());
        // A supplier's code goes into fournisseur, while C102 above went into client; the rule
        // also brings its category.
        QCOMPARE(s->mouvement(2)->fournisseur, u"F20"_s);
        QCOMPARE(s->mouvement(2)->categorie, u"Loyer"_s);
        QCOMPARE(s->nomTiers(*s->mouvement(2)), u"SCI Les Tilleuls"_s);
        // The search follows the changes: the rent by its new tiers, the later movements (the
        // fourth given Garage Lenoir above) by theirs.
        s->setRecherche(u"tilleuls"_s);
        QCOMPARE(ids(*s), QList<qint64>{2});
        s->setRecherche(u"lenoir"_s);
        // Movement 4 is found through the tiers it was just given, which shows that the searched
        // text is renewed along with the movement.
        QCOMPARE(ids(*s), (QList<qint64>{4, 6}));
        s->setRecherche(QString());

        Panne refus;
        refus.point = point;
        refus.action = u"modifier"_s;
        refus.erreur = u"Mouvement verrouillé"_s;
        banc.serveur.panne(refus);
        // A refusal by the server does not make the task fail: it ends normally and the reason is
        // read in erreur(). Movement 3 keeps its category, as the list is changed only after the
        // server accepts.
        QVERIFY(essai::attendre(s->modifier(3, u"Loyer"_s, QString())).reussi());
        QCOMPARE(s->erreur(), u"Erreur serveur : Mouvement verrouillé"_s);
        QCOMPARE(s->mouvement(3)->categorie, u"Fournitures"_s);
        QVERIFY(!s->occupe());
    }

    // A deletion goes by its code and reloads; a refused one keeps the list.
    void supprimer()
    {
        auto s = etat();
        // One movement that will be deleted and one that stays; the reload clears the selection
        // entirely, 5 included.
        s->setSelection({3, 5});
        QVERIFY(essai::attendre(s->supprimer(*s->cible(3))).reussi());
        const auto q = envois(u"supprimer"_s);
        QCOMPARE(q.size(), 1);
        // The server is addressed by the code M3, while the state's own calls use the id 3.
        QCOMPARE(q[0].champ(u"code"_s), u"M3"_s);
        QCOMPARE(s->mouvements().size(), 5);
        QVERIFY(!s->mouvement(3));
        QVERIFY(s->selection().isEmpty());
        Panne refus;
        refus.point = point;
        refus.action = u"supprimer"_s;
        refus.erreur = u"Mouvement rapproché"_s;
        banc.serveur.panne(refus);
        // As with a refused change, the task ends normally, the message tells why and the five
        // movements stay.
        QVERIFY(essai::attendre(s->supprimer(*s->cible(5))).reussi());
        QCOMPARE(s->erreur(), u"Erreur serveur : Mouvement rapproché"_s);
        QCOMPARE(s->mouvements().size(), 5);
        QVERIFY(!s->occupe());
    }

    // Several receipts keep the window busy throughout: a change asked meanwhile sends nothing.
    // An unfit file is refused and the next still goes.
    void pieces()
    {
        auto s = etat();
        const QString ok1 = dossier.filePath(u"a.png"_s);
        const QString faux = dossier.filePath(u"b.pdf"_s);
        const QString ok2 = dossier.filePath(u"c.pdf"_s);
        // The kind of a file is judged by its content: the first has the PNG signature followed by
        // filler, while the second is plain text despite its name in .pdf and is the one refused.
        for (const auto &[chemin, contenu] :
             {std::pair{ok1, QByteArray(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'))},
              std::pair{faux, QByteArray("texte")}, std::pair{ok2, pdf(1)}}) {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenu);
        }
        // The result is shared with the wrapper, which marks it finished when the upload ends;
        // this lets the test go on while the task runs.
        auto envoi = std::make_shared<essai::Resultat<void>>();
        auto tache =
            essai::detail::enveloppe<void>(s->deposerPieces(*s->cible(2), {ok1, faux, ok2}), envoi);
        // The upload marks the state busy before it first suspends, so there is no moment where a
        // second action could slip in.
        QVERIFY(s->occupe());
        // The change ends at once without an error, yet no "modifier" request is logged below.
        QVERIFY(essai::attendre(s->modifier(1, u"Loyer"_s, QString())).reussi());
        QTRY_VERIFY_WITH_TIMEOUT(envoi->fini, 20000);
        QVERIFY(!s->occupe());
        QVERIFY(envois(u"modifier"_s).isEmpty());
        // Two uploads for three files: the refused one was never sent, and its refusal did not
        // stop the third.
        QCOMPARE(envois(u"deposer"_s).size(), 2);
        QCOMPARE(s->mouvement(2)->pieces.size(), 2);
        QCOMPARE(s->message(), u"Pièce ajoutée."_s);
    }

    // The session leaves the company midway through an upload: the next chunk is not sent.
    void societeQuittee()
    {
        auto s = etat();
        const QString chemin = dossier.filePath(u"releve.csv"_s);
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 1,500,000 bytes do not fit in one chunk, so there is a next one to hold back. The file
        // is closed before the import so that all of it is on disk.
        f.write(QByteArray(1'500'000, 'a'));
        f.close();
        ralentir(u"deposer"_s, 600);
        auto envoi = std::make_shared<essai::Resultat<void>>();
        auto tache =
            essai::detail::enveloppe<void>(s->importer(s->origine().valeur(), chemin), envoi);
        // The first chunk has been logged and its answer is held for 600 ms: the switch below
        // falls between two chunks.
        QTRY_COMPARE(envois(u"deposer"_s).size(), 1);
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QTRY_VERIFY_WITH_TIMEOUT(envoi->fini, 10000);
        QCOMPARE(s->erreur(), u"Action interrompue : la société a changé."_s);
        const auto q = envois(u"deposer"_s);
        QCOMPARE(q.size(), 1);
        // The chunk that did go carries company 3, the origin taken when the import began, not the
        // session's current company.
        QCOMPARE(q[0].champ(u"societe"_s), u"3"_s);
        QVERIFY(!s->occupe());
    }

    // A change sent for the former company and answered after the switch lands nothing in the
    // new company's list, even on a movement of the same id.
    void changementApresSociete()
    {
        QJsonObject banque = banc.serveur.etat(u"banque"_s).toObject();
        QJsonObject negoce = banque.value(u"5"_s).toObject();
        QJsonArray mouvements = negoce.value(u"mouvements"_s).toArray();
        QJsonObject m = mouvements[0].toObject();
        // Gives company 5's movement the id 2, the one changed below in company 3, so that a late
        // answer applied by id alone would alter it.
        m.insert(u"id"_s, 2);
        mouvements.replace(0, m);
        negoce.insert(u"mouvements"_s, mouvements);
        banque.insert(u"5"_s, negoce);
        banc.serveur.definir(u"banque"_s, banque);
        auto s = etat();
        ralentir(u"modifier"_s, 1500);
        auto change = std::make_shared<essai::Resultat<void>>();
        auto tache = essai::detail::enveloppe<void>(s->modifier(2, u"Loyer"_s, u"F20"_s), change);
        // The change has to be on its way before the switch; its answer then takes 1.5 seconds,
        // well after the new company is chosen.
        QTRY_COMPARE(envois(u"modifier"_s).size(), 1);
        auth.choisirSociete({5, u"Durand Négoce"_s});
        QTRY_VERIFY_WITH_TIMEOUT(change->fini, 10000);
        // The window followed once its action had ended.
        QTRY_VERIFY_WITH_TIMEOUT(s->origine().societe() == 5 && !s->charge() && s->reponse(),
                                 10000);
        // The row with id 2 is now company 5's, and it has neither the "Loyer" category nor the
        // F20 supplier that were sent.
        QCOMPARE(s->mouvement(2)->code, u"N1"_s);
        QCOMPARE(s->mouvement(2)->categorie, u"Négoce"_s);
        QCOMPARE(s->mouvement(2)->fournisseur, QString());
        QVERIFY(!s->occupe());
    }

    // Receipts go to a folder of their own in the private folder, under a cleaned name; PDFs and
    // images are opened, anything else is offered to save.
    void ouvrirPiece()
    {
        auto s = etat();
        QVERIFY(essai::attendre(s->ouvrirPiece(5, u"releve/frais.png"_s)).reussi());
        // The same receipt a second time: each opening gets its own folder, so the file already
        // open elsewhere is not overwritten.
        QVERIFY(essai::attendre(s->ouvrirPiece(5, u"releve/frais.png"_s)).reussi());
        QCOMPARE(ouverts.size(), 2);
        for (const QString &o : ouverts) {
            QVERIFY(o.startsWith(DossierPrive::chemin() + u'/'));
            // The folder part of the receipt's name, "releve/", is dropped, so the name cannot
            // choose where the file lands.
            QCOMPARE(QFileInfo(o).fileName(), u"frais.png"_s);
        }
        QVERIFY(QFileInfo(ouverts[0]).path() != QFileInfo(ouverts[1]).path());
        sauvegarde = dossier.filePath(u"note enregistrée.txt"_s);
        QVERIFY(essai::attendre(s->ouvrirPiece(5, u"note.txt"_s)).reussi());
        // Still two: the text file went to the path given by the save callback and was not opened.
        QCOMPARE(ouverts.size(), 2);
        QFile f(sauvegarde);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Note de frais"));
        // No such document on the server: the task still ends normally, with the message in
        // erreur() and the state no longer busy.
        QVERIFY(essai::attendre(s->ouvrirPiece(2, u"absente.pdf"_s)).reussi());
        QCOMPARE(s->erreur(), u"Réponse serveur invalide"_s);
        QVERIFY(!s->occupe());
    }

    void csv()
    {
        auto s = etat();
        const QString chemin = dossier.filePath(u"Banque.csv"_s);
        s->exporterCSV(chemin);
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QFile attendu(QStringLiteral(QT_TESTCASE_SOURCEDIR "/banque/attendus/Banque.csv"));
        QVERIFY(attendu.open(QIODevice::ReadOnly));
        // Compared byte for byte with a reference file, so separators, quoting and line ends all
        // count.
        QCOMPARE(f.readAll(), attendu.readAll());
        // The text begins with the UTF-8 mark. Each field is quoted, an inner quote is doubled, so
        // a"b becomes "a""b", and a semicolon or line break stays as it is within the quotes. No
        // line end follows the last row.
        QCOMPARE(ExportsBanque::texteCSV({{u"a\"b"_s, u"c;d\ne"_s}}),
                 QByteArray("\xef\xbb\xbf\"a\"\"b\";\"c;d\ne\""));
        // The folder does not exist, so the file cannot be created; the message gives its name
        // without the path.
        s->exporterCSV(dossier.filePath(u"absent/Banque.csv"_s));
        QVERIFY(s->erreur()->startsWith(u"Écriture de « Banque.csv » impossible"_s));
    }

    void exportPDF()
    {
        modifierBanque([](QJsonObject &s) {
            QJsonArray mouvements = s.value(u"mouvements"_s).toArray();
            for (qsizetype i = 0; i < mouvements.size(); ++i) {
                QJsonObject m = mouvements[i].toObject();
                // Found by its code, so the test does not depend on the movement's place in the
                // array.
                if (m.value(u"code"_s) == u"M5"_s) {
                    m.insert(u"pieces"_s, QJsonArray{QJsonObject{{u"nom"_s, u"releve/frais.png"_s}},
                                                     QJsonObject{{u"nom"_s, u"trois.pdf"_s}}});
                    mouvements.replace(i, m);
                }
            }
            s.insert(u"mouvements"_s, mouvements);
            QJsonObject documents = s.value(u"documents"_s).toObject();
            // Documents are stored apart from the movements, under the code and the name joined by
            // a slash, with their bytes in base64.
            documents.insert(u"M5/trois.pdf"_s, QString::fromLatin1(pdf(3).toBase64()));
            s.insert(u"documents"_s, documents);
        });
        auto s = etat();
        const QString chemin = dossier.filePath(u"Pièces banque.pdf"_s);
        QVERIFY(essai::attendre(s->exporterPieces(true, chemin), 60000).reussi());
        QCOMPARE(s->erreur(), std::nullopt);
        QCOMPARE(s->message(), u"Export terminé : 3 pièce(s)."_s);
        // Three receipts make five pages: three from trois.pdf and one from each of the other two.
        QVERIFY(sortie(u"pdfinfo"_s, {chemin}).contains(QRegularExpression(u"Pages:\\s+5\\n"_s)));
        const QString texte = sortie(u"pdftotext"_s, {chemin, u"-"_s});
        QVERIFY(texte.indexOf(u"Page 1"_s) < texte.indexOf(u"Page 3"_s));

        // A protected PDF, then a receipt that is no image: each named, nothing written.
        modifierBanque([](QJsonObject &s) {
            QJsonObject documents = s.value(u"documents"_s).toObject();
            documents.insert(u"M3/ticket.pdf"_s, QString::fromLatin1(pdfProtege().toBase64()));
            s.insert(u"documents"_s, documents);
        });
        (void)essai::attendre(s->charger());
        const QString refuse = dossier.filePath(u"refus.pdf"_s);
        QVERIFY(essai::attendre(s->exporterPieces(true, refuse), 60000).reussi());
        // The message names the receipt by date, movement code and file name, which tells the user
        // which one to look for.
        QCOMPARE(s->erreur(),
                 u"Le PDF « 2026-12-08-M3-ticket.pdf » est protégé par un mot de passe."_s);
        // The export fails as a whole: no partial file is left at the chosen path.
        QVERIFY(!QFile::exists(refuse));
        modifierBanque([](QJsonObject &s) {
            QJsonObject documents = s.value(u"documents"_s).toObject();
            documents.insert(u"M5/trois.pdf"_s, QString::fromLatin1(QByteArray("pas un PDF").toBase64()));
            s.insert(u"documents"_s, documents);
        });
        // The export takes only the displayed movements. This category leaves out M3, whose
        // protected PDF would otherwise stop the export first. Only the document changed, not the
        // list, so no reload is needed.
        s->setCategorie(u"Frais bancaires"_s);
        QVERIFY(essai::attendre(s->exporterPieces(true, refuse), 60000).reussi());
        QCOMPARE(s->erreur(), u"La pièce « 2026-11-28-M5-trois.pdf » ne peut pas être convertie "
                              u"en PDF. Utilisez l’export Pièces."_s);
        QVERIFY(!QFile::exists(refuse));
    }

    void exportZIP()
    {
        auto s = etat();
        const QString chemin = dossier.filePath(u"Pièces banque.zip"_s);
        // The same method as for the PDF, where the first argument was true; false asks for the
        // archive.
        QVERIFY(essai::attendre(s->exporterPieces(false, chemin), 60000).reussi());
        QCOMPARE(s->message(), u"Export terminé : 3 pièce(s)."_s);
        // Python's zipfile module reads the archive back, as a reader independent of the code that
        // wrote it.
        const QString liste = sortie(u"python3"_s, {u"-m"_s, u"zipfile"_s, u"-l"_s, chemin});
        // Each entry starts with its rank in the export, which keeps the order and stops two
        // receipts of the same name from clashing.
        QVERIFY2(liste.contains(u"1-2026-12-08-M3-ticket.pdf"_s), qPrintable(liste));
        QVERIFY(liste.contains(u"2-frais.png"_s));
        QVERIFY(liste.contains(u"3-2026-11-28-M5-note.txt"_s));

        // An empty list still gives an archive, which reports 0 receipts.
        s->setRecherche(u"aucun mouvement ne contient ceci"_s);
        const QString vide = dossier.filePath(u"vide.zip"_s);
        QVERIFY(essai::attendre(s->exporterPieces(false, vide), 60000).reussi());
        QCOMPARE(s->message(), u"Export terminé : 0 pièce(s)."_s);
        // Here the module tests the archive instead of listing it, to show that even an empty one
        // is well formed.
        QVERIFY(sortie(u"python3"_s, {u"-m"_s, u"zipfile"_s, u"-t"_s, vide}).contains(u"Done testing"_s));
    }
};

} // namespace tst_EtatBanque_ns

using tst_EtatBanque_ns::TestEtatBanque;

TAVOREL_ESSAI_MAIN_IHM(TestEtatBanque)
#include "tst_EtatBanque.moc"
