/*
 * Drives the shipping panel of one document: it reads the shipment's state, sends actions, saves
 * the parcel number and opens the label. Everything starts with definirDocument(), which sets the
 * origin and id that later calls use. Requests on the shipment's state go through envoyerPour(),
 * which installs a reply only if its document is still the one shown and no newer request has
 * replaced it. As the user can move to another document during any wait, methods keep the id they
 * started with and compare it afterwards.
 */
#include "documents/SuiviGeodis.h"

#include "commun/Alerte.h"
#include "infos/InfosService.h"

#include "SessionCourante.h"
#include "TacheDetachee.h"

#include <QPointer>

using namespace Qt::StringLiterals;

SuiviGeodis::SuiviGeodis(QString table, Environnement environnement, QObject *parent)
    : QObject(parent), m_table(std::move(table)), m_env(std::move(environnement))
{
}

bool SuiviGeodis::aDuContenu() const
{
    // The list holds at least the carrier shown, so one entry alone, such as "Aucun", offers no
    // choice; the panel needs two, a Geodis shipment or a message.
    return m_etat.choixTransporteurs().size() > 1 || m_etat.estGeodis() || m_message.has_value();
}

// Emits even when the value is unchanged: callers set the state and the message first and rely on
// this signal to publish them too.
void SuiviGeodis::definirEnCours(bool valeur)
{
    m_enCours = valeur;
    Q_EMIT change();
}

void SuiviGeodis::definirDocument(const Origine &origine, qint64 commande)
{
    // The same document again only renews the origin: nothing is read again, and a number being
    // typed is kept.
    if (m_charge && commande == m_commande) {
        m_origine = origine;
        return;
    }
    // A number typed but not validated belongs to the document being left. It is saved on its own,
    // with the former origin, id and server number, so this must come before those fields are
    // replaced.
    if (m_saisie) {
        const QString numero = m_saisie->trimmed();
        m_saisie.reset();
        lancerDetache(enregistrerNoColis(m_origine, m_commande, numero, m_etat.noColis));
    }
    m_origine = origine;
    m_charge = true;
    // Until a first reply arrives, a failure must not leave the previous document's shipment on
    // display; envoyerPour() relies on this flag.
    m_lu = false;
    m_commande = commande;
    if (commande <= 0) {
        // A document without an id has no shipment yet: the panel shows nothing.
        m_requetes.annuler();
        m_etat = GeodisEtat::initial();
        m_message.reset();
        definirEnCours(false);
        return;
    }
    envoyer(u"etat"_s, QString());
}

QCoro::Task<> SuiviGeodis::envoyer(QString action, QString valeur)
{
    co_await envoyerPour(m_origine, m_commande, std::move(action), std::move(valeur));
}

// Never throws a failed request to its caller: the failure ends up in the message or in an emptied
// panel.
QCoro::Task<> SuiviGeodis::envoyerPour(Origine origine, qint64 commande, QString action,
                                       QString valeur)
{
    if (origine.societe <= 0 || commande <= 0)
        co_return;
    QPointer<SuiviGeodis> moi(this);
    // A request for a document no longer shown leaves the shown one's requests alone and
    // installs nothing.
    const bool affiche = commande == m_commande;
    // Starting a request makes the token of the one before it stale, so only the latest one may
    // install its reply.
    const TacheCle::Jeton jeton = affiche ? m_requetes.demarrer() : TacheCle::Jeton();
    if (affiche)
        definirEnCours(true);
    std::optional<GeodisEtat> reponse;
    std::exception_ptr echec;
    try {
        QCoro::Task<GeodisEtat> appel =
            GeodisService::executer(action, valeur, origine, m_table, commande);
        reponse = co_await std::move(appel);
    } catch (...) {
        echec = std::current_exception();
    }
    // `affiche` dates from before the wait; a document shown since is noticed through the token.
    if (!moi || !affiche || !jeton)
        co_return;
    // Three outcomes. A reply replaces the state, and its error text, if there is one, becomes the
    // message. A failure after a first reading keeps the last known state and says why. A failure
    // before it empties the panel without a message.
    if (reponse) {
        m_lu = true;
        m_etat = *reponse;
        m_message = reponse->erreur.isEmpty() ? std::nullopt : std::optional(reponse->erreur);
    } else if (m_lu) {
        m_message = Alerte::messageEchec(echec);
    } else {
        m_etat = GeodisEtat::initial();
        m_message.reset();
    }
    definirEnCours(false);
}

