/*
 * Checks that LibellesCodes turns the codes stored in rows into readable labels, and that it
 * fetches the lists it needs for that. The libelle cases run on lists written by hand in listes().
 * The loading cases start from an empty GestionState, await chargerListes against the test server,
 * then read the server's journal to see which lists were asked for. Both kinds rest on the naming
 * of dependent lists: the name of a second list is built from the value chosen in the first. The
 * bench is shared by the whole class, so init() resets it and empties the journal before each
 * case.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "onglets/LibellesCodes.h"

#include <QJsonObject>
#include <QTest>

namespace tst_LibellesCodes_ns {

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|listes"_s;

LigneBrute ligne(const QJsonObject &o)
{
    // The result is dereferenced without a check, so the objects given here must be ones that
    // depuisJSON accepts.
    return *LigneBrute::depuisJSON(o);
}

GestionState::ListesFiltres listes()
{
    // A sub-family list is named by its family's code ("Familles Produits" + "1"), while a theme
    // list is named by its category's label ("Rédactionnel Thèmes " + "Actualités"). Category "0"
    // has a label on purpose, to prove that the code 0 still shows nothing.
    return {{u"Familles Produits"_s, {{u"1"_s, u"Alimentaire"_s}, {u"3"_s, u"Matériel"_s}}},
            {u"Familles Produits1"_s, {{u"12"_s, u"Frais"_s}}},
            {u"Rédactionnel Catégories"_s, {{u"4"_s, u"Actualités"_s}, {u"0"_s, u"Zéro"_s}}},
            {u"Rédactionnel Thèmes Actualités"_s, {{u"41"_s, u"Salons"_s}}}};
}

} // namespace

class TestLibellesCodes : public QObject
{
    Q_OBJECT

    BancSession banc;

    // Gives the "nom" field of the list requests in journal order, so a test can check both which
    // lists were asked for and which came first.
    QStringList noms()
    {
        QStringList r;
        for (const RequeteRecue &q : banc.requetes(point))
            r.append(q.champ(u"nom"_s));
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Connecting sends requests of its own; emptying the journal last keeps them out of the
        // counts.
        banc.serveur.effacerJournal();
    }

    void libelle_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QJsonObject>("ligne");
        // The optional separates two results: no value means the column holds no code to
        // translate, while an empty string means a code that must show as blank.
        QTest::addColumn<std::optional<QString>>("attendu");
        const QJsonObject produit{{u"Famille"_s, u"1"_s}, {u"Sous famille"_s, u"12"_s}};
        QTest::newRow("famille") << u"Produits"_s << u"Famille"_s << produit
                                 << std::optional(u"Alimentaire"_s);
        QTest::newRow("sous-famille de sa famille") << u"Produits"_s << u"Sous famille"_s << produit
                                                    << std::optional(u"Frais"_s);
        // Without a family there is no number to append to the list name, so code 3 is looked up
        // in "Familles Produits" itself and gives "Matériel".
        QTest::newRow("sans famille: la liste des familles")
            << u"Produits"_s << u"Sous famille"_s << QJsonObject{{u"Sous famille"_s, u"3"_s}}
            << std::optional(u"Matériel"_s);
        // The code is a JSON number here, and must match the text key "3" of the list.
        QTest::newRow("famille numérique") << u"Produits"_s << u"Famille"_s
                                           << QJsonObject{{u"Famille"_s, 3}}
                                           << std::optional(u"Matériel"_s);
        QTest::newRow("code inconnu") << u"Produits"_s << u"Famille"_s
                                      << QJsonObject{{u"Famille"_s, u"8"_s}} << std::optional(u"8"_s);
        QTest::newRow("code 0 vide") << u"Produits"_s << u"Famille"_s
                                     << QJsonObject{{u"Famille"_s, u"0"_s}} << std::optional(QString());
        const QJsonObject page{{u"Catégorie"_s, u"4"_s}, {u"Thème"_s, u"41"_s}};
        QTest::newRow("catégorie") << u"Rédactionnels"_s << u"Catégorie"_s << page
                                   << std::optional(u"Actualités"_s);
        QTest::newRow("thème de sa catégorie") << u"Rédactionnels"_s << u"Thème"_s << page
                                               << std::optional(u"Salons"_s);
        // Category 9 is in no list, so it has no label to build a theme list name from, and the
        // code 41 comes back as it is.
        QTest::newRow("catégorie 0: thème brut")
            << u"Rédactionnels"_s << u"Thème"_s
            << QJsonObject{{u"Catégorie"_s, u"9"_s}, {u"Thème"_s, u"41"_s}} << std::optional(u"41"_s);
        QTest::newRow("catégorie 0 vide") << u"Rédactionnels"_s << u"Catégorie"_s
                                          << QJsonObject{{u"Catégorie"_s, u"0"_s}}
                                          << std::optional(QString());
        QTest::newRow("autre colonne") << u"Produits"_s << u"Libellé"_s << produit
                                       << std::optional<QString>();
        QTest::newRow("autre onglet") << u"Factures"_s << u"Famille"_s << produit
                                      << std::optional<QString>();
    }
    void libelle()
    {
        QFETCH(QString, onglet);
        QFETCH(QString, cle);
        QFETCH(QJsonObject, ligne);
        QFETCH(std::optional<QString>, attendu);
        // The fetched variable "ligne" hides the helper function of the same name, hence the
        // qualified call.
        QCOMPARE(LibellesCodes::libelle(onglet, cle, tst_LibellesCodes_ns::ligne(ligne), listes()),
                 attendu);
    }

    void chargerFamilles()
    {
        GestionState gestion;
        // Codes 1, 7, 1, 0 and a row without a family: the duplicate, the zero and the missing
        // value must add no request. That leaves the family list plus the lists of 1 and 7, three
        // requests in all.
        const QList<LigneBrute> lignes{ligne({{u"Famille"_s, u"1"_s}}), ligne({{u"Famille"_s, u"7"_s}}),
                                       ligne({{u"Famille"_s, u"1"_s}}), ligne({{u"Famille"_s, u"0"_s}}),
                                       ligne({})};
        auto r = essai::attendre(LibellesCodes::chargerListes(gestion, 3, u"Produits"_s, lignes));
        QCOMPARE(r.valeur, std::optional(true));
        QStringList n = noms();
        QCOMPARE(n.size(), 3);
        // The family list must be asked for first; the sub-family lists may follow in either
        // order, so the names are sorted before the full comparison.
        QCOMPARE(n.first(), u"Familles Produits"_s);
        n.sort();
        QCOMPARE(n, (QStringList{u"Familles Produits"_s, u"Familles Produits1"_s,
                                 u"Familles Produits7"_s}));
        // Sub-family 11 gets its label from the list just stored in gestion, which shows that the
        // answers were kept and not just requested.
        QCOMPARE(LibellesCodes::libelle(u"Produits"_s, u"Sous famille"_s,
                                        ligne({{u"Famille"_s, u"1"_s}, {u"Sous famille"_s, u"11"_s}}),
                                        gestion.listesFiltres()),
                 std::optional(u"Épicerie"_s));
        // The same rows again: nothing asked, nothing new.
        banc.serveur.effacerJournal();
        r = essai::attendre(LibellesCodes::chargerListes(gestion, 3, u"Produits"_s, lignes));
        // The value tells whether new lists came in: true on the first load, false when gestion
        // already had what the rows need.
        QCOMPARE(r.valeur, std::optional(false));
        QCOMPARE(banc.nombre(point), 0);
    }

    void chargerThemes()
    {
        GestionState gestion;
        // A theme list can be named once the category's label is known, so the categories come
        // first. Category 4 then leads to "Rédactionnel Thèmes Actualités", and category 5 to no
        // request.
        const QList<LigneBrute> lignes{ligne({{u"Catégorie"_s, u"4"_s}}),
                                       ligne({{u"Catégorie"_s, u"5"_s}})};
        const auto r =
            essai::attendre(LibellesCodes::chargerListes(gestion, 3, u"Rédactionnels"_s, lignes));
        QCOMPARE(r.valeur, std::optional(true));
        QCOMPARE(noms(), (QStringList{u"Rédactionnel Catégories"_s, u"Rédactionnel Thèmes Actualités"_s}));
        QCOMPARE(banc.requetes(point).first().champ(u"genre"_s), u"table"_s);
    }

    void autreOnglet()
    {
        GestionState gestion;
        // "Factures" has no coded column to translate, so the call ends with false and the server
        // hears nothing.
        const auto r = essai::attendre(LibellesCodes::chargerListes(gestion, 3, u"Factures"_s, {}));
        QCOMPARE(r.valeur, std::optional(false));
        QCOMPARE(banc.nombre(point), 0);
    }
};

} // namespace tst_LibellesCodes_ns

using tst_LibellesCodes_ns::TestLibellesCodes;

TAVOREL_ESSAI_MAIN(TestLibellesCodes)
#include "tst_LibellesCodes.moc"
