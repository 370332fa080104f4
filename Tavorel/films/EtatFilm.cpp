/*
 * Keeps one film's record while it is edited: loads its lists, detail and poster, applies edits
 * through modifier(), saves, and sends or removes the poster. demarrer() reads the lists first,
 * then the film if it has a number. Server actions go through requete(), whose exceptions the
 * callers turn into a message in m_erreur. Saves and poster changes first take a hold on the
 * record, use the origin and number held in it for the request, and check with toujours() that the
 * record is still in place before updating what is shown. After each wait a QPointer tells whether
 * the object still exists.
 */
#include "films/EtatFilm.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIError.h"
#include "AppelAction.h"
#include "FilmFormat.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

const QString onglet = u"Films"_s;
const QString listeGenres = u"Films Genres"_s;
const QString listeTypes = u"Films Types Infos"_s;

// The failure's message, or the operation's own text for a failure that is not a server one.
QString texteEchec(std::exception_ptr echec, const QString &autre)
{
    // The generic message is recognised by its text and replaced by the operation's own, which
    // says what failed.
    const QString m = Alerte::messageEchec(echec);
    return m == Alerte::messageInattendu() ? autre : m;
}

// Missing data, malformed Base64 and text holding a line break all give a null image, which
// callers treat as no poster.
QImage imageBase64(const std::optional<QString> &data)
{
    if (!data)
        return {};
    // The strict option refuses the whole text on a bad character instead of skipping it and
    // decoding the rest.
    const auto decodage =
        QByteArray::fromBase64Encoding(data->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodage || data->contains(QChar(u'\n')) || data->contains(QChar(u'\r')))
        return {};
    return AfficheJPEG::lire(*decodage);
}

QStringList libelles(const QList<GestionState::ValeurListe> &valeurs)
{
    QStringList r;
    for (const auto &valeur : valeurs)
        r.append(valeur.libelle);
    return r;
}

} // namespace

// The base is built before the members, so environnement.auth is read before environnement is
// moved away. m_gestion reads m_env and so needs m_env to be declared before it.
EtatFilm::EtatFilm(const FenetreFilm &fenetre, Environnement environnement, QObject *parent)
    : FicheEnCoursDe<FilmSaisie>(*OrigineFiche::ouverte(environnement.auth), parent),
      m_env(std::move(environnement)), m_gestion(m_env.gestion), m_fenetre(fenetre)
{
    // The origin was made for the base's constructor, before this object could be its parent; from
    // here it is deleted along with the record.
    origine().setParent(this);
    connect(this, &FicheEnCours::refus, this, [this](const QString &motif) { setErreur(motif); });
    if (m_gestion)
        connect(m_gestion, &GestionState::idsAffichesChange, this, [this](const QString &o) {
            // voisins() depends on the ids shown in the film list, so a change there can alter the
            // neighbours without any edit here.
            if (o == onglet)
                Q_EMIT change();
        });
    // A new film is in place at once, empty; an existing one once its detail has arrived.
    if (fenetre.id > 0) {
        chargementCommence(fenetre.id);
    } else {
        // 0 stands for a new film in place. For an existing film m_installe is not set here but
        // once its detail is loaded, and chargerFilm() reads it to know whether there is a record
        // to go back to.
        m_installe = 0;
        installer(0, QString(), FilmSaisie());
    }
}

bool EtatFilm::modifiee() const
{
    // A name typed but not yet added counts as an unsaved edit, unless it is only blanks or the
    // record is not ready.
    return FicheEnCoursDe::modifiee() || (pret() && (!sansBlancs(m_nouvelActeur).isEmpty() ||
                                                     !sansBlancs(m_nouvelleActrice).isEmpty()));
}

void EtatFilm::abandonner()
{
    // Cleared before the base abandons its edits: modifiee() counts these fields and would
    // otherwise still be true during that call.
    m_nouvelActeur.clear();
    m_nouvelleActrice.clear();
    FicheEnCoursDe::abandonner();
    Q_EMIT change();
}

QString EtatFilm::titre() const
{
    if (nouveau())
        return u"Nouveau film"_s;
    return u"Film : "_s + (v().titreLocal.isEmpty() ? v().titreOriginal : v().titreLocal);
}

