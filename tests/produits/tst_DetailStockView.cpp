#include "BancApp.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "SessionProduit.h"
#include "LigneBrute.h"
#include "commun/FenetresValeurs.h"
#include "commun/IndicateurActivite.h"
#include "commun/RegistreFenetres.h"
#include "gestion/OrigineFiche.h"
#include "produits/DetailStockView.h"
#include "session/AuthViewModel.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString pointOutils = u"tl/bloc/app|produit-outils"_s;

QStringList rangee(const QTableWidget *t, int i)
{
    QStringList r;
    for (int j = 0; j < t->columnCount(); ++j)
        r.append(t->item(i, j) ? t->item(i, j)->text() : QString());
    return r;
}

bool montre(const QWidget *racine, const QString &texte)
{
    for (const QLabel *l : racine->findChildren<QLabel *>())
        if (l->isVisible() && l->text() == texte)
            return true;
    return false;
}

} // namespace

// The stock movements sheet against the test server: its rows and stock, the history, the
// recount, a failed load, overlapping loads and the document behind a movement.
class TestDetailStockView : public QObject
{
    Q_OBJECT

    BancApp banc;
    AuthViewModel *auth = nullptr;
    QList<FenetreDevis> ouverts;

    DetailStockView *ouvrir(qint64 produit)
    {
        auto *d = new DetailStockView(*OrigineFiche::courante(*auth), produit,
                                      u"ÉCROU-M8 — Écrou hexagonal M8 inox"_s);
        d->show();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        RegistreFenetres::shared().declarerGroupe<FenetreDevis>({}, [this](const FenetreDevis &f) {
            ouverts.append(f);
            return new QWidget;
        });
    }
    void init()
    {
        banc.remettreAZero();
        auth = new AuthViewModel;
        QVERIFY(ouvrirSessionProduit(banc, *auth));
        ouverts.clear();
    }
    void cleanup() { delete auth; }

    void mouvements()
    {
        std::unique_ptr<DetailStockView> d(ouvrir(210));
        QTRY_COMPARE(banc.nombre(pointOutils), 1);
        QTRY_VERIFY(!d->chargement());
        const auto e = banc.requetes(pointOutils).first();
        QCOMPARE(e.champ(u"action"_s), u"stock"_s);
        QCOMPARE(e.champ(u"id"_s), u"210"_s);
        QCOMPARE(e.champ(u"histo"_s), u"0"_s);
        QCOMPARE(e.champ(u"actualiser"_s), u"0"_s);
        QCOMPARE(d->table()->rowCount(), 1);
        QCOMPARE(rangee(d->table(), 0), (QStringList{u"02/11/26"_s, u"Facture F88"_s, u"-58"_s, u"42"_s}));
        QVERIFY(montre(d.get(), u"Stock : 42"_s));
        QVERIFY(!montre(d.get(), u"Aucun mouvement"_s));
        const QString chemin = essai::capturer(d.get(), u"detail-stock"_s);
        QCOMPARE(QImage(chemin).size(), d->size() * d->devicePixelRatio());

        // The history: every movement, no running stock.
        d->caseHistorique()->click();
        QTRY_COMPARE(banc.nombre(pointOutils), 2);
        QTRY_COMPARE(d->table()->rowCount(), 2);
        QCOMPARE(banc.requetes(pointOutils).last().champ(u"histo"_s), u"1"_s);
        QCOMPARE(rangee(d->table(), 0), (QStringList{u"10/01/25"_s, u"Réception commande C12"_s, u"100"_s, QString()}));

        // A recount asked by the button.
        d->boutonActualiser()->click();
        QVERIFY(!d->boutonActualiser()->isEnabled());
        QTRY_COMPARE(banc.nombre(pointOutils), 3);
        QTRY_VERIFY(d->boutonActualiser()->isEnabled());
        QCOMPARE(banc.requetes(pointOutils).last().champ(u"actualiser"_s), u"1"_s);
    }

