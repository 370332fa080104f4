/*
 * Tests the functions behind a list of requests: search and order, the title shown, the users
 * offered, and the merging of the user's own server sessions into the local ones. They work on
 * plain lists, so the tests need neither file nor network. A small set of conversations serves the
 * search cases; the others build their own data.
 */
#include "EnvironnementEssai.h"
#include "assistant/DemandesIA.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets an exchange be a column of test data. It has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ia::Echange)

namespace {

ia::Echange echange(const QString &question, std::optional<QString> titre = {},
                    QStringList fichiers = {})
{
    ia::Echange e;
    e.id = QUuid::createUuid();
    e.question = question;
    e.titre = std::move(titre);
    e.fichiers = std::move(fichiers);
    return e;
}

// The seconds count from 1970, and the tests depend on their order alone.
ia::Conversation conversation(const QString &id, qint64 secondes, QList<ia::Echange> echanges)
{
    ia::Conversation c;
    c.id = id;
    c.maj = QDateTime::fromSecsSinceEpoch(secondes, Qt::UTC);
    c.echanges = std::move(echanges);
    return c;
}

// Newest first: "titre2" (30), "factures" (20), "facture-accent" and "egale" (10, file order),
// "vide" has no exchange.
QList<ia::Conversation> source()
{
    // The list is not in date order, so the result shows the sort at work. "vide" has the latest
    // date and would come first if it were not left out.
    return {conversation(u"factures"_s, 20, {echange(u"Liste des Factures impayées"_s)}),
            conversation(u"vide"_s, 40, {}),
            conversation(u"facture-accent"_s, 10, {echange(u"Client facturé deux fois"_s)}),
            conversation(u"titre2"_s, 30,
                         {echange(u"Bonjour"_s), echange(u"Et celles-ci ?"_s, u"Factures de mars"_s)}),
            conversation(u"egale"_s, 10, {echange(u"Stock"_s, u"Inventaire"_s)})};
}

QStringList ids(const QList<ia::Conversation> &l)
{
    QStringList r;
    for (const auto &c : l)
        r.append(c.id);
    return r;
}

} // namespace

class tst_DemandesIA : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recherche_data()
    {
        QTest::addColumn<QString>("recherche");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("vide: toutes sauf sans échange, les plus récentes d'abord, égales dans l'ordre")
            << QString() << QStringList{u"titre2"_s, u"factures"_s, u"facture-accent"_s, u"egale"_s};
        // "facture" finds "Factures de mars" in the second exchange of "titre2", but not "Client
        // facturé", since "é" is not "e".
        QTest::newRow("casse ignorée, accent significatif, titre d'un échange suivant")
            << u"facture"_s << QStringList{u"titre2"_s, u"factures"_s};
        QTest::newRow("accent") << u"facturé"_s << QStringList{u"facture-accent"_s};
        QTest::newRow("titre seul") << u"INVENTAIRE"_s << QStringList{u"egale"_s};
        // "Stock" and "Inventaire" hold no blank themselves: "egale" is found through the one that
        // joins question and title.
        QTest::newRow("un blanc: le blanc entre question et titre")
            << u" "_s << QStringList{u"titre2"_s, u"factures"_s, u"facture-accent"_s, u"egale"_s};
        // Trimmed, this search would be empty and show everything. No text searched has two blanks
        // in a row.
        QTest::newRow("deux blancs, non rognés") << u"  "_s << QStringList{};
        QTest::newRow("question et titre joints") << u"Stock Inv"_s << QStringList{u"egale"_s};
    }
    void recherche()
    {
        QFETCH(QString, recherche);
        QFETCH(QStringList, attendus);
        QCOMPARE(ids(ia::demandesAffichees(source(), recherche)), attendus);
    }

    void titre_data()
    {
        QTest::addColumn<ia::Echange>("premier");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("titre") << echange(u"q"_s, u"Titre"_s) << u"Titre"_s;
        QTest::newRow("question") << echange(u"Question"_s) << u"Question"_s;
        // With neither title nor question, the file names are joined by a comma and a blank.
        QTest::newRow("documents") << echange(QString(), {}, {u"a.pdf"_s, u"b.csv"_s}) << u"a.pdf, b.csv"_s;
    }
    void titre()
    {
        QFETCH(ia::Echange, premier);
        QFETCH(QString, attendu);
        // The second exchange has a title of its own, "Autre", which must not be used: the first
        // exchange names the conversation.
        QCOMPARE(ia::titreDemande(conversation(u"c"_s, 0, {premier, echange(u"suite"_s, u"Autre"_s)})), attendu);
    }

    // The current user first, then by code point: capitals, small letters, accented capitals.
    void utilisateurs_data()
    {
        QTest::addColumn<QString>("nomMoi");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("nommé") << u"Marie Durand"_s
                               << QStringList{u"Marie Durand"_s, u"Zoé"_s, u"alain"_s, u"Émile"_s};
        QTest::newRow("sans nom") << QString() << QStringList{u"Moi"_s, u"Zoé"_s, u"alain"_s, u"Émile"_s};
    }
    // The hash has no order, so the order seen comes from the function. The name stored for id 4
    // gives way to nomMoi, or to "Moi" when that is empty.
    void utilisateurs()
    {
        QFETCH(QString, nomMoi);
        QFETCH(QStringList, attendus);
        // "E" and a combining acute accent: the same name as "É".
        const QHash<qint64, QString> noms{{3, u"alain"_s}, {5, u"E\u0301mile"_s}, {4, u"Ancien nom"_s}, {9, u"Zoé"_s}};
        // Compared as stored, "E" plus accent starts with U+0045 and would come before "Zoé".
        // Composed, "É" is U+00C9 and follows "alain", as expected.
        const QList<ia::EntreeUtilisateur> entrees = ia::entreesUtilisateurs(noms, 4, nomMoi);
        QStringList vus;
        // Either form of the accent is accepted in the result; the order is what counts.
        for (const auto &e : entrees)
            vus.append(e.nom.normalized(QString::NormalizationForm_C));
        QCOMPARE(vus, attendus);
        QCOMPARE(entrees.first().id, 4);
        QCOMPARE(entrees.last().id, 5);
    }

    // Missing own sessions go to the end, newest first; known ids are not added again.
    void sessionsPropres()
    {
        QList<ia::Conversation> locales{conversation(QString(), 50, {}), conversation(u"s1"_s, 5, {echange(u"a"_s)})};
        const QList<ia::Conversation> serveur{conversation(u"s1"_s, 90, {echange(u"a"_s)}),
                                              conversation(u"s2"_s, 10, {echange(u"b"_s)}),
                                              conversation(u"s3"_s, 70, {echange(u"c"_s)})};
        // "s1" is already known, so 2 are added: "s3" (70), then "s2" (10). The local conversation
        // without an id keeps its place.
        QCOMPARE(ia::ajouterSessionsPropres(locales, serveur), 2);
        // The extra parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(ids(locales), (QStringList{QString(), u"s1"_s, u"s3"_s, u"s2"_s}));
        // The local "s1" keeps its own date, 5, although the server's copy says 90.
        QCOMPARE(locales.at(1).maj.toSecsSinceEpoch(), 5);
    }
};

TAVOREL_ESSAI_MAIN(tst_DemandesIA)

#include "tst_DemandesIA.moc"
