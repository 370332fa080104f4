/*
 * Runs the test server as a child process and drives it through its pipes: one compact JSON object
 * per line goes to its standard input, and one line comes back for each command. demarrer() has to
 * come first, since the first line read is the announcement of the port and certificate, not an
 * answer. After that the public methods build a JSON command and hand it to Prive::commande(),
 * which blocks on Prive::ligne() until the answer comes or the wait fails. Answers carry no
 * identifier here, so they are paired with commands by order alone, and late ones are counted to
 * keep that pairing right.
 */
#include "ServeurEssai.h"

#include "Attente.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>

#include <algorithm>
#include <optional>

namespace {

// The first pair of that name wins. An absent name and an empty value both give an empty string;
// contient() tells them apart.
QString valeurDe(const QList<QPair<QString, QString>> &paires, const QString &nom)
{
    for (const auto &p : paires)
        if (p.first == nom)
            return p.second;
    return {};
}

bool contient(const QList<QPair<QString, QString>> &paires, const QString &nom)
{
    return std::any_of(paires.begin(), paires.end(), [&](const auto &p) { return p.first == nom; });
}

// Reads [["action","liste"],["code",""]] into two pairs, keeping order and duplicates. A value
// that is not an array gives an empty list.
QList<QPair<QString, QString>> lirePaires(const QJsonValue &v)
{
    QList<QPair<QString, QString>> r;
    for (const QJsonValue &p : v.toArray())
        r.append({p.toArray().at(0).toString(), p.toArray().at(1).toString()});
    return r;
}

// A missing key leaves its field empty rather than failing. The body travels in Base64 because a
// JSON string cannot carry arbitrary bytes.
RequeteRecue lireRequete(const QJsonObject &o)
{
    RequeteRecue r;
    r.methode = o.value(QStringLiteral("methode")).toString();
    r.chemin = o.value(QStringLiteral("chemin")).toString();
    r.point = o.value(QStringLiteral("point")).toString();
    r.requete = lirePaires(o.value(QStringLiteral("requete")));
    r.champs = lirePaires(o.value(QStringLiteral("champs")));
    r.corps = QByteArray::fromBase64(o.value(QStringLiteral("corps")).toString().toLatin1());
    const QJsonObject e = o.value(QStringLiteral("entetes")).toObject();
    for (auto it = e.begin(); it != e.end(); ++it)
        r.entetes.insert(it.key(), it.value().toString());
    return r;
}

} // namespace

QString RequeteRecue::champ(const QString &nom) const
{
    return valeurDe(champs, nom);
}
bool RequeteRecue::aChamp(const QString &nom) const
{
    return contient(champs, nom);
}
QString RequeteRecue::parametre(const QString &nom) const
{
    return valeurDe(requete, nom);
}
bool RequeteRecue::aParametre(const QString &nom) const
{
    return contient(requete, nom);
}
QString RequeteRecue::entete(const QString &nom) const
{
    // Only the name asked for is lowered, so the lookup relies on the map's keys being lower-case
    // already.
    return entetes.value(nom.toLower());
}

struct ServeurEssai::Prive
{
    QString fixtures;
    QProcess processus;
    QByteArray tampon;     // what the server wrote and no answer has taken yet
    // Has to return to 0 whenever bytes leave the front of `tampon`, or a line end could be
    // skipped.
    qsizetype cherche = 0; // the bytes of `tampon` known to hold no line end
    int enRetard = 0;      // commands whose answer did not come in time; theirs come first
    quint16 port = 0;
    QSslCertificate certificat;

    // One line of the server's standard output, waiting for it when needed. Only the bytes new
    // since the last look are searched: a journal of tens of megabytes comes in thousands of
    // pieces, and searching it all again at each one cost seconds.
    std::optional<QByteArray> ligne(int delaiMs = 20000)
    {
        // One deadline covers the whole line, however many pieces it comes in.
        QDeadlineTimer echeance(essai::delaiEchelle(delaiMs));
        for (;;) {
            tampon += processus.readAllStandardOutput();
            // With "abc" already searched, `cherche` is 3; when "de\nf" arrives, the end is found
            // at 5, "abcde" is returned and "f" stays for the next call.
            const auto fin = tampon.indexOf('\n', cherche);
            if (fin >= 0) {
                QByteArray l = tampon.left(fin);
                tampon.remove(0, fin + 1);
                cherche = 0;
                return l;
            }
            cherche = tampon.size();
            // The wait is kept at 1 ms or more, because a negative one would have no limit.
            if (echeance.hasExpired() || !processus.waitForReadyRead(static_cast<int>(
                                             std::max<qint64>(1, echeance.remainingTime())))) {
                // The wait can fail with bytes still unread. If they complete a line, the next
                // pass takes it; otherwise the partial line stays in `tampon` for a later call.
                tampon += processus.readAllStandardOutput();
                if (tampon.indexOf('\n', cherche) < 0)
                    return std::nullopt;
            }
        }
    }

