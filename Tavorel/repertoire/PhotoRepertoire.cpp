/*
 * Loads, checks, sends and removes one contact's image. charger() downloads through telecharger(),
 * which decodes on a worker thread, and puts the result in m_image. envoyerFichier() and retirer()
 * both end in requete(), which holds m_enCours for the whole change and replaces m_image only once
 * the server agrees. Every wait on a member's behalf is followed by a QPointer test, since the
 * panel can be destroyed meanwhile.
 */
#include "repertoire/PhotoRepertoire.h"

#include "repertoire/IssueAppel.h"
#include "repertoire/RepertoireService.h"

#include "commun/Alerte.h"

#include "RequeteExterne.h"
#include "SessionCourante.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <exception>

using namespace Qt::StringLiterals;

PhotoRepertoire::PhotoRepertoire(qint64 societe, qint64 id, QString titre,
                                 std::function<QCoro::Task<>()> envoye, QObject *parent)
    : QObject(parent), m_societe(societe), m_origine(SessionCourante::shared().origineDe(societe)),
      m_id(id), m_titre(std::move(titre)), m_envoye(std::move(envoye)),
      m_reseau(new RequeteExterne(this))
{
}

PhotoRepertoire::~PhotoRepertoire() = default;

QImage PhotoRepertoire::decoder(const QByteArray &octets)
{
    // A default QSize is invalid (-1 by -1), which turns the scaling off.
    return decoder(octets, QSize());
}

