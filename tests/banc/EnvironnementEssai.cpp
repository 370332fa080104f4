#include "EnvironnementEssai.h"

#include "Reglages.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace essai {

namespace {
QTemporaryDir *&dossier()
{
    static QTemporaryDir *d = nullptr;
    return d;
}
} // namespace

void preparerEnvironnement()
{
    if (dossier())
        return;
    dossier() = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tavorel-essai-XXXXXX"));
    std::atexit([] {
        delete dossier();
        dossier() = nullptr;
    });
    const QByteArray maison = QFile::encodeName(dossier()->path());
    qputenv("HOME", maison);
    qputenv("XDG_CONFIG_HOME", maison + "/.config");
    qputenv("XDG_CACHE_HOME", maison + "/.cache");
    qputenv("XDG_DATA_HOME", maison + "/.local/share");
    qputenv("XDG_RUNTIME_DIR", maison + "/run");
    // QTest::qExec sets this one once the test object is made, and that object may already have
    // started threads (the keychain's reads the locale variables): adding a variable moves the
    // environment, under a reader's feet. Set here, before any thread, qExec only replaces it.
    qputenv("QT_QTESTLIB_RUNNING", "1");
    QDir().mkpath(dossier()->path() + QStringLiteral("/run"));
    QFile::setPermissions(dossier()->path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows open inside their screen: offscreen, the screen is a desktop's unless a test asks
    // for another ("800x600" in TAVOREL_ECRAN_ESSAI, or ecransOffscreen in its own main).
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QList<QByteArray> taille = qgetenv("TAVOREL_ECRAN_ESSAI").split('x');
        const bool demande = taille.size() == 2;
        ecransOffscreen({QRect(0, 0, demande ? taille.at(0).toInt() : 1920,
                               demande ? taille.at(1).toInt() : 1200)});
    }
    QStandardPaths::setTestModeEnabled(true);
    Reglages::utiliserFichier(dossier()->path() + QStringLiteral("/reglages.ini"));
}

void ecransOffscreen(const QList<QRect> &ecrans)
{
    QJsonArray liste;
    for (const QRect &r : ecrans)
        liste.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Ecran%1").arg(liste.size())},
                                 {QStringLiteral("x"), r.x()},
                                 {QStringLiteral("y"), r.y()},
                                 {QStringLiteral("width"), r.width()},
                                 {QStringLiteral("height"), r.height()},
                                 {QStringLiteral("logicalDpi"), 96}});
    const QString chemin = dossierEssai() + QStringLiteral("/ecrans.json");
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("ecrans.json");
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), liste}}).toJson());
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(chemin));
}

namespace {
QMap<QByteArray, Entree> &entrees()
{
    static QMap<QByteArray, Entree> m;
    return m;
}
} // namespace

bool inscrire(const char *fichier, Entree entree)
{
    QByteArray nom(fichier);
    nom = nom.mid(nom.lastIndexOf('/') + 1);
    if (nom.endsWith(".cpp"))
        nom.chop(4);
    entrees().insert(nom, entree);
    return true;
}

bool inscrit(const QByteArray &nom)
{
    return entrees().contains(nom);
}

int lancer(int argc, char **argv)
{
    const Entree entree = argc >= 2 ? entrees().value(argv[1]) : nullptr;
    if (!entree) {
        std::fprintf(stderr, "Usage : %s <essai> [options de QTest]\nEssais :", argv[0]);
        for (auto i = entrees().cbegin(); i != entrees().cend(); ++i)
            std::fprintf(stderr, " %s", i.key().constData());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The test sees the program's name followed by its own options.
    std::vector<char *> arguments(argv, argv + argc);
    arguments.erase(arguments.begin() + 1);
    arguments.push_back(nullptr);
    return entree(argc - 1, arguments.data());
}

QString dossierEssai()
{
    return dossier() ? dossier()->path() : QString();
}

} // namespace essai
