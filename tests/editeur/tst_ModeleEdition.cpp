#include "Attente.h"
#include "BancApp.h"
#include "BoiteMessage.h"
#include "CaptureFenetre.h"
#include "EnvironnementEssai.h"

#include "commun/BoutonAvecHover.h"
#include "commun/IndicateurActivite.h"
#include "editeur/InspecteurModele.h"
#include "editeur/ModeleEdition.h"
#include "editeur/ModeleWindow.h"
#include "editeur/PageModele.h"
#include "editeur/PanneauAjout.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "session/AuthViewModel.h"

#include "EtatService.h"
#include "ModeleService.h"

#include <QBuffer>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString pointEtat = u"tl/bloc/app|etat"_s;

QJsonObject modele(const QString &id, const QString &nom, bool defaut, bool generique = false)
{
    ModeleDoc m = ModeleDoc::nouveau(u"Factures"_s);
    m.id = id;
    m.nom = nom;
    m.defaut = defaut;
    m.generique = generique;
    ElementModele t = ElementModele::nouveau(ElementModele::Genre::texte, ElementModele::Bande::enteteP1);
    t.id = id + u"-t"_s;
    t.texte = u"Facture «Numéro»"_s;
    m.elements = {t};
    return m.versJSON();
}

QJsonObject champ(const QString &nom, const QString &lien = {})
{
    QJsonObject c{{u"nom"_s, nom}, {u"genre"_s, u"texte"_s}};
    if (!lien.isEmpty())
        c.insert(u"lien"_s, QJsonObject{{u"table"_s, lien}, {u"champ"_s, u"Id"_s}});
    return c;
}

QJsonObject facture(qint64 id, const QString &numero)
{
    return {{u"Id"_s, id}, {u"Numéro"_s, numero}, {u"Date"_s, u"2026-12-1%1"_s.arg(id % 10)},
            {u"Id Client"_s, 101}};
}

Panne panne(const QString &action, const QString &erreur, int delaiMs = 0)
{
    Panne p;
    p.point = pointEtat;
    p.action = action;
    p.erreur = erreur;
    p.delaiMs = delaiMs;
    return p;
}

} // namespace

// The editor's state against the test server, its log read back: opening, trees, preview
// records and data, saving while edits go on, copy, delete, default switch, preview, and the
// window's company kept after a switch.
class tst_ModeleEdition : public QObject
{
    Q_OBJECT

    BancApp banc;
    std::unique_ptr<AuthViewModel> auth;
    QList<QByteArray> pdfs;
    bool confirmer = true;

    ModeleEdition::Environnement environnement()
    {
        ModeleEdition::Environnement e;
        e.origine = OrigineFiche::courante(*auth);
        e.monnaie = [] { return FormatMonnaie::parDefaut(); };
        e.confirmerSuppression = [this](QString) -> QCoro::Task<bool> { co_return confirmer; };
        e.ouvrirPDF = [this](const QByteArray &pdf, const QString &, const QString &) { pdfs.append(pdf); };
        e.delaiDonneesMs = 20;
        return e;
    }

    std::unique_ptr<ModeleEdition> ouvrir(std::optional<QString> id, bool vierge = false)
    {
        auto e = std::make_unique<ModeleEdition>(
            FenetreModele{QUuid::createUuid(), u"Factures"_s, std::move(id), vierge}, environnement());
        if (!essai::attendre(e->ouvrir()).reussi())
            return nullptr;
        return e;
    }

    QStringList actions(const QString &action = {}) const
    {
        QStringList r;
        for (const RequeteRecue &q : banc.requetes(pointEtat))
            if (action.isEmpty() || q.champ(u"action"_s) == action)
                r.append(q.champ(u"action"_s) == u"champs"_s ? u"champs "_s + q.champ(u"table"_s)
                                                             : q.champ(u"action"_s));
        return r;
    }

    // The templates saved, each as its name and "+" or "-" for its default flag.
    QStringList enregistres() const
    {
        QStringList r;
        for (const RequeteRecue &q : envois(u"enregistrer"_s)) {
            const QJsonObject m = QJsonDocument::fromJson(q.champ(u"etat"_s).toUtf8()).object();
            r.append(m[u"nom"_s].toString() + (m[u"defaut"_s].toBool() ? u"+"_s : u"-"_s));
        }
        return r;
    }

