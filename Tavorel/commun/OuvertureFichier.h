#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Opens the files the application wrote (previews, exports) and web pages (the company's site,
// the back office) with the desktop's opener, and says so when nothing opens them: the opener
// runs as a process of its own and its outcome is awaited without blocking. Installed as the
// handler of "file", "http" and "https" addresses of QDesktopServices::openUrl, so every place
// that opens a written file or a page goes through it. Main thread.
class OuvertureFichier : public QObject
{
    Q_OBJECT

public:
    static OuvertureFichier &shared();

    // Makes it the opener of "file" addresses.
    static void installer();

    // The program (and its first arguments) given the file's path; "xdg-open" by default.
    QStringList programme{QStringLiteral("xdg-open")};

    // Opens `chemin`; when the opener cannot start or ends in error, a window-modal alert over
    // the active window gives the path and offers "Afficher dans le dossier".
    void ouvrirFichier(const QString &chemin);

    // Opens the folder that holds `chemin` in the file manager.
    void montrerDansDossier(const QString &chemin);

    // Opens a web page; when no browser opens it, a window-modal alert over the active window
    // gives the address.
    void ouvrirPage(const QUrl &adresse);

    static QString texteTitreEchec();
    static QString texteEchec(const QString &chemin);
    static QString texteTitreEchecPage();
    static QString texteEchecPage(const QUrl &adresse);

public Q_SLOTS:
    // The handler's entry (QDesktopServices calls it by name).
    void ouvrir(const QUrl &url);

Q_SIGNALS:
    // Nothing opened `chemin` (a file's path, or a page's address as shown); the alert is
    // showing.
    void echec(const QString &chemin);

private:
    OuvertureFichier() = default;
    void signalerEchec(const QString &chemin);
    void signalerEchecPage(const QUrl &adresse);
};
