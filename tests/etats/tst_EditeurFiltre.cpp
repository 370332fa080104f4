/*
 * Drives EditeurFiltre, the editor of one report condition, over four fixed columns: text, number,
 * date and yes/no. Each test builds an editor from a FiltreEtat, acts on its widgets or calls
 * appliquer, and then looks at the filter passed to the callback or read from filtre(). The tests
 * that ask whether a control is visible first show the editor, because a child of a hidden window
 * never counts as visible.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "etats/EditeurFiltre.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The id is replaced by the column's name, so that a test can write a filter on "Date" without
// looking up an id.
ColonneEtat colonne(const QString &id, const QString &genre)
{
    ColonneEtat c = ColonneEtat::nouvelle({id}, id, genre);
    c.id = id;
    return c;
}

// The order matters: changerDeColonne picks columns by position, 1 for Montant and 2 for Date.
const QList<ColonneEtat> colonnes{colonne(u"Nom"_s, u"texte"_s), colonne(u"Montant"_s, u"nombre"_s),
                                  colonne(u"Date"_s, u"date"_s), colonne(u"Payée"_s, u"booleen"_s)};

} // namespace

// The condition editor offscreen: what it offers for each kind of column and what it hands back.
class tst_EditeurFiltre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalise_data()
    {
        QTest::addColumn<QString>("col");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("attendu");
        // The grouping space goes and the decimal comma becomes a point, so that "1 234,50" is
        // handed back as "1234.50".
        QTest::newRow("nombre") << u"Montant"_s << u"="_s << u"1 234,50"_s << u"1234.50"_s;
        QTest::newRow("date vide") << u"Date"_s << u"="_s << QString() << QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        // The "vide" condition takes no value, so today's date is not filled in as it is for "=".
        QTest::newRow("date vide sans valeur") << u"Date"_s << u"vide"_s << QString() << QString();
        QTest::newRow("booléen") << u"Payée"_s << u"="_s << QString() << u"1"_s;
        // The filter names a column absent from the list, so its kind is unknown and the text must
        // come back untouched, spaces and comma included.
        QTest::newRow("colonne disparue") << u"Autre"_s << u"contient"_s << u" a,b "_s << u" a,b "_s;
    }
    void normalise()
    {
        QFETCH(QString, col);
        QFETCH(QString, op);
        QFETCH(QString, saisie);
        QFETCH(QString, attendu);
        std::optional<FiltreEtat> rendu;
        EditeurFiltre e(FiltreEtat{u"F"_s, col, op, saisie}, colonnes,
                        [&](const FiltreEtat &f) { rendu = f; });
        e.appliquer();
        // The callback has to run within appliquer itself; this also guards the dereference that
        // follows.
        QVERIFY(rendu);
        QCOMPARE(rendu->valeur, attendu);
    }

    void changerDeColonne()
    {
        EditeurFiltre e(FiltreEtat{u"F"_s, u"Nom"_s, u"contient"_s, u"Du"_s}, colonnes, {});
        e.show();
        // A text column offers six conditions and a number column eight, so the counts show that
        // the list was refilled for the new kind.
        QCOMPARE(e.condition()->count(), 6);
        QVERIFY(e.texte()->isVisible() && !e.date()->isVisible());
        e.colonne()->setCurrentIndex(1);
        // "contient" and its text "Du" belong to the text column; after the switch to a number the
        // condition falls back to "=" and the value is emptied.
        QCOMPARE(e.filtre().op, u"="_s);
        QCOMPARE(e.filtre().valeur, QString());
        QCOMPARE(e.condition()->count(), 8);
        e.condition()->setCurrentIndex(e.condition()->findData(u"vide"_s));
        QVERIFY(!e.texte()->isVisible());
        e.colonne()->setCurrentIndex(2);
        e.condition()->setCurrentIndex(e.condition()->findData(u">="_s));
        QVERIFY(e.date()->isVisible());
        // The list shows the sign ≥ while the item's data stays ">=", the form looked up with
        // findData and stored in the filter.
        QCOMPARE(e.condition()->currentText(), QString(QChar(0x2265)));
    }

    // Return applies from whichever value control shows, labelled by the column's kind.
    void retourDepuisLaValeur_data()
    {
        QTest::addColumn<QString>("col");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("texte") << u"Nom"_s << u"Texte"_s << u"Du"_s;
        // "Du" is no number, yet it is expected back as typed: text that cannot be read as a
        // number is kept.
        QTest::newRow("nombre") << u"Montant"_s << u"Valeur"_s << u"Du"_s;
        QTest::newRow("date") << u"Date"_s << u"Date"_s << u"2024-03-01"_s;
        QTest::newRow("oui ou non") << u"Payée"_s << u"Valeur"_s << u"0"_s;
    }
    void retourDepuisLaValeur()
    {
        QFETCH(QString, col);
        QFETCH(QString, libelle);
        QFETCH(QString, attendu);
        const QString valeur = col == u"Date"_s    ? u"2024-03-01"_s
                               : col == u"Payée"_s ? u"0"_s
                                                   : u"Du"_s;
        QList<FiltreEtat> rendus;
        EditeurFiltre e(FiltreEtat{u"F"_s, col, u"="_s, valeur}, colonnes,
                        [&](const FiltreEtat &f) { rendus.append(f); });
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QWidget *controle = nullptr;
        // The control is found by its visibility and not by the column's kind, so the test also
        // checks that the editor shows one at all.
        for (QWidget *w : QList<QWidget *>{e.texte(), e.date(), e.ouiNon()})
            if (w->isVisible())
                controle = w;
        QVERIFY(controle);
        auto *form = e.findChild<QFormLayout *>();
        auto *etiquette = qobject_cast<QLabel *>(form->labelForField(controle));
        QVERIFY(etiquette);
        QCOMPARE(etiquette->text(), libelle);
        controle->setFocus();
        QTest::keyClick(controle, Qt::Key_Return);
        // One press of Return must apply once, not once for the field and again for a default
        // button.
        QCOMPARE(rendus.size(), 1);
        QCOMPARE(rendus.first().valeur, attendu);
    }

    // The day stored is the day shown and the day handed back, whatever the machine's zone.
    void dateSansFuseau()
    {
        // Honolulu is ten hours behind UTC. A date held as midnight UTC, 2024-03-01 00:00, would
        // show there as 29 February at 14:00, a day early. tzset makes the C library take up the
        // new value.
        const QByteArray avant = qgetenv("TZ");
        qputenv("TZ", "Pacific/Honolulu");
        tzset();
        std::optional<FiltreEtat> rendu;
        EditeurFiltre e(FiltreEtat{u"F"_s, u"Date"_s, u"="_s, u"2024-03-01"_s}, colonnes,
                        [&](const FiltreEtat &f) { rendu = f; });
        const QDate montre = e.date()->date();
        e.date()->setDate(QDate(2024, 3, 2));
        e.appliquer();
        // The zone is restored before the comparisons, because a failing QCOMPARE leaves the
        // function at once and the later tests would run in Honolulu's time.
        qputenv("TZ", avant);
        tzset();
        QCOMPARE(montre, QDate(2024, 3, 1));
        QCOMPARE(rendu->valeur, u"2024-03-02"_s);
    }

    void capture()
    {
        // The fourth argument is the callback of the removal button, whose text "Retirer" is
        // checked below.
        EditeurFiltre e(FiltreEtat{u"F"_s, u"Montant"_s, u">="_s, u"100"_s}, colonnes, {}, [] {});
        e.show();
        QVERIFY(e.findChild<QPushButton *>() && e.findChild<QPushButton *>()->text() == u"Retirer"_s);
        QVERIFY(!essai::capturer(&e, u"editeur-filtre"_s).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_EditeurFiltre)
#include "tst_EditeurFiltre.moc"