std::pair<std::optional<qint64>, std::optional<qint64>> EtatFilm::voisins() const
{
    if (!m_gestion)
        return {};
    return m_gestion->voisins(onglet, id());
}

QStringList EtatFilm::genres() const
{
    // Empty until chargerListes() has stored the list.
    return m_listes.value(listeGenres);
}

QStringList EtatFilm::typesInfos() const
{
    return m_listes.value(listeTypes);
}

void EtatFilm::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

// An equal value emits nothing, so a view that writes the text back on change() does not loop.
#define TAVOREL_SETTER(nom, membre)                                                                \
    void EtatFilm::nom(const QString &t)                                                           \
    {                                                                                              \
        if (t == membre)                                                                           \
            return;                                                                                \
        membre = t;                                                                                \
        Q_EMIT change();                                                                           \
    }
TAVOREL_SETTER(setNouvelActeur, m_nouvelActeur)
TAVOREL_SETTER(setNouvelleActrice, m_nouvelleActrice)
TAVOREL_SETTER(setTypeInfo, m_typeInfo)
TAVOREL_SETTER(setNouvelleInfo, m_nouvelleInfo)
#undef TAVOREL_SETTER

void EtatFilm::setSurvolDepot(bool survol)
{
    if (survol == m_survolDepot)
        return;
    m_survolDepot = survol;
    Q_EMIT change();
}

void EtatFilm::setChoixAffiche(bool choix)
{
    if (choix == m_choixAffiche)
        return;
    m_choixAffiche = choix;
    Q_EMIT change();
}

void EtatFilm::ajouterActeur()
{
    // The pending name lives outside FilmSaisie, so change() is emitted here whatever modifier()
    // does with the list.
    modifier([this](FilmSaisie &v) { FilmSaisie::ajouterNom(m_nouvelActeur, v.acteurs); });
    Q_EMIT change();
}

void EtatFilm::ajouterActrice()
{
    modifier([this](FilmSaisie &v) { FilmSaisie::ajouterNom(m_nouvelleActrice, v.actrices); });
    Q_EMIT change();
}

// Both pending names go into a single modification. enregistrer() calls this so that a name left
// in its field is saved too.
void EtatFilm::ajouterNomsEnAttente()
{
    modifier([this](FilmSaisie &v) {
        FilmSaisie::ajouterNom(m_nouvelActeur, v.acteurs);
        FilmSaisie::ajouterNom(m_nouvelleActrice, v.actrices);
    });
    Q_EMIT change();
}

void EtatFilm::supprimerNom(bool actrices, int position)
{
    modifier([&](FilmSaisie &v) {
        QStringList &liste = actrices ? v.actrices : v.acteurs;
        // removeAt() needs a valid index: with three names, 0 to 2 remove one and -1 or 3 leave
        // the list as it is.
        if (position >= 0 && position < liste.size())
            liste.removeAt(position);
    });
}

void EtatFilm::deplacerNoms(bool actrices, const QSet<int> &sources, int destination)
{
    modifier([&](FilmSaisie &v) {
        FilmSaisie::deplacer(actrices ? v.actrices : v.acteurs, sources, destination);
    });
}

void EtatFilm::ajouterInfo()
{
    modifier(
        [this](FilmSaisie &v) { FilmSaisie::ajouterInfo(m_typeInfo, m_nouvelleInfo, v.infos); });
    Q_EMIT change();
}

void EtatFilm::supprimerInfo(const QUuid &id)
{
    // Entries are found by id rather than by position, so a reordering does not matter; an unknown
    // id removes nothing.
    modifier(
        [&](FilmSaisie &v) { v.infos.removeIf([&](const InfoFilm &i) { return i.id == id; }); });
}

void EtatFilm::deplacerInfos(const QSet<int> &sources, int destination)
{
    modifier([&](FilmSaisie &v) { FilmSaisie::deplacer(v.infos, sources, destination); });
}

// Arguments are taken by value because the frame must own them across the wait. A failure passes
// through co_await as an exception, so every call belongs inside a try.
QCoro::Task<FilmReponse> EtatFilm::requete(QString action, Formulaire parametres, Origine origine,
                                           qint64 id, Echanges::Encodage encodage)
{
    parametres.insert(u"id"_s, QString::number(id));
    QCoro::Task<FilmReponse> t =
        appelAction<FilmReponse>(APIEndpoint::film(), std::move(origine), std::move(action),
                                 std::move(parametres), encodage);
    co_return co_await std::move(t);
}

