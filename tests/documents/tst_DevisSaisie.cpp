#include "APIError.h"
#include "BancSession.h"
#include "EnvironnementEssai.h"
#include "HorlogeEssai.h"
#include "commun/Notifications.h"
#include "documents/AdressesDocument.h"
#include "documents/DevisFenetreStore.h"
#include "documents/DevisSaisie.h"
#include "documents/DevisService.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Contact contact(const QByteArray &json)
{
    return *Contact::depuisJSON(QJsonDocument::fromJson(json).object());
}

// A client card with every default a document takes from it.
const QByteArray carte = R"({"Id": 102, "Code": "C102", "Nom": "Garage des Alpes",
    "Adresse": "4 route\rde Gap", "Code Postal": "05000", "Ville": "Gap", "Pays": "France",
    "Genre": "Société", "Téléphones": "Bureau\t04 92 00 00 00\nPortable\t06 11 22 33 44\nMail\tgarage@alpes.fr",
    "I-Mode de règlement": "LCR", "I-Délai de réglement": "60 jours", "I-Devise": "USD €",
    "I-Représentant": "paul lenoir", "I-Code interphone": "B12", "I-SIRET": "999",
    "I-Id TVA": "FR99"})";

FenetreDevis existante(qint64 id, const QString &table)
{
    FenetreDevis f;
    f.id = id;
    f.table = table;
    return f;
}

} // namespace

class TestDevisSaisie : public QObject
{
    Q_OBJECT

    BancSession banc;
    AuthViewModel auth;
    GestionState gestion;
    DevisFenetreStore store;
    HorlogeEssai horloge;
    // The answers the window would give, and what it was asked.
    bool confirmation = true;
    DevisSaisie::ChoixEnregistrement choix = DevisSaisie::ChoixEnregistrement::annuler;
    QStringList questions;
    int synchronisations = 0;
    QStringList ouverts;
    QStringList imprimes;
    QList<Contact> annuaire;
    bool modifierDefaut = true;

    DevisSaisie::Environnement environnement()
    {
        DevisSaisie::Environnement e;
        e.auth = &auth;
        e.gestion = &gestion;
        e.store = &store;
        e.attenteMaj = horloge.pause();
        e.synchroniserRepertoire = [this]() -> QCoro::Task<> {
            ++synchronisations;
            co_return;
        };
        e.confirmer = [this](QString message, QString info, bool) -> QCoro::Task<bool> {
            questions.append(message + u'|' + info);
            co_return confirmation;
        };
        e.alerter = [this](QString message, QString info) { questions.append(message + u'|' + info); };
        e.demanderEnregistrement = [this]() -> QCoro::Task<DevisSaisie::ChoixEnregistrement> {
            questions.append(u"enregistrer ?"_s);
            co_return choix;
        };
        e.ouvrirPDF = [this](QByteArray pdf, QString dossier, QString nom) {
            ouverts.append(dossier + u'/' + nom + u':' + QString::fromLatin1(pdf.left(5)));
        };
        e.contacts = [this] { return annuaire; };
        e.demander = [this](QString message, QString info, QStringList boutons) -> QCoro::Task<bool> {
            questions.append(message + u'|' + info);
            Q_UNUSED(boutons);
            co_return modifierDefaut;
        };
        e.imprimerPDF = [this](QByteArray pdf, QString titre, bool) -> QCoro::Task<> {
            imprimes.append(titre + u':' + QString::fromLatin1(pdf.left(5)));
            co_return;
        };
        return e;
    }

    // A window on an existing record, loaded; the journal emptied.
    std::unique_ptr<DevisSaisie> ouverte(qint64 id, const QString &table)
    {
        auto s = std::make_unique<DevisSaisie>(existante(id, table), environnement());
        essai::attendre(s->chargementInitial());
        banc.serveur.effacerJournal();
        return s;
    }

    // The fields of the only page save of the journal.
    QList<QPair<QString, QString>> pageEnregistree()
    {
        QList<QPair<QString, QString>> r;
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|page"_s))
            if (q.champ(u"phase"_s) == u"page-enregistrer"_s)
                r = q.champs;
        return r;
    }
    static QString champ(const QList<QPair<QString, QString>> &champs, const QString &nom)
    {
        for (const auto &p : champs)
            if (p.first == nom)
                return p.second;
        return u"<absent>"_s;
    }

