/*
 * Hands files, folders and web addresses to an external opener process and raises an alert when
 * opening a file or a page fails. Addresses passed to QDesktopServices arrive in ouvrir, which
 * sorts them into files and pages; both go through lancer, whose failure callback leads to the
 * alert and the echec signal. installer has to run before openUrl is routed here.
 */
#include "commun/OuvertureFichier.h"

#include "commun/Alerte.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace {

// Runs the opener on `cible`; `echec` is called when it cannot start or ends in error. The
// process is not the viewer's parent for long: the opener hands the file over and ends, or
// stays as long as the viewer it started.
template <typename Echec>
void lancer(const QStringList &programme, const QString &cible, Echec echec)
{
    // With no program set, the failure is reported at once, before lancer returns.
    if (programme.isEmpty()) {
        echec();
        return;
    }
    // Owned by the application, so the process object does not depend on the caller; the handlers
    // below delete it once its outcome is known.
    auto *processus = new QProcess(qApp);
    processus->setProgram(programme.first());
    // The target is one argument and no shell reads it, so spaces in a path need no quoting.
    processus->setArguments(programme.mid(1) << cible);
    processus->setStandardOutputFile(QProcess::nullDevice());
    processus->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(processus, &QProcess::errorOccurred, processus,
                     [processus, echec](QProcess::ProcessError erreur) {
                         // A process that fails to start never emits finished, so that case ends
                         // here. A crash emits both signals and is left to finished, otherwise it
                         // would be reported twice.
                         if (erreur != QProcess::FailedToStart)
                             return;
                         echec();
                         processus->deleteLater();
                     });
    QObject::connect(processus, &QProcess::finished, processus,
                     [processus, echec](int code, QProcess::ExitStatus fin) {
                         if (fin != QProcess::NormalExit || code != 0)
                             echec();
                         processus->deleteLater();
                     });
    processus->start();
}

} // namespace

OuvertureFichier &OuvertureFichier::shared()
{
    static auto *instance = new OuvertureFichier;
    return *instance;
}

void OuvertureFichier::installer()
{
    // The slot is given by name and looked up at run time: renaming ouvrir without changing this
    // text would still compile.
    for (const QString &schema : {QStringLiteral("file"), QStringLiteral("http"),
                                  QStringLiteral("https")})
        QDesktopServices::setUrlHandler(schema, &shared(), "ouvrir");
}

QString OuvertureFichier::texteTitreEchec()
{
    return QStringLiteral("Le fichier n’a pas pu être ouvert");
}

QString OuvertureFichier::texteEchec(const QString &chemin)
{
    return QStringLiteral(
               "Aucune application de ce poste n’a ouvert le fichier, enregistré ici :\n") +
           chemin;
}

QString OuvertureFichier::texteTitreEchecPage()
{
    return QStringLiteral("La page n’a pas pu être ouverte");
}

QString OuvertureFichier::texteEchecPage(const QUrl &adresse)
{
    // A user name or password held in the address is kept off the screen.
    return QStringLiteral("Aucun navigateur de ce poste n’a ouvert l’adresse :\n") +
           adresse.toDisplayString(QUrl::RemoveUserInfo);
}

void OuvertureFichier::ouvrir(const QUrl &url)
{
    if (url.isLocalFile())
        ouvrirFichier(url.toLocalFile());
    else if (url.scheme() == u"http" || url.scheme() == u"https")
        ouvrirPage(url);
}

void OuvertureFichier::ouvrirPage(const QUrl &adresse)
{
    // The outcome arrives later, so the callback checks that this object still exists.
    QPointer<OuvertureFichier> soi(this);
    lancer(programme, adresse.toString(QUrl::FullyEncoded), [soi, adresse] {
        if (soi)
            soi->signalerEchecPage(adresse);
    });
}

void OuvertureFichier::ouvrirFichier(const QString &chemin)
{
    QPointer<OuvertureFichier> soi(this);
    lancer(programme, chemin, [soi, chemin] {
        if (soi)
            soi->signalerEchec(chemin);
    });
}

void OuvertureFichier::montrerDansDossier(const QString &chemin)
{
    const QFileInfo info(chemin);
    // A folder is opened itself, a file through its parent: "/tmp/a/b.pdf" opens "/tmp/a". A
    // failure here is silent.
    lancer(programme, info.isDir() ? chemin : info.absolutePath(), [] {});
}

void OuvertureFichier::signalerEchec(const QString &chemin)
{
    Alerte::Question question;
    question.titre = texteTitreEchec();
    question.message = texteEchec(chemin);
    question.boutons = {QStringLiteral("OK"), QStringLiteral("Afficher dans le dossier")};
    QPointer<OuvertureFichier> soi(this);
    // Requested before echec is emitted, whose receivers count on the alert being up; the answer
    // is handled later without blocking.
    auto reponse = Alerte::demander(question, QApplication::activeWindow());
    Q_EMIT echec(chemin);
    QCoro::connect(std::move(reponse), this, [soi, chemin](int choix) {
        if (soi && choix == 1)
            soi->montrerDansDossier(chemin);
    });
}

void OuvertureFichier::signalerEchecPage(const QUrl &adresse)
{
    Alerte::Question question;
    question.titre = texteTitreEchecPage();
    question.message = texteEchecPage(adresse);
    QCoro::Task<int> reponse = Alerte::demander(question, QApplication::activeWindow());
    Q_EMIT echec(adresse.toDisplayString(QUrl::RemoveUserInfo));
    QCoro::connect(std::move(reponse), this, [](int) {});
}

#include "moc_OuvertureFichier.cpp"
