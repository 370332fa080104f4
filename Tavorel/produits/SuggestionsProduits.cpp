/*
 * Finds the products matching a typed text and holds the resulting list with its highlighted row,
 * its open state and the stocks of its products. One template, apparier, does the matching for
 * both plain rows and a prepared Catalogue, each wrapped in a small source type. The filtrer
 * methods pass the result to installer, which resets the highlight and opens or closes the list.
 * chargerStocks works on the list then in place, so it belongs after filtrer.
 */
#include "produits/SuggestionsProduits.h"

#include "commun/TacheCle.h"
#include "produits/ProduitService.h"

#include "LectureEnPlace.h"
#include "Normalisation.h"

#include <QCoroTimer>
#include <QPointer>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>
#include <chrono>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Each value is one bit, so a row can carry both.
enum Drapeau : quint8
{
    codeX = 1,        // "Code" begins with a lower-case x: never proposed
    horsCatalogue = 2 // "Hors catalogue" is the boolean true
};

const QString colCode = u"Code"_s;
const QString colCodeBarre = u"Code Barre"_s;
const QString colReference = u"Référence"_s;
const QString colDesignation = u"Désignation"_s;
const QString colHorsCatalogue = u"Hors catalogue"_s;
const QString colId = u"Id"_s;

using Valeur = LigneBrute::Valeur;

quint8 drapeauxDe(const Valeur *code, const Valeur *hors)
{
    // A null pointer means the row lacks the column, and then sets no flag.
    quint8 d = 0;
    if (code && code->texte().startsWith(u'x'))
        d |= codeX;
    if (hors && hors->booleen())
        d |= horsCatalogue;
    return d;
}

quint8 drapeauxDe(const LigneBrute &l)
{
    return drapeauxDe(LectureEnPlace::valeur(l, colCode),
                      LectureEnPlace::valeur(l, colHorsCatalogue));
}

// The matching over any source of rows: `ligne(i)` gives the row, `cles(i, ref, des)` its folded
// reference and designation (computed or looked up).
template <typename Source>
QList<LigneBrute> apparier(const QString &texte, const Source &source, bool horsCatalogueExclus,
                           std::optional<qint64> exclu)
{
    // Two forms of the typed text: brut, with blanks removed, is compared with barcodes, while
    // cle, also folded, is looked for in references and designations. A text that folds to nothing
    // proposes nothing.
    const QString brut = Normalisation::sansBlancs(texte).toString();
    const QString cle = Normalisation::cle(brut);
    if (cle.isEmpty())
        return {};
    const qsizetype n = source.taille();
    QList<LigneBrute> tete;
    // Ids already placed at the head, so that the second pass does not list the same product
    // twice.
    QSet<qint64> idsTete;
    // First pass: rows whose whole barcode is the typed text go ahead of everything else.
    // horsCatalogueExclus is not looked at here, so an exact barcode also finds a product outside
    // the catalogue.
    for (qsizetype i = 0; i < n; ++i) {
        if (source.drapeaux(i) & codeX)
            continue;
        const auto code = source.codeBarre(i);
        // Sizes are compared first, as the cheaper test. An empty exclu equals no id, so it then
        // excludes nothing.
        if (code.size() == brut.size() && code == brut && source.id(i) != exclu) {
            tete.append(source.ligne(i));
            idsTete.insert(source.id(i));
        }
    }
    QList<LigneBrute> contient;
    const QStringMatcher cherche(cle);
    QString reference;
    // A second buffer is needed: contient may fold the designation while ref still points into the
    // first one.
    QString designation;
    const QChar premier = cle.front();
    // Second pass: rows whose reference begins with the text join the head, and rows that merely
    // contain it wait in contient.
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 d = source.drapeaux(i);
        if (d & codeX)
            continue;
        if (horsCatalogueExclus && (d & horsCatalogue))
            continue;
        // The texts first, the ids only for a row that matches: once the 60 rows containing
        // the text are found, most rows cost one character compared.
        const QStringView ref = source.reference(i, reference);
        const bool debut = !ref.isEmpty() && ref.front() == premier && ref.startsWith(cle);
        // A full contient does not end the loop, because a later row whose reference begins with
        // the text still goes ahead of those found so far.
        if (!debut &&
            (contient.size() >= SuggestionsProduits::maximum ||
             !source.contient(i, ref, cherche, designation)))
            continue;
        const qint64 id = source.id(i);
        if (id == exclu || (!idsTete.isEmpty() && idsTete.contains(id)))
            continue;
        if (debut) {
            tete.append(source.ligne(i));
            idsTete.insert(id);
            // The head alone fills the list, so nothing in contient could be kept.
            if (tete.size() >= SuggestionsProduits::maximum)
                break;
            continue;
        }
        contient.append(source.ligne(i));
    }
    tete.append(contient);
    // With a maximum of 60, a head of 10 and 60 containing rows make 70, cut to the head and the
    // first 50 others.
    if (tete.size() > SuggestionsProduits::maximum)
        tete.resize(SuggestionsProduits::maximum);
    return tete;
}

