/*
 * Builds the HTML of the conversation page, from a single exchange's block up to the whole
 * document with its styles. Text written by people or by the server goes through echapper, while
 * answers, which are markup, go through nettoyee. The cleaned answers stay in a table shared
 * between threads under a mutex: preparer fills it ahead, and htmlEchange finds them there when
 * html assembles the page.
 */
#include "ConversationHTML.h"

#include "NettoyageHTML.h"

#include <QHash>
#include <QLocale>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace ConversationHTML {

// The ampersand is replaced first: done later, it would escape the ampersands that the other
// replacements have just written. Line feeds come last for the same reason, since the brackets of
// their break tag must stay as they are. Quotes are left alone, so the result suits text between
// tags, not an attribute's value.
QString echapper(const QString &texte)
{
    QString r = texte;
    r.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    r.replace(u'\n', u"<br>"_s);
    return r;
}

namespace {

// An answer is cleaned once: the page is built again at each change of the window (each step of
// an operation), nearly always from the same answers. The memo keeps each text it saw, so a
// buffer it knows still holds that text. Shared by the threads that prepare answers ahead.
struct Memo
{
    QString source;
    QString propre;
};
QMutex verrouMemo;
QHash<const QChar *, Memo> memo;
// Sum of the sizes of the texts inserted since the last clearing, sources and results together;
// read and changed under verrouMemo.
qsizetype tailleMemo = 0;

// The key is the address of the text's buffer, so a lookup never hashes the answer itself. It
// stays valid because the entry's source shares that buffer: it cannot be freed, and a QString
// that is modified detaches to another one. Cleaning runs between the two locks, so a long answer
// does not block other threads; two threads may then clean the same text, and the later insert
// replaces the earlier.
QString nettoyee(const QString &reponse)
{
    {
        const QMutexLocker verrou(&verrouMemo);
        const auto it = memo.constFind(reponse.constData());
        if (it != memo.cend() && it->source.size() == reponse.size())
            return it->propre;
    }
    QString propre = NettoyageHTML::nettoyer(reponse);
    const QMutexLocker verrou(&verrouMemo);
    // Sizes count UTF-16 units, so the limit is about 16 MB of text. It is tested before the
    // insertion: the table may go past it by one answer, and the next insertion empties it.
    // Clearing costs only new cleaning, because callers hold their own QString.
    if (tailleMemo > 8 * 1024 * 1024) {
        memo.clear();
        tailleMemo = 0;
    }
    memo.insert(reponse.constData(), {reponse, propre});
    tailleMemo += reponse.size() + propre.size();
    return propre;
}

QString meta(const ia::Echange &e)
{
    QStringList parties;
    // The author comes from the server (shared sessions included): it is text, never markup.
    const QString auteur = echapper(e.auteur);
    const QString date = QLocale(u"fr_FR"_s).toString(e.date.toLocalTime(), u"dd/MM/yyyy HH:mm"_s);
    // Empty parts are left out before the join, so a missing author, or a date that is not valid,
    // leaves no stray separator.
    for (const QString &p : {auteur, date})
        if (!p.isEmpty())
            parties.append(p);
    QString r = parties.join(u" · "_s);
    for (const QString &f : e.fichiers)
        r += u" · 📎 "_s + echapper(f);
    return r;
}

} // namespace

// The returned texts are dropped on purpose: the work is in the entries left in the memo. They
// serve a later page only if its lists still share these strings' buffers, since a deep copy has
// another address.
void preparer(const QList<ia::Echange> &echanges)
{
    for (const ia::Echange &e : echanges)
        for (const QString &r : e.reponses)
            nettoyee(r);
}

QString htmlEchange(const ia::Echange &e, const std::optional<QString> &attente, bool details,
                    bool actions, bool suppression)
{
    // Only hexadecimal digits and hyphens, so it can stand in the links' addresses without
    // escaping.
    const QString id = e.id.toString(QUuid::WithoutBraces).toUpper();
    QString liens;
    // An exchange without an answer gets no links, and suppression has no effect unless actions is
    // also true.
    if (actions && !e.reponses.isEmpty()) {
        liens = u"<span class=\"actions\"><a href=\"tlia://rejouer/"_s + id +
                u"\" title=\"Rejouer la demande pour la mettre à jour (documents relus)\">↻ Rejouer</a>"_s;
        if (suppression)
            liens += u"<a href=\"tlia://supprimer/"_s + id +
                     u"\" title=\"Supprimer la demande et sa réponse\">✕ Supprimer</a>"_s;
        liens += u"</span>"_s;
    }
    QString tete = liens + u"<span class=\"titre\">"_s + echapper(e.titre.value_or(e.question)) +
                   u"</span><span class=\"meta\">"_s + meta(e) + u"</span>"_s;
    // Without a title the question is already the heading; it is repeated below only when a title
    // took its place.
    if (e.titre)
        tete += u"<span class=\"demande\">« "_s + echapper(e.question) + u" »</span>"_s;
    QString corps;
    // Answers are the server's markup, and another user's in a shared session: only their
    // harmless part reaches the page.
    for (const QString &r : e.reponses)
        corps += u"<div class=\"rep\">"_s + nettoyee(r) + u"</div>"_s;
    if (attente)
        corps += u"<div class=\"attente\">"_s + echapper(*attente) + u"</div>"_s;
    if (details)
        return u"<details open><summary>"_s + tete + u"</summary>"_s + corps + u"</details>"_s;
    return u"<div class=\"tete\">"_s + tete + u"</div>"_s + corps;
}

