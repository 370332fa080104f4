/*
 * Keeps a company's list of requests in step with the server and sends what the user does to it:
 * new requests, edits, deletions and images. Every action but the piece download goes through
 * executer, which numbers its calls; installer uses the number to drop replies that arrive late. A
 * timer is armed again after each refresh, and change(), demandesChange() and imageChange() tell
 * the view what moved. The object may be destroyed while a coroutine waits, so each one that
 * touches members after a co_await tests a QPointer first.
 */
#include "agenda/RetoursEtat.h"

#include "agenda/ImagesRetour.h"
#include "commun/DossierPrive.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "session/Nouveaute.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
#include "Echanges.h"
#include "TacheDetachee.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

const QString actionListe = u"liste"_s;

// The message of a failed action; the maker's taking over has its own words.
QString message(const APIError &e)
{
    if (e.est(APIError::Cas::serveur) && e.texte() == Retours::erreurTraitee)
        return APIError::serveur(Retours::texteTraitee).errorDescription();
    return e.errorDescription();
}

bool vide(const QString &texte)
{
    return texte.trimmed().isEmpty();
}

using Recue = std::optional<ImagesRetour::PieceRecue>;

// A piece's reply carries up to 3.3 MB of base64: read, decoded and made an image on the pool.
// Outer none: no piece reply; inner none: no image in it.
std::optional<Recue> lirePiece(const QByteArray &corps)
{
    const std::optional<Retours::Piece> piece = Retours::Piece::depuisJSON(Echanges::json(corps));
    if (!piece)
        return std::nullopt;
    if (!piece->donnees)
        return Recue();
    // Invalid base64 aborts the decoding instead of being skipped, so a damaged reply gives no
    // image rather than altered bytes.
    const auto octets = QByteArray::fromBase64Encoding(piece->donnees->toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!octets)
        return Recue();
    return ImagesRetour::recevoir(*octets);
}

QCoro::Task<Recue> telechargerPiece(Origine origine, qint64 id, QString nom)
{
    const APIEndpoint point = APIEndpoint::retours();
    const std::optional<Formulaire> formulaire(Formulaire{
        {u"societe"_s, QString::number(origine.societe)},
        {u"action"_s, u"piece"_s},
        {u"id"_s, QString::number(id)},
        {u"nom"_s, nom},
    });
    const std::function<std::optional<Recue>(const QByteArray &)> lire = &lirePiece;
    QCoro::Task<Recue> lecture =
        Echanges::lireSurReserve<Recue>(std::move(origine), point, formulaire, lire);
    co_return co_await std::move(lecture);
}

} // namespace

RetoursEtat::RetoursEtat(Environnement environnement, QObject *parent)
    : QObject(parent), m_env(std::move(environnement)),
      m_origine(OrigineFiche::ouverte(m_env.auth, this))
{
    // Single shot: actualiser arms it again once its reply is in, so the interval runs from the
    // end of a refresh, not its start.
    m_minuterie.setSingleShot(true);
    connect(&m_minuterie, &QTimer::timeout, this, [this] { lancerDetache(actualiser()); });
    connect(m_origine, &OrigineFiche::validiteChange, this, [this](bool valide) {
        // Back in its company, the window asks for the list at once.
        if (valide && m_minuterie.isActive()) {
            // Stopped, as actualiser arms it again itself. An inactive timer means that a refresh
            // is under way or that none was started, and nothing is asked here.
            m_minuterie.stop();
            lancerDetache(actualiser());
        }
        Q_EMIT change();
    });
}

// The pointer leads into m_images and may dangle after the next insertion or removal: copy what is
// needed before a co_await.
const RetoursEtat::ImagePiece *RetoursEtat::image(const QString &cle) const
{
    const auto it = m_images.constFind(cle);
    return it == m_images.cend() ? nullptr : &*it;
}

Retours::Statut RetoursEtat::statut(const Retours::Demande &demande) const
{
    return Retours::statut(demande, m_env.build.value_or(Nouveaute::buildActuel()));
}

