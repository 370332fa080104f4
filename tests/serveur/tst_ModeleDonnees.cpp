/*
 * Checks how ModeleService gathers what a template prints of one record: its fields, company data,
 * VAT and payment texts, and the rows of its line blocks. init gives the test server one invoice,
 * number 7, with lines, payments and serial numbers, and the tests compare both the texts and the
 * queries sent. The pieces are tested through lignesBloc, lignesTVA and lignesReglements, then
 * together through donnees. Values are filed by key: S: for the company, T: for computed texts, a
 * path such as Id Client>Nom for a field. The service is shared, so init also clears the known
 * fields set by a test.
 */
#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "APIError.h"
#include "FormatMonnaie.h"
#include "ModeleService.h"
#include "UtilisateurEnregistre.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tst_ModeleDonnees_ns {

using namespace Qt::StringLiterals;

namespace {

const QString pointEtat = u"tl/bloc/app|etat"_s;
const QString pointSeries = u"tl/bloc/app|series"_s;

// The values are loose JSON because the rows mix numbers, French-formatted text and text that is
// no number. The eco-tax is 0.5 on each row, so the four rows of invoice 7 add up to 2.
QJsonObject ligne(int id, int facture, int ordre, const QJsonValue &texte, const QJsonValue &produit,
                  const QJsonValue &taux, const QJsonValue &ht, const QJsonValue &ttc)
{
    return {{u"Id"_s, id}, {u"Id Facture"_s, facture}, {u"Ordre"_s, ordre}, {u"Texte"_s, texte},
            {u"Id Produit"_s, produit}, {u"Taux TVA"_s, taux}, {u"Montant HT"_s, ht},
            {u"Montant TTC"_s, ttc}, {u"Ecotaxe"_s, 0.5}};
}

ElementModele bloc(ElementModele::Genre genre, const QString &texte = {})
{
    ElementModele b = ElementModele::nouveau(genre, ElementModele::Bande::corps);
    b.texte = texte;
    return b;
}

ColonneEtat colonne(const QStringList &chemin)
{
    return ColonneEtat::nouvelle(chemin, chemin.last(), u"texte"_s);
}

// The "etat" of each report query sent, in order.
QList<QJsonObject> requetesDonnees(const BancSession &banc)
{
    QList<QJsonObject> r;
    for (const RequeteRecue &q : banc.requetes(pointEtat))
        if (q.champ(u"action"_s) == u"donnees"_s)
            r.append(QJsonDocument::fromJson(q.champ(u"etat"_s).toUtf8()).object());
    return r;
}

// Writes a column as its steps joined by >, the form that donnees uses for field keys.
QStringList chemins(const QJsonObject &etat)
{
    QStringList r;
    for (const QJsonValue &c : etat.value(u"colonnes"_s).toArray()) {
        QStringList pas;
        for (const QJsonValue &p : c.toObject().value(u"chemin"_s).toArray())
            pas.append(p.toString());
        r.append(pas.join(u'>'));
    }
    return r;
}

QString texte(const DonneesModele &d, const QString &cle)
{
    return d.valeurs.value(cle).texte();
}

} // namespace

// What a local template prints of one record, gathered by report queries on the test server.
class tst_ModeleDonnees : public QObject
{
    Q_OBJECT

