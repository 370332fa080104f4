/*
 * Checks a tab's columns: their widths, default visibility and ids, and the way a user's layout is
 * read, shown and stored. Layouts live in two places, an in-memory store and the settings, and the
 * reading case fills them one after the other to show which one answers. The narrow list case
 * follows a layout both ways, from storage to display and back.
 */
#include "EnvironnementEssai.h"

#include "onglets/ColonnesOnglet.h"

#include "listes/ColonnesStore.h"

#include "Reglages.h"

#include <QFontMetricsF>
#include <QGuiApplication>

using namespace Qt::StringLiterals;
using Colonne = PersonnalisationColonnes::Colonne;

// Lets an optional width travel through the test data columns and be fetched again.
Q_DECLARE_METATYPE(std::optional<double>)

class tst_ColonnesOnglet : public QObject
{
    Q_OBJECT

    static const ColonnesOnglet::Colonne *trouver(const QList<ColonnesOnglet::Colonne> &l,
                                                  const QString &cle)
    {
        // Matches the column's key, not its id: the two differ for "Panier" in "Remises". The
        // pointer aims into the caller's list, which must outlive it.
        for (const auto &c : l)
            if (c.spec.cle == cle)
                return &c;
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        // Both stores outlast a case, and a layout left in either would hide the default set from
        // the next one.
        ColonnesStore::shared().setBrut({});
        for (const QString &onglet : {u"Factures"_s, u"Détail commandé"_s})
            Reglages::supprimer(PersonnalisationColonnes::cleReglage(onglet));
    }

