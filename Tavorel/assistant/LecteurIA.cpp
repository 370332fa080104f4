/*
 * Reads a link, either a web address or a local path, into a document with its name, type and
 * bytes, and derives types, symbols and size texts for files. `lireFichier` chooses the branch by
 * prefix: `telecharger` follows redirects itself, one request per hop, while `lireLocal` runs on a
 * worker thread and reports its outcome as a value. Both branches apply `tailleMaxFichier` and
 * turn their failures into an `ErreurLecture` whose French message names the cause.
 */
#include "LecteurIA.h"

#include "RequeteExterne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ia {

// `m_utf8` is built from the member, not from the moved parameter, so `m_message` must be declared
// before it.
ErreurLecture::ErreurLecture(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

QString typeParExtension(const QString &nom)
{
    // Only the part after the last dot counts, and the file is not opened: "rapport.final.pdf" is
    // looked up as "x.pdf" and gives application/pdf. An empty result lets `lireFichier` fall back
    // on the server's type.
    const QString extension = QFileInfo(nom).suffix();
    if (extension.isEmpty())
        return {};
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(u"x."_s + extension, QMimeDatabase::MatchExtension);
    // The database's default type means that it knows none.
    return type.isDefault() ? QString() : type.name();
}

QString symboleFichier(const QString &nom)
{
    const QString extension = QFileInfo(nom).suffix();
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(u"x."_s + extension, QMimeDatabase::MatchExtension);
    const QString n = type.name();
    if (n.startsWith(u"image/"_s))
        return u"photo"_s;
    if (n == u"application/pdf"_s)
        return u"doc.richtext"_s;
    // Tested before the text and archive cases: CSV is also plain text and an .xlsx workbook is
    // also a zip, so a later test would give them the wrong symbol.
    if (n == u"text/csv"_s || n.contains(u"spreadsheet"_s) || n.contains(u"excel"_s) ||
        type.inherits(u"text/csv"_s))
        return u"tablecells"_s;
    if (n.startsWith(u"text/"_s) || type.inherits(u"text/plain"_s))
        return u"doc.plaintext"_s;
    if (type.inherits(u"application/zip"_s) || n.contains(u"tar"_s) || n.contains(u"compressed"_s) ||
        n.contains(u"gzip"_s) || n.contains(u"7z"_s) || n.contains(u"archive"_s))
        return u"archivebox"_s;
    return u"doc.fill"_s;
}

// Units are decimal and only megabytes keep a decimal: 1 gives "1 octet", 1500 gives "2 Ko", 2 540
// 000 gives "2,5 Mo", and 3 000 000 gives "3 Mo" once ",0" is removed.
QString tailleLisible(qint64 octets)
{
    const QLocale francais(QLocale::French, QLocale::France);
    if (octets < 1000)
        return francais.toString(octets) + (octets > 1 ? u" octets"_s : u" octet"_s);
    if (octets < 1'000'000)
        return francais.toString(qRound64(octets / 1000.0)) + u" Ko"_s;
    return francais.toString(octets / 1'000'000.0, 'f', 1).replace(u",0"_s, QString()) + u" Mo"_s;
}

namespace {

// The name of a document read from this address: its last path component, else its host,
// else "document".
QString nomDe(const QUrl &url)
{
    const QString dernier = url.fileName();
    if (!dernier.isEmpty() && dernier != u"/"_s)
        return dernier;
    if (!url.host().isEmpty())
        return url.host();
    return u"document"_s;
}

// The figure is written out in the text, so a change of `tailleMaxFichier` must be repeated here.
ErreurLecture tropGrand(const QUrl &url)
{
    return ErreurLecture(nomDe(url) + u" dépasse 20 Mo."_s);
}

enum class Fin
{
    lu,
    illisible,
    tropGrand
};

struct LectureLocale
{
    // The early returns of `lireLocal` rely on this default: a missing path, a directory or a
    // failed read stays `illisible`.
    Fin fin = Fin::illisible;
    QByteArray octets;
};

// Runs off the main thread: the size first, so that an oversized file is never read.
LectureLocale lireLocal(const QString &chemin)
{
    LectureLocale l;
    const QFileInfo info(chemin);
    if (!info.isFile())
        return l;
    if (info.size() > tailleMaxFichier) {
        l.fin = Fin::tropGrand;
        return l;
    }
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return l;
    // One byte more than the limit is enough to tell a file exactly at the limit, which is
    // accepted, from one that has outgrown it, without reading the rest.
    l.octets = f.read(tailleMaxFichier + 1);
    if (f.error() != QFileDevice::NoError)
        return l;
    // The file may have grown since its size was read.
    l.fin = l.octets.size() > tailleMaxFichier ? Fin::tropGrand : Fin::lu;
    if (l.fin == Fin::tropGrand)
        l.octets.clear();
    return l;
}

// A redirect is followed only to a web address, and never from https to plain http.
bool redirectionSure(const QUrl &depuis, const QUrl &vers)
{
    const QString schema = vers.scheme().toLower();
    if (schema == u"https"_s)
        return true;
    return schema == u"http"_s && depuis.scheme().toLower() == u"http"_s;
}

constexpr int sautsMax = 10;

QCoro::Task<QByteArray> telecharger(QString adresse, QUrl url, QString *type)
{
    RequeteExterne reseau;
    QUrl courante = url;
    // `saut` counts the redirects already followed: ten are followed, and an eleventh throws,
    // after at most eleven requests. The size limit and the delay apply to each request
    // separately.
    for (int saut = 0;; ++saut) {
        RequeteExterne::Demande demande;
        demande.url = courante;
        demande.tailleMax = tailleMaxFichier;
        demande.delai = 300s;
        QCoro::Task<RequeteExterne::Reponse> envoi = reseau.envoyer(demande);
        const RequeteExterne::Reponse r = co_await std::move(envoi);
        switch (r.echec) {
        case RequeteExterne::Echec::aucun:
            break;
        case RequeteExterne::Echec::taille:
            throw tropGrand(url);
        case RequeteExterne::Echec::delai:
            throw ErreurLecture(r.detail.isEmpty() ? u"Le délai d'attente est dépassé."_s : r.detail);
        case RequeteExterne::Echec::reseau:
            throw ErreurLecture(r.detail.isEmpty() ? u"Erreur réseau — vérifiez votre connexion"_s
                                                   : r.detail);
        }
        if (r.statut >= 300 && r.statut <= 399 && r.redirection.isValid()) {
            // Compared with the current hop, not the first address, so a chain from http to https
            // and back to http is refused.
            if (!redirectionSure(courante, r.redirection))
                throw ErreurLecture(adresse + u" : le site renvoie vers une adresse moins sûre ("_s +
                                    r.redirection.toDisplayString() + u")."_s);
            if (saut >= sautsMax)
                throw ErreurLecture(adresse + u" : trop de redirections."_s);
            courante = r.redirection;
            continue;
        }
        if (r.statut < 200 || r.statut > 299)
            throw ErreurLecture(adresse + u" : le site répond "_s + QString::number(r.statut) + u"."_s);
        // The type found from the address's extension wins; the server's is used only when there
        // was none.
        if (type->isEmpty())
            *type = r.type;
        co_return r.corps;
    }
}

} // namespace

QCoro::Task<Fichier> lireFichier(QString adresse)
{
    Fichier f;
    f.lien = adresse;
    QUrl url;
    QByteArray octets;
    QString type;
    if (adresse.startsWith(u"http://"_s) || adresse.startsWith(u"https://"_s)) {
        url = QUrl(adresse, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            throw ErreurLecture(u"Adresse invalide : "_s + adresse);
        type = typeParExtension(url.path());
        QCoro::Task<QByteArray> telechargement = telecharger(adresse, url, &type);
        octets = co_await std::move(telechargement);
    } else {
        QString chemin = adresse;
        // Only the user's own home is expanded: "~/notes.txt" becomes the home path plus
        // "/notes.txt", while "~autre/notes.txt" stays a relative name, resolved below against the
        // current directory.
        if (chemin == u"~"_s || chemin.startsWith(u"~/"_s))
            chemin = QDir::homePath() + chemin.mid(1);
        chemin = QDir::current().absoluteFilePath(chemin);
        url = QUrl::fromLocalFile(chemin);
        type = typeParExtension(chemin);
        // The path is captured by copy because the lambda runs on another thread.
        const auto lecteur = [chemin] { return lireLocal(chemin); };
        QFuture<LectureLocale> futur = QtConcurrent::run(lecteur);
        const LectureLocale lecture = co_await futur;
        if (lecture.fin == Fin::tropGrand)
            throw tropGrand(url);
        if (lecture.fin == Fin::illisible)
            throw ErreurLecture(u"Lecture impossible : "_s + adresse);
        octets = lecture.octets;
    }
    f.nom = nomDe(url);
    f.type = type.isEmpty() ? u"application/octet-stream"_s : type;
    f.donnees = octets;
    co_return f;
}

} // namespace ia
