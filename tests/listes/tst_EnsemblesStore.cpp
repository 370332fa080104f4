/*
 * Checks EnsemblesStore, which keeps lists of named id sets per server, company and tab. Saving
 * encodes the list as JSON, writes it through Reglages under the key given by cle, and emits
 * cacheChange; reading decodes that value once and then answers from memory. For this reason
 * several tests create a second store when they want to see what was really written. The server
 * address is itself a setting, so changing it in the middle of a test changes the keys. Damaged
 * values get special care: readable entries are still shown, and the raw value is copied aside
 * before it is overwritten.
 */
#include "EnvironnementEssai.h"

#include "listes/EnsemblesStore.h"

#include "Reglages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using Operation = EnsemblesStore::Operation;
using Ids = QSet<qint64>;

namespace {

// The setting that holds the server address. Writing to it redirects later calls of cle to another
// server's keys.
const QString serveur = QStringLiteral("tl_serveur");

Ensemble ensemble(const QString &nom, const Ids &ids)
{
    return Ensemble::nouveau(nom, ids);
}

QStringList noms(const QList<Ensemble> &liste)
{
    QStringList l;
    for (const auto &e : liste)
        l.append(e.nom);
    return l;
}

// One readable entry as stored, with a fixed id.
QByteArray entree(const QString &nom, const QByteArray &idsJson = "[1,2]")
{
    // The id list is inserted as raw JSON so that callers can pass a malformed one. The name is
    // not escaped, so it must contain no quote or backslash. All entries made here share one id,
    // and the decoder accepts such duplicates.
    return R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","nom":")" + nom.toUtf8() +
           R"(","ids":)" + idsJson + R"(,"date":10.5})";
}

} // namespace

