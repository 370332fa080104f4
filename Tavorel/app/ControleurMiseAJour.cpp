/*
 * Fetches a feed of versions, finds the highest and reports whether it exceeds the running one.
 * rechercher() wraps a look with the signals, verifier() obtains the bytes, and lireFlux() with
 * comparerVersions() judges them without network or object state. Settings are read from Reglages
 * at each call, while the headers and the time-out live in the object and are copied into each
 * request. Failures travel as results with a detail, not as exceptions.
 */
#include "app/ControleurMiseAJour.h"

#include "Reglages.h"
#include "RequeteExterne.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSysInfo>
#include <QXmlStreamReader>

namespace {

// A feed is a few kilobytes; anything far larger is not one.
constexpr qint64 tailleMaxFlux = 2 * 1024 * 1024;

// Takes a whole code point, so letters beyond 16 bits are recognised too. "%" is not in the set
// and gets encoded itself, which keeps the encoding reversible.
bool caractereLibre(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'@' || c == U'.' ||
           c == U'-' || c == U'_';
}

// Applied to the feed address and to the links found in the feed. Strict parsing refuses malformed
// text instead of mending it; empty text, another scheme or a missing host give nothing.
std::optional<QUrl> lienHttps(const QString &texte)
{
    const QUrl url(texte.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

QString ResultatMiseAJour::message() const
{
    // There is no default case, so a compiler can warn when an Issue is added without its text.
    switch (issue) {
    case Issue::aucunFlux:
        return QStringLiteral("Aucune adresse de mise à jour n'est réglée sur ce poste.");
    case Issue::aJour:
        return QStringLiteral("Tavorel est à jour.");
    case Issue::nouvelleVersion:
        return QStringLiteral("La version %1 de Tavorel est disponible.").arg(version);
    case Issue::echec:
        return QStringLiteral("La recherche de mises à jour a échoué.");
    }
    return {};
}

ControleurMiseAJour &ControleurMiseAJour::shared()
{
    // Never deleted, so it is not destroyed among the statics at exit, after the application
    // object is gone. The application's version must be set before the first call, because the
    // constructor reads it then.
    static ControleurMiseAJour *const instance = new ControleurMiseAJour;
    return *instance;
}

ControleurMiseAJour::ControleurMiseAJour(QString versionActuelle, QObject *parent)
    : QObject(parent),
      m_versionActuelle(versionActuelle.isEmpty() ? QCoreApplication::applicationVersion()
                                                  : std::move(versionActuelle)),
      m_externe(new RequeteExterne(this))
{
}

ControleurMiseAJour::~ControleurMiseAJour() = default;

// "Poste n°3" becomes "Poste%20n%C2%B03": the space is one byte, the degree sign two. A surrogate
// without its partner makes the whole result empty, not just that character.
QString ControleurMiseAJour::encoderEntete(const QString &texte)
{
    QString resultat;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        char32_t point = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 >= texte.size() || !texte.at(i + 1).isLowSurrogate())
                return {}; // not text: nothing sensible to send
            point = QChar::surrogateToUcs4(c, texte.at(i + 1));
            // Steps over the low half, already used in the code point; the next turn would
            // otherwise take it for a lone one.
            ++i;
        } else if (c.isLowSurrogate()) {
            return {};
        }
        if (caractereLibre(point)) {
            resultat += QString::fromUcs4(&point, 1);
            continue;
        }
        const QByteArray octets = QString::fromUcs4(&point, 1).toUtf8();
        // char may be signed, and a byte such as C2 would then widen to a negative number. The
        // padding keeps two digits for small values: a line feed gives %0A.
        for (char o : octets)
            resultat += u'%' + QString::number(static_cast<uchar>(o), 16).toUpper().rightJustified(2, u'0');
    }
    return resultat;
}

QString ControleurMiseAJour::nomPoste()
{
    return QSysInfo::machineHostName();
}