QCoro::Task<> SuiviGeodis::modifier(QString action, QString valeur)
{
    co_await modifierPour(m_origine, m_commande, std::move(action), std::move(valeur));
}

// The reload also follows a failed action, as envoyerPour() does not report failures. "etat" only
// reads, so it triggers none.
QCoro::Task<> SuiviGeodis::modifierPour(Origine origine, qint64 commande, QString action,
                                        QString valeur)
{
    QPointer<SuiviGeodis> moi(this);
    QCoro::Task<> envoi = envoyerPour(origine, commande, action, valeur);
    co_await std::move(envoi);
    // The reload is the shown document's: another one shown since has nothing to reload.
    if (moi && action != u"etat"_s && commande == m_commande && m_env.apresModification) {
        QCoro::Task<> rechargement = m_env.apresModification();
        co_await std::move(rechargement);
    }
}

// Works in two steps: the server checks the shipment, then the user confirms what it returned
// before the real action is sent.
QCoro::Task<> SuiviGeodis::confirmer(QString action)
{
    if (m_origine.societe <= 0 || m_commande <= 0)
        co_return;
    QPointer<SuiviGeodis> moi(this);
    const qint64 commande = m_commande;
    // Kept until the coroutine ends, so it covers the question and the reload as well as the
    // requests.
    const auto occupation = m_env.occuper ? m_env.occuper() : FicheEnCours::Occupation();
    definirEnCours(true);
    std::optional<GeodisEtat> verification;
    try {
        const QString verifier = u"verifier"_s;
        QCoro::Task<GeodisEtat> appel =
            GeodisService::executer(verifier, QString(), m_origine, m_table, m_commande);
        verification = co_await std::move(appel);
    } catch (...) {
        // A failed check still asks: the confirmation then has nothing to show.
    }
    // Another document shown meanwhile: this one's check is no longer asked about.
    if (!moi || m_commande != commande)
        co_return;
    definirEnCours(false);
    // An error found by the check ends here, before any question. The message is set after
    // definirEnCours(), hence the extra signal.
    if (verification && !verification->erreur.isEmpty()) {
        m_message = verification->erreur;
        Q_EMIT change();
        co_return;
    }
    const bool valider = action == u"valider"_s;
    const QString message = valider ? u"Valider l'envoi Geodis ?"_s : u"Calculer le tarif Geodis ?"_s;
    const QString info = u"Veuillez vérifier les informations suivantes :\n\n"_s +
                         (verification ? verification->infos : QString());
    const QString bouton = valider ? u"Valider"_s : u"Calculer"_s;
    // Without a way to ask, the answer stays false and nothing is sent.
    bool confirme = false;
    if (m_env.confirmer) {
        QCoro::Task<bool> question = m_env.confirmer(message, info, bouton);
        confirme = co_await std::move(question);
    }
    // The question may have stayed open while another document was shown; envoyer() would then act
    // on that one, so the id is compared again.
    if (!moi || !confirme || m_commande != commande)
        co_return;
    QCoro::Task<> envoi = envoyer(action, QString());
    co_await std::move(envoi);
    if (moi && m_env.apresModification) {
        QCoro::Task<> rechargement = m_env.apresModification();
        co_await std::move(rechargement);
    }
}

