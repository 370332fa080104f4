/*
 * Checks a field that searches the contacts as the user types and proposes matches in a list below
 * it. Data tables cover the two static functions, propositions() for which contacts come up and in
 * what order, and details() for a proposal's second line. The other tests drive a real widget with
 * keys, focus changes and direct calls, and paint one row into an image to measure it. Each choice
 * goes through a closure that adds the contact to "choisis", so a test sees both who was chosen
 * and how many times.
 */
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "repertoire/ChoixClient.h"

#include <QAbstractItemDelegate>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An empty code becomes "C" and the id, as in "C2". The postal code 74000 is set just when a city
// is given, and the boolean is true when there is no first name.
Contact contact(qint64 id, const QString &nom, const QString &code = {},
                const QString &prenom = {}, const QString &ville = {})
{
    return Contact(id, code.isEmpty() ? u"C%1"_s.arg(id) : code, nom, prenom, {}, {},
                   ville.isEmpty() ? QString() : u"74000"_s, ville, {}, {}, {}, u"Client"_s,
                   !prenom.isEmpty() ? false : true, 0, {}, {});
}

// Keeps the order, so comparing ids checks the ranking as well as the selection.
QList<qint64> ids(const QList<Contact> &l)
{
    QList<qint64> r;
    for (const Contact &c : l)
        r.append(c.id);
    return r;
}

// Durand (first name Dupont) comes before the Duponts in the list: names beginning with the
// text still come first.
const QList<Contact> annuaire{
    contact(1, u"Durand"_s, {}, u"Dupont"_s, u"Annecy"_s),
    contact(2, u"Dupont SA"_s),
    contact(3, u"DUPONT-Martin"_s),
    contact(4, u"Dupont supprimé"_s, u"xC4"_s),
    contact(5, u"Dupont Export"_s, u"X5"_s),
    contact(6, u"Martin"_s),
};

// Ids run from "debut", names from 0: nombreux(1, 50, "Dupont ") gives ids 1 to 50 named "Dupont
// 0" to "Dupont 49".
QList<Contact> nombreux(int debut, int n, const QString &prefixe)
{
    QList<Contact> l;
    for (int i = 0; i < n; ++i)
        l.append(contact(debut + i, prefixe % QString::number(i)));
    return l;
}

} // namespace

class tst_ChoixClient : public QObject
{
    Q_OBJECT

    QList<Contact> choisis;

private Q_SLOTS:
    void propositions_data()
    {
        QTest::addColumn<QList<Contact>>("contacts");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QList<qint64>>("attendus");
        // 2, 3 and 5 begin with the text; 1 has it as a first name and so comes last, though it is
        // first in the list. 4 is left out because of its code "xC4", while the capital in "X5"
        // excludes nothing.
        QTest::newRow("débuts puis contenus") << annuaire << u"dupont"_s << QList<qint64>{2, 3, 5, 1};
        QTest::newRow("majuscules") << annuaire << u"DUPONT"_s << QList<qint64>{2, 3, 5, 1};
        QTest::newRow("accent") << annuaire << u"dûpont"_s << QList<qint64>{2, 3, 5, 1};
        QTest::newRow("blancs autour") << annuaire << u"  dupont\t"_s << QList<qint64>{2, 3, 5, 1};
        // Blanks alone count as no text, so they propose nothing rather than everybody.
        QTest::newRow("blancs seuls") << annuaire << u"   "_s << QList<qint64>{};
        // "Martin" is passed as the current name by propositions(): typing it proposes nothing
        // although contact 6 has that very name.
        QTest::newRow("nom courant") << annuaire << u"Martin"_s << QList<qint64>{};
        // The city is searched too: contact 1 comes up for Annecy.
        QTest::newRow("ville") << annuaire << u"annecy"_s << QList<qint64>{1};
        QTest::newRow("rien") << annuaire << u"zzz"_s << QList<qint64>{};
        // 30 contain, 50 begin: the 40 first beginnings, nothing else.
        QList<Contact> debuts = nombreux(1000, 30, u"Le Dupont "_s) + nombreux(1, 50, u"Dupont "_s);
        // Ids 1 to 40 are expected: the limit of 40 is reached before any name that merely
        // contains the text, although those 30 stand first in the list.
        QList<qint64> quarante;
        for (int i = 1; i <= 40; ++i)
            quarante.append(i);
        QTest::newRow("40 débuts") << debuts << u"dupont"_s << quarante;
        // 5 beginnings after 60 containing: the 5, then the 35 first that contain.
        QList<Contact> melange = nombreux(1000, 60, u"Le Dupont "_s) + nombreux(1, 5, u"Dupont "_s);
        // The limit covers both groups together: 5 beginnings leave 40 - 5 = 35 places, so ids
        // 1000 to 1034.
        QList<qint64> attendus{1, 2, 3, 4, 5};
        for (int i = 0; i < 35; ++i)
            attendus.append(1000 + i);
        QTest::newRow("5 débuts, 35 contenus") << melange << u"dupont"_s << attendus;
    }
    void propositions()
    {
        QFETCH(QList<Contact>, contacts);
        QFETCH(QString, texte);
        QFETCH(QList<qint64>, attendus);
        QCOMPARE(ids(ChoixClient::propositions(contacts, texte, u"Martin"_s)), attendus);
    }