QCoro::Task<> EtatFilm::demarrer()
{
    QPointer<EtatFilm> moi(this);
    // Read before the first wait, after which m_fenetre may be gone with the object.
    const qint64 id = m_fenetre.id;
    co_await chargerListes();
    if (!moi || id <= 0)
        co_return;
    co_await chargerFilm(id);
}

QCoro::Task<> EtatFilm::chargerListes()
{
    if (!m_gestion)
        co_return;
    QPointer<EtatFilm> moi(this);
    // The record and the shared state can each disappear during a read, so both are watched and
    // tested after every list.
    QPointer<GestionState> gestion(m_gestion);
    // A negative company number is brought up to 0.
    const qint64 societe = std::max<qint64>(origine().societe(), 0);
    // Read under the window's company: the shared cache may hold another's by then.
    for (const QString &nom : {listeGenres, listeTypes}) {
        QCoro::Task<QList<GestionState::ValeurListe>> lecture =
            gestion->valeursListeDe(nom, false, societe);
        const QList<GestionState::ValeurListe> valeurs = co_await std::move(lecture);
        if (!moi || !gestion)
            co_return;
        m_listes.insert(nom, libelles(valeurs));
    }
    // The first type is only a default: a type already set is kept, and an empty list gives an
    // empty text.
    if (m_typeInfo.isEmpty())
        m_typeInfo = typesInfos().value(0);
    Q_EMIT change();
}

QCoro::Task<> EtatFilm::chargerFilm(qint64 id)
{
    if (origine().societe() <= 0 || id <= 0)
        co_return;
    // A later load makes this token stale, and the older reply is then dropped at the checks
    // below.
    const TacheCle::Jeton jeton = m_tacheFilm.demarrer();
    QPointer<EtatFilm> moi(this);
    m_chargement = true;
    chargementCommence(id);
    std::optional<FilmReponse> reponse;
    std::optional<QString> echec;
    // A failure is only noted here, as is a reply without a film; it is acted on after checking
    // that the object and the token still hold.
    try {
        QCoro::Task<FilmReponse> t = requete(u"detail"_s, {}, origine().valeur(), id);
        reponse = co_await std::move(t);
        if (!reponse->film)
            echec = APIError::invalidResponse().errorDescription();
    } catch (...) {
        echec = texteEchec(std::current_exception(), u"Chargement impossible"_s);
    }
    // With a stale token, m_chargement belongs to the newer load and must not be reset here.
    if (!moi || !jeton)
        co_return;
    if (echec) {
        m_chargement = false;
        m_erreur = echec;
        // The film that was on screen is back in place, with its number; its edits were settled
        // before the load began.
        if (m_installe)
            installer(*m_installe, QString(), charge());
        else
            chargementEchoue();
        co_return;
    }
    // The poster is part of the film in place: nothing acts on it before it has arrived.
    QImage affiche;
    // No answer about a poster counts as none, which spares the second request.
    if (reponse->affiche.value_or(false)) {
        // A poster that fails to load does not fail the film: affiche stays null and the record is
        // installed without it.
        try {
            QCoro::Task<FilmReponse> t = requete(u"affiche"_s, {}, origine().valeur(), id);
            const FilmReponse r = co_await std::move(t);
            // A poster of 1000 × 1500 takes tens of milliseconds to decode: done on the pool.
            const QFuture<QImage> decodage = QtConcurrent::run(imageBase64, r.data);
            affiche = co_await decodage;
        } catch (...) {
        }
        if (!moi || !jeton)
            co_return;
    }
    // There is no wait from here on, so the film, its modification mark and its poster change
    // together. installer() comes last, when whatever reacts to it can read members that already
    // agree.
    m_film = reponse->film;
    m_modification = reponse->modification.value_or(QString());
    m_affiche = affiche;
    m_erreur.reset();
    m_chargement = false;
    m_installe = id;
    installer(id, QString(), FilmSaisie::depuis(m_film->colonnes));
}

QCoro::Task<bool> EtatFilm::enregistrer(bool fermer)
{
    return enregistrer(fermer ? Suite::fermer : Suite::relire);
}

