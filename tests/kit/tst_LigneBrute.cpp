#include "EnvironnementEssai.h"
#include "LigneBrute.h"

#include <QJsonDocument>

namespace {
QJsonValue json(const char *texte)
{
    return QJsonDocument::fromJson(QByteArray("[") + texte + "]").array().at(0);
}
} // namespace

class tst_LigneBrute : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texteDesValeurs_data()
    {
        QTest::addColumn<QByteArray>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("texte") << QByteArray(R"("Dupont")") << QStringLiteral("Dupont");
        QTest::newRow("entier") << QByteArray("42") << QStringLiteral("42");
        QTest::newRow("entier ecrit en reel") << QByteArray("42.0") << QStringLiteral("42");
        QTest::newRow("negatif") << QByteArray("-7") << QStringLiteral("-7");
        QTest::newRow("decimal") << QByteArray("12.5") << QStringLiteral("12.5");
        QTest::newRow("decimal court") << QByteArray("0.1") << QStringLiteral("0.1");
        QTest::newRow("grand entier exact") << QByteArray("9007199254740993")
                                            << QStringLiteral("9007199254740993");
        QTest::newRow("vrai") << QByteArray("true") << QStringLiteral("Oui");
        QTest::newRow("faux") << QByteArray("false") << QString();
        QTest::newRow("objet") << QByteArray(R"({"a": 1})") << QString();
        QTest::newRow("nul") << QByteArray("null") << QString();
        QTest::newRow("liste") << QByteArray("[1, 2]") << QString();
    }
    void texteDesValeurs()
    {
        QFETCH(QByteArray, valeur);
        QFETCH(QString, attendu);
        const QByteArray objet = QByteArray("{\"c\": ") + valeur + QByteArray("}");
        const auto l = LigneBrute::depuisJSON(json(objet.constData()));
        QVERIFY(l);
        QCOMPARE(l->texte(QStringLiteral("c")), attendu);
    }

    void id_data()
    {
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<qint64>("attendu");
        QTest::newRow("entier") << QByteArray(R"({"Id": 12})") << qint64(12);
        QTest::newRow("tronque") << QByteArray(R"({"Id": 12.9})") << qint64(12);
        QTest::newRow("tronque negatif") << QByteArray(R"({"Id": -12.9})") << qint64(-12);
        QTest::newRow("texte") << QByteArray(R"({"Id": "12"})") << qint64(0);
        QTest::newRow("absent") << QByteArray(R"({"Code": "A"})") << qint64(0);
        QTest::newRow("hors limites") << QByteArray(R"({"Id": 1e300})") << qint64(0);
    }
    void id()
    {
        QFETCH(QByteArray, ligne);
        QFETCH(qint64, attendu);
        const auto l = LigneBrute::depuisJSON(json(ligne.constData()));
        QVERIFY(l);
        QCOMPARE(l->id(), attendu);
    }

    void donnee()
    {
        const auto l = LigneBrute::depuisJSON(
            json(R"({"Données": {"Table": 4, "mode": "x"}, "Table": 9})"));
        QVERIFY(l);
        QCOMPARE(l->donnee(QStringLiteral("Table"))->texte(), QStringLiteral("4"));
        QCOMPARE(l->donnee(QStringLiteral("MODE"))->texte(), QStringLiteral("x"));
        QVERIFY(!l->donnee(QStringLiteral("autre")));
        const auto sans = LigneBrute::depuisJSON(json(R"({"Données": "texte"})"));
        QVERIFY(!sans->donnee(QStringLiteral("Table")));
    }

    void listes()
    {
        QVERIFY(!LigneBrute::depuisJSON(json("[1]")));
        QVERIFY(!LigneBrute::listeDepuisJSON(json(R"([{"Id": 1}, 2])")));
        QVERIFY(!LigneBrute::listeDepuisJSON(json(R"({"Id": 1})")));
        const auto l = LigneBrute::listeDepuisJSON(json(R"([{"Id": 1}, {"Id": 2}])"));
        QVERIFY(l);
        QCOMPARE(l->size(), 2);
        QCOMPARE(l->at(1).id(), qint64(2));
    }
};

TAVOREL_ESSAI_MAIN(tst_LigneBrute)
#include "tst_LigneBrute.moc"
