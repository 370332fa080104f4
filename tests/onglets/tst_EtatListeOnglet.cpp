#include "Attente.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"

#include "onglets/EtatListeOnglet.h"

#include "listes/ChampsParTable.h"
#include "listes/ListeService.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIClient.h"
#include "CacheStore.h"
#include "MemoLectures.h"
#include "Normalisation.h"
#include "TacheDetachee.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThreadPool>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString pointListe = u"tl/bloc/app|liste"_s;
const QString factures = u"Factures"_s;


// A failure of the test server built field by field.
Panne panne(const QString &point, const std::function<void(Panne &)> &regler)
{
    Panne p;
    p.point = point;
    regler(p);
    return p;
}

} // namespace

class tst_EtatListeOnglet : public QObject
{
    Q_OBJECT

    BancSession banc;
    std::unique_ptr<AuthViewModel> auth;
    std::unique_ptr<GestionState> gestion;

    std::unique_ptr<EtatListeOnglet> etat(const QString &onglet)
    {
        EtatListeOnglet::Environnement e;
        e.gestion = gestion.get();
        e.auth = auth.get();
        return std::make_unique<EtatListeOnglet>(onglet, e);
    }

    // The rows of a tab kept by the server, as it answers them.
    QJsonArray lignesServeur(const QString &onglet)
    {
        return banc.serveur.etat(u"listesOnglets"_s).toObject().value(onglet).toArray();
    }
    void definirLignesServeur(const QString &onglet, const QJsonArray &lignes)
    {
        QJsonObject o = banc.serveur.etat(u"listesOnglets"_s).toObject();
        o.insert(onglet, lignes);
        banc.serveur.definir(u"listesOnglets"_s, o);
    }

    // Every period: the fixtures' dates are spread over three months.
    void toutesPeriodes(const QString &onglet)
    {
        GestionState::FiltresParOnglet f = gestion->filtresParOnglet();
        f.insert(onglet, FiltresListe{});
        gestion->definirFiltresParOnglet(f);
    }

    // A list stored as if a tab had loaded it.
    static void mettreEnCache(qint64 societe, const QString &onglet, const QByteArray &lignes,
                              const QMap<qint64, QString> &noms = {})
    {
        ListeSnapshot s;
        s.horodatage = u"20261216100000"_s;
        s.lignes = *TableLignes::depuisJSON(QJsonDocument::fromJson(lignes).array());
        s.noms = noms;
        s.dateSynchro = s.dateComplet = QDateTime::currentDateTimeUtc();
        QVERIFY(essai::attendre(CacheStore::shared().ecrire(s, ListeService::cleListe(societe, onglet)))
                    .reussi());
    }

    void choisirSociete(qint64 id)
    {
        UtilisateurSession::Societe s = *auth->societe();
        s.id = id;
        auth->choisirSociete(s);
    }

    static bool fini(const EtatListeOnglet &e)
    {
        return e.snapshot() && !e.chargement() && e.trieesPresentes();
    }

