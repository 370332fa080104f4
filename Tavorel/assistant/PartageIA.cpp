/*
 * Prints one exchange to an A4 PDF: its HTML is loaded in a PageIA that is never shown, printed
 * once the load ends or times out, and the bytes are saved under a name built from the title. The
 * coroutine's frame owns the view, which keeps it alive across both waits. No folder, an empty
 * print or a failed write gives nullopt.
 */
#include "PartageIA.h"

#include "ConversationHTML.h"
#include "commun/DossierPrive.h"
#include "PageIA.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QPromise>
#include <QPageLayout>
#include <QPageSize>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {

// Counts graphemes, not QChars, so a letter with its combining accent counts once and is never
// split.
QString premiersCaracteres(const QString &texte, int n)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texte);
    int compte = 0;
    qsizetype position = 0;
    while (compte < n && f.toNextBoundary() != -1) {
        position = f.position();
        ++compte;
    }
    return compte < n ? texte : texte.left(position);
}

} // namespace

namespace PartageIA {

QString nomFichier(const ia::Echange &e)
{
    QString titre = premiersCaracteres(e.titre.value_or(e.question), 60);
    titre.replace(u'/', u'-');
    // The title follows the prefix as it stands, blanks included (an empty one leaves the
    // prefix's own); only what a file name cannot hold is left out.
    titre.removeIf([](QChar c) { return c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f; });
    QString nom = u"Assistant IA - "_s + titre;
    // The limit is in UTF-8 bytes: 60 emoji of 4 bytes make 240, plus 15 for the prefix and 4 for
    // ".pdf", 259 in all; one whole surrogate pair goes, leaving 255.
    while ((nom + u".pdf"_s).toUtf8().size() > 255)
        nom.chop(nom.size() > 1 && nom.back().isLowSurrogate() ? 2 : 1);
    return nom + u".pdf"_s;
}

QCoro::Task<std::optional<QString>> pdf(ia::Echange echange)
{
    const QString dossier = DossierPrive::chemin();
    if (dossier.isEmpty())
        co_return std::nullopt;
    auto vue = std::make_unique<PageIA>();
    vue->resize(800, 1000);
    const QString html = ConversationHTML::page(
        ConversationHTML::htmlEchange(echange, std::nullopt, false, false, true), true);
    vue->afficher(html);
    // A load that fails or never ends is printed as it stands.
    const std::chrono::milliseconds delai(15000);
    // afficher only queues the load, so the signal cannot fire before this wait starts.
    co_await qCoro(vue.get(), &PageIA::pageChargee, delai);
    // Shared because std::function needs a copyable callable and QPromise can only be moved.
    auto promesse = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> futur = promesse->future();
    promesse->start();
    const QPageLayout mise(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    const std::function<void(const QByteArray &)> rendu = [promesse](const QByteArray &octets) {
        promesse->addResult(octets);
        promesse->finish();
    };
    vue->page()->printToPdf(rendu, mise);
    const QByteArray octets = co_await futur;
    if (octets.isEmpty())
        co_return std::nullopt;
    const QString chemin = dossier + u'/' + nomFichier(echange);
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
        co_return std::nullopt;
    co_return chemin;
}

} // namespace PartageIA

