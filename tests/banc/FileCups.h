#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own, in a private folder, answering on a local socket that the
// process's libcups is pointed at (CUPS_SERVER). Its queue "essai" (the default) takes every
// job as it comes and writes it to sortie/<job>.pdf, and its options beside it
// (<job>.options: the copies, then the job options), so a test reads back what was printed.
class FileCups
{
public:
    FileCups() = default;
    ~FileCups();
    FileCups(const FileCups &) = delete;
    FileCups &operator=(const FileCups &) = delete;

    // False with `raison()` when this machine has no scheduler to start.
    bool demarrer();
    QString raison() const { return m_raison; }
    static QString queue() { return QStringLiteral("essai"); }
    // The document of job `numero`, once written; empty until then.
    QByteArray document(int numero) const;
    QString options(int numero) const;
    QString cheminDocument(int numero) const;
    // The jobs the scheduler has taken, done or not, one line each as lpstat lists them.
    QStringList travaux() const;

private:
    bool commande(const QString &programme, const QStringList &arguments);

    QTemporaryDir m_dossier;
    QProcess m_cupsd;
    QString m_raison;
};
