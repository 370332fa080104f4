/*
 * Checks how a set of columns is read from JSON, written back, and looked up for a contacts tab.
 * The lookup test follows one tab through three sources in turn: the default set while nothing is
 * saved, the shared in-memory store after a save, and the settings once the store is emptied.
 * Store and settings are shared between tests, so both are cleared before each one; otherwise a
 * saved set would hide the defaults.
 */
#include "EnvironnementEssai.h"

#include "listes/ColonnesStore.h"
#include "listes/PersonnalisationColonnes.h"

#include "Reglages.h"

using namespace Qt::StringLiterals;

class tst_PersonnalisationColonnes : public QObject
{
    Q_OBJECT

    using Colonne = PersonnalisationColonnes::Colonne;

private Q_SLOTS:
    void init()
    {
        Reglages::ouvrir()->clear();
        ColonnesStore::shared().setBrut({});
    }

    void lecture_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lisible");
        QTest::addColumn<QList<Colonne>>("colonnes");
        QTest::newRow("complet") << QByteArray(R"({"colonnes":[{"cle":"cp","largeur":60,"visible":false}]})")
                                 << true << QList<Colonne>{{u"cp"_s, 60, false}};
        // A missing width reads as 0 and a missing visibility as true.
        QTest::newRow("défauts") << QByteArray(R"({"colonnes":[{"cle":"ville"}]})") << true
                                 << QList<Colonne>{{u"ville"_s, 0, true}};
        // The entry without a key is dropped and the width of -3 becomes 0, so two entries give
        // one column.
        QTest::newRow("sans clé ni largeur utile")
            << QByteArray(R"({"colonnes":[{"largeur":50},{"cle":"nom","largeur":-3}]})") << true
            << QList<Colonne>{{u"nom"_s, 0, true}};
        QTest::newRow("pas un objet") << QByteArray("[1]") << false << QList<Colonne>{};
        QTest::newRow("illisible") << QByteArray("{") << false << QList<Colonne>{};
    }
    void lecture()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lisible);
        QFETCH(QList<Colonne>, colonnes);
        const auto p = PersonnalisationColonnes::depuisJSON(json);
        QCOMPARE(p.has_value(), lisible);
        if (p) {
            QCOMPARE(p->colonnes, colonnes);
            // Comparing with the optional itself also requires the second parse to succeed.
            QCOMPARE(PersonnalisationColonnes::depuisJSON(p->versJSON()), p);
        }
    }

    // The store first, then the settings, then the tab's default set.
    void sources()
    {
        ColonnesStore &store = ColonnesStore::shared();
        const PersonnalisationColonnes defaut =
            PersonnalisationColonnes::pourContacts(u"Répertoire"_s, store);
        QCOMPARE(defaut.colonnes.size(), 6);
        QCOMPARE(defaut.colonnes.first(), (Colonne{u"nom"_s, 260, true}));
        // A tab with no default set gets an empty one rather than an error.
        QVERIFY(PersonnalisationColonnes::pourContacts(u"Inconnu"_s, store).estVide());

        PersonnalisationColonnes p;
        p.colonnes = {{u"ville"_s, 200, true}, {u"nom"_s, 300, true}};
        // One save must reach both places: the lookup below reads it back, and the settings hold
        // the same JSON under "colonnes." plus the tab's name.
        PersonnalisationColonnes::enregistrerPourContacts(p, u"Répertoire"_s, store);
        QCOMPARE(PersonnalisationColonnes::pourContacts(u"Répertoire"_s, store), p);
        QCOMPARE(Reglages::texte(u"colonnes.Répertoire"_s).toUtf8(), p.versJSON());
        // A new run: nothing in memory, the settings answer.
        store.setBrut({});
        QCOMPARE(PersonnalisationColonnes::pourContacts(u"Répertoire"_s, store), p);
    }
};

TAVOREL_ESSAI_MAIN(tst_PersonnalisationColonnes)
#include "tst_PersonnalisationColonnes.moc"
