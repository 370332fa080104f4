#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "banque/BanqueWindow.h"
#include "banque/ChoixTiersBanque.h"
#include "banque/ReglagesBanque.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

// The row menu of the bank window and the look of its sheets.
class TestBanqueWindow : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;

    static QStringList textes(const QMenu &menu)
    {
        QStringList r;
        for (QAction *a : menu.actions())
            if (!a->isSeparator())
                r.append(a->menu() ? a->text() + u" ▸ "_s + textes(*a->menu()).join(u" | "_s)
                                   : a->text());
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
    }

    void menuDeLigne_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QStringList>("entrees");
        QTest::newRow("règle et suggestion")
            << QList<qint64>{2}
            << QStringList{u"Ajouter une pièce…"_s, u"Appliquer la règle « loyer »"_s,
                           u"Suggestions de tiers ▸ SCI Les Tilleuls"_s,
                           u"Supprimer le mouvement"_s};
        QTest::newRow("tiers déjà choisi")
            << QList<qint64>{3} << QStringList{u"Ajouter une pièce…"_s, u"Supprimer le mouvement"_s};
        QTest::newRow("deux lignes") << QList<qint64>{2, 3} << QStringList{};
    }
    void menuDeLigne()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, entrees);
        // The tiers named in the rent's label makes a suggestion.
        QJsonObject banque = banc.serveur.etat(u"banque"_s).toObject();
        QJsonObject s = banque.value(u"3"_s).toObject();
        QJsonArray mouvements = s.value(u"mouvements"_s).toArray();
        QJsonObject loyer = mouvements[1].toObject();
        loyer.insert(u"libelle"_s, u"PRLV LOYER SCI LES TILLEULS"_s);
        mouvements.replace(1, loyer);
        s.insert(u"mouvements"_s, mouvements);
        banque.insert(u"3"_s, s);
        banc.serveur.definir(u"banque"_s, banque);

        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}});
        w.etat().setPeriode(PeriodeListe::toutes());
        (void)essai::attendre(w.etat().charger());
        QMenu menu;
        w.remplirMenu(menu, QSet<qint64>(ids.cbegin(), ids.cend()));
        QCOMPARE(textes(menu), entrees);
    }

    void feuilles()
    {
        BanqueWindow w(EtatBanque::Environnement{&auth, {}, {}});
        w.resize(1320, 600);
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(w.etat().reponse().has_value(), 10000);
        ReglagesBanque reglages(w.etat().origine().valeur(), *w.etat().reponse());
        reglages.show();
        QVERIFY(!essai::capturer(&reglages, u"banque-reglages"_s).isEmpty());
        ChoixTiersBanque choix(w.etat().reponse()->tiers, u"F21"_s, [](QString) {});
        choix.show();
        QVERIFY(!essai::capturer(&choix, u"banque-tiers"_s).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestBanqueWindow)
#include "tst_BanqueWindow.moc"
