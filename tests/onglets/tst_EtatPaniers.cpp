#include "APIError.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "onglets/EtatPaniers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|paniers"_s;

QStringList identifiants(const QList<Panier> &paniers)
{
    QStringList r;
    for (const Panier &p : paniers)
        r.append(p.identifiant);
    return r;
}

Panier nomme(const QString &identifiant, const QString &nom)
{
    Panier p;
    p.identifiant = identifiant;
    p.nom = nom;
    return p;
}

} // namespace

class TestEtatPaniers : public QObject
{
    Q_OBJECT

    BancSession banc;

    // A state of company `societe` once its first load has ended.
    std::unique_ptr<EtatPaniers> charge(qint64 societe = 3)
    {
        auto e = std::make_unique<EtatPaniers>();
        e->setSociete(societe);
        if (!essai::attendreQue([&] { return !e->chargement(); }))
            return nullptr;
        banc.serveur.effacerJournal();
        return e;
    }

    // The next list reply comes late; its request is already logged when this returns.
    QCoro::Task<> chargementLent(EtatPaniers &etat)
    {
        Panne lente;
        lente.point = point;
        lente.action = u"liste"_s;
        lente.delaiMs = 1500;
        banc.serveur.panne(lente);
        QCoro::Task<> t = etat.charger();
        (void)essai::attendreQue([&] { return banc.nombre(point) == 1; });
        return t;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        banc.serveur.effacerJournal();
    }

    void chargement()
    {
        EtatPaniers etat;
        QSignalSpy chargements(&etat, &EtatPaniers::chargementChange);
        etat.setSociete(3);
        QVERIFY(etat.chargement());
        QTRY_VERIFY(!etat.chargement());
        QCOMPARE(identifiants(etat.paniersCharges()),
                 (QStringList{u"P-101"_s, u"P-102"_s, u"P-103"_s}));
        QCOMPARE(etat.modes(), (QStringList{u"Carte bancaire"_s, u"Virement"_s}));
        QCOMPARE(etat.erreur(), std::nullopt);
        QCOMPARE(chargements.size(), 2);
        const auto requetes = banc.requetes(point);
        QCOMPARE(requetes.size(), 1);
        QCOMPARE(requetes.first().champ(u"action"_s), u"liste"_s);
        QCOMPARE(requetes.first().champ(u"societe"_s), u"3"_s);
        QCOMPARE(requetes.first().champ(u"tous"_s), u"0"_s);

        // The older baskets come with the switch, in a load of their own.
        etat.setTous(true);
        QTRY_VERIFY(!etat.chargement());
        QCOMPARE(etat.paniersCharges().size(), 4);
        QCOMPARE(banc.requetes(point).last().champ(u"tous"_s), u"1"_s);
    }

    void sansSociete()
    {
        EtatPaniers etat;
        etat.setSociete(0);
        QCoro::Task<> t = etat.charger();
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QVERIFY(!etat.chargement());
        QVERIFY(etat.paniersCharges().isEmpty());
        QCOMPARE(banc.nombre(point), 0);
    }

    void echecGardeLaListe()
    {
        auto etat = charge();
        QVERIFY(etat);
        etat->setSelection({u"P-101"_s});
        Panne p;
        p.point = point;
        p.erreur = u"Base indisponible"_s;
        banc.serveur.panne(p);
        QCoro::Task<> t = etat->charger();
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QCOMPARE(etat->erreur(), std::optional(APIError::serveur(u"Base indisponible"_s).errorDescription()));
        QCOMPARE(etat->paniersCharges().size(), 3);
        QCOMPARE(etat->selection(), QSet<QString>{u"P-101"_s});
        QVERIFY(!etat->chargement());
        // The next good load clears the message.
        QCoro::Task<> t2 = etat->charger();
        QVERIFY(essai::attendre(std::move(t2)).reussi());
        QCOMPARE(etat->erreur(), std::nullopt);
    }