    // The invoices of every period in the tab in front, shown; null when they never came.
    std::unique_ptr<EtatListeOnglet> facturesEnFace()
    {
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        auto e = etat(factures);
        lancerDetache(e->afficher());
        if (!essai::attendreQue([&] { return fini(*e); }))
            return nullptr;
        return e;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        CacheStore::shared().tables().effacerDossier();
        auth = std::make_unique<AuthViewModel>();
        auth->setIdentifiant(BancSession::identifiant);
        auth->setMotDePasse(BancSession::motDePasse);
        QVERIFY(essai::attendre(auth->connecter()).reussi());
        auth->choisirSociete(auth->utilisateur()->societes.first());
        QCOMPARE(auth->societe()->id, 3);
        gestion = std::make_unique<GestionState>();
        gestion->setChampsOnglet(&champsDeLOnglet);
        // The fixtures' day, 16 December 2026 in Paris: the tabs take it from the management
        // state.
        gestion->definirHorloge(
            [] { return QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC); });
        banc.serveur.effacerJournal();
    }
    void cleanup()
    {
        QThreadPool::globalInstance()->waitForDone();
        gestion.reset();
        auth.reset();
    }

    // The cached rows show before any request; the refresh then asks only what changed.
    void cacheAvantRafraichissement()
    {
        QVERIFY(essai::attendre(ListeService::shared().charger(3, factures)).reussi());
        QJsonArray lignes = lignesServeur(factures);
        lignes.append(QJsonObject{{u"Id"_s, 999}, {u"Code"_s, u"F00999"_s},
                                  {u"Date"_s, u"2026-12-15"_s},
                                  {u"Modification"_s, u"20261216120000"_s}});
        definirLignesServeur(factures, lignes);
        banc.serveur.effacerJournal();
        banc.serveur.panne(panne(pointListe, [](Panne &p) { p.delaiMs = 600; }));
        toutesPeriodes(factures);

        const auto e = etat(factures);
        lancerDetache(e->afficher());
        QTRY_COMPARE(e->idsAffiches().size(), 30);
        QVERIFY(e->chargement());
        QVERIFY(gestion->listesEnChargement().contains(factures));
        QTRY_VERIFY(fini(*e) && e->idsAffiches().size() == 31);
        QVERIFY(!gestion->listesEnChargement().contains(factures));
        QCOMPARE(gestion->idsAffiches().value(factures), e->idsAffiches());
        const QList<RequeteRecue> q = banc.requetes(pointListe);
        QCOMPARE(q.size(), 1);
        QVERIFY(!q.first().parametre(u"depuis"_s).isEmpty());
    }

    // Without a cached list the pages show as they arrive, the list never shrinking.
    void premierChargementPagine()
    {
        banc.serveur.definir(u"listesPage"_s, 10);
        toutesPeriodes(factures);
        const auto e = etat(factures);
        QList<qsizetype> tailles;
        connect(e.get(), &EtatListeOnglet::snapshotChange, this,
                [&] { tailles.append(e->snapshot() ? e->snapshot()->lignes.taille() : 0); });
        lancerDetache(e->afficher());
        QTRY_VERIFY(fini(*e));
        QCOMPARE(e->snapshot()->lignes.taille(), 30);
        QVERIFY(tailles.size() >= 2);
        QVERIFY(std::is_sorted(tailles.cbegin(), tailles.cend()));
        // Invoices sorted by the tab's default keys: the most recent date first.
        const TableLignes &t = e->snapshot()->lignes;
        const std::vector<qsizetype> &l = e->lignes();
        for (std::size_t i = 1; i < l.size(); ++i)
            QVERIFY(t.texte(l[i - 1], u"Date"_s) >= t.texte(l[i], u"Date"_s));
    }

    // Refreshes asked while one runs make one more run, complete when any of them was.
    void rafraichissementsEnFile()
    {
        toutesPeriodes(factures);
        const auto e = etat(factures);
        lancerDetache(e->afficher());
        QTRY_VERIFY(fini(*e));
        banc.serveur.panne(panne(pointListe, [](Panne &p) { p.delaiMs = 500; }));
        banc.serveur.effacerJournal();
        int debuts = 0;
        connect(e.get(), &EtatListeOnglet::chargementChange, this, [&] {
            if (e->chargement())
                ++debuts;
        });
        lancerDetache(e->charger(false));
        QVERIFY(e->chargement());
        lancerDetache(e->charger(true));
        lancerDetache(e->charger(false));
        QCOMPARE(e->aRefaire(), std::optional<bool>(true));
        QTRY_VERIFY(debuts == 2 && !e->chargement());
        QCOMPARE(e->aRefaire(), std::nullopt);
        // The first run was incremental, the second complete.
        const QList<RequeteRecue> q = banc.requetes(pointListe);
        QVERIFY(q.size() >= 2);
        QVERIFY(!q.first().parametre(u"depuis"_s).isEmpty());
        QVERIFY(q.last().parametre(u"depuis"_s).isEmpty());
    }

    void erreurReseau_data()
    {
        QTest::addColumn<bool>("avecCache");
        QTest::newRow("lignes en cache: silence") << true;
        QTest::newRow("sans lignes: indisponible") << false;
    }

    void erreurReseau()
    {
        QFETCH(bool, avecCache);
        toutesPeriodes(factures);
        if (avecCache)
            QVERIFY(essai::attendre(ListeService::shared().charger(3, factures)).reussi());
        BancSession::delaiCourt(1500);
        banc.serveur.panne(panne(pointListe, [](Panne &p) { p.coupure = true; p.fois = -1; }));
        const auto e = etat(factures);
        lancerDetache(e->afficher());
        QTRY_VERIFY_WITH_TIMEOUT(!gestion->listesEnChargement().contains(factures) &&
                                     !e->chargement() && banc.requetes(pointListe).size() > 0,
                                 15000);
        if (avecCache) {
            QCOMPARE(e->erreur(), std::nullopt);
            QCOMPARE(e->idsAffiches().size(), 30);
        } else {
            QCOMPARE(e->erreur(), std::optional(u"Erreur réseau — vérifiez votre connexion"_s));
            QVERIFY(!e->snapshot());
        }
    }

    // Only a sort by the keys in place is installed, whatever order the sorts end in.
    void triDesClesCourantes()
    {
        toutesPeriodes(factures);
        const auto e = etat(factures);
        lancerDetache(e->afficher());
        QTRY_VERIFY(fini(*e));
        e->setTri({TriCle{u"Montant HT"_s}});
        e->setTri({TriCle{u"Code"_s, TriCle::Ordre::decroissant}});
        QTRY_VERIFY(e->trieesPresentes());
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const TableLignes &t = e->snapshot()->lignes;
        const std::vector<qsizetype> &l = e->lignes();
        QCOMPARE(l.size(), std::size_t(30));
        for (std::size_t i = 1; i < l.size(); ++i)
            QVERIFY(t.texte(l[i - 1], u"Code"_s) >= t.texte(l[i], u"Code"_s));
        // A header click: ascending, then reversed.
        e->trierPar(u"Montant HT"_s);
        QCOMPARE(e->tri(), (QList<TriCle>{TriCle{u"Montant HT"_s}}));
        e->trierPar(u"Montant HT"_s);
        QCOMPARE(e->tri(), (QList<TriCle>{TriCle{u"Montant HT"_s, TriCle::Ordre::decroissant}}));
    }

    // A company change during a refresh: the new company's load starts at once, the old
    // company's rows are never installed.
    void changementDeSociete()
    {
        toutesPeriodes(factures);
        const auto e = etat(factures);
        // The old company's list, late and unlike the new one's.
        banc.serveur.panne(panne(pointListe, [](Panne &p) {
            p.corps = R"({"ok":true,"horodatage":"20261216100000","complet":true,"suite":false,
                          "fiches":[{"Id":4242,"Code":"AUTRE"}],"noms":[],"libelles":[]})";
            p.typeContenu = u"application/json"_s;
            p.delaiMs = 1500;
            p.fois = -1;
        }));
        lancerDetache(e->afficher());
        QTRY_VERIFY(!banc.requetes(pointListe).isEmpty());
        QVERIFY(e->chargement());
        banc.serveur.effacerPannes();
        UtilisateurSession::Societe autre = *auth->societe();
        autre.id = 5;
        auth->choisirSociete(autre);
        const auto pourCinq = [this] {
            int n = 0;
            for (const RequeteRecue &r : banc.requetes(pointListe))
                n += r.parametre(u"societe"_s) == u"5"_s;
            return n;
        };
        // Long before the old reply comes back.
        QTRY_VERIFY_WITH_TIMEOUT(pourCinq() > 0, 1000);
        QTRY_VERIFY(fini(*e) && e->societeAffichee() == 5);
        // The old company's load ends (its list stored under its own key) and is dropped.
        const auto stockee = [] {
            auto r = essai::attendre(
                CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(3, factures)));
            return r.reussi() && r.valeur->has_value();
        };
        QTRY_VERIFY_WITH_TIMEOUT(stockee(), 8000);
        QVERIFY(!e->chargement());
        QCOMPARE(e->societeAffichee(), 5);
        QVERIFY(!e->idsAffiches().contains(4242));
        QCOMPARE(e->snapshot()->lignes.taille(), 30);
    }

    // A tab's day is the management state's, in Paris: past 23:00 UTC on 31 December it is
    // already the new year there.
    void jourDeLaGestionAParis()
    {
        gestion->definirHorloge(
            [] { return QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC); });
        QCOMPARE(etat(factures)->aujourdhui(), QDate(2027, 1, 1));
    }

    // A search that finds nothing inside the period widens it, in the tab in front only: a list
    // behind it that finds nothing leaves every tab's filters alone.
    void elargissementDeLOngletActif()
    {
        gestion->setOngletActif(u"Devis"_s);
        const auto f = etat(factures);
        const auto d = etat(u"Devis"_s);
        lancerDetache(f->afficher());
        lancerDetache(d->afficher());
        QTRY_VERIFY(fini(*f) && fini(*d));
        const qsizetype dansLaPeriode = d->idsAffiches().size();
        QVERIFY(dansLaPeriode > 0 && dansLaPeriode < 12);

        gestion->setTexte(u"beaulieu"_s);
        QTRY_COMPARE(d->idsAffiches(), (QList<qint64>{502}));
        QTRY_VERIFY(f->idsAffiches().isEmpty());
        QVERIFY(gestion->filtresParOnglet().isEmpty());

        gestion->setTexte(u"morin"_s);
        QTRY_COMPARE(d->idsAffiches(), (QList<qint64>{501}));
        QCOMPARE(gestion->filtresParOnglet().keys(), QStringList{u"Devis"_s});
        QCOMPARE(gestion->filtresParOnglet().value(u"Devis"_s).periode, PeriodeListe::toutes());
        QVERIFY(f->idsAffiches().isEmpty());
    }

    // The tab in front has its search texts built off the main thread as soon as its rows are
    // in; a tab behind builds them at its first search.
    void textesDeRechercheEnFond()
    {
        toutesPeriodes(factures);
        toutesPeriodes(u"Devis"_s);
        gestion->setOngletActif(factures);
        const auto f = etat(factures);
        const auto d = etat(u"Devis"_s);
        lancerDetache(f->afficher());
        lancerDetache(d->afficher());
        QTRY_VERIFY(fini(*f) && fini(*d));
        QTRY_VERIFY(f->textesPrets());
        QVERIFY(!d->textesPrets());
        // The quick filters' values found in the rows are published too.
        QTRY_VERIFY(gestion->distincts().value(factures).contains(u"N-Id Représentant"_s));

        gestion->setTexte(u"beaulieu"_s);
        QTRY_VERIFY(f->idsAffiches().isEmpty());
        QTRY_COMPARE(d->idsAffiches(), (QList<qint64>{502}));
        QVERIFY(d->textesPrets());
        // A new snapshot has texts of its own.
        lancerDetache(f->charger(true));
        QTRY_VERIFY(!f->chargement());
        QTRY_VERIFY(f->textesPrets());
    }

    // An invoice line is dated, and found, by its invoice: the parent list, loaded when the
    // invoices tab never cached it, gives each invoice's date and client.
    void peresDesLignesDeFacture()
    {
        const QJsonArray lesFactures = lignesServeur(factures);
        definirLignesServeur(u"Détail"_s,
                             QJsonArray{QJsonObject{{u"Id"_s, 1}, {u"Id Facture"_s, 801},
                                                    {u"Désignation"_s, u"Vis"_s}},
                                        QJsonObject{{u"Id"_s, 2}, {u"Id Facture"_s, 802},
                                                    {u"Désignation"_s, u"Écrou"_s}},
                                        QJsonObject{{u"Id"_s, 3}, {u"Id Facture"_s, 99999},
                                                    {u"Désignation"_s, u"Clou"_s}}});
        toutesPeriodes(u"Détail"_s);
        const auto e = etat(u"Détail"_s);
        lancerDetache(e->afficher());
        QTRY_VERIFY(fini(*e) && e->contexte().datesPeres.size() == 30);
        const auto facture = [&](qint64 id) {
            for (const QJsonValue &v : lesFactures)
                if (v[u"Id"_s].toInteger() == id)
                    return v.toObject();
            return QJsonObject();
        };
        QCOMPARE(e->contexte().datesPeres.value(801), facture(801)[u"Date"_s].toString());
        const QJsonArray noms = banc.serveur.etat(u"listesNoms"_s)[factures].toArray();
        QString client;
        for (const QJsonValue &n : noms)
            if (n[u"Id"_s].toInteger() == facture(802)[u"Id Client"_s].toInteger())
                client = n[u"Nom"_s].toString();
        QVERIFY(!client.isEmpty());
        QCOMPARE(e->contexte().clientsParPiece.value(802), Normalisation::cle(client));
        QVERIFY(e->contexte().typesPeres.isEmpty() && e->contexte().famillesProduits.isEmpty());
        // Loaded once, and stored for the invoices tab.
        int chargements = 0;
        for (const RequeteRecue &r : banc.requetes(pointListe))
            chargements += r.parametre(u"onglet"_s) == factures;
        QVERIFY(chargements > 0);
        QVERIFY(essai::attendre(CacheStore::shared().lire<ListeSnapshot>(
                                    ListeService::cleListe(3, factures)))
                    .valeur->has_value());

        // The search finds a line by its invoice's client.
        gestion->setOngletActif(u"Détail"_s);
        gestion->setTexte(client.split(u' ').last());
        QTRY_COMPARE(e->idsAffiches(), QList<qint64>{2});
        // The period is the invoice's: a line whose invoice is unknown is never in one.
        gestion->setTexte(QString());
        GestionState::FiltresParOnglet f = gestion->filtresParOnglet();
        FiltresListe periode;
        periode.periodeActive = true;
        periode.debut = QDate(2000, 1, 1);
        periode.fin = QDate(2100, 1, 1);
        f.insert(u"Détail"_s, periode);
        gestion->definirFiltresParOnglet(f);
        QTRY_COMPARE(e->idsAffiches().size(), 2);
        QVERIFY(!e->idsAffiches().contains(3));
    }

    // Purchase lines read their purchase's type and their product's family from the cached
    // lists; purchases have no client.
    void peresDesLignesDAchat()
    {
        mettreEnCache(3, u"Achats"_s, R"([
            {"Id": 40, "Date": "2026-11-05 10:00:00", "Type": "Frais", "Id Client": 200},
            {"Id": 41, "Date": "", "Type": "Stock"},
            {"Id": 40, "Date": "2026-01-01", "Type": "Doublon"}
        ])", {{200, u"Boulangerie Mercier"_s}});
        mettreEnCache(3, u"Produits"_s, R"([
            {"Id": 7, "Famille": "Quincaillerie"}, {"Id": 8, "Famille": 12}, {"Id": 9}
        ])");
        definirLignesServeur(u"Détail des achats"_s,
                             QJsonArray{QJsonObject{{u"Id"_s, 1}, {u"Id Achat"_s, 40},
                                                    {u"Id Produit"_s, 7}}});
        const auto e = etat(u"Détail des achats"_s);
        lancerDetache(e->afficher());
        QTRY_VERIFY(fini(*e) && !e->contexte().famillesProduits.isEmpty());
        const PipelineOnglet::Contexte &c = e->contexte();
        QCOMPARE(c.datesPeres, (QHash<qint64, QString>{{40, u"2026-11-05"_s}, {41, QString()}}));
        QCOMPARE(c.typesPeres, (QHash<qint64, QString>{{40, u"Frais"_s}, {41, u"Stock"_s}}));
        QCOMPARE(c.famillesProduits, (QHash<qint64, QString>{{7, u"Quincaillerie"_s},
                                                             {8, u"12"_s},
                                                             {9, QString()}}));
        QVERIFY(c.clientsParPiece.isEmpty());
        // Nothing was asked of the server for the cached lists.
        for (const RequeteRecue &r : banc.requetes(pointListe))
            QCOMPARE(r.parametre(u"onglet"_s), u"Détail des achats"_s);
    }

    // A parent list that is neither cached nor served leaves the maps as they were, silently;
    // without a company nothing is read.
    void peresIndisponibles()
    {
        definirLignesServeur(u"Détail"_s, QJsonArray{QJsonObject{{u"Id"_s, 1},
                                                                 {u"Id Facture"_s, 801}}});
        EtatListeOnglet::Environnement env;
        env.gestion = gestion.get();
        EtatListeOnglet d(u"Détail"_s, env);
        QCoro::Task<> sans = d.chargerPeres();
        QVERIFY(essai::attendre(std::move(sans)).reussi());
        QVERIFY(banc.requetes(pointListe).isEmpty());
        QVERIFY(d.contexte().datesPeres.isEmpty());

        const auto e = etat(u"Détail"_s);
        e->contexte().datesPeres = {{801, u"2026-01-01"_s}};
        banc.serveur.panne(panne(pointListe, [](Panne &p) { p.erreur = u"Refusé"_s; }));
        QCoro::Task<> peres = e->chargerPeres();
        QVERIFY(essai::attendre(std::move(peres)).reussi());
        QVERIFY(!banc.requetes(pointListe).isEmpty());
        QCOMPARE(e->contexte().datesPeres, (QHash<qint64, QString>{{801, u"2026-01-01"_s}}));
        QCOMPARE(e->erreur(), std::nullopt);
    }

    // What a detail tab and the free fields read for one company never show with another's
    // rows: a reply for the former company, however late, is dropped.
    void peresEtChampsParSociete()
    {
        gestion->suivre(*auth);
        QJsonObject champs = banc.serveur.etat(u"champs"_s).toObject();
        champs.insert(u"Lignes Factures"_s,
                      QJsonObject{{u"ok"_s, true},
                                  {u"infos"_s, QJsonArray{QJsonObject{
                                                   {u"Id"_s, 1}, {u"Texte"_s, u"Lot\tTlot"_s}}}}});
        banc.serveur.definir(u"champs"_s, champs);
        mettreEnCache(5, factures, R"([{"Id": 801, "Date": "2020-05-05", "Id Client": 1}])",
                      {{1, u"Autre Société"_s}});
        definirLignesServeur(u"Détail"_s, QJsonArray{QJsonObject{{u"Id"_s, 1},
                                                                 {u"Id Facture"_s, 801}}});
        // The first company's parents and fields come late, and unlike the second's.
        banc.serveur.panne(panne(pointListe, [](Panne &p) {
            p.delaiMs = 1200;
            p.fois = -1;
        }));
        banc.serveur.panne(panne(u"tl/bloc/app|champs"_s, [](Panne &p) {
            p.delaiMs = 1200;
            p.corps = R"({"ok":true,"infos":[{"Id":1,"Texte":"Ancien\tTancien"}]})";
            p.typeContenu = u"application/json"_s;
        }));
        const auto e = etat(u"Détail"_s);
        lancerDetache(e->afficher());
        QTRY_VERIFY(!banc.requetes(u"tl/bloc/app|champs"_s).isEmpty());
        e->contexte().clientsParPiece = {{801, u"ancienne"_s}};
        choisirSociete(5);
        banc.serveur.effacerPannes();
        // Forgotten with the company, then the second company's own.
        QTRY_COMPARE(e->societeAffichee(), 5);
        QVERIFY(e->contexte().clientsParPiece.value(801) != u"ancienne"_s);
        QTRY_COMPARE(e->contexte().datesPeres,
                     (QHash<qint64, QString>{{801, u"2020-05-05"_s}}));
        QCOMPARE(e->contexte().clientsParPiece,
                 (QHash<qint64, QString>{{801, Normalisation::cle(u"Autre Société"_s)}}));
        const QList<SousChamp> lot{{SousChamp::Prefixe::infos, u"lot"_s, u'T'}};
        QTRY_COMPARE(gestion->sousChamps().value(u"Lignes Factures"_s), lot);
        // The former company's replies end, stored under its own key, and change nothing here.
        const auto stockee = [] {
            auto r = essai::attendre(
                CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(3, factures)));
            return r.reussi() && r.valeur->has_value();
        };
        QTRY_VERIFY_WITH_TIMEOUT(stockee(), 8000);
        // The former company's late field reply is remembered among the kept reads as it is
        // handed on, in the same pass as its drop.
        const APIEndpoint pointChamps = APIEndpoint::champs(3, u"Lignes Factures"_s);
        const QUrl urlChamps = APIClient::shared()
                                   .construireRequete(pointChamps, std::nullopt, std::nullopt)
                                   .requete.url();
        const auto cleChamps = MemoLectures::cle(pointChamps, urlChamps, std::nullopt);
        QVERIFY(cleChamps);
        QTRY_VERIFY_WITH_TIMEOUT(APIClient::shared().memoLectures().lire(*cleChamps), 8000);
        QCOMPARE(e->contexte().datesPeres, (QHash<qint64, QString>{{801, u"2020-05-05"_s}}));
        QCOMPARE(gestion->sousChamps().value(u"Lignes Factures"_s), lot);
        // Another company chosen: the fields are asked again for it.
        banc.serveur.effacerJournal();
        // Reads remembered from the earlier cases would answer at once, without a request.
        APIClient::shared().memoLectures().invalider(QString());
        choisirSociete(3);
        QVERIFY(!gestion->sousChamps().contains(u"Lignes Factures"_s));
        QTRY_COMPARE(gestion->sousChamps().value(u"Lignes Factures"_s), lot);
        QCOMPARE(banc.requetes(u"tl/bloc/app|champs"_s).size(), 1);
    }

    // The free fields the rows use are published for the criteria, off the main thread.
    void champsDesLignes()
    {
        toutesPeriodes(u"Produits"_s);
        const auto e = etat(u"Produits"_s);
        lancerDetache(e->afficher());
        QTRY_VERIFY(fini(*e));
        const QList<SousChamp> attendus{{SousChamp::Prefixe::donnees, u"Couleur"_s, u'T'},
                                        {SousChamp::Prefixe::donnees, u"Poids"_s, u'N'}};
        QTRY_COMPARE(gestion->sousChampsDetectes().value(u"Produits"_s), attendus);
    }

    // A keystroke reuses the rows the filters kept only until a filter changes: a search after
    // a criterion searches the rows it keeps, and once it is dropped every row again.
    void rechercheApresUnCritere()
    {
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        const auto e = etat(factures);
        lancerDetache(e->afficher());
        QTRY_VERIFY(fini(*e) && e->textesPrets());
        gestion->setTexte(u"caron"_s);
        QTRY_VERIFY(e->idsAffiches().size() < 30 && e->idsAffiches().size() > 1);
        const QList<qint64> caron = e->idsAffiches();
        const QString id = QString::number(caron.first());

        gestion->definirCriteres(factures, {CritereListe::creer(u"Id"_s, CritereListe::Genre::nombre,
                                                                CritereListe::Operateur::est, id)});
        QCOMPARE(e->idsAffiches(), QList<qint64>{caron.first()});
        QSignalSpy recherche(e.get(), &EtatListeOnglet::lignesChange);
        gestion->setTexte(QString());
        QVERIFY(recherche.wait(essai::delaiEchelle(5000)));
        QCOMPARE(e->idsAffiches(), QList<qint64>{caron.first()});

        gestion->definirCriteres(factures, {});
        QCOMPARE(e->idsAffiches().size(), 30);
        gestion->setTexte(u"caron"_s);
        QVERIFY(recherche.wait(essai::delaiEchelle(5000)));
        QCOMPARE(e->idsAffiches(), caron);
    }

    // A client the directory learns after the texts were built: the list takes the directory's
    // names again and its search finds the invoice by that name.
    void nomsDuRepertoireRepris()
    {
        QJsonArray lignes = lignesServeur(factures);
        QJsonObject premiere = lignes.at(0).toObject();
        premiere.insert(u"Id Client"_s, 999);
        lignes.replace(0, premiere);
        definirLignesServeur(factures, lignes);
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        QMap<qint64, QString> noms;
        EtatListeOnglet::Environnement env;
        env.gestion = gestion.get();
        env.auth = auth.get();
        env.aujourdhui = [] { return QDate(2026, 12, 16); };
        env.nomsRepertoire = [&noms](qint64) { return noms; };
        EtatListeOnglet e(factures, env);
        lancerDetache(e.afficher());
        QTRY_VERIFY(fini(e) && e.textesPrets());
        gestion->setTexte(u"zorglub"_s);
        QTRY_VERIFY(e.textesPrets() && e.idsAffiches().isEmpty());

        noms.insert(999, u"Zorglub SARL"_s);
        e.reprendreNomsContacts();
        QTRY_COMPARE(e.idsAffiches(), QList<qint64>{premiere.value(u"Id"_s).toInteger()});
    }

    // Rows selected then hidden by a search leave the selection.
    void selectionReduiteAuxLignesAffichees()
    {
        const auto e = facturesEnFace();
        QVERIFY(e);
        const QList<qint64> tous = e->idsAffiches();
        e->setSelection(QSet<qint64>(tous.cbegin(), tous.cend()));
        QCOMPARE(gestion->selections().liste.size(), 30);
        gestion->setTexte(u"caron"_s);
        QTRY_VERIFY(e->idsAffiches().size() < 30 && !e->idsAffiches().isEmpty());
        const QList<qint64> affiches = e->idsAffiches();
        QCOMPARE(e->selection(), QSet<qint64>(affiches.cbegin(), affiches.cend()));
        gestion->setTexte(QString());
        QTRY_COMPARE(e->idsAffiches().size(), 30);
        QVERIFY(e->selection().size() < 30);
    }

    // A record window of the tab that moved on selects its new record in the list, alone; a
    // row the list does not show, or another tab's window, leaves the selection as it is.
    void selectionSuitLaFiche_data()
    {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<int>("rang");
        QTest::addColumn<bool>("suivie");
        QTest::newRow("ligne affichée") << factures << 2 << true;
        QTest::newRow("ligne absente") << factures << -1 << false;
        QTest::newRow("autre onglet") << u"Devis"_s << 2 << false;
    }
    void selectionSuitLaFiche()
    {
        QFETCH(QString, onglet);
        QFETCH(int, rang);
        QFETCH(bool, suivie);
        const auto e = facturesEnFace();
        QVERIFY(e);
        const QList<qint64> ids = e->idsAffiches();
        const QSet<qint64> avant{ids.at(0)};
        e->setSelection(avant);
        const qint64 id = rang < 0 ? 999999 : ids.at(rang);
        gestion->suivreFiche(onglet, id);
        QCOMPARE(e->selection(), suivie ? QSet<qint64>{id} : avant);
        QCOMPARE(gestion->selections().liste, e->selection());
    }

    // The management window's list selection (what its toolbar and the reports of its print
    // menu take) is the tab in front's: another tab never gets it, and the list in front hands
    // its own back.
    void selectionParOnglet()
    {
        const auto f = facturesEnFace();
        QVERIFY(f);
        const QSet<qint64> choisies{f->idsAffiches().at(0), f->idsAffiches().at(1)};
        f->setSelection(choisies);
        QCOMPARE(gestion->selections().liste, choisies);

        const QString devis = u"Devis"_s;
        auto d = etat(devis);
        gestion->setOngletActif(devis);
        QVERIFY(gestion->selections().liste.isEmpty());
        QVERIFY(!gestion->selectionNonVide());
        d->setSelection({7});
        QCOMPARE(gestion->selections().liste, QSet<qint64>{7});

        gestion->setOngletActif(factures);
        QCOMPARE(gestion->selections().liste, choisies);

        // A tab without a list, and the list of the tab left going away.
        gestion->setOngletActif(u"Paniers"_s);
        QVERIFY(gestion->selections().liste.isEmpty());
        gestion->setOngletActif(devis);
        QCOMPARE(gestion->selections().liste, QSet<qint64>{7});
        d.reset();
        QVERIFY(gestion->selections().liste.isEmpty());
    }

    // Selected and shown ids belong to their company: a switch drops them at once, before the
    // new company's rows come, and the shown ids of a tab whose list is gone with them.
    void selectionParSociete()
    {
        gestion->suivre(*auth);
        toutesPeriodes(factures);
        gestion->setOngletActif(factures);
        const auto e = etat(factures);
        lancerDetache(e->afficher());
        QTRY_VERIFY(fini(*e));
        const QList<qint64> trois = e->idsAffiches();
        const QSet<qint64> choisies{trois.at(0), trois.at(1)};
        e->setSelection(choisies);
        QCOMPARE(gestion->selections().liste, choisies);
        QCOMPARE(gestion->idsAffiches().value(factures), trois);
        gestion->definirIdsAffiches(u"Devis"_s, {41, 42});

        banc.serveur.panne(panne(pointListe, [](Panne &p) { p.delaiMs = 400; }));
        choisirSociete(5);
        QVERIFY(e->selection().isEmpty());
        QVERIFY(gestion->selections().liste.isEmpty());
        QVERIFY(gestion->idsAffiches().value(factures).isEmpty());
        QVERIFY(!gestion->idsAffiches().contains(u"Devis"_s));
        QTRY_VERIFY(fini(*e) && e->societeAffichee() == 5);
        QCOMPARE(gestion->idsAffiches().value(factures), e->idsAffiches());
        QVERIFY(gestion->selections().liste.isEmpty());
    }
};

TAVOREL_ESSAI_MAIN(tst_EtatListeOnglet)
#include "tst_EtatListeOnglet.moc"
