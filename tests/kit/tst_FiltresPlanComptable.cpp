/*
 * Pairs filters on a chart of accounts with the cells of one account and checks whether the
 * resulting predicate keeps it. By default, accounts marked unused and labels starting with a
 * bullet are hidden, while account and label texts narrow the rest together.
 */
#include "EnvironnementEssai.h"
#include "FiltresPlanComptable.h"

using namespace Qt::StringLiterals;

using Cellules = QHash<QString, QString>;
// Lets a whole filter be stored in a QVariant, which is how test data columns carry values.
Q_DECLARE_METATYPE(FiltresPlanComptable)

class tst_FiltresPlanComptable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void predicat_data()
    {
        QTest::addColumn<FiltresPlanComptable>("filtres");
        QTest::addColumn<Cellules>("cellules");
        QTest::addColumn<bool>("passe");
        const Cellules banque{{u"Compte"_s, u"512000"_s}, {u"Libellé"_s, u"Banque Populaire"_s}};
        const Cellules inutilise{
            {u"Compte"_s, u"512100"_s}, {u"Libellé"_s, u"Caisse"_s}, {u"Inutilisé"_s, u"Oui"_s}};
        const Cellules puce{{u"Compte"_s, u"606"_s}, {u"Libellé"_s, u"• Achats"_s}};
        const FiltresPlanComptable defaut;
        QTest::newRow("defaut") << defaut << banque << true;
        QTest::newRow("defaut inutilise") << defaut << inutilise << false;
        QTest::newRow("defaut puce") << defaut << puce << false;
        FiltresPlanComptable f;
        f.compte = u"401"_s;
        QTest::newRow("compte autre") << f << banque << false;
        // The bar separates alternatives matched at the start: 512000 passes through "5".
        f.compte = u"5|6"_s;
        QTest::newRow("comptes") << f << banque << true;
        // The account filter "5|6" is still set, so both must match; @ on each side finds "pop"
        // anywhere, whatever its case.
        f.libelle = u"@pop@"_s;
        QTest::newRow("libelle motif") << f << banque << true;
        // Without @, the label must begin with the text, and "Banque Populaire" does not.
        f.libelle = u"populaire"_s;
        QTest::newRow("libelle prefixe") << f << banque << false;
        // The unused accounts show alone, whatever the account filter says.
        FiltresPlanComptable inutilises;
        inutilises.inutilises = true;
        inutilises.compte = u"401"_s;
        inutilises.libelle = u"zzz"_s;
        QTest::newRow("inutilises seuls") << inutilises << inutilise << true;
        QTest::newRow("inutilises banque") << inutilises << banque << false;
    }
    void predicat()
    {
        QFETCH(FiltresPlanComptable, filtres);
        QFETCH(Cellules, cellules);
        QFETCH(bool, passe);
        const auto p = filtres.predicat();
        // The account without an "Inutilisé" cell yields an empty string here, which counts as in
        // use.
        QCOMPARE(p([&cellules](const QString &c) { return cellules.value(c); }), passe);
    }
};

TAVOREL_ESSAI_MAIN(tst_FiltresPlanComptable)
#include "tst_FiltresPlanComptable.moc"
