/*
 * Checks the model behind the infos box: how tab documents are parsed, how stored values become
 * edited text, and which changes go back to the server. Most tests load record 101 from the test
 * server, edit values by key, save, then compare the recorded values or count the requests. Keys
 * start with I- for an Infos field, M- for an Infos list and D- for a Données field. The last
 * tests turn to the service's links, to the values that no tab shows and to incomplete replies.
 */
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "infos/InfosEdition.h"
#include "infos/InfosService.h"

#include "APIError.h"
#include "SessionCourante.h"

#include <QJsonDocument>
#include <QJsonObject>

using Champs = QList<ChampInfos>;
// QFETCH can read a column of this type only once it is known to Qt's meta-type system.
Q_DECLARE_METATYPE(Champs)

namespace {

ChampInfos champ(QChar type, const QString &nom, const QStringList &choix = {})
{
    return ChampInfos{type, nom, choix};
}

// Text that does not parse gives an empty object and no error, so a typing slip in a literal shows
// up as a failed comparison.
QJsonObject json(const char *texte)
{
    return QJsonDocument::fromJson(texte).object();
}

} // namespace

class tst_InfosEdition : public QObject
{
    Q_OBJECT

    BancSession banc;

    // The record 101 of "Répertoire" as the server sends it (the shared fixture), loaded.
    void charger(InfosEdition &e, qint64 id = 101)
    {
        // The awaited load succeeds even when the server refuses the read; the reason is then in
        // e.erreur(). A test about failures can thus use this helper and look there. A failed
        // QVERIFY leaves this helper but not the test that called it.
        QVERIFY(essai::attendre(e.charger(3, id)).reussi());
    }

    // Gives the values of each save the server recorded, in order. The size of the list is the
    // number of saves, which lets a test prove that exactly one was made.
    QList<QJsonObject> enregistrees() const
    {
        QList<QJsonObject> r;
        for (const QJsonValue &v : banc.serveur.etat(QStringLiteral("infosEnregistrees")).toArray())
            r.append(v.toObject()[u"valeurs"].toObject());
        return r;
    }

    // Makes the server hold this reply for record 101.
    void servir(const QJsonObject &reponse)
    {
        // The reply sits under the table and id that charger() asks for by default, so call this
        // first and charger() after it.
        banc.serveur.definir(QStringLiteral("infos"),
                             QJsonObject{{QStringLiteral("Répertoire"),
                                          QJsonObject{{QStringLiteral("101"), reponse}}}});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        // Company 3 in use, as when the user opens its records.
        banc.session();
        // Connecting and opening the session may leave requests in the journal. Clearing it last
        // lets the tests count from zero.
        banc.serveur.effacerJournal();
    }