QImage PhotoRepertoire::decoder(const QByteArray &octets, QSize cadre)
{
    QByteArray copie = octets;
    QBuffer tampon(&copie);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    lecteur.setAllocationLimit(limiteDecodageMo);
    // The size comes from the image's header, before any pixel is decoded. When the format does
    // not give it, the size is invalid and the picture is read unscaled.
    const QSize taille = lecteur.size();
    // Only a picture that exceeds the frame is scaled: 4000 × 3000 in 200 × 200 is read at 200 ×
    // 150. A very flat one, 10000 × 20 in 100 × 100, would come out 100 × 0, so expandedTo() makes
    // it 100 × 1.
    if (taille.isValid() && cadre.isValid() &&
        (taille.width() > cadre.width() || taille.height() > cadre.height()))
        lecteur.setScaledSize(taille.scaled(cadre, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return lecteur.read();
}

std::variant<PhotoRepertoire::Fichier, QString> PhotoRepertoire::verifier(const QString &chemin)
{
    const QFileInfo info(chemin);
    const QString extension = info.suffix().toLower();
    if (extension != u"jpg"_s && extension != u"jpeg"_s && extension != u"png"_s)
        return u"Image JPEG ou PNG seulement."_s;
    // The size on disk first: a huge file is never read into memory.
    if (info.exists() && info.size() > tailleMax)
        return u"Image trop lourde (5 Mo au plus)."_s;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return u"Image illisible."_s;
    Fichier fichier;
    // One byte past the limit is enough to prove the file too big, without reading the rest.
    fichier.octets = f.read(tailleMax + 1);
    // The file may have grown since its size was read.
    if (fichier.octets.size() > tailleMax)
        return u"Image trop lourde (5 Mo au plus)."_s;
    fichier.image = decoder(fichier.octets);
    if (fichier.image.isNull())
        return u"Image illisible."_s;
    // The server is sent two names only: "jpeg" and "jpg" both become "jpg".
    fichier.format = extension == u"png"_s ? u"png"_s : u"jpg"_s;
    return fichier;
}

QCoro::Task<> PhotoRepertoire::charger(QString adresse)
{
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    QPointer<PhotoRepertoire> moi(this);
    m_url = adresse;
    // In strict mode a malformed address gives an invalid URL, which telecharger() turns into a
    // null image without any request.
    const QUrl url(adresse, QUrl::StrictMode);
    QCoro::Task<QImage> envoi = telecharger(*m_reseau, url);
    const QImage image = co_await std::move(envoi);
    if (!moi || !jeton)
        co_return;
    // Assigned even when null: a failed load removes the picture shown before.
    m_image = image;
    Q_EMIT change();
}

QCoro::Task<QImage> PhotoRepertoire::telecharger(RequeteExterne &reseau, QUrl url)
{
    QCoro::Task<QImage> t = telecharger(reseau, std::move(url), QSize());
    co_return co_await std::move(t);
}

QCoro::Task<QImage> PhotoRepertoire::telecharger(RequeteExterne &reseau, QUrl url, QSize cadre)
{
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (schema != u"https"_s && schema != u"http"_s))
        co_return QImage();
    RequeteExterne::Demande demande;
    demande.url = url;
    demande.delai = std::chrono::seconds(60);
    // Downloads get four times the limit of a sent file, 20,000,000 bytes.
    demande.tailleMax = 4 * tailleMax;
    QCoro::Task<RequeteExterne::Reponse> envoi = reseau.envoyer(demande);
    const RequeteExterne::Reponse reponse = co_await std::move(envoi);
    if (!reponse.aboutie() || reponse.statut != 200)
        co_return QImage();
    const QByteArray corps = reponse.corps;
    // The lambda holds its own reference to the body, so the worker does not depend on this
    // coroutine's variables; the bytes themselves are shared, not copied.
    const QFuture<QImage> decodage = QtConcurrent::run([corps, cadre] { return decoder(corps, cadre); });
    co_return co_await decodage;
}

QCoro::Task<> PhotoRepertoire::envoyerFichier(QString chemin)
{
    if (m_enCours)
        co_return;
    auto verifie = verifier(chemin);
    if (const QString *message = std::get_if<QString>(&verifie)) {
        m_erreur = *message;
        Q_EMIT change();
        co_return;
    }
    Fichier &f = std::get<Fichier>(verifie);
    QMap<QString, QString> champs;
    champs.insert(u"format"_s, f.format);
    // Base64 writes 4 characters for 3 bytes: a file at the limit of 5,000,000 bytes becomes
    // 6,666,668 characters.
    champs.insert(u"donnees"_s, QString::fromLatin1(f.octets.toBase64()));
    const std::optional<QImage> nouvelle = f.image;
    QCoro::Task<> envoi = requete(u"envoyer"_s, champs, nouvelle);
    co_await std::move(envoi);
}

QCoro::Task<> PhotoRepertoire::retirer()
{
    if (m_enCours)
        co_return;
    // A null image, not an empty optional: requete() dereferences it on success, and the null
    // image is what clears the display.
    const std::optional<QImage> vide = QImage();
    QCoro::Task<> envoi = requete(u"supprimer"_s, {}, vide);
    co_await std::move(envoi);
}

QCoro::Task<> PhotoRepertoire::requete(QString action, QMap<QString, QString> champs,
                                       std::optional<QImage> nouvelle)
{
    // Without a valid company and contact id nothing is sent, and no error is set.
    if (m_societe <= 0 || m_id <= 0)
        co_return;
    QPointer<PhotoRepertoire> moi(this);
    m_enCours = true;
    m_erreur.reset();
    Q_EMIT change();
    QCoro::Task<IssueAppel<ReponsePhoto>> appel =
        issue(RepertoireService::shared().photo(m_origine.value_or(Origine{}), action, m_id,
                                                champs));
    const IssueAppel<ReponsePhoto> r = co_await std::move(appel);
    const std::optional<ReponsePhoto> &reponse = r.valeur;
    const std::exception_ptr echec = r.echec;
    if (!moi)
        co_return;
    // An answer without the ok flag counts as a refusal. The answer is read only when there is no
    // failure.
    if (!echec && reponse->ok.value_or(false)) {
        m_image = *nouvelle;
        m_chargement.annuler(); // a load still running would put back the old image
        Q_EMIT change();
        // m_enCours is still true here, so another change is refused until the caller's follow-up
        // has finished too.
        if (m_envoye) {
            QCoro::Task<> suite = m_envoye();
            co_await std::move(suite);
            if (!moi)
                co_return;
        }
    } else if (echec) {
        // An empty message would leave the user with no explanation, hence the fallback text.
        const QString texte = Alerte::messageEchec(echec);
        m_erreur = texte.isEmpty() ? u"Envoi impossible"_s : texte;
    } else {
        m_erreur = reponse->erreur.value_or(u"Envoi impossible"_s);
    }
    m_enCours = false;
    Q_EMIT change();
}

#include "moc_PhotoRepertoire.cpp"
