/*
 * Two asynchronous flows share one object: the download of the logo at the current address and the
 * upload of a chosen file. Both decode bytes on a worker thread, then store the result in the
 * members and emit change(), on which a view reads the state again. A token lets only the latest
 * download set the image, and m_enCours keeps uploads to one at a time. The object can be
 * destroyed during a co_await, so a QPointer is tested after it, before a member is touched.
 */
#include "societe/LogoSociete.h"

#include "commun/Alerte.h"
#include "gestion/OrigineFiche.h"

#include "APIError.h"
#include "AppelAction.h"
#include "DecodageJson.h"
#include "RequeteExterne.h"
#include "TacheDetachee.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

struct Lecture
{
    QImage image;
    QString base64;
    // Stays false on the early returns of lire(), whatever the cause; envoyer() then shows the
    // same "unreadable" text.
    bool lu = false;
};

// Off the main thread: the file read within the limit, decoded, encoded.
Lecture lire(const QString &chemin)
{
    Lecture l;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return l;
    // One byte more than the limit is asked for, so a file of exactly 2,000,000 bytes passes and a
    // longer one is noticed. This also bounds the memory used if the file grew after verifier()
    // measured it.
    const QByteArray octets = f.read(LogoSociete::tailleMax + 1);
    if (octets.size() > LogoSociete::tailleMax)
        return l;
    l.image = LogoSociete::decoder(octets);
    if (l.image.isNull())
        return l;
    // The file's own bytes are sent, not the decoded image, which serves as a check and for
    // display.
    l.base64 = QString::fromLatin1(octets.toBase64());
    l.lu = true;
    return l;
}

} // namespace

std::optional<LogoSociete::R> LogoSociete::R::depuisJSON(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    // JSON that is not an object reads as an empty one, so this function itself never returns
    // nullopt.
    return R{DecodageJson::booleen(o.value(u"ok"_s)), DecodageJson::texte(o.value(u"erreur"_s))};
}

std::optional<QString> LogoSociete::verifier(const QString &chemin)
{
    const QFileInfo info(chemin);
    const QString format = info.suffix().toLower();
    // Only the last extension counts: "Logo.v2.PNG" gives "png".
    if (format != u"svg"_s && format != u"png"_s)
        return texteFormat;
    // A pipe or a device would never end: only a regular file is read.
    if (!info.isFile())
        return texteIllisible;
    if (info.size() > tailleMax)
        return texteTropLourd;
    return std::nullopt;
}

