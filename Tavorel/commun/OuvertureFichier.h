#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Opens the files the application wrote (previews, exports) with the desktop's opener, and says
// so when nothing opens them: the opener runs as a process of its own and its outcome is
// awaited without blocking. Installed as the handler of "file" addresses of
// QDesktopServices::openUrl, so every place that opens a written file goes through it. Main
// thread.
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

    static QString texteTitreEchec();
    static QString texteEchec(const QString &chemin);

public Q_SLOTS:
    // The handler's entry (QDesktopServices calls it by name).
    void ouvrir(const QUrl &url);

Q_SIGNALS:
    // Nothing opened `chemin`; the alert is showing.
    void echec(const QString &chemin);

private:
    OuvertureFichier() = default;
    void signalerEchec(const QString &chemin);
};
