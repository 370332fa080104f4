// The HTTPS test server: listens on 127.0.0.1 on a port chosen by the system, with a certificate
// made at start-up, and is driven through its standard input (one JSON command per line, one
// JSON answer per line). It stops when its standard input closes.

#include "Certificat.h"
#include "Serveur.h"

#include <httplib.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

// Where the form's Content-Type waits while the library reads the body (see main).
const std::string enteteTypeMisDeCote = "X-Serveur-Essai-Type";

} // namespace

namespace {

// Kept in plain buffers so that the signal handler can remove them.
char g_fichierCertificat[4096];
char g_dossier[4096];

void nettoyer()
{
    if (g_fichierCertificat[0])
        ::unlink(g_fichierCertificat);
    if (g_dossier[0])
        ::rmdir(g_dossier);
}

extern "C" void surSignal(int)
{
    nettoyer();
    ::_exit(0);
}

QString decoder(QByteArray octets, bool plusEspace)
{
    // In a form or a query "+" stands for a space; a real plus arrives written %2B.
    if (plusEspace)
        octets.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(octets));
}

QList<QPair<QString, QString>> paires(const QByteArray &texte)
{
    QList<QPair<QString, QString>> r;
    for (const QByteArray &morceau : texte.split('&')) {
        if (morceau.isEmpty())
            continue;
        const auto egal = morceau.indexOf('=');
        if (egal < 0)
            r.append({decoder(morceau, true), QString()});
        else
            r.append({decoder(morceau.left(egal), true), decoder(morceau.mid(egal + 1), true)});
    }
    return r;
}

Demande lireDemande(const httplib::Request &req)
{
    Demande d;
    d.methode = QString::fromStdString(req.method);
    const QByteArray cible = QByteArray::fromStdString(req.target);
    const auto interrogation = cible.indexOf('?');
    const QByteArray chemin = interrogation < 0 ? cible : cible.left(interrogation);
    d.chemin = QString::fromUtf8(chemin);
    const QString decode = decoder(chemin, false);
    const QString racine = QStringLiteral("/app/");
    d.point = decode.startsWith(racine) ? decode.mid(racine.size())
                                        : (decode.startsWith(u'/') ? decode.mid(1) : decode);
    if (interrogation >= 0)
        d.requete = paires(cible.mid(interrogation + 1));
    d.corps = QByteArray::fromStdString(req.body);
    for (const auto &[nomRecu, valeur] : req.headers) {
        const std::string nom = nomRecu == enteteTypeMisDeCote ? std::string("Content-Type") : nomRecu;
        const QString cle = QString::fromStdString(nom).toLower();
        const QString v = QString::fromStdString(valeur);
        d.entetes.insert(
            cle, d.entetes.contains(cle) ? d.entetes.value(cle) + QStringLiteral(", ") + v : v);
    }
    if (d.entete(QStringLiteral("content-type"))
            .startsWith(QLatin1String("application/x-www-form-urlencoded")))
        d.champs = paires(d.corps);
    return d;
}

// The library does not hand its socket to the handler: find it among the process's descriptors by
// its two ends, and shut it down (closing is left to the library, so the number is not reused).
void couper(const httplib::Request &req)
{
    DIR *dossier = ::opendir("/proc/self/fd");
    if (!dossier)
        return;
    while (const dirent *e = ::readdir(dossier)) {
        char *fin = nullptr;
        const long fd = std::strtol(e->d_name, &fin, 10);
        if (fin == e->d_name || *fin != 0)
            continue;
        sockaddr_in local{}, distant{};
        socklen_t n1 = sizeof local, n2 = sizeof distant;
        if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&local), &n1) != 0 ||
            ::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&distant), &n2) != 0 ||
            local.sin_family != AF_INET || distant.sin_family != AF_INET)
            continue;
        if (ntohs(local.sin_port) == req.local_port && ntohs(distant.sin_port) == req.remote_port) {
            ::shutdown(static_cast<int>(fd), SHUT_RDWR);
            break;
        }
    }
    ::closedir(dossier);
}

QJsonObject chargerFixtures(const QString &dossier, bool &ok)
{
    ok = true;
    QJsonObject etat;
    if (dossier.isEmpty())
        return etat;
    const QDir d(dossier);
    if (!d.exists()) {
        std::fprintf(stderr, "serveur-essai: dossier de fixtures introuvable : %s\n",
                     qPrintable(dossier));
        ok = false;
        return etat;
    }
    for (const QString &nom : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(nom));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "serveur-essai: lecture impossible : %s\n",
                         qPrintable(f.fileName()));
            ok = false;
            continue;
        }
        // Wrapped in an array so that a fixture may hold any JSON value.
        const QByteArray texte = "[" + f.readAll() + "\n]";
        QJsonParseError erreur;
        const QJsonDocument doc = QJsonDocument::fromJson(texte, &erreur);
        if (erreur.error != QJsonParseError::NoError || doc.array().size() != 1) {
            std::fprintf(stderr, "serveur-essai: %s : JSON invalide (%s)\n", qPrintable(nom),
                         qPrintable(erreur.errorString()));
            ok = false;
            continue;
        }
        etat.insert(nom.chopped(5), doc.array().at(0));
    }
    return etat;
}

