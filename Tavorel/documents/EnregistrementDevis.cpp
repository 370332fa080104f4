#include "documents/EnregistrementDevis.h"

#include "APIError.h"
#include "BrouillonService.h"
#include "FichePageService.h"
#include "Normalisation.h"
#include "SessionCourante.h"
#include "commun/Notifications.h"
#include "documents/DevisService.h"
#include "gestion/OrigineFiche.h"

#include <QPointer>

namespace {

const QString colonneSociete = QStringLiteral("Société");

} // namespace

EnregistrementDevis::EnregistrementDevis(DevisSaisie &saisie) : d(saisie)
{}

QCoro::Task<bool> EnregistrementDevis::enregistrer(bool fermer,
                                                   std::optional<FicheEnCours::Prise> action)
{
    // A parameter lives until the caller resumes: the action's hold goes with this frame's body.
    const std::optional<FicheEnCours::Prise> tenue = std::move(action);
    const auto r = d.reponseCourante();
    if (!r || !r->devis)
        co_return false;
    if (d.m_enregistrement)
        co_return false;
    // Moved to another record whose load has not installed: what is shown is the former one's.
    if (!d.pret())
        co_return false;
    if (!d.estModifie() && !(d.brouillonNonValide() && !fermer)) {
        if (fermer)
            Q_EMIT d.fermerDemande();
        co_return true;
    }
    if (d.montantEurosInvalide()) {
        d.definirErreur(
            QStringLiteral("Montant TTC € illisible : corrigez-le avant d'enregistrer."));
        co_return false;
    }
    // The values sent, taken now; the record busy until the save is over (a step of an action
    // under that action's hold).
    std::optional<DevisSaisie::Instantane> envoi = tenue ? d.prendre(*tenue) : d.prendre();
    if (!envoi)
        co_return false;
    QPointer<DevisSaisie> garde(&d);
    std::optional<DevisSaisie::Activite> activite;
    activite.emplace(d, &DevisSaisie::m_enregistrement);
    d.m_tacheMaj.annuler();
    ++d.m_epoque;
    const Origine origine = d.origine().valeur();
    const QString table = d.m_modele.table;
    const LigneBrute ligne = *r->devis;
    const qint64 id = ligne.id();
    const QString code = ligne.code();
    const bool sansNumero = ligne.texte(QStringLiteral("Numéro")).isEmpty();
    const QMap<QString, QString> envoye = envoi->valeurs.entete;
    const std::optional<bool> numerotation = envoi->valeurs.numerotation;
    std::optional<QString> erreurNumerotation;
    std::exception_ptr echec;
    try {
        QCoro::Task<FichePageReponse> tp = FichePageService::shared().page(
            FichePageService::Phase::enregistrer, origine, table, id, code, QString(), envoye);
        const FichePageReponse page = co_await std::move(tp);
        if (!garde)
            co_return false;
        if (d.m_infos.enregistrer) {
            // The information fields are sent under the company they were loaded for.
            SessionCourante::shared().verifier(origine);
            co_await d.m_infos.enregistrer();
            if (!garde)
                co_return false;
        }
        const auto societeFiche = page.fiche->valeur(colonneSociete);
        const bool draftServeur = societeFiche && societeFiche->estNombre() &&
                                  societeFiche->nombre() < 0 && !d.m_brouillonValide;
        if (d.brouillonNonValide() || draftServeur) {
            QCoro::Task<BrouillonReponse> tv = BrouillonService::shared().valider(
                origine, table, id, code.isEmpty() ? std::nullopt : std::optional<QString>(code));
            co_await std::move(tv);
            if (!garde)
                co_return false;
            d.m_brouillonValide = true;
        }
        if (table == QLatin1String("Achats") && d.m_entete.typeAchat > 0 && sansNumero) {
            try {
                co_await requeteNumero(QStringLiteral("numeroter"), id, QString(), QString());
            } catch (...) {
                erreurNumerotation = d.texteErreur(std::current_exception(),
                                                   QStringLiteral("Numérotation impossible"));
            }
            if (!garde)
                co_return false;
        }
        if (numerotation) {
            const std::optional<QString> alerte = co_await requeteNumero(
                *numerotation ? QStringLiteral("numeroter") : QStringLiteral("denumeroter"), id,
                QString(), QString());
            if (!garde)
                co_return false;
            // Asked and done: the numbering is no longer an edit.
            envoi->valeurs.numerotation.reset();
            d.FicheEnCoursDe::modifier([](ValeursDevis &v) { v.numerotation.reset(); });
            if (alerte && !alerte->isEmpty() && d.m_env.alerter)
                d.m_env.alerter(QStringLiteral("Trou de numérotation"), *alerte);
        }
    } catch (...) {
        echec = std::current_exception();
    }
    if (!garde)
        co_return false;
    if (echec) {
        QString message = d.texteErreur(echec, QStringLiteral("Enregistrement impossible"));
        if (message.contains(QStringLiteral("n'appartient pas à la société"))) {
            message +=
                QStringLiteral(" Le Répertoire est rechargé : choisissez de nouveau le client.");
            if (d.m_env.synchroniserRepertoire)
                d.m_env.synchroniserRepertoire();
        }
        d.m_erreur = message;
        activite.reset();
        envoi.reset();
        // The error line sits under the lines, far from the toolbar the user saved from: an
        // alert says it where the eye is; the line and every edit stay.
        if (d.m_env.alerter)
            d.m_env.alerter(QStringLiteral("Enregistrement impossible"), message);
        co_return false;
    }
    // What was sent is the loaded copy; what changed meanwhile stays an edit.
    d.marquerEnregistre(*envoi);
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    activite.reset();
    if (fermer) {
        // Free before the close: the guard lets no busy record go.
        envoi.reset();
        Q_EMIT d.fermerDemande();
        co_return true;
    }
    // The save ends once the document is read again: until then what is shown is the state
    // before it, and neither the form nor the moves take a key.
    co_await d.recharger(false);
    if (garde && erreurNumerotation)
        d.definirErreur(erreurNumerotation);
    co_return true;
}