    // Gives an empty object when the server is not running or does not answer in time. A refused
    // command only warns, and its answer is still returned.
    QJsonObject commande(const QJsonObject &c)
    {
        if (processus.state() != QProcess::Running) {
            qWarning("ServeurEssai: le serveur ne tourne pas");
            return {};
        }
        // Compact JSON holds no raw line break, so the added one surely ends the command.
        processus.write(QJsonDocument(c).toJson(QJsonDocument::Compact) + '\n');
        // A late answer is never taken for a later command's: every command after it would read
        // the answer of the one before.
        // The journal of a 30 MB upload is some 90 MB of JSON: built and passed through the pipe,
        // it takes some twenty seconds on a machine loaded with four jobs per core.
        const int delai = 60000;
        // With one answer owed, the first line read is dropped and the second is this command's.
        // Each wait gets the full delay.
        while (enRetard > 0 && ligne(delai))
            --enRetard;
        const auto l = enRetard > 0 ? std::nullopt : ligne(delai);
        if (!l) {
            // The command is already written, so its answer may still come and has to be skipped
            // then.
            ++enRetard;
            qWarning("ServeurEssai: pas de réponse à la commande %s",
                     qPrintable(c.value(QStringLiteral("commande")).toString()));
            return {};
        }
        const QJsonObject r = QJsonDocument::fromJson(*l).object();
        if (!r.value(QStringLiteral("ok")).toBool())
            qWarning("ServeurEssai: commande refusée : %s", l->constData());
        return r;
    }
};

