/*
 * Runs report queries end to end: a report spec goes through the shared service to the test
 * server, and the tests then look at the rows that came back and at the JSON that was sent. Before
 * each test the bench is reset and signed in again, and the server gets the same five records,
 * three in one table and two in the table it links to. The request log is emptied last, so the
 * tests find their own requests in it.
 */
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "APIError.h"
#include "EtatService.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

const QString pointEtat = u"tl/bloc/app|etat"_s;

// The label is the last step of the path, so chemin must hold at least one step: last() is not
// valid on an empty list. {"Id Client", "Nom"} gets the label "Nom".
ColonneEtat colonne(const QStringList &chemin, const QString &genre = u"texte"_s)
{
    return ColonneEtat::nouvelle(chemin, chemin.last(), genre);
}

QStringList textes(const DonneesEtat &d, int col)
{
    QStringList r;
    for (const auto &l : d.lignes)
        r.append(l.value(col).texte());
    return r;
}

} // namespace

// Report queries of the template data, against the test server's records.
class tst_EtatDonnees : public QObject
{
    Q_OBJECT

    BancSession banc;

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        banc.serveur.definir(
            u"fiches"_s,
            QJsonObject{
                {u"Factures"_s,
                 QJsonArray{QJsonObject{{u"Id"_s, 1}, {u"Numéro"_s, u"F1"_s}, {u"Id Client"_s, 10},
                                        {u"Montant HT"_s, 100}},
                            QJsonObject{{u"Id"_s, 2}, {u"Numéro"_s, u"F2"_s}, {u"Id Client"_s, 11},
                                        {u"Montant HT"_s, 250}},
                            QJsonObject{{u"Id"_s, 3}, {u"Numéro"_s, u"F3"_s}, {u"Id Client"_s, 10},
                                        {u"Montant HT"_s, 400}}}},
                {u"Répertoire"_s, QJsonArray{QJsonObject{{u"Id"_s, 10}, {u"Nom"_s, u"Durand"_s}},
                                             QJsonObject{{u"Id"_s, 11}, {u"Nom"_s, u"Martin"_s}}}}});
        banc.serveur.effacerJournal();
    }

    void requeteEtReponse()
    {
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        e.colonnes = {colonne({u"Numéro"_s}), colonne({u"Id Client"_s, u"Nom"_s}),
                      colonne({u"Montant HT"_s}, u"nombre"_s)};
        e.colonnes[2].pied = ColonneEtat::Pied::somme;
        // "> 150" drops F1 (100) and keeps F2 (250) and F3 (400); the descending sort below then
        // puts F3 first.
        e.filtres = {{u"f1"_s, e.colonnes[2].id, u">"_s, u"150"_s},
                     {u"f2"_s, u"absente"_s, u"="_s, u"x"_s}};
        e.tris = {{e.colonnes[2].id, true, std::nullopt}};
        auto r = essai::attendre(EtatService::shared().donnees(3, e, std::nullopt, 0));
        QVERIFY(r.reussi());
        QCOMPARE(textes(*r.valeur, 0), (QStringList{u"F3"_s, u"F2"_s}));
        // A two-step path follows the link to the other table: F3 has client 10, Durand, and F2
        // has client 11, Martin.
        QCOMPARE(textes(*r.valeur, 1), (QStringList{u"Durand"_s, u"Martin"_s}));
        QCOMPARE(r.valeur->nombre, 2);
        // 250 + 400: the footer sums the records that pass the filter. Column 0 asked for no
        // footer, so its total is empty.
        QCOMPARE(r.valeur->totaux.value(2).nombre(), 650.0);
        QVERIFY(r.valeur->totaux.value(0).estVide());

        const RequeteRecue envoi = banc.requetes(pointEtat).last();
        QCOMPARE(envoi.champ(u"action"_s), u"donnees"_s);
        QCOMPARE(envoi.champ(u"societe"_s), u"3"_s);
        // The report travels as JSON text inside one form field and has to be parsed before its
        // parts can be compared.
        const QJsonObject etat = QJsonDocument::fromJson(envoi.champ(u"etat"_s).toUtf8()).object();
        QCOMPARE(etat.value(u"base"_s).toString(), u"Factures"_s);
        // A column is sent as its path and footer alone. The whole object is compared, so a label
        // or id slipping into it would fail here.
        QCOMPARE(etat.value(u"colonnes"_s).toArray().at(1),
                 QJsonValue(QJsonObject{{u"chemin"_s, QJsonArray{u"Id Client"_s, u"Nom"_s}},
                                        {u"pied"_s, u""_s}}));
        // The filter on a column that is not sent is left out.
        QCOMPARE(etat.value(u"filtres"_s).toArray(),
                 (QJsonArray{QJsonObject{{u"col"_s, 2}, {u"op"_s, u">"_s}, {u"valeur"_s, u"150"_s},
                                         {u"genre"_s, u"nombre"_s}}}));
        QCOMPARE(etat.value(u"tris"_s).toArray(),
                 (QJsonArray{QJsonObject{{u"col"_s, 2}, {u"desc"_s, true}}}));
        // Zero means no limit: both matching rows came back above. Without an id selection the key
        // is left out altogether.
        QCOMPARE(etat.value(u"limite"_s).toInt(), 0);
        QVERIFY(!etat.contains(u"ids"_s));
    }

    void idsEtLimite()
    {
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        e.colonnes = {colonne({u"Numéro"_s})};
        // The ids select but do not sort: the list says 3 then 1, yet with a limit of 1 the row
        // that comes back is F1.
        auto r = essai::attendre(EtatService::shared().donnees(3, e, QList<qint64>{3, 1}, 1));
        QVERIFY(r.reussi());
        QCOMPARE(textes(*r.valeur, 0), QStringList{u"F1"_s});
        const QJsonObject etat = QJsonDocument::fromJson(
            banc.requetes(pointEtat).last().champ(u"etat"_s).toUtf8()).object();
        QCOMPARE(etat.value(u"ids"_s).toArray(), (QJsonArray{3, 1}));
        QCOMPARE(etat.value(u"limite"_s).toInt(), 1);
    }

    void champInconnu()
    {
        EtatSpec e = EtatSpec::nouveau(u"Factures"_s);
        // "Id Client" exists, but the linked records have no "Fax". The error names that step, not
        // the whole path.
        e.colonnes = {colonne({u"Numéro"_s}), colonne({u"Id Client"_s, u"Fax"_s})};
        const auto r = essai::attendre(EtatService::shared().donnees(3, e, std::nullopt, 0));
        const auto erreur = r.erreur<APIError>();
        QVERIFY(erreur);
        QVERIFY(erreur->est(APIError::Cas::serveur));
        QCOMPARE(erreur->texte(), u"Champ inconnu : Fax"_s);
    }
};

TAVOREL_ESSAI_MAIN(tst_EtatDonnees)
#include "tst_EtatDonnees.moc"
