#include "EnvironnementEssai.h"
#include "Pliage.h"

using namespace Qt::StringLiterals;

class tst_Pliage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void casseEtAccents_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("latin") << u"Élodie PRÉVOST-Çà"_s << u"elodie prevost-ca"_s;
        QTest::newRow("lettres sans pli") << u"Œuvre Ærø Ø"_s << u"œuvre ærø ø"_s;
        QTest::newRow("marque combinante") << u"Ame\u0301lie"_s << u"amelie"_s;
        QTest::newRow("grec") << u"Éλένη"_s << u"eλενη"_s;
        QTest::newRow("pleine chasse") << u"Ａé"_s << u"ａe"_s;
        QTest::newRow("vide") << QString() << QString();
    }
    void casseEtAccents()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(Pliage::casseEtAccents(texte), attendu);
    }

    // Every character below U+0250 folds alone as it does inside a text that takes the full
    // decomposition (a Greek letter at the end sends the whole text through it).
    void latinCaractereParCaractere()
    {
        QString latin;
        QString plie;
        for (char16_t c = 1; c < 0x250; ++c) {
            latin += QChar(c);
            plie += Pliage::casseEtAccents(QString(QChar(c)));
        }
        QCOMPARE(Pliage::casseEtAccents(latin), plie);
        QCOMPARE(Pliage::casseEtAccents(latin + u"Ω"_s), plie + u"ω"_s);
    }
};

TAVOREL_ESSAI_MAIN(tst_Pliage)
#include "tst_Pliage.moc"
