#include "EnvironnementEssai.h"
#include "assistant/ConversationHTML.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

ia::Echange echange(std::optional<QString> titre, QStringList reponses)
{
    ia::Echange e;
    e.id = QUuid(u"0A1B2C3D-0000-4000-8000-00000000ABCD"_s);
    e.question = u"a < b & c\nsuite"_s;
    e.titre = titre;
    e.auteur = u"<b>Marie</b> & co"_s;
    e.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7)); // local time
    e.fichiers = {u"x<y>.csv"_s};
    e.reponses = reponses;
    return e;
}

} // namespace

class tst_ConversationHTML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Texts of the user and the server are escaped, the author included; answers are inserted
    // as they come.
    void blocEcran()
    {
        const QString b = ConversationHTML::htmlEchange(echange(u"Titre & co"_s, {u"<p>R</p>"_s}),
                                                        std::nullopt, true, true, true);
        QCOMPARE(b,
                 u"<details open><summary><span class=\"actions\"><a href=\"tlia://rejouer/0A1B2C3D-0000-4000-8000-00000000ABCD\" "
                 "title=\"Rejouer la demande pour la mettre à jour (documents relus)\">↻ Rejouer</a>"
                 "<a href=\"tlia://supprimer/0A1B2C3D-0000-4000-8000-00000000ABCD\" title=\"Supprimer la demande et sa réponse\">✕ Supprimer</a></span>"
                 "<span class=\"titre\">Titre &amp; co</span><span class=\"meta\">&lt;b&gt;Marie&lt;/b&gt; &amp; co · 05/03/2024 14:07 · 📎 x&lt;y&gt;.csv</span>"
                 "<span class=\"demande\">« a &lt; b &amp; c<br>suite »</span></summary><div class=\"rep\"><p>R</p></div></details>"_s);
    }

    void variantes_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("presents");
        QTest::addColumn<QStringList>("absents");
        const auto rep = QStringList{u"<p>R</p>"_s};
        QTest::newRow("sans titre")
            << ConversationHTML::htmlEchange(echange(std::nullopt, rep), std::nullopt, true, true, true)
            << QStringList{u"<span class=\"titre\">a &lt; b &amp; c<br>suite</span>"_s}
            << QStringList{u"class=\"demande\""_s};
        QTest::newRow("sans réponse")
            << ConversationHTML::htmlEchange(echange(std::nullopt, {}), std::nullopt, true, true, true)
            << QStringList{} << QStringList{u"tlia://"_s};
        QTest::newRow("lecture seule")
            << ConversationHTML::html({echange(std::nullopt, rep)}, true, std::nullopt)
            << QStringList{u"↻ Rejouer"_s} << QStringList{u"✕ Supprimer"_s};
        QTest::newRow("en attente")
            << ConversationHTML::html({echange(std::nullopt, rep), echange(std::nullopt, rep)}, false,
                                      u"Étape <1>"_s)
            << QStringList{u"<div class=\"attente\">Étape &lt;1&gt;</div></details></body>"_s}
            << QStringList{u"tlia://"_s};
        QTest::newRow("impression")
            << ConversationHTML::page(
                   ConversationHTML::htmlEchange(echange(std::nullopt, rep), std::nullopt, false, false, true), true)
            << QStringList{u"<div class=\"tete\">"_s, u"color-scheme: light;"_s, u"background: white;"_s,
                           u"--fond-tete: #f3f5f8; }\n\nbody"_s}
            << QStringList{u"tlia://"_s, u"prefers-color-scheme"_s, u"<details"_s};
        QTest::newRow("vide")
            << ConversationHTML::html({}, false, u"attente"_s)
            << QStringList{u"<body><div class=\"vide\">Posez une question sur les données de la société (chiffre d'affaires, clients, factures impayées, stock…) ou déposez un fichier à importer.</div></body></html>"_s,
                           u"color-scheme: light dark;"_s}
            << QStringList{u"attente\""_s};
    }
    void variantes()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, presents);
        QFETCH(QStringList, absents);
        for (const QString &p : presents)
            QVERIFY2(html.contains(p), qPrintable(p));
        for (const QString &a : absents)
            QVERIFY2(!html.contains(a), qPrintable(a));
    }
};

TAVOREL_ESSAI_MAIN(tst_ConversationHTML)
#include "tst_ConversationHTML.moc"
