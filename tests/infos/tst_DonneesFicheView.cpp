/*
 * Checks the sheet that lists a record's raw infos and data as rows. The static helpers that
 * build, filter and copy rows are tested first on hand-made input, without a widget. The view is
 * then shown against the test server and driven through its filter, table and copy buttons, and
 * last comes the button that opens it. Every test starts from a reset bench and a fresh
 * connection, because init runs before each one.
 */
#include "Attente.h"
#include "BancSession.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "infos/DonneesFicheView.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>

using Lignes = QList<DonneesFicheView::Ligne>;

class tst_DonneesFicheView : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
    }

    void lignes()
    {
        // Lines of the Infos text end with \r and split into key and value at the tab.
        // Non-breaking and plain spaces around a value are trimmed, a line without a tab keeps an
        // empty value, and the line with an empty key gives no row. The text {TAB} stays as
        // written.
        InfosReponse r;
        r.infos = QStringLiteral("Zeta\t\u00A0z\rCouleur\t rouge\rsans tab\r\tx\ralpha\t{TAB}");
        r.donnees = LigneBrute::depuisJSON(QJsonDocument::fromJson(
            R"({"a": 1, "b": {"c": true, "d": 2.5}, "e": null})").object());
        // Données rows come before Infos rows, and the Infos rows sort without regard to case
        // (alpha, Couleur, sans tab, Zeta). A nested object is flattened with a bar, so c inside b
        // becomes b|c; true reads Oui and null gives an empty value.
        QCOMPARE(DonneesFicheView::lignes(r),
                 (Lignes{{"D-a", "Données", "a", "1"},
                         {"D-b|c", "Données", "b|c", "Oui"},
                         {"D-b|d", "Données", "b|d", "2.5"},
                         {"D-e", "Données", "e", ""},
                         {"I-alpha", "Infos", "alpha", "{TAB}"},
                         {"I-Couleur", "Infos", "Couleur", "rouge"},
                         {"I-sans tab", "Infos", "sans tab", ""},
                         {"I-Zeta", "Infos", "Zeta", "z"}}));
    }

    void filtre_data()
    {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<bool>("passe");
        QTest::newRow("vide") << "" << true;
        QTest::newRow("valeur") << "rou" << true;
        QTest::newRow("cle") << "coul" << true;
        // The search folds accents as well as case: ROUGÉ still finds Rouge.
        QTest::newRow("accents") << "ROUGÉ" << true;
        QTest::newRow("absent") << "vert" << false;
    }
    void filtre()
    {
        QFETCH(QString, filtre);
        QFETCH(bool, passe);
        QCOMPARE(DonneesFicheView::passe({"I-Couleur", "Infos", "Couleur", "Rouge"}, filtre), passe);
    }

    void copie()
    {
        const Lignes l{{"I-Couleur", "Infos", "Couleur", "rouge"}, {"D-a", "Données", "a", "1"}};
        // With true each line is id, tab, value; with false it is the value alone. The order is
        // that of the list passed in, not a sorted one.
        QCOMPARE(DonneesFicheView::texteCopie(l, true), QStringLiteral("I-Couleur\trouge\nD-a\t1"));
        QCOMPARE(DonneesFicheView::texteCopie(l, false), QStringLiteral("rouge\n1"));
    }

    // The sheet of the shared record: rows by position, copied whole.
    void feuille()
    {
        DonneesFicheView v(QStringLiteral("Répertoire"), 101, 3);
        // The spy is attached before show() so that the end of the load cannot slip by unseen.
        QSignalSpy charge(&v, &DonneesFicheView::charge);
        v.show();
        QVERIFY(charge.wait(essai::delaiEchelle(10000)));
        QCOMPARE(v.compte()->text(), QStringLiteral("7 Infos · 6 Données"));
        // Two lines share the key "Couleur" (any case): both are rows.
        int couleurs = 0;
        for (const auto &l : v.lignesChargees())
            couleurs += l.cle.compare(u"couleur", Qt::CaseInsensitive) == 0;
        QCOMPARE(couleurs, 2);
        v.filtre()->setText(QStringLiteral("couleur"));
        QCOMPARE(v.table()->rowCount(), 2);
        // Row 1 is a position in the filtered table, so it means the second colour and not the
        // second row of the record. Copying everything below also takes just the rows that pass
        // the filter.
        v.table()->selectRow(1);
        v.boutonCopierSelection()->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("I-COULEUR\tbleu"));
        v.boutonToutCopier()->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("I-Couleur\trouge\nI-COULEUR\tbleu"));
        v.filtre()->clear();
        QVERIFY(!essai::capturer(&v, QStringLiteral("DonneesFiche")).isEmpty());
    }

    void boutonSansId()
    {
        QWidget fenetre;
        // The button gets a function that reads this variable by reference, so a later change is
        // seen as soon as actualiser() asks again.
        qint64 id = 0;
        QToolButton *b = DonneesFicheView::bouton(QStringLiteral("Devis"), [&] { return id; }, {}, &fenetre);
        QCOMPARE(b->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        QVERIFY(!b->isEnabled());
        // Qt ignores click() on a disabled button, so no sheet may appear under the window.
        b->click();
        QVERIFY(!fenetre.findChild<DonneesFicheView *>());
        // The record gets its id: the window asks the button to read it again.
        id = 12;
        DonneesFicheView::actualiser(b);
        QVERIFY(b->isEnabled());
        id = 0;
        DonneesFicheView::actualiser(b);
        QVERIFY(!b->isEnabled());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_DonneesFicheView)
#include "tst_DonneesFicheView.moc"