bool RetoursEtat::envoiPossible() const
{
    return m_origine->societe() > 0 && !enCours() && !vide(m_saisie);
}

void RetoursEtat::setSaisie(const QString &texte)
{
    if (texte == m_saisie)
        return;
    m_saisie = texte;
    Q_EMIT change();
}

void RetoursEtat::setTexteEdition(const QString &texte)
{
    if (texte == m_texteEdition)
        return;
    m_texteEdition = texte;
    Q_EMIT change();
}

// Takes the text from the list as last installed; an id it no longer holds changes nothing, an
// editor open on another request included.
void RetoursEtat::commencerEdition(qint64 id)
{
    for (const Retours::Demande &d : m_demandes)
        if (d.id == id) {
            m_texteEdition = d.texte;
            m_enEdition = id;
            Q_EMIT change();
            return;
        }
}

void RetoursEtat::annulerEdition()
{
    if (!m_enEdition)
        return;
    m_enEdition.reset();
    Q_EMIT change();
}

void RetoursEtat::ajouterJointe(const Retours::PieceLocale &piece)
{
    if (m_jointes.size() > imagesMax)
        return;
    m_jointes.append(piece);
    Q_EMIT change();
}

void RetoursEtat::ajouterJointes(const QList<Retours::PieceLocale> &pieces)
{
    if (pieces.isEmpty())
        return;
    m_jointes.append(pieces);
    Q_EMIT change();
}

void RetoursEtat::retirerJointe(const QUuid &id)
{
    if (m_jointes.removeIf([&](const Retours::PieceLocale &p) { return p.id == id; }) > 0)
        Q_EMIT change();
}

void RetoursEtat::demarrer()
{
    if (!m_demarre) {
        m_demarre = true;
        lancerDetache(actualiser());
    }
}

// m_listeEnVol keeps one refresh at a time. The timer is armed even when the refresh failed or
// executer declined it, so the polling goes on while the session is elsewhere.
QCoro::Task<> RetoursEtat::actualiser()
{
    if (m_listeEnVol)
        co_return;
    m_listeEnVol = true;
    QPointer<RetoursEtat> moi(this);
    co_await envoyer(actionListe);
    if (!moi)
        co_return;
    m_listeEnVol = false;
    m_minuterie.start(m_env.intervalleMs);
}

// Returns false only for a reply overtaken by a newer one. If a refresh takes number 4 and an
// action 5, and 5 answers first, m_installe is 5 and the reply to 4 is dropped, so the older list
// cannot undo what the action changed.
bool RetoursEtat::installer(quint64 numero, QList<Retours::Demande> demandes)
{
    if (numero <= m_installe)
        return false;
    m_installe = numero;
    if (demandes == m_demandes)
        return true;
    m_demandes = std::move(demandes);
    // An editor whose request has left the list is closed, as m_enEdition must name a listed
    // request.
    if (m_enEdition && std::none_of(m_demandes.cbegin(), m_demandes.cend(),
                                    [&](const Retours::Demande &d) { return d.id == *m_enEdition; }))
        m_enEdition.reset();
    Q_EMIT demandesChange();
    return true;
}

