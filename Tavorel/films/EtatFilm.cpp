#include "films/EtatFilm.h"

#include "films/AfficheJPEG.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIError.h"
#include "AppelAction.h"
#include "FilmFormat.h"
#include "TacheDetachee.h"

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
    const QString m = Alerte::messageEchec(echec);
    return m == Alerte::messageInattendu() ? autre : m;
}

QImage imageBase64(const std::optional<QString> &data)
{
    if (!data)
        return {};
    const auto decodage =
        QByteArray::fromBase64Encoding(data->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodage || data->contains(QChar(u'\n')) || data->contains(QChar(u'\r')))
        return {};
    return AfficheJPEG::lire(*decodage);
}

} // namespace

EtatFilm::EtatFilm(const FenetreFilm &fenetre, Environnement environnement, QObject *parent)
    : QObject(parent), m_env(std::move(environnement)),
      m_gestion(m_env.gestion),
      m_origine(m_env.auth ? new OrigineFiche(*m_env.auth, this) : new OrigineFiche(Origine{}, this)),
      m_fenetre(fenetre)
{
}

bool EtatFilm::estModifie() const
{
    return m_v != m_original || !sansBlancs(m_nouvelActeur).isEmpty() ||
           !sansBlancs(m_nouvelleActrice).isEmpty();
}

QString EtatFilm::titre() const
{
    if (nouveau())
        return u"Nouveau film"_s;
    return u"Film : "_s + (m_v.titreLocal.isEmpty() ? m_v.titreOriginal : m_v.titreLocal);
}

std::pair<std::optional<qint64>, std::optional<qint64>> EtatFilm::voisins() const
{
    if (!m_gestion)
        return {};
    return m_gestion->voisins(onglet, m_idCourant);
}

namespace {

QStringList libelles(const GestionState *gestion, const QString &nom)
{
    QStringList r;
    if (!gestion)
        return r;
    for (const auto &valeur : gestion->listesFiltres().value(nom))
        r.append(valeur.libelle);
    return r;
}

} // namespace

QStringList EtatFilm::genres() const
{
    return libelles(m_gestion, listeGenres);
}

QStringList EtatFilm::typesInfos() const
{
    return libelles(m_gestion, listeTypes);
}

void EtatFilm::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

void EtatFilm::setV(const FilmSaisie &v)
{
    if (v == m_v && std::equal(v.infos.cbegin(), v.infos.cend(), m_v.infos.cbegin(), m_v.infos.cend(),
                               [](const InfoFilm &a, const InfoFilm &b) { return a.id == b.id; }))
        return;
    m_v = v;
    Q_EMIT change();
}

void EtatFilm::modifier(const std::function<void(FilmSaisie &)> &f)
{
    FilmSaisie v = m_v;
    f(v);
    setV(v);
}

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
    FilmSaisie::ajouterNom(m_nouvelActeur, m_v.acteurs);
    Q_EMIT change();
}

void EtatFilm::ajouterActrice()
{
    FilmSaisie::ajouterNom(m_nouvelleActrice, m_v.actrices);
    Q_EMIT change();
}

void EtatFilm::supprimerNom(bool actrices, int position)
{
    QStringList &liste = actrices ? m_v.actrices : m_v.acteurs;
    if (position < 0 || position >= liste.size())
        return;
    liste.removeAt(position);
    Q_EMIT change();
}

void EtatFilm::deplacerNoms(bool actrices, const QSet<int> &sources, int destination)
{
    FilmSaisie::deplacer(actrices ? m_v.actrices : m_v.acteurs, sources, destination);
    Q_EMIT change();
}

void EtatFilm::ajouterInfo()
{
    FilmSaisie::ajouterInfo(m_typeInfo, m_nouvelleInfo, m_v.infos);
    Q_EMIT change();
}

void EtatFilm::supprimerInfo(const QUuid &id)
{
    m_v.infos.removeIf([&](const InfoFilm &i) { return i.id == id; });
    Q_EMIT change();
}

void EtatFilm::deplacerInfos(const QSet<int> &sources, int destination)
{
    FilmSaisie::deplacer(m_v.infos, sources, destination);
    Q_EMIT change();
}