    void details_data()
    {
        QTest::addColumn<Contact>("contact");
        QTest::addColumn<QString>("details");
        QTest::newRow("tout") << contact(1, u"Durand"_s, {}, u"Marie"_s, u"Annecy"_s)
                              << u"Marie · 74000 Annecy · Client"_s;
        // The type must be cleared by hand since contact() sets "Client". With no part left the
        // line is empty, without a stray separator.
        Contact seul = contact(2, u"Sans"_s);
        seul.type.clear();
        QTest::newRow("rien") << seul << QString();
        // The city is set afterwards because contact() would add a postal code with it.
        Contact ville = contact(3, u"Ville"_s);
        ville.ville = u"Lyon"_s;
        QTest::newRow("ville sans CP") << ville << u"Lyon · Client"_s;
    }
    void details()
    {
        QFETCH(Contact, contact);
        QFETCH(QString, details);
        QCOMPARE(ChoixClient::details(contact), details);
    }

    void clavier()
    {
        QWidget fenetre;
        auto *pile = new QVBoxLayout(&fenetre);
        choisis.clear();
        // The field belongs to the window through its parent, so it is deleted with it and not by
        // the test.
        auto *choix = new ChoixClient(u"Martin"_s, annuaire,
                                      [this](const Contact &c) { choisis.append(c); }, true,
                                      u"Nom du client"_s, &fenetre);
        auto *autre = new QLineEdit(&fenetre);
        pile->addWidget(choix);
        pile->addWidget(autre);
        fenetre.resize(420, 120);
        fenetre.show();
        fenetre.activateWindow();
        // Key events and focus depend on an active window, so the test waits for it before typing.
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        QCOMPARE(choix->text(), u"Martin"_s);
        // The test does not call setFocus(); it waits, since the focus may come in a later turn of
        // the event loop.
        QTRY_VERIFY(choix->hasFocus());
        // The current name proposes nothing.
        QTest::keyClick(choix, Qt::Key_Down);
        QVERIFY(!choix->ouvert());
        choix->selectAll();
        QTest::keyClicks(choix, u"dup"_s);
        QVERIFY(choix->ouvert());
        QVERIFY(choix->hasFocus());
        QCOMPARE(ids(choix->propositionsCourantes()), (QList<qint64>{2, 3, 5, 1}));
        QTest::keyClick(choix, Qt::Key_Up);
        // The first row is highlighted as soon as the list opens, and Up from there stays on it.
        QCOMPARE(choix->surlignee(), 0);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(choix, Qt::Key_Down);
        // Six Downs on four rows stop at the last one, index 3, without going round.
        QCOMPARE(choix->surlignee(), 3);
        QTest::keyClick(choix, Qt::Key_Up);
        QCOMPARE(choix->surlignee(), 2);
        const QString capture = essai::capturer(choix->vuePropositions()->window(), u"choix-client"_s);
        QVERIFY(!capture.isEmpty());
        // Four rows of 44 pixels and 10 more for the frame of the list: 186 high.
        QCOMPARE(choix->vuePropositions()->window()->size(), QSize(400, 4 * 44 + 10));
        QTest::keyClick(choix, Qt::Key_Return);
        // Index 2 of 2, 3, 5, 1 is contact 5.
        QCOMPARE(ids(choisis), QList<qint64>{5});
        QCOMPARE(choix->text(), u"Dupont Export"_s);
        QVERIFY(!choix->ouvert());
        // The choice alone put the new name in the text; this call makes it the current name, the
        // one Escape and leaving the field go back to below.
        choix->setNomCourant(u"Dupont Export"_s);

        // Escape closes and restores the current name.
        QTest::keyClicks(choix, u"x"_s);
        QTest::keyClick(choix, Qt::Key_Backspace);
        // The first Backspace gives back the current name, which proposes nothing; the second
        // leaves "Dupont Expor", which finds contact 5 and opens the list.
        QTest::keyClick(choix, Qt::Key_Backspace);
        QVERIFY(choix->ouvert());
        QTest::keyClick(choix, Qt::Key_Escape);
        QVERIFY(!choix->ouvert());
        QCOMPARE(choix->text(), u"Dupont Export"_s);

        // Leaving the field drops what was typed, a little later, without a choice.
        choix->selectAll();
        QTest::keyClicks(choix, u"mar"_s);
        QVERIFY(choix->ouvert());
        autre->setFocus();
        // Still open right after the focus moves: closing is deferred. The next line waits for it.
        QVERIFY(choix->ouvert());
        QTRY_VERIFY(!choix->ouvert());
        QCOMPARE(choix->text(), u"Dupont Export"_s);
        // The one choice is the earlier Return; leaving the field added none.
        QCOMPARE(choisis.size(), 1);
    }