    // The tab document grammar.
    void grammaire_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<Champs>("premiers");
        // The first character of a definition is its type and the rest its name. For an S field,
        // semicolons then separate the choices.
        QTest::newRow("trois types") << "Divers\tTCouleur, BActif, SEtat;Neuf;Occasion"
                                     << QStringList{"Divers"} << QStringList{""}
                                     << Champs{champ('T', "Couleur"), champ('B', "Actif"),
                                               champ('S', "Etat", {"Neuf", "Occasion"})};
        // Text before the colon is the module. The space after the colon stays in the tab's name,
        // " Suivi", because trimming applies to the whole title and not to its parts.
        QTest::newRow("module") << "ventes: Suivi\tTx1" << QStringList{" Suivi"}
                                << QStringList{"ventes"} << Champs{champ('T', "x1")};
        // An empty module is accepted, but an empty name drops the tab, as the next row shows.
        QTest::newRow("module vide") << ":Suivi\tTx1" << QStringList{"Suivi"} << QStringList{""}
                                     << Champs{champ('T', "x1")};
        QTest::newRow("nom vide") << "Suivi:\tTx1" << QStringList{} << QStringList{} << Champs{};
        // A definition needs a type and a name, so "T", a blank and "X" are all dropped. A tab
        // left without fields is dropped too, like a line with no tab character.
        QTest::newRow("definitions courtes") << "A\tT, ,X\rB sans tab" << QStringList{}
                                             << QStringList{} << Champs{};
        // Non-breaking spaces are trimmed like plain ones. The type is not checked against a known
        // set: the euro sign is kept as one.
        QTest::newRow("blancs insecables") << "\u00A0Tab\u00A0\t\u00A0NPrix\u00A0,€Total"
                                           << QStringList{"Tab"} << QStringList{""}
                                           << Champs{champ('N', "Prix"), champ(QChar(0x20AC), "Total")};
        // Characters as the reader counts them: an emoji or a letter with its combining accent
        // is one, too short for a definition and no type code.
        QTest::newRow("un caractere compose") << "A\t\U0001F600, e\u0301, T" << QStringList{}
                                              << QStringList{} << Champs{};
        // An emoji needs two UTF-16 units and cannot fit in one QChar. The type becomes the
        // replacement character, but the field and its name are kept.
        QTest::newRow("type compose") << "A\t\U0001F600Humeur, Tx" << QStringList{"A"} << QStringList{""}
                                      << Champs{champ(QChar(QChar::ReplacementCharacter), "Humeur"),
                                                champ('T', "x")};
        // \r\n, \n and \r all end a line, and empty lines are skipped.
        QTest::newRow("fins de ligne") << "A\tTa1\r\nB\tTb1\n\nC\tTc1" << QStringList{"A", "B", "C"}
                                       << QStringList{"", "", ""} << Champs{champ('T', "a1")};
    }
    void grammaire()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, noms);
        QFETCH(QStringList, modules);
        QFETCH(Champs, premiers);
        const QList<OngletInfos> onglets = OngletInfos::depuisDocument(texte, SourceInfos::infos, 4);
        QStringList n, m;
        for (const OngletInfos &o : onglets) {
            n.append(o.nom);
            m.append(o.module);
            // Ids start at the number passed in, here 4, and follow the tabs that are kept: A, B
            // and C get 4, 5 and 6. A dropped line leaves no gap.
            QCOMPARE(o.id, 4 + int(n.size()) - 1);
        }
        QCOMPARE(n, noms);
        QCOMPARE(m, modules);
        // The data gives the fields of the first tab only. With no tab at all, the comparison of
        // names above has already settled the case.
        if (!onglets.isEmpty())
            QCOMPARE(onglets.first().champs, premiers);
    }

    void valeurEdition_data()
    {
        QTest::addColumn<QChar>("type");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("B oui") << QChar('B') << "oui" << "1";
        QTest::newRow("B Vrai") << QChar('B') << "Vrai" << "1";
        QTest::newRow("B non") << QChar('B') << "non" << "0";
        QTest::newRow("D iso") << QChar('D') << "2024-03-15" << "15/03/2024";
        // The time part is cut off and the date turned round.
        QTest::newRow("D iso heure") << QChar('D') << "2024-03-15T10:00:00" << "15/03/2024";
        // Only the form with dashes is converted. A date with slashes passes unchanged, whichever
        // end the year is on.
        QTest::newRow("D barres") << QChar('D') << "2024/03/15" << "2024/03/15";
        QTest::newRow("D francaise") << QChar('D') << "15/03/2024" << "15/03/2024";
        // The type decides, not the look of the value: a text that resembles a date is left alone.
        QTest::newRow("T") << QChar('T') << "2024-03-15" << "2024-03-15";
    }
    void valeurEdition()
    {
        QFETCH(QChar, type);
        QFETCH(QString, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(ChampInfos::valeurEdition(type, valeur), attendu);
    }

    void nombres_data()
    {
        QTest::addColumn<double>("nombre");
        QTest::addColumn<QString>("attendu");
        // Zero shows as an empty field, and so does minus zero, which must not come out as "-0".
        QTest::newRow("zero") << 0.0 << "";
        QTest::newRow("moins zero") << -0.0 << "";
        QTest::newRow("decimal") << 1234.5 << "1234,5";
        // Large and small numbers are written out in full, never with an exponent, and without a
        // thousands separator.
        QTest::newRow("entier") << 1e6 << "1000000";
        QTest::newRow("petit") << 0.00001 << "0,00001";
        // The sum is not exactly 0.3 in binary. All the digits needed to read the same double back
        // are kept, with no rounding for display.
        QTest::newRow("tiers") << 0.1 + 0.2 << "0,30000000000000004";
    }
    void nombres()
    {
        QFETCH(double, nombre);
        QFETCH(QString, attendu);
        QCOMPARE(InfosEdition::nombreFrancais(nombre), attendu);
    }

    // Each field type loads from the Infos text or the Données object into its edited text.
    void chargementParType()
    {
        InfosEdition e(QStringLiteral("Répertoire"));
        charger(e);
        QCOMPARE(e.erreur(), std::nullopt);
        QCOMPARE(e.onglets().size(), 3);
        QCOMPARE(e.onglets()[2].source, SourceInfos::donnees);
        QCOMPARE(e.onglets()[1].module, QStringLiteral("ventes"));
        const auto &v = e.valeurs();
        QCOMPARE(v.value("I-Couleur"), QStringLiteral("rouge"));
        QCOMPARE(v.value("I-Actif"), QStringLiteral("1"));
        // An unset choice reads as empty. value() gives the same for a key that is absent, so this
        // line does not tell the two apart.
        QCOMPARE(v.value("I-Etat"), QString());
        QCOMPARE(v.value("I-Livraison"), QStringLiteral("15/03/2024"));
        QCOMPARE(e.multiples().value("M-Tags"), (QStringList{"bio", "local"}));
        QCOMPARE(v.value("D-Partenaire"), QStringLiteral("1"));
        // Numbers are edited with a decimal comma, whatever form they are stored in.
        QCOMPARE(v.value("D-Remise"), QStringLiteral("12,5"));
        QCOMPARE(v.value("D-Canal"), QStringLiteral("web"));
        QCOMPARE(v.value("D-Debut"), QStringLiteral("02/01/2024"));
        // Turning stored values into edited text must not count as a change, or opening a record
        // would be enough to make it look modified.
        QVERIFY(!e.estModifie());
        const auto q = banc.requetes(QStringLiteral("tl/bloc/app|infos"));
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].champ("action"), QStringLiteral("lire"));
        QCOMPARE(q[0].champ("table"), QStringLiteral("Répertoire"));
        QCOMPARE(q[0].champ("id"), QStringLiteral("101"));
        QCOMPARE(q[0].champ("societe"), QStringLiteral("3"));
    }

    // The box of a record window reads and writes under the window's origin: nothing leaves
    // while the session is in another company, the edit stays to send, and it goes to the
    // origin's company once the session is back.
    void sousOrigine()
    {
        SessionCourante &session = SessionCourante::shared();
        session.publier(this, Origine{QString(), 3, 0, QStringLiteral("Atelier Durand")});
        // Taken by value, since the session's origin is replaced further down and the first one is
        // needed again to come back.
        const Origine origine = *session.origine();
        InfosEdition e(QStringLiteral("Répertoire"), origine);
        // No company is passed here: it comes from the origin given to the edition, as the request
        // shows.
        QVERIFY(essai::attendre(e.charger(101)).reussi());
        QCOMPARE(banc.requetes(QStringLiteral("tl/bloc/app|infos")).value(0).champ("societe"),
                 QStringLiteral("3"));
        e.definirMultiples("D-Marques", {"Alpha"});

        session.publier(this, Origine{QString(), 5, 0, QStringLiteral("Durand Négoce")});
        banc.serveur.effacerJournal();
        const auto refuse = essai::attendre(e.enregistrer());
        QVERIFY(refuse.erreur<APIError>());
        // The refusal is made before anything is sent, which the empty journal confirms.
        QVERIFY(refuse.erreur<APIError>()->est(APIError::Cas::origineQuittee));
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|infos")), 0);
        QVERIFY(e.estModifie());
        // A load asked meanwhile is refused too.
        QVERIFY(essai::attendre(e.charger(5, 101)).reussi());
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|infos")), 0);
        QVERIFY(e.erreur().has_value());

        session.publier(this, origine);
        QVERIFY(essai::attendre(e.enregistrer()).reussi());
        const auto q = banc.requetes(QStringLiteral("tl/bloc/app|infos"));
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].champ("societe"), QStringLiteral("3"));
        QCOMPARE(enregistrees().size(), 1);
        // The session is shared by the whole program, so what this test published under its own
        // pointer is withdrawn before the next one runs.
        session.retirer(this);
    }

    // A multi-valued field of a Données tab opens with its stored lines, sends nothing while
    // untouched, and sends the whole list once a value is added.
    void multiplesDansDonnees()
    {
        InfosEdition e(QStringLiteral("Répertoire"));
        charger(e);
        QCOMPARE(e.multiples().value("D-Marques"), (QStringList{"Alpha", "Beta"}));
        // A list field lives in multiples() alone. A copy in valeurs() could drift from it and be
        // sent as a second change.
        QVERIFY(!e.valeurs().contains("D-Marques"));
        QVERIFY(e.changements().isEmpty());
        e.definirMultiples("D-Marques", {"Alpha", "Beta", "Gamma"});
        QVERIFY(essai::attendre(e.enregistrer()).reussi());
        QCOMPARE(enregistrees().size(), 1);
        // The lines are joined with \r. In the raw string that is a JSON escape, which the JSON
        // parser decodes and C++ leaves alone.
        QCOMPARE(enregistrees()[0], json(R"({"D-Marques": "Alpha\rBeta\rGamma"})"));
    }

    // Données specifics: a yes/no text "oui" is not true, a number 0 shows empty, a number in
    // a text field shows with a point.
    void donneesParType_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QByteArray>("donnees");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("B texte oui") << "BX" << QByteArray(R"({"X": "oui"})") << "0";
        QTest::newRow("B texte true") << "BX" << QByteArray(R"({"X": "TRUE"})") << "1";
        QTest::newRow("B absent") << "BX" << QByteArray(R"({})") << "0";
        QTest::newRow("N zero") << "NX" << QByteArray(R"({"X": 0})") << "";
        // A number stored as text is shown as it stands: the point is not turned into a comma.
        QTest::newRow("N texte") << "NX" << QByteArray(R"({"X": "12.5"})") << "12.5";
        // A value that does not suit the field's type is still shown, true as "Oui", and not
        // replaced by an empty field.
        QTest::newRow("N vrai") << "NX" << QByteArray(R"({"X": true})") << "Oui";
        QTest::newRow("T entier") << "TX" << QByteArray(R"({"X": 3.0})") << "3";
        QTest::newRow("T decimal") << "TX" << QByteArray(R"({"X": 3.5})") << "3.5";
        // Keys are matched with their case: x does not fill the field X.
        QTest::newRow("T casse") << "TX" << QByteArray(R"({"x": "a"})") << "";
    }
    void donneesParType()
    {
        QFETCH(QString, definition);
        QFETCH(QByteArray, donnees);
        QFETCH(QString, attendu);
        QJsonObject document;
        document.insert(QStringLiteral("source"), QStringLiteral("donnees"));
        // For "BX" the text becomes "Onglet", a tab, "BX": one tab with one field X of type B,
        // read back below under the key D-X.
        document.insert(QStringLiteral("texte"), QString(QStringLiteral("Onglet\t") + definition));
        QJsonObject reponse;
        reponse.insert(QStringLiteral("onglets"), QJsonArray{document});
        reponse.insert(QStringLiteral("donnees"), QJsonDocument::fromJson(donnees).object());
        servir(reponse);
        InfosEdition e(QStringLiteral("Répertoire"));
        charger(e);
        QCOMPARE(e.valeurs().value("D-X"), attendu);
    }

    // Only what changed is sent, each under its prefix; a value edited back is not sent.
    void enregistrementParPrefixe()
    {
        InfosEdition e(QStringLiteral("Répertoire"));
        charger(e);
        e.definirValeur("I-Actif", "0");
        e.definirValeur("I-Couleur", "vert");
        // Back to the loaded value, so I-Couleur must not appear among the values sent.
        e.definirValeur("I-Couleur", "rouge");
        e.definirValeur("D-Remise", "7.25");
        e.definirValeur("D-Partenaire", "0");
        e.definirValeur("D-Debut", "05/06/2025");
        e.definirValeur("D-Canal", "");
        e.definirMultiples("M-Tags", {"bio"});
        // No field has this key; it is there to show that the save leaves it out.
        e.definirValeur("I-Inconnu", "x");
        QVERIFY(essai::attendre(e.enregistrer()).reussi());
        QCOMPARE(enregistrees().size(), 1);
        // For a Données field other than text, the type letter joins the prefix: DN- number, DB-
        // yes/no, DD- date. "7.25" leaves with a comma. "No" is an empty text for an Infos field
        // but "0" for a Données one, and an emptied text is sent as empty.
        QCOMPARE(enregistrees()[0], json(R"({"I-Actif": "", "DN-Remise": "7,25",
            "DB-Partenaire": "0", "DD-Debut": "05/06/2025", "D-Canal": "", "M-Tags": "bio"})"));
        // The key without a field may keep the edition marked as modified after a complete save,
        // so both outcomes are accepted here. What must be empty is the list of changes below.
        QVERIFY(!e.estModifie() || e.valeurs().contains("I-Inconnu"));
        // Saved values are the new originals: nothing more to send.
        QVERIFY(e.changements().isEmpty());
        // The server applied them: a reload reads them back.
        InfosEdition relue(QStringLiteral("Répertoire"));
        charger(relue);
        QCOMPARE(relue.valeurs().value("D-Remise"), QStringLiteral("7,25"));
        // Sent as an empty text, a yes/no field reads back as "0", the same text as before the
        // save.
        QCOMPARE(relue.valeurs().value("I-Actif"), QStringLiteral("0"));
        QCOMPARE(relue.multiples().value("M-Tags"), QStringList{"bio"});
    }

    void listeVidee()
    {
        InfosEdition e(QStringLiteral("Répertoire"));
        charger(e);
        e.definirMultiples("M-Tags", {});
        // An emptied list is a change with an empty value. Were the key left out, the server would
        // keep the old lines.
        QCOMPARE(e.changements(), (QMap<QString, QString>{{"M-Tags", ""}}));
    }

    // A key no field produces is never sent: no request at all.
    void horsChampsRienEnvoye()
    {
        InfosEdition e(QStringLiteral("Répertoire"));
        charger(e);
        e.definirValeur("I-Inconnu", "x");
        // estModifie() looks at every edited key, changements() only at those a field produces. An
        // edition can thus be modified with nothing to send, and saving it still succeeds.
        QVERIFY(e.estModifie());
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(e.enregistrer()).reussi());
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|infos")), 0);
    }

    // Id 0: no request, and a later save sends nothing.
    void sansId()
    {
        InfosEdition e(QStringLiteral("Répertoire"));
        // Id 0 stands for a record that does not exist yet. Load and save both succeed without
        // reaching the server, so a window needs no special case for it.
        QVERIFY(essai::attendre(e.charger(3, 0)).reussi());
        e.definirValeur("I-Couleur", "x");
        QVERIFY(essai::attendre(e.enregistrer()).reussi());
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|infos")), 0);
    }

    // A failed load keeps every value and says why; a failed save keeps the changes to send.
    void echecs()
    {
        InfosEdition e(QStringLiteral("Répertoire"));
        charger(e);
        Panne lecture;
        lecture.point = QStringLiteral("tl/bloc/app|infos");
        // Only reads fail from here, as the save is a separate action with its own failure below.
        lecture.action = QStringLiteral("lire");
        lecture.erreur = QStringLiteral("Base verrouillée.");
        banc.serveur.panne(lecture);
        // The helper's own check passes, since a refused read still completes; the server's
        // message is checked on the next line.
        charger(e);
        QCOMPARE(e.erreur(), std::optional<QString>(QStringLiteral("Base verrouillée.")));
        QCOMPARE(e.valeurs().value("I-Couleur"), QStringLiteral("rouge"));

        e.definirValeur("I-Couleur", "vert");
        Panne ecriture;
        ecriture.point = QStringLiteral("tl/bloc/app|infos");
        ecriture.action = QStringLiteral("enregistrer");
        ecriture.statut = 500;
        banc.serveur.panne(ecriture);
        const auto r = essai::attendre(e.enregistrer());
        QVERIFY(r.erreur<APIError>());
        // The values sent become the new originals only after a successful save. Here the change
        // to "vert" is still pending and can be sent again.
        QVERIFY(e.estModifie());
        QCOMPARE(e.changements(), (QMap<QString, QString>{{"I-Couleur", "vert"}}));
    }

    // An expired session is renewed once and the read sent again.
    void reconnexion()
    {
        banc.serveur.expirerSessions();
        InfosEdition e(QStringLiteral("Répertoire"));
        charger(e);
        QCOMPARE(e.erreur(), std::nullopt);
        QCOMPARE(e.valeurs().value("I-Couleur"), QStringLiteral("rouge"));
        // Two reads in the journal: the one refused for the expired session and the one repeated
        // after renewal. A larger number would mean that it keeps trying.
        QCOMPARE(banc.nombre(QStringLiteral("tl/bloc/app|infos")), 2);
    }

    // A lien names the record a code points to.
    void liens()
    {
        // The code is found whatever its case: "c102" leads to record 102.
        const auto r = essai::attendre(InfosService::shared().lien(3, "R", "c102"));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->id, std::optional<qint64>(102));
        QCOMPARE(r.valeur->table, std::optional<QString>(QStringLiteral("Répertoire")));
        const auto absent = essai::attendre(InfosService::shared().lien(3, "R", "zz"));
        // An unknown code is an error, not a success with empty fields.
        QVERIFY(absent.erreur<APIError>());
    }

    void horsOnglets()
    {
        InfosEdition e(QStringLiteral("Répertoire"));
        charger(e);
        // The names passed in are left out of the result, as a window does for the values it
        // already shows elsewhere.
        const auto lignes = e.infosHorsOnglets({QStringLiteral("exclu")});
        // Infos come before Données, and a nested Données value is named by its path,
        // Notes|Interne.
        QCOMPARE(lignes, (QList<InfosEdition::HorsOnglet>{
                             {"Infos", "Autre", "valeur libre"},
                             {"Données", "Notes|Interne", "x"}}));
    }

    // Lenient reply: unreadable documents give no tabs, the Infos text still reads.
    void reponseIndulgente()
    {
        // The document's text is a number, so that document is skipped without rejecting the
        // reply. With no "donnees" key the field stays unset, which is not the same as an empty
        // object.
        const auto r = InfosReponse::depuisJSON(json(R"({"onglets": [{"texte": 3}], "infos": "a\tb"})"));
        QVERIFY(r);
        QVERIFY(r->onglets.isEmpty());
        QCOMPARE(r->infos, QStringLiteral("a\tb"));
        QCOMPARE(r->donnees, std::nullopt);
    }
};

TAVOREL_ESSAI_MAIN(tst_InfosEdition)
#include "tst_InfosEdition.moc"
