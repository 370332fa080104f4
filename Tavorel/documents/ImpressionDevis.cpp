/*
 * Turns the current state of a sales document window into a PDF that is printed or viewed, and
 * into a mail request. The prefix of the chosen label picks the route: a 🎨 label is drawn by this
 * computer from a loaded template, a 📄 one is asked of the server. Printing takes the document
 * first, saves pending edits, makes the PDF, checks that it can be drawn, then hands it over. All
 * state lives in the DevisSaisie it refers to, so an object of this class must not outlive that
 * window state.
 */
#include "documents/ImpressionDevis.h"

#include "documents/EnregistrementDevis.h"

#include "APIError.h"
#include "ModeleService.h"
#include "SessionCourante.h"
#include "commun/Alerte.h"
#include "documents/DevisService.h"
#include "gestion/OrigineFiche.h"
#include "impression/DocumentPDF.h"
#include "impression/ImpressionGroupee.h"
#include "impression/ImpressionService.h"

#include <QPdfDocument>
#include <QPointer>

ImpressionDevis::ImpressionDevis(DevisSaisie &saisie) : d(saisie)
{}

std::optional<QString> ImpressionDevis::choixParDefaut() const
{
    return ModeleService::shared().titreParDefaut(d.genre(), d.m_popups);
}

// Local templates come first, marked with the prefix that imprimer() later tests. The popups
// receive the flag inverted: true there stands for a preview.
QStringList ImpressionDevis::choix(bool impression) const
{
    QStringList r;
    for (const QString &nom : ModeleService::shared().modelesDeTable(d.genre()))
        r.append(QStringLiteral("🎨 ") + nom);
    return r + d.m_popups.entreesImpression(!impression);
}

// The client picked in the window wins over the one in the current reply, so an unsaved change of
// client already shows. Empty when there is neither.
QString ImpressionDevis::nomClient() const
{
    if (d.m_clientChoisi)
        return d.m_clientChoisi->nom;
    const auto r = d.reponseCourante();
    return r && !r->client.isEmpty() ? r->client.first().texte(QStringLiteral("Nom")) : QString();
}

// A document without a number is named after its code. With no record at all, the number is passed
// empty.
QString ImpressionDevis::nomFichierPDF() const
{
    const auto ligne = d.ligneDocument();
    QString numero = ligne ? ligne->texte(QStringLiteral("Numéro")) : QString();
    if (numero.isEmpty() && ligne)
        numero = ligne->code();
    return ImpressionService::nomPDF(d.genre(), numero, nomClient());
}

