/*
 * Plays one bank scenario twice in a single process, under the C locale and then the French one,
 * and requires the same bytes. envoyer() saves a balance, loads the list, then gathers the sent
 * fields and both CSV texts in a fixed order, so the two runs compare item by item. The French
 * locale has to be built and LOCPATH set before setlocale() can find it.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "EnvoisBanque.h"
#include "banque/EtatBanque.h"
#include "banque/EtatTresorerie.h"
#include "banque/ExportsBanque.h"
#include "session/AuthViewModel.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using namespace Qt::StringLiterals;

// The bank's sends and files, once in the C locale and once in French: the same bytes (numbers
// with their own separators whatever the locale says).
class TestEnvoisLocaleBanque : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    // Kept for the life of the class, since LOCPATH points into it.
    QTemporaryDir locales;

    // The balance and change sent, then the two CSV texts.
    QList<QByteArray> envoyer()
    {
        banc.remettreAZero();
        // The empty list returned here fails the caller's size check.
        if (!banc.connecter(true))
            return {};
        auth.choisirSociete({3, u"Atelier Durand"_s});
        EtatTresorerie tresorerie(&auth);
        tresorerie.setAnnee(2026);
        (void)essai::attendre(tresorerie.charger());
        tresorerie.setSolde(u"-1 234,5"_s);
        (void)essai::attendre(tresorerie.enregistrerSolde());
        EtatBanque banque(EtatBanque::Environnement{&auth, {}, {}, &jourBanque});
        banque.setPeriode(PeriodeListe::toutes());
        (void)essai::attendre(banque.charger());
        QList<QByteArray> r;
        // The balance comes first, as the caller reads it with first(). A request without one of
        // the two fields should add nothing for it.
        for (const QString &action : {u"solde"_s, u"liste"_s})
            for (const RequeteRecue &q : envoisBanque(banc, action))
                r.append(q.champ(u"valeur"_s).toUtf8() + q.champ(u"du"_s).toUtf8());
        r.append(ExportsBanque::texteCSV(banque.lignesCSV()));
        r.append(ExportsBanque::texteCSV(tresorerie.lignesExport()));
        return r;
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
        // localedef returns 1 when it gave warnings but still wrote its output.
        QVERIFY2(fin == 0 || fin == 1, "localedef");
        qputenv("LOCPATH", locales.path().toLocal8Bit());
    }

    void memesOctets()
    {
        // The C library and Qt keep separate locales, so both are switched.
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
        const QList<QByteArray> c = envoyer();
        QVERIFY(c.size() >= 4);
        // Typed as "-1 234,5", the balance leaves without its space and with a point.
        QCOMPARE(c.first(), QByteArray("-1234.5"));

        QVERIFY(std::setlocale(LC_ALL, "fr_FR.UTF-8"));
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const QList<QByteArray> fr = envoyer();
        // Put back before comparing, so a failure cannot leave French behind.
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
        QCOMPARE(fr, c);
        QVERIFY(c.last().contains("\"Solde fin de mois\";\"-1234,50\""));
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestEnvoisLocaleBanque)
#include "tst_EnvoisLocaleBanque.moc"
