/*
 * Checks which rows PipelineOnglet::executer keeps for a tab, in what order, and what it totals
 * over them. Rows come from inline JSON, the filters and search text sit in a GestionState, and
 * the Contexte carries the tab, its day and the choices special to some tabs. The search texts are
 * made before the call and go to executer with a list of row indexes in the order shown. Several
 * tests go through garder(), which lifts the period filter; the test of the default period has to
 * do without it. The day is fixed at 2024-02-01, so the dates in the rows can be chosen around it.
 */
#include "EnvironnementEssai.h"

#include "onglets/PipelineOnglet.h"
#include "onglets/TriLignes.h"

#include "session/GestionState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

ListeSnapshot snapshot(const QByteArray &json)
{
    // Malformed JSON raises no error here: fromJson() then gives a null document whose array() is
    // empty, so the snapshot has no rows. The result of depuisJSON() is dereferenced unchecked, so
    // the literals must be lists it accepts.
    ListeSnapshot s;
    s.lignes = *TableLignes::depuisJSON(QJsonDocument::fromJson(json).array());
    return s;
}

// The ids the pipeline keeps, every period shown.
QList<qint64> garder(const PipelineOnglet::Contexte &ctx, GestionState &g, const ListeSnapshot &s,
                     const QString &texte = {})
{
    // An empty FiltresListe registered for the tab counts as filters of its own, which keeps the
    // default 30-day period from applying. Without this entry, rows with old dates could drop out
    // of tests that are about something else.
    GestionState::FiltresParOnglet f;
    f.insert(ctx.onglet, FiltresListe{});
    g.definirFiltresParOnglet(f);
    g.definirValeursFiltres(ctx.onglet, {});
    g.setTexte(texte);
    const PipelineOnglet::TextesRecherche textes = PipelineOnglet::construireTextes(ctx, s);
    // The order passed on is 0, 1, 2…, one index per row, so the ids come back in the order of the
    // JSON.
    std::vector<qsizetype> triees(std::size_t(s.lignes.taille()));
    std::iota(triees.begin(), triees.end(), 0);
    return PipelineOnglet::executer(ctx, g, s, triees, &textes).ids;
}

} // namespace

