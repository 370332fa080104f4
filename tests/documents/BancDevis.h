#pragma once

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

#include <memory>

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

// What the document tests share: the test server with a session in company 3, the state's
// environment with the window's answers recorded, and a few readers of the journal.
struct BancDevis
{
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
            questions.append(QStringLiteral("enregistrer ?"));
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
        QSignalSpy adresses(s.get(), &DevisSaisie::adressesClientChargees);
        essai::attendre(s->chargementInitial());
        // The client's addresses load on their own after the record: their request is taken
        // before the journal is emptied, so it is not counted as the test's.
        if (s->entete().idClient > 0 && !s->estAchat() &&
            !essai::attendreQue([&adresses] { return !adresses.isEmpty(); }))
            qWarning("BancDevis: les adresses du client ne sont pas arrivées");
        banc.serveur.effacerJournal();
        return s;
    }

    // The fields of the only page save of the journal.
    QList<QPair<QString, QString>> pageEnregistree()
    {
        QList<QPair<QString, QString>> r;
        for (const RequeteRecue &q : banc.requetes(QStringLiteral("tl/bloc/app|page")))
            if (q.champ(QStringLiteral("phase")) == QStringLiteral("page-enregistrer"))
                r = q.champs;
        return r;
    }
    static QString champ(const QList<QPair<QString, QString>> &champs, const QString &nom)
    {
        for (const auto &p : champs)
            if (p.first == nom)
                return p.second;
        return QStringLiteral("<absent>");
    }

    // The endpoints the journal received, but the session checks the session's state makes on
    // its own.
    QStringList envoisDocument() const
    {
        QStringList r;
        for (const RequeteRecue &q : banc.serveur.journal())
            if (q.point != QStringLiteral("tl/bloc/app|session"))
                r.append(q.point);
        return r;
    }

    // The session now, as the origin of a document opened now.
    Origine origine() const { return OrigineFiche::courante(auth).value_or(Origine{}); }

    // Back to a session in company 3 with the default answers and an empty journal.
    bool reinitialiser()
    {
        banc.remettreAZero();
        if (!banc.connecter(true))
            return false;
        auth.setServeur(banc.serveur.adresse());
        auth.choisirSociete({3, QStringLiteral("Atelier Durand")});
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
        return true;
    }
};