// The rows as they come: every key folded at each call.
struct SourceLignes
{
    const QList<LigneBrute> &lignes;
    qsizetype taille() const { return lignes.size(); }
    const LigneBrute &ligne(qsizetype i) const { return lignes.at(i); }
    quint8 drapeaux(qsizetype i) const { return drapeauxDe(lignes.at(i)); }
    QString codeBarre(qsizetype i) const { return lignes.at(i).texte(colCodeBarre); }
    qint64 id(qsizetype i) const { return lignes.at(i).id(); }
    // The view points into tampon and holds only until that buffer is filled again.
    QStringView reference(qsizetype i, QString &tampon) const
    {
        Normalisation::cleDans(lignes.at(i).texte(colReference), tampon);
        return tampon;
    }
    QStringView designation(qsizetype i, QString &tampon) const
    {
        Normalisation::cleDans(lignes.at(i).texte(colDesignation), tampon);
        return tampon;
    }
    bool contient(qsizetype i, QStringView ref, const QStringMatcher &m, QString &tampon) const
    {
        // The designation is folded only when the reference does not hold the text.
        return m.indexIn(ref) >= 0 || m.indexIn(designation(i, tampon)) >= 0;
    }
};

// The prepared catalogue: keys read, not folded.
struct SourceCatalogue
{
    // Held by reference, so the catalogue must outlive the search.
    const SuggestionsProduits::Catalogue &c;
    qsizetype taille() const { return c.lignes.size(); }
    const LigneBrute &ligne(qsizetype i) const { return c.lignes.at(i); }
    quint8 drapeaux(qsizetype i) const { return c.drapeaux.at(i); }
    QStringView codeBarre(qsizetype i) const { return c.texte(i, 2); }
    qint64 id(qsizetype i) const { return c.ids.at(i); }
    QStringView reference(qsizetype i, QString &) const { return c.texte(i, 0); }
    QStringView designation(qsizetype i, QString &) const { return c.texte(i, 1); }

    // Rows are asked in increasing order: the text is searched once through the keys' one
    // text, from row to row that holds it, rather than in each row's keys.
    bool contient(qsizetype i, QStringView, const QStringMatcher &m, QString &) const
    {
        // trouvee is the next row that holds the text. If it is 7, rows 3 to 6 are refused by one
        // comparison, and a new search starts only once a row past 7 is asked. When nothing more
        // is found it is the row count, which no row equals.
        if (trouvee < i)
            trouvee = suivanteContenant(i, m);
        return trouvee == i;
    }

    // The first row from `i` whose reference or designation holds the text; the row count if
    // none does.
    qsizetype suivanteContenant(qsizetype i, const QStringMatcher &m) const
    {
        const QString motif = m.pattern();
        const qsizetype longueur = motif.size();
        const QStringView textes(c.textes);
        // Each row owns three bounds, so the search starts where the reference of row i begins.
        qsizetype depuis = c.bornes.at(3 * i);
        for (;;) {
            // Led by the first character, which Qt finds with vector instructions: a short typed
            // text makes a search by skips step little further than one character.
            const qsizetype p = [&] {
                for (qsizetype q = depuis; (q = textes.indexOf(motif.front(), q)) >= 0; ++q) {
                    if (textes.sliced(q).startsWith(motif))
                        return q;
                }
                return qsizetype(-1);
            }();
            if (p < 0)
                return taille();
            // The key the occurrence begins in; an empty key's bounds are passed over.
            const qsizetype cle =
                std::upper_bound(c.bornes.cbegin() + 3 * i, c.bornes.cend(), p) - c.bornes.cbegin() - 1;
            const qsizetype fin = c.bornes.at(cle + 1);
            // Keys go reference, designation, barcode, so the remainder by 3 tells the kind and
            // the quotient the row: key 7 is the designation of row 2. The occurrence must also
            // end within its key, or it would join two unrelated texts.
            if (cle % 3 != 2 && p + longueur <= fin)
                return cle / 3;
            // In a barcode, or running over into the next key.
            depuis = cle % 3 == 2 ? fin : p + 1;
        }
    }