void ecrireLigne(const QJsonObject &o)
{
    const QByteArray ligne = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(ligne.constData(), 1, static_cast<size_t>(ligne.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QString dossierFixtures;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fixtures" && i + 1 < argc) {
            dossierFixtures = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage : %s [--fixtures <dossier>]\n", argv[0]);
            return 2;
        }
    }

    // A client that goes away mid-reply must not kill the server.
    std::signal(SIGPIPE, SIG_IGN);

    bool fixturesLues = false;
    QJsonObject fixtures = chargerFixtures(dossierFixtures, fixturesLues);
    if (!fixturesLues)
        return 1;

    Certificat certificat = Certificat::fabriquer();
    if (!certificat.valide())
        return 1;

    const QByteArray modele = QFile::encodeName(QDir::tempPath()) + "/serveur-essai-XXXXXX";
    if (static_cast<size_t>(modele.size()) >= sizeof g_dossier - 32)
        return 1;
    std::memcpy(g_dossier, modele.constData(), static_cast<size_t>(modele.size()) + 1);
    if (!::mkdtemp(g_dossier)) {
        std::perror("serveur-essai: mkdtemp");
        g_dossier[0] = 0;
        return 1;
    }
    const QByteArray fichier = QByteArray(g_dossier) + "/certificat.pem";
    std::memcpy(g_fichierCertificat, fichier.constData(), static_cast<size_t>(fichier.size()) + 1);
    std::signal(SIGINT, surSignal);
    std::signal(SIGTERM, surSignal);
    {
        const std::string pem = certificat.pem();
        FILE *f = std::fopen(g_fichierCertificat, "w");
        if (!f || std::fwrite(pem.data(), 1, pem.size(), f) != pem.size() || std::fclose(f) != 0) {
            std::perror("serveur-essai: écriture du certificat");
            nettoyer();
            return 1;
        }
    }

    Serveur serveur(std::move(fixtures));
    httplib::SSLServer https(certificat.x509.get(), certificat.cle.get());
    if (!https.is_valid()) {
        std::fprintf(stderr, "serveur-essai: contexte TLS invalide\n");
        nettoyer();
        return 1;
    }
    // The library refuses (413) a form body over 8 kB, a limit fixed when it was built; the
    // company's server has none (batches of 200 undo lines are larger). The form's type is put
    // aside before the body is read, so the library keeps the body as it is, and restored in
    // lireDemande.
    https.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
        auto &requete = const_cast<httplib::Request &>(req);
        const auto it = requete.headers.find("Content-Type");
        if (it != requete.headers.end() &&
            it->second.rfind("application/x-www-form-urlencoded", 0) == 0) {
            const std::string type = it->second;
            requete.headers.erase(it);
            requete.headers.emplace(enteteTypeMisDeCote, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Slow replies hold a worker each; keep enough of them for the tests that wait on several.
    https.new_task_queue = [] { return new httplib::ThreadPool(32); };

    const auto traiter = [&serveur](const httplib::Request &req, httplib::Response &res) {
        const Serveur::Issue issue = serveur.traiter(lireDemande(req));
        if (issue.delaiMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(issue.delaiMs));
        if (issue.retenue)
            serveur.attendreRelache(issue);
        if (issue.coupure) {
            // Close the connection under the library's feet: its reply goes nowhere.
            couper(req);
            return;
        }
        const Reponse &r = issue.reponse;
        res.status = r.statut;
        for (const auto &[nom, valeur] : r.entetes)
            res.set_header(nom.toStdString(), valeur.toStdString());
        if (issue.coupureDansReponse) {
            // The announced length is never reached: the library closes the connection when
            // the provider gives up.
            auto corps = std::make_shared<std::string>(r.corps.toStdString());
            if (corps->size() < 16)
                corps->resize(16, ' ');
            res.set_content_provider(corps->size(), r.type.toStdString(),
                                     [corps](size_t, size_t, httplib::DataSink &puits) {
                                         puits.write(corps->data(), corps->size() / 2);
                                         return false;
                                     });
            return;
        }
        res.set_content(r.corps.toStdString(), r.type.toStdString());
    };
    // Headers and body leave in separate writes: with Nagle's algorithm the body would wait for
    // the client's delayed acknowledgement (40 ms) on every answer.
    https.set_tcp_nodelay(true);
    https.Get(".*", traiter);
    https.Post(".*", traiter);

    const int port = https.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "serveur-essai: écoute impossible sur 127.0.0.1\n");
        nettoyer();
        return 1;
    }
    std::thread ecoute([&https] { https.listen_after_bind(); });
    // Announced once it accepts: a stop() before that would be lost and the thread never end.
    while (!https.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    ecrireLigne(
        QJsonObject{{QStringLiteral("port"), port},
                    {QStringLiteral("certificat"), QFile::decodeName(g_fichierCertificat)}});

    std::string ligne;
    while (std::getline(std::cin, ligne)) {
        if (ligne.empty())
            continue;
        QJsonParseError erreur;
        const QJsonDocument doc =
            QJsonDocument::fromJson(QByteArray::fromStdString(ligne), &erreur);
        if (!doc.isObject()) {
            ecrireLigne(
                QJsonObject{{QStringLiteral("ok"), false},
                            {QStringLiteral("erreur"), QStringLiteral("commande illisible")}});
            continue;
        }
        if (doc.object().value(QStringLiteral("commande")).toString() == QLatin1String("arreter")) {
            ecrireLigne(QJsonObject{{QStringLiteral("ok"), true}});
            break;
        }
        ecrireLigne(serveur.commande(doc.object()));
    }

    // The library's workers end only when their kept-alive connections time out (five seconds):
    // with the client gone nothing is left to answer, so the process leaves without them.
    https.stop();
    nettoyer();
    std::fflush(nullptr);
    std::_Exit(0);
}