// The tests share no members: each builds its own GestionState and Contexte and relies on nothing
// another one set. A function ending in _data adds the rows for the test of the same name, whose
// QFETCH calls must repeat the column names and types exactly.
class tst_PipelineOnglet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reglements_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QList<qint64>>("ids");
        // Row 1 settles F123, while row 2 has an amount of 123 and must stay out. The number works
        // with or without its letter, in either case.
        QTest::newRow("numéro seul") << u"123"_s << QList<qint64>{1};
        QTest::newRow("f minuscule") << u"f123"_s << QList<qint64>{1};
        QTest::newRow("F majuscule") << u"F123"_s << QList<qint64>{1};
        // A document number has to match whole: "12" begins both 123 and 124 and still finds
        // nothing.
        QTest::newRow("début de numéro") << u"12"_s << QList<qint64>{};
        QTest::newRow("avoir") << u"c45"_s << QList<qint64>{2};
        // Both words must hold for the same row. F124 is settled by rows 1 and 3, and client 8,
        // Martin, has rows 2 and 3, which leaves row 3 alone.
        QTest::newRow("pièce et nom") << u"124 martin"_s << QList<qint64>{3};
    }

    // On payments a number finds the payments settling that document, never an amount.
    void reglements()
    {
        QFETCH(QString, texte);
        QFETCH(QList<qint64>, ids);
        const ListeSnapshot s = snapshot(R"([
            {"Id":1,"Pièces":"F123:150.00 F124:20.00","Montant":170,"Id Client":7},
            {"Id":2,"Pièces":"C45:10.00","Montant":123,"Id Client":8},
            {"Id":3,"Pièces":"F124:5","Montant":5,"Id Client":8}])");
        // The rows hold only "Id Client"; the client's name is looked up in noms, so a search for
        // "martin" depends on this map being filled before the texts are built.
        ListeSnapshot avecNoms = s;
        avecNoms.noms = {{7, u"Durand"_s}, {8, u"Martin"_s}};
        GestionState g;
        PipelineOnglet::Contexte ctx;
        ctx.onglet = u"Réglements"_s;
        ctx.aujourdhui = QDate(2024, 2, 1);
        QCOMPARE(garder(ctx, g, avecNoms, texte), ids);
    }

    // A tab without filters of its own shows the last 30 days before the tab's day, whatever the
    // day on the machine.
    void periodeParDefautDuJourDeLOnglet()
    {
        // Counted from 2024-02-01, the 30 days run from 2024-01-03 to the day itself, both
        // included. Row 2 is one day too old and row 4 lies one day ahead, so ids 1 and 3 remain.
        const ListeSnapshot s = snapshot(R"([
            {"Id":1,"Date":"2024-01-03"},{"Id":2,"Date":"2024-01-02"},
            {"Id":3,"Date":"2024-02-01"},{"Id":4,"Date":"2024-02-02"}])");
        GestionState g;
        g.setChampsOnglet([](const QString &) {
            return QList<QPair<QString, int>>{{u"Date"_s, 8}};
        });
        PipelineOnglet::Contexte ctx;
        ctx.onglet = u"Factures"_s;
        ctx.aujourdhui = QDate(2024, 2, 1);
        // The steps of garder() are repeated without its filter setup, because the default period
        // applies only while the tab has no filters registered.
        const PipelineOnglet::TextesRecherche textes = PipelineOnglet::construireTextes(ctx, s);
        std::vector<qsizetype> triees(std::size_t(s.lignes.taille()));
        std::iota(triees.begin(), triees.end(), 0);
        QCOMPARE(PipelineOnglet::executer(ctx, g, s, triees, &textes).ids, (QList<qint64>{1, 3}));
    }

    void remisesArchivees_data()
    {
        QTest::addColumn<bool>("archivees");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("en cours") << false << QList<qint64>{2, 3, 4};
        QTest::newRow("archivées") << true << QList<qint64>{1};
    }

    void remisesArchivees()
    {
        QFETCH(bool, archivees);
        QFETCH(QList<qint64>, ids);
        // "Date Fin" is the last day a row is still current: the 31st is archived on 1 February, a
        // row ending that same day is not. A zero date or a missing one means no end, so rows 3
        // and 4 stay current.
        const ListeSnapshot s = snapshot(R"([
            {"Id":1,"Date Fin":"2024-01-31"},{"Id":2,"Date Fin":"2024-02-01"},
            {"Id":3,"Date Fin":"0000-00-00"},{"Id":4}])");
        GestionState g;
        PipelineOnglet::Contexte ctx;
        ctx.onglet = u"Remises"_s;
        ctx.aujourdhui = QDate(2024, 2, 1);
        ctx.remisesArchivees = archivees;
        QCOMPARE(garder(ctx, g, s), ids);
    }

    void sectionsRedaction_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<std::optional<QString>>("theme");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("menus") << u"menus"_s << std::optional<QString>() << QList<qint64>{1};
        QTest::newRow("pages") << u"pages"_s << std::optional<QString>() << QList<qint64>{2};
        QTest::newRow("mailings") << u"mailings"_s << std::optional<QString>() << QList<qint64>{3};
        // Row 3 belongs to two sections, mailings and offline. Row 7 has expired but is still
        // online, so it shows neither here nor under its category.
        QTest::newRow("hors ligne") << u"offline"_s << std::optional<QString>()
                                    << QList<qint64>{3, 6};
        // No theme chosen: the first theme of the category.
        QTest::newRow("catégorie") << u"cat-4"_s << std::optional<QString>() << QList<qint64>{4};
        QTest::newRow("thème choisi") << u"cat-4"_s << std::optional(u"2"_s) << QList<qint64>{5};
    }

    void sectionsRedaction()
    {
        QFETCH(QString, section);
        QFETCH(std::optional<QString>, theme);
        QFETCH(QList<qint64>, ids);
        // The rows differ just enough to fall into different sections: row 1 has a menu, row 2 has
        // no menu, category or type, row 3 is a mailing, and rows 4 to 7 share category 4 but vary
        // in theme, online state and expiry.
        const ListeSnapshot s = snapshot(R"([
            {"Id":1,"Titre":"Accueil","Menu":"Accueil","Online":true},
            {"Id":2,"Titre":"Mentions","Menu":"","Online":true,"Catégorie":0,"Type":""},
            {"Id":3,"Titre":"Lettre","Online":false,"Type":"Mailing"},
            {"Id":4,"Titre":"Hiver","Online":true,"Catégorie":4,"Thème":1},
            {"Id":5,"Titre":"Été","Online":true,"Catégorie":4,"Thème":2},
            {"Id":6,"Titre":"Expirée","Online":false,"Catégorie":4,"Thème":1,
             "Expiration":"2024-01-31"},
            {"Id":7,"Titre":"Expirée en ligne","Online":true,"Catégorie":4,"Thème":1,
             "Expiration":"2024-01-31"}])");
        GestionState g;
        PipelineOnglet::Contexte ctx;
        ctx.onglet = u"Rédactionnels"_s;
        ctx.aujourdhui = QDate(2024, 2, 1);
        ctx.sectionRedaction = section;
        ctx.themeChoisi = theme;
        // The order of this list matters: with no theme chosen, "1" is used because it comes
        // first, which gives row 4 rather than row 5.
        ctx.themesRedaction = {u"1"_s, u"2"_s};
        QCOMPARE(garder(ctx, g, s), ids);
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QList<qint64>>("ids");
        // Ids come out as 3 then 1 because the test passes the rows in reverse; the search filters
        // that order and does not sort again.
        QTest::newRow("un mot") << u"rouge"_s << QList<qint64>{3, 1};
        QTest::newRow("tous les mots") << u"rouge velo"_s << QList<qint64>{1};
        QTest::newRow("mot plié") << u"VÉLO"_s << QList<qint64>{1};
        QTest::newRow("aucun mot") << QString() << QList<qint64>{3, 2, 1};
        // The texts of rows 1, 2 and 3 follow each other: "…rouge" "bleu" "rouge…".
        QTest::newRow("de la ligne 1 à la 2") << u"gebl"_s << QList<qint64>{};
        QTest::newRow("de la ligne 2 à la 3") << u"eur"_s << QList<qint64>{};
    }

    // Each row's text is searched alone, for every word, and the rows kept stay in the order
    // shown.
    void recherche()
    {
        QFETCH(QString, texte);
        QFETCH(QList<qint64>, ids);
        const ListeSnapshot s = snapshot(R"([{"Id":1},{"Id":2},{"Id":3}])");
        PipelineOnglet::TextesRecherche textes;
        // Texts are matched to rows by position, so they must be added in row order: the first
        // belongs to Id 1. They are written by hand because the rows hold nothing but an id.
        for (const QString &t : {u"velo rouge"_s, u"bleu"_s, u"rouge"_s})
            textes.ajouter(t);
        GestionState g;
        g.definirFiltresParOnglet({{u"Factures"_s, FiltresListe{}}});
        g.definirValeursFiltres(u"Factures"_s, {});
        g.setTexte(texte);
        PipelineOnglet::Contexte ctx;
        ctx.onglet = u"Factures"_s;
        ctx.aujourdhui = QDate(2024, 2, 1);
        // These are row indexes, not ids: 2 stands for Id 3 and 0 for Id 1.
        const std::vector<qsizetype> triees{2, 1, 0};
        QCOMPARE(PipelineOnglet::executer(ctx, g, s, triees, &textes).ids, ids);
    }

    // Amount columns are totalled over the rows kept, "Prix…" columns never.
    void totaux()
    {
        const ListeSnapshot s = snapshot(R"([
            {"Id":1,"Montant HT":10.5,"Montant TTC":12.6,"Référence Client":"a"},
            {"Id":2,"Montant HT":4,"Montant TTC":4.8,"Référence Client":"b"}])");
        GestionState g;
        PipelineOnglet::Contexte ctx;
        ctx.onglet = u"Factures"_s;
        ctx.aujourdhui = QDate(2024, 2, 1);
        // Called for what it leaves in g, the empty filters and the search text "b"; its ids are
        // dropped. The calls to executer below depend on that state.
        garder(ctx, g, s, u"b"_s);
        const PipelineOnglet::TextesRecherche textes = PipelineOnglet::construireTextes(ctx, s);
        const std::vector<qsizetype> triees{0, 1};
        const PipelineOnglet::Resultat r = PipelineOnglet::executer(ctx, g, s, triees, &textes);
        QVERIFY(!r.textesManquants);
        // Without the rows' texts a search shows nothing and says so.
        const PipelineOnglet::Resultat sans = PipelineOnglet::executer(ctx, g, s, triees, nullptr);
        QVERIFY(sans.textesManquants);
        QVERIFY(sans.ids.isEmpty());
        QCOMPARE(r.ids, (QList<qint64>{2}));
        // Only row 2 matches "b", so the total is 4; both rows together would give 14.5.
        QCOMPARE(r.totaux.value(u"Montant HT"_s), 4.0);
        QCOMPARE(r.totaux.value(u"Montant TTC"_s), 4.8);
        QCOMPARE(r.totaux.value(u"Solde"_s), 0.0);
        // value() also returns 0 for a key that is absent, so only contains() proves that a column
        // found in no row still gets a total.
        QVERIFY(r.totaux.contains(u"Solde"_s));
        for (const ColonneSpec &c : PipelineOnglet::colonnesMontants(u"Produits"_s, {}))
            QVERIFY(!c.cle.startsWith(u"Prix"_s));
    }
};

// The Q_OBJECT class is declared in a .cpp file, so moc's output has to be included after it for
// the class to link.
TAVOREL_ESSAI_MAIN(tst_PipelineOnglet)
#include "tst_PipelineOnglet.moc"