    void sessionExpireeUneReconnexion()
    {
        auto etat = charge();
        QVERIFY(etat);
        banc.serveur.expirerSessions();
        banc.serveur.effacerJournal();
        QCoro::Task<> t = etat->charger();
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QCOMPARE(etat->erreur(), std::nullopt);
        // The same request again after the re-login, with the same company.
        const auto requetes = banc.requetes(point);
        QCOMPARE(requetes.size(), 2);
        QCOMPARE(requetes.at(1).champs, requetes.at(0).champs);
    }

    // Only the newest load installs: an older one that ends later is dropped.
    void chargementLentDepasse()
    {
        auto etat = charge();
        QVERIFY(etat);
        QCoro::Task<> ancien = chargementLent(*etat);
        QCOMPARE(banc.nombre(point), 1);
        etat->setTous(true);
        QTRY_VERIFY(!etat->chargement());
        QCOMPARE(etat->paniersCharges().size(), 4);
        // The slow reply (baskets of the last 30 days only) arrives now and changes nothing.
        QVERIFY(essai::attendre(std::move(ancien)).reussi());
        QCOMPARE(etat->paniersCharges().size(), 4);
        QVERIFY(!etat->chargement());
    }

    // A load still awaited when the company changes never shows its baskets in the other one.
    void changementDeSociete()
    {
        auto etat = charge();
        QVERIFY(etat);
        QCoro::Task<> ancien = chargementLent(*etat);
        QCOMPARE(banc.nombre(point), 1);
        etat->setSociete(5);
        QVERIFY(etat->paniersCharges().isEmpty());
        QTRY_VERIFY(!etat->chargement());
        QCOMPARE(identifiants(etat->paniersCharges()), QStringList{u"N-501"_s});
        QVERIFY(essai::attendre(std::move(ancien)).reussi());
        QCOMPARE(identifiants(etat->paniersCharges()), QStringList{u"N-501"_s});
        QCOMPARE(banc.requetes(point).last().champ(u"societe"_s), u"5"_s);
    }