QCoro::Task<> SuiviGeodis::supprimer()
{
    if (m_origine.societe <= 0 || m_commande <= 0)
        co_return;
    // The order whose request the user deletes, taken before the question.
    const Origine origine = m_origine;
    const qint64 commande = m_commande;
    const auto occupation = m_env.occuper ? m_env.occuper() : FicheEnCours::Occupation();
    QPointer<SuiviGeodis> moi(this);
    const QString message = u"Supprimer la demande d'envoi ?"_s;
    const QString bouton = u"Supprimer"_s;
    const QString action = u"supprimer"_s;
    bool confirme = false;
    if (m_env.confirmer) {
        QCoro::Task<bool> question = m_env.confirmer(message, QString(), bouton);
        confirme = co_await std::move(question);
    }
    // Unlike confirmer(), this goes on when another document is shown meanwhile: the deletion goes
    // to the order captured before the question, and modifierPour() then skips the reload.
    if (moi && confirme) {
        QCoro::Task<> modification = modifierPour(origine, commande, action, QString());
        co_await std::move(modification);
    }
}

QCoro::Task<> SuiviGeodis::validerNoColis(QString saisi)
{
    // Cleared before the save, so that a change of document during the wait does not send the same
    // entry a second time.
    m_saisie.reset();
    co_await enregistrerNoColis(m_origine, m_commande, saisi.trimmed(), m_etat.noColis);
}

// Only remembers the text. It is sent by validerSaisie(), or by definirDocument() when the
// document changes.
void SuiviGeodis::saisirNoColis(const QString &texte)
{
    m_saisie = texte;
}

QCoro::Task<> SuiviGeodis::validerSaisie()
{
    if (!m_saisie)
        co_return;
    const QString saisi = *m_saisie;
    co_await validerNoColis(saisi);
}

QCoro::Task<> SuiviGeodis::enregistrerNoColis(Origine origine, qint64 commande, QString numero,
                                              QString serveur)
{
    // With "123" on the server, typing " 123 " arrives here trimmed to "123" and sends nothing. An
    // emptied number does differ and is sent.
    if (numero == serveur || commande <= 0)
        co_return;
    QPointer<SuiviGeodis> moi(this);
    const Formulaire valeurs{{u"I-N° de colis"_s, numero}};
    try {
        SessionCourante::shared().verifier(origine);
        QCoro::Task<> appel =
            InfosService::shared().enregistrer(origine, m_table, commande, valeurs);
        co_await std::move(appel);
    } catch (...) {
        // The failure of a save left running for a former document is not shown on the current
        // one.
        if (moi && commande == m_commande) {
            m_message = Alerte::messageEchec(std::current_exception());
            Q_EMIT change();
        }
        co_return;
    }
    // The state is read again so that the panel shows the number the server holds, not the one
    // typed.
    if (moi && commande == m_commande) {
        const QString etat = u"etat"_s;
        QCoro::Task<> lecture = envoyer(etat, QString());
        co_await std::move(lecture);
    }
}

QCoro::Task<> SuiviGeodis::ouvrirEtiquette()
{
    QPointer<SuiviGeodis> moi(this);
    const qint64 commande = m_commande;
    definirEnCours(true);
    std::exception_ptr echec;
    // Composed before the wait, since the state may belong to another document by the time the
    // label arrives.
    const QString nom = u"Etiquette-"_s + m_etat.noColis;
    try {
        QCoro::Task<QByteArray> appel = GeodisService::etiquette(m_origine, m_commande);
        const QByteArray pdf = co_await std::move(appel);
        if (moi && m_env.ouvrirPDF)
            m_env.ouvrirPDF(pdf, u"Commandes"_s, nom);
    } catch (...) {
        echec = std::current_exception();
    }
    // The busy mark and the message now concern the other document, so they are left alone.
    if (!moi || m_commande != commande)
        co_return;
    // Set before definirEnCours(), whose signal publishes it.
    if (echec)
        m_message = Alerte::messageEchec(echec);
    definirEnCours(false);
}