    // Mutable because the source is used as const. The position belongs to one text and one
    // forward pass, so each search needs a fresh source.
    mutable qsizetype trouvee = -1;
};

} // namespace

// Lays the keys end to end in textes, with bornes marking where each starts and ends. A single row
// with keys "ab", "cde" and "12" gives "abcde12" and the bounds 0, 2, 5, 7. There are thus 3n + 1
// bounds for n rows, and ids, drapeaux and lignes share the same row index.
SuggestionsProduits::Catalogue SuggestionsProduits::Catalogue::preparer(QList<LigneBrute> lignes)
{
    Catalogue c;
    const qsizetype n = lignes.size();
    // One text for every key rather than three strings a row: the keys are read in place, and
    // building them allocates a few times rather than once per key.
    c.bornes.reserve(3 * n + 1);
    c.bornes.append(0);
    c.ids.reserve(n);
    c.drapeaux.reserve(n);
    // Every column the preparation reads, in the rows' order of titles: one walk per row.
    const QString titres[] = {colCode,          colCodeBarre, colDesignation,
                              colHorsCatalogue, colId,        colReference};
    // These positions must follow titres entry for entry. The static_assert below compares only
    // the counts, so two swapped names would go unnoticed there.
    enum
    {
        code,
        codeBarre,
        designation,
        hors,
        id,
        reference,
        nombre
    };
    static_assert(std::size(titres) == nombre);
    // Checked only where Qt assertions are compiled in, so a column added to titres must be put in
    // its sorted place.
    Q_ASSERT(std::is_sorted(std::begin(titres), std::end(titres)));
    const Valeur *v[nombre] = {};
    const auto texte = [](const Valeur *x) { return x ? x->texte() : QString(); };
    QString tampon;
    for (const LigneBrute &l : std::as_const(lignes)) {
        LectureEnPlace::valeurs(l, titres, v);
        // Reference, designation, barcode: this order is what SourceCatalogue relies on when it
        // asks for text 0, 1 or 2.
        Normalisation::cleDans(texte(v[reference]), tampon);
        c.textes.append(tampon);
        c.bornes.append(c.textes.size());
        Normalisation::cleDans(texte(v[designation]), tampon);
        c.textes.append(tampon);
        c.bornes.append(c.textes.size());
        // Stored unfolded, since it is compared with the unfolded typed text. The bound is added
        // even without a barcode; otherwise the rows after it would be read out of step.
        if (v[codeBarre])
            c.textes.append(v[codeBarre]->texte());
        c.bornes.append(c.textes.size());
        c.ids.append(v[id] ? LectureEnPlace::id(*v[id]) : 0);
        c.drapeaux.append(drapeauxDe(v[code], v[hors]));
    }
    c.textes.squeeze();
    // Moved only now, because the loop reads the rows in place.
    c.lignes = std::move(lignes);
    return c;
}

SuggestionsProduits::SuggestionsProduits(QObject *parent) : QObject(parent) {}

SuggestionsProduits::~SuggestionsProduits() = default;

QList<LigneBrute> SuggestionsProduits::propositionsPour(const QString &texte,
                                                        const QList<LigneBrute> &produits,
                                                        bool horsCatalogueExclus,
                                                        std::optional<qint64> exclu)
{
    return apparier(texte, SourceLignes{produits}, horsCatalogueExclus, exclu);
}

QList<LigneBrute> SuggestionsProduits::propositionsPour(const QString &texte,
                                                        const Catalogue &catalogue,
                                                        bool horsCatalogueExclus,
                                                        std::optional<qint64> exclu)
{
    return apparier(texte, SourceCatalogue{catalogue}, horsCatalogueExclus, exclu);
}

void SuggestionsProduits::filtrer(const QString &texte, const QList<LigneBrute> &produits,
                                  bool horsCatalogueExclus, std::optional<qint64> exclu)
{
    installer(propositionsPour(texte, produits, horsCatalogueExclus, exclu));
}