    BancSession banc;
    QString monnaie(double montant) const
    {
        // The expected amounts go through the user's own currency format, so the checks hold
        // whatever symbol and spacing it gives. Without a registered user the currency is empty.
        const auto u = utilisateurEnregistre();
        return FormatMonnaie::depuisMonnaie(u ? u->monnaie : QString(),
                                            QLocale(QLocale::French, QLocale::France))
            .texte(montant);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        ModeleService::shared().setChampsConnus({});
        QJsonArray reglements;
        QJsonArray details;
        // Payment i has the id 500 + i, the date 30 - i January and the amount 10 × i: payment 14
        // is dated the 16th for 140, payment 1 the 29th for 10. Dates thus run against the ids.
        // The first two share deposit R1.
        for (int i = 1; i <= 15; ++i) {
            reglements.append(QJsonObject{{u"Id"_s, 500 + i},
                                          {u"Date"_s, u"2026-01-%1"_s.arg(30 - i, 2, 10, QChar(u'0'))},
                                          {u"Mode"_s, u"Chèque"_s},
                                          {u"Numéro Effet"_s, u"N%1"_s.arg(i)},
                                          {u"Banque Client"_s, u"Banque"_s},
                                          {u"Payeur"_s, u"Durand"_s},
                                          {u"Date Banque"_s, u"2026-02-01"_s},
                                          {u"Réf Remise"_s, i <= 2 ? u"R1"_s : u"R2"_s},
                                          {u"Commentaires"_s, u"a\rb"_s},
                                          {u"Montant"_s, 10 * i}});
            // The last one is allocated nothing: it is not listed.
            details.append(QJsonObject{{u"Id"_s, 900 + i}, {u"Id Réglement"_s, 500 + i},
                                       {u"Id Facture"_s, 7}, {u"Montant"_s, i == 15 ? 0 : 10 * i}});
        }
        // Row 72 comes first by Ordre though not by id, and gives its rate and product as text.
        // Row 75 belongs to invoice 8 and must stay out of invoice 7's totals.
        banc.serveur.definir(
            u"fiches"_s,
            QJsonObject{
                {u"Factures"_s, QJsonArray{QJsonObject{{u"Id"_s, 7}, {u"Numéro"_s, u"F7"_s},
                                                       {u"Id Client"_s, 10}}}},
                {u"Répertoire"_s, QJsonArray{QJsonObject{{u"Id"_s, 10}, {u"Nom"_s, u"Durand"_s}}}},
                {u"Lignes Factures"_s,
                 QJsonArray{ligne(71, 7, 2, u"Vis"_s, 3, 20, 100, 120),
                            ligne(72, 7, 1, 12, u"1 234,5"_s, u"5,5"_s, 10, 10.55),
                            ligne(73, 7, 3, u"Port"_s, 0, 20, 50, 60),
                            ligne(74, 7, 4, u"Remise"_s, u"x"_s, 0, 0, 0),
                            ligne(75, 8, 1, u"Autre facture"_s, 3, 20, 999, 999)}},
                {u"Réglements"_s, reglements},
                {u"Réglements Détail"_s, details}});
        banc.serveur.definir(u"logoSociete"_s,
                             QJsonObject{{u"nom"_s, u"Velcour"_s},
                                         {u"champs"_s, QJsonObject{{u"Nom"_s, u"Velcour SARL"_s}}}});
        banc.serveur.definir(u"liens"_s, QJsonObject{{u"Id Réglement"_s, u"Réglements"_s}});
        // Row 73 has a serial number but product 0, so asking for it by mistake would show in the
        // printed text.
        banc.serveur.definir(
            u"series"_s,
            QJsonObject{{u"Lignes Factures"_s,
                         QJsonObject{{u"71"_s, QJsonArray{u"S1"_s, u"S2"_s}},
                                     {u"72"_s, QJsonArray{u"S9"_s}},
                                     {u"73"_s, QJsonArray{u"S3"_s}}}}});
        banc.serveur.effacerJournal();
    }

    // Columns through a link the table lacks are left out before sending when the client knows
    // the table, and dropped after the server names the field otherwise; a column a filter
    // uses is never dropped, so its unknown field reaches the caller.
    void colonnesInconnues()
    {
        ModeleService &service = ModeleService::shared();
        EtatSpec e = EtatSpec::nouveau(u"Lignes Factures"_s);
        e.colonnes = {colonne({u"Texte"_s}), colonne({u"Article"_s, u"Nom"_s}),
                      colonne({u"Ordre"_s})};

        service.setChampsConnus([](const QString &t) {
            return t == u"Lignes Factures"_s ? QStringList{u"Texte"_s, u"Ordre"_s} : QStringList();
        });
        auto r = essai::attendre(service.lignesBloc(3, e, std::nullopt, 0));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->chemins, (QList<QStringList>{{u"Texte"_s}, {u"Ordre"_s}}));
        QCOMPARE(requetesDonnees(banc).size(), 1);