class tst_EnsemblesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. It also removes the server address, so every test
    // starts on the default server with nothing stored.
    void init() { Reglages::ouvrir()->clear(); }

    void cle_data()
    {
        QTest::addColumn<QString>("serveurStocke");
        QTest::addColumn<qint64>("societe");
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("attendue");
        // The key is "ensembles.", the server, "|", the company, "." and the tab. A null string in
        // the first column means that no address is stored, which gives the default server.
        QTest::newRow("serveur par défaut") << QString() << qint64(12) << u"Factures"_qs
                                            << u"ensembles.serveur.tavorel.fr|12.Factures"_qs;
        QTest::newRow("sans société") << QString() << qint64(0) << u"Répertoire"_qs
                                      << u"ensembles.serveur.tavorel.fr|0.Répertoire"_qs;
        // Surrounding blanks, the scheme and the final "admin2/" are dropped and the host is put
        // in lower case, so an address copied from a browser leads to the same key as the plain
        // host name.
        QTest::newRow("adresse collée du navigateur")
            << u" https://Gestion.Exemple.fr/admin2/ "_qs << qint64(3) << u"Détail"_qs
            << u"ensembles.gestion.exemple.fr|3.Détail"_qs;
        // The port and "velcour" are part of the server's identity and stay in the key; only the
        // last segment, "app", is dropped.
        QTest::newRow("port et chemin")
            << u"127.0.0.1:8443/velcour/app"_qs << qint64(3) << u"Devis"_qs
            << u"ensembles.127.0.0.1:8443/velcour|3.Devis"_qs;
        // An address with a space in it cannot be used, so the key falls back to the default
        // server and no key is built from the bad text.
        QTest::newRow("adresse inutilisable") << u"deux mots"_qs << qint64(3) << u"Devis"_qs
                                              << u"ensembles.serveur.tavorel.fr|3.Devis"_qs;
    }
    void cle()
    {
        QFETCH(QString, serveurStocke);
        QFETCH(qint64, societe);
        QFETCH(QString, onglet);
        QFETCH(QString, attendue);
        // Tests for null and not for empty: a null string stands for a setting that was never
        // written.
        if (!serveurStocke.isNull())
            Reglages::ecrire(serveur, serveurStocke);
        QCOMPARE(EnsemblesStore::cle(societe, onglet), attendue);
    }

    void enregistrerPuisRelire()
    {
        // Covers an empty set, a negative id and a very large one. 9'007'199'254'740'000 is still
        // below 2^53, so it stays exact even if a JSON number is held as a double.
        const QList<Ensemble> liste = {ensemble(u"Sélection 1"_qs, {4, 5}),
                                       ensemble(u"Liste 2"_qs, {}),
                                       ensemble(u"Sélection 3"_qs, {-7, 9'007'199'254'740'000})};
        EnsemblesStore store;
        QSignalSpy change(&store, &EnsemblesStore::cacheChange);
        store.enregistrer(liste, 12, u"Factures"_qs);
        // One save gives one signal, however many sets the list contains.
        QCOMPARE(change.size(), 1);
        QCOMPARE(store.ensembles(12, u"Factures"_qs), liste);
        QVERIFY(Reglages::contient(u"ensembles.serveur.tavorel.fr|12.Factures"_qs));

        // A new store reads the user defaults: same sets, same order, same dates.
        EnsemblesStore autre;
        QCOMPARE(autre.ensembles(12, u"Factures"_qs), liste);
        QVERIFY(autre.ensembles(12, u"Devis"_qs).isEmpty());
        QVERIFY(autre.ensembles(13, u"Factures"_qs).isEmpty());
    }

    // Two servers may both have a company 12: each sees only its own sets.
    void serveursSepares()
    {
        EnsemblesStore store;
        Reglages::ecrire(serveur, u"a.exemple.fr"_qs);
        store.enregistrer({ensemble(u"A"_qs, {1})}, 12, u"Factures"_qs);
        Reglages::ecrire(serveur, u"b.exemple.fr"_qs);
        // The same store object is used after the address changes, so the server has to be part of
        // the lookup in memory as well as of the stored key.
        QVERIFY(store.ensembles(12, u"Factures"_qs).isEmpty());
        store.enregistrer({ensemble(u"B"_qs, {2})}, 12, u"Factures"_qs);
        // Another spelling of the first server: without its scheme and its "app" segment it is
        // "a.exemple.fr" again, so set A comes back.
        Reglages::ecrire(serveur, u"https://a.exemple.fr/app/"_qs);
        QCOMPARE(noms(store.ensembles(12, u"Factures"_qs)), QStringList{u"A"_qs});
        EnsemblesStore relu;
        QCOMPARE(noms(relu.ensembles(12, u"Factures"_qs)), QStringList{u"A"_qs});
    }

    void formeStockee()
    {
        // The date is 10 seconds and 500 milliseconds after 1 January 2001 UTC, and it is stored
        // as 10.5: dates are written as seconds counted from that moment, with their fraction.
        Ensemble e{QUuid::fromString(u"6f9619ff-8b86-d011-b42d-00c04fc964ff"_qs),
                   u"Liste 1"_qs,
                   {3, 8},
                   QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10, 500), Qt::UTC)};
        const QJsonDocument doc = QJsonDocument::fromJson(EnsemblesStore::encoder({e}));
        QVERIFY(doc.isArray());
        const QJsonObject o = doc.array().first().toObject();
        QCOMPARE(o.keys(), (QStringList{u"date"_qs, u"id"_qs, u"ids"_qs, u"nom"_qs}));
        // The id is written in capitals and without braces, unlike what QUuid::toString gives by
        // default.
        QCOMPARE(o.value(u"id"_qs).toString(), u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_qs);
        QCOMPARE(o.value(u"date"_qs).toDouble(), 10.5);
        QList<qint64> ids;
        for (const auto &v : o.value(u"ids"_qs).toArray())
            ids.append(v.toInteger());
        // The ids come from a QSet, which has no fixed order, so they are sorted before the
        // comparison.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<qint64>{3, 8}));
        QCOMPARE(Ensemble::depuisJSON(o), e);
    }

    void combinaison_data()
    {
        QTest::addColumn<QList<Ids>>("ensembles");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<Ids>("attendu");
        // With these three sets, 4 is the only id they all share. For the subtraction, 3 and 4
        // leave the first set because they occur in the others, which gives {1, 2}; 5 and 6 were
        // never in it and play no part.
        const QList<Ids> trois = {{1, 2, 3, 4}, {3, 4, 5}, {4, 6}};
        QTest::newRow("cumul") << trois << Operation::cumul << Ids{1, 2, 3, 4, 5, 6};
        QTest::newRow("intersection") << trois << Operation::intersection << Ids{4};
        QTest::newRow("soustraction: le premier moins les autres")
            << trois << Operation::soustraction << Ids{1, 2};
        // Order matters for this operation: {4, 6} minus {1, 2, 3, 4} leaves 6, so callers must
        // keep the order of the list they pass.
        QTest::newRow("soustraction dans l'autre ordre")
            << QList<Ids>{{4, 6}, {1, 2, 3, 4}} << Operation::soustraction << Ids{6};
        QTest::newRow("intersection vide")
            << QList<Ids>{{1}, {2}} << Operation::intersection << Ids{};
        // With nothing to subtract, the first set is returned as it is. With no set at all, the
        // next row expects an empty result and not a failure.
        QTest::newRow("un seul ensemble")
            << QList<Ids>{{7, 8}} << Operation::soustraction << Ids{7, 8};
        QTest::newRow("aucun ensemble") << QList<Ids>{} << Operation::cumul << Ids{};
    }
    void combinaison()
    {
        QFETCH(QList<Ids>, ensembles);
        QFETCH(Operation, operation);
        QFETCH(Ids, attendu);
        QList<Ensemble> liste;
        for (const Ids &ids : ensembles)
            liste.append(ensemble(u"E"_qs, ids));
        QCOMPARE(EnsemblesStore::combinaison(liste, operation), attendu);
    }

    void operations()
    {
        // The raw values are the mathematical signs for union, intersection and minus. The last
        // one is U+2212, not the hyphen on the keyboard, so a value typed with a hyphen would not
        // match.
        QCOMPARE(EnsemblesStore::valeurBrute(Operation::cumul), QString(QChar(0x222A)));
        QCOMPARE(EnsemblesStore::valeurBrute(Operation::intersection), QString(QChar(0x2229)));
        QCOMPARE(EnsemblesStore::valeurBrute(Operation::soustraction), QString(QChar(0x2212)));
        QStringList libelles;
        // Also fixes the order of the operations array, since the labels are compared in sequence.
        for (const Operation o : EnsemblesStore::operations)
            libelles.append(EnsemblesStore::libelle(o));
        QCOMPARE(libelles, (QStringList{u"Cumuler"_qs, u"Intersection"_qs, u"Soustraire"_qs}));
    }

    void lecture_data()
    {
        QTest::addColumn<QVariant>("stocke");
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<bool>("illisible");
        // Wraps the entries in brackets and gives a QByteArray inside the QVariant, the type that
        // the decoder requires.
        const auto tableau = [](const QList<QByteArray> &entrees) {
            return QVariant(QByteArray('[' + entrees.join(',') + ']'));
        };
        // An invalid QVariant stands for a key that was never written. That is an empty list, not
        // a damaged one, so illisible stays false.
        QTest::newRow("absente") << QVariant() << QStringList{} << false;
        QTest::newRow("liste vide") << tableau({}) << QStringList{} << false;
        QTest::newRow("lisible") << tableau({entree(u"A"_qs), entree(u"B"_qs, "[]")})
                                 << QStringList{u"A"_qs, u"B"_qs} << false;
        // A bad entry is skipped alone: A and C on either side of it remain, and illisible reports
        // that something was lost.
        QTest::newRow("nom d'un autre type")
            << tableau(
                   {entree(u"A"_qs),
                    R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","nom":3,"ids":[],"date":1})",
                    entree(u"C"_qs)})
            << QStringList{u"A"_qs, u"C"_qs} << true;
        // One bad id costs the whole set: A is dropped entirely and not shown with id 1 alone,
        // which would pass for a complete set.
        QTest::newRow("id non entier") << tableau({entree(u"A"_qs, "[1,2.5]"), entree(u"B"_qs)})
                                       << QStringList{u"B"_qs} << true;
        QTest::newRow("id hors limites") << tableau({entree(u"A"_qs, "[1e300]"), entree(u"B"_qs)})
                                         << QStringList{u"B"_qs} << true;
        QTest::newRow("id texte") << tableau({entree(u"A"_qs, R"(["1"])"), entree(u"B"_qs)})
                                  << QStringList{u"B"_qs} << true;
        QTest::newRow("uuid illisible")
            << tableau({R"({"id":"pas un uuid","nom":"X","ids":[],"date":1})", entree(u"B"_qs)})
            << QStringList{u"B"_qs} << true;
        QTest::newRow("date absente")
            << tableau({R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","nom":"X","ids":[]})",
                        entree(u"B"_qs)})
            << QStringList{u"B"_qs} << true;
        // 1e300 is a valid JSON number but far beyond what a date can hold, so having the right
        // type is not enough.
        QTest::newRow("date démesurée")
            << tableau(
                   {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","nom":"X","ids":[],"date":1e300})",
                    entree(u"B"_qs)})
            << QStringList{u"B"_qs} << true;
        QTest::newRow("entrée qui n'est pas un objet")
            << tableau({"4", entree(u"B"_qs)}) << QStringList{u"B"_qs} << true;
        // A single well-formed entry outside an array is refused: the top level has to be an
        // array, even for one set.
        QTest::newRow("objet au lieu d'un tableau")
            << QVariant(entree(u"A"_qs)) << QStringList{} << true;
        QTest::newRow("JSON tronqué") << QVariant(QByteArray("[{\"id\"")) << QStringList{} << true;
        // The content is the same as in a readable row, but held as a string. The type of the
        // stored value is checked, not just its text.
        QTest::newRow("texte au lieu de données")
            << QVariant(QString::fromUtf8(tableau({entree(u"A"_qs)}).toByteArray()))
            << QStringList{} << true;
    }
    void lecture()
    {
        QFETCH(QVariant, stocke);
        QFETCH(QStringList, noms);
        QFETCH(bool, illisible);
        const auto lue = EnsemblesStore::decoder(stocke);
        // The variable fetched above hides the helper of the same name, so the helper is called
        // through the global scope.
        QCOMPARE(::noms(lue.ensembles), noms);
        QCOMPARE(lue.illisible, illisible);

        // Through the user defaults, as the window reads it.
        const QString c = EnsemblesStore::cle(5, u"Devis"_qs);
        // For the absent row nothing is written, so that the store meets a key that really is
        // missing.
        if (stocke.isValid())
            Reglages::ecrire(c, stocke);
        EnsemblesStore store;
        QCOMPARE(::noms(store.ensembles(5, u"Devis"_qs)), noms);
    }

    // A value with a malformed entry shows its readable sets; the first rewrite keeps the whole
    // former value aside, once.
    void valeurIllisibleConservee()
    {
        const QString c = EnsemblesStore::cle(12, u"Factures"_qs);
        // The second entry has a name but no id, ids or date, which makes the value partly
        // unreadable while A can still be shown.
        const QByteArray brut = '[' + entree(u"A"_qs) + R"(,{"nom":"cassé"}])";
        Reglages::ecrire(c, brut);

        EnsemblesStore store;
        QList<Ensemble> liste = store.ensembles(12, u"Factures"_qs);
        QCOMPARE(noms(liste), QStringList{u"A"_qs});
        QVERIFY(!Reglages::contient(EnsemblesStore::cleIllisible(c))); // reading writes nothing

        liste.append(ensemble(u"Liste 2"_qs, {9}));
        store.enregistrer(liste, 12, u"Factures"_qs);
        // The copy holds the original bytes, broken entry included, and not the list rebuilt from
        // what could be read.
        QCOMPARE(Reglages::valeur(EnsemblesStore::cleIllisible(c)), QVariant(brut));
        const auto relue = EnsemblesStore::decoder(Reglages::valeur(c));
        QCOMPARE(relue.ensembles, liste);
        QVERIFY(!relue.illisible);

        // The stored value is readable now: later writes copy nothing more.
        store.enregistrer({}, 12, u"Factures"_qs);
        QCOMPARE(Reglages::valeur(EnsemblesStore::cleIllisible(c)), QVariant(brut));
        QVERIFY(!Reglages::contient(EnsemblesStore::cleIllisible(c) + u".2"_qs));

        // Another unreadable value later never replaces the first copy.
        const QByteArray autre("{\"pas\":\"un tableau\"}");
        Reglages::ecrire(c, autre);
        // A new store is needed because the first one already holds this key in memory and would
        // not notice the value just written.
        EnsemblesStore suivant;
        QVERIFY(suivant.ensembles(12, u"Factures"_qs).isEmpty());
        suivant.enregistrer({ensemble(u"Sélection 1"_qs, {1})}, 12, u"Factures"_qs);
        QCOMPARE(Reglages::valeur(EnsemblesStore::cleIllisible(c)), QVariant(brut));
        // The second damaged value goes under the same key with ".2" added, so both copies are
        // kept side by side.
        QCOMPARE(Reglages::valeur(EnsemblesStore::cleIllisible(c) + u".2"_qs), QVariant(autre));
        QCOMPARE(noms(EnsemblesStore().ensembles(12, u"Factures"_qs)),
                 QStringList{u"Sélection 1"_qs});
    }

    // Once read, a key is served from memory: a change made behind the store is not seen.
    void cacheRempliALaPremiereLecture()
    {
        EnsemblesStore store;
        QVERIFY(store.ensembles(1, u"Devis"_qs).isEmpty());
        // An empty answer is remembered too. Without that, a tab with no sets would be read from
        // the settings again at each call.
        QVERIFY(store.cache().contains(EnsemblesStore::cle(1, u"Devis"_qs)));
        Reglages::ecrire(EnsemblesStore::cle(1, u"Devis"_qs),
                         QByteArray('[' + entree(u"A"_qs) + ']'));
        QVERIFY(store.ensembles(1, u"Devis"_qs).isEmpty());
    }
};

TAVOREL_ESSAI_MAIN(tst_EnsemblesStore)
#include "tst_EnsemblesStore.moc"
