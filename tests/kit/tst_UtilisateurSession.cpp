/*
 * Checks that a user session survives being written as JSON and read back, that a broken required
 * field rejects the whole document while a broken optional one falls back to its default, and that
 * display names and company lookups follow fixed rules. A filled sample value feeds the
 * round-trip, key-order and settings tests, and the reading tests go through one small helper. The
 * last test goes through the persistent settings and ends by removing the key it used.
 */
#include "EnvironnementEssai.h"
#include "Reglages.h"
#include "UtilisateurSession.h"

#include <QJsonDocument>

namespace {

std::optional<UtilisateurSession> lire(const QByteArray &json)
{
    return UtilisateurSession::depuisOctets(json);
}

// The right is set to false because a missing right reads as true: if the writer dropped it, the
// round trip would show the difference.
UtilisateurSession complet()
{
    UtilisateurSession u;
    u.id = 42;
    u.nom = QStringLiteral("DUPONT Marie");
    u.prenom = QStringLiteral("Marie");
    u.nomDeFamille = QStringLiteral("DUPONT");
    u.email = QStringLiteral("marie@exemple.fr");
    u.velcour = true;
    u.societe = {3, QStringLiteral("Atelier")};
    u.societes = {{3, QStringLiteral("Atelier")}, {5, QStringLiteral("Boutique")}};
    u.droits.repertoire = false;
    u.onglets = {QStringLiteral("Répertoire"), QStringLiteral("Factures")};
    u.types = {QStringLiteral("devis")};
    u.monnaie = QStringLiteral("EUR");
    u.comptabiliteSociete = true;
    return u;
}

// The least that is accepted: a whole-number id and a company with both its id and its name.
const QByteArray minimal = R"({"id": 7, "societe": {"id": 1, "nom": "A"}})";

} // namespace

