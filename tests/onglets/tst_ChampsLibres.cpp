/*
 * Checks which free fields are found in a table's rows, and with which type. Each case gives its
 * rows as JSON text, which is parsed into a table and handed to the detection, and the result is
 * compared with the expected list, order included.
 */
#include "EnvironnementEssai.h"

#include "onglets/ChampsLibres.h"

#include "TableLignes.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

using Champs = QList<SousChamp>;

namespace {

// Text from "Infos" carries no type, so these fields are expected as 'T' even when the value is
// 12.
SousChamp info(const QString &nom)
{
    return {SousChamp::Prefixe::infos, nom, u'T'};
}

SousChamp donnee(const QString &nom, QChar type)
{
    return {SousChamp::Prefixe::donnees, nom, type};
}

} // namespace

class tst_ChampsLibres : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detecter_data()
    {
        QTest::addColumn<QByteArray>("lignes");
        QTest::addColumn<Champs>("attendus");
        // The raw string leaves \t and \r to the JSON parser, which turns them into a real tab and
        // line break. Couleur comes out before Poids although it was written after it.
        QTest::newRow("infos sur deux lignes")
            << R"([{"Infos": "Poids\t12\rCouleur\tbleu"}])"_ba
            << Champs{info(u"Couleur"_s), info(u"Poids"_s)};
        QTest::newRow("infos: nom rogné, lignes sans tabulation ignorées")
            << R"([{"Infos": "  Taille \tXL\n\nRemarque sans valeur\r\n\tsans nom"}])"_ba
            << Champs{info(u"Taille"_s)};
        QTest::newRow("oui/non présent dans une seule ligne")
            << R"([{"Données": {"Actif": true}}, {"Id": 2}, {"Données": {}}])"_ba
            << Champs{donnee(u"Actif"_s, u'B')};
        // One text value is enough to make the field text; the next case shows that row order does
        // not matter.
        QTest::newRow("nombre puis texte")
            << R"([{"Données": {"Lot": 3}}, {"Données": {"Lot": "trois"}}])"_ba
            << Champs{donnee(u"Lot"_s, u'T')};
        QTest::newRow("texte puis nombre")
            << R"([{"Données": {"Lot": "trois"}}, {"Données": {"Lot": 3}}])"_ba
            << Champs{donnee(u"Lot"_s, u'T')};
        QTest::newRow("nombres seulement")
            << R"([{"Données": {"Lot": 3}}, {"Données": {"Lot": 4.5}}])"_ba
            << Champs{donnee(u"Lot"_s, u'N')};
        QTest::newRow("objets et vides ignorés")
            << R"([{"Données": {"Sous": {"a": 1}, "Rien": null}}])"_ba << Champs{};
        QTest::newRow("données qui ne sont pas un objet")
            << R"([{"Données": "Lot", "Infos": 12}])"_ba << Champs{};
        // Same name told apart by case: one field.
        QTest::newRow("casse")
            << R"([{"Infos": "Poids\t1"}, {"Infos": "POIDS\t2"}])"_ba << Champs{info(u"POIDS"_s)};
        // The prefix is part of a field's identity, so Zone gives two fields, each with its own
        // type.
        QTest::newRow("infos et données ensemble")
            << R"([{"Infos": "Zone\tNord", "Données": {"Zone": 2}}])"_ba
            << Champs{donnee(u"Zone"_s, u'N'), info(u"Zone"_s)};
    }

    void detecter()
    {
        QFETCH(QByteArray, lignes);
        QFETCH(Champs, attendus);
        const TableLignes t = *TableLignes::depuisJSON(QJsonDocument::fromJson(lignes).array());
        QCOMPARE(ChampsLibres::detecter(t), attendus);
    }
};

TAVOREL_ESSAI_MAIN(tst_ChampsLibres)
#include "tst_ChampsLibres.moc"