    void colonneEtat_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<std::optional<double>>("ideale");
        QTest::newRow("factures") << u"Factures"_s << std::optional<double>(24);
        QTest::newRow("commandes") << u"Commandes"_s << std::optional<double>(36);
        QTest::newRow("rédactionnels") << u"Rédactionnels"_s << std::optional<double>(36);
        // An empty optional stands for a tab that must have no state column at all.
        QTest::newRow("remises sans état") << u"Remises"_s << std::optional<double>();
        QTest::newRow("comptabilité sans état") << u"Comptabilité"_s << std::optional<double>();
    }

    void colonneEtat()
    {
        QFETCH(QString, onglet);
        QFETCH(std::optional<double>, ideale);
        const auto colonnes = ColonnesOnglet::colonnes(onglet, {});
        QVERIFY(!colonnes.isEmpty());
        // When a tab has a state column, it is the first one, so looking at the first id settles
        // the question.
        const bool etat = colonnes.first().id == ColonnesOnglet::cleEtat;
        QCOMPARE(etat, ideale.has_value());
        if (!etat)
            return;
        const auto &c = colonnes.first();
        QVERIFY(c.spec.titre.isEmpty());
        // Minimum, ideal and maximum: only the ideal width varies between tabs, 24 for invoices
        // and 36 for orders.
        QCOMPARE(c.largeurs, (LargeursColonne{22, *ideale, 44.0}));
        QVERIFY(c.visibleParDefaut);
    }

    // Sub-columns follow the tab's own columns and start hidden; in "Remises" the priority
    // column starts hidden and the basket column has an id of its own.
    // A date column holds its widest date and its header in the list's font, whatever the
    // platform's faces: neither is elided at its default width.
    void dateMesuree_data()
    {
        QTest::addColumn<QString>("titre");
        QTest::newRow("Date") << u"Date"_s;
        QTest::newRow("Échéance") << u"Échéance"_s;
    }
    void dateMesuree()
    {
        QFETCH(QString, titre);
        ColonneSpec c{titre, titre, ColonneSpec::Genre::date, 60, std::nullopt, false};
        const LargeursColonne l = LargeursColonne::de(c);
        QFont police = QGuiApplication::font();
        police.setPixelSize(15);
        QFont gras = police;
        gras.setWeight(QFont::DemiBold);
        const double date = QFontMetricsF(police).horizontalAdvance(u"31/12/26"_s);
        const double entete = QFontMetricsF(gras).horizontalAdvance(titre);
        // Three lower bounds hold together and the largest decides: a date 55 pixels wide asks for
        // 75 and a header of 48 asks for 78, so the column needs at least 78.
        QVERIFY(l.minimum >= 70);
        QVERIFY2(l.minimum >= date + 20 && l.minimum >= entete + 30,
                 qPrintable(QString::number(l.minimum)));
        // Equal bounds mean the user cannot drag a date column wider.
        QCOMPARE(l.maximum, std::optional<double>(l.minimum));
        // A width the layout fixes stays as it is.
        c.fixe = 64;
        // 64 is below the floor of 70 checked above, so a fixed width is not raised to it.
        QCOMPARE(LargeursColonne::de(c).maximum, std::optional<double>(64));
    }

    void visibiliteEtIdentifiants()
    {
        const QList<SousChamp> sous = {{SousChamp::Prefixe::infos, u"Garantie"_s, u'T'}};
        const auto factures = ColonnesOnglet::colonnes(u"Factures"_s, sous);
        // The key is the prefix "I-" followed by the field's name.
        QCOMPARE(factures.last().spec.cle, u"I-Garantie"_s);
        QVERIFY(factures.last().sousColonne);
        QVERIFY(!factures.last().visibleParDefaut);
        QVERIFY(trouver(factures, u"Montant HT"_s)->visibleParDefaut);

        const auto remises = ColonnesOnglet::colonnes(u"Remises"_s, {});
        QVERIFY(!trouver(remises, u"Ordre"_s)->visibleParDefaut);
        // Found by its key, but its id carries the tab's name, whereas Cumulable keeps its key as
        // id.
        QCOMPARE(trouver(remises, u"Panier"_s)->id, u"Remises.PanierGlobal"_s);
        QCOMPARE(trouver(remises, u"Cumulable"_s)->id, u"Cumulable"_s);
        // A fixed column cannot be resized outside its width.
        const auto *cumulable = trouver(remises, u"Cumulable"_s);
        QCOMPARE(cumulable->largeurs.minimum, 95.0);
        QCOMPARE(cumulable->largeurs.maximum, std::optional<double>(95));
    }

    // Memory first, then the settings, then the tab's default set; a text that is no layout
    // falls back on the default set.
    void lecture()
    {
        const QString onglet = u"Détail commandé"_s;
        // With both stores emptied beforehand, only the default set can answer.
        const PersonnalisationColonnes defaut = ColonnesOnglet::personnalisation(onglet);
        QVERIFY(!defaut.estVide());
        QCOMPARE(defaut, *PersonnalisationColonnes::depuisJSON(
                             ColonneSpec::jeuParDefaut(onglet)));

        PersonnalisationColonnes reglee;
        reglee.colonnes = {{u"Date"_s, 90, true}};
        Reglages::ecrire(PersonnalisationColonnes::cleReglage(onglet),
                         QString::fromUtf8(reglee.versJSON()));
        QCOMPARE(ColonnesOnglet::personnalisation(onglet), reglee);

        PersonnalisationColonnes memoire;
        // Width and visibility both differ from the layout in the settings, so the comparison
        // tells which source was read.
        memoire.colonnes = {{u"Date"_s, 120, false}};
        ColonnesStore::shared().setBrut({{onglet, QString::fromUtf8(memoire.versJSON())}});
        QCOMPARE(ColonnesOnglet::personnalisation(onglet), memoire);

        // The settings still hold the layout with width 90, yet the default set is expected: an
        // unusable text in memory does not lead on to the settings.
        ColonnesStore::shared().setBrut({{onglet, u"{}"_s}});
        QCOMPARE(ColonnesOnglet::personnalisation(onglet), defaut);

        // Memory is emptied and the settings still hold the older layout, so both checks below can
        // pass only if saving writes to both places.
        ColonnesStore::shared().setBrut({});
        ColonnesOnglet::enregistrer(memoire, onglet);
        QCOMPARE(ColonnesStore::shared().brut().value(onglet), QString::fromUtf8(memoire.versJSON()));
        QCOMPARE(Reglages::texte(PersonnalisationColonnes::cleReglage(onglet)),
                 QString::fromUtf8(memoire.versJSON()));
    }

    // The narrow list hides the client reference, whatever its accents or case, without moving
    // it; what is stored from it keeps the reference as the wide list had it.
    void listeEtroite()
    {
        const auto colonnes = ColonnesOnglet::colonnes(u"Factures"_s, {});
        QVERIFY(ColonnesOnglet::estReferenceClient(trouver(colonnes, u"Référence Client"_s)->spec));
        ColonneSpec autre;
        autre.titre = u"REFERENCE client"_s;
        QVERIFY(ColonnesOnglet::estReferenceClient(autre));

        PersonnalisationColonnes p;
        p.colonnes = {{u"Date"_s, 70, true}, {u"Référence Client"_s, 200, true}};
        QCOMPARE(ColonnesOnglet::affichee(p, colonnes, false), p);
        PersonnalisationColonnes etroite = ColonnesOnglet::affichee(p, colonnes, true);
        // Only the visibility changes: the width of 200 and the second place are kept.
        QCOMPARE(etroite.colonnes.value(1), (Colonne{u"Référence Client"_s, 200, false}));
        QCOMPARE(etroite.colonnes.size(), 2);

        // A layout that does not name it: every column listed in its default place.
        const PersonnalisationColonnes vide;
        etroite = ColonnesOnglet::affichee(vide, colonnes, true);
        QCOMPARE(etroite.colonnes.size(), colonnes.size());
        for (qsizetype i = 0; i < colonnes.size(); ++i) {
            // A layout names its columns by id, not by key.
            QCOMPARE(etroite.colonnes.at(i).cle, colonnes.at(i).id);
            QCOMPARE(etroite.colonnes.at(i).visible,
                     colonnes.at(i).visibleParDefaut &&
                         !ColonnesOnglet::estReferenceClient(colonnes.at(i).spec));
        }

        PersonnalisationColonnes changee;
        // The layout as changed in the narrow list: the reference moved first, Date widened from
        // 70 to 80. The reference is marked hidden only because the narrow list hides it.
        changee.colonnes = {{u"Référence Client"_s, 200, false}, {u"Date"_s, 80, true}};
        const PersonnalisationColonnes stockee =
            ColonnesOnglet::aStocker(changee, p, colonnes, true);
        // Order and widths come from the changed layout, but the reference takes back its
        // visibility from the former one; otherwise using the narrow list once would hide it in
        // the wide list too.
        QCOMPARE(stockee.colonnes,
                 (QList<Colonne>{{u"Référence Client"_s, 200, true}, {u"Date"_s, 80, true}}));
        // In the wide list a hidden reference is the user's own choice and is stored as is.
        QCOMPARE(ColonnesOnglet::aStocker(changee, p, colonnes, false), changee);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ColonnesOnglet)
#include "tst_ColonnesOnglet.moc"
