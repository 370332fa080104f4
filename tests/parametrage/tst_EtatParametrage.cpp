#include "BancApp.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "gestion/ParticipationFermeture.h"
#include "parametrage/EtatParametrage.h"
#include "session/AuthViewModel.h"
#include "session/DemandesFenetres.h"
#include "session/GestionState.h"

#include "Popups.h"
#include "Reglages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|parametrage"_s;
const QString inattendue = u"Réponse inattendue du serveur (bloc app non déployé ?)"_s;

QStringList codes(const QList<DocumentParametrage> &lignes)
{
    QStringList r;
    for (const DocumentParametrage &d : lignes)
        r.append(d.code);
    return r;
}

// A failure of one settings action: a raw body, an envelope error, a status or a delay.
Panne panne(const QString &action, const QByteArray &corps = {}, const QString &erreur = {},
            int statut = 0, int delaiMs = 0)
{
    Panne p;
    p.point = point;
    p.action = action;
    p.corps = corps;
    p.erreur = erreur;
    p.statut = statut;
    p.delaiMs = delaiMs;
    return p;
}

} // namespace

class TestEtatParametrage : public QObject
{
    Q_OBJECT

    BancApp banc;
    std::unique_ptr<AuthViewModel> auth;
    GestionState gestion;
    HorlogeEssai horloge;
    QStringList alertes;
    QStringList questions;
    bool confirmer = true;
    std::optional<QString> nom;
    int bips = 0;
    QList<FenetreModeleMail> mailsOuverts;
    std::function<void()> pendantQuestion;

    std::unique_ptr<EtatParametrage> creer(bool pause = false)
    {
        EtatParametrage::Environnement e;
        e.auth = auth.get();
        e.gestion = &gestion;
        if (pause)
            e.pause = horloge.pause();
        e.bip = [this] { ++bips; };
        e.ouvrirModeleMail = [this](const FenetreModeleMail &f) { mailsOuverts.append(f); };
        e.confirmerSuppression = [this](QString libelle) -> QCoro::Task<bool> {
            questions.append(libelle);
            if (pendantQuestion)
                pendantQuestion();
            co_return confirmer;
        };
        e.demanderNom = [this](QString message) -> QCoro::Task<std::optional<QString>> {
            questions.append(message);
            co_return nom;
        };
        e.apercu = [](ModeleDoc) -> QCoro::Task<QImage> { co_return QImage(); };
        return std::make_unique<EtatParametrage>(e);
    }

    // A view started, its types and first list in.
    std::unique_ptr<EtatParametrage> pret()
    {
        auto e = creer();
        e->demarrer();
        [&] { QTRY_VERIFY(!e->types().isEmpty() && !e->lignes().isEmpty() && !e->enCours()); }();
        return e;
    }

    void selectionner(EtatParametrage &e, const QString &code)
    {
        e.setSelection(code);
        QTRY_VERIFY(e.detail() && e.detail()->code == code);
    }

    QList<RequeteRecue> envois(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(point))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

    QStringList actions() const
    {
        QStringList r;
        for (const RequeteRecue &q : banc.requetes(point))
            r.append(q.champ(u"action"_s));
        return r;
    }