    // A failed load says why and keeps the rows of the last one.
    // Quantities and stocks keep every digit, grouped, never in exponent form.
    void cellulesNombres_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        const QString g = QLocale(QLocale::French, QLocale::France).groupSeparator();
        QTest::newRow("million") << 1234567.0 << QString(u"1_234_567"_s).replace(u'_', g);
        QTest::newRow("millièmes") << 12345.678 << QString(u"12_345,678"_s).replace(u'_', g);
        QTest::newRow("sortie") << -3.0 << u"-3"_s;
    }
    void cellulesNombres()
    {
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        const auto l = LigneBrute::depuisJSON(QJsonObject{{u"Date"_s, u"2026-01-02"_s},
                                                          {u"Quantité"_s, quantite},
                                                          {u"Stock"_s, quantite}});
        QVERIFY(l);
        const QStringList c = DetailStockView::cellules(*l, false);
        QCOMPARE(c.value(2), texte);
        QCOMPARE(c.value(3), texte);
    }

    void echec()
    {
        std::unique_ptr<DetailStockView> d(ouvrir(210));
        QTRY_COMPARE(d->table()->rowCount(), 1);
        QTRY_VERIFY(!d->chargement());
        Panne p;
        p.point = pointOutils;
        p.erreur = u"Stock verrouillé."_s;
        banc.serveur.panne(p);
        d->boutonActualiser()->click();
        QTRY_VERIFY(d->erreur().has_value());
        QCOMPARE(*d->erreur(), u"Stock verrouillé."_s);
        QVERIFY(montre(d.get(), u"Stock verrouillé."_s));
        QCOMPARE(d->table()->rowCount(), 1);
        QCOMPARE(d->stock(), 42.0);
        // The next load that works clears the message.
        d->boutonActualiser()->click();
        QTRY_VERIFY(!d->chargement() && !d->erreur());
    }

    // The history ticked while the first load is on its way: that first reply, arriving last,
    // is dropped.
    void chargementsSuperposes()
    {
        DetailStockView d(*OrigineFiche::courante(*auth), 210, QString());
        Panne lente;
        lente.point = pointOutils;
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        auto premier = d.charger(false);
        d.caseHistorique()->setChecked(true);
        QVERIFY(essai::attendre(std::move(premier)).reussi());
        QTRY_VERIFY(!d.chargement());
        QCOMPARE(banc.nombre(pointOutils), 2);
        QCOMPARE(d.lignes().size(), 2);
    }

    void ouvrirDocument_data()
    {
        QTest::addColumn<qint64>("produit");
        QTest::addColumn<int>("rangee");
        QTest::addColumn<QList<FenetreDevis>>("attendu");
        QTest::newRow("facture") << qint64(210) << 0 << QList<FenetreDevis>{{2, std::nullopt, u"Factures"_s}};
        QTest::newRow("hors des lignes") << qint64(210) << 3 << QList<FenetreDevis>{};
        QTest::newRow("id 0") << qint64(212) << 0 << QList<FenetreDevis>{};
        QTest::newRow("id en texte") << qint64(212) << 1 << QList<FenetreDevis>{};
    }
    void ouvrirDocument()
    {
        QFETCH(qint64, produit);
        QFETCH(int, rangee);
        QFETCH(QList<FenetreDevis>, attendu);
        std::unique_ptr<DetailStockView> d(ouvrir(produit));
        QTRY_VERIFY(!d->lignes().isEmpty() && !d->chargement());
        if (rangee < d->table()->rowCount()) {
            const QRect r = d->table()->visualRect(d->table()->model()->index(rangee, 1));
            QVERIFY(r.isValid());
            QTest::mouseClick(d->table()->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(d->table()->viewport(), Qt::LeftButton, {}, r.center());
        } else {
            d->ouvrirDocument({rangee});
        }
        QCOMPARE(ouverts, attendu);
        qDeleteAll(RegistreFenetres::shared().fenetres<FenetreDevis>());
    }

    // After a switch of company the movement's id is another company's document: nothing
    // opens, and the sheet says why.
    void documentApresChangementDeSociete()
    {
        std::unique_ptr<DetailStockView> d(ouvrir(210));
        QTRY_VERIFY(!d->lignes().isEmpty() && !d->chargement());
        UtilisateurSession::Societe autre = *auth->societe();
        autre.id = 5;
        autre.nom = u"Durand Négoce"_s;
        auth->choisirSociete(autre);
        d->ouvrirDocument({0});
        QCOMPARE(ouverts, QList<FenetreDevis>{});
        QVERIFY(d->erreur() && d->erreur()->startsWith(u"Ouverture impossible : "_s));
        QVERIFY(montre(d.get(), *d->erreur()));
    }

    // While the first load runs, a progress indicator turns over the empty table; it goes with
    // the rows.
    void indicateurDeChargement()
    {
        Panne lente;
        lente.point = pointOutils;
        lente.delaiMs = 400;
        banc.serveur.panne(lente);
        std::unique_ptr<DetailStockView> d(ouvrir(210));
        auto *activite = d->findChild<IndicateurActivite *>(u"activiteStock"_s);
        QVERIFY(activite);
        QTRY_VERIFY(d->chargement());
        QTRY_VERIFY(activite->isVisible() && activite->tourne());
        QVERIFY(!montre(d.get(), u"Aucun mouvement"_s));
        QTRY_VERIFY(!d->chargement());
        QVERIFY(!d->lignes().isEmpty());
        QVERIFY(!activite->isVisible());
    }

    void sansMouvement()
    {
        Panne vide;
        vide.point = pointOutils;
        vide.corps = R"({"ok":true})";
        banc.serveur.panne(vide);
        std::unique_ptr<DetailStockView> d(ouvrir(210));
        QTRY_VERIFY(montre(d.get(), u"Aucun mouvement"_s));
        QVERIFY(montre(d.get(), u"Stock : 0"_s));
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestDetailStockView)
#include "tst_DetailStockView.moc"