QImage LogoSociete::decoder(const QByteArray &octets)
{
    QBuffer tampon;
    tampon.setData(octets);
    if (!tampon.open(QIODevice::ReadOnly))
        return {};
    QImageReader lecteur(&tampon);
    lecteur.setDecideFormatFromContent(true);
    const QByteArray format = lecteur.format();
    if (format.isEmpty())
        return {};
    // SVG has no pixels of its own, so it is drawn here at a chosen size and never meets the
    // pixelsMax test below.
    if (format == "svg" || format == "svgz") {
        QSvgRenderer rendu(octets);
        if (!rendu.isValid())
            return {};
        QSizeF taille = rendu.defaultSize();
        if (taille.isEmpty())
            taille = rendu.viewBoxF().size();
        if (taille.isEmpty())
            return {};
        // The longer side becomes 1024, for small drawings too: 200 x 50 gives 1024 x 256.
        taille.scale(1024, 1024, Qt::KeepAspectRatio);
        // A very flat drawing would round to nothing: 4000 x 1 scales to 1024 x 0.256, so the
        // height is raised to 1.
        QImage image(taille.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory; without the fill, it would show through
        // wherever the drawing paints nothing.
        image.fill(Qt::transparent);
        QPainter p(&image);
        rendu.render(&p);
        return image;
    }
    const QSize taille = lecteur.size();
    // The size is asked for before the pixels are decoded, and an unknown size is refused. The
    // product is made in 64 bits: 50,000 x 50,000 would overflow an int.
    if (!taille.isValid() || qint64(taille.width()) * taille.height() > pixelsMax)
        return {};
    return lecteur.read();
}

LogoSociete::LogoSociete(OrigineFiche &origine, std::function<void()> envoye, QObject *parent)
    : QObject(parent), m_origine(origine), m_envoye(std::move(envoye)),
      m_requete(new RequeteExterne(this))
{
}

LogoSociete::~LogoSociete() = default;

void LogoSociete::definirUrl(const QString &url)
{
    // The flag lets the first call through even with an empty address, which already equals the
    // initial m_url.
    if (m_urlDefinie && url == m_url)
        return;
    m_urlDefinie = true;
    m_url = url;
    lancerDetache(chargerImage());
}

QCoro::Task<> LogoSociete::chargerImage()
{
    // Taken before the address is examined, so that an empty or unusable address also makes an
    // older download's result stale.
    const TacheCle::Jeton jeton = m_telechargement.demarrer();
    QPointer<LogoSociete> moi(this);
    const QUrl adresse(m_url, QUrl::StrictMode);
    const QString schema = adresse.scheme().toLower();
    if (m_url.isEmpty() || !adresse.isValid() || (schema != u"https"_s && schema != u"http"_s) ||
        adresse.host().isEmpty()) {
        m_image = QImage();
        Q_EMIT change();
        co_return;
    }
    RequeteExterne::Demande demande;
    demande.url = adresse;
    demande.delai = std::chrono::seconds(60);
    demande.tailleMax = telechargementMax;
    QCoro::Task<RequeteExterne::Reponse> envoi = m_requete->envoyer(demande);
    const RequeteExterne::Reponse r = co_await std::move(envoi);
    // A failed request leaves the image as it was, whereas a body that does not decode replaces it
    // with a null image.
    if (!moi || !jeton || !r.aboutie())
        co_return;
    const QByteArray corps = r.corps;
    // Captures the bytes and not the object, which may be destroyed while the worker runs.
    const auto decodage = [corps] { return decoder(corps); };
    QFuture<QImage> futur = QtConcurrent::run(decodage);
    QImage image = co_await futur;
    if (!moi || !jeton)
        co_return;
    m_image = std::move(image);
    Q_EMIT change();
}

// The path is taken by value because the coroutine goes on after the caller's string may be gone.
QCoro::Task<> LogoSociete::envoyer(QString chemin)
{
    if (m_enCours)
        co_return;
    if (const auto refus = verifier(chemin)) {
        m_erreur = refus;
        Q_EMIT change();
        co_return;
    }
    if (!m_origine.autoriser())
        co_return;
    const QString format = QFileInfo(chemin).suffix().toLower();
    QPointer<LogoSociete> moi(this);
    // The reading counts as the upload: a second file waits for neither.
    m_enCours = true;
    m_erreur.reset();
    Q_EMIT change();
    const auto lecteur = [chemin] { return lire(chemin); };
    QFuture<Lecture> futur = QtConcurrent::run(lecteur);
    const Lecture lecture = co_await futur;
    if (!moi)
        co_return;
    // From the moment m_enCours is set, each exit with the object still alive has to clear it, or
    // later uploads would be refused.
    if (!lecture.lu) {
        m_enCours = false;
        m_erreur = texteIllisible;
        Q_EMIT change();
        co_return;
    }
    Formulaire champs;
    champs.insert(u"format"_s, format);
    champs.insert(u"donnees"_s, lecture.base64);
    const Origine origine = m_origine.valeur();
    std::optional<QString> erreur;
    bool envoye = false;
    // Failures end up as a text in a local variable: an exception leaving the coroutine here would
    // skip the reset of m_enCours.
    try {
        QCoro::Task<R> tache = appelAction<R>(APIEndpoint::societe(), origine, u"logo"_s, champs);
        const R r = co_await std::move(tache);
        // A reply without "ok" counts as a failure, since an empty optional never equals true.
        if (r.ok == true)
            envoye = true;
        else
            erreur = r.erreur.value_or(texteEchec);
    } catch (const APIError &e) {
        erreur = e.errorDescription();
    } catch (...) {
        erreur = texteEchec;
    }
    if (!moi)
        co_return;
    m_enCours = false;
    m_erreur = erreur;
    // The new logo shows at once from the local decoding, without waiting for an address; after a
    // failure the former image stays.
    if (envoye)
        m_image = lecture.image;
    Q_EMIT change();
    // Called last, when the state is settled and announced, because the callback may start a
    // reload.
    if (envoye && m_envoye)
        m_envoye();
}

#include "moc_LogoSociete.cpp"