QCoro::Task<> EnregistrementDevis::fermer(bool abandonner)
{
    const bool brouillon = d.brouillonNonValide();
    const auto ligne = d.ligneDocument();
    const std::optional<qint64> id = ligne ? std::optional<qint64>(ligne->id()) : std::nullopt;
    const QString code = ligne ? ligne->code() : QString();
    const Origine origine = d.origine().valeur();
    const QString table = d.m_modele.table;
    // The window closes either way; a draft of a company the session has left stays untouched.
    const bool envoyer = brouillon && origine.societe > 0 && d.origine().autoriser();
    Q_EMIT d.fermerDemande();
    if (!envoyer)
        co_return;
    // The window may be gone by the reply: nothing of it is read after the wait.
    const APIEndpoint point =
        abandonner ? APIEndpoint::brouillonAbandonner() : APIEndpoint::brouillonLiberer();
    const std::optional<QString> codeEnvoye =
        code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    try {
        QCoro::Task<> t =
            BrouillonService::shared().terminer(point, origine, table, id, codeEnvoye);
        co_await std::move(t);
    } catch (...) {
    }
    Notifications::shared().poster(Notifications::synchroniserListe, false);
}

QCoro::Task<std::optional<QString>> EnregistrementDevis::requeteNumero(QString action, qint64 id,
                                                                       QString date, QString numero)
{
    Formulaire f;
    f.insert(QStringLiteral("table"), d.m_modele.table);
    f.insert(QStringLiteral("id"), QString::number(id));
    f.insert(QStringLiteral("action"), action);
    f.insert(QStringLiteral("date"), date);
    f.insert(QStringLiteral("numero"), numero);
    const APIEndpoint point =
        action == QLatin1String("numeroter") ? APIEndpoint::numero() : APIEndpoint::numerotation();
    const Origine origine = d.origine().valeur();
    QCoro::Task<CommandeService::Reponse> t = DevisService::partage().action(origine, point, f);
    const CommandeService::Reponse r = co_await std::move(t);
    co_return r.alerte;
}

QCoro::Task<> EnregistrementDevis::changerCaseNumeroter(bool numeroter)
{
    const auto ligne = d.ligneDocument();
    if (!ligne || d.m_enregistrement)
        co_return;
    const auto demander = [this](std::optional<bool> numerotation) {
        d.FicheEnCoursDe::modifier(
            [numerotation](ValeursDevis &v) { v.numerotation = numerotation; });
        Q_EMIT d.change();
    };
    if (numeroter == d.estNumerote()) {
        demander(std::nullopt);
        co_return;
    }
    if (numeroter) {
        demander(true);
        co_return;
    }
    // The record unticked stays in place through the check and the question: the answer is
    // this one's.
    const qint64 id = ligne->id();
    const std::optional<FicheEnCours::Prise> prise = d.commencer();
    if (!prise) {
        Q_EMIT d.change();
        co_return;
    }
    QPointer<DevisSaisie> garde(&d);
    std::optional<QString> alerte;
    try {
        alerte = co_await requeteNumero(QStringLiteral("verifier"), id, QString(), QString());
    } catch (...) {
    }
    if (!garde || !d.m_env.confirmer)
        co_return;
    const QString table = d.m_modele.table;
    const QString forme = table == QLatin1String("Devis")        ? QStringLiteral("ce devis")
                          : table == QLatin1String("Factures")   ? QStringLiteral("cette facture")
                          : table == QLatin1String("Livraisons") ? QStringLiteral("cette livraison")
                                                                 : QStringLiteral("cette commande");
    const bool avecAlerte = alerte && !alerte->isEmpty();
    QCoro::Task<bool> question = d.m_env.confirmer(QStringLiteral("Souhaitez-vous dénuméroter ") +
                                                       forme + QStringLiteral(" ?"),
                                                   avecAlerte ? *alerte : QString(), avecAlerte);
    const bool oui = co_await std::move(question);
    if (!garde || !d.toujours(*prise, false))
        co_return;
    // Kept numbered on "Annuler": the box the user unticked shows the number's state again.
    if (oui)
        demander(false);
    else
        Q_EMIT d.change();
}

