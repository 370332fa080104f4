#include "EnvironnementEssai.h"
#include "TexteAffiche.h"

#include "commun/TexteEnClair.h"

#include <QLabel>

// Server and user text put where Qt guesses rich text reads exactly as written.
class tst_TexteEnClair : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void riche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("guessDeQt"); // whether Qt alone would render it as rich text
        QTest::newRow("balises") << QStringLiteral("<b>Soc</b> & <i>x</i>") << true;
        QTest::newRow("entité seule") << QStringLiteral("Dupont &amp; fils") << false;
        QTest::newRow("entité lt") << QStringLiteral("a &lt;b&gt; c") << true;
        QTest::newRow("lien") << QStringLiteral("<a href=\"https://exemple.fr\">ici</a>") << true;
        QTest::newRow("esperluette") << QStringLiteral("Durand & Cie") << false;
        QTest::newRow("blancs et lignes")
            << QStringLiteral("  deux  blancs\n<i>ligne</i> deux") << false;
        QTest::newRow("guillemets") << QStringLiteral("\"<p>\" 'x'") << true;
    }
    void riche()
    {
        QFETCH(QString, texte);
        QFETCH(bool, guessDeQt);
        // Without the helper Qt decides from the text; with it, the text reads as written.
        QCOMPARE(essai::texteAffiche(texte) != texte, guessDeQt);
        const QString r = TexteEnClair::riche(texte);
        QVERIFY(Qt::mightBeRichText(r));
        QCOMPARE(essai::texteAffiche(r), texte);
        QLabel etiquette(r);
        QCOMPARE(essai::texteAffiche(etiquette), texte);
    }

    void videResteVide() { QCOMPARE(TexteEnClair::riche(QString()), QString()); }
};

TAVOREL_ESSAI_MAIN_IHM(tst_TexteEnClair)
#include "tst_TexteEnClair.moc"
