#include "FichesEnCours.h"
#include "ParcoursApp.h"

#include "Attente.h"
#include "BancApp.h"
#include "BoiteMessage.h"
#include "ModeleService.h"
#include "SessionCourante.h"

#include "app/GestionCommands.h"
#include "app/Sortie.h"
#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "documents/CreationDocument.h"
#include "documents/DevisWindow.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "lignes/ConversionView.h"
#include "lignes/LigneDevisEditeur.h"
#include "lignes/LigneDevisFenetre.h"
#include "lignes/LigneDevisForm.h"
#include "lignes/LignesEtat.h"
#include "lignes/LignesView.h"
#include "session/GestionState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkReply>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace FichesEnCoursDocuments_ns {

using namespace Qt::StringLiterals;

namespace {

// Typed over the field's text, accents included (keyClicks takes ASCII only): nothing goes in
// while the field is read-only.
void taper(QLineEdit *champ, const QString &texte)
{
    if (!champ)
        return;
    champ->selectAll();
    QTest::sendKeyEvent(QTest::Press, champ, Qt::Key_unknown, texte, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, champ, Qt::Key_unknown, texte, Qt::NoModifier);
}

DevisWindow *document(QWidget *w)
{
    return qobject_cast<DevisWindow *>(w);
}

QLineEdit *titre(QWidget *w)
{
    return w ? w->findChild<QLineEdit *>(u"titre"_s) : nullptr;
}

// An order has no title: its client's reference is edited instead.
QLineEdit *reference(QWidget *w)
{
    return w ? w->findChild<QLineEdit *>(u"reference"_s) : nullptr;
}

LigneDevisFenetre *ligne(QWidget *w)
{
    return qobject_cast<LigneDevisFenetre *>(w);
}

QLineEdit *intervenant(QWidget *w)
{
    LigneDevisFenetre *f = ligne(w);
    return f && f->formulaire() ? f->formulaire()->champ(LigneDevisEditeur::Champ::intervenant)
                                : nullptr;
}

std::optional<qint64> idDemande(const RequeteRecue &q)
{
    bool ok = false;
    const qint64 id = q.champ(u"id"_s).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

bool enregistrementDePage(const RequeteRecue &q)
{
    return q.champ(u"phase"_s) == u"page-enregistrer"_s;
}

// A document window of `table` on `id`, followed by `suivant` in its list.
QWidget *ouvrirDocument(const QString &table, qint64 id, qint64 suivant)
{
    auto *w = document(RegistreFenetres::shared().ouvrir(FenetreDevis{id, std::nullopt, table}));
    if (w && w->saisie().environnement().gestion)
        w->saisie().environnement().gestion->definirIdsAffiches(table, {id, suivant});
    return w;
}

void sauver(QWidget *w)
{
    if (DevisWindow *f = document(w))
        f->barre()->boutonEnregistrer()->click();
}

void avancer(QWidget *w)
{
    if (DevisWindow *f = document(w))
        f->barre()->boutonNavigation(Commande::ficheSuivante)->click();
}

// The toolbar's actions besides save and moves.
QList<QWidget *> actionsDocument(QWidget *w)
{
    QList<QWidget *> r;
    for (const QString &nom : {u"apercu"_s, u"imprimer"_s, u"mail"_s, u"convertir"_s})
        if (auto *b = w->findChild<QToolButton *>(nom))
            r.append(b);
    return r;
}

// "Nouveau règlement" confirmed with the amount it proposes.
void regler(QWidget *w)
{
    DevisWindow *f = document(w);
    if (!f)
        return;
    f->nouveauReglement();
    if (auto *dialogue = f->findChild<QDialog *>(u"dialogueReglement"_s))
        dialogue->accept();
}

// A new quote created from the document window's company, once its draft is shown.
DevisWindow *nouveauDocument(QWidget *w, bool attendre)
{
    DevisWindow *f = document(w);
    if (!f || !f->saisie().environnement().store)
        return nullptr;
    const Origine origine = f->saisie().origine().valeur();
    if (!CreationDocument::lancer(*f->saisie().environnement().store, origine,
                                  RegistreFenetres::shared(), u"Devis"_s))
        return nullptr;
    DevisWindow *nouveau = nullptr;
    for (QWidget *o : RegistreFenetres::shared().fenetres<FenetreDevis>())
        if (DevisWindow *d = document(o); d && d->saisie().fenetre().id <= 0)
            nouveau = d;
    if (nouveau && attendre &&
        !essai::attendreQue([nouveau] { return nouveau->saisie().disponible(); }, 15000))
        return nullptr;
    return nouveau;
}

// The quote 801, followed by 701 in the "Devis" list, its title edited; the
// toolbar saves (then closes) and goes to the next quote. Orders, deliveries,
// invoices and purchases are the same window and save.
const bool devisInscrit = essai::inscrire(FicheEssai{
    u"devis"_s,
    []() -> QWidget * {
        auto *w = document(
            RegistreFenetres::shared().ouvrir(FenetreDevis{801, std::nullopt, u"Devis"_s}));
        if (w && w->saisie().environnement().gestion)
            w->saisie().environnement().gestion->definirIdsAffiches(u"Devis"_s, {801, 701});
        return w;
    },
    [](QWidget *w) { return document(w) && document(w)->saisie().disponible(); },
    [](QWidget *w) {
        const auto l = document(w) ? document(w)->saisie().ligneDocument() : std::nullopt;
        return l ? l->id() : qint64(0);
    },
    [](QWidget *w, const QString &texte) { taper(titre(w), texte); },
    [](QWidget *w, const QString &texte) { return titre(w) && titre(w)->text() == texte; },
    [](QWidget *w) {
        if (DevisWindow *f = document(w))
            f->barre()->boutonEnregistrer()->click();
    },
    [](QWidget *w) {
        if (DevisWindow *f = document(w))
            f->barre()->boutonNavigation(Commande::ficheSuivante)->click();
    },
    u"tl/bloc/app|devis"_s,
    QString(),
    u"tl/bloc/app|page"_s,
    QString(),
    idDemande,
    [](const RequeteRecue &q, const QString &texte) {
        return enregistrementDePage(q) && q.champ(u"Titre"_s) == texte;
    },
    enregistrementDePage,
    titre,
    actionsDocument,
    {},
    {},
    // A template of this computer for quotes: "Aperçu" has a default choice from the start.
    []() -> std::function<void()> {
        ModeleDoc modele = ModeleService::shared().nouveauModele(u"Devis"_s);
        modele.nom = u"Devis atelier"_s;
        const std::optional<Origine> origine = SessionCourante::shared().origine();
        if (!origine ||
            !essai::attendre(ModeleService::shared().enregistrer(*origine, modele)).reussi())
            return {};
        return [origine] {
            for (const ModeleDoc &m : ModeleService::shared().modeles())
                if (m.nom == u"Devis atelier"_s)
                    (void)essai::attendre(ModeleService::shared().supprimer(*origine, m.id));
        };
    },
});

// A sale or purchase document of `table` on `id`, followed by `suivant` in its list: `champ`
// edited, sent as the column `colonne`.
FicheEssai documentDe(const QString &nom, const QString &table, qint64 id, qint64 suivant,
                      QLineEdit *(*champ)(QWidget *), const QString &colonne)
{
    FicheEssai f;
    f.nom = nom;
    f.ouvrir = [table, id, suivant] { return ouvrirDocument(table, id, suivant); };
    f.pret = [](QWidget *w) { return document(w) && document(w)->saisie().disponible(); };
    f.idAffiche = [](QWidget *w) {
        const auto l = document(w) ? document(w)->saisie().ligneDocument() : std::nullopt;
        return l ? l->id() : qint64(0);
    };
    f.modifier = [champ](QWidget *w, const QString &texte) { taper(champ(w), texte); };
    f.montre = [champ](QWidget *w, const QString &texte) {
        return champ(w) && champ(w)->text() == texte;
    };
    f.enregistrer = sauver;
    f.suivant = avancer;
    f.pointChargement = u"tl/bloc/app|document-vente"_s;
    f.pointEnregistrement = u"tl/bloc/app|page"_s;
    f.idEnvoye = idDemande;
    f.porte = [colonne](const RequeteRecue &q, const QString &texte) {
        return enregistrementDePage(q) && q.champ(colonne) == texte;
    };
    f.estEnregistrement = enregistrementDePage;
    f.champ = [champ](QWidget *w) -> QWidget * { return champ(w); };
    // An invoice's server print models stay listed while a move loads the next one.
    f.actions = actionsDocument;
    return f;
}

// The order 711 followed by the order 802: its payments and the writes of a new document's
// draft.
const bool commandeInscrite = [] {
    FicheEssai f = documentDe(u"commande"_s, u"Commandes"_s, 711, 802, reference, u"Réf Client"_s);
    f.actionsLongues = {
        ActionEssai{
            u"un règlement"_s,
            regler,
            u"tl/bloc/app|reglement"_s,
            QString(),
            QString(),
            {},
            u"tl/bloc/app|reglement"_s,
            QString(),
            idDemande,
        },
    };
    f.ecritures = {
        EcritureEssai{u"un règlement"_s, regler, u"tl/bloc/app|reglement"_s, QString()},
        EcritureEssai{u"l'abandon du brouillon après « Ne pas enregistrer »"_s,
                      [](QWidget *w) {
                          DevisWindow *d = nouveauDocument(w, true);
                          if (!d)
                              return;
                          taper(titre(d), u"Abandonné"_s);
                          d->close();
                          essai::repondre(u"Ne pas enregistrer"_s);
                      },
                      u"tl/bloc/app|brouillon-abandonner"_s, QString()},
        EcritureEssai{u"la libération du brouillon"_s,
                      [](QWidget *w) {
                          if (DevisWindow *d = nouveauDocument(w, true))
                              d->close();
                      },
                      u"tl/bloc/app|brouillon-liberer"_s, QString()},
        EcritureEssai{u"l'abandon du brouillon d'un document fermé avant d'être prêt"_s,
                      [](QWidget *w) {
                          if (DevisWindow *d = nouveauDocument(w, false))
                              d->close();
                      },
                      u"tl/bloc/app|brouillon-abandonner"_s, QString(), u"tl/bloc/app|brouillon"_s},
    };
    return essai::inscrire(std::move(f));
}();

// The invoice 401, numbered, followed by the invoice 731: its number given up once confirmed,
// its print models offered only for the invoice in place.
const bool factureInscrite = [] {
    FicheEssai f =
        documentDe(u"facture"_s, u"Factures"_s, 401, 731, reference, u"Référence Client"_s);
    f.actionsLongues = {
        ActionEssai{
            u"« Facturer » décoché"_s,
            [](QWidget *w) {
                if (auto *c = w->findChild<QCheckBox *>(u"numeroter"_s))
                    c->click();
            },
            u"tl/bloc/app|numerotation"_s,
            u"verifier"_s,
            u"Dénuméroter"_s,
            sauver,
            u"tl/bloc/app|numerotation"_s,
            u"denumeroter"_s,
            idDemande,
        },
    };
    return essai::inscrire(std::move(f));
}();

// The purchase 741, without number nor type, followed by the purchase 501: its type picked
// numbers it once confirmed.
const bool achatInscrit = [] {
    FicheEssai f = documentDe(u"achat"_s, u"Achats"_s, 741, 501, titre, u"Titre"_s);
    f.actionsLongues = {
        ActionEssai{
            u"le type choisi"_s,
            [](QWidget *w) {
                auto *type = w->findChild<QComboBox *>(u"type"_s);
                const int i = type ? type->findText(u"Marchandises"_s) : -1;
                if (i < 0)
                    return;
                type->setCurrentIndex(i);
                Q_EMIT type->activated(i);
            },
            QString(),
            QString(),
            u"Numéroter"_s,
            {},
            u"tl/bloc/app|numero"_s,
            u"numeroter"_s,
            idDemande,
        },
    };
    return essai::inscrire(std::move(f));
}();

// The first line of the quote 801, opened from its lines; the line's page (its
// load) and its save share an endpoint. Its toolbar saves (then closes) and
// goes to the next line.
const bool ligneInscrite = essai::inscrire(FicheEssai{
    u"ligne de devis"_s,
    []() -> QWidget * {
        auto *d = document(
            RegistreFenetres::shared().ouvrir(FenetreDevis{801, std::nullopt, u"Devis"_s}));
        if (!d ||
            !essai::attendreQue([d] { return d->saisie().ligneDocument().has_value(); }, 15000))
            return nullptr;
        auto *lignes = d->findChild<LignesView *>();
        if (!lignes || d->saisie().lignesLocales().isEmpty())
            return nullptr;
        lignes->etat().ouvrirLigne(d->saisie().lignesLocales().first());
        const QList<QWidget *> ouvertes = RegistreFenetres::shared().fenetres<FenetreLigneDevis>();
        return ouvertes.isEmpty() ? nullptr : ouvertes.last();
    },
    [](QWidget *w) { return ligne(w) && ligne(w)->editeur() && ligne(w)->editeur()->disponible(); },
    [](QWidget *w) {
        return ligne(w) && ligne(w)->editeur() ? ligne(w)->editeur()->ligne().id() : qint64(0);
    },
    [](QWidget *w, const QString &texte) { taper(intervenant(w), texte); },
    [](QWidget *w, const QString &texte) {
        return intervenant(w) && intervenant(w)->text() == texte;
    },
    [](QWidget *w) {
        if (LigneDevisFenetre *f = ligne(w))
            f->barre()->boutonEnregistrer()->click();
    },
    [](QWidget *w) {
        if (LigneDevisFenetre *f = ligne(w))
            f->barre()->boutonNavigation(Commande::ficheSuivante)->click();
    },
    u"tl/bloc/app|page"_s,
    QString(),
    u"tl/bloc/app|page"_s,
    QString(),
    idDemande,
    [](const RequeteRecue &q, const QString &texte) {
        return enregistrementDePage(q) && q.champ(u"Intervenant"_s) == texte;
    },
    enregistrementDePage,
    intervenant,
    essai::actionsNommees({u"scripts"_s}),
});

// --- Scenarios of the document and line windows

// The window of document `id`, in the list order `ids` of its tab, once it is installed.
DevisWindow *documentPret(qint64 id, const QString &table, const QList<qint64> &ids)
{
    auto *w = document(RegistreFenetres::shared().ouvrir(FenetreDevis{id, std::nullopt, table}));
    if (!w)
        return nullptr;
    if (auto *g = w->saisie().environnement().gestion)
        g->definirIdsAffiches(table, ids);
    if (!essai::attendreQue([w] { return w->saisie().disponible(); }, 15000))
        return nullptr;
    return w;
}

LigneDevisFenetre *derniereFenetreLigne()
{
    const QList<QWidget *> ouvertes = RegistreFenetres::shared().fenetres<FenetreLigneDevis>();
    return ouvertes.isEmpty() ? nullptr : ligne(ouvertes.last());
}

QList<RequeteRecue> pagesEnregistrees(const BancApp &banc)
{
    QList<RequeteRecue> r;
    for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|page"_s))
        if (enregistrementDePage(q))
            r.append(q);
    return r;
}

// The lines of the quote 701 as the generic save finds them (reorder, delete).
void lignesDevis701(BancApp &banc)
{
    QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
    QJsonArray lignes = fiches.value(u"Lignes Devis"_s).toArray();
    for (const int id : {7011, 7012})
        lignes.append(QJsonObject{{u"Id"_s, id}, {u"Code"_s, u"L%1"_s.arg(id)}});
    fiches.insert(u"Lignes Devis"_s, lignes);
    banc.serveur.definir(u"fiches"_s, fiches);
}

// The window of the quote 701 (its lines those the generic save finds, 801 next in its list)
// and the window of its first line 7011 once read; none when either is missing.
std::pair<DevisWindow *, QPointer<LigneDevisFenetre>> ligne7011Ouverte(BancApp &banc)
{
    lignesDevis701(banc);
    DevisWindow *d = documentPret(701, u"Devis"_s, {701, 801});
    if (!d)
        return {};
    d->findChild<LignesView *>()->etat().ouvrirLigne(d->saisie().lignesLocales().first());
    QPointer<LigneDevisFenetre> l = derniereFenetreLigne();
    if (!essai::attendreQue([l] { return l && l->editeur() && l->editeur()->disponible(); }, 15000))
        return {};
    return {d, l};
}

// The quote's window moved on to 801, installed.
bool vers801(DevisWindow *d)
{
    d->barre()->boutonNavigation(Commande::ficheSuivante)->click();
    return essai::attendreQue(
        [d] { return d->saisie().disponible() && d->saisie().idDocument() == 801; }, 15000);
}

// The line 7011 of the quote 701 open in its window; the quote's window moves to 801. The line
// window keeps 701's lines: saved, then moved to its document's last line and saved again,
// every save names a line of 701 under 701.
const bool ligneApresDeplacement = essai::inscrireScenario(ScenarioFiche{
    u"ligne de devis / déplacement du document puis enregistrement"_s, [](ScenePartagee &scene) {
        auto [d, l] = ligne7011Ouverte(scene.banc);
        QVERIFY(d && l);
        QVERIFY(vers801(d));
        scene.banc.serveur.effacerJournal();
        taper(intervenant(l), u"Après"_s);
        const auto enregistre = essai::attendre(l->editeur()->enregistrer(false));
        QVERIFY2(enregistre.reussi() && *enregistre.valeur,
                 qPrintable(l->editeur()->erreur().value_or(QString())));
        QTRY_VERIFY(l->editeur()->disponible());
        l->barre()->boutonNavigation(Commande::ficheDerniere)->click();
        QTRY_VERIFY_WITH_TIMEOUT(l->editeur()->disponible() && l->editeur()->ligne().id() != 7011,
                                 15000);
        taper(intervenant(l), u"Dernière"_s);
        l->barre()->boutonEnregistrer()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!l, 15000);
        const QList<RequeteRecue> sauves = pagesEnregistrees(scene.banc);
        QCOMPARE(sauves.size(), 2);
        QCOMPARE(sauves.at(0).champ(u"id"_s), u"7011"_s);
        QCOMPARE(sauves.at(1).champ(u"id"_s), u"7012"_s);
        for (const RequeteRecue &q : sauves)
            QCOMPARE(q.champ(u"top"_s), u"Devis|DOC701"_s);
    }});

// The line 7011 of the quote 701 typed in its window, the quote itself unmodified; the quote's
// window moves to 801: no question, since the line window keeps its document whatever its
// document window shows next; it stays on 701's line with what was typed, and its own close asks.
const bool ligneModifieeApresDeplacement = essai::inscrireScenario(
    ScenarioFiche{u"ligne de devis modifiée / déplacement du document"_s, [](ScenePartagee &scene) {
                      auto [d, l] = ligne7011Ouverte(scene.banc);
                      QVERIFY(d && l);
                      taper(intervenant(l), u"Gardée"_s);
                      QVERIFY(l->editeur()->modifiee());
                      scene.banc.serveur.effacerJournal();
                      QVERIFY(vers801(d));
                      QVERIFY(!essai::boiteOuverte());
                      QVERIFY(l);
                      QCOMPARE(l->editeur()->ligne().id(), 7011);
                      QCOMPARE(intervenant(l)->text(), u"Gardée"_s);
                      QVERIFY(l->editeur()->modifiee());
                      l->close();
                      essai::repondre(u"Ne pas enregistrer"_s);
                      QTRY_VERIFY_WITH_TIMEOUT(!l, 15000);
                      QVERIFY(pagesEnregistrees(scene.banc).isEmpty());
                  }});

// A new quote: three quick clicks on the lines' "+", a line typed in a window, then the quote
// closed with "Ne pas enregistrer": its line windows close with it, without a question of
// their own, and their drafts are given up.
const bool lignesDuDevisFerme = essai::inscrireScenario(ScenarioFiche{
    u"lignes d'un nouveau devis / fermeture du devis"_s, [](ScenePartagee &scene) {
        QVERIFY(scene.app.demarrage->commandes().creerDocument(u"Devis"_s));
        QTRY_COMPARE_WITH_TIMEOUT(RegistreFenetres::shared().fenetres<FenetreDevis>().size(), 1,
                                  15000);
        QPointer<DevisWindow> d =
            document(RegistreFenetres::shared().fenetres<FenetreDevis>().first());
        QVERIFY(d);
        QTRY_VERIFY_WITH_TIMEOUT(d->saisie().ligneDocument().has_value(), 15000);
        auto *plus = d->findChild<LignesView *>()->findChild<BoutonAvecHover *>(u"creer"_s);
        QTRY_VERIFY(plus->isEnabled());
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(plus, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!d->findChild<LignesView *>()->etat().creationLigneEnCours(),
                                 15000);
        const QList<QWidget *> ouvertes = RegistreFenetres::shared().fenetres<FenetreLigneDevis>();
        QVERIFY(!ouvertes.isEmpty());
        QList<QPointer<QWidget>> lignes;
        for (QWidget *w : ouvertes)
            lignes.append(w);
        QPointer<LigneDevisFenetre> l = ligne(ouvertes.last());
        QTRY_VERIFY_WITH_TIMEOUT(l->editeur() && l->editeur()->disponible(), 15000);
        taper(intervenant(l), u"Perdue ?"_s);
        scene.banc.serveur.effacerJournal();
        d->close();
        essai::repondre(u"Ne pas enregistrer"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!d, 15000);
        for (const QPointer<QWidget> &w : std::as_const(lignes))
            QTRY_VERIFY_WITH_TIMEOUT(!w, 15000);
        QVERIFY(!essai::boiteOuverte());
        QVERIFY(pagesEnregistrees(scene.banc).isEmpty());
    }});

// A row's menu asked while the quote's window moves from 701 to 801: no menu while the move
// loads, and nothing of 701's line is ever sent under 801.
const bool menuPendantDeplacement = essai::inscrireScenario(ScenarioFiche{
    u"menu de ligne / déplacement pendant le menu"_s, [](ScenePartagee &scene) {
        lignesDevis701(scene.banc);
        DevisWindow *d = documentPret(701, u"Devis"_s, {701, 801});
        QVERIFY(d);
        auto *lignes = d->findChild<LignesView *>();
        Panne lente;
        lente.point = u"tl/bloc/app|devis"_s;
        lente.delaiMs = 1500;
        scene.banc.serveur.panne(lente);
        scene.banc.serveur.effacerJournal();
        d->barre()->boutonNavigation(Commande::ficheSuivante)->click();
        QTableView *table = lignes->table();
        Q_EMIT table->customContextMenuRequested(
            table->visualRect(table->model()->index(0, 1)).center());
        const bool montre = QApplication::activePopupWidget() != nullptr;
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The same menu kept open until the next quote is installed, then chosen.
        std::unique_ptr<QMenu> menu(lignes->menuLigne(d->saisie().lignesLocales().first(), nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(d->saisie().disponible() && d->saisie().idDocument() == 801,
                                 15000);
        bool choisi = false;
        for (QAction *a : menu->actions())
            if (a->text() == u"Supprimer la ligne"_s && a->isEnabled()) {
                a->trigger();
                choisi = true;
            }
        if (choisi)
            essai::repondre(u"Supprimer"_s);
        // Whatever the choice sent has reached the server.
        BancSession::laisserFinir();
        for (const RequeteRecue &q : scene.banc.requetes(u"enregistrer"_s))
            QVERIFY2(q.champ(u"top"_s) != u"Devis|DOC801"_s, qPrintable(q.champ(u"code"_s)));
        QVERIFY(!montre);
    }});

// The conversion sheet of the quote 701 into an order: "Annuler", Escape or quitting while the
// server converts leave the sheet until the order is made; then the order's window opens.
const bool annulerConversion = essai::inscrireScenario(ScenarioFiche{
    u"conversion / annuler pendant la conversion"_s, [](ScenePartagee &scene) {
        DevisWindow *d = documentPret(701, u"Devis"_s, {701});
        QVERIFY(d);
        d->findChild<QToolButton *>(u"convertir"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(d->findChild<ConversionView *>(), 15000);
        QPointer<ConversionView> v = d->findChild<ConversionView *>();
        QTRY_VERIFY_WITH_TIMEOUT(v->etat().preparation().has_value(), 15000);
        v->findChild<QCheckBox *>(u"Commande"_s)->click();
        Panne lente;
        lente.point = u"tl/bloc/app|conversion"_s;
        lente.action = u"convertir"_s;
        lente.delaiMs = 1500;
        scene.banc.serveur.panne(lente);
        scene.banc.serveur.effacerJournal();
        QTest::mouseClick(v->boutonConvertir(), Qt::LeftButton);
        QTRY_VERIFY(scene.banc.nombre(u"tl/bloc/app|conversion"_s) > 0);
        v->findChild<QPushButton *>(u"annuler"_s)->click();
        QTest::keyClick(v, Qt::Key_Escape);
        // Quitting meanwhile waits for it: the conversion is among the actions in flight, and
        // the sheet on the quote stops the quit.
        QVERIFY(EnregistrementsEnVol::shared().occupe());
        QVERIFY(!Sortie::quitter());
        QTRY_VERIFY_WITH_TIMEOUT(!v, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(
            [] {
                for (QWidget *w : RegistreFenetres::shared().fenetres<FenetreDevis>())
                    if (document(w) && document(w)->saisie().genre() == u"Commandes"_s)
                        return true;
                return false;
            }(),
            15000);
    }});

// Quitting while a write of the lines area is on its way: the application ends only once the
// write's reply came back, none of its requests cut off.
struct EcritureQuittee
{
    QString nom;
    QString table;
    qint64 id;
    QString point;
    QString action;
    std::function<void(DevisWindow *)> ecrire;
};

void quitterPendant(ScenePartagee &scene, const EcritureQuittee &e)
{
    lignesDevis701(scene.banc);
    DevisWindow *d = documentPret(e.id, e.table, {e.id});
    QVERIFY(d);
    Panne lente;
    lente.point = e.point;
    lente.action = e.action;
    lente.delaiMs = 1500;
    if (e.point == u"tl/bloc/app|ajout-produit"_s) {
        lente.corps = R"({"ok":true})";
        lente.typeContenu = u"application/json"_s;
    }
    scene.banc.serveur.panne(lente);
    scene.banc.serveur.effacerJournal();
    e.ecrire(d);
    QTRY_VERIFY_WITH_TIMEOUT(scene.banc.nombre(e.point) > 0, 15000);
    // What the client still has on its way when the application ends.
    int enVol = -1;
    const QMetaObject::Connection fin =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                         [&enVol] { enVol = essai::client::requetesEnCours(); });
    // The document's question on the way out (the reordered lines show it modified).
    for (ControleurFermetureFiche *g : ControleurFermetureFiche::gardes())
        QObject::connect(g, &ControleurFermetureFiche::etatChange, g,
                         [g](ControleurFermetureFiche::Etat etat) {
                             if (etat == ControleurFermetureFiche::Etat::question)
                                 QTimer::singleShot(0, g, [g] {
                                     g->reponseAlerte(
                                         ControleurFermetureFiche::Reponse::nePasEnregistrer);
                                 });
                         });
    const QPointer<QWidget> principale(scene.app.fenetre.get());
    const int sortie = essai::executer([] { QVERIFY(!Sortie::quitter()); });
    QObject::disconnect(fin);
    scene.quittee = true;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!principale)
        (void)scene.app.fenetre.release();
    QCOMPARE(sortie, 0);
    QCOMPARE(enVol, 0);
}

const bool quitterPendantEcritures = [] {
    const LigneBrute produit = *LigneBrute::depuisJSON(QJsonObject{{u"Id"_s, 202}});
    const QList<EcritureQuittee> ecritures{
        {u"suppression de ligne"_s, u"Devis"_s, 701, u"enregistrer"_s, QString(),
         [](DevisWindow *d) {
             auto *lignes = d->findChild<LignesView *>();
             lignes->table()->selectRow(0);
             lignes->findChild<BoutonAvecHover *>(u"supprimer"_s)->click();
             essai::repondre(u"Supprimer"_s);
         }},
        {u"réordonnancement"_s, u"Devis"_s, 701, u"enregistrer"_s, QString(),
         [](DevisWindow *d) { d->findChild<LignesView *>()->etat().deplacerLignes({1}, 0); }},
        {u"ajout rapide"_s, u"Commandes"_s, 711, u"tl/bloc/app|ajout-produit"_s, QString(),
         [produit](DevisWindow *d) {
             d->findChild<LignesView *>()->etat().choisirProduitRapide(produit);
         }},
    };
    for (const EcritureQuittee &e : ecritures)
        essai::inscrireScenario(ScenarioFiche{u"quitter pendant : "_s + e.nom,
                                              [e](ScenePartagee &scene) { quitterPendant(scene, e); }});
    return true;
}();

} // namespace

} // namespace FichesEnCoursDocuments_ns