QCoro::Task<std::optional<QString>> EnregistrementDevis::changerDateNumero(QString date,
                                                                           QString numero)
{
    const auto ligne = d.ligneDocument();
    if (!ligne)
        co_return QStringLiteral("Document introuvable");
    if (const auto motif = d.origine().motifRefus()) {
        d.origine().autoriser();
        co_return *motif;
    }
    // The record stays in place through the save first, the request and the reload.
    const std::optional<FicheEnCours::Prise> prise = d.commencer();
    if (!prise)
        co_return QStringLiteral("Le document est pris par une autre opération : réessayez.");
    QPointer<DevisSaisie> garde(&d);
    if (d.estModifie() || d.brouillonNonValide()) {
        const bool ok = co_await enregistrer(false, prise);
        if (!garde)
            co_return std::nullopt;
        if (!ok)
            co_return d.m_erreur.value_or(QStringLiteral("Enregistrement impossible"));
    }
    try {
        const QString dateEnvoyee = Normalisation::sansBlancs(date).toString();
        const QString numeroEnvoye = Normalisation::sansBlancs(numero).toString();
        co_await requeteNumero(QStringLiteral("changer"), ligne->id(), dateEnvoyee, numeroEnvoye);
    } catch (...) {
        co_return d.texteErreur(std::current_exception(),
                                QStringLiteral("Modification impossible"));
    }
    if (!garde)
        co_return std::nullopt;
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    co_await d.recharger(false);
    co_return std::nullopt;
}

QCoro::Task<> EnregistrementDevis::payer(std::function<QCoro::Task<>(qint64 id)> envoi,
                                         bool lignesSeulement)
{
    const auto ligne = d.ligneDocument();
    if (!ligne || d.m_reglementEnCours)
        co_return;
    // From the confirmation until the reload: a second click must not pay twice, and the
    // window stays on the document paid.
    const std::optional<FicheEnCours::Prise> prise = d.commencer();
    if (!prise)
        co_return;
    QPointer<DevisSaisie> garde(&d);
    const DevisSaisie::Activite activite(d, &DevisSaisie::m_reglementEnCours);
    if (d.estModifie() || d.brouillonNonValide()) {
        const bool ok = co_await enregistrer(false, prise);
        if (!garde || !ok)
            co_return;
    }
    try {
        co_await envoi(ligne->id());
    } catch (...) {
        if (garde)
            d.m_erreur =
                d.texteErreur(std::current_exception(), QStringLiteral("Règlement impossible"));
        co_return;
    }
    if (!garde)
        co_return;
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    co_await d.recharger(lignesSeulement);
}

QCoro::Task<> EnregistrementDevis::enregistrerReglement(double montant)
{
    if (montant == 0)
        co_return;
    // The method is the one shown when the user confirmed the payment.
    const QString mode = d.m_entete.mode;
    const Origine origine = d.origine().valeur();
    const auto envoi = [mode, montant, origine](qint64 id) -> QCoro::Task<> {
        Formulaire f;
        f.insert(QStringLiteral("id"), QString::number(id));
        f.insert(QStringLiteral("montant"), ChampsEntete::montantEnvoye(montant));
        f.insert(QStringLiteral("mode"), mode);
        QCoro::Task<CommandeService::Reponse> t =
            DevisService::partage().action(origine, APIEndpoint::reglement(), f);
        co_await std::move(t);
    };
    co_await payer(envoi, true);
}

QCoro::Task<> EnregistrementDevis::reglerAchat()
{
    // The bank is the one chosen when the user asked for the payment.
    const QString banque = d.m_entete.banque;
    const Origine origine = d.origine().valeur();
    const auto envoi = [banque, origine](qint64 id) -> QCoro::Task<> {
        Formulaire f;
        f.insert(QStringLiteral("id"), QString::number(id));
        f.insert(QStringLiteral("compte"), banque);
        QCoro::Task<CommandeService::Reponse> t =
            DevisService::partage().action(origine, APIEndpoint::reglementAchat(), f);
        co_await std::move(t);
    };
    co_await payer(envoi, false);
}
