#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "commun/BoutonAvecHover.h"
#include "documents/DevisFenetreStore.h"
#include "documents/DevisWindow.h"
#include "documents/LigneDevisFenetreStore.h"
#include "lignes/LignesModele.h"
#include "lignes/LignesView.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLignesView : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    GestionState gestion;
    DevisFenetreStore store;
    LigneDevisFenetreStore lignesStore;
    QList<FenetreLigneDevis> ouvertes;

    QPointer<DevisWindow> ouvrir(qint64 id, const QString &table)
    {
        DevisSaisie::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.store = &store;
        e.lignes = &lignesStore;
        DevisWindow::Vues vues;
        vues.lignes = [this](DevisSaisie &saisie) -> QWidget * {
            LignesView::Environnement le;
            le.etat.ouvrirFenetreLigne = [this](const FenetreLigneDevis &f) { ouvertes.append(f); };
            return new LignesView(saisie, le);
        };
        FenetreDevis f;
        f.id = id;
        f.table = table;
        QPointer<DevisWindow> w = new DevisWindow(f, e, vues);
        w->resize(1240, 860);
        w->show();
        if (!QTest::qWaitFor([&] { return w->saisie().reponse().has_value(); }))
            return nullptr;
        return w;
    }

    static QStringList entetes(const QTableView *t)
    {
        QStringList r;
        for (int c = 1; c < t->model()->columnCount(); ++c)
            r.append(t->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QVERIFY(banc.demarrer());
    }

    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        ouvertes.clear();
        banc.serveur.effacerJournal();
    }

    void parGenre_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("titres");
        const QStringList vente{u"Réf."_s, u"Texte"_s, u"Qté"_s, u"Prix HT"_s, u"Écotaxe"_s,
                                u"Remise"_s, u"HT"_s, u"TVA"_s, u"TTC"_s,
                                u"Prix achat HT"_s, u"Marge"_s, u"Représentant"_s};
        QTest::newRow("devis") << qint64(701) << u"Devis"_s << vente;
        QTest::newRow("commande") << qint64(711) << u"Commandes"_s << vente;
        QTest::newRow("livraison") << qint64(721) << u"Livraisons"_s
                                   << QStringList{u"Réf."_s, u"Texte"_s, u"Qté"_s};
        QTest::newRow("facture") << qint64(731) << u"Factures"_s << vente;
        QTest::newRow("achat") << qint64(741) << u"Achats"_s
                               << QStringList{u"Réf."_s, u"Texte"_s, u"Qté"_s, u"Prix achat HT"_s,
                                              u"HT"_s, u"TVA"_s, u"TTC"_s, u"N° Commande"_s};
    }

    // Each kind shows its columns, its lines and, for orders and invoices, the quick add.
    void parGenre()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QStringList, titres);
        QPointer<DevisWindow> w = ouvrir(id, table);
        QVERIFY(w);
        auto *vue = w->findChild<LignesView *>();
        QVERIFY(vue);
        QAbstractItemModelTester testeur(vue->modele(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(entetes(vue->table()), titres);
        QCOMPARE(vue->table()->model()->rowCount(), 2);
        const QModelIndex texte = vue->table()->model()->index(0, 2);
        QCOMPARE(texte.data().toString(), u"Café moulu 250 g"_s);
        QCOMPARE(vue->findChild<QLabel *>(u"nombre"_s)->text(), u"2"_s);
        QCOMPARE(vue->findChild<QWidget *>(u"ajoutRapide"_s) != nullptr,
                 table == u"Commandes" || table == u"Factures");
        QVERIFY(vue->findChild<BoutonAvecHover *>(u"creer"_s)->isEnabled());
        QVERIFY(!vue->findChild<BoutonAvecHover *>(u"supprimer"_s)->isEnabled());
        // The text column takes what the others leave; amounts are fixed.
        QHeaderView *h = vue->table()->horizontalHeader();
        QCOMPARE(h->sectionResizeMode(3), QHeaderView::Fixed);
        QCOMPARE(h->sectionResizeMode(1), QHeaderView::Interactive);
        QVERIFY(h->sectionSize(2) >= 100);
        QVERIFY(!essai::capturer(w, u"lignes-"_s + table).isEmpty());
        delete w;
    }

    // Rows are dragged by their handle only; the selection, the double click and the menus.
    void rangees()
    {
        QPointer<DevisWindow> w = ouvrir(701, u"Devis"_s);
        QVERIFY(w);
        auto *vue = w->findChild<LignesView *>();
        QAbstractItemModel *m = vue->table()->model();
        QVERIFY(m->flags(m->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
        QVERIFY(!m->flags(m->index(0, 2)).testFlag(Qt::ItemIsDragEnabled));
        w->saisie().reordonnancement = true;
        QVERIFY(!m->flags(m->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
        w->saisie().reordonnancement = false;

        vue->table()->selectRow(1);
        QCOMPARE(w->saisie().selectionLigne, 7012);
        QVERIFY(vue->findChild<BoutonAvecHover *>(u"supprimer"_s)->isEnabled());
        const QRect r = vue->table()->visualRect(m->index(0, 2));
        // An item view takes a double click after the press that selects.
        QTest::mouseClick(vue->table()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(vue->table()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(ouvertes.size(), 1);
        QCOMPARE(ouvertes.first().ligneId, 7011);
        QCOMPARE(w->saisie().selectionLigne, 7011);

        std::unique_ptr<QMenu> menu(vue->menuLigne(w->saisie().lignesLocales().at(0), nullptr));
        QStringList textes;
        for (QAction *a : menu->actions())
            textes.append(a->isSeparator() ? u"-"_s : a->text());
        QCOMPARE(textes, (QStringList{u"Modifier la ligne…"_s, u"-"_s, u"Supprimer la ligne"_s}));

        // Hiding a column from the header's menu.
        std::unique_ptr<QMenu> colonnes(vue->menuColonnes(nullptr));
        QAction *texte = nullptr;
        for (QAction *a : colonnes->actions())
            if (a->text() == u"Texte")
                texte = a;
        QVERIFY(texte && texte->isChecked());
        texte->toggle();
        QVERIFY(!entetes(vue->table()).contains(u"Texte"_s));
        QCOMPARE(colonnes->actions().constLast()->text(), u"Mémoriser la présentation"_s);
        delete w;
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestLignesView)
#include "tst_LignesView.moc"