        service.setChampsConnus({});
        banc.serveur.effacerJournal();
        r = essai::attendre(service.lignesBloc(3, e, std::nullopt, 0));
        QVERIFY(r.reussi());
        QCOMPARE(r.valeur->chemins, (QList<QStringList>{{u"Texte"_s}, {u"Ordre"_s}}));
        // Without a filter the five rows come back, invoice 8's included, cut to the two columns
        // left.
        QCOMPARE(r.valeur->donnees.lignes.size(), 5);
        QCOMPARE(r.valeur->donnees.lignes.first().size(), 2);
        const auto envois = requetesDonnees(banc);
        QCOMPARE(envois.size(), 2);
        QCOMPARE(chemins(envois.at(0)), (QStringList{u"Texte"_s, u"Article>Nom"_s, u"Ordre"_s}));
        QCOMPARE(chemins(envois.at(1)), (QStringList{u"Texte"_s, u"Ordre"_s}));

        // The filter names its column by id, so without the column it would point at nothing. One
        // query is sent and no second one tried.
        e.filtres = {{u"f"_s, e.colonnes.at(1).id, u"nonvide"_s, QString()}};
        banc.serveur.effacerJournal();
        r = essai::attendre(service.lignesBloc(3, e, std::nullopt, 0));
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(r.erreur<APIError>()->texte(), u"Champ inconnu : Article"_s);
        QCOMPARE(requetesDonnees(banc).size(), 1);
    }

    // Lines summed by exact rate, ascending; a rate without base is left out; three numbered
    // rates at most; eco-tax only for the kinds that carry it.
    void tva()
    {
        ModeleService &service = ModeleService::shared();
        auto r = essai::attendre(
            service.lignesTVA(3, u"Factures"_s, u"Lignes Factures"_s, u"Id Facture"_s, 7));
        QVERIFY(r.reussi());
        const QMap<QString, QString> &t = *r.valeur;
        // Row 72 gives its rate as the text 5,5, read the French way. Its VAT is what separates
        // its two amounts, 10.55 - 10 = 0.55.
        QCOMPARE(t.value(u"T:Taux1"_s), u"5,5 %"_s);
        QCOMPARE(t.value(u"T:HT1"_s), monnaie(10));
        QCOMPARE(t.value(u"T:TVA1"_s), monnaie(0.55));
        QCOMPARE(t.value(u"T:Taux2"_s), u"20 %"_s);
        // Rows 71 and 73 share 20 %: 100 + 50 = 150 before tax and 120 + 60 = 180 with it, so 30
        // of VAT.
        QCOMPARE(t.value(u"T:HT2"_s), monnaie(150));
        QCOMPARE(t.value(u"T:TVA2"_s), monnaie(30));
        // Row 74 has rate 0 and amount 0, so it makes no third rate.
        QVERIFY(!t.contains(u"T:Taux3"_s));
        QCOMPARE(t.value(u"T:Détail TVA"_s),
                 u"TVA 5,5 % sur "_s + monnaie(10) + u" : "_s + monnaie(0.55) + u"\nTVA 20 % sur "_s
                     + monnaie(150) + u" : "_s + monnaie(30));
        // Four rows at 0.5, the one left out of the rates included.
        QCOMPARE(t.value(u"T:Ecotaxe"_s), monnaie(2));
        const QJsonObject envoi = requetesDonnees(banc).last();
        QCOMPARE(chemins(envoi), (QStringList{u"Taux TVA"_s, u"Montant HT"_s, u"Montant TTC"_s,
                                              u"Id Facture"_s, u"Ecotaxe"_s}));

        r = essai::attendre(
            service.lignesTVA(3, u"Commandes"_s, u"Lignes Factures"_s, u"Id Facture"_s, 7));
        QVERIFY(r.reussi());
        // The kind decides, not the lines: the same rows give a zero amount for Commandes, and the
        // eco-tax column is not asked for.
        QCOMPARE(r.valeur->value(u"T:Ecotaxe"_s), monnaie(0));
        QCOMPARE(chemins(requetesDonnees(banc).last()).size(), 4);
    }

    // Twelve payments at most, by date; comments on one line.
    void reglements()
    {
        auto r = essai::attendre(ModeleService::shared().lignesReglements(3, 7));
        QVERIFY(r.reussi());
        const QMap<QString, QString> &t = *r.valeur;
        // Fourteen payments have an amount; the limit of twelve leaves out the last two by date.
        QVERIFY(t.contains(u"T:NoR12"_s));
        QVERIFY(!t.contains(u"T:NoR13"_s));
        // The latest payment of the list, dated the 16th, comes first; the 15th has no amount.
        QCOMPARE(t.value(u"T:NoR1"_s), u"N14"_s);
        QCOMPARE(t.value(u"T:DateR1"_s), u"16/01/2026"_s);
        QCOMPARE(t.value(u"T:MontantR1"_s), monnaie(140));
        // Counting from 14 down, the twelfth is payment 3, dated the 27th.
        QCOMPARE(t.value(u"T:NoR12"_s), u"N3"_s);
        QCOMPARE(t.value(u"T:DateBanqueR1"_s), u"01/02/2026"_s);
        QCOMPARE(t.value(u"T:CommentairesR1"_s), u"a b"_s);
        QCOMPARE(t.value(u"T:ModeR1"_s), u"Chèque"_s);
    }

    // An invoice: company data, its fields, VAT and payment texts, its lines in order with the
    // serial numbers of lines that carry a product; each request after the other.
    void facture()
    {
        ModeleDoc m;
        m.table = u"Factures"_s;
        // Marks with # ask for computed texts, the others for fields by path. Naming one payment
        // text is enough to get others: the number N14 is checked below though the template asks
        // for the date.
        ElementModele titre = bloc(ElementModele::Genre::texte,
                                   u"«Numéro» «Id Client>Nom» «#Détail de la TVA» "
                                   "«#Règlement 1 : date»"_s);
        ElementModele lignes = bloc(ElementModele::Genre::lignes);
        lignes.colonnes = {colonne({u"Texte"_s})};
        m.elements = {titre, lignes};

        auto r = essai::attendre(ModeleService::shared().donnees(3, m, 7));
        QVERIFY(r.reussi());
        const DonneesModele &d = *r.valeur;
        QCOMPARE(texte(d, u"S:Nom"_s), u"Velcour SARL"_s);
        QCOMPARE(texte(d, u"Numéro"_s), u"F7"_s);
        QCOMPARE(texte(d, u"Id Client>Nom"_s), u"Durand"_s);
        QVERIFY(texte(d, u"T:Détail TVA"_s).startsWith(u"TVA 5,5 %"_s));
        QCOMPARE(texte(d, u"T:NoR1"_s), u"N14"_s);

        const DonneesEtat rangees = d.lignes.value(lignes.id);
        QStringList textes;
        for (const auto &l : rangees.lignes)
            textes.append(l.value(0).texte());
        // Rows follow Ordre, so 72 precedes 71. Serial numbers are added to the first column on a
        // new line, joined by a dash; the number 12 prints as text.
        QCOMPARE(textes, (QStringList{u"12\nN° de série : S9"_s, u"Vis\nN° de série : S1 - S2"_s,
                                      u"Port"_s, u"Remise"_s}));
        // The link to the invoice, the order, the id and the product come after the template's own
        // column, which therefore keeps its place at index 0. They serve to select and sort the
        // rows and to look up serial numbers.
        QCOMPARE(d.lignesChemins.value(lignes.id),
                 (QList<QStringList>{{u"Texte"_s}, {u"Id Facture"_s}, {u"Ordre"_s}, {u"Id"_s},
                                     {u"Id Produit"_s}}));
        // Only the two lines with a product asked for their numbers, in row order.
        const auto series = banc.requetes(pointSeries);
        // Product 0 and the text x count as no product, while 1 234,5 counts as one.
        QCOMPARE(series.size(), 2);
        QCOMPARE(series.at(0).champ(u"ligne"_s), u"72"_s);
        QCOMPARE(series.at(1).champ(u"ligne"_s), u"71"_s);
        // One query each for the fields, the VAT, the payments and the lines.
        QCOMPARE(requetesDonnees(banc).size(), 4);
    }

    // A table without lines gets its fields only, whatever its blocks ask; a payment prints
    // the payments of its deposit, found by a query when the template does not show it.
    void sansLignesEtRemise()
    {
        ModeleDoc agenda;
        agenda.table = u"Agenda"_s;
        agenda.elements = {bloc(ElementModele::Genre::texte, u"«#Détail de la TVA»"_s)};
        auto r = essai::attendre(ModeleService::shared().donnees(3, agenda, 1));
        QVERIFY(r.reussi());
        // The VAT mark is ignored for this table, and as the template shows no field there is
        // nothing to ask.
        QVERIFY(requetesDonnees(banc).isEmpty());

        ModeleDoc paiement;
        paiement.table = u"Réglements"_s;
        ElementModele lignes = bloc(ElementModele::Genre::lignes);
        lignes.colonnes = {colonne({u"Numéro Effet"_s})};
        paiement.elements = {lignes};
        // Payment 501 belongs to deposit R1 with 502. The first query finds R1, the second lists
        // its payments.
        r = essai::attendre(ModeleService::shared().donnees(3, paiement, 501));
        QVERIFY(r.reussi());
        const auto envois = requetesDonnees(banc);
        QCOMPARE(envois.size(), 2);
        QCOMPARE(chemins(envois.at(0)), QStringList{u"Réf Remise"_s});
        QStringList effets;
        for (const auto &l : r.valeur->lignes.value(lignes.id).lignes)
            effets.append(l.value(0).texte());
        // The earlier date comes first: payment 2 is of the 28th, payment 1 of the 29th.
        QCOMPARE(effets, (QStringList{u"N2"_s, u"N1"_s}));
    }

    // Records to preview a template on: one payment per deposit (its latest bank date), one
    // contact per name (its highest id), documents by number, date and customer or supplier.
    void fichesApercu()
    {
        const auto fiche = [](int id, std::initializer_list<std::pair<const char *, QJsonValue>> champs) {
            QJsonObject o{{u"Id"_s, id}};
            for (const auto &[k, v] : champs)
                o.insert(QString::fromUtf8(k), v);
            return o;
        };
        banc.serveur.definir(
            u"fiches"_s,
            QJsonObject{
                {u"Réglements"_s,
                 QJsonArray{fiche(1, {{"Réf Remise", u"R1"_s}, {"Date Banque", u"2026-01-05"_s}}),
                            fiche(2, {{"Réf Remise", u"R1"_s}, {"Date Banque", u"2026-01-09"_s}}),
                            fiche(3, {{"Réf Remise", u"R2"_s}, {"Date Banque", u"2026-01-07"_s}}),
                            fiche(4, {{"Réf Remise", u""_s}, {"Date Banque", u"2026-01-20"_s}})}},
                {u"Répertoire"_s,
                 QJsonArray{fiche(10, {{"Nom", u"Durand"_s}}), fiche(11, {{"Nom", u"Durand"_s}}),
                            fiche(12, {{"Nom", u"Martin"_s}})}},
                {u"Factures"_s,
                 QJsonArray{fiche(7, {{"Numéro", u"F7"_s}, {"Date", u"2026-03-02"_s}, {"Id Client", 12}}),
                            fiche(8, {{"Numéro", u""_s}, {"Date", u"2026-03-01"_s}, {"Id Client", 10}}),
                            fiche(9, {{"Numéro", u""_s}, {"Date", u""_s}, {"Id Client", 0}})}},
                {u"Achats"_s,
                 QJsonArray{fiche(5, {{"Numéro", u"A5"_s}, {"Date", u"2026-03-02"_s},
                                      {"Id Fournisseur", 11}})}}});
        using Liste = QList<QPair<qint64, QString>>;
        ModeleService &service = ModeleService::shared();
        // A failure becomes a row of its own, since an empty list is what the last check expects
        // of a success.
        const auto liste = [&](const QString &table) {
            auto r = essai::attendre(service.fichesApercu(3, table));
            return r.reussi() ? *r.valeur : Liste{{-1, u"échec"_s}};
        };
        // Payment 2 stands for R1, as the 9th is later than the 5th; payment 4 has no deposit and
        // is left out. The latest date comes first.
        QCOMPARE(liste(u"Réglements"_s), (Liste{{2, u"R1 — 9 janv. 2026"_s}, {3, u"R2 — 7 janv. 2026"_s}}));
        // Contact 11 replaces 10, the lower id of the same name; the highest id comes first.
        QCOMPARE(liste(u"Répertoire"_s), (Liste{{12, u"Martin"_s}, {11, u"Durand"_s}}));
        // A missing part is dropped with its separator. Invoice 9 has none of the three and is
        // still listed, with an empty title.
        QCOMPARE(liste(u"Factures"_s), (Liste{{7, u"F7 — 2 mars 2026 — Martin"_s},
                                              {8, u"1 mars 2026 — Durand"_s}, {9, QString()}}));
        QCOMPARE(liste(u"Achats"_s), (Liste{{5, u"A5 — 2 mars 2026 — Durand"_s}}));
        // A table the server refuses the fields of: nothing, and no message.
        Panne refus;
        refus.point = pointEtat;
        refus.action = u"donnees"_s;
        refus.erreur = u"Champ inconnu : Numéro"_s;
        banc.serveur.panne(refus);
        QCOMPARE(liste(u"Agenda"_s), Liste{});
    }

    // The second block's failure fails the whole gathering.
    void echecDUnBloc()
    {
        ModeleDoc m;
        m.table = u"Devis"_s;
        ElementModele premier = bloc(ElementModele::Genre::lignes);
        premier.colonnes = {colonne({u"Texte"_s})};
        ElementModele second = premier;
        // The copy would share the first block's id, under which rows are filed, so it gets its
        // own.
        second.id = u"second"_s;
        second.colonnes = {colonne({u"Article"_s, u"Nom"_s})};
        // The filter keeps the unknown column from being dropped; without it the query would be
        // sent again without that column.
        second.filtres = {{u"f"_s, second.colonnes.at(0).id, u"nonvide"_s, QString()}};
        m.elements = {premier, second};
        banc.serveur.definir(u"fiches"_s,
                             QJsonObject{{u"Lignes Devis"_s,
                                          QJsonArray{QJsonObject{{u"Id"_s, 1}, {u"Id Devis"_s, 4},
                                                                 {u"Ordre"_s, 1},
                                                                 {u"Texte"_s, u"a"_s}}}}});
        const auto r = essai::attendre(ModeleService::shared().donnees(3, m, 4));
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(r.erreur<APIError>()->texte(), u"Champ inconnu : Article"_s);
        // The first block's query succeeded, the second's failed and was not tried again.
        QCOMPARE(requetesDonnees(banc).size(), 2);
    }
};

} // namespace tst_ModeleDonnees_ns

using tst_ModeleDonnees_ns::tst_ModeleDonnees;

TAVOREL_ESSAI_MAIN(tst_ModeleDonnees)
#include "tst_ModeleDonnees.moc"