QCoro::Task<FilmReponse> EtatFilm::requete(QString action, Formulaire parametres, qint64 id)
{
    parametres.insert(u"id"_s, QString::number(id));
    const Origine origine = m_origine->valeur();
    QCoro::Task<FilmReponse> t =
        appelAction<FilmReponse>(APIEndpoint::film(), origine, std::move(action), std::move(parametres));
    co_return co_await std::move(t);
}

QCoro::Task<> EtatFilm::demarrer()
{
    QPointer<EtatFilm> moi(this);
    const qint64 id = m_fenetre.id;
    co_await chargerListes();
    if (!moi)
        co_return;
    co_await chargerFilm(id);
}

QCoro::Task<> EtatFilm::chargerListes()
{
    if (!m_gestion)
        co_return;
    QPointer<EtatFilm> moi(this);
    QPointer<GestionState> gestion(m_gestion);
    const qint64 societe = std::max<qint64>(m_origine->societe(), 0);
    for (const QString &nom : {listeGenres, listeTypes}) {
        co_await gestion->valeursListe(nom, false, societe);
        if (!moi || !gestion)
            co_return;
    }
    if (m_typeInfo.isEmpty())
        m_typeInfo = typesInfos().value(0);
    Q_EMIT change();
}

QCoro::Task<> EtatFilm::chargerFilm(std::optional<qint64> demande)
{
    const qint64 id = demande.value_or(m_idCourant);
    if (m_origine->societe() <= 0 || id <= 0)
        co_return;
    const TacheCle::Jeton jeton = m_tacheFilm.demarrer();
    QPointer<EtatFilm> moi(this);
    m_chargement = true;
    Q_EMIT change();
    std::optional<FilmReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<FilmReponse> t = requete(u"detail"_s, {}, id);
        reponse = co_await std::move(t);
        if (!reponse->film)
            echec = APIError::invalidResponse().errorDescription();
    } catch (...) {
        echec = texteEchec(std::current_exception(), u"Chargement impossible"_s);
    }
    if (!moi || !jeton)
        co_return;
    if (echec) {
        // The film shown stays, with its number and its edits.
        m_chargement = false;
        setErreur(echec);
        co_return;
    }
    m_idCourant = id;
    m_film = reponse->film;
    m_modification = reponse->modification.value_or(QString());
    m_v = FilmSaisie::depuis(m_film->colonnes);
    m_original = m_v;
    m_erreur.reset();
    m_affiche = QImage();
    if (reponse->affiche.value_or(false)) {
        Q_EMIT change();
        try {
            QCoro::Task<FilmReponse> t = requete(u"affiche"_s, {}, id);
            const FilmReponse r = co_await std::move(t);
            if (!moi || !jeton)
                co_return;
            m_affiche = imageBase64(r.data);
        } catch (...) {
            if (!moi || !jeton)
                co_return;
        }
    }
    m_chargement = false;
    Q_EMIT change();
}