    void attendreFile() { QTRY_VERIFY(!FileEnregistrements::shared().occupe()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(banc.demarrer());
        FileEnregistrements::shared().alerte = [this](const QString &t, const QString &m) {
            alertes.append(t + u" | "_s + m);
        };
    }
    void init()
    {
        banc.remettreAZero();
        auth = std::make_unique<AuthViewModel>();
        auth->setServeur(banc.serveur.adresse());
        auth->setIdentifiant(BancApp::marie);
        auth->setMotDePasse(BancApp::passeMarie);
        QVERIFY(essai::attendre(auth->connecter()).reussi());
        auth->choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.effacerJournal();
        pendantQuestion = nullptr;
        alertes.clear();
        questions.clear();
        confirmer = true;
        nom.reset();
        bips = 0;
        mailsOuverts.clear();
        (void)DemandesFenetres::prendreType();
    }
    // Saves started by a test end before the next one.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(!FileEnregistrements::shared().occupe(), 20000); }

    // A new view asks its types and the list of type 6, all tables, company items.
    void chargement()
    {
        auto e = pret();
        QCOMPARE(e->type(), 6);
        const auto listes = envois(u"liste"_s);
        QCOMPARE(listes.size(), 1);
        QCOMPARE(listes[0].champ(u"type"_s), u"6"_s);
        QCOMPARE(listes[0].champ(u"table"_s), u"0"_s);
        QCOMPARE(listes[0].champ(u"filtre"_s), u""_s);
        QCOMPARE(listes[0].champ(u"generiques"_s), u"0"_s);
        QCOMPARE(listes[0].champ(u"societe"_s), u"3"_s);
        QCOMPARE(codes(e->lignes()), (QStringList{u"P6A"_s, u"P6B"_s, u"P6L"_s, u"P6X"_s}));
        QVERIFY(e->types().contains(EtatParametrage::TypeDoc{-1, u"Modèles du poste"_s}));
        QVERIFY(!e->types().contains(EtatParametrage::TypeDoc{1, u"Réservé"_s}));

        e->setType(5);
        e->setTable(12);
        QTRY_COMPARE(envois(u"liste"_s).size(), 3);
        QCOMPARE(envois(u"liste"_s).last().champ(u"table"_s), u"0"_s);
        e->setGeneriques(true);
        e->setType(6);
        e->setTable(0);
        QTRY_COMPARE(codes(e->lignes()), QStringList{u"G6"_s});
    }

    // Typing loads once, after the pause that follows the last change; the search goes trimmed.
    void rechercheDifferee()
    {
        auto e = creer(true);
        e->demarrer();
        QTRY_COMPARE(envois(u"liste"_s).size(), 1);
        e->setFiltre(u"  r"_s);
        e->setFiltre(u"  re"_s);
        e->setFiltre(u"  rem "_s);
        QVERIFY(horloge.liberer());
        QTRY_COMPARE(envois(u"liste"_s).size(), 2);
        QTest::qWait(50);
        QCOMPARE(envois(u"liste"_s).size(), 2);
        QCOMPARE(envois(u"liste"_s).last().champ(u"filtre"_s), u"rem"_s);
        QTRY_COMPARE(codes(e->lignes()), (QStringList{u"P6A"_s, u"P6B"_s}));
    }

    // A reply with one bad row or key fails whole, with the decoding message; rows stay.
    void decodage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("selection");
        QTest::newRow("ordre en texte") << 99 << QString();
        QTest::newRow("société nulle") << 98 << QString();
        QTest::newRow("détail sans groupe") << 6 << u"P6X"_s;
        QTest::newRow("mail au booléen en nombre") << 27 << u"MX"_s;
        QTest::newRow("script sans velcour") << 10 << u"SX"_s;
    }
    void decodage()
    {
        QFETCH(int, type);
        QFETCH(QString, selection);
        auto e = pret();
        const QList<DocumentParametrage> avant = e->lignes();
        e->setType(type);
        if (selection.isEmpty()) {
            QTRY_COMPARE(e->erreur(), std::optional(inattendue));
            QCOMPARE(e->documents(), avant);
            return;
        }
        // The former type's lines stay until the new ones arrive.
        QTRY_VERIFY(e->ligne(selection));
        e->setSelection(selection);
        QTRY_COMPARE(e->erreur(), std::optional(inattendue));
    }

    // An edited grid is saved when the selection moves, without a question; the saved text has
    // CR line ends and the loaded text's final break.
    void enregistrementGrille()
    {
        auto e = pret();
        selectionner(*e, u"P6B"_s);
        QCOMPARE(e->grille().cellules(), (Grille{{u"a"_s, u"b"_s}, {u"c"_s, u""_s}}));
        QVERIFY(e->grilleEditable());
        QVERIFY(!e->grilleModifiee());
        QVERIFY(e->grille().ecrire(0, 0, u"z"_s));
        QVERIFY(e->grilleModifiee());
        selectionner(*e, u"P6A"_s);
        attendreFile();
        const auto r = envois(u"enregistrer"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"code"_s), u"P6B"_s);
        QCOMPARE(r[0].champ(u"texte"_s), u"z\tb\rc\r"_s);
        QCOMPARE(r[0].champ(u"societe"_s), u"3"_s);
        QVERIFY(!e->grilleModifiee());

