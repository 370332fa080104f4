#include "BancApp.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "SessionProduit.h"
#include "gestion/BarreOutilsFiche.h"
#include "produits/FenetreProduitVue.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "commun/BoutonAvecHover.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The product window drawn offscreen against the test server: its faces, the general block and
// the tabs, typing a price, saving.
class TestFenetreProduitVue : public QObject
{
    Q_OBJECT

    BancApp banc;
    AuthViewModel *auth = nullptr;
    GestionState *gestion = nullptr;
    HorlogeEssai *horloge = nullptr;

    FenetreProduitVue *ouvrir(qint64 id)
    {
        ProduitWindow::Environnement e;
        e.auth = auth;
        e.gestion = gestion;
        e.pause = horloge->pause();
        auto *f = new FenetreProduitVue(FenetreProduit{id, {}}, e);
        f->resize(1120, 900);
        f->show();
        return f;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        auth = new AuthViewModel;
        gestion = new GestionState;
        horloge = new HorlogeEssai;
        QVERIFY(ouvrirSessionProduit(banc, *auth));
    }
    void cleanup()
    {
        horloge->liberer();
        delete horloge;
        delete gestion;
        delete auth;
    }

    void fiche()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        QCOMPARE(f->champ(u"Référence"_s)->text(), u"ÉCROU-M8"_s);
        QCOMPARE(f->champ(u"Désignation"_s)->text(), u"Écrou hexagonal M8 inox"_s);
        QCOMPARE(f->champ(u"Ordre"_s)->text(), u"3"_s);
        QCOMPARE(f->champ(u"Prix Vente HT"_s)->text(), u"12,50"_s);
        QVERIFY(f->caseACocher(u"Online"_s)->isChecked());
        QVERIFY(!f->caseACocher(u"Vente en ligne"_s)->isChecked());
        QVERIFY(f->caseACocher(u"DB-TVAFrance"_s)->isChecked());
        QCOMPARE(f->windowTitle(), u"Produit ÉCROU-M8 : Écrou hexagonal M8 inox"_s);
        QCOMPARE(f->barreOnglets()->count(), 8);
        QCOMPARE(f->barreOnglets()->tabText(f->barreOnglets()->currentIndex()), u"Détail"_s);
        QVERIFY(!f->ligneErreur()->isVisible());
        const QString chemin = essai::capturer(f, u"produit-detail"_s);
        QVERIFY(!chemin.isEmpty());
        QCOMPARE(QImage(chemin).size(), f->size() * f->devicePixelRatio());

        // Typing a price before tax brings the other back; the title says it is modified.
        QLineEdit *ht = f->champ(u"Prix Vente HT"_s);
        ht->setFocus();
        ht->selectAll();
        QTest::keyClicks(ht, u"20"_s);
        QVERIFY(f->windowTitle().endsWith(u" — Modifié"_s));
        QVERIFY(horloge->liberer());
        QTRY_COMPARE(f->champ(u"Prix Vente TTC"_s)->text(), u"24,00"_s);
        QCOMPARE(ht->text(), u"20"_s);

        // A number that does not read is outlined.
        QLineEdit *poids = f->champ(u"Poids"_s);
        poids->setFocus();
        QTest::keyClicks(poids, u"O"_s);
        QVERIFY(horloge->avancer());
        QTRY_VERIFY(poids->property("invalide").toBool());
        QTest::keyClick(poids, Qt::Key_Backspace);
        QVERIFY(!poids->property("invalide").toBool());

        // The toolbar saves and closes.
        f->barreOutils()->boutonEnregistrer()->click();
        QTRY_VERIFY(!f);
        QCOMPARE(banc.requetes(u"tl/bloc/app|page"_s).last().champ(u"phase"_s), u"page-enregistrer"_s);
    }

    void onglets()
    {
        QPointer<FenetreProduitVue> f = ouvrir(210);
        QTRY_COMPARE(f->face(), 2);
        QTabBar *barre = f->barreOnglets();
        barre->setCurrentIndex(5);
        QCOMPARE(barre->tabText(5), u"Auteurs"_s);
        QTRY_VERIFY(f->findChild<QTableWidget *>() && f->findChild<QTableWidget *>()->isVisible());
        QCOMPARE(f->findChild<QTableWidget *>()->item(0, 0)->text(), u"Jeanne Martin"_s);
        QVERIFY(!f->champ(u"Prix Vente HT"_s));
        QVERIFY(!essai::capturer(f, u"produit-auteurs"_s).isEmpty());
        barre->setCurrentIndex(2);
        QTRY_VERIFY(!f->findChild<QTableWidget *>());
        bool annonce = false;
        for (QLabel *l : f->findChildren<QLabel *>())
            annonce |= l->text() == u"Onglet « Médias » : bientôt disponible."_s;
        QVERIFY(annonce);
        // Switching tabs never modifies the record.
        QVERIFY(!f->etat().modifiee());
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 0);
        delete f;
    }

    void indisponible()
    {
        QPointer<FenetreProduitVue> f = ouvrir(999);
        QTRY_COMPARE(f->face(), 1);
        bool message = false;
        for (QLabel *l : f->findChildren<QLabel *>())
            message |= l->isVisible() && l->text().contains(u"Produit introuvable."_s);
        QVERIFY(message);
        QVERIFY(!essai::capturer(f, u"produit-indisponible"_s).isEmpty());
        delete f;
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestFenetreProduitVue)
#include "tst_FenetreProduitVue.moc"