QCoro::Task<bool> EtatFilm::enregistrer(bool fermer)
{
    if (m_enregistrement)
        co_return false;
    FilmSaisie::ajouterNom(m_nouvelActeur, m_v.acteurs);
    FilmSaisie::ajouterNom(m_nouvelleActrice, m_v.actrices);
    Q_EMIT change();
    if (!estModifie() && m_idCourant != 0) {
        if (fermer && m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    const std::optional<qint64> secondes = FilmFormat::secondes(m_v.duree);
    if (!secondes) {
        setErreur(u"Durée illisible : saisissez par exemple 1:45."_s);
        co_return false;
    }
    if (!m_origine->autoriser())
        co_return false;
    m_enregistrement = true;
    Q_EMIT change();
    QPointer<EtatFilm> moi(this);
    const qint64 id = m_idCourant;
    const FilmSaisie envoye = m_v;
    const Formulaire champs = envoye.champs(m_modification, *secondes);
    std::optional<FilmReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<FilmReponse> t = requete(u"enregistrer"_s, champs, id);
        reponse = co_await std::move(t);
    } catch (...) {
        echec = texteEchec(std::current_exception(), u"Enregistrement impossible"_s);
    }
    if (!moi)
        co_return false;
    if (echec) {
        m_enregistrement = false;
        setErreur(echec);
        co_return false;
    }
    m_original = envoye;
    m_erreur.reset();
    // A new film is this number from now on, even if its reload fails.
    if (reponse->id && *reponse->id != id)
        m_idCourant = *reponse->id;
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    if (fermer) {
        m_enregistrement = false;
        Q_EMIT change();
        if (m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    Q_EMIT change();
    co_await chargerFilm();
    if (!moi)
        co_return true;
    m_enregistrement = false;
    Q_EMIT change();
    co_return true;
}

QCoro::Task<> EtatFilm::naviguer(qint64 id)
{
    if (id == m_idCourant)
        co_return;
    if (!estModifie()) {
        co_await chargerFilm(id);
        co_return;
    }
    if (!m_env.demanderNavigation)
        co_return;
    QPointer<EtatFilm> moi(this);
    const qint64 depart = m_idCourant;
    const Choix choix = co_await m_env.demanderNavigation();
    if (!moi || depart != m_idCourant)
        co_return;
    switch (choix) {
    case Choix::enregistrer: {
        const bool ok = co_await enregistrer(false);
        if (moi && ok && depart == m_idCourant)
            co_await chargerFilm(id);
        break;
    }
    case Choix::nePasEnregistrer:
        co_await chargerFilm(id);
        break;
    case Choix::annuler:
        break;
    }
}

QCoro::Task<> EtatFilm::envoyerOctetsAffiche(QByteArray octets)
{
    if (!accepteAffiche())
        co_return;
    QPointer<EtatFilm> moi(this);
    const QImage image = co_await QtConcurrent::run([octets] { return AfficheJPEG::lire(octets); });
    if (!moi || image.isNull())
        co_return;
    co_await envoyerAffiche(image);
}

QCoro::Task<> EtatFilm::envoyerAffiche(QImage image)
{
    if (!accepteAffiche())
        co_return;
    m_afficheEnCours = true;
    Q_EMIT change();
    QPointer<EtatFilm> moi(this);
    // Conversion, encoding and the decoding of the poster shown all stay off the main thread.
    QFuture<AfficheJPEG::Envoi> preparation =
        QtConcurrent::run([image] { return AfficheJPEG::preparerEnvoi(image); });
    const AfficheJPEG::Envoi envoi = co_await preparation;
    if (!moi)
        co_return;
    if (envoi.jpeg.isEmpty()) {
        m_afficheEnCours = false;
        setErreur(u"Image illisible."_s);
        co_return;
    }
    if (!m_origine->autoriser()) {
        m_afficheEnCours = false;
        Q_EMIT change();
        co_return;
    }
    const qint64 id = m_idCourant;
    const Formulaire champs{{u"data"_s, envoi.base64}};
    std::optional<FilmReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<FilmReponse> t = requete(u"affiche-deposer"_s, champs, id);
        reponse = co_await std::move(t);
    } catch (...) {
        echec = texteEchec(std::current_exception(), u"Envoi de l'affiche impossible"_s);
    }
    if (!moi)
        co_return;
    m_afficheEnCours = false;
    if (echec) {
        setErreur(echec);
        co_return;
    }
    if (id == m_idCourant) {
        m_affiche = envoi.apercu;
        if (reponse->modification)
            m_modification = *reponse->modification;
    }
    m_erreur.reset();
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    Q_EMIT change();
}

QCoro::Task<> EtatFilm::supprimerAffiche()
{
    if (!accepteAffiche() || m_affiche.isNull())
        co_return;
    QPointer<EtatFilm> moi(this);
    if (m_env.confirmerSuppressionAffiche) {
        const bool oui = co_await m_env.confirmerSuppressionAffiche();
        if (!moi || !oui || !accepteAffiche())
            co_return;
    }
    if (!m_origine->autoriser())
        co_return;
    m_afficheEnCours = true;
    Q_EMIT change();
    const qint64 id = m_idCourant;
    std::optional<FilmReponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<FilmReponse> t = requete(u"affiche-supprimer"_s, {}, id);
        reponse = co_await std::move(t);
    } catch (...) {
        echec = texteEchec(std::current_exception(), u"Suppression de l'affiche impossible"_s);
    }
    if (!moi)
        co_return;
    m_afficheEnCours = false;
    if (echec) {
        setErreur(echec);
        co_return;
    }
    if (id == m_idCourant) {
        m_affiche = QImage();
        if (reponse->modification)
            m_modification = *reponse->modification;
    }
    m_erreur.reset();
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    Q_EMIT change();
}

#include "moc_EtatFilm.cpp"