void SuggestionsProduits::filtrer(const QString &texte, const Catalogue &catalogue,
                                  bool horsCatalogueExclus, std::optional<qint64> exclu)
{
    installer(propositionsPour(texte, catalogue, horsCatalogueExclus, exclu));
}

void SuggestionsProduits::installer(QList<LigneBrute> propositions)
{
    // The new list is in place before any signal, so a slot reading it sees the new rows.
    m_propositions = std::move(propositions);
    Q_EMIT propositionsChange();
    m_surlignee = 0;
    // Emitted even if the index was already 0, because the row under it has changed; setSurlignee
    // would stay silent.
    Q_EMIT surligneeChange(0);
    setOuvert(!m_propositions.isEmpty());
    // Comes after setOuvert, since it registers or clears the closing function according to the
    // open state.
    inscrireFermeture();
}

void SuggestionsProduits::descendre()
{
    // Stops at the last row: with 3 proposals, index 2 stays at 2. With none the index becomes -1,
    // which propositionSurlignee turns into no choice.
    setSurlignee(std::min(m_surlignee + 1, int(m_propositions.size()) - 1));
}

void SuggestionsProduits::monter()
{
    setSurlignee(std::max(0, m_surlignee - 1));
}

void SuggestionsProduits::setSurlignee(int index)
{
    if (index == m_surlignee)
        return;
    m_surlignee = index;
    Q_EMIT surligneeChange(index);
}

void SuggestionsProduits::setOuvert(bool ouvert)
{
    if (ouvert == m_ouvert)
        return;
    m_ouvert = ouvert;
    Q_EMIT ouvertChange(ouvert);
}

std::optional<LigneBrute> SuggestionsProduits::propositionSurlignee() const
{
    // A closed list gives no row even though its proposals are still held.
    if (!m_ouvert || m_surlignee < 0 || m_surlignee >= m_propositions.size())
        return std::nullopt;
    return m_propositions.at(m_surlignee);
}

void SuggestionsProduits::inscrireFermeture()
{
    if (!m_ouvert) {
        fermetureActive = {};
        return;
    }
    // The function can outlive this object, so it holds a QPointer and does nothing once the
    // object is gone.
    fermetureActive = [objet = QPointer<SuggestionsProduits>(this)] {
        if (!objet)
            return;
        objet->setOuvert(false);
        objet->inscrireFermeture();
    };
}

void SuggestionsProduits::fermer()
{
    setOuvert(false);
    inscrireFermeture();
}

void SuggestionsProduits::vider()
{
    // Closed before being emptied, so that no open list is ever shown without rows by this method.
    fermer();
    m_propositions.clear();
    Q_EMIT propositionsChange();
}

QCoro::Task<> SuggestionsProduits::chargerStocks(qint64 societe)
{
    // Raised even when there is nothing to ask for, so that a call still waiting on behalf of an
    // earlier list gives up.
    const quint64 generation = ++m_generationStocks;
    QList<qint64> manquants;
    for (const LigneBrute &l : std::as_const(m_propositions)) {
        const qint64 id = l.id();
        // Stocks already received are kept by product id and not requested again.
        if (!m_stocks.contains(id))
            manquants.append(id);
    }
    if (societe <= 0 || manquants.isEmpty())
        co_return;
    QPointer<SuggestionsProduits> garde(this);
    // When set, pause takes the place of the timer's wait.
    if (pause) {
        co_await pause();
    } else {
        QTimer minuterie;
        minuterie.setTimerType(Qt::PreciseTimer);
        minuterie.setSingleShot(true);
        // Groups quick typing into one request: with calls at 0, 100 and 200 ms, the first two
        // wake to find a newer generation and stop, and only the third asks, at about 450 ms.
        minuterie.start(std::chrono::milliseconds(250));
        co_await minuterie;
    }
    if (!garde || garde->m_generationStocks != generation)
        co_return;
    QMap<qint64, QString> recus;
    try {
        recus = co_await ProduitService::partage().stocks(societe, manquants);
    } catch (...) {
        // The ids stay absent from m_stocks, so the next call asks for them again.
        co_return;
    }
    // The generation is not compared again: stocks are filed by product id, so an answer for an
    // earlier list is still worth keeping.
    if (!garde)
        co_return;
    for (auto it = recus.begin(); it != recus.end(); ++it)
        garde->m_stocks.insert(it.key(), it.value());
    Q_EMIT garde->stocksChange();
}

#include "moc_SuggestionsProduits.cpp"