    void filtre_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("visibles");
        const QStringList tous{u"1"_s, u"2"_s, u"3"_s};
        QTest::newRow("vide") << QString() << tous;
        QTest::newRow("blanc") << u"   "_s << tous;
        QTest::newRow("deux mots, espaces en trop, ordre, casse, accents")
            << u"  GARNIER   emilie "_s << QStringList{u"1"_s};
        QTest::newRow("partie d'un mot") << u"arni"_s << QStringList{u"1"_s, u"3"_s};
        QTest::newRow("le login n'est pas cherché") << u"lperrin"_s << QStringList{};
    }
    void filtre()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, visibles);
        QList<Panier> paniers{nomme(u"1"_s, u"Émilie Garnier"_s), nomme(u"2"_s, u"Lucas Perrin"_s),
                              nomme(u"3"_s, u"Garnier Frères"_s)};
        paniers[1].login = u"lperrin"_s;
        QCOMPARE(identifiants(EtatPaniers::filtrer(paniers, texte)), visibles);
    }

    void selectionEtRecherche()
    {
        auto etat = charge();
        QVERIFY(etat);
        etat->setSelection({u"P-101"_s, u"P-102"_s});
        QCOMPARE(etat->panierSelectionne(), std::nullopt);
        etat->setTexte(u"perrin"_s);
        QCOMPARE(etat->selection(), QSet<QString>{u"P-102"_s});
        QCOMPARE(etat->panierSelectionne()->identifiant, u"P-102"_s);
        // Clearing the search does not bring back what it dropped.
        etat->setTexte({});
        QCOMPARE(etat->selection(), QSet<QString>{u"P-102"_s});
        etat->setTexte(u"garnier"_s);
        etat->toutSelectionner();
        QCOMPARE(etat->selection(), (QSet<QString>{u"P-101"_s, u"P-103"_s}));
        QCOMPARE(etat->panierSelectionne(), std::nullopt);
        // A load keeps only the identifiants still there and visible.
        etat->setTexte({});
        etat->setSelection({u"P-101"_s, u"P-103"_s, u"disparu"_s});
        banc.serveur.definir(u"paniers"_s, QJsonObject{{u"3"_s, QJsonObject{{u"paniers"_s,
            QJsonArray{QJsonObject{{u"identifiant"_s, u"P-103"_s}, {u"nom"_s, u"Garnier Frères"_s}}}}}}});
        QCoro::Task<> t = etat->charger();
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QCOMPARE(etat->selection(), QSet<QString>{u"P-103"_s});
    }

    void nombre_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("texte");
        QTest::newRow("0") << 0 << u"0 panier"_s;
        QTest::newRow("1") << 1 << u"1 panier"_s;
        QTest::newRow("2") << 2 << u"2 paniers"_s;
    }
    void nombre()
    {
        QFETCH(int, n);
        QFETCH(QString, texte);
        QCOMPARE(EtatPaniers::texteNombre(n), texte);
    }

    void suppression()
    {
        auto etat = charge();
        QVERIFY(etat);
        const Panier p = etat->paniersCharges().at(1);
        QCoro::Task<> t = etat->supprimer(banc.session(), p);
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QTRY_VERIFY(!etat->chargement());
        QCOMPARE(identifiants(etat->paniersCharges()), (QStringList{u"P-101"_s, u"P-103"_s}));
        const auto requetes = banc.requetes(point);
        QCOMPARE(requetes.size(), 2);
        QCOMPARE(requetes.at(0).champ(u"action"_s), u"supprimer"_s);
        QCOMPARE(requetes.at(0).champ(u"identifiant"_s), u"P-102"_s);
        QCOMPARE(requetes.at(1).champ(u"action"_s), u"liste"_s);
    }

    void suppressionRefusee_data()
    {
        QTest::addColumn<bool>("texteServeur");
        QTest::addColumn<QString>("message");
        QTest::newRow("texte du serveur")
            << true << APIError::serveur(u"Panier verrouillé"_s).errorDescription();
        QTest::newRow("réponse illisible") << false << u"Suppression impossible"_s;
    }
    void suppressionRefusee()
    {
        QFETCH(bool, texteServeur);
        QFETCH(QString, message);
        auto etat = charge();
        QVERIFY(etat);
        Panne p;
        p.point = point;
        p.action = u"supprimer"_s;
        if (texteServeur)
            p.erreur = u"Panier verrouillé"_s;
        else
            p.corps = "pas du json";
        banc.serveur.panne(p);
        QCoro::Task<> t = etat->supprimer(banc.session(), etat->paniersCharges().first());
        QVERIFY(essai::attendre(std::move(t)).reussi());
        if (texteServeur)
            QCOMPARE(etat->erreur().value_or(u"(aucune)"_s), message);
        else
            QVERIFY(etat->erreur().has_value());
        QCOMPARE(etat->paniersCharges().size(), 3);
        // No reload after a failure.
        QCOMPARE(banc.nombre(point), 1);
    }

    void conversion_data()
    {
        QTest::addColumn<int>("choix");
        QTest::addColumn<QString>("mode");
        QTest::newRow("premier mode proposé") << -1 << u"Carte bancaire"_s;
        QTest::newRow("aucun mode choisi") << 0 << QString();
        QTest::newRow("autre mode") << 2 << u"Virement"_s;
    }
    void conversion()
    {
        QFETCH(int, choix);
        QFETCH(QString, mode);
        auto etat = charge();
        QVERIFY(etat);
        const Panier p = etat->paniersCharges().first();
        etat->preparerCommande(p);
        QCOMPARE(etat->mode(), u"Carte bancaire"_s);
        QCOMPARE(etat->aCommander(), std::optional(p));
        if (choix >= 0)
            etat->setMode(choix == 0 ? QString() : etat->modes().at(choix - 1));
        QCoro::Task<std::optional<qint64>> t = etat->commander(banc.session(), p);
        // One press, one request: a second one while the first runs sends nothing.
        QVERIFY(etat->conversionEnCours());
        QCoro::Task<std::optional<qint64>> second = etat->commander(banc.session(), p);
        const auto r2 = essai::attendre(std::move(second));
        QVERIFY(r2.reussi() && !*r2.valeur);
        const auto r = essai::attendre(std::move(t));
        QVERIFY(r.reussi());
        QVERIFY(r.valeur && *r.valeur && **r.valeur >= 1000);
        QCOMPARE(etat->aCommander(), std::nullopt);
        QVERIFY(!etat->conversionEnCours());
        QTRY_VERIFY(!etat->chargement());
        const auto requetes = banc.requetes(point);
        QCOMPARE(requetes.first().champ(u"action"_s), u"commander"_s);
        QCOMPARE(requetes.first().champ(u"identifiant"_s), u"P-101"_s);
        QCOMPARE(requetes.first().champ(u"mode"_s), mode);
        QVERIFY(requetes.first().aChamp(u"mode"_s));
        QCOMPARE(requetes.size(), 2);
        QVERIFY(etat->paniersCharges().first().commandeEnsuite);
    }

    void conversionSansCommande()
    {
        auto etat = charge(5);
        QVERIFY(etat);
        const Panier p = etat->paniersCharges().first();
        etat->preparerCommande(p);
        QCOMPARE(etat->mode(), QString());
        Panne zero;
        zero.point = point;
        zero.action = u"commander"_s;
        zero.corps = R"({"ok":true,"commande":0})";
        banc.serveur.panne(zero);
        QCoro::Task<std::optional<qint64>> t = etat->commander(banc.session(5), p);
        const auto r = essai::attendre(std::move(t));
        QVERIFY(r.reussi() && !*r.valeur);
        QCOMPARE(etat->aCommander(), std::nullopt);
        QTRY_COMPARE(banc.nombre(point), 2);
    }

    void conversionRefusee()
    {
        auto etat = charge();
        QVERIFY(etat);
        Panier inconnu = etat->paniersCharges().first();
        inconnu.identifiant = u"P-999"_s;
        etat->preparerCommande(inconnu);
        QCoro::Task<std::optional<qint64>> t = etat->commander(banc.session(), inconnu);
        const auto r = essai::attendre(std::move(t));
        QVERIFY(r.reussi());
        QCOMPARE(etat->aCommander(), std::nullopt);
        QCOMPARE(etat->erreur(),
                 std::optional(APIError::serveur(u"Panier introuvable."_s).errorDescription()));
        QCOMPARE(banc.nombre(point), 1);
    }

    // A sheet left open across a company change converts nothing: the basket of that
    // identifier in the new company is not the one prepared.
    void conversionApresChangementDeSociete()
    {
        auto etat = charge();
        QVERIFY(etat);
        const Panier p = etat->paniersCharges().first();
        etat->preparerCommande(p);
        etat->setSociete(5);
        QTRY_VERIFY(!etat->chargement());
        banc.serveur.effacerJournal();
        const auto r = essai::attendre(etat->commander(banc.session(5), p));
        QVERIFY(r.reussi() && !*r.valeur);
        QCOMPARE(banc.nombre(point), 0);
    }

    // A deletion answered after the company changed neither reloads nor reports.
    void suppressionApresChangementDeSociete()
    {
        auto etat = charge();
        QVERIFY(etat);
        Panne p;
        p.point = point;
        p.action = u"supprimer"_s;
        p.erreur = u"Panier verrouillé"_s;
        p.delaiMs = 800;
        banc.serveur.panne(p);
        QCoro::Task<> t = etat->supprimer(banc.session(), etat->paniersCharges().first());
        QTRY_COMPARE(banc.nombre(point), 1);
        etat->setSociete(5);
        QVERIFY(essai::attendre(std::move(t)).reussi());
        QTRY_VERIFY(!etat->chargement());
        QCOMPARE(etat->erreur(), std::nullopt);
        QCOMPARE(identifiants(etat->paniersCharges()), QStringList{u"N-501"_s});
    }
};

TAVOREL_ESSAI_MAIN(TestEtatPaniers)
#include "tst_EtatPaniers.moc"