        // Unchanged, nothing goes; changed back to the loaded grid, nothing either.
        QVERIFY(e->grille().ecrire(0, 0, u"x"_s));
        QVERIFY(e->grille().ecrire(0, 0, u"Chèque"_s));
        e->enregistrerEnAttente();
        attendreFile();
        QCOMPARE(envois(u"enregistrer"_s).size(), 1);
    }

    // A failed save keeps the item modified and says why; the next trigger sends it again.
    void echecEnregistrement()
    {
        auto e = pret();
        selectionner(*e, u"P6A"_s);
        e->grille().ecrire(0, 0, u"Espèces"_s);
        banc.serveur.panne(panne(u"enregistrer"_s, R"({"ok": true})"));
        e->enregistrerGrilleSiModifiee();
        attendreFile();
        QCOMPARE(e->erreur(), std::optional(u"Non enregistré : "_s + inattendue));
        QVERIFY(e->grilleModifiee());
        e->enregistrerGrilleSiModifiee();
        attendreFile();
        QVERIFY(!e->grilleModifiee());
        QCOMPARE(e->erreur(), std::nullopt);
        QCOMPARE(envois(u"enregistrer"_s).size(), 2);
    }

    // The save queued when the selection moved fails: the item left keeps its edit, sent again
    // at each trigger and shown again, modified, when its item is chosen while the server
    // still refuses it.
    void echecApresAutreElement()
    {
        auto e = pret();
        selectionner(*e, u"P6B"_s);
        QVERIFY(e->grille().ecrire(0, 0, u"z"_s));
        Panne refus = panne(u"enregistrer"_s, {}, u"Élément verrouillé."_s);
        refus.fois = 2;
        banc.serveur.panne(refus);
        selectionner(*e, u"P6A"_s);
        attendreFile();
        QVERIFY(e->erreur() && e->erreur()->startsWith(u"Non enregistré : "_s));
        QVERIFY(e->modifiee());
        selectionner(*e, u"P6B"_s);
        attendreFile();
        QCOMPARE(envois(u"enregistrer"_s).size(), 2);
        QCOMPARE(e->grille().cellules().at(0).at(0), u"z"_s);
        QVERIFY(e->grilleModifiee());
        selectionner(*e, u"P6A"_s);
        attendreFile();
        const auto r = envois(u"enregistrer"_s);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[2].champ(u"code"_s), u"P6B"_s);
        QCOMPARE(r[2].champ(u"texte"_s), u"z\tb\rc\r"_s);
        QVERIFY(!e->modifiee());
        QCOMPARE(e->erreur(), std::nullopt);
    }

    // A copy waits for the pending saves, in order, and is not asked when one failed.
    void copieApresEnregistrement()
    {
        auto e = pret();
        selectionner(*e, u"P6A"_s);
        e->grille().ecrire(0, 0, u"Espèces"_s);
        banc.serveur.panne(panne(u"enregistrer"_s, {}, {}, 0, 300));
        essai::attendre(e->dupliquerChoisi());
        const QStringList a = actions();
        QVERIFY(a.indexOf(u"enregistrer"_s) >= 0);
        // The save's answer came first: its list reload went out before the copy.
        QCOMPARE(a.mid(a.indexOf(u"enregistrer"_s), 3),
                 (QStringList{u"enregistrer"_s, u"liste"_s, u"dupliquer"_s}));
        QCOMPARE(envois(u"dupliquer"_s)[0].champ(u"code"_s), u"P6A"_s);
        QTRY_VERIFY(e->selection() && e->selection()->startsWith(u'C'));

        selectionner(*e, u"P6B"_s);
        e->grille().ecrire(0, 0, u"q"_s);
        banc.serveur.panne(panne(u"enregistrer"_s, {}, {}, 500));
        essai::attendre(e->dupliquerChoisi());
        QCOMPARE(envois(u"dupliquer"_s).size(), 1);
        QVERIFY(e->erreur() && e->erreur()->startsWith(u"Non enregistré : "_s));
        QVERIFY(e->grilleModifiee());
        e->annulerGrille();
    }

    // A script save sends every field of the script, the company flag as "local".
    void enregistrementScript()
    {
        auto e = pret();
        e->setType(10);
        QTRY_VERIFY(e->ligne(u"S1"_s));
        e->setSelection(u"S1"_s);
        QTRY_VERIFY(e->script());
        QCOMPARE(e->mailListes().groupes, (QStringList{u"Compta"_s, u"Vente"_s}));
        QVERIFY(e->scriptModifiable());
        ScriptParam s = *e->script();
        s.confirmation = u"Sûr ?"_s;
        e->setScript(s);
        QVERIFY(e->scriptModifie());
        e->enregistrerEnAttente();
        attendreFile();
        const auto r = envois(u"script-enregistrer"_s);
        QCOMPARE(r.size(), 1);
        const QMap<QString, QString> attendus = champsFormulaire(s);
        for (auto it = attendus.begin(); it != attendus.end(); ++it)
            QCOMPARE(r[0].champ(it.key()), it.value());
        QCOMPARE(r[0].champ(u"local"_s), u"1"_s);
        QCOMPARE(r[0].champ(u"societe"_s), u"3"_s);
        QVERIFY(!e->scriptModifie());
    }

    // Edits keep the company of their load: once the session is elsewhere nothing is sent and
    // the origin says why; back in the company, the save goes.
    void origine()
    {
        auto e = pret();
        selectionner(*e, u"P6A"_s);
        e->grille().ecrire(0, 0, u"Espèces"_s);
        QSignalSpy refus(&e->origine(), &OrigineFiche::refus);
        auth->choisirSociete({5, u"Durand Négoce"_s});
        banc.serveur.effacerJournal();
        e->enregistrerEnAttente();
        essai::attendre(e->chargerListe());
        attendreFile();
        QCOMPARE(banc.nombre(point), 0);
        QVERIFY(!refus.isEmpty());
        QVERIFY(e->grilleModifiee());
        QCOMPARE(e->grilleCode(), std::optional(u"P6A"_s));

        auth->choisirSociete({3, u"Atelier Durand"_s});
        e->enregistrerEnAttente();
        attendreFile();
        QCOMPARE(envois(u"enregistrer"_s).size(), 1);
        QCOMPARE(envois(u"enregistrer"_s)[0].champ(u"societe"_s), u"3"_s);
    }

    // A view that goes away saves nothing by itself (its window asked first); a save started
    // just before runs to its end, and its failure shows in an alert.
    void enregistrementApresFermeture()
    {
        auto e = pret();
        selectionner(*e, u"P6A"_s);
        e->grille().ecrire(0, 0, u"Espèces"_s);
        e.reset();
        attendreFile();
        QCOMPARE(envois(u"enregistrer"_s).size(), 0);

        e = pret();
        selectionner(*e, u"P6A"_s);
        e->grille().ecrire(0, 0, u"Espèces"_s);
        banc.serveur.panne(panne(u"enregistrer"_s, {}, u"Élément verrouillé."_s));
        e->enregistrerEnAttente();
        e.reset();
        attendreFile();
        QCOMPARE(envois(u"enregistrer"_s).size(), 1);
        QCOMPARE(alertes, QStringList{u"Non enregistré | Élément verrouillé."_s});
    }

    // The pending edit as the window's close guard sees it: modified while a grid or script edit
    // waits, saving while its save is on its way; "Enregistrer" answers once the server took it
    // (or not), and sends nothing once the session has left the company; "Ne pas enregistrer"
    // takes the loaded copy back.
    void participation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("cas");
        for (const QString &cas : {u"réussi"_s, u"refusé"_s, u"autre société"_s}) {
            QTest::newRow(qPrintable(u"grille, "_s + cas))
                << 6 << u"P6A"_s << u"enregistrer"_s << cas;
            QTest::newRow(qPrintable(u"script, "_s + cas))
                << 10 << u"S1"_s << u"script-enregistrer"_s << cas;
        }
    }
    void participation()
    {
        QFETCH(int, type);
        QFETCH(QString, code);
        QFETCH(QString, action);
        QFETCH(QString, cas);
        auto e = pret();
        e->setType(type);
        QTRY_VERIFY(e->ligne(code));
        e->setSelection(code);
        if (type == 6) {
            QTRY_VERIFY(e->grilleEditable());
        } else {
            QTRY_VERIFY(e->script());
        }
        // Found as the window's guard finds it: under the view.
        auto *partie = e->findChild<ParticipationFermeture *>();
        QVERIFY(partie);
        ParticipationFermeture &p = *partie;
        QVERIFY(!p.modifiee());
        if (type == 6) {
            QVERIFY(e->grille().ecrire(0, 0, u"Espèces"_s));
        } else {
            ScriptParam s = *e->script();
            s.confirmation = u"Sûr ?"_s;
            e->setScript(s);
        }
        QVERIFY(p.modifiee());
        banc.serveur.effacerJournal();
        if (cas == u"refusé"_s)
            banc.serveur.panne(panne(action, {}, u"Élément verrouillé."_s));
        if (cas == u"autre société"_s)
            auth->choisirSociete({5, u"Durand Négoce"_s});

        QCoro::Task<bool> tache = p.enregistrer();
        QCOMPARE(p.enregistrement(), cas != u"autre société"_s);
        const auto r = essai::attendre(std::move(tache));
        QVERIFY(r.reussi());
        QCOMPARE(*r.valeur, cas == u"réussi"_s);
        QVERIFY(!p.enregistrement());
        QCOMPARE(envois(action).size(), cas == u"autre société"_s ? 0 : 1);
        QCOMPARE(p.modifiee(), cas != u"réussi"_s);
        if (cas == u"refusé"_s)
            QVERIFY(e->erreur() && e->erreur()->endsWith(u"Élément verrouillé."_s));

        p.abandonner();
        QVERIFY(!p.modifiee());
        if (type == 6)
            QCOMPARE(e->grille().cellules(), e->grilleOrigine());
        else
            QCOMPARE(e->script(), e->scriptOrigine());
    }

    // Creation asks a name, trims it, sends the type and table, and selects the new item.
    void creation()
    {
        auto e = pret();
        nom = u"   "_s;
        essai::attendre(e->nouvelElement(false));
        QCOMPARE(envois(u"nouveau"_s).size(), 0);
        QCOMPARE(questions, QStringList{u"Nouveau : Listes"_s});
        e->setGeneriques(true);
        QTRY_VERIFY(!e->enCours());
        nom = u" Taux "_s;
        essai::attendre(e->nouvelElement(false));
        const auto r = envois(u"nouveau"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"nom"_s), u"Taux"_s);
        QCOMPARE(r[0].champ(u"type"_s), u"6"_s);
        QVERIFY(!e->generiques());
        QTRY_VERIFY(e->detail() && e->detail()->nom == u"Taux"_s);
    }

    // Deleting asks about the row, drops the pending edits and reloads.
    void suppression()
    {
        auto e = pret();
        selectionner(*e, u"P6A"_s);
        e->grille().ecrire(0, 0, u"Espèces"_s);
        confirmer = false;
        essai::attendre(e->supprimerChoisi());
        QCOMPARE(questions, QStringList{u"élément « Modes de règlement »"_s});
        QVERIFY(e->grilleModifiee());
        confirmer = true;
        essai::attendre(e->supprimerChoisi());
        attendreFile();
        QCOMPARE(envois(u"enregistrer"_s).size(), 0);
        QCOMPARE(envois(u"supprimer"_s)[0].champ(u"code"_s), u"P6A"_s);
        QCOMPARE(e->selection(), std::nullopt);
        QVERIFY(!codes(e->lignes()).contains(u"P6A"_s));

        banc.serveur.panne(panne(u"supprimer"_s, R"({"supprime": true})"));
        selectionner(*e, u"P6B"_s);
        essai::attendre(e->supprimerChoisi());
        QCOMPARE(e->erreur(), std::optional(u"Suppression impossible : "_s + inattendue));
        QCOMPARE(e->selection(), std::optional(u"P6B"_s));
    }

    // A deletion or a copy acts on the item and the kind chosen: another type shown while the
    // question is open, or while the copy waits for the pending save, changes neither.
    void autreTypePendantLaQuestion_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("supprimer") << u"supprimer"_s;
        QTest::newRow("dupliquer") << u"dupliquer"_s;
    }
    void autreTypePendantLaQuestion()
    {
        QFETCH(QString, action);
        auto e = pret();
        selectionner(*e, u"P6A"_s);
        EtatParametrage *etat = e.get();
        if (action == u"supprimer"_s) {
            pendantQuestion = [etat] { etat->setType(-2); };
            essai::attendre(e->supprimerChoisi());
        } else {
            e->grille().ecrire(0, 0, u"Espèces"_s);
            banc.serveur.panne(panne(u"enregistrer"_s, {}, {}, 0, 300));
            QCoro::Task<> copie = e->dupliquerChoisi();
            e->setType(-2);
            essai::attendre(std::move(copie));
        }
        attendreFile();
        const auto r = envois(action);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].champ(u"code"_s), u"P6A"_s);
        QVERIFY(banc.requetes(u"tl/bloc/app|etat"_s, action).isEmpty());
    }

    // The chevrons run through "all tables" and each table, and beep at either end.
    void chevrons()
    {
        auto e = pret();
        e->changerTable(-1);
        QCOMPARE(bips, 1);
        QList<qint64> vues;
        for (int i = 0; i < e->tables().size(); ++i) {
            e->changerTable(1);
            vues.append(e->table());
        }
        QCOMPARE(vues.size(), e->tables().size());
        QCOMPARE(vues.last(), e->tables().last().no);
        e->changerTable(1);
        QCOMPARE(bips, 2);
    }

    // The requested type is applied once, by the first view.
    void typeDemande()
    {
        DemandesFenetres::demanderType(27);
        auto e = pret();
        QCOMPARE(e->type(), 27);
        QCOMPARE(DemandesFenetres::typeDemande(), std::nullopt);
        QTRY_COMPARE(codes(e->lignes()), (QStringList{u"M1"_s, u"M2"_s, u"MX"_s}));
        auto autre = pret();
        QCOMPARE(autre->type(), 6);
    }

    // An e-mail model's detail, then its record; the default model is a preference per table.
    void modeleMail()
    {
        DemandesFenetres::demanderType(27);
        auto e = pret();
        e->setSelection(u"M1"_s);
        QTRY_VERIFY(e->mail());
        QCOMPARE(e->mail()->objet, u"Votre facture"_s);
        QCOMPARE(e->mailListes().modeles, QStringList{u"Relance"_s});
        QCOMPARE(e->mailDefaut(12), std::nullopt);
        e->setMailDefaut(*e->mail(), true);
        QCOMPARE(Reglages::texte(cleMailDefaut(3, 12)), u"Facture simple"_s);
        e->setMailDefaut(*e->mail(), false);
        QVERIFY(!Reglages::contient(cleMailDefaut(3, 12)));

        e->ouvrir(u"M2"_s);
        QCOMPARE(mailsOuverts.size(), 1);
        QCOMPARE(mailsOuverts[0].code, u"M2"_s);
        QCOMPARE(mailsOuverts[0].societe, 3);
        QVERIFY(mailsOuverts[0].modifiable);
        QCOMPARE(mailsOuverts[0].tables.size(), e->tables().size());
    }

    // The model names of a table are asked once when the table shown changes and the "mail"
    // reply had none; a second model of the same table asks nothing more.
    void modelesMailParTable_data()
    {
        QTest::addColumn<QJsonArray>("modeles");
        QTest::addColumn<int>("demandes");
        QTest::newRow("réponse sans noms") << QJsonArray() << 1;
        QTest::newRow("réponse avec noms") << QJsonArray{u"Relance"_s} << 0;
    }
    void modelesMailParTable()
    {
        QFETCH(QJsonArray, modeles);
        QFETCH(int, demandes);
        QJsonObject listes = banc.serveur.etat(u"parametrageListes"_s).toObject();
        listes.insert(u"modeles"_s, modeles);
        banc.serveur.definir(u"parametrageListes"_s, listes);
        DemandesFenetres::demanderType(27);
        auto e = pret();
        e->setSelection(u"M1"_s);
        QTRY_VERIFY(e->mail() && e->mail()->code == u"M1"_s);
        QTRY_COMPARE(envois(u"mail-modeles"_s).size(), demandes);
        e->setSelection(u"M2"_s);
        QTRY_VERIFY(e->mail() && e->mail()->code == u"M2"_s);
        QCOMPARE(e->mail()->table, qint64(12));
        // A request started now would be logged before the reply of one sent after it.
        (void)essai::attendre(e->chargerModelesMail(0));
        const QList<RequeteRecue> envoyes = envois(u"mail-modeles"_s);
        QCOMPARE(envoyes.size(), demandes + 1);
        QCOMPARE(envoyes.last().champ(u"table"_s), u"0"_s);
    }

    // Templates and reports are listed by the client: generic flag, chosen table, search,
    // sorted with digits as numbers, the default templates marked.
    void lignesLocales()
    {
        const auto modele = [](const char *id, const char *nom, const char *table, bool generique,
                               bool defaut) {
            return QJsonObject{{u"id"_s, QString::fromUtf8(id)}, {u"nom"_s, QString::fromUtf8(nom)},
                               {u"table"_s, QString::fromUtf8(table)}, {u"generique"_s, generique},
                               {u"defaut"_s, defaut}};
        };
        banc.serveur.definir(u"modeles"_s,
                             QJsonArray{modele("T10", "Facture 10", "Factures", false, false),
                                        modele("T2", "Facture 2", "Factures", false, true),
                                        modele("TD", "Devis simple", "Devis", false, false),
                                        modele("TG", "Facture commune", "Factures", true, false)});
        auto e = pret();
        e->setType(-1);
        QTRY_COMPARE(codes(e->lignes()), (QStringList{u"TD"_s, u"T2"_s, u"T10"_s}));
        QCOMPARE(e->lignes()[1].groupe, u"Par défaut"_s);
        QCOMPARE(e->lignes()[1].societe, 3);
        e->setTable(12);
        QCOMPARE(codes(e->lignes()), (QStringList{u"T2"_s, u"T10"_s}));
        e->setFiltre(u" 1 "_s);
        QCOMPARE(codes(e->lignes()), QStringList{u"T10"_s});
        e->setFiltre(QString());
        e->setGeneriques(true);
        QTRY_COMPARE(codes(e->lignes()), QStringList{u"TG"_s});
        QCOMPARE(e->lignes()[0].societe, 0);

        e->setGeneriques(false);
        e->setType(-2);
        QTRY_COMPARE(codes(e->lignes()), (QStringList{u"E-CA"_s, u"E-RF"_s}));
        e->setTable(0);
        QCOMPARE(codes(e->lignes()), (QStringList{u"E-AN"_s, u"E-CA"_s, u"E-RF"_s}));
        QCOMPARE(e->lignes()[0].tableNom, u"Répertoire"_s);
    }

    // A template's copy goes through the template service under a fresh id, named "Copie de",
    // neither generic nor default, and is selected; a report is deleted through its service.
    void modelesEtEtats()
    {
        banc.serveur.definir(
            u"modeles"_s,
            QJsonArray{QJsonObject{{u"id"_s, u"T2"_s}, {u"nom"_s, u"Facture 2"_s},
                                   {u"table"_s, u"Factures"_s}, {u"defaut"_s, true}}});
        auto e = pret();
        e->setType(-1);
        QTRY_VERIFY(e->ligne(u"T2"_s));
        e->setSelection(u"T2"_s);
        essai::attendre(e->dupliquerChoisi());
        const QString etat = u"tl/bloc/app|etat"_s;
        QList<RequeteRecue> copies;
        for (const RequeteRecue &q : banc.requetes(etat))
            if (q.champ(u"action"_s) == u"enregistrer"_s)
                copies.append(q);
        QCOMPARE(copies.size(), 1);
        const RequeteRecue copie = copies.first();
        const QJsonObject envoye = QJsonDocument::fromJson(copie.champ(u"etat"_s).toUtf8()).object();
        QCOMPARE(envoye.value(u"nom"_s).toString(), u"Copie de Facture 2"_s);
        QCOMPARE(envoye.value(u"defaut"_s).toBool(true), false);
        QCOMPARE(envoye.value(u"generique"_s).toBool(true), false);
        const QString id = envoye.value(u"id"_s).toString();
        QCOMPARE(id.size(), 36);
        QCOMPARE(id, id.toUpper());
        QTRY_COMPARE(e->selection(), std::optional(id));

        e->setType(-2);
        QTRY_VERIFY(e->ligne(u"E-CA"_s));
        e->setSelection(u"E-CA"_s);
        banc.serveur.effacerJournal();
        essai::attendre(e->supprimerChoisi());
        QCOMPARE(banc.requetes(etat).first().champ(u"action"_s), u"supprimer"_s);
        QCOMPARE(banc.requetes(etat).first().champ(u"id"_s), u"E-CA"_s);
        QVERIFY(!e->ligne(u"E-CA"_s));
        QCOMPARE(e->selection(), std::nullopt);
    }

    // The table proposed for a new template or report, and the report window's tab and ids.
    void tableProposee_data()
    {
        QTest::addColumn<qint64>("table");
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("proposee");
        QTest::addColumn<QString>("modele");
        QTest::newRow("table choisie") << qint64(2) << u"Répertoire"_s << u"Devis"_s << u"Devis"_s;
        QTest::newRow("onglet Répertoire") << qint64(0) << u"Répertoire"_s << u"Répertoire"_s
                                           << u"Factures"_s;
        QTest::newRow("onglet sans table") << qint64(0) << u"Inconnu"_s << QString() << u"Factures"_s;
    }
    void tableProposee()
    {
        QFETCH(qint64, table);
        QFETCH(QString, onglet);
        QFETCH(QString, proposee);
        QFETCH(QString, modele);
        auto e = pret();
        gestion.setOngletActif(onglet);
        e->setTable(table);
        QCOMPARE(e->tableParDefaut().value_or(QString()), proposee);
        QCOMPARE(e->tableNouveauModele(), modele);
    }

    void fenetreEtat()
    {
        auto e = pret();
        gestion.setOngletActif(u"Répertoire"_s);
        const FenetreEtat ailleurs = e->fenetreEtat(u"Factures"_s, u"E-CA"_s);
        QCOMPARE(ailleurs.onglet, u"Factures"_s);
        QVERIFY(ailleurs.ids.isEmpty());
        QCOMPARE(ailleurs.id, std::optional(u"E-CA"_s));
        const FenetreEtat ici = e->fenetreEtat(u"Répertoire"_s, std::nullopt);
        QCOMPARE(ici.onglet, u"Répertoire"_s);
        QCOMPARE(ici.id, std::nullopt);
    }

    // A late detail of the item left never replaces the newer one's.
    void detailTardif()
    {
        auto e = pret();
        banc.serveur.panne(panne(u"detail"_s, {}, {}, 0, 600));
        e->setSelection(u"P6A"_s);
        QTRY_COMPARE(envois(u"detail"_s).size(), 1);
        e->setSelection(u"P6B"_s);
        QTRY_VERIFY(e->detail() && e->detail()->code == u"P6B"_s);
        QTest::qWait(800);
        QCOMPARE(e->detail()->code, u"P6B"_s);
        QCOMPARE(e->grilleCode(), std::optional(u"P6B"_s));
    }

    // One expired session: one silent re-login, the list asked again once.
    void reconnexion()
    {
        auto e = pret();
        banc.serveur.effacerJournal();
        banc.serveur.panne(panne(u"liste"_s, {}, u"session"_s));
        essai::attendre(e->chargerListe());
        QCOMPARE(envois(u"liste"_s).size(), 2);
        QCOMPARE(banc.nombre(BancApp::pointLogin), 1);
        QCOMPARE(e->erreur(), std::nullopt);
    }
};

TAVOREL_ESSAI_MAIN_IHM(TestEtatParametrage)
#include "tst_EtatParametrage.moc"