    // A proposal's two lines, descenders included, are drawn inside its row, above the row's
    // bottom padding: nothing of the details line is cut by the next row or the list's edge.
    void deuxLignesDansLaRangee()
    {
        // Both names begin with "gu", and the second row is full of letters that go below the
        // baseline, in its name and in its details.
        const QList<Contact> contacts{contact(1, u"Gustave"_s),
                                      contact(2, u"Guégan Jaypy"_s, {}, u"Gwépy"_s, u"Quimper"_s)};
        ChoixClient choix(QString(), contacts, [](const Contact &) {}, false, {});
        choix.show();
        choix.setFocus();
        choix.rechercher(u"gu"_s);
        QListView *vue = choix.vuePropositions();
        QCOMPARE(vue->model()->rowCount(), 2);
        // The second row: not highlighted, only its texts and symbol are drawn.
        const QModelIndex index = vue->model()->index(1, 0);
        // The details line must be there, or the test would measure a row with a single line of
        // text.
        QVERIFY(!index.data(Qt::UserRole + 1).toString().isEmpty());
        QStyleOptionViewItem option;
        option.initFrom(vue);
        const QSize rangee = vue->itemDelegate()->sizeHint(option, index);
        // The row is placed at the origin, so a height in the image is also a height in the row.
        option.rect = QRect(QPoint(), rangee);
        // Painted on a taller image: whatever falls past the row shows there.
        QImage image(rangee.width(), rangee.height() * 2, QImage::Format_ARGB32);
        // Starting from full transparency, any pixel with some alpha was painted by the delegate.
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            vue->itemDelegate()->paint(&p, option, index);
        }
        // Lines are read from top to bottom, so the last value kept is the lowest painted one; -1
        // means nothing was painted.
        int bas = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    bas = y;
        // Without this check an empty image would pass the next one.
        QVERIFY(bas > 0);
        // At least three lines of pixels stay free at the bottom: in a row 44 high, the lowest
        // painted line may be 40.
        QVERIFY2(bas < rangee.height() - 3, qPrintable(u"%1 / %2"_s.arg(bas).arg(rangee.height())));
        QVERIFY(!essai::capturer(vue->window(), u"choix-client-deux-lignes"_s).isEmpty());
    }

    // Choosing the name already typed still calls the closure once, and searches nothing.
    void choixDuTexteTape()
    {
        choisis.clear();
        // The current name is empty here, so "Martin" is an ordinary search and not the name that
        // proposes nothing.
        ChoixClient choix(QString(), annuaire, [this](const Contact &c) { choisis.append(c); },
                          false, {});
        choix.show();
        choix.setFocus();
        choix.rechercher(u"Martin"_s);
        choix.setText(u"Martin"_s);
        // The last contact is Martin, the name already in the field, so the choice can't be
        // noticed through a change of text.
        choix.selectionner(annuaire.last());
        QCOMPARE(choisis.size(), 1);
        QVERIFY(!choix.ouvert());
        QVERIFY(choix.propositionsCourantes().isEmpty());
    }
};

// The class must be complete before the .moc include below, which holds its meta-object code.
TAVOREL_ESSAI_MAIN_IHM(tst_ChoixClient)
#include "tst_ChoixClient.moc"