// True means that nothing was left to save or that the server accepted the save, even if the
// reload then fails or the object disappears during it. False means nothing was saved as far as
// this object knows.
QCoro::Task<bool> EtatFilm::enregistrer(Suite suite)
{
    const bool fermer = suite == Suite::fermer;
    if (!pret() || occupe())
        co_return false;
    // Must come before the modifiee() test, so that the pending names are already in the lists
    // being compared and sent.
    ajouterNomsEnAttente();
    // An unchanged existing film needs no request and counts as saved; a new one is sent even when
    // empty.
    if (!modifiee() && !nouveau()) {
        if (fermer && m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    // Checked before the snapshot is taken, so an unreadable duration leaves with the record free
    // and the text still there to correct.
    const std::optional<qint64> secondes = FilmFormat::secondes(v().duree);
    if (!secondes) {
        setErreur(u"Durée illisible : saisissez par exemple 1:45."_s);
        co_return false;
    }
    const std::optional<Instantane> s = prendre();
    if (!s)
        co_return false;
    // The fields come from the snapshot, and marquerEnregistre() later receives the same one: what
    // is typed during the request is not mistaken for saved.
    const Formulaire champs = s->valeurs.champs(m_modification, *secondes);
    m_enregistrement = true;
    Q_EMIT change();
    QPointer<EtatFilm> moi(this);
    std::optional<FilmReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<FilmReponse> t =
            requete(u"enregistrer"_s, champs, s->prise.origine, s->prise.id);
        reponse = co_await std::move(t);
    } catch (...) {
        echec = texteEchec(std::current_exception(), u"Enregistrement impossible"_s);
    }
    if (!moi)
        co_return false;
    if (echec) {
        m_enregistrement = false;
        m_erreur = echec;
        co_return false;
    }
    m_erreur.reset();
    marquerEnregistre(*s);
    // The server has the film whether or not it is still in place here, so the list is refreshed
    // in both cases.
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    const bool enPlace = toujours(s->prise, false);
    // For a new film, held under 0, a reply with id 57 makes numero 57 and the record takes that
    // number; a reply without an id keeps the one held.
    const qint64 numero = reponse->id.value_or(s->prise.id);
    // A new film is this number from now on, even if its reload fails.
    if (enPlace && numero != s->prise.id) {
        definirId(numero);
        m_installe = numero;
    }
    // Runs while m_enregistrement is still true. The reload brings the modification mark that the
    // next save will send.
    if (suite == Suite::relire && enPlace) {
        QCoro::Task<> rechargement = chargerFilm(numero);
        co_await std::move(rechargement);
        if (!moi)
            co_return true;
    }
    m_enregistrement = false;
    // The close guard lets a record go only once it is free.
    s->prise.occupation.liberer();
    if (fermer && m_env.fermer)
        m_env.fermer();
    co_return true;
}

// A new film has no number to attach a poster to, so it has to be saved first.
std::optional<FicheEnCours::Prise> EtatFilm::commencerAffiche()
{
    if (nouveau())
        return std::nullopt;
    return commencer();
}

QCoro::Task<> EtatFilm::envoyerAffiche(QImage image)
{
    // The hold is taken before the image is prepared, so it covers the conversion as well as the
    // upload.
    const std::optional<Prise> prise = commencerAffiche();
    if (!prise)
        co_return;
    // Conversion, encoding and the decoding of the poster shown all stay off the main thread.
    Preparation preparation = QtConcurrent::run([image]() -> std::optional<AfficheJPEG::Envoi> {
        return AfficheJPEG::preparerEnvoi(image);
    });
    QCoro::Task<> envoi = deposerAffiche(*prise, std::move(preparation));
    co_await std::move(envoi);
}

QCoro::Task<> EtatFilm::envoyerFichierAffiche(QString chemin)
{
    const std::optional<Prise> prise = commencerAffiche();
    if (!prise)
        co_return;
    Preparation preparation = QtConcurrent::run([chemin]() -> std::optional<AfficheJPEG::Envoi> {
        // A phone picture is never held at full size: read straight at the size sent.
        const QImage image = AfficheJPEG::lireFichier(chemin, AfficheJPEG::hauteurMax);
        if (image.isNull())
            return std::nullopt;
        return AfficheJPEG::preparerEnvoi(image);
    });
    QCoro::Task<> envoi = deposerAffiche(*prise, std::move(preparation));
    co_await std::move(envoi);
}

QCoro::Task<> EtatFilm::deposerAffiche(Prise prisePassee, Preparation preparation)
{
    // The snapshot in a local: a parameter outlives the coroutine's end (its frame goes after
    // the caller resumed), and the record would stay busy meanwhile.
    const Prise prise = std::move(prisePassee);
    QPointer<EtatFilm> moi(this);
    // From here each path on which the object survives ends in terminerAffiche(), which lowers
    // this flag.
    m_afficheEnCours = true;
    Q_EMIT change();
    const std::optional<AfficheJPEG::Envoi> envoi = co_await preparation;
    if (!moi)
        co_return;
    // terminerAffiche() overwrites the error, so passing m_erreur back keeps the one already
    // shown.
    if (!envoi) {
        terminerAffiche(m_erreur);
        co_return;
    }
    if (envoi->jpeg.isEmpty()) {
        terminerAffiche(u"Image illisible."_s);
        co_return;
    }
    // The record may have changed while the image was being prepared; nothing is sent in that
    // case.
    if (!toujours(prise)) {
        terminerAffiche(m_erreur);
        co_return;
    }
    const Formulaire champs{{u"data"_s, envoi->base64}};
    std::optional<FilmReponse> reponse;
    std::optional<QString> echec;
    try {
        // The poster's Base64 text is megabytes once escaped for the form: encoded on the pool.
        QCoro::Task<FilmReponse> t = requete(u"affiche-deposer"_s, champs, prise.origine, prise.id,
                                             Echanges::Encodage::horsFil);
        reponse = co_await std::move(t);
    } catch (...) {
        echec = texteEchec(std::current_exception(), u"Envoi de l'affiche impossible"_s);
    }
    if (!moi)
        co_return;
    if (!echec) {
        // If another record has taken the place, the poster is on the server but must not appear
        // here. Otherwise the preview already prepared is shown without another download.
        if (toujours(prise, false)) {
            m_affiche = envoi->apercu;
            // The mark goes out with the next save, so it follows the poster change; a reply
            // without one leaves the old mark.
            if (reponse->modification)
                m_modification = *reponse->modification;
        }
        Notifications::shared().poster(Notifications::synchroniserListe, false);
    }
    terminerAffiche(echec);
}

QCoro::Task<> EtatFilm::supprimerAffiche()
{
    if (m_affiche.isNull())
        co_return;
    const std::optional<Prise> prise = commencerAffiche();
    if (!prise)
        co_return;
    QPointer<EtatFilm> moi(this);
    // Without this callback the poster is removed with no question asked.
    if (m_env.confirmerSuppressionAffiche) {
        QCoro::Task<bool> question = m_env.confirmerSuppressionAffiche();
        const bool oui = co_await std::move(question);
        if (!moi)
            co_return;
        if (!oui)
            co_return;
    }
    // The question can stay open for long, so the record is checked again before anything is
    // deleted.
    if (!toujours(*prise))
        co_return;
    m_afficheEnCours = true;
    Q_EMIT change();
    std::optional<FilmReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<FilmReponse> t = requete(u"affiche-supprimer"_s, {}, prise->origine, prise->id);
        reponse = co_await std::move(t);
    } catch (...) {
        echec = texteEchec(std::current_exception(), u"Suppression de l'affiche impossible"_s);
    }
    if (!moi)
        co_return;
    if (!echec) {
        // The poster on screen is cleared only if it still belongs to the film that was held.
        if (toujours(*prise, false)) {
            m_affiche = QImage();
            if (reponse->modification)
                m_modification = *reponse->modification;
        }
        Notifications::shared().poster(Notifications::synchroniserListe, false);
    }
    terminerAffiche(echec);
}

// Replaces the error instead of adding to it: a success passes no value and so clears an older
// message.
void EtatFilm::terminerAffiche(std::optional<QString> echec)
{
    m_afficheEnCours = false;
    m_erreur = std::move(echec);
    Q_EMIT change();
}

#include "moc_EtatFilm.cpp"