    // The endpoints the journal received, but the session checks the session's state makes on
    // its own.
    QStringList envoisDocument() const
    {
        QStringList r;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point != u"tl/bloc/app|session"_s)
                r.append(q.point);
        return r;
    }

    // The session now, as the origin of a document opened now.
    Origine origine() const { return OrigineFiche::courante(auth).value_or(Origine{}); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(banc.demarrer()); }

    void init()
    {
        banc.remettreAZero();
        QVERIFY(banc.connecter(true));
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, u"Atelier Durand"_s});
        confirmation = true;
        choix = DevisSaisie::ChoixEnregistrement::annuler;
        questions.clear();
        synchronisations = 0;
        ouverts.clear();
        imprimes.clear();
        annuaire = {contact(R"({"Id": 8, "Code": "x8", "Nom": "Paul Lenoir"})"),
                    contact(R"({"Id": 9, "Code": "R9", "Nom": "Paul Lenoir"})"),
                    contact(R"({"Id": 101, "Code": "C101", "Nom": "Boulangerie Martin",
                                "I-Délai de réglement": "30 jours"})")};
        modifierDefaut = true;
        banc.serveur.effacerJournal();
    }

    void cleanup() { QVERIFY(horloge.liberer()); }

    // What each kind installs from its load.
    void installation_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("delai");

        QTest::newRow("Devis") << qint64(701) << u"Devis"_s << u"tl/bloc/app|devis"_s << u"RC-12"_s
                               << QString() << QString();
        QTest::newRow("Commandes") << qint64(711) << u"Commandes"_s
                                   << u"tl/bloc/app|document-vente"_s << QString() << u"Chèque"_s
                                   << QString();
        QTest::newRow("Livraisons") << qint64(721) << u"Livraisons"_s
                                    << u"tl/bloc/app|document-vente"_s << u"Transporteur"_s
                                    << QString() << QString();
        QTest::newRow("Factures") << qint64(731) << u"Factures"_s
                                  << u"tl/bloc/app|document-vente"_s << QString() << u"Virement"_s
                                  << u"30 jours"_s;
        QTest::newRow("Achats") << qint64(741) << u"Achats"_s << u"tl/bloc/app|document-vente"_s
                                << u"FA-778"_s << u"Virement"_s << u"30 jours"_s;
    }

    void installation()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, point);
        QFETCH(QString, reference);
        QFETCH(QString, mode);
        QFETCH(QString, delai);
        DevisSaisie s(existante(id, table), environnement());
        essai::attendre(s.chargementInitial());
        QCOMPARE(banc.nombre(point), 1);
        QVERIFY(s.reponse());
        const EnteteDevis &e = s.entete();
        QCOMPARE(e.referenceClient, reference);
        QCOMPARE(e.mode, mode);
        QCOMPARE(e.delai, delai);
        QCOMPARE(e.idClient, table == u"Achats"_s ? qint64(102) : qint64(101));
        QVERIFY(e.date.endsWith(u"/12/2026"_s));
        QCOMPARE(s.lignesLocales().size(), 2);
        QVERIFY(!s.estModifie());
        QVERIFY(!s.brouillonNonValide());
        if (table == u"Devis"_s)
            QCOMPARE(e.commentaires, u"Livrer le matin\nMerci"_s);
        if (table == u"Achats"_s) {
            // The last bank offered, no type chosen among two, its own "Accepté".
            QCOMPARE(e.banque, u"512100"_s);
            QCOMPARE(e.typeAchat, qint64(0));
            QVERIFY(e.accepte);
            QVERIFY(!e.paiementDirect);
            QCOMPARE(e.echeance, u"13/01/2027"_s);
            QVERIFY(s.colonneAccepte());
        }
        // The lines table's sub-fields were asked once for all windows.
        QVERIFY(gestion.sousChamps().contains(s.modele().tableLignes));
    }

    // Dates go back as the calendar day typed dd/MM/yyyy, whatever the user's locale.
    void dateSousLocaleAmericaine()
    {
        const QLocale avant;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto s = ouverte(711, u"Commandes"_s);
        QLocale::setDefault(avant);
        QCOMPARE(s->entete().date, u"11/12/2026"_s);
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"Acompte"_s; });
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        QCOMPARE(champ(pageEnregistree(), u"Date"_s), u"11/12/2026"_s);
        QCOMPARE(s->entete().date, u"11/12/2026"_s);
    }

    void sauvegarde()
    {
        auto s = ouverte(701, u"Devis"_s);
        QSignalSpy listes(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        s->modifier([](EnteteDevis &e) {
            e.titre = u"Nouveau titre"_s;
            e.archive = true;
        });
        QVERIFY(s->estModifie());
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        const auto champs = pageEnregistree();
        QCOMPARE(champ(champs, u"id"_s), u"701"_s);
        QCOMPARE(champ(champs, u"code"_s), u"DOC701"_s);
        QCOMPARE(champ(champs, u"table"_s), u"Devis"_s);
        QCOMPARE(champ(champs, u"Titre"_s), u"Nouveau titre"_s);
        // The archive checkbox is saved under the kind's column.
        QCOMPARE(champ(champs, u"Archivé"_s), u"1"_s);
        QCOMPARE(champ(champs, u"Commentaires"_s), u"Livrer le matin\rMerci"_s);
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-valider"_s), 0);
        QCOMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);
        QCOMPARE(listes.size(), 1);
        QVERIFY(!s->estModifie());
        QCOMPARE(s->entete().titre, u"Nouveau titre"_s);
        QVERIFY(s->entete().archive);
        // Untouched: nothing is sent; with fermer the window only closes.
        banc.serveur.effacerJournal();
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        QSignalSpy fermeture(s.get(), &DevisSaisie::fermerDemande);
        QVERIFY(essai::attendre(s->enregistrer(true)).valeur.value_or(false));
        QCOMPARE(fermeture.size(), 1);
        QVERIFY(banc.serveur.journal().isEmpty());
    }

    void echecsSauvegarde_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("synchronisations");

        QTest::newRow("ok faux") << QByteArray(R"({"ok":"non"})") << QString()
                                 << u"Erreur serveur : page"_s << 0;
        QTest::newRow("sans fiche") << QByteArray(R"({"ok":true})") << QString()
                                    << u"Réponse serveur invalide"_s << 0;
        QTest::newRow("autre société")
            << QByteArray() << u"Ce client n'appartient pas à la société."_s
            << u"Ce client n'appartient pas à la société. Le Répertoire est rechargé : choisissez "
               u"de nouveau le client."_s
            << 1;
    }

    void echecsSauvegarde()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        QFETCH(QString, message);
        QFETCH(int, synchronisations);
        auto s = ouverte(711, u"Commandes"_s);
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"x"_s; });
        Panne p;
        p.point = u"tl/bloc/app|page"_s;
        p.corps = corps;
        p.erreur = erreur;
        banc.serveur.panne(p);
        QCOMPARE(essai::attendre(s->enregistrer(true)).valeur, std::optional<bool>(false));
        QCOMPARE(s->erreur().value_or(u"<aucune>"_s), message);
        QCOMPARE(this->synchronisations, synchronisations);
        QVERIFY(s->estModifie());
        QVERIFY(!s->enregistrement());
    }

    // A new document: installed from the store without a request, validated by its first save.
    void nouveauDocument()
    {
        const FenetreDevis f{0, QUuid::createUuid(), u"Factures"_s};
        QVERIFY(store.preparer(f));
        DevisSaisie s(f, environnement());
        QCOMPARE(s.idDocument(), qint64(0));
        essai::attendre(s.chargementInitial());
        QVERIFY(!s.reponse());
        QVERIFY(essai::attendre(store.creer(origine(), f)).reussi());
        banc.serveur.effacerJournal();
        essai::attendre(s.chargementInitial());
        QVERIFY(s.reponse());
        QCOMPARE(banc.nombre(u"tl/bloc/app|document-vente"_s), 0);
        QVERIFY(s.brouillonNonValide());
        QVERIFY(!s.estModifie());
        QVERIFY(essai::attendre(s.enregistrer(false)).valeur.value_or(false));
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 1);
        QCOMPARE(banc.nombre(u"tl/bloc/app|brouillon-valider"_s), 1);
        QVERIFY(!s.brouillonNonValide());
        s.oublierFenetre();
        QVERIFY(!store.reponse(f));
    }

    // Closing without saving: an untouched draft is released, a modified one abandoned, a
    // saved document sends nothing.
    void fermer_data()
    {
        QTest::addColumn<bool>("modifier");
        QTest::addColumn<bool>("enregistrer");
        QTest::addColumn<QString>("point");
        QTest::newRow("intact") << false << false << u"tl/bloc/app|brouillon-liberer"_s;
        QTest::newRow("modifié") << true << false << u"tl/bloc/app|brouillon-abandonner"_s;
        QTest::newRow("enregistré") << true << true << QString();
    }

    void fermer()
    {
        QFETCH(bool, modifier);
        QFETCH(bool, enregistrer);
        QFETCH(QString, point);
        const FenetreDevis f{0, QUuid::createUuid(), u"Devis"_s};
        QVERIFY(store.preparer(f));
        QVERIFY(essai::attendre(store.creer(origine(), f)).reussi());
        DevisSaisie s(f, environnement());
        essai::attendre(s.chargementInitial());
        if (modifier)
            s.modifier([](EnteteDevis &e) { e.titre = u"Essai"_s; });
        if (enregistrer)
            QVERIFY(essai::attendre(s.enregistrer(false)).valeur.value_or(false));
        banc.serveur.effacerJournal();
        QSignalSpy listes(&Notifications::shared(), &Notifications::synchroniserListeRecue);
        essai::attendre(s.fermer(s.estModifie()));
        if (point.isEmpty()) {
            QCOMPARE(envoisDocument(), QStringList());
            return;
        }
        QCOMPARE(banc.nombre(point), 1);
        QCOMPARE(banc.requetes(point).first().champ(u"table"_s), u"Devis"_s);
        QCOMPARE(listes.size(), 1);
    }

    // The numbering checkbox records the wish; the save sends it after the header.
    void numeroter()
    {
        auto s = ouverte(731, u"Factures"_s);
        essai::attendre(s->changerCaseNumeroter(true));
        QVERIFY(banc.serveur.journal().isEmpty());
        QVERIFY(s->estModifie());
        essai::attendre(s->changerCaseNumeroter(false));
        QVERIFY(!s->numerotationDemandee());
        essai::attendre(s->changerCaseNumeroter(true));
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        const auto numero = banc.requetes(u"tl/bloc/app|numero"_s);
        QCOMPARE(numero.size(), 1);
        QCOMPARE(numero.first().champ(u"action"_s), u"numeroter"_s);
        QCOMPARE(numero.first().champ(u"id"_s), u"731"_s);
        QVERIFY(!s->numerotationDemandee());
        QCOMPARE(s->ligneDocument()->texte(u"Numéro"_s), u"F2026-0013"_s);
        QVERIFY(!s->estModifie());
    }

    // Unnumbering checks at once, then asks; "Annuler" leaves the wish as it was.
    void denumeroter_data()
    {
        QTest::addColumn<bool>("reponse");
        QTest::newRow("Dénuméroter") << true;
        QTest::newRow("Annuler") << false;
    }

    void denumeroter()
    {
        QFETCH(bool, reponse);
        confirmation = reponse;
        auto s = ouverte(711, u"Commandes"_s);
        essai::attendre(s->changerCaseNumeroter(false));
        const auto verifier = banc.requetes(u"tl/bloc/app|numerotation"_s);
        QCOMPARE(verifier.size(), 1);
        QCOMPARE(verifier.first().champ(u"action"_s), u"verifier"_s);
        QCOMPARE(questions, QStringList{u"Souhaitez-vous dénuméroter cette commande ?|"_s});
        QCOMPARE(s->numerotationDemandee(), reponse ? std::optional<bool>(false) : std::nullopt);
    }

    void changerDateNumero()
    {
        auto s = ouverte(711, u"Commandes"_s);
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"Acompte"_s; });
        const auto r = essai::attendre(s->changerDateNumero(u" 15/12/2026\t"_s, u" C 99 "_s));
        QVERIFY2(r.valeur && !*r.valeur, qPrintable(r.valeur && *r.valeur ? **r.valeur : u"?"_s));
        // Saved first, then changed, then reloaded.
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 1);
        const auto changer = banc.requetes(u"tl/bloc/app|numerotation"_s);
        QCOMPARE(changer.size(), 1);
        QCOMPARE(changer.first().champ(u"date"_s), u"15/12/2026"_s);
        QCOMPARE(changer.first().champ(u"numero"_s), u"C 99"_s);
        QCOMPARE(s->ligneDocument()->texte(u"Numéro"_s), u"C 99"_s);
    }

    // A burst of changes sends one recompute, with the last map; the figures it brings feed
    // the totals.
    void majDifferee()
    {
        auto s = ouverte(701, u"Devis"_s);
        s->modifier([](EnteteDevis &e) { e.titre = u"a"_s; });
        s->modifier([](EnteteDevis &e) { e.titre = u"ab"_s; });
        QVERIFY(horloge.avancer());
        QVERIFY(horloge.avancer());
        QTRY_VERIFY(s->calcule().has_value());
        const auto maj = banc.requetes(u"tl/bloc/app|devis-maj"_s);
        QCOMPARE(maj.size(), 1);
        QCOMPARE(maj.first().champ(u"Titre"_s), u"ab"_s);
        QCOMPARE(maj.first().champ(u"code"_s), u"DOC701"_s);
        QCOMPARE(s->calcule()->nombre(u"Montant TTC"_s), 74.4);
        QVERIFY(s->estModifie());
    }

    // A recompute back after a save, or after another recompute was started, changes nothing.
    void majPerimee_data()
    {
        QTest::addColumn<bool>("sauvegarde");
        QTest::newRow("après une sauvegarde") << true;
        QTest::newRow("dépassée") << false;
    }

    void majPerimee()
    {
        QFETCH(bool, sauvegarde);
        auto s = ouverte(741, u"Achats"_s);
        Panne lente;
        lente.point = u"tl/bloc/app|page"_s;
        lente.delaiMs = 600;
        banc.serveur.panne(lente);
        QSignalSpy recalculs(s.get(), &DevisSaisie::recalculTermine);
        s->modifier([](EnteteDevis &e) { e.delai = u"60 jours"_s; });
        QVERIFY(horloge.avancer());
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|page"_s), 1);
        if (sauvegarde) {
            QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
            QCOMPARE(s->entete().echeance, u"12/02/2027"_s);
            QVERIFY(!s->estModifie());
        } else {
            s->modifier([](EnteteDevis &e) { e.delai = u"Comptant"_s; });
        }
        QTRY_COMPARE(recalculs.size(), 1);
        QCOMPARE(recalculs.first().first().toBool(), false);
        QVERIFY(!s->calcule().has_value());
        if (sauvegarde)
            QVERIFY(!s->estModifie());
    }

    // A euro amount that reads as nothing is not sent as zero: the save refuses it and no
    // recompute is scheduled; an empty amount is still sent as 0,00.
    void montantEurosIllisible()
    {
        auto s = ouverte(741, u"Achats"_s);
        s->modifier([](EnteteDevis &e) { e.montantEuros = u"douze"_s; });
        QCOMPARE(horloge.enAttente(), 0);
        QCOMPARE(essai::attendre(s->enregistrer(false)).valeur, std::optional<bool>(false));
        QVERIFY(s->erreur().value_or(QString()).contains(u"Montant TTC €"_s));
        QVERIFY(banc.serveur.journal().isEmpty());
        s->modifier([](EnteteDevis &e) { e.montantEuros = QString(); });
        s->modifier([](EnteteDevis &e) { e.titre = u"x"_s; });
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        QCOMPARE(champ(pageEnregistree(), u"Montant TTC euros"_s), u"0,00"_s);
        QCOMPARE(champ(pageEnregistree(), u"Accepté"_s), u"1"_s);
    }

    // A delay the reply no longer offers is left out of the save rather than erased.
    void delaiRetire()
    {
        auto s = ouverte(731, u"Factures"_s);
        s->modifier([](EnteteDevis &e) {
            e.delai = u"90 jours"_s;
            e.mode = u"Chèque"_s;
        });
        QVERIFY(essai::attendre(s->enregistrer(false)).valeur.value_or(false));
        QCOMPARE(champ(pageEnregistree(), u"Délai"_s), u"<absent>"_s);
        QCOMPARE(champ(pageEnregistree(), u"I-Mode de réglement"_s), u"Chèque"_s);
    }

    // While a save runs the header is read-only: nothing typed meanwhile enters the originals
    // unsent.
    void lectureSeulePendantLaSauvegarde()
    {
        auto s = ouverte(711, u"Commandes"_s);
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"avant"_s; });
        Panne lente;
        lente.point = u"tl/bloc/app|page"_s;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        QCoro::Task<bool> t = s->enregistrer(true);
        QVERIFY(s->enregistrement());
        QVERIFY(!s->modifier([](EnteteDevis &e) { e.infosPaiement = u"pendant"_s; }));
        QVERIFY(essai::attendre(std::move(t)).valeur.value_or(false));
        QCOMPARE(s->entete().infosPaiement, u"avant"_s);
        QVERIFY(!s->estModifie());
    }

    // Previous/next on a modified document asks first and moves only after a save or "Ne pas
    // enregistrer".
    void voisins_data()
    {
        QTest::addColumn<int>("reponse");
        QTest::addColumn<bool>("deplace");
        QTest::addColumn<int>("sauvegardes");
        QTest::newRow("Enregistrer") << int(DevisSaisie::ChoixEnregistrement::enregistrer) << true << 1;
        QTest::newRow("Ne pas enregistrer")
            << int(DevisSaisie::ChoixEnregistrement::nePasEnregistrer) << true << 0;
        QTest::newRow("Annuler") << int(DevisSaisie::ChoixEnregistrement::annuler) << false << 0;
    }

    void voisins()
    {
        QFETCH(int, reponse);
        QFETCH(bool, deplace);
        QFETCH(int, sauvegardes);
        gestion.definirIdsAffiches(u"Devis"_s, {301, 701});
        auto s = ouverte(701, u"Devis"_s);
        QCOMPARE(s->documentsVoisins().first, std::optional<qint64>(301));
        QVERIFY(!s->documentsVoisins().second);
        s->modifier([](EnteteDevis &e) { e.titre = u"modifié"_s; });
        choix = DevisSaisie::ChoixEnregistrement(reponse);
        const auto r = essai::attendre(s->allerA(301));
        QCOMPARE(r.valeur, std::optional<bool>(deplace));
        QCOMPARE(questions, QStringList{u"enregistrer ?"_s});
        QCOMPARE(int(pageEnregistree().isEmpty() ? 0 : 1), sauvegardes);
        QCOMPARE(s->idDocument(), deplace ? qint64(301) : qint64(701));
        QCOMPARE(s->estModifie(), !deplace);
    }

    // A payment in flight is guarded: a second click pays nothing more.
    void reglementUnique()
    {
        auto s = ouverte(711, u"Commandes"_s);
        QCOMPARE(s->montantPropose(), 74.4);
        Panne lente;
        lente.point = u"tl/bloc/app|reglement"_s;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        QCoro::Task<> premier = s->enregistrerReglement(10.125);
        QVERIFY(s->reglementEnCours());
        QCoro::Task<> second = s->enregistrerReglement(10.125);
        essai::attendre(std::move(second));
        essai::attendre(std::move(premier));
        QVERIFY(!s->reglementEnCours());
        const auto reglements = banc.requetes(u"tl/bloc/app|reglement"_s);
        QCOMPARE(reglements.size(), 1);
        QCOMPARE(reglements.first().champ(u"montant"_s), u"10,13"_s);
        QCOMPARE(reglements.first().champ(u"mode"_s), u"Chèque"_s);
        // The lines-only reload brought the lowered balance.
        QCOMPARE(s->solde(), std::optional<double>(64.27));
    }

    // A purchase of type 8 with a balance pays itself from its bank, once: saved first, then
    // reloaded.
    void reglementAchat()
    {
        auto s = ouverte(741, u"Achats"_s);
        QVERIFY(!s->reglementAutoOffert());
        s->modifier([](EnteteDevis &e) { e.typeAchat = 8; });
        QVERIFY(s->reglementAutoOffert());
        Panne lente;
        lente.point = u"tl/bloc/app|reglement-achat"_s;
        lente.delaiMs = 300;
        banc.serveur.panne(lente);
        QCoro::Task<> premier = s->reglerAchat();
        QCoro::Task<> second = s->reglerAchat();
        essai::attendre(std::move(second));
        essai::attendre(std::move(premier));
        QCOMPARE(champ(pageEnregistree(), u"Type"_s), u"8"_s);
        const auto r = banc.requetes(u"tl/bloc/app|reglement-achat"_s);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().champ(u"compte"_s), u"512100"_s);
        QCOMPARE(r.first().champ(u"id"_s), u"741"_s);
        QVERIFY(!s->reglementEnCours());
        QVERIFY(!s->estModifie());
    }

    // No badge and no balance for a record without a numeric "Solde".
    void soldeAbsent()
    {
        auto s = ouverte(721, u"Livraisons"_s);
        QVERIFY(!s->solde());
    }

    // An older reload's reply never replaces a newer one's.
    void rechargementsCroises()
    {
        auto s = ouverte(701, u"Devis"_s);
        Panne lente;
        lente.point = u"tl/bloc/app|devis"_s;
        lente.delaiMs = 500;
        banc.serveur.panne(lente);
        QCoro::Task<> ancien = s->recharger(false);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);
        essai::attendre(s->recharger(true));
        const auto installe = s->reponse();
        essai::attendre(std::move(ancien));
        QCOMPARE(s->reponse(), installe);
        QVERIFY(!s->chargement());
    }

    // Once the session has left the document's company, no action of the window sends
    // anything: the refusal is told and what was typed stays. Back in the company, it goes.
    void horsOrigine_data()
    {
        QTest::addColumn<qint64>("id"); // 0: a new draft
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("point");
        QTest::newRow("enregistrer") << qint64(711) << u"Commandes"_s << u"enregistrer"_s
                                     << u"tl/bloc/app|page"_s;
        QTest::newRow("dénuméroter") << qint64(711) << u"Commandes"_s << u"denumeroter"_s
                                     << u"tl/bloc/app|numerotation"_s;
        QTest::newRow("date et numéro") << qint64(711) << u"Commandes"_s << u"dateNumero"_s
                                        << u"tl/bloc/app|page"_s;
        QTest::newRow("règlement") << qint64(711) << u"Commandes"_s << u"reglement"_s
                                   << u"tl/bloc/app|page"_s;
        QTest::newRow("règlement d'un achat") << qint64(741) << u"Achats"_s << u"reglementAchat"_s
                                              << u"tl/bloc/app|page"_s;
        QTest::newRow("aperçu") << qint64(731) << u"Factures"_s << u"apercu"_s
                                << u"tl/bloc/app|page"_s;
        QTest::newRow("document suivant") << qint64(701) << u"Devis"_s << u"suivant"_s
                                          << u"tl/bloc/app|devis"_s;
        QTest::newRow("fermer un brouillon") << qint64(0) << u"Devis"_s << u"fermer"_s
                                             << u"tl/bloc/app|brouillon-abandonner"_s;
    }

    void horsOrigine()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, action);
        QFETCH(QString, point);
        gestion.definirIdsAffiches(table, {id, 301});
        choix = DevisSaisie::ChoixEnregistrement::nePasEnregistrer;
        std::unique_ptr<DevisSaisie> s;
        if (id == 0) {
            const FenetreDevis f{0, QUuid::createUuid(), table};
            QVERIFY(store.preparer(f));
            QVERIFY(essai::attendre(store.creer(origine(), f)).reussi());
            s = std::make_unique<DevisSaisie>(f, environnement());
            essai::attendre(s->chargementInitial());
            banc.serveur.effacerJournal();
        } else {
            s = ouverte(id, table);
        }
        s->modifier([](EnteteDevis &e) { e.referenceClient = u"tapé"_s; });
        QSignalSpy refus(&s->origine(), &OrigineFiche::refus);
        const auto agir = [&]() -> QCoro::Task<> {
            if (action == u"enregistrer"_s)
                co_await s->enregistrer(false);
            else if (action == u"denumeroter"_s)
                co_await s->changerCaseNumeroter(false);
            else if (action == u"dateNumero"_s)
                co_await s->changerDateNumero(u"15/12/2026"_s, u"C 99"_s);
            else if (action == u"reglement"_s)
                co_await s->enregistrerReglement(10);
            else if (action == u"reglementAchat"_s)
                co_await s->reglerAchat();
            else if (action == u"apercu"_s)
                co_await s->imprimer(s->choixParDefaut(), false, false);
            else if (action == u"suivant"_s)
                co_await s->allerA(301);
            else
                co_await s->fermer(true);
        };

        auth.choisirSociete({5, u"Durand Négoce"_s});
        essai::attendre(agir());
        QCOMPARE(envoisDocument(), QStringList());
        QCOMPARE(refus.size(), 1);
        QVERIFY(refus.first().first().toString().contains(u"une autre société"_s));
        QCOMPARE(s->entete().referenceClient, u"tapé"_s);
        if (id > 0)
            QCOMPARE(s->idDocument(), id);

        auth.choisirSociete({3, u"Atelier Durand"_s});
        essai::attendre(agir());
        QVERIFY(banc.nombre(point) >= 1);
        QCOMPARE(banc.requetes(point).first().champ(u"societe"_s).isEmpty()
                     ? banc.requetes(point).first().parametre(u"societe"_s)
                     : banc.requetes(point).first().champ(u"societe"_s),
                 u"3"_s);
    }

    // "Suivant" twice quickly: only the last document asked installs, whole, whichever reply
    // comes first.
    void suivantDeuxFois_data()
    {
        QTest::addColumn<int>("delai801");
        QTest::addColumn<int>("delai301");
        QTest::newRow("801 répond d'abord") << 200 << 900;
        QTest::newRow("301 répond d'abord") << 900 << 0;
    }

    void suivantDeuxFois()
    {
        QFETCH(int, delai801);
        QFETCH(int, delai301);
        gestion.definirIdsAffiches(u"Devis"_s, {701, 801, 301});
        auto s = ouverte(701, u"Devis"_s);
        for (const int delai : {delai801, delai301}) {
            Panne lente;
            lente.point = u"tl/bloc/app|devis"_s;
            lente.delaiMs = delai;
            banc.serveur.panne(lente);
        }
        QCoro::Task<bool> vers801 = s->allerA(801);
        QTRY_COMPARE(banc.nombre(u"tl/bloc/app|devis"_s), 1);
        QCoro::Task<bool> vers301 = s->allerA(301);
        essai::attendre(std::move(vers301));
        essai::attendre(std::move(vers801));
        QVERIFY(!s->chargement());
        QCOMPARE(s->ligneDocument()->id(), qint64(301));
        QCOMPARE(s->entete().titre, QString());
        QCOMPARE(s->entete().date, u"10/12/2026"_s);
        QVERIFY(!s->estModifie());
    }

    // Unsaved header edits keep their recompute through a lines reload, whether the reload
    // comes before the recompute leaves or while it is out, and whichever reply comes first.
    void recalculApresLignes_data()
    {
        QTest::addColumn<QString>("ordre");
        QTest::newRow("avant l'envoi") << u"attente"_s;
        QTest::newRow("recalcul revenu d'abord") << u"recalcul"_s;
        QTest::newRow("lignes revenues d'abord") << u"lignes"_s;
    }

    void recalculApresLignes()
    {
        QFETCH(QString, ordre);
        auto s = ouverte(701, u"Devis"_s);
        QSignalSpy recalculs(s.get(), &DevisSaisie::recalculTermine);
        s->modifier([](EnteteDevis &e) { e.titre = u"Pose"_s; });
        if (ordre == u"recalcul"_s) {
            QVERIFY(horloge.avancer());
            QTRY_VERIFY(s->calcule().has_value());
        } else if (ordre == u"lignes"_s) {
            Panne lente;
            lente.point = u"tl/bloc/app|devis-maj"_s;
            lente.delaiMs = 600;
            banc.serveur.panne(lente);
            QVERIFY(horloge.avancer());
            QTRY_COMPARE(banc.nombre(u"tl/bloc/app|devis-maj"_s), 1);
        }
        essai::attendre(s->recharger(true));
        if (ordre == u"lignes"_s)
            QTRY_COMPARE(recalculs.size(), 1);
        QVERIFY(!s->calcule().has_value());
        QVERIFY(horloge.liberer());
        QTRY_VERIFY(s->calcule().has_value());
        const auto maj = banc.requetes(u"tl/bloc/app|devis-maj"_s);
        QCOMPARE(maj.last().champ(u"Titre"_s), u"Pose"_s);
        QVERIFY(s->estModifie());
    }

    // "Ne pas enregistrer", then the next document fails to load: the edits given up are gone,
    // and a save writes nothing into the document still shown.
    void nePasEnregistrerPuisEchec()
    {
        gestion.definirIdsAffiches(u"Devis"_s, {301, 701});
        auto s = ouverte(701, u"Devis"_s);
        s->modifier([](EnteteDevis &e) { e.titre = u"abandonné"_s; });
        choix = DevisSaisie::ChoixEnregistrement::nePasEnregistrer;
        Panne refus;
        refus.point = u"tl/bloc/app|devis"_s;
        refus.erreur = u"Devis introuvable."_s;
        banc.serveur.panne(refus);
        essai::attendre(s->allerA(301));
        QVERIFY(s->erreur().has_value());
        QCOMPARE(s->entete().titre, u"Réassort café"_s);
        QVERIFY(!s->estModifie());
        s->modifier([](EnteteDevis &e) { e.titre = u"après l'échec"_s; });
        QCOMPARE(essai::attendre(s->enregistrer(false)).valeur, std::optional<bool>(false));
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 0);
    }

    // Lines as records of their own table, for the generic save to find them by code.
    void lignesEnregistrables(const QString &table, const QStringList &codes)
    {
        QJsonObject fiches = banc.serveur.etat(u"fiches"_s).toObject();
        QJsonArray lignes;
        qint64 id = 9000;
        for (const QString &code : codes)
            lignes.append(QJsonObject{{u"Id"_s, ++id}, {u"Code"_s, code}});
        fiches.insert(table, lignes);
        banc.serveur.definir(u"fiches"_s, fiches);
    }

    // Preview and print: the server's PDF opened or printed; a PDF that cannot be drawn, a
    // server refusal or a script tells why instead.
    void impression_data()
    {
        QTest::addColumn<QString>("choix"); // empty: the default
        QTest::addColumn<bool>("impression");
        QTest::addColumn<QString>("alerte");
        QTest::addColumn<int>("apercus");

        QTest::newRow("aperçu par défaut") << QString() << false << QString() << 1;
        QTest::newRow("impression") << u"📄 Facture sans logo"_s << true << QString() << 1;
        QTest::newRow("aperçu abîmé") << u"📄 Abîmé"_s << false
                                      << u"Aperçu impossible|Erreur serveur : PDF illisible"_s << 1;
        QTest::newRow("impression abîmée")
            << u"📄 Abîmé"_s << true << u"Impression impossible|Erreur serveur : PDF illisible"_s << 1;
        QTest::newRow("refus") << u"📄 Erreur"_s << false
                               << u"Aperçu impossible|Modèle d'impression inconnu."_s << 1;
        QTest::newRow("script") << u"⚙️ Export comptable"_s << true
                                << u"⚙️ Export comptable|Exécution « impression » depuis ce poste : "
                                   u"bientôt disponible."_s
                                << 0;
    }

    void impression()
    {
        QFETCH(QString, choix);
        QFETCH(bool, impression);
        QFETCH(QString, alerte);
        QFETCH(int, apercus);
        auto s = ouverte(731, u"Factures"_s);
        QCOMPARE(s->choixParDefaut(), std::optional<QString>(u"📄 Facture"_s));
        QVERIFY(!s->choix(false).contains(u"⚙️ Export comptable"_s));
        QVERIFY(s->choix(true).contains(u"⚙️ Export comptable"_s));
        // A modified document is saved before anything is printed.
        s->modifier([](EnteteDevis &e) { e.referenceClient = u"R"_s; });
        essai::attendre(s->imprimer(choix.isEmpty() ? s->choixParDefaut() : choix, impression, false));
        QVERIFY(!s->impressionEnCours());
        QCOMPARE(banc.nombre(u"tl/bloc/app|apercu"_s), apercus);
        QCOMPARE(questions, alerte.isEmpty() ? QStringList() : QStringList{alerte});
        if (apercus) {
            QCOMPARE(pageEnregistree().isEmpty(), false);
            const auto apercu = banc.requetes(u"tl/bloc/app|apercu"_s).first();
            QCOMPARE(apercu.parametre(u"code"_s), u"DOC731"_s);
            QCOMPARE(apercu.parametre(u"table"_s), u"Factures"_s);
        }
        const QStringList attendus =
            alerte.isEmpty() ? QStringList{(impression ? QString() : u"Factures/"_s) +
                                           s->nomFichierPDF() + u":%PDF-"_s}
                             : QStringList();
        QCOMPARE(impression ? imprimes : ouverts, attendus);
    }

    void envoiMail()
    {
        auto s = ouverte(711, u"Commandes"_s);
        QVERIFY(!s->envoiMail(std::nullopt));
        const auto e = s->envoiMail(u"Envoi de commande"_s);
        QVERIFY(e);
        QCOMPARE(e->table, u"Commandes"_s);
        QCOMPARE(e->documents.size(), 1);
        QCOMPARE(e->documents.first().id, qint64(711));
        QCOMPARE(e->documents.first().libelle, u"C2026-0004"_s);
        QCOMPARE(e->documents.first().idClient, qint64(101));
        // Before sending: nothing to save, then a modified document saved first.
        QCOMPARE(essai::attendre(s->avantEnvoiMail()).valeur, std::optional<bool>(true));
        QCOMPARE(banc.nombre(u"tl/bloc/app|page"_s), 0);
        s->modifier([](EnteteDevis &e) { e.infosPaiement = u"x"_s; });
        QCOMPARE(essai::attendre(s->avantEnvoiMail()).valeur, std::optional<bool>(true));
        QCOMPARE(pageEnregistree().isEmpty(), false);
    }

    // A line or document without code never reaches the generic save.
    // What a chosen card brings into each kind of document.
    void choixClient_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("delai");
        QTest::addColumn<QString>("devise");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("representant");
        QTest::addColumn<bool>("adresses");

        // The delay is taken only when the reply offers it; the second spelling of the method
        // stands in for an empty first one; the representative coded "x…" is passed over.
        QTest::newRow("Factures") << qint64(731) << u"Factures"_s << u"LCR"_s << u"60 jours"_s
                                  << QString() << QString() << u"9"_s << true;
        QTest::newRow("Commandes") << qint64(711) << u"Commandes"_s << u"LCR"_s << QString()
                                   << QString() << QString() << u"9"_s << true;
        // A quote takes neither method, delay nor representative.
        QTest::newRow("Devis") << qint64(701) << u"Devis"_s << QString() << QString() << QString()
                               << u"RC-12"_s << u"<absent>"_s << true;
        // A delivery's mode comes from the card even when empty, wiping what was there.
        QTest::newRow("Livraisons") << qint64(721) << u"Livraisons"_s << QString() << QString()
                                    << QString() << QString() << u"<absent>"_s << true;
        // A purchase: the currency without "€", no address, no representative.
        QTest::newRow("Achats") << qint64(741) << u"Achats"_s << u"<inchangé>"_s << u"<inchangé>"_s
                                << u"USD "_s << u"<inchangé>"_s << u"<absent>"_s << false;
    }

    void choixClient()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, mode);
        QFETCH(QString, delai);
        QFETCH(QString, devise);
        QFETCH(QString, reference);
        QFETCH(QString, representant);
        QFETCH(bool, adresses);
        auto s = ouverte(id, table);
        const EnteteDevis avant = s->entete();
        s->choisirClient(contact(carte));
        const EnteteDevis &e = s->entete();
        QVERIFY(!s->alerteClient());
        QCOMPARE(e.idClient, qint64(102));
        QCOMPARE(s->nomClient(), u"Garage des Alpes"_s);
        const auto attendu = [](const QString &v, const QString &ancien) {
            return v == u"<inchangé>"_s ? ancien : v;
        };
        if (table != u"Devis"_s && table != u"Livraisons"_s)
            QCOMPARE(e.mode, attendu(mode, avant.mode));
        else
            QCOMPARE(e.mode, avant.mode);
        if (table == u"Factures"_s)
            QCOMPARE(e.delai, delai);
        if (table == u"Achats"_s)
            QCOMPARE(e.devise, devise);
        QCOMPARE(e.referenceClient, attendu(reference, avant.referenceClient));
        QCOMPARE(e.extras.value(u"Id Représentant"_s, u"<absent>"_s), representant);
        if (representant == u"9"_s)
            QCOMPARE(s->texteRepresentant(), u"Paul Lenoir"_s);
        if (adresses) {
            QCOMPARE(e.livraison.value(u"Adresse"_s), u"4 route\nde Gap"_s);
            QCOMPARE(e.livraison.value(u"Divers"_s), u"B12"_s);
            QCOMPARE(e.facturation.value(u"CP"_s), u"05000"_s);
            QCOMPARE(e.facturation.value(u"SIRET"_s), u"999"_s);
            QCOMPARE(e.facturation.value(u"Id TVA"_s), u"FR99"_s);
            // The mobile wins over the office phone.
            QCOMPARE(e.extras.value(u"D-Livraison|Téléphone"_s), u"06 11 22 33 44"_s);
            QCOMPARE(e.extras.value(u"D-Facturation|eMail"_s), u"garage@alpes.fr"_s);
            QCOMPARE(*s->ligneAdresseClient(), u"4 route, de Gap 05000 Gap"_s);
        } else {
            QCOMPARE(e.livraison, avant.livraison);
            QVERIFY(!e.extras.contains(u"D-Livraison|Téléphone"_s));
        }
        if (table == u"Livraisons"_s)
            QCOMPARE(e.extras.value(u"D-Facturation|Nom"_s), u"Garage des Alpes"_s);
        QVERIFY(s->estModifie());
        // The card's values go to the server with the header.
        QCOMPARE(s->champsEntete().value(table == u"Achats"_s ? u"Id Fournisseur"_s : u"Id Client"_s),
                 u"102"_s);
        // A reinstallation forgets the choice.
        essai::attendre(s->recharger(false));
        QCOMPARE(s->entete().idClient, avant.idClient);
        QVERIFY(!s->estModifie());
    }

    void clientBloque_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("alerte");

        QTest::newRow("commande") << qint64(711) << u"Commandes"_s
                                  << u"Ce client a été bloqué en comptabilité, impossible de faire une commande."_s;
        QTest::newRow("livraison") << qint64(721) << u"Livraisons"_s
                                   << u"Ce client a été bloqué en comptabilité, impossible de saisir une livraison."_s;
        QTest::newRow("achat") << qint64(741) << u"Achats"_s << QString();
    }

    void clientBloque()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, alerte);
        auto s = ouverte(id, table);
        const EnteteDevis avant = s->entete();
        s->choisirClient(contact(R"({"Id": 102, "Code": "C102", "Nom": "Garage des Alpes",
                                     "I-Contentieux": "1", "I-Mode de réglement": "LCR"})"));
        if (alerte.isEmpty()) {
            QVERIFY(!s->alerteClient());
            QCOMPARE(s->entete().idClient, qint64(102));
            return;
        }
        QCOMPARE(s->alerteClient().value_or(QString()), alerte);
        QCOMPARE(s->entete(), avant);
        QVERIFY(!s->clientChoisi());
        s->effacerAlerteClient();
        QVERIFY(!s->alerteClient());
    }

    // The client's other addresses load with the document and follow a new client; one of them
    // fills a panel without touching its identification.
    void adressesClient()
    {
        auto s = ouverte(731, u"Factures"_s);
        QTRY_COMPARE(s->adressesClient().size(), 1);
        const QString siret = s->entete().facturation.value(u"SIRET"_s);
        QVERIFY(!siret.isEmpty());
        s->appliquerAdresseLigne(s->adressesClient().first(), u"Facturation"_s);
        QCOMPARE(s->entete().facturation.value(u"Adresse"_s), u"3 quai Saint-Vincent"_s);
        QCOMPARE(s->entete().facturation.value(u"Nom"_s), QString());
        QCOMPARE(s->entete().facturation.value(u"SIRET"_s), siret);
        s->appliquerAdresseLigne(s->adressesClient().first(), u"Livraison"_s);
        QCOMPARE(s->entete().livraison.value(u"Divers"_s), QString());
        // The card is the directory's contact of the document's client.
        const auto menu = AdressesDocument::menu(s->ficheClient(), s->adressesClient());
        QCOMPARE(menu.size(), 2);
        QCOMPARE(menu.at(0).libelle, u"Fiche client : Boulangerie Martin"_s);
        QCOMPARE(menu.at(1).libelle, u"3 quai Saint-Vincent - Lyon"_s);
        // Another client without addresses empties the list.
        QSignalSpy charge(s.get(), &DevisSaisie::adressesClientChargees);
        s->choisirClient(contact(carte));
        QVERIFY(charge.wait());
        QVERIFY(s->adressesClient().isEmpty());
        // A client unknown to the directory and not chosen here: no card, so no menu.
        annuaire.clear();
        auto autre = ouverte(731, u"Factures"_s);
        QVERIFY(!autre->ficheClient());
    }

    // Choosing a method, delay or currency offers to make it the client's default.
    void parDefaut_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("question");

        QTest::newRow("délai nouveau")
            << qint64(731) << u"Factures"_s << u"Délai de réglement"_s << u"60 jours"_s
            << u"Souhaitez-vous modifier le délai de réglement par défaut du client ?|(actuellement : 30 jours)"_s;
        QTest::newRow("mode sans défaut")
            << qint64(731) << u"Factures"_s << u"Mode de réglement"_s << u"Chèque"_s
            << u"Souhaitez-vous modifier le mode de réglement par défaut du client ?|(actuellement : aucun)"_s;
        QTest::newRow("déjà le défaut") << qint64(731) << u"Factures"_s << u"Délai de réglement"_s
                                        << u"30 jours"_s << QString();
        QTest::newRow("vide") << qint64(731) << u"Factures"_s << u"Mode de réglement"_s << QString()
                              << QString();
        QTest::newRow("commande") << qint64(711) << u"Commandes"_s << u"Mode de réglement"_s
                                  << u"Virement"_s << QString();
    }

    void parDefaut()
    {
        QFETCH(qint64, id);
        QFETCH(QString, table);
        QFETCH(QString, libelle);
        QFETCH(QString, valeur);
        QFETCH(QString, question);
        auto s = ouverte(id, table);
        if (libelle == u"Mode de réglement"_s)
            s->changerMode(valeur);
        else
            s->changerDelai(valeur);
        QCOMPARE(libelle == u"Mode de réglement"_s ? s->entete().mode : s->entete().delai, valeur);
        if (question.isEmpty()) {
            QVERIFY(questions.isEmpty());
            QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
            return;
        }
        QCOMPARE(questions, QStringList{question});
        QTRY_COMPARE(banc.nombre(u"enregistrer"_s), 1);
        const RequeteRecue q = banc.requetes(u"enregistrer"_s).first();
        QCOMPARE(q.champ(u"post"_s), u"Répertoire"_s);
        QCOMPARE(q.champ(u"code"_s), u"C101"_s);
        QCOMPARE(q.champ(u"I-"_s + libelle), valeur);
    }

    void parDefautRefuse()
    {
        auto s = ouverte(731, u"Factures"_s);
        modifierDefaut = false;
        s->changerDelai(u"Comptant"_s);
        QCOMPARE(questions.size(), 1);
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
        // A refusal of the server's is told in the error line.
        modifierDefaut = true;
        Panne refus;
        refus.point = u"enregistrer"_s;
        refus.erreur = u"Fiche verrouillée"_s;
        banc.serveur.panne(refus);
        s->changerDelai(u"60 jours"_s);
        QTRY_COMPARE(s->erreur().value_or(QString()), u"Erreur serveur : Fiche verrouillée"_s);
        QCOMPARE(s->entete().delai, u"60 jours"_s);
        // A card without code names no record: the default is refused before any request.
        annuaire = {contact(R"({"Id": 101, "Code": "", "Nom": "Boulangerie Martin"})")};
        banc.serveur.effacerJournal();
        s->definirErreur(std::nullopt);
        s->changerDelai(u"Comptant"_s);
        QTRY_COMPARE(s->erreur().value_or(QString()), u"Fiche client non modifiée"_s);
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
    }

    // The type picked for an unnumbered purchase numbers it once confirmed, through a save.
    void typeAchat_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("confirme");
        QTest::addColumn<int>("sauvegardes");

        QTest::newRow("confirmé") << qint64(1) << true << 1;
        QTest::newRow("annulé") << qint64(1) << false << 0;
        QTest::newRow("type inconnu") << qint64(99) << true << 0;
        QTest::newRow("blanc") << qint64(0) << true << 0;
    }

    void typeAchat()
    {
        QFETCH(qint64, type);
        QFETCH(bool, confirme);
        QFETCH(int, sauvegardes);
        auto s = ouverte(741, u"Achats"_s);
        QVERIFY(s->reponse()->types.size() >= 2);
        modifierDefaut = confirme;
        essai::attendre(s->confirmerTypeAchat(type));
        int pages = 0;
        for (const RequeteRecue &q : banc.requetes(u"tl/bloc/app|page"_s))
            pages += q.champ(u"phase"_s) == u"page-enregistrer"_s;
        QCOMPARE(pages, sauvegardes);
        if (type == 1)
            QCOMPARE(questions, QStringList{u"Souhaitez-vous numéroter le document "_s +
                                            s->reponse()->types.first().nom + u" ?|"_s});
        else
            QVERIFY(questions.isEmpty());
        if (sauvegardes) {
            QCOMPARE(champ(pageEnregistree(), u"Type"_s), u"1"_s);
            QCOMPARE(s->entete().typeAchat, qint64(1));
        } else {
            QCOMPARE(s->entete().typeAchat, qint64(0));
        }
    }

    // A purchase's currency, due date, bank, addressee and representative.
    void conditionsAchat()
    {
        auto s = ouverte(741, u"Achats"_s);
        const QStringList devises = s->reponse()->devises;
        QCOMPARE(s->optionsDevises().first(), u"€"_s);
        QCOMPARE(s->optionsDevises().count(u"€"_s), 1);
        // A stored currency the reply no longer lists is offered last, until another is chosen.
        s->modifier([](EnteteDevis &e) { e.devise = u"CHF"_s; });
        QCOMPARE(s->optionsDevises().last(), u"CHF"_s);
        s->changerDevise(u"€"_s);
        QCOMPARE(s->entete().devise, QString());
        QCOMPARE(s->deviseAffichee(), u"€"_s);
        QVERIFY(!s->optionsDevises().contains(u"CHF"_s));
        // Choosing "€" never asks; another currency asks for the supplier (not in the directory).
        QVERIFY(questions.isEmpty());
        // A due date typed by hand drops the delay.
        s->modifier([](EnteteDevis &e) { e.delai = u"30 jours"_s; });
        s->changerEcheance(u"20/01/2027"_s);
        QCOMPARE(s->entete().delai, QString());
        QCOMPARE(s->champsEntete().value(u"Echéance"_s), u"20/01/2027"_s);
        // The bank is no header field.
        const auto avant = s->champsEntete();
        s->changerBanque(u"512999"_s);
        QCOMPARE(s->entete().banque, u"512999"_s);
        QCOMPARE(s->champsEntete(), avant);
        // The supplier's contacts: attached to it, not coded "x…".
        annuaire = {contact(R"({"Id": 5, "Code": "P5", "Nom": "Mme Roux", "Id Société": 102})"),
                    contact(R"({"Id": 6, "Code": "x6", "Nom": "Ancien", "Id Société": 102})"),
                    contact(R"({"Id": 7, "Code": "P7", "Nom": "Autre", "Id Société": 55})")};
        QCOMPARE(s->entete().idClient, qint64(102));
        const auto contacts = s->contactsFournisseur();
        QCOMPARE(contacts.size(), 1);
        s->choisirAdressee(contacts.first());
        QCOMPARE(s->champsEntete().value(u"Adressée"_s), u"Mme Roux"_s);
        s->choisirRepresentant(annuaire.at(2));
        QCOMPARE(s->champsEntete().value(u"Id Représentant"_s), u"7"_s);
        QCOMPARE(s->texteRepresentant(), u"Autre"_s);
    }

    void supprimerSansCode()
    {
        lignesEnregistrables(u"Lignes Factures"_s, {u"L7311"_s});
        const ModeleVente m = ModeleVente::depuisTable(u"Factures"_s);
        const auto r = essai::attendre(DevisService::partage().supprimerLignes(origine(), QString(), u"F1"_s, m));
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
        QVERIFY(essai::attendre(DevisService::partage().supprimerLignes(origine(), u"L7311"_s, u"DOC731"_s, m))
                    .reussi());
        const auto e = banc.requetes(u"enregistrer"_s);
        QCOMPARE(e.size(), 1);
        QCOMPARE(e.first().champ(u"post"_s), u"Lignes Factures"_s);
        QCOMPARE(e.first().champ(u"top"_s), u"Factures|DOC731"_s);
    }

    void reordonner()
    {
        const ModeleVente m = ModeleVente::depuisTable(u"Devis"_s);
        lignesEnregistrables(u"Lignes Devis"_s, {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s});
        const QMap<QString, qint64> ordres{{u"A"_s, 1}, {u"B"_s, 2}, {u"C"_s, 3}, {u"D"_s, 4}, {u"E"_s, 5}};
        QVERIFY(essai::attendre(DevisService::partage().reordonner(origine(), {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}, ordres, m)).reussi());
        QCOMPARE(banc.nombre(u"enregistrer"_s), 0);
        QVERIFY(essai::attendre(DevisService::partage().reordonner(origine(), {u"E"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s}, ordres, m)).reussi());
        const auto e = banc.requetes(u"enregistrer"_s);
        QCOMPARE(e.size(), 5);
        QStringList ordresEnvoyes;
        for (const auto &q : e)
            ordresEnvoyes.append(q.champ(u"code"_s) + q.champ(u"Ordre"_s));
        ordresEnvoyes.sort();
        QCOMPARE(ordresEnvoyes, (QStringList{u"A2"_s, u"B3"_s, u"C4"_s, u"D5"_s, u"E1"_s}));
    }
};

TAVOREL_ESSAI_MAIN(TestDevisSaisie)
#include "tst_DevisSaisie.moc"