    QList<RequeteRecue> envois(const QString &action) const
    {
        QList<RequeteRecue> r;
        for (const RequeteRecue &q : banc.requetes(pointEtat))
            if (q.champ(u"action"_s) == action)
                r.append(q);
        return r;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }
    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(false));
        auth = std::make_unique<AuthViewModel>();
        auth->setServeur(banc.serveur.adresse());
        auth->choisirSociete({3, u"Atelier Durand"_s});
        banc.serveur.definir(u"modeles"_s, QJsonArray{modele(u"A"_s, u"Facture A"_s, true),
                                                      modele(u"B"_s, u"Facture B"_s, false),
                                                      modele(u"C"_s, u"Commune"_s, true, true)});
        // Three links, two of them to one table.
        banc.serveur.definir(u"champsEtats"_s, QJsonObject{
            {u"Factures"_s, QJsonObject{{u"champs"_s, QJsonArray{champ(u"Numéro"_s), champ(u"Id Client"_s, u"Répertoire"_s),
                                                                 champ(u"Id Livré"_s, u"Répertoire"_s), champ(u"Id Projet"_s, u"Projets"_s)}}}}});
        banc.serveur.definir(u"logoSociete"_s, QJsonObject{{u"nom"_s, u"Atelier Durand"_s},
                                                            {u"champs"_s, QJsonObject{{u"Ville"_s, u"Lyon"_s}}}});
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        fiches.insert(u"Factures"_s, QJsonArray{facture(11, u"F11"_s), facture(12, u"F12"_s), facture(13, u"F13"_s)});
        banc.serveur.definir(u"fiches"_s, fiches);
        banc.serveur.effacerJournal();
        pdfs.clear();
        confirmer = true;
    }

    void ouvrirUnModeleStocke()
    {
        auto e = ouvrir(u"A"_s);
        QVERIFY(e);
        QCOMPARE(e->modele().nom, u"Facture A"_s);
        QCOMPARE(e->enregistre(), e->modele());
        QVERIFY(!e->estModifie() && e->pret() && !e->erreur());
        QCOMPARE(actions().mid(0, 7),
                 (QStringList{u"liste"_s, u"logo"_s, u"champs Factures"_s, u"champs Répertoire"_s,
                              u"champs Projets"_s, u"champs Lignes Factures"_s, u"donnees"_s}));
        QCOMPARE(e->fiches().size(), 3);
        QCOMPARE(e->ficheId(), e->fiches().first().first);
        QVERIFY(e->societeDonnees().has_value());
        QTRY_VERIFY(e->donnees().has_value());
        QCOMPARE(e->donnees()->texteValeur(u"Numéro"_s).isEmpty(), false);
        for (const RequeteRecue &q : banc.requetes(pointEtat))
            QCOMPARE(q.champ(u"societe"_s), u"3"_s);
    }

    // Opening a template in its window asks the fields of each table once, whichever parts of
    // the window (the trees of the page and of the lines, the inspector) read them.
    void champsDemandesUneFoisParTable()
    {
        // The field lists kept by an earlier case would answer without any request.
        EtatService::shared().viderCaches();
        auto w = std::make_unique<ModeleWindow>(
            FenetreModele{QUuid::createUuid(), u"Factures"_s, u"A"_s, false}, environnement());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QTRY_VERIFY(w->edition().pret() && w->edition().modele().nom == u"Facture A"_s);
        QTRY_VERIFY(actions(u"champs"_s).contains(u"champs Factures"_s) &&
                    actions(u"champs"_s).contains(u"champs Lignes Factures"_s));
        BancApp::laisserFinir();
        const QStringList champs = actions(u"champs"_s);
        QCOMPARE(QSet<QString>(champs.cbegin(), champs.cend()).size(), champs.size());
    }

    // An id the list lacks says so and edits a new template; without an id, the table's
    // default is copied under a new id.
    void ouvrirSansModeleStocke()
    {
        auto absent = ouvrir(u"absent"_s);
        QVERIFY(absent);
        QCOMPARE(absent->erreur(), u"Modèle introuvable"_s);
        QCOMPARE(absent->modele().nom, u"Nouveau modèle"_s);
        QVERIFY(!absent->enregistre() && !absent->estModifie() && absent->pret());
        QVERIFY(absent->modele().elements.isEmpty());

        auto nouveau = ouvrir(std::nullopt);
        QVERIFY(nouveau);
        QVERIFY(nouveau->modele().id != u"A"_s);
        QCOMPARE(nouveau->modele().elements.size(), 1);
        QVERIFY(!nouveau->enregistre() && !nouveau->modele().defaut);
        QVERIFY(nouveau->enregistrable());
        auto vierge = ouvrir(std::nullopt, true);
        QVERIFY(vierge->modele().elements.isEmpty());
    }

    // While the chosen template loads, the standard one shown is nobody's: its name is
    // read-only, the save, "Modèle par défaut" and "Dupliquer" are off and send nothing, even
    // asked directly, so no placeholder is stored and no default loses its flag. Once the
    // template is installed they act on it.
    void actionsAvantInstallation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("ensuite");
        QTest::newRow("enregistrer") << u"enregistrer"_s << QStringList{u"Facture B2-"_s};
        QTest::newRow("dupliquer") << u"dupliquer"_s << QStringList{u"Copie de Facture B-"_s};
        QTest::newRow("défaut") << u"defaut"_s << QStringList{u"Facture B+"_s, u"Facture A-"_s};
    }
    void actionsAvantInstallation()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, ensuite);
        banc.serveur.panne(panne(u"liste"_s, {}, 800));
        auto w = std::make_unique<ModeleWindow>(
            FenetreModele{QUuid::createUuid(), u"Factures"_s, u"B"_s, false}, environnement());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1400, 900);
        w->show();
        ModeleEdition &e = w->edition();
        auto *nom = w->findChild<QLineEdit *>(u"nom"_s);
        auto *defaut = w->findChild<QCheckBox *>(u"defaut"_s);
        QAction *dupliquer = nullptr;
        for (QAction *a : w->findChild<QToolButton *>(u"actions"_s)->menu()->actions())
            if (a->text() == u"Dupliquer"_s)
                dupliquer = a;
        QVERIFY(nom && defaut && dupliquer);
        const auto agir = [&] {
            if (action == u"enregistrer"_s) {
                nom->selectAll();
                QTest::keyClicks(nom, u"Facture B2"_s);
                QTest::mouseClick(w->barre()->boutonEnregistrer(), Qt::LeftButton);
                (void)essai::attendre(e.enregistrer(false, false));
            } else if (action == u"dupliquer"_s) {
                dupliquer->trigger();
                (void)essai::attendre(e.enregistrer(true, false));
            } else {
                defaut->click();
                (void)essai::attendre(e.basculerDefaut(true));
            }
        };

        QVERIFY(!e.pret());
        QVERIFY(nom->isReadOnly());
        QVERIFY(!defaut->isEnabled() && !dupliquer->isEnabled());
        QVERIFY(!w->barre()->boutonEnregistrer()->isEnabled());
        if (action == u"enregistrer"_s)
            QVERIFY(!essai::capturer(w.get(), u"modele-chargement"_s).isEmpty());
        agir();
        QTRY_VERIFY(e.pret());
        QCOMPARE(envois(u"enregistrer"_s).size(), 0);
        QCOMPARE(e.modele().nom, u"Facture B"_s);
        QVERIFY(!e.estModifie());
        const QJsonArray stockes = banc.serveur.etat(u"modeles"_s).toArray();
        QCOMPARE(stockes.size(), 3);
        QVERIFY(stockes.at(0)[u"defaut"_s].toBool());

        // Installed: the same gestures act on the template, once each.
        QVERIFY(!nom->isReadOnly());
        QVERIFY(defaut->isEnabled() && dupliquer->isEnabled());
        if (action == u"enregistrer"_s) {
            nom->selectAll();
            QTest::keyClicks(nom, u"Facture B2"_s);
            QTest::mouseClick(w->barre()->boutonEnregistrer(), Qt::LeftButton);
        } else if (action == u"dupliquer"_s) {
            dupliquer->trigger();
        } else {
            defaut->click();
        }
        QTRY_VERIFY(!e.travail());
        QCOMPARE(enregistres(), ensuite);
        QVERIFY(!e.estModifie());
    }

    // A save on its way keeps the window: closing is refused without a question, the name
    // stays as sent, and the save is kept to its end (quitting waits for it); then it closes.
    void fermerPendantUnEnregistrement()
    {
        QPointer<ModeleWindow> w = new ModeleWindow(
            FenetreModele{QUuid::createUuid(), u"Factures"_s, u"B"_s, false}, environnement());
        w->resize(1400, 900);
        w->show();
        QTRY_VERIFY(w->edition().disponible());
        auto *nom = w->findChild<QLineEdit *>(u"nom"_s);
        nom->selectAll();
        QTest::keyClicks(nom, u"Facture B2"_s);
        banc.serveur.panne(panne(u"enregistrer"_s, {}, 600));
        QTest::mouseClick(w->barre()->boutonEnregistrer(), Qt::LeftButton);
        QVERIFY(EnregistrementsEnVol::shared().occupe(&w->edition()));
        QVERIFY(nom->isReadOnly());
        // The page takes its clicks and keys itself: it is off with the palette and the
        // inspector.
        QVERIFY(!w->page()->isEnabled() && !w->panneau()->isEnabled() &&
                !w->inspecteur()->isEnabled());
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(!essai::boiteOuverte());
        QVERIFY(w && w->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!w, 10000);
        QVERIFY(!EnregistrementsEnVol::shared().occupe());
        QCOMPARE(enregistres(), QStringList{u"Facture B2-"_s});
        QCOMPARE(banc.serveur.etat(u"modeles"_s).toArray().at(1)[u"nom"_s].toString(),
                 u"Facture B2"_s);
    }

    void enregistrer()
    {
        auto e = ouvrir(u"B"_s);
        QSignalSpy fermeture(e.get(), &ModeleEdition::fermetureDemandee);
        e->modifier([](ModeleDoc &m) { m.nom = u"Facture B2"_s; });
        QVERIFY(e->estModifie());
        QVERIFY(essai::attendre(e->enregistrer(false, true)).reussi());
        QCOMPARE(fermeture.size(), 1);
        QCOMPARE(e->enregistre()->nom, u"Facture B2"_s);
        QVERIFY(!e->estModifie());
        const auto envoi = envois(u"enregistrer"_s);
        QCOMPARE(envoi.size(), 1);
        QCOMPARE(envoi.first().champ(u"genre"_s), u"modele"_s);
        QCOMPARE(QJsonDocument::fromJson(envoi.first().champ(u"etat"_s).toUtf8())[u"nom"_s].toString(), u"Facture B2"_s);

        // A failure keeps the edits and says why.
        banc.serveur.panne(panne(u"enregistrer"_s, u"Modèle verrouillé par un autre poste."_s));
        e->modifier([](ModeleDoc &m) { m.nom = u"Facture B3"_s; });
        QVERIFY(essai::attendre(e->enregistrer(false, true)).reussi());
        QCOMPARE(fermeture.size(), 1);
        QCOMPARE(e->erreur(), u"Modèle verrouillé par un autre poste."_s);
        QCOMPARE(e->modele().nom, u"Facture B3"_s);
        QVERIFY(!e->travail());
        // The preview's data arriving afterwards leaves the save's message where it is.
        e->choisirFiche(12);
        QTRY_COMPARE(e->donnees() ? e->donnees()->texteValeur(u"Numéro"_s) : QString(), u"F12"_s);
        QCOMPARE(e->erreur(), u"Modèle verrouillé par un autre poste."_s);
    }

    // Edits made while the save runs stay, still to save; save-and-close does not close.
    void enregistrerPendantUneModification()
    {
        auto e = ouvrir(u"B"_s);
        QSignalSpy fermeture(e.get(), &ModeleEdition::fermetureDemandee);
        e->modifier([](ModeleDoc &m) { m.nom = u"Envoyé"_s; });
        banc.serveur.panne(panne(u"enregistrer"_s, {}, 400));
        auto tache = e->enregistrer(false, true);
        QTRY_COMPARE(envois(u"enregistrer"_s).size(), 1);
        e->modifier([](ModeleDoc &m) { m.nom = u"Tapé pendant l'envoi"_s; });
        QVERIFY(essai::attendre(std::move(tache)).reussi());
        QCOMPARE(e->modele().nom, u"Tapé pendant l'envoi"_s);
        QCOMPARE(e->enregistre()->nom, u"Envoyé"_s);
        QVERIFY(e->estModifie());
        QCOMPARE(fermeture.size(), 0);

        // A copy sent while editing: the window edits the copy, edits kept.
        banc.serveur.panne(panne(u"enregistrer"_s, {}, 400));
        auto copie = e->enregistrer(true, false);
        QTRY_COMPARE(envois(u"enregistrer"_s).size(), 2);
        e->modifier([](ModeleDoc &m) { m.marge = 12; });
        QVERIFY(essai::attendre(std::move(copie)).reussi());
        QVERIFY(e->modele().id != u"B"_s);
        QCOMPARE(e->modele().id, e->enregistre()->id);
        QVERIFY(e->modele().nom.startsWith(u"Copie de "_s));
        QCOMPARE(e->modele().marge, 12.0);
        QVERIFY(e->estModifie());
    }

    void dupliquerLeModeleParDefaut()
    {
        auto e = ouvrir(u"A"_s);
        QVERIFY(essai::attendre(e->enregistrer(true, false)).reussi());
        QCOMPARE(e->modele().nom, u"Copie de Facture A"_s);
        QVERIFY(!e->modele().defaut && !e->estModifie());
        const QJsonArray stockes = banc.serveur.etat(u"modeles"_s).toArray();
        QCOMPARE(stockes.size(), 4);
        QCOMPARE(stockes.at(0)[u"defaut"_s].toBool(), true);
        QCOMPARE(stockes.at(0)[u"nom"_s].toString(), u"Facture A"_s);
    }

    // Deleting decides from what this window saved, not from the shared list.
    void supprimer()
    {
        auto e = ouvrir(u"B"_s);
        QSignalSpy fermeture(e.get(), &ModeleEdition::fermetureDemandee);
        // The shared list, read again, no longer has it (another window deleted it meanwhile).
        banc.serveur.definir(u"modeles"_s, QJsonArray{modele(u"A"_s, u"Facture A"_s, true)});
        essai::client::oublierLectures();
        QVERIFY(essai::attendre(ModeleService::shared().charger(3, true)).reussi());
        QCOMPARE(ModeleService::shared().modeles().size(), 1);
        banc.serveur.panne(panne(u"supprimer"_s, u"Suppression refusée par le serveur."_s));
        QVERIFY(essai::attendre(e->supprimerModele()).reussi());
        QCOMPARE(envois(u"supprimer"_s).size(), 1);
        QCOMPARE(e->erreur(), u"Suppression refusée par le serveur."_s);
        QCOMPARE(fermeture.size(), 0);
        QVERIFY(essai::attendre(e->supprimerModele()).reussi());
        QCOMPARE(envois(u"supprimer"_s).size(), 2);
        QCOMPARE(envois(u"supprimer"_s).last().champ(u"id"_s), u"B"_s);
        QCOMPARE(fermeture.size(), 1);
        QVERIFY(!e->estModifie());

        // Never saved: asked, nothing sent, closed.
        auto nouveau = ouvrir(std::nullopt);
        QSignalSpy fermetureNouveau(nouveau.get(), &ModeleEdition::fermetureDemandee);
        QVERIFY(essai::attendre(nouveau->supprimerModele()).reussi());
        QCOMPARE(envois(u"supprimer"_s).size(), 2);
        QCOMPARE(fermetureNouveau.size(), 1);
    }

    // While a save runs, neither a copy nor a deletion starts.
    void rienPendantUnEnregistrement()
    {
        auto e = ouvrir(u"B"_s);
        banc.serveur.panne(panne(u"enregistrer"_s, {}, 300));
        auto tache = e->enregistrer(false, false);
        QVERIFY(e->travail());
        QVERIFY(!e->enregistrable());
        QVERIFY(essai::attendre(e->supprimerModele()).reussi());
        auto copie = e->enregistrer(true, false);
        QVERIFY(essai::attendre(std::move(tache)).reussi());
        QVERIFY(essai::attendre(std::move(copie)).reussi());
        QCOMPARE(envois(u"enregistrer"_s).size(), 1);
        QCOMPARE(envois(u"supprimer"_s).size(), 0);
        QVERIFY(!e->travail());
    }

    // Only the current record's reply installs; no record, no data.
    void donneesDuDernierChoix()
    {
        auto e = ouvrir(u"A"_s);
        QTRY_VERIFY(e->donnees().has_value());
        QCOMPARE(e->ficheId(), 13);
        QCOMPARE(e->donnees()->texteValeur(u"Numéro"_s), u"F13"_s);
        const qsizetype avant = envois(u"donnees"_s).size();
        banc.serveur.panne(panne(u"donnees"_s, {}, 600));
        e->choisirFiche(12);
        QTRY_VERIFY(envois(u"donnees"_s).size() > avant);
        e->choisirFiche(11);
        QTRY_COMPARE(e->donnees()->texteValeur(u"Numéro"_s), u"F11"_s);
        // The slow reply for the record left behind comes after, and is dropped.
        QTest::qWait(800);
        QCOMPARE(e->donnees()->texteValeur(u"Numéro"_s), u"F11"_s);
        e->choisirFiche(0);
        QVERIFY(!e->donnees());
    }

    // After a switch to another company nothing is sent and the edits stay; back, it goes to
    // the window's company.
    void societeQuittee()
    {
        auto e = ouvrir(u"B"_s);
        e->modifier([](ModeleDoc &m) { m.nom = u"Gardé"_s; });
        auth->choisirSociete({5, u"Durand Négoce"_s});
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(e->enregistrer(false, true)).reussi());
        QVERIFY(essai::attendre(e->basculerDefaut(true)).reussi());
        QVERIFY(essai::attendre(e->supprimerModele()).reussi());
        QVERIFY(essai::attendre(e->apercuPDF()).reussi());
        QVERIFY(banc.requetes(pointEtat).isEmpty());
        QCOMPARE(e->erreur(), ModeleEdition::texteSocieteChangee);
        QCOMPARE(e->modele().nom, u"Gardé"_s);
        auth->choisirSociete({3, u"Atelier Durand"_s});
        QVERIFY(essai::attendre(e->enregistrer(false, false)).reussi());
        QCOMPARE(envois(u"enregistrer"_s).size(), 1);
        QCOMPARE(envois(u"enregistrer"_s).first().champ(u"societe"_s), u"3"_s);
        QVERIFY(!e->erreur());
    }

    // One default per table and scope: this one saved first, then the others of its scope
    // without the flag, in list order; the shared default keeps its flag.
    void basculerDefaut()
    {
        banc.serveur.definir(u"modeles"_s, QJsonArray{modele(u"A"_s, u"A"_s, true), modele(u"B"_s, u"B"_s, false),
                                                      modele(u"C"_s, u"C"_s, true, true), modele(u"D"_s, u"D"_s, true)});
        auto e = ouvrir(u"B"_s);
        e->modifier([](ModeleDoc &m) { m.nom = u"B renommé"_s; });
        // A failure mid-way stops there and keeps the box as it was.
        banc.serveur.panne(panne(u"enregistrer"_s, u"Refus du serveur."_s));
        QVERIFY(essai::attendre(e->basculerDefaut(true)).reussi());
        QVERIFY(!e->modele().defaut && !e->travail());
        QCOMPARE(e->erreur(), u"Refus du serveur."_s);
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(e->basculerDefaut(true)).reussi());
        QStringList ids;
        for (const RequeteRecue &q : envois(u"enregistrer"_s)) {
            const QJsonObject m = QJsonDocument::fromJson(q.champ(u"etat"_s).toUtf8()).object();
            ids.append(m[u"id"_s].toString() + (m[u"defaut"_s].toBool() ? u"+"_s : u"-"_s));
        }
        QCOMPARE(ids, (QStringList{u"B+"_s, u"A-"_s, u"D-"_s}));
        QVERIFY(e->modele().defaut && !e->estModifie());
        QCOMPARE(e->modele().nom, u"B renommé"_s);
        QVERIFY(!e->erreur());
    }

    // The preview prints the edited template (landscape here) on a fresh fetch of the record.
    void apercu()
    {
        auto e = ouvrir(u"A"_s);
        // The opening's own read of the data has landed: the failure set below is met by the
        // preview's read, not by that one arriving late.
        QTRY_VERIFY(e->donnees().has_value());
        e->modifier([](ModeleDoc &m) { m.paysage = true; });
        QVERIFY(essai::attendre(e->apercuPDF()).reussi());
        QCOMPARE(pdfs.size(), 1);
        QBuffer tampon(&pdfs.first());
        tampon.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&tampon);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(qRound(doc.pagePointSize(0).width()), 842);
        QCOMPARE(qRound(doc.pagePointSize(0).height()), 595);
        QVERIFY(!e->travail());
        banc.serveur.panne(panne(u"donnees"_s, u"Fiche illisible."_s));
        QVERIFY(essai::attendre(e->apercuPDF()).reussi());
        QCOMPARE(pdfs.size(), 1);
        QCOMPARE(e->erreur(), u"Fiche illisible."_s);
    }

    // In its window, a template never stored offers its save as it stands. While its preview
    // is being made the save, the preview and the actions wait for it (the save's wheel turns)
    // and a close is refused without a question, the template still taking edits; then they
    // come back.
    void apercuDansLaFenetre()
    {
        auto w = std::make_unique<ModeleWindow>(
            FenetreModele{QUuid::createUuid(), u"Factures"_s, std::nullopt, false},
            environnement());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1400, 900);
        w->show();
        ModeleEdition &e = w->edition();
        QTRY_VERIFY(e.disponible() && e.donnees().has_value());
        BoutonAvecHover *enregistrer = w->barre()->boutonEnregistrer();
        auto *apercu = w->findChild<QToolButton *>(u"apercuPDF"_s);
        auto *actions = w->findChild<QToolButton *>(u"actions"_s);
        auto *nom = w->findChild<QLineEdit *>(u"nom"_s);
        QVERIFY(apercu && actions && nom);
        QVERIFY(!e.estModifie() && !e.enregistre());
        QVERIFY(enregistrer->isEnabled() && apercu->isEnabled() && actions->isEnabled());

        banc.serveur.panne(panne(u"donnees"_s, {}, essai::delaiEchelle(600)));
        QTest::mouseClick(apercu, Qt::LeftButton);
        QVERIFY(e.travail());
        QVERIFY(!enregistrer->isEnabled() && !apercu->isEnabled() && !actions->isEnabled());
        QVERIFY(w->barre()->indicateur()->isVisibleTo(w.get()));
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(!essai::boiteOuverte());
        QVERIFY(w->isVisible());
        QVERIFY(!nom->isReadOnly() && w->page()->isEnabled());

        QTRY_VERIFY_WITH_TIMEOUT(!e.travail(), essai::delaiEchelle(10000));
        QCOMPARE(pdfs.size(), 1);
        QVERIFY(w->isVisible());
        QVERIFY(enregistrer->isEnabled() && apercu->isEnabled() && actions->isEnabled());
        QVERIFY(!w->barre()->indicateur()->isVisibleTo(w.get()));
    }

    // The preview draws the template its data were read for: an edit made while they come
    // (the page turned landscape) waits for the next preview.
    void apercuPendantUneEdition()
    {
        auto e = ouvrir(u"A"_s);
        QTRY_VERIFY(e->donnees().has_value());
        const qsizetype avant = envois(u"donnees"_s).size();
        banc.serveur.panne(panne(u"donnees"_s, {}, essai::delaiEchelle(500)));
        auto resultat = std::make_shared<essai::Resultat<void>>();
        auto tache = essai::detail::enveloppe<void>(e->apercuPDF(), resultat);
        QTRY_VERIFY(envois(u"donnees"_s).size() > avant);
        QVERIFY(!resultat->fini);
        e->modifier([](ModeleDoc &m) { m.paysage = true; });
        QTRY_VERIFY_WITH_TIMEOUT(resultat->fini, essai::delaiEchelle(10000));
        QCOMPARE(pdfs.size(), 1);
        QBuffer tampon(&pdfs.first());
        tampon.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&tampon);
        QCOMPARE(qRound(doc.pagePointSize(0).width()), 595);
        QVERIFY(e->modele().paysage);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ModeleEdition)
#include "tst_ModeleEdition.moc"