class tst_UtilisateurSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void allerRetour()
    {
        const UtilisateurSession u = complet();
        QCOMPARE(lire(u.versOctets()), std::optional(u));
        // An unset flag must be absent from the JSON, not written as false, because false is read
        // back as a value of its own.
        UtilisateurSession sansCompta = u;
        sansCompta.comptabiliteSociete.reset();
        QCOMPARE(lire(sansCompta.versOctets()), std::optional(sansCompta));
        QVERIFY(!sansCompta.versOctets().contains("comptabiliteSociete"));
    }

    void clesDansLOrdre()
    {
        const QByteArray json = complet().versOctets();
        const QList<QByteArray> cles = {"id",
                                        "nom",
                                        "prenom",
                                        "nomDeFamille",
                                        "email",
                                        "velcour",
                                        "societe",
                                        "societes",
                                        "droits",
                                        "onglets",
                                        "types",
                                        "monnaie",
                                        "comptabiliteSociete"};
        qsizetype position = 0;
        // Each search starts where the last key was found, so a key written too early gives -1 and
        // fails the check. The closing quote and colon in the pattern keep "nom" from matching
        // "nomDeFamille", and "societe" from matching "societes".
        for (const QByteArray &cle : cles) {
            const qsizetype trouve = json.indexOf(QByteArray('"' + cle + "\":"), position);
            QVERIFY2(trouve >= position, cle.constData());
            position = trouve;
        }
    }

    void champsRequis_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("sans id") << QByteArray(R"({"societe": {"id": 1, "nom": "A"}})");
        QTest::newRow("id texte") << QByteArray(R"({"id": "7", "societe": {"id": 1, "nom": "A"}})");
        QTest::newRow("id decimal")
            << QByteArray(R"({"id": 7.5, "societe": {"id": 1, "nom": "A"}})");
        // 1e300 has no fractional part, so a test for whole numbers alone would let it through; it
        // must also fit in 64 bits.
        QTest::newRow("id immense")
            << QByteArray(R"({"id": 1e300, "societe": {"id": 1, "nom": "A"}})");
        QTest::newRow("sans societe") << QByteArray(R"({"id": 7})");
        QTest::newRow("societe sans nom") << QByteArray(R"({"id": 7, "societe": {"id": 1}})");
        // A qint64 goes down to about -9.22e18, so -1e19 is out of range: the company's id is
        // checked as strictly as the user's.
        QTest::newRow("societe id immense")
            << QByteArray(R"({"id": 7, "societe": {"id": -1e19, "nom": "A"}})");
        QTest::newRow("tableau") << QByteArray("[]");
        QTest::newRow("pas du json") << QByteArray("<html>");
        QTest::newRow("vide") << QByteArray();
    }
    void champsRequis()
    {
        QFETCH(QByteArray, json);
        QCOMPARE(lire(json).has_value(), false);
    }

    void lectureIndulgente()
    {
        const auto u = lire(minimal);
        QVERIFY(u);
        QCOMPARE(u->id, 7);
        QCOMPARE(u->droits.repertoire, true);
        QCOMPARE(u->societes, QList<UtilisateurSession::Societe>());
        QVERIFY(!u->comptabiliteSociete.has_value());

        // Wrong types do not reject the user: a number as name gives an empty name, a text as flag
        // gives false, null counts as unset. A list with one bad element is dropped whole, so
        // ["a", 3] gives an empty list and not ["a"]; the companies go the same way because the
        // second one has no name.
        const auto v = lire(R"({"id": 7, "societe": {"id": 1, "nom": "A"}, "nom": 12,
            "droits": {}, "velcour": "oui", "onglets": ["a", 3], "types": ["t"],
            "societes": [{"id": 1, "nom": "A"}, {"id": 2}], "comptabiliteSociete": null})");
        QVERIFY(v);
        QCOMPARE(v->nom, QString());
        QCOMPARE(v->droits.repertoire, true);
        QCOMPARE(v->velcour, false);
        QCOMPARE(v->onglets, QStringList());
        QCOMPARE(v->types, QStringList{QStringLiteral("t")});
        QCOMPARE(v->societes, QList<UtilisateurSession::Societe>());
        QVERIFY(!v->comptabiliteSociete.has_value());

        // An explicit false must stay distinct from an absent flag, for the right as for the
        // optional accounting flag.
        const auto w = lire(R"({"id": 7, "societe": {"id": 1, "nom": "A"},
            "droits": {"repertoire": false}, "comptabiliteSociete": false})");
        QVERIFY(w);
        QCOMPARE(w->droits.repertoire, false);
        QVERIFY(w->comptabiliteSociete.has_value());
        QCOMPARE(*w->comptabiliteSociete, false);
    }

    void nomComplet_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("prenom");
        QTest::addColumn<QString>("nomDeFamille");
        QTest::addColumn<QString>("attendu");
        // The separate first and last names are trimmed, and capitals are lowered after the first
        // letter: "  Def " and "ABC" give "Def Abc".
        QTest::newRow("prenom et nom") << QString() << QStringLiteral("  Def ")
                                       << QStringLiteral("ABC") << QStringLiteral("Def Abc");
        // With the full name alone, its last word moves to the front.
        QTest::newRow("nom seul") << QStringLiteral("ABC Def") << QString() << QString()
                                  << QStringLiteral("Def Abc");
        QTest::newRow("rien") << QString() << QString() << QString() << QString();
        QTest::newRow("un mot") << QStringLiteral("Abc") << QString() << QString()
                                << QStringLiteral("Abc");
        // Only the words that stay behind are recased: "DEF" moves unchanged while "ABC" becomes
        // "Abc".
        QTest::newRow("le mot deplace garde sa casse")
            << QStringLiteral("ABC DEF") << QString() << QString() << QStringLiteral("DEF Abc");
        // A hyphen does not start a new word, hence "Abc-def" and not "Abc-Def".
        QTest::newRow("trait d'union")
            << QString() << QStringLiteral("Ghi") << QStringLiteral("ABC-DEF")
            << QStringLiteral("Ghi Abc-def");
        QTest::newRow("plusieurs mots") << QStringLiteral("GHI DE ABC Def") << QString()
                                        << QString() << QStringLiteral("Def Ghi De Abc");
        QTest::newRow("accents") << QString() << QString() << QStringLiteral("ÉLODIE")
                                 << QStringLiteral("Élodie");
    }
    void nomComplet()
    {
        QFETCH(QString, nom);
        QFETCH(QString, prenom);
        QFETCH(QString, nomDeFamille);
        QFETCH(QString, attendu);
        UtilisateurSession u;
        u.nom = nom;
        u.prenom = prenom;
        u.nomDeFamille = nomDeFamille;
        QCOMPARE(u.nomComplet(), attendu);
    }

    void societes()
    {
        using S = UtilisateurSession::Societe;
        UtilisateurSession u;
        u.societe = {1, QStringLiteral("A")};
        // Without a list, the current company is the only accessible one.
        QCOMPARE(u.societesAccessibles(), QList<S>{u.societe});
        // A filled list is returned as it stands: company 1 keeps the list's name, not the one of
        // the current company.
        u.societes = {{2, QStringLiteral("B")}, {1, QStringLiteral("autre nom")}};
        QCOMPARE(u.societesAccessibles(), u.societes);
        QCOMPARE(u.societeParId(std::nullopt), std::optional<S>());
        QCOMPARE(u.societeParId(2), std::optional<S>(S{2, QStringLiteral("B")}));
        u.societes = {};
        // With an empty list the id no longer matters: the unknown 99 and no id both give the
        // current company, whereas no id gave nothing while the list was filled.
        QCOMPARE(u.societeParId(99), std::optional<S>(u.societe));
        QCOMPARE(u.societeParId(std::nullopt), std::optional<S>(u.societe));
    }

    void enregistrementDansLesReglages()
    {
        UtilisateurSession::enregistrer(complet());
        QCOMPARE(UtilisateurSession::enregistre(), std::optional(complet()));
        // Damaged stored bytes must read as no user at all.
        Reglages::ecrire(QStringLiteral("tl_utilisateur"), QByteArray("{abîmé"));
        QCOMPARE(UtilisateurSession::enregistre(), std::optional<UtilisateurSession>());
        // Storing no user removes the key itself, so nothing remains in the settings to be read
        // later.
        UtilisateurSession::enregistrer(std::nullopt);
        QVERIFY(!Reglages::contient(QStringLiteral("tl_utilisateur")));
        QCOMPARE(UtilisateurSession::enregistre(), std::optional<UtilisateurSession>());
    }
};

TAVOREL_ESSAI_MAIN(tst_UtilisateurSession)
#include "tst_UtilisateurSession.moc"