QCoro::Task<> ImpressionDevis::imprimer(std::optional<QString> choix, bool impression, bool panneau)
{
    if (!choix)
        co_return;
    const QString genreRun = impression ? QStringLiteral("impression") : QStringLiteral("aperçu");
    // A label with neither prefix names something this computer does not run: the user is told so,
    // and nothing is saved or taken.
    if (!choix->startsWith(QStringLiteral("📄 ")) && !choix->startsWith(QStringLiteral("🎨 "))) {
        if (d.m_env.alerter)
            d.m_env.alerter(*choix, QStringLiteral("Exécution « ") + genreRun +
                                        QStringLiteral(" » depuis ce poste : bientôt disponible."));
        co_return;
    }
    // The label's prefix is an emoji and a blank: the name follows the first blank.
    const QString nom = choix->section(QLatin1Char(' '), 1);
    // Table, code, file name, company and origin are read before the first wait, so they describe
    // the document as it was when the user asked.
    const QString table = d.genre();
    const auto ligneAvant = d.ligneDocument();
    const QString code = ligneAvant ? ligneAvant->code() : QString();
    const QString fichier = nomFichierPDF();
    const qint64 s = d.societe();
    const Origine origine = d.origine().valeur();
    // Through the save, its reload and the drawing, the window stays on the document printed.
    const std::optional<FicheEnCours::Prise> prise = d.commencer();
    if (!prise)
        co_return;
    // The window may be closed during any wait below. `d` is a plain reference, so `garde` is
    // tested after a wait before `d` is touched again.
    QPointer<DevisSaisie> garde(&d);
    // Held by scope: each early co_return below ends the activity as well.
    const DevisSaisie::Activite activite(d, &DevisSaisie::m_impressionEnCours);
    const qint64 id = ligneAvant ? ligneAvant->id() : 0;
    // The PDF must show what is on screen, so edits and an unvalidated draft are saved first. The
    // save receives the hold already taken. If it fails, nothing is printed.
    if (d.estModifie() || d.brouillonNonValide()) {
        const bool ok = co_await d.m_enregistreur->enregistrer(false, prise);
        if (!garde || !ok)
            co_return;
    }
    const bool local = choix->startsWith(QStringLiteral("🎨 "));
    std::optional<ModeleDoc> modeleLocal;
    // The loaded templates belong to one company. Without this test, a template of the same name
    // from another company could be used. The match is copied, so later waits do not depend on the
    // service's list.
    if (local && ModeleService::shared().societeChargee() == s)
        for (const ModeleDoc &m : ModeleService::shared().modeles())
            if (m.table == table && m.nom == nom) {
                modeleLocal = m;
                break;
            }
    // The window's own renderer comes first, then the one set for grouped printing; both may be
    // empty, which is tested below.
    const auto renduLocal =
        d.m_env.renduLocal ? d.m_env.renduLocal : ImpressionGroupee::environnement().rendu;
    // Read again because the save may have replaced the record. If the window now holds another id
    // than at the start, the line is dropped rather than drawn in place of the requested one.
    auto ligne = d.ligneDocument();
    if (ligne && ligne->id() != id)
        ligne.reset();
    // A template of this computer is never asked of the server as a print model.
    if (local && !(modeleLocal && ligne && renduLocal)) {
        if (d.m_env.alerter)
            d.m_env.alerter(impression ? QStringLiteral("Impression impossible")
                                       : QStringLiteral("Aperçu impossible"),
                            QStringLiteral("Modèle introuvable : ") + nom);
        co_return;
    }
    // The failure is kept and reported after the try block, once the window is known to be still
    // there.
    std::exception_ptr echec;
    try {
        QByteArray pdf;
        if (local) {
            // The local renderer is not given the origin, so the session is checked against it
            // here; the server call below takes the origin itself.
            SessionCourante::shared().verifier(origine);
            QCoro::Task<QByteArray> t = renduLocal(s, *modeleLocal, ligne->id());
            pdf = co_await std::move(t);
        } else {
            QCoro::Task<QByteArray> t = DevisService::partage().apercu(origine, table, code, nom);
            pdf = co_await std::move(t);
        }
        if (!garde)
            co_return;
        // A PDF that cannot be drawn is a failure, not an empty page in the viewer.
        QPdfDocument lecture;
        if (!DocumentPDF::charger(lecture, pdf) || lecture.pageCount() < 1)
            throw APIError::serveur(QStringLiteral("PDF illisible"));
        // Printing is awaited, so its failure reaches the same alert. Viewing only hands the bytes
        // over.
        if (impression) {
            QCoro::Task<> t = d.m_env.imprimerPDF
                                  ? d.m_env.imprimerPDF(pdf, fichier, panneau)
                                  : ImpressionService::imprimerPDF(pdf, fichier, nullptr, panneau);
            co_await std::move(t);
        } else if (d.m_env.ouvrirPDF) {
            d.m_env.ouvrirPDF(pdf, table, fichier);
        } else {
            ImpressionService::ouvrirPDF(pdf, table, fichier);
        }
    } catch (...) {
        echec = std::current_exception();
    }
    if (!garde)
        co_return;
    if (echec && d.m_env.alerter)
        d.m_env.alerter(impression ? QStringLiteral("Impression impossible")
                                   : QStringLiteral("Aperçu impossible"),
                        Alerte::messageEchec(echec));
}

// Takes the head of a list that puts the default mails first; none when the list is empty.
std::optional<QString> ImpressionDevis::mailParDefaut() const
{
    const QStringList noms = d.m_popups.mailsParDefautDabord(d.societe());
    return noms.isEmpty() ? std::nullopt : std::optional<QString>(noms.first());
}

// None without a model or a record. The request carries a single document, whose client id comes
// from the window's header and not from the record.
std::optional<EnvoiMail> ImpressionDevis::envoiMail(const std::optional<QString> &modele) const
{
    const auto ligne = d.ligneDocument();
    if (!modele || !ligne)
        return std::nullopt;
    EnvoiMail e;
    e.table = d.genre();
    e.modele = *modele;
    e.documents.append({ligne->id(), ligne->texte(QStringLiteral("Numéro")), d.m_entete.idClient});
    return e;
}

// To be awaited before the mail is sent: false means do not send. An unchanged, validated document
// passes at once; otherwise the answer is the result of the save.
QCoro::Task<bool> ImpressionDevis::avantEnvoiMail()
{
    if (!d.origine().autoriser())
        co_return false;
    if (!d.estModifie() && !d.brouillonNonValide())
        co_return true;
    co_return co_await d.enregistrer(false);
}