void RetoursEtat::installerErreur(std::optional<QString> erreur)
{
    if (erreur == m_erreur)
        return;
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

// Sends one action and installs the list that comes back. A default Issue means that nothing was
// sent, the call failed or the object is gone; callers tell the last case apart with their own
// QPointer. After a failed write the list is asked for again under a new number.
QCoro::Task<RetoursEtat::Issue> RetoursEtat::executer(QString action, Formulaire champs)
{
    if (m_origine->societe() <= 0)
        co_return Issue{};
    const bool liste = action == actionListe;
    // The refresh stays silent while the session is elsewhere; an action says why it waits.
    if (liste ? !m_origine->valide() : !m_origine->autoriser())
        co_return Issue{};
    if (!liste) {
        // From here each normal path that still has the object reaches the decrement at the end;
        // the early returns are for a destroyed one.
        ++m_actions;
        Q_EMIT change();
    }
    // A write goes to its end, its window closed or the application quitting.
    std::optional<EnregistrementsEnVol::Inscription> enVol;
    if (!liste)
        enVol.emplace(this);
    QPointer<RetoursEtat> moi(this);
    Issue issue;
    std::optional<QString> echec;
    // Fixed before the first wait: the action and the reload after a failure both use it, even if
    // m_origine changes meanwhile.
    const Origine origine = m_origine->valeur();
    const quint64 numero = ++m_envoiNumero;
    try {
        QCoro::Task<Retours::Reponse> tache =
            appelAction<Retours::Reponse>(APIEndpoint::retours(), origine, action, champs);
        const Retours::Reponse r = co_await std::move(tache);
        if (!moi)
            co_return Issue{};
        // A reply overtaken by a newer one leaves the window as that one left it, message too.
        if (installer(numero, r.demandes.value_or(QList<Retours::Demande>())))
            installerErreur(std::nullopt);
        issue = Issue{true, r.id};
    } catch (const APIError &e) {
        if (!moi)
            co_return Issue{};
        echec = message(e);
    }
    // Treated outside the handler, since the reload below needs co_await, which a catch block does
    // not allow.
    if (echec) {
        installerErreur(echec);
        // The list as it now stands on the server, the failure's message kept unless that fails.
        if (!liste && m_origine->valide()) {
            const quint64 rechargement = ++m_envoiNumero;
            try {
                QCoro::Task<Retours::Reponse> tache =
                    appelAction<Retours::Reponse>(APIEndpoint::retours(), origine, actionListe);
                const Retours::Reponse r = co_await std::move(tache);
                if (!moi)
                    co_return Issue{};
                // The result is ignored: a list that arrives well must not clear the failure's
                // message.
                installer(rechargement, r.demandes.value_or(QList<Retours::Demande>()));
            } catch (const APIError &e) {
                if (!moi)
                    co_return Issue{};
                installerErreur(message(e));
            }
        }
    }
    if (!liste) {
        --m_actions;
        Q_EMIT change();
    }
    co_return issue;
}

QCoro::Task<std::optional<qint64>> RetoursEtat::envoyer(QString action, Formulaire champs)
{
    QCoro::Task<Issue> tache = executer(std::move(action), std::move(champs));
    const Issue issue = co_await std::move(tache);
    co_return issue.reussi ? issue.id : std::nullopt;
}

QCoro::Task<> RetoursEtat::envoyerPieces(QList<Retours::PieceLocale> pieces, qint64 id)
{
    QCoro::Task<QList<Retours::PieceLocale>> envoi = joindre(std::move(pieces), id);
    co_await std::move(envoi);
}

// Sends the images one after another and returns those that did not go up, or the whole list
// untouched when the id is not positive.
QCoro::Task<QList<Retours::PieceLocale>> RetoursEtat::joindre(QList<Retours::PieceLocale> pieces,
                                                              qint64 id)
{
    if (id <= 0 || pieces.isEmpty())
        co_return pieces;
    const EnregistrementsEnVol::Inscription enVol(this);
    QPointer<RetoursEtat> moi(this);
    QList<Retours::PieceLocale> restees;
    for (const Retours::PieceLocale &piece : pieces) {
        // The reference is used only before the co_await and looked up again for each image, as
        // other calls may grow m_nomsDonnes meanwhile. Names stay in the set even when the upload
        // fails, so a retry within the same second takes the next number.
        QSet<QString> &pris = m_nomsDonnes[id];
        for (const Retours::Demande &d : m_demandes)
            if (d.id == id)
                for (const QString &nom : d.pieces)
                    pris.insert(nom);
        const qint64 secondes =
            m_env.horloge ? m_env.horloge() : QDateTime::currentSecsSinceEpoch();
        const QString nom = Retours::nomsPieces(secondes, 1, pris).constFirst();
        // The image must be in m_images before executer runs: its reply can install a list naming
        // the piece, and chargerPiece then finds the key and downloads nothing.
        const QString cle = Retours::clePiece(id, nom);
        // Its thumbnail shows at once, never downloaded again.
        m_images.insert(cle, ImagePiece{piece.vignette, piece.donnees});
        Q_EMIT imageChange(cle);
        Formulaire champs{{u"id"_s, QString::number(id)},
                          {u"nom"_s, nom},
                          {u"donnees"_s, QString::fromLatin1(piece.donnees.toBase64())}};
        QCoro::Task<Issue> tache = executer(u"piece-ajouter"_s, std::move(champs));
        const Issue issue = co_await std::move(tache);
        if (!moi)
            co_return {};
        if (issue.reussi) {
            // Gone up: it leaves the waiting images, if it was one of them.
            const QUuid envoyee = piece.id;
            if (m_jointes.removeIf([&](const Retours::PieceLocale &p) { return p.id == envoyee; }) > 0)
                Q_EMIT change();
        } else {
            // With the key gone, chargerPiece can ask for the piece should the server list it
            // after all.
            m_images.remove(cle);
            restees.append(piece);
        }
    }
    co_return restees;
}

QCoro::Task<> RetoursEtat::chargerPiece(qint64 id, QString nom)
{
    const QString cle = Retours::clePiece(id, nom);
    if (m_images.contains(cle) || m_telechargements.contains(cle) || m_origine->societe() <= 0 ||
        !m_origine->valide())
        co_return;
    m_telechargements.insert(cle);
    QPointer<RetoursEtat> moi(this);
    Recue recue;
    try {
        QCoro::Task<Recue> tache = telechargerPiece(m_origine->valeur(), id, nom);
        recue = co_await std::move(tache);
    } catch (const APIError &) {
        // The thumbnail keeps its placeholder; its next showing asks again.
    }
    if (!moi)
        co_return;
    // Cleared before the checks below, so that a piece without a usable image can be asked for
    // again.
    m_telechargements.remove(cle);
    // The row may have lost the piece, or the request, or got the image by an upload meanwhile.
    if (!recue || m_images.contains(cle) || !listePiece(id, nom))
        co_return;
    m_images.insert(cle, ImagePiece{recue->vignette, recue->jpeg});
    Q_EMIT imageChange(cle);
}

bool RetoursEtat::listePiece(qint64 id, const QString &nom) const
{
    return std::any_of(m_demandes.cbegin(), m_demandes.cend(), [&](const Retours::Demande &d) {
        return d.id == id && d.pieces.contains(nom);
    });
}

QCoro::Task<> RetoursEtat::envoyerSaisie()
{
    // Without a company, while a send runs, or elsewhere: nothing goes, text and images stay.
    if (!envoiPossible() || !m_origine->autoriser())
        co_return;
    // The request and its images go together to their end, whatever happens to the window.
    const EnregistrementsEnVol::Inscription enVol(this);
    // Stays set until the last image has answered, bridging the moments between two calls of
    // executer when m_actions may be back at 0.
    m_envoiSaisie = true;
    Q_EMIT change();
    QPointer<RetoursEtat> moi(this);
    const QString texte = m_saisie;
    // The images are those of the form at "Envoyer"; each leaves it only once it has gone up.
    const QList<Retours::PieceLocale> pieces = m_jointes;
    QCoro::Task<Issue> tache = executer(u"ajouter"_s, Formulaire{{u"texte"_s, texte}});
    const Issue issue = co_await std::move(tache);
    if (!moi)
        co_return;
    if (issue.reussi) {
        // Text typed while the request was on its way is kept for the next one.
        if (m_saisie == texte)
            m_saisie.clear();
        // Without an id the images have no request to go to; they stay in m_jointes and another
        // message says so.
        if (issue.id.value_or(0) > 0) {
            QCoro::Task<QList<Retours::PieceLocale>> envoi = joindre(pieces, *issue.id);
            const QList<Retours::PieceLocale> restees = co_await std::move(envoi);
            if (!moi)
                co_return;
            // Set only after joindre has ended, because a success in it clears the message: with
            // three images and the second refused, the third could erase the refusal.
            if (!restees.isEmpty())
                installerErreur(textePiecesNonJointes(int(restees.size())));
        } else if (!pieces.isEmpty()) {
            installerErreur(textePiecesRefusees);
        }
    }
    m_envoiSaisie = false;
    Q_EMIT change();
}

QString RetoursEtat::textePiecesNonJointes(int nombre)
{
    return nombre == 1
               ? u"Demande envoyée ; 1 image n'a pas été jointe : elle reste en attente."_s
               : u"Demande envoyée ; %1 images n'ont pas été jointes : elles restent en attente."_s
                     .arg(nombre);
}

QCoro::Task<> RetoursEtat::modifier(qint64 id)
{
    // An empty m_enEdition also differs from the id, so nothing is sent without an open editor on
    // this request.
    if (m_enEdition != id || vide(m_texteEdition) || !m_origine->autoriser())
        co_return;
    QPointer<RetoursEtat> moi(this);
    Formulaire champs{{u"id"_s, QString::number(id)}, {u"texte"_s, m_texteEdition}};
    QCoro::Task<Issue> tache = executer(u"modifier"_s, std::move(champs));
    co_await std::move(tache);
    // Sent, the editor closes whatever the answer: a refusal's message is in the send row and
    // the request shows its text as the server keeps it.
    if (moi && m_enEdition == id)
        annulerEdition();
}

QCoro::Task<> RetoursEtat::supprimer(qint64 id)
{
    QPointer<RetoursEtat> moi(this);
    if (m_env.confirmerSuppression) {
        QCoro::Task<bool> question = m_env.confirmerSuppression();
        const bool oui = co_await std::move(question);
        if (!moi || !oui)
            co_return;
    }
    // Asked after the answer, as the session may have moved to another company while the question
    // was open.
    if (!m_origine->autoriser())
        co_return;
    QCoro::Task<Issue> tache = executer(u"supprimer"_s, Formulaire{{u"id"_s, QString::number(id)}});
    co_await std::move(tache);
}

QCoro::Task<> RetoursEtat::retirerPiece(qint64 id, QString nom)
{
    if (!m_origine->autoriser())
        co_return;
    Formulaire champs{{u"id"_s, QString::number(id)}, {u"nom"_s, nom}};
    QCoro::Task<Issue> tache = executer(u"piece-supprimer"_s, std::move(champs));
    co_await std::move(tache);
}

// Writes the cached bytes into the private folder and returns the path, empty when there is
// nothing to write or the writing fails.
QCoro::Task<QString> RetoursEtat::fichierPiece(QString cle)
{
    const ImagePiece *image = this->image(cle);
    const QString dossier = DossierPrive::chemin();
    if (!image || image->jpeg.isEmpty() || dossier.isEmpty())
        co_return QString();
    // "12/capture-1000-1.jpg" becomes "12-capture-1000-1": a slash would name a subfolder, and
    // nomPropre gets the extension apart.
    QString nom = cle;
    nom.replace(u'/', u'-');
    if (nom.endsWith(u".jpg"_s, Qt::CaseInsensitive))
        nom.chop(4);
    const QString chemin = dossier + u'/' + DossierPrive::nomPropre(nom, u"jpg"_s);
    // Copied out of m_images, so that the writing does not depend on the entry the pointer leads
    // to.
    const QByteArray jpeg = image->jpeg;
    // QSaveFile replaces the target only at commit(), so a short or failed write leaves an earlier
    // file intact.
    QFuture<bool> ecriture = QtConcurrent::run([chemin, jpeg] {
        QSaveFile f(chemin);
        return f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size() && f.commit();
    });
    const bool ecrit = co_await ecriture;
    co_return ecrit ? chemin : QString();
}

#include "moc_RetoursEtat.cpp"