ServeurEssai::ServeurEssai(const QString &fixtures) : d(std::make_unique<Prive>())
{
    d->fixtures = fixtures.isEmpty() ? QStringLiteral(TAVOREL_FIXTURES_SERVEUR) : fixtures;
    // The server's error output goes to the test's own, leaving standard output to the protocol
    // lines.
    d->processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

ServeurEssai::~ServeurEssai()
{
    arreter();
}

// Calling it again while the server runs starts nothing. Failures after the launch stop the
// process, so a later call can begin afresh.
bool ServeurEssai::demarrer()
{
    if (d->processus.state() != QProcess::NotRunning)
        return d->port != 0;
    // Bytes or owed answers left from an earlier process would shift every answer of the new one.
    d->tampon.clear();
    d->cherche = 0;
    d->enRetard = 0;
    d->port = 0;
    d->processus.start(QStringLiteral(TAVOREL_SERVEUR_ESSAI),
                       {QStringLiteral("--fixtures"), d->fixtures});
    if (!d->processus.waitForStarted(essai::delaiEchelle(10000))) {
        qWarning("ServeurEssai: démarrage impossible : %s", qPrintable(d->processus.errorString()));
        return false;
    }
    const auto l = d->ligne();
    const QJsonObject o = l ? QJsonDocument::fromJson(*l).object() : QJsonObject();
    // A missing or non-numeric port reads as 0 and is refused by the range test, which also makes
    // the later cast to quint16 exact.
    const int port = o.value(QStringLiteral("port")).toInt();
    QFile f(o.value(QStringLiteral("certificat")).toString());
    if (port <= 0 || port > 65535 || !f.open(QIODevice::ReadOnly)) {
        qWarning("ServeurEssai: le serveur n'a pas annoncé son port et son certificat");
        arreter();
        return false;
    }
    d->certificat = QSslCertificate(f.readAll(), QSsl::Pem);
    if (d->certificat.isNull()) {
        qWarning("ServeurEssai: certificat illisible");
        arreter();
        return false;
    }
    // Set only once the certificate has been read, so a port other than 0 means the start
    // succeeded.
    d->port = static_cast<quint16>(port);

    // The certificate becomes one more authority of this process; checks stay on.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // The default configuration belongs to the whole process, and arreter() does not take the
    // certificate out again.
    if (!conf.caCertificates().contains(d->certificat)) {
        conf.addCaCertificate(d->certificat);
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    return true;
}

// Goes from closing the input to terminate() and then kill(), each with its own wait. The last
// certificate stays readable afterwards, while the port returns to 0.
void ServeurEssai::arreter()
{
    if (d->processus.state() == QProcess::NotRunning)
        return;
    // The server stops when its input closes, and removes its certificate file.
    d->processus.closeWriteChannel();
    if (!d->processus.waitForFinished(essai::delaiEchelle(5000))) {
        d->processus.terminate();
        if (!d->processus.waitForFinished(essai::delaiEchelle(2000))) {
            d->processus.kill();
            d->processus.waitForFinished(essai::delaiEchelle(2000));
        }
    }
    d->port = 0;
}

QString ServeurEssai::adresse() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(d->port);
}

quint16 ServeurEssai::port() const
{
    return d->port;
}

QSslCertificate ServeurEssai::certificat() const
{
    return d->certificat;
}

// Every field is sent, defaults included: a `statut` of 0 or an empty string goes out as it is.
void ServeurEssai::panne(const Panne &p)
{
    QJsonObject o{
        {QStringLiteral("point"), p.point},
        {QStringLiteral("action"), p.action},
        {QStringLiteral("statut"), p.statut},
        {QStringLiteral("erreur"), p.erreur},
        {QStringLiteral("corps"), QString::fromLatin1(p.corps.toBase64())},
        {QStringLiteral("typeContenu"), p.typeContenu},
        {QStringLiteral("location"), p.location},
        {QStringLiteral("delaiMs"), p.delaiMs},
        {QStringLiteral("coupure"), p.coupure},
        {QStringLiteral("coupureDansReponse"), p.coupureDansReponse},
        {QStringLiteral("retenue"), p.retenue},
        {QStringLiteral("fois"), p.fois},
    };
    d->commande(
        {{QStringLiteral("commande"), QStringLiteral("panne")}, {QStringLiteral("panne"), o}});
}

void ServeurEssai::relacher()
{
    d->commande({{QStringLiteral("commande"), QStringLiteral("relacher")}});
}

void ServeurEssai::effacerPannes()
{
    d->commande({{QStringLiteral("commande"), QStringLiteral("effacerPannes")}});
}

// An empty list means either no request or a failed command, which has warned. Each call transfers
// the whole journal, bodies included, so clearing it beforehand keeps the exchange short.
QList<RequeteRecue> ServeurEssai::journal() const
{
    const QJsonObject r = d->commande({{QStringLiteral("commande"), QStringLiteral("journal")}});
    QList<RequeteRecue> liste;
    for (const QJsonValue &v : r.value(QStringLiteral("journal")).toArray())
        liste.append(lireRequete(v.toObject()));
    return liste;
}

void ServeurEssai::effacerJournal()
{
    d->commande({{QStringLiteral("commande"), QStringLiteral("effacerJournal")}});
}

void ServeurEssai::reinitialiser()
{
    d->commande({{QStringLiteral("commande"), QStringLiteral("reinitialiser")}});
}

// Undefined when the answer has no "valeur", as after a failed command.
QJsonValue ServeurEssai::etat(const QString &cle) const
{
    return d
        ->commande(
            {{QStringLiteral("commande"), QStringLiteral("etat")}, {QStringLiteral("cle"), cle}})
        .value(QStringLiteral("valeur"));
}

void ServeurEssai::definir(const QString &cle, const QJsonValue &valeur)
{
    d->commande({{QStringLiteral("commande"), QStringLiteral("definir")},
                 {QStringLiteral("cle"), cle},
                 {QStringLiteral("valeur"), valeur}});
}

void ServeurEssai::expirerSessions(const QString &login)
{
    // The key is left out for an empty login, rather than sent empty, to mean every login.
    QJsonObject c{{QStringLiteral("commande"), QStringLiteral("expirerSessions")}};
    if (!login.isEmpty())
        c.insert(QStringLiteral("login"), login);
    d->commande(c);
}

QString ServeurEssai::ouvrirSession(const QString &login, qint64 societe)
{
    QJsonObject c{{QStringLiteral("commande"), QStringLiteral("ouvrirSession")},
                  {QStringLiteral("login"), login}};
    if (societe > 0)
        c.insert(QStringLiteral("societe"), societe);
    // Empty when the command failed or the answer holds no cookie.
    return d->commande(c).value(QStringLiteral("cookie")).toString();
}

QJsonObject ServeurEssai::commande(const QJsonObject &c)
{
    return d->commande(c);
}