ControleurMiseAJour::Entetes
ControleurMiseAJour::entetesPoste(const std::optional<QString> &identifiant)
{
    Entetes e;
    e.insert(entetePoste, encoderEntete(nomPoste()).toUtf8());
    if (identifiant && !identifiant->isEmpty())
        e.insert(enteteUtilisateur, encoderEntete(*identifiant).toUtf8());
    return e;
}

void ControleurMiseAJour::setHttpHeaders(const Entetes &entetes)
{
    m_entetes = entetes;
}

bool ControleurMiseAJour::automaticallyChecksForUpdates() const
{
    return Reglages::valeur(cleVerificationAuto, true).toBool();
}

void ControleurMiseAJour::setAutomaticallyChecksForUpdates(bool v)
{
    Reglages::ecrire(cleVerificationAuto, v);
}

bool ControleurMiseAJour::automaticallyDownloadsUpdates() const
{
    return Reglages::valeur(cleTelechargementAuto, false).toBool();
}

void ControleurMiseAJour::setAutomaticallyDownloadsUpdates(bool v)
{
    Reglages::ecrire(cleTelechargementAuto, v);
}

std::optional<QUrl> ControleurMiseAJour::adresseFlux()
{
    const QString texte = Reglages::texte(cleFlux).trimmed();
    if (texte.isEmpty())
        return std::nullopt;
    // A refused address ends like a missing one: verifier() answers aucunFlux.
    return lienHttps(texte);
}

void ControleurMiseAJour::checkForUpdates()
{
    // The returned task can be dropped: a QCoro task starts at once and runs on without being
    // awaited.
    rechercher(true);
}

void ControleurMiseAJour::checkForUpdatesInBackground()
{
    rechercher(false);
}

bool ControleurMiseAJour::lancerVerificationAutomatique()
{
    if (m_verificationAutoLancee || !automaticallyChecksForUpdates())
        return false;
    // Set only when the look is started, so a call made while the setting is off leaves a later
    // one free to start it.
    m_verificationAutoLancee = true;
    checkForUpdatesInBackground();
    return true;
}

QCoro::Task<> ControleurMiseAJour::rechercher(bool parUtilisateur)
{
    if (m_enCours)
        co_return;
    m_enCours = true;
    Q_EMIT verificationEnCoursChange(true);
    // The controller may be deleted during the wait. The pointer is then null, and the members and
    // signals below are left alone.
    QPointer<ControleurMiseAJour> soi(this);
    const ResultatMiseAJour r = co_await verifier();
    if (!soi)
        co_return;
    // Cleared before the signals, so that a receiver can start another look from its slot.
    m_enCours = false;
    Q_EMIT verificationEnCoursChange(false);
    // A background look only speaks up for a new version.
    if (parUtilisateur || r.issue == ResultatMiseAJour::Issue::nouvelleVersion)
        Q_EMIT resultat(r, parUtilisateur);
}

QCoro::Task<ResultatMiseAJour> ControleurMiseAJour::verifier()
{
    const std::optional<QUrl> flux = adresseFlux();
    // A default result already carries Issue::aucunFlux; no request is made.
    if (!flux)
        co_return ResultatMiseAJour{};

    // The update service gets the two headers and nothing of the company session.
    RequeteExterne::Demande demande;
    demande.url = *flux;
    demande.entetes = m_entetes;
    demande.delai = m_delai;
    demande.tailleMax = tailleMaxFlux;
    const RequeteExterne::Reponse reponse = co_await m_externe->envoyer(std::move(demande));
    // Only 200 counts as success. The detail is the request's own text, replaced when the size
    // limit was passed, or else the status: a 404 without text gives "statut HTTP 404".
    if (!reponse.aboutie() || reponse.statut != 200) {
        QString detail = reponse.detail;
        if (reponse.echec == RequeteExterne::Echec::taille)
            detail = QStringLiteral("flux trop volumineux");
        else if (detail.isEmpty())
            detail = QStringLiteral("statut HTTP %1").arg(reponse.statut);
        co_return ResultatMiseAJour{ResultatMiseAJour::Issue::echec, {}, {}, detail};
    }
    co_return lireFlux(reponse.corps, m_versionActuelle);
}

