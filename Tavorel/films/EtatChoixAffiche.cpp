/*
 * Turns the film's titles into a sorted list of poster candidates, then downloads the selected one
 * and passes it to the environment's callback. A search starts one IMDb and two Wikipedia lookups
 * per title, which go through telecharger() and pour their finds into one shared list. Only the
 * search whose token is still current installs that list. The picker may be gone after a co_await,
 * so lookups and downloads hold a QPointer and test it before they touch members again.
 */
#include "films/EtatChoixAffiche.h"

#include "films/AfficheJPEG.h"

#include "Normalisation.h"
#include "RechercheAffiches.h"
#include "RequeteExterne.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Blanks and tabs only: a line break typed in a title stays part of it.
QString sansEspaces(const QString &texte)
{
    return Normalisation::sansBlancs(texte).toString();
}

using Recus = std::shared_ptr<QList<AfficheCandidate>>;

// Candidates are gathered in the order their searches end.
QCoro::Task<> recueillir(QCoro::Task<QList<AfficheCandidate>> recherche, Recus recus)
{
    // The coroutine holds its own share of the list, so the append has a valid target whatever has
    // become of the caller's frame.
    const QList<AfficheCandidate> trouves = co_await std::move(recherche);
    recus->append(trouves);
}

QString texteEchec(const RequeteExterne::Reponse &r, qint64 tailleMax)
{
    switch (r.echec) {
    case RequeteExterne::Echec::reseau:
        return u"le service est injoignable"_s;
    case RequeteExterne::Echec::delai:
        return u"le service n'a pas répondu à temps"_s;
    case RequeteExterne::Echec::taille:
        // Whole division: a chosen image (30 * 1024 * 1024) reads "30 Mo", a search reply or a
        // thumbnail "2 Mo".
        return u"le fichier dépasse %1 Mo"_s.arg(tailleMax / (1024 * 1024));
    case RequeteExterne::Echec::aucun:
        break;
    }
    return u"le service a répondu par le statut %1"_s.arg(r.statut);
}

// Shared by every picker and kept for the run: a picker that closes during an exchange leaves
// it to end on its own (within its time limit), and its result goes nowhere.
RequeteExterne &reseau()
{
    // The application owns the object. The QPointer turns null when the application deletes it, so
    // no dangling pointer is handed out afterwards.
    static QPointer<RequeteExterne> r;
    if (!r)
        r = new RequeteExterne(QCoreApplication::instance());
    return *r;
}

} // namespace

EtatChoixAffiche::EtatChoixAffiche(Environnement environnement, QObject *parent)
    : QObject(parent), m_env(std::move(environnement))
{
}

bool EtatChoixAffiche::peutRechercher() const
{
    return !m_chargement && !m_recherche.trimmed().isEmpty();
}

void EtatChoixAffiche::setRecherche(const QString &texte)
{
    if (texte == m_recherche)
        return;
    m_recherche = texte;
    Q_EMIT change();
}

void EtatChoixAffiche::selectionner(const QUrl &image)
{
    if (m_selection == image)
        return;
    m_selection = image;
    Q_EMIT change();
}

QCoro::Task<> EtatChoixAffiche::preparer()
{
    // Set before the search starts, so the field shows the title while the requests run.
    setRecherche(m_env.titreOriginal.isEmpty() ? m_env.titreLocal : m_env.titreOriginal);
    co_await rechercher(true);
}

QCoro::Task<> EtatChoixAffiche::rechercher(bool initiale)
{
    QStringList titres;
    if (initiale) {
        // Titles are compared once stripped: "Alien" and "Alien " give one title and three
        // lookups, two distinct titles give six.
        for (const QString &t : {m_env.titreOriginal, m_env.titreLocal}) {
            const QString titre = sansEspaces(t);
            if (!titre.isEmpty() && !titres.contains(titre))
                titres.append(titre);
        }
    } else {
        titres.append(sansEspaces(m_recherche));
    }
    if (titres.isEmpty() || m_abandonne)
        co_return;
    // An older search still running ends without installing anything.
    const TacheCle::Jeton jeton = m_recherches.demarrer();
    // The old candidates and selection go at once: with m_selection empty, peutUtiliser() is false
    // until new results or a new choice arrive.
    m_chargement = true;
    m_erreur.reset();
    m_candidats.clear();
    m_selection.reset();
    Q_EMIT change();

    const auto recus = std::make_shared<QList<AfficheCandidate>>();
    std::vector<QCoro::Task<>> recherches;
    for (const QString &titre : std::as_const(titres)) {
        QCoro::Task<QList<AfficheCandidate>> imdb = chercherIMDb(titre);
        recherches.push_back(recueillir(std::move(imdb), recus));
        for (const QString &langue : {u"en"_s, u"fr"_s}) {
            QCoro::Task<QList<AfficheCandidate>> wiki = chercherWikipedia(titre, langue);
            recherches.push_back(recueillir(std::move(wiki), recus));
        }
    }
    // Every search is already running; this only waits for the last one.
    for (QCoro::Task<> &r : recherches)
        co_await std::move(r);
    // A newer search owns m_chargement and the candidates by now, so this one leaves even the
    // loading flag alone.
    if (!jeton)
        co_return;
    m_candidats = RechercheAffiches::trier(*recus, m_env.annee);
    // The first candidate after sorting is preselected, replacing a choice made while the search
    // ran.
    if (m_candidats.isEmpty())
        m_selection.reset();
    else
        m_selection = m_candidats.first().image;
    m_chargement = false;
    Q_EMIT change();
}

