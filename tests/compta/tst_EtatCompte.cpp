#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "PanneCompta.h"
#include "compta/EtatCompte.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|compta"_s;


} // namespace

class tst_EtatCompte : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    GestionState gestion;
    int fermetures = 0;
    QList<FenetreEcriture> ouvertes;

    std::unique_ptr<EtatCompte> etat(qint64 id)
    {
        EtatCompte::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.fermer = [this] { ++fermetures; };
        e.ouvrirEcriture = [this](const FenetreEcriture &f) { ouvertes.append(f); };
        auto r = std::make_unique<EtatCompte>(FenetreCompte{id, std::nullopt}, e);
        (void)essai::attendre(r->chargementInitial());
        return r;
    }

    QList<RequeteRecue> envois(const QString &action) const
    {
        return banc.requetes(point, action);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.choisirSociete({3, u"Atelier Durand"_s});
        gestion.suivre(auth);
        banc.serveur.effacerJournal();
        fermetures = 0;
        ouvertes.clear();
    }

    void chargement()
    {
        auto e = etat(12);
        QVERIFY(e->disponible());
        QCOMPARE(e->titre(), u"Compte 411 : Clients"_s);
        QCOMPARE(e->v().taux, QString());
        QCOMPARE(e->v().validite, std::nullopt);
        QCOMPARE(e->v().debut, std::optional(QDate(2026, 1, 1)));
        QCOMPARE(e->types(), QStringList({u"Bilan"_s, u"Produits"_s, u"Charges"_s}));
        QVERIFY(!e->modifiee());
        QCOMPARE(envois(u"compte"_s).size(), 1);
        QCOMPARE(envois(u"compte"_s).first().champ(u"id"_s), u"12"_s);
        QCOMPARE(envois(u"compte"_s).first().champ(u"societe"_s), u"3"_s);
        // The setup is asked once and kept for every other window.
        QVERIFY(gestion.comptaInit());
        auto autre = etat(16);
        QCOMPARE(envois(u"init"_s).size(), 1);
        QCOMPARE(autre->v().taux, u"5,5"_s);
    }

    // A rate keeps every digit it has, whatever the currency's decimals; a rate that does not
    // read refuses the save instead of sending 0.
    void taux_data()
    {
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<QString>("envoye");
        QTest::addColumn<QString>("refus");
        QTest::newRow("virgule") << u"20,5"_s << u"20.5"_s << QString();
        QTest::newRow("cinq et demi") << u"5,5"_s << u"5.5"_s << QString();
        QTest::newRow("trois décimales") << u"19,625"_s << u"19.625"_s << QString();
        QTest::newRow("vide") << u""_s << u"0.0"_s << QString();
        QTest::newRow("lettres") << u"abc"_s << QString() << u"Taux : nombre illisible."_s;
        QTest::newRow("faute de frappe") << u"5,5x"_s << QString() << u"Taux : nombre illisible."_s;
    }
    void taux()
    {
        QFETCH(QString, saisi);
        QFETCH(QString, envoye);
        QFETCH(QString, refus);
        auto e = etat(12);
        CompteSaisie v = e->v();
        v.taux = saisi;
        v.compte = u" 411 "_s;
        e->setV(v);
        const auto r = essai::attendre(e->enregistrer(false));
        QVERIFY(r.reussi());
        const auto envoyes = envois(u"compte-enregistrer"_s);
        if (!refus.isEmpty()) {
            QCOMPARE(*r.valeur, false);
            QCOMPARE(e->erreur(), std::optional(refus));
            QCOMPARE(envoyes.size(), 0);
            QCOMPARE(e->v().taux, saisi);
            return;
        }
        QCOMPARE(*r.valeur, true);
        QCOMPARE(envoyes.size(), 1);
        QCOMPARE(envoyes.first().champ(u"taux"_s), envoye);
        QCOMPARE(envoyes.first().champ(u"compte"_s), u"411"_s);
        QCOMPARE(envoyes.first().champ(u"modification"_s), u"m12-1"_s);
        QCOMPARE(envoyes.first().champ(u"validite"_s), QString());
        QCOMPARE(envoyes.first().champ(u"debut"_s), u"2026-01-01"_s);
    }

    void tauxAffiche_data()
    {
        QTest::addColumn<double>("taux");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("zéro") << 0.0 << 2 << QString();
        QTest::newRow("sans décimales") << 5.5 << 0 << u"5,5"_s;
        QTest::newRow("plus que la monnaie") << 19.625 << 2 << u"19,625"_s;
        QTest::newRow("entier") << 20.0 << 2 << u"20"_s;
    }
    void tauxAffiche()
    {
        QFETCH(double, taux);
        QFETCH(int, decimales);
        QFETCH(QString, attendu);
        QCOMPARE(CompteSaisie::texteTaux(taux, FormatMonnaie::parDefaut().avecDecimales(decimales)),
                 attendu);
    }

    void nouveauCompte()
    {
        auto e = etat(0);
        QCOMPARE(e->titre(), u"Nouveau compte"_s);
        QCOMPARE(e->geographies().size(), 3);
        QCOMPARE(envois(u"compte-listes"_s).size(), 1);
        CompteSaisie v = e->v();
        v.compte = u"   "_s;
        e->setV(v);
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, false);
        QCOMPARE(e->erreur(), std::optional(u"Numéro de compte manquant."_s));
        v.compte = u"607"_s;
        v.libelle = u"Achats divers"_s;
        e->setV(v);
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, true);
        const auto envoye = envois(u"compte-enregistrer"_s);
        QCOMPARE(envoye.size(), 1);
        QCOMPARE(envoye.first().champ(u"id"_s), u"0"_s);
        QCOMPARE(envoye.first().champ(u"modification"_s), QString());
        QVERIFY(e->idCourant() > 0);
        QVERIFY(essai::attendreQue([&] { return e->disponible(); }));
        QCOMPARE(e->titre(), u"Compte 607000 : Achats divers"_s);
    }

    void inchangeFerme()
    {
        auto e = etat(12);
        QCOMPARE(*essai::attendre(e->enregistrer(true)).valeur, true);
        QCOMPARE(fermetures, 1);
        QCOMPARE(envois(u"compte-enregistrer"_s).size(), 0);
    }

    // Only the account asked last installs; values loaded for another account never go to
    // this one.
    void chargementsDesordonnes()
    {
        auto e = etat(12);
        banc.serveur.panne(panneCompta(u"compte"_s, 400));
        QCoro::Task<> lent = e->aller(16);
        const auto rapide = essai::attendre(e->aller(12));
        QVERIFY(rapide.reussi());
        QVERIFY(essai::attendre(std::move(lent)).reussi());
        QCOMPARE(envois(u"compte"_s).size(), 3);
        QCOMPARE(e->idCourant(), 12);
        QCOMPARE(e->v().compte, u"411"_s);
        QVERIFY(!e->chargement());
    }

    void echecAuDeplacement()
    {
        auto e = etat(12);
        banc.serveur.panne(panneCompta(u"compte"_s, 0, u"Compte verrouillé."_s));
        QVERIFY(essai::attendre(e->aller(16)).reussi());
        QCOMPARE(e->erreur(), std::optional(u"Compte verrouillé."_s));
        CompteSaisie v = e->v();
        v.libelle = u"Écrasé"_s;
        e->setV(v);
        QCOMPARE(*essai::attendre(e->enregistrer(false)).valeur, false);
        QCOMPARE(envois(u"compte-enregistrer"_s).size(), 0);
    }

    // Typing during a save would be dropped by the reload that follows: it is refused.
    void saisiePendantEnregistrement()
    {
        auto e = etat(12);
        CompteSaisie v = e->v();
        v.libelle = u"Clients France"_s;
        e->setV(v);
        banc.serveur.panne(panneCompta(u"compte-enregistrer"_s, 300));
        QCoro::Task<bool> t = e->enregistrer(false);
        QVERIFY(e->enregistrement());
        CompteSaisie pendant = e->v();
        pendant.libelle = u"Perdu"_s;
        e->setV(pendant);
        QCOMPARE(e->v().libelle, u"Clients France"_s);
        QCOMPARE(*essai::attendre(std::move(t)).valeur, true);
        QCOMPARE(e->v().libelle, u"Clients France"_s);
        QVERIFY(!e->modifiee());
    }

    void voisins()
    {
        gestion.definirIdsAffiches(u"Plan comptable"_s, {12, 16, 20});
        auto premier = etat(12);
        QCOMPARE(premier->voisins(), (std::pair{std::optional<qint64>(), std::optional<qint64>(16)}));
        auto milieu = etat(16);
        QCOMPARE(milieu->voisins(), (std::pair{std::optional<qint64>(12), std::optional<qint64>(20)}));
        gestion.definirIdsAffiches(u"Plan comptable"_s, {20});
        QCOMPARE(milieu->voisins(), (std::pair{std::optional<qint64>(), std::optional<qint64>()}));
    }

    void mouvements()
    {
        auto e = etat(12);
        e->setPage(1);
        QVERIFY(essai::attendreQue([&] { return e->mouvements().has_value(); }));
        QCOMPARE(e->annees(), QList<int>({2024, 2023}));
        QCOMPARE(e->annee(), 2023);
        QCOMPARE(e->journaux(), QStringList({u"BQ"_s, u"VT"_s}));
        QCOMPARE(e->filtrees().size(), 1);
        // The page is made again on the pool after each change of its filters.
        e->setAnnee(2024);
        QTRY_COMPARE(e->filtrees().size(), 3);
        QCOMPARE(e->totalDebit(), 100.0);
        QCOMPARE(e->totalCredit(), 130.0);
        e->setParMois(true);
        QTRY_COMPARE(e->periodes().size(), 3);
        const auto p = e->periodes();
        QCOMPARE(p.at(0), (SaisieCompta::Periode{u"02/2024"_s, 0, 100, -10}));
        QCOMPARE(p.at(1), (SaisieCompta::Periode{u"01/2024"_s, 100, 30, -110}));
        e->setJournalFiltre(u"BQ"_s);
        QTRY_COMPARE(e->filtrees().size(), 2);
        e->ouvrirEcriture({502});
        QCOMPARE(ouvertes, QList<FenetreEcriture>({FenetreEcriture{813, QString(), std::nullopt}}));
    }

    // Filters changed faster than the page is made: only the making of the last one lands, the
    // others are dropped when they end.
    void filtresSuccessifs()
    {
        auto e = etat(12);
        e->setPage(1);
        QVERIFY(essai::attendreQue([&] { return e->mouvements().has_value(); }));
        e->setAnnee(0);
        QTRY_COMPARE(e->filtrees().size(), e->mouvements()->size());
        // Every page installed from now on, and those installed for a filter no longer asked:
        // a computation the pool ends before its await resumes at once, still current, so an
        // earlier filter may show for a moment; a superseded one never does.
        QStringList installees;
        QStringList perimees;
        quint64 version = e->versionEcritures();
        const QMetaObject::Connection suivi = connect(e.get(), &FicheEnCours::change, this, [&] {
            if (e->versionEcritures() != version) {
                version = e->versionEcritures();
                installees.append(e->ecritures().journal);
                if (e->ecritures().journal != e->journalFiltre())
                    perimees.append(e->ecritures().journal);
            }
        });
        e->setJournalFiltre(u"BQ"_s);
        e->setJournalFiltre(u"VT"_s);
        e->setJournalFiltre(u"BQ"_s);
        QTRY_VERIFY(!installees.isEmpty());
        BancSession::laisserFinir();
        QCoreApplication::processEvents();
        disconnect(suivi);
        QVERIFY2(perimees.isEmpty(), qPrintable(installees.join(u',')));
        QCOMPARE(e->ecritures().journal, u"BQ"_s);
        QVERIFY(
            std::all_of(e->filtrees().cbegin(), e->filtrees().cend(),
                        [](const CompteReponse::Mouvement &m) { return m.journal == u"BQ"_s; }));
    }
};

TAVOREL_ESSAI_MAIN(tst_EtatCompte)
#include "tst_EtatCompte.moc"