// Reads the XML as a stream, with courant holding the item being read; elements outside an item,
// such as the channel's own link, are ignored. Names are compared without their namespace prefix,
// for elements and attributes alike.
ResultatMiseAJour ControleurMiseAJour::lireFlux(const QByteArray &flux,
                                                const QString &versionActuelle)
{
    struct Article
    {
        QString version;
        QString versionCourte;
        QString lien;
        QString telechargement;
        QString afficher() const { return versionCourte.isEmpty() ? version : versionCourte; }
    };
    QList<Article> articles;
    QXmlStreamReader xml(flux);
    std::optional<Article> courant;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView nom = xml.name();
            if (nom == QLatin1String("item")) {
                courant = Article{};
            } else if (courant) {
                if (nom == QLatin1String("version")) {
                    // A child element inside this text is an error for readElementText(), which
                    // makes the whole feed fail below.
                    courant->version = xml.readElementText().trimmed();
                } else if (nom == QLatin1String("shortVersionString")) {
                    courant->versionCourte = xml.readElementText().trimmed();
                } else if (nom == QLatin1String("link")) {
                    courant->lien = xml.readElementText().trimmed();
                } else if (nom == QLatin1String("enclosure")) {
                    // Attributes of the enclosure only fill a version still blank, whereas the
                    // elements above assign theirs, whichever comes first.
                    for (const QXmlStreamAttribute &a : xml.attributes()) {
                        if (a.name() == QLatin1String("url"))
                            courant->telechargement = a.value().toString();
                        else if (a.name() == QLatin1String("version") && courant->version.isEmpty())
                            courant->version = a.value().toString().trimmed();
                        else if (a.name() == QLatin1String("shortVersionString") &&
                                 courant->versionCourte.isEmpty())
                            courant->versionCourte = a.value().toString().trimmed();
                    }
                }
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("item") && courant) {
            // An item with neither form of version cannot be compared and is dropped.
            if (!courant->afficher().isEmpty())
                articles.append(*courant);
            courant.reset();
        }
    }
    // Checked before the articles are used: a feed cut off midway fails as a whole, even if some
    // items were read completely.
    if (xml.hasError())
        return {ResultatMiseAJour::Issue::echec, {}, {}, xml.errorString()};
    // A well-formed feed without usable items counts as up to date, with no version given.
    if (articles.isEmpty())
        return {ResultatMiseAJour::Issue::aJour, {}, {}, {}};

    // The order of the feed does not matter. The strict comparison keeps the first of equal
    // versions, and the pointer holds because the list no longer changes.
    const Article *plusRecent = &articles.first();
    for (const Article &a : articles) {
        if (comparerVersions(a.afficher(), plusRecent->afficher()) > 0)
            plusRecent = &a;
    }
    ResultatMiseAJour r;
    r.version = plusRecent->afficher();
    // The version is filled in here too, but the link only for a newer one.
    if (comparerVersions(r.version, versionActuelle) <= 0) {
        r.issue = ResultatMiseAJour::Issue::aJour;
        return r;
    }
    r.issue = ResultatMiseAJour::Issue::nouvelleVersion;
    // The item's page comes before the direct download. If neither is an https address, the new
    // version is still reported, with an empty link.
    if (const auto l = lienHttps(plusRecent->lien))
        r.lien = *l;
    else if (const auto t = lienHttps(plusRecent->telechargement))
        r.lien = *t;
    return r;
}

// Parts are compared as numbers from left to right, and the first difference decides: "1.10" is
// newer than "1.9" since 10 exceeds 9, where a comparison of texts would say the reverse.
int ControleurMiseAJour::comparerVersions(const QString &a, const QString &b)
{
    // Splitting an empty text gives one empty part, read as 0, so an empty version equals "0" and
    // is older than "0.1".
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // A missing or unreadable part counts as 0: "1.2" equals "1.2.0".
        const qulonglong x = i < pa.size() ? pa.at(i).trimmed().toULongLong() : 0;
        const qulonglong y = i < pb.size() ? pb.at(i).trimmed().toULongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

#include "moc_ControleurMiseAJour.cpp"
