/*
 * Runs one fixed scenario of payment screens twice, under the C locale and then under the French
 * one, and requires identical POST bodies in the same order. The scenario works on the state
 * objects without their windows and collects the bodies from the server's log. The French locale
 * is built in a temporary folder before the comparison, and the C library's locale and Qt's
 * default are switched together, since either could affect how a number is written.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "reglements/EtatEncaissement.h"
#include "reglements/EtatRappels.h"
#include "reglements/EtatReglementFiche.h"
#include "reglements/SaisieReglements.h"
#include "session/AuthViewModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using namespace Qt::StringLiterals;

// Every request the payment windows send, once in the C locale and once in French: the bodies
// must be the same bytes (numbers with their own separators, dates in their fixed forms).
class TestEnvoisLocale : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    QTemporaryDir locales;

    // The bodies of one round of sends, in order.
    QList<QByteArray> envoyer()
    {
        // Both rounds must start from the same server state, because the bodies are compared byte
        // for byte.
        banc.remettreAZero();
        // A failed sign-in gives an empty list, which the minimum size checked in memesOctets()
        // catches.
        if (!banc.connecter(true))
            return {};
        auth.choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.definir(
            u"reglementsPieces"_s,
            QJsonObject{{u"201"_s,
                         QJsonObject{{u"mode"_s, u"Chèque"_s}, {u"banque"_s, u"BPO"_s},
                                     {u"departement"_s, u"35"_s}, {u"credit"_s, 0},
                                     {u"factures"_s, QJsonArray{QJsonObject{
                                                         {u"id"_s, 1}, {u"numero"_s, u"F1"_s},
                                                         {u"date"_s, u"x"_s}, {u"ref"_s, u""_s},
                                                         {u"ht"_s, 1234.5}, {u"ttc"_s, 1234.5},
                                                         {u"solde"_s, 1234.5}}}},
                                     {u"commandes"_s, QJsonArray()}}}});
        banc.serveur.effacerJournal();

        EtatReglementFiche fiche(41, {&auth, nullptr, [] {}, {}});
        (void)essai::attendre(fiche.charger());
        ReglementSaisie v = fiche.v();
        // Typed the French way, with a grouping space and a comma; the body must carry 1234.5 in
        // both locales.
        v.frais = u"1 234,5"_s;
        v.date = QDate(2026, 3, 5);
        fiche.setV(v);
        (void)essai::attendre(fiche.enregistrer(false));

        SaisieReglements saisie(false, {&auth, nullptr, {}});
        (void)essai::attendre(saisie.chargerListes());
        Contact c;
        c.id = 201;
        c.nom = u"Atelier Morin"_s;
        // Choosing the payer starts the loading of its documents, so F1 can be ticked once they
        // have arrived, not before.
        saisie.choisirTiers(c);
        (void)essai::attendreQue([&] { return saisie.piecesCourantes(); });
        saisie.cocher(u"F1"_s, true);
        SaisieReglements::Saisie f = saisie.f();
        f.frais = u"2,5"_s;
        f.date = QDate(2026, 3, 5);
        f.dateBanque = QDate(2026, 3, 6);
        f.encaisser = true;
        saisie.setF(f);
        (void)essai::attendre(saisie.enregistrer(false));

        EtatEncaissement depot({&auth, {}, {}, {}, {}});
        (void)essai::attendre(depot.charger());
        // A new date reloads the list, and a reload drops ticks it does not know, so the ticks
        // wait for its end.
        depot.setDate(QDate(2026, 3, 5));
        (void)essai::attendreQue([&] { return !depot.enCours(); });
        depot.cocher(12, true);
        depot.cocher(7, true);
        depot.setImprimer(false);
        (void)essai::attendre(depot.encaisser(false));

        // The day is supplied by a function, so the bodies do not depend on when the test runs.
        EtatRappels rappels({&auth, {}, {}, {}, {}, [] { return QDate(2026, 3, 5); }});
        (void)essai::attendre(rappels.chargerReglages());
        rappels.setLimite(u"1 234,56"_s);
        rappels.setJour(u"med"_s, u"-3"_s);
        (void)essai::attendre(rappels.enregistrerReglages());
        (void)essai::attendre(rappels.rechercher());

        // Each entry starts with its endpoint, so the comparison covers where a body went as well
        // as its bytes. Session requests are left out, as they do not come from the payment
        // screens.
        QList<QByteArray> corps;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.methode == u"POST"_s && !q.point.startsWith(u"tl/session"_s) &&
                q.point != u"tl/bloc/app|session"_s)
                corps.append(q.point.toUtf8() + ' ' + q.corps);
        return corps;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        QVERIFY(locales.isValid());
        // The French locale, made here: a fresh system may not have it generated.
        const int fin = QProcess::execute(u"localedef"_s,
                                          {u"-i"_s, u"fr_FR"_s, u"-f"_s, u"UTF-8"_s,
                                           locales.filePath(u"fr_FR.UTF-8"_s)});
        QVERIFY2(fin == 0 || fin == 1, "localedef"); // 1: warnings only
        // glibc looks here for locales when setlocale is called, so this must come before
        // memesOctets(), and the folder must last as long as the test object.
        qputenv("LOCPATH", locales.path().toLocal8Bit());
    }

    void memesOctets()
    {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
        const QList<QByteArray> c = envoyer();
        // Two empty lists would be equal, so a minimum is required first.
        QVERIFY(c.size() >= 8);

        QVERIFY(std::setlocale(LC_ALL, "fr_FR.UTF-8"));
        // Proves that the French locale is really active; otherwise the second round could repeat
        // the first and show nothing.
        QCOMPARE(QString::fromLatin1(std::localeconv()->decimal_point), u","_s);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const QList<QByteArray> fr = envoyer();
        // Restored before the comparison, because a failing QCOMPARE leaves the function at once.
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
        QCOMPARE(fr, c);

        // What the French bodies say, read back.
        bool fiche = false, saisie = false, rappels = false;
        for (const QByteArray &b : fr) {
            // One body must hold the fragments together. The closing "&" makes 1234.5 the whole
            // value, and this request writes its date in ISO form.
            fiche = fiche || (b.contains("fiche-enregistrer") && b.contains("frais=1234.5&") &&
                              b.contains("date=2026-03-05"));
            // Here the same day is written 05/03/2026 and the typed "2,5" becomes "2,50", both
            // percent-encoded.
            saisie = saisie || (b.contains("action=enregistrer") && b.contains("achats=0") &&
                                b.contains("date=05%2F03%2F2026") && b.contains("frais=2%2C50"));
            rappels = rappels || (b.contains("j_med=-3") && b.contains("limite=1"));
        }
        QVERIFY(fiche);
        QVERIFY(saisie);
        QVERIFY(rappels);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestEnvoisLocale)
#include "tst_EnvoisLocale.moc"