// A failed lookup gives an empty list and no error, so the other lookups still count. The title is
// taken by value because the frame must own it across the wait.
QCoro::Task<QList<AfficheCandidate>> EtatChoixAffiche::chercherIMDb(QString titre)
{
    const auto url = RechercheAffiches::urlIMDb(titre);
    if (!url)
        co_return {};
    const QPointer<EtatChoixAffiche> moi(this);
    const Reception r = co_await telecharger(*url);
    if (!moi || r.echec)
        co_return {};
    co_return RechercheAffiches::candidatsIMDb(r.corps);
}

QCoro::Task<QList<AfficheCandidate>> EtatChoixAffiche::chercherWikipedia(QString titre,
                                                                        QString langue)
{
    // Two requests in a row: the first finds pages and their image files, the second asks about
    // those files. The pages are kept because the candidates are built from both replies.
    const auto url = RechercheAffiches::urlRechercheWikipedia(titre, m_env.annee, langue);
    if (!url)
        co_return {};
    const QPointer<EtatChoixAffiche> moi(this);
    const Reception pagesTrouvees = co_await telecharger(*url);
    if (!moi || pagesTrouvees.echec)
        co_return {};
    const QList<RechercheAffiches::PageImage> pages =
        RechercheAffiches::imagesWikipedia(pagesTrouvees.corps);
    QStringList fichiers;
    for (const auto &[page, fichier] : pages)
        fichiers.append(fichier);
    const auto urlInfos = RechercheAffiches::urlInfosImages(fichiers, langue);
    if (!urlInfos)
        co_return {};
    const Reception infos = co_await telecharger(*urlInfos);
    if (!moi || infos.echec)
        co_return {};
    co_return RechercheAffiches::candidatsWikipedia(infos.corps, pages, langue);
}

QCoro::Task<> EtatChoixAffiche::utiliser()
{
    if (m_telechargement || m_abandonne || !m_selection)
        co_return;
    // Copied because the selection can change during the download.
    const QUrl image = *m_selection;
    // selectionner() accepts any URL; only one found among the current candidates is downloaded.
    if (std::none_of(m_candidats.cbegin(), m_candidats.cend(),
                     [&](const AfficheCandidate &c) { return c.image == image; }))
        co_return;
    m_telechargement = true;
    Q_EMIT change();
    const QPointer<EtatChoixAffiche> moi(this);
    const Reception r = co_await telecharger(image, tailleImageMax);
    if (!moi || m_abandonne)
        co_return;
    QImage affiche;
    if (!r.echec) {
        const QByteArray corps = r.corps;
        QFuture<QImage> lecture = QtConcurrent::run([corps] { return AfficheJPEG::lire(corps); });
        affiche = co_await lecture;
        if (!moi || m_abandonne)
            co_return;
    }
    // Two failures meet here: echec holds the reason when the download failed, and is empty when
    // the bytes came but gave no image.
    if (affiche.isNull()) {
        m_erreur = u"Téléchargement impossible : "_s +
                   r.echec.value_or(u"le fichier reçu n'est pas une image"_s);
        m_telechargement = false;
        Q_EMIT change();
        co_return;
    }
    // The callback outlives the picker, which closes now.
    const auto choisir = m_env.choisir;
    // Set before fermer(), so an abandonner() called while the picker closes returns at once.
    m_abandonne = true;
    Q_EMIT fermer();
    if (choisir) {
        QCoro::Task<> envoi = choisir(affiche);
        co_await std::move(envoi);
    }
    // The picker may have been deleted during the closing or the callback; the image and the
    // callback are locals and do not depend on it.
    if (moi) {
        m_telechargement = false;
        Q_EMIT change();
    }
}

// Uses the default cap of 2 MiB and leaves the picker's state and error untouched.
QCoro::Task<QImage> EtatChoixAffiche::vignette(QUrl url)
{
    const QPointer<EtatChoixAffiche> moi(this);
    const Reception r = co_await telecharger(url);
    if (!moi || r.echec)
        co_return QImage();
    const QByteArray corps = r.corps;
    QFuture<QImage> lecture = QtConcurrent::run([corps] { return AfficheJPEG::lire(corps); });
    co_return co_await lecture;
}

void EtatChoixAffiche::abandonner()
{
    if (m_abandonne)
        return;
    // The flag stops a download and refuses new searches; cancelling the token stops the search
    // under way, which does not read the flag after its wait.
    m_abandonne = true;
    m_recherches.annuler();
}

QCoro::Task<EtatChoixAffiche::Reception> EtatChoixAffiche::telecharger(QUrl url, qint64 tailleMax)
{
    RequeteExterne::Demande demande;
    demande.url = url;
    demande.entetes.insert("User-Agent", QByteArray(RechercheAffiches::agentUtilisateur));
    demande.delai = m_env.delai;
    demande.tailleMax = tailleMax;
    QCoro::Task<RequeteExterne::Reponse> envoi = reseau().envoyer(demande);
    const RequeteExterne::Reponse r = co_await std::move(envoi);
    Reception recue;
    // Only status 200 fills corps. Any other outcome sets echec, which is what callers test.
    if (r.aboutie() && r.statut == 200)
        recue.corps = r.corps;
    else
        recue.echec = texteEchec(r, tailleMax);
    co_return recue;
}

#include "moc_EtatChoixAffiche.cpp"