namespace {

const QString finPage = u"</body></html>"_s;

// The page up to its body.
QString debutPage(bool clair)
{
    // With clair, the dark rule becomes an empty line and the background white, so the page stays
    // light on a dark system. The dark rule needs to redefine only the two variables, which the
    // other rules read through var().
    QStringList l{
        u"<!doctype html><html><head><meta charset=\"utf-8\"><style>"_s,
        u":root { color-scheme: "_s + (clair ? u"light"_s : u"light dark"_s) +
            u"; --bord: #d0d7de; --fond-tete: #f3f5f8; }"_s,
        clair ? QString()
              : u"@media (prefers-color-scheme: dark) { :root { --bord: #3a3f45; --fond-tete: #24282e; } }"_s,
        u"body { font: 14px -apple-system, sans-serif; margin: 0; padding: 14px 18px; background: "_s +
            (clair ? u"white"_s : u"transparent"_s) + u"; }"_s,
        u"details { margin: 0 0 16px; border: 1px solid var(--bord); border-radius: 10px; overflow: hidden; }"_s,
        u"summary, .tete { cursor: pointer; padding: 9px 12px; background: var(--fond-tete); display: block; }"_s,
        u"summary::-webkit-details-marker { color: gray; }"_s,
        u".titre { font-size: 16px; font-weight: 600; display: block; }"_s,
        u".meta { font-size: 12px; color: gray; display: block; margin-top: 2px; }"_s,
        u".actions { float: right; font-size: 12px; } .actions a { color: gray; text-decoration: none; margin-left: 12px; } .actions a:hover { color: -apple-system-blue; }"_s,
        u".demande { font-size: 12px; color: gray; font-style: italic; display: block; margin-top: 2px; }"_s,
        u".rep, .attente { padding: 4px 14px; line-height: 1.45; overflow-x: auto; }"_s,
        u".attente { color: gray; font-style: italic; padding-bottom: 10px; }"_s,
        u".note { color: gray; font-size: 13px; }"_s,
        u".vide { color: gray; text-align: center; margin-top: 30%; }"_s,
        u"table { border-collapse: collapse; margin: 6px 0; }"_s,
        u"th, td { border: 1px solid var(--bord); padding: 4px 8px; }"_s,
        u"td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }"_s,
        u"img, svg { max-width: 100%; height: auto; }"_s,
        u"</style></head><body>"_s};
    return l.join(u'\n');
}

} // namespace

QString page(const QString &corps, bool clair)
{
    return debutPage(clair) + corps + finPage;
}

// Only the last exchange receives attente, and while it is set no exchange has links: with three
// exchanges, the third shows the waiting text and the first two only their answers. An empty list
// gives the invitation page, whatever attente holds.
QString html(const QList<ia::Echange> &echanges, bool lectureSeule,
             const std::optional<QString> &attente)
{
    if (echanges.isEmpty())
        return page(u"<div class=\"vide\">Posez une question sur les données de la société (chiffre "
                    "d'affaires, clients, factures impayées, stock…) ou déposez un fichier à "
                    "importer.</div>"_s,
                    false);
    QStringList blocs;
    blocs.reserve(echanges.size());
    qsizetype taille = 0;
    for (qsizetype i = 0; i < echanges.size(); ++i) {
        const bool derniere = i == echanges.size() - 1;
        blocs.append(htmlEchange(echanges.at(i), derniere ? attente : std::nullopt, true, !attente,
                                 !lectureSeule));
        taille += blocs.last().size();
    }
    // Written once into a buffer of the page's size: megabytes of answers grown block by block,
    // then copied into the page, cost several copies and as many fresh allocations.
    const QString debut = debutPage(false);
    QString r;
    r.reserve(debut.size() + taille + finPage.size());
    r += debut;
    for (const QString &bloc : std::as_const(blocs))
        r += bloc;
    r += finPage;
    return r;
}

} // namespace ConversationHTML
