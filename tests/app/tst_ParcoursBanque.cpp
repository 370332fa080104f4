/*
 * Plays one continuous session in the bank and cash flow windows, against the BancApp server whose
 * user data is adjusted first. The free functions find windows, menus, buttons and file dialogs as
 * a user would see them, by type, name or text and only when visible. The single test is a chain:
 * the category and the receipt given to a movement must appear in the CSV exported afterwards.
 * Each change is checked in the window's state, and the main ones also in the requests received or
 * the file written.
 */
#include "EnvironnementEssai.h"
#include "ParcoursApp.h"

#include "app/Demarrage.h"
#include "banque/BanqueWindow.h"
#include "banque/ModeleMouvements.h"
#include "banque/TresorerieWindow.h"
#include "commun/RegistreFenetres.h"
#include "session/GestionState.h"

#include "BancApp.h"
#include "CaptureFenetre.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using essai::enfant;
using namespace Qt::StringLiterals;

namespace {

// Returns the first visible top level window of the class, or null. Hidden ones are passed over,
// as a window can be closed and still exist.
template <typename T> T *fenetreOuverte()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// The menu a cell opened, once shown.
QMenu *menuOuvert(QWidget *fenetre, const QString &nom)
{
    QMenu *m = nullptr;
    const bool vu = essai::attendreQue([&] {
        m = fenetre->findChild<QMenu *>(nom);
        return m && m->isVisible();
    });
    // When the wait runs out, m may still point to a menu that was never shown; vu decides, so
    // that callers get null in that case.
    return vu ? m : nullptr;
}

// The text must match exactly, accents and the "…" character included; null if no entry has it.
QAction *action(QMenu *menu, const QString &texte)
{
    for (QAction *a : menu->actions())
        if (a->text() == texte)
            return a;
    return nullptr;
}

// Chooses `chemin` in the file dialog `nom` the window opened.
bool choisirFichier(QWidget *fenetre, const QString &nom, const QString &chemin)
{
    // The dialog must be a child of the window and carry this object name, which tells apart the
    // dialogs one window can open.
    QFileDialog *d = nullptr;
    if (!essai::attendreQue([&] {
            d = fenetre->findChild<QFileDialog *>(nom);
            return d && d->isVisible();
        }))
        return false;
    // accept() is protected in QFileDialog but public in QDialog, hence the cast below. The call
    // is virtual, so the file dialog's own version still runs.
    d->selectFile(chemin);
    // The dialog's own "accept": its button, whatever the style puts on it.
    static_cast<QDialog *>(d)->accept();
    // True means the dialog was accepted, not that the file has been read or written yet: callers
    // poll for the outcome.
    return true;
}

QPushButton *boutonPied(QWidget *fenetre, const QString &texte)
{
    for (QPushButton *b : fenetre->findChildren<QPushButton *>())
        if (b->text() == texte && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

// The bank from the accounting list's footer: a movement gets a category and a receipt, the
// shown movements go to a CSV; then the cash flow: an opening balance saved, the table exported.
class tst_ParcoursBanque : public QObject
{
    Q_OBJECT

    BancApp banc;
    // Holds the receipt and both CSV files, and is removed with its contents when the test object
    // is destroyed.
    QTemporaryDir dossier;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dossier.isValid());
        QVERIFY(banc.demarrer());
    }
    void init() { banc.remettreAZero(); }
    void cleanup()
    {
        // The registry may hold neither window if the test stopped early; deleting null is
        // harmless.
        for (const QString &id : {u"banque"_s, u"tresorerie"_s})
            delete RegistreFenetres::shared().fenetre(id);
    }

    void banqueEtTresorerie()
    {
        // Marie keeps the company's accounts: the accounting tab is hers.
        QJsonArray comptes = banc.serveur.etat(u"utilisateurs"_s).toArray();
        // JSON values are copies, so a change has to be put back level by level: the tabs into the
        // user, the user into the account, the account into the list, and the list into the
        // server. All this comes before the login, so that the session opens with the extra tab.
        QJsonObject marie = comptes[0].toObject();
        QJsonObject utilisateur = marie.value(u"utilisateur"_s).toObject();
        QJsonArray onglets = utilisateur.value(u"onglets"_s).toArray();
        onglets.append(u"Comptabilité"_s);
        utilisateur.insert(u"onglets"_s, onglets);
        marie.insert(u"utilisateur"_s, utilisateur);
        comptes.replace(0, marie);
        banc.serveur.definir(u"utilisateurs"_s, comptes);

        essai::Application app;
        essai::jourDesFixtures(*app.demarrage);
        essai::lancerDansLaGestion(app);
        QVERIFY(essai::ouvrirListe(app, u"Comptabilité"_s, 0));
        QPushButton *banque = boutonPied(app.fenetre.get(), u"Banque"_s);
        QVERIFY(banque);
        QTest::mouseClick(banque, Qt::LeftButton);
        BanqueWindow *w = nullptr;
        // The inner parentheses keep the assignment a single expression, repeated at each attempt
        // until the window shows.
        QTRY_VERIFY((w = fenetreOuverte<BanqueWindow>()));
        QTRY_VERIFY_WITH_TIMEOUT(w->etat().reponse().has_value(), 10000);
        enfant<QComboBox>(w, "periode")->setCurrentIndex(0);
        // Both conditions are needed: the count shows that the chosen period has arrived, charge()
        // that no load is still under way.
        QTRY_VERIFY_WITH_TIMEOUT(!w->etat().charge() && w->etat().mouvements().size() == 6, 10000);

        // The rent's category from its cell.
        QTableView *table = w->table();
        // Finds the cell by the movement's identifier and not by row number, so the sort order
        // does not matter. It is called again for each use, since an index should not be kept
        // across a change of the model. An unknown identifier gives an invalid index.
        const auto cellule = [&](qint64 id, int colonne) {
            for (int r = 0; r < table->model()->rowCount(); ++r) {
                const QModelIndex i = table->model()->index(r, colonne);
                if (i.data(ModeleMouvements::roleId).toLongLong() == id)
                    return i;
            }
            return QModelIndex();
        };
        QModelIndex loyer = cellule(2, ModeleMouvements::categorie);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(loyer).center());
        QMenu *categories = menuOuvert(w, u"menuCategorie"_s);
        QVERIFY(categories);
        action(categories, u"Loyer"_s)->trigger();
        QTRY_COMPARE(w->etat().mouvement(2)->categorie, u"Loyer"_s);
        QCOMPARE(cellule(2, ModeleMouvements::categorie).data().toString(), u"Loyer"_s);
        const auto modifier = banc.requetes(u"tl/bloc/app|banque"_s);
        // The list holds the window's other "banque" requests too, so one of them has to match on
        // all four fields at once.
        QVERIFY(std::any_of(modifier.cbegin(), modifier.cend(), [](const RequeteRecue &q) {
            return q.champ(u"action"_s) == u"modifier"_s && q.champ(u"code"_s) == u"M2"_s &&
                   q.champ(u"categorie"_s) == u"Loyer"_s && q.champ(u"societe"_s) == u"3"_s;
        }));

        // A receipt for it, chosen in the file dialog.
        const QString quittance = dossier.filePath(u"quittance.png"_s);
        {
            // A real image file, since the dialog selects an existing file and the receipt is then
            // sent from it.
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(quittance));
        }
        const QModelIndex piece = cellule(2, ModeleMouvements::piece);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(piece).center());
        QMenu *pieces = menuOuvert(w, u"menuPieces"_s);
        QVERIFY(pieces);
        action(pieces, u"Ajouter une pièce…"_s)->trigger();
        QVERIFY(choisirFichier(w, "choixPieces", quittance));
        QTRY_COMPARE_WITH_TIMEOUT(w->etat().message(), u"Pièce ajoutée."_s, 10000);
        QCOMPARE(w->etat().mouvement(2)->pieces.size(), 1);
        QCOMPARE(w->etat().mouvement(2)->pieces.first().nom, u"quittance.png"_s);

        // The shown movements to CSV.
        const QString csv = dossier.filePath(u"Banque.csv"_s);
        QTest::mouseClick(enfant<QToolButton>(w, "Exporter"), Qt::LeftButton);
        QVERIFY(choisirFichier(w, "exportCSV", csv));
        QFile f(csv);
        // The export finishes after the dialog closes, so the file is waited for before it is
        // opened.
        QTRY_VERIFY(f.exists());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray octets = f.readAll();
        // The file starts with the UTF-8 byte order mark, by which spreadsheets recognise the
        // encoding, then quoted fields separated by semicolons. It is checked on the raw bytes,
        // before decoding.
        QVERIFY(octets.startsWith("\xef\xbb\xbf\"Date\";"));
        const QString texte = QString::fromUtf8(octets);
        // This row brings the earlier steps together: the category from the menu, the receipt's
        // file name, and amounts written with a decimal comma.
        QVERIFY(texte.contains(u"\"PRLV LOYER DECEMBRE\";\"850,0\";\"0,0\";\"Loyer\";\"\";\"quittance.png\""_s));
        QVERIFY(!essai::capturer(w, u"banque"_s).isEmpty());

        // The cash flow: a balance typed and saved, then the table exported.
        QVERIFY(essai::attendreQue([&] { return boutonPied(app.fenetre.get(), u"Trésorerie"_s); }));
        QTest::mouseClick(boutonPied(app.fenetre.get(), u"Trésorerie"_s), Qt::LeftButton);
        TresorerieWindow *t = nullptr;
        QTRY_VERIFY((t = fenetreOuverte<TresorerieWindow>()));
        QTRY_VERIFY_WITH_TIMEOUT(t->etat().tableau().has_value(), 10000);
        auto *solde = enfant<QLineEdit>(t, "solde");
        QCOMPARE(solde->text(), u"1500,0"_s);
        solde->selectAll();
        // The same amount takes four forms: typed "2 000,50" with a space, sent as "2000.5", shown
        // again as "2000,5", and exported as "2000,50".
        QTest::keyClicks(solde, u"2 000,50"_s);
        // Typing alone marks the balance as changed; nothing is sent before the button is pressed.
        QVERIFY(t->etat().modifiee());
        QTest::mouseClick(enfant<QPushButton>(t, "enregistrerSolde"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(t->etat().message(), u"Solde enregistré."_s, 10000);
        QCOMPARE(solde->text(), u"2000,5"_s);
        const auto soldes = banc.requetes(u"tl/bloc/app|banque"_s);
        QVERIFY(std::any_of(soldes.cbegin(), soldes.cend(), [](const RequeteRecue &q) {
            return q.champ(u"action"_s) == u"solde"_s && q.champ(u"valeur"_s) == u"2000.5"_s;
        }));
        const QString export_ = dossier.filePath(u"Trésorerie.csv"_s);
        QTest::mouseClick(enfant<QToolButton>(t, "Exporter"), Qt::LeftButton);
        QVERIFY(choisirFichier(t, "exportTresorerie", export_));
        QFile e(export_);
        QTRY_VERIFY(e.exists());
        QVERIFY(e.open(QIODevice::ReadOnly));
        // The table is exported after the save, so the month's closing balance already reflects
        // the new opening one.
        QVERIFY(QString::fromUtf8(e.readAll()).contains(u"\"Solde fin de mois\";\"2000,50\""_s));
        // Switched through the state, not by a click, just to have the capture show the table
        // after the change.
        t->etat().basculerCategorie(u"Fournitures"_s);
        QVERIFY(!essai::capturer(t, u"tresorerie"_s).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ParcoursBanque)
#include "tst_ParcoursBanque.moc"
