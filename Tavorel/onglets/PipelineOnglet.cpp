/*
 * Decides which rows a tab shows, and computes their totals and ids. filtrer narrows the sorted
 * row numbers by section, filters, period and criteria; rechercher then keeps those holding every
 * searched word and sums the amounts. The words are looked up in a TextesRecherche, which
 * construireTextes must have built beforehand from the same snapshot, one text per table row. Row
 * numbers refer to the table throughout, and the sorted order is preserved from one step to the
 * next.
 */
#include "onglets/PipelineOnglet.h"

#include "listes/ChampsParTable.h"
#include "listes/ModeleListe.h"
#include "session/GestionState.h"

#include "FiltresGestion.h"
#include "LigneBrute.h"
#include "Normalisation.h"

#include <string_view>

using namespace Qt::StringLiterals;

namespace PipelineOnglet {

namespace {

// A control character that brackets piece references in the payments' search texts, so that a
// reference matches whole: f12 is not found inside f123.
const QString separateur = QString(QChar(0x1f));

const QStringList champsClients = {u"Id Client"_s,  u"Id Répertoire"_s, u"Id Cotisant"_s,
                                   u"Id Inscrit"_s, u"Id Abonné"_s,     u"Id Responsable Client"_s};

// Gives 0 when the cell is not a number; the callers use the result as a key, and an id absent
// from their map yields an empty text or no match.
qint64 entierDe(const TableLignes &t, qsizetype ligne, int colonne)
{
    const TableLignes::Cellule *c = t.cellule(ligne, colonne);
    if (!c || c->cas != TableLignes::Cas::nombre)
        return 0;
    return LigneBrute::entierTronque(c->nombre);
}

// Unlike entierDe, this keeps a missing number distinct from a real 0.
std::optional<qint64> nombreDe(const TableLignes &t, qsizetype ligne, int colonne)
{
    const TableLignes::Cellule *c = t.cellule(ligne, colonne);
    if (!c || c->cas != TableLignes::Cas::nombre)
        return std::nullopt;
    return LigneBrute::entierTronque(c->nombre);
}

// The columns of the rows by key, each title looked up once per run rather than once per row
// (a title no row has would otherwise be normalised again at every row).
class IndexColonnes
{
public:
    // Holds a reference to the table, which must outlive the index and keep its columns unchanged,
    // since positions are not looked up again.
    explicit IndexColonnes(const TableLignes &t) : m_table(t) {}
    int operator()(const QString &cle)
    {
        auto it = m_index.constFind(cle);
        if (it == m_index.cend())
            it = m_index.insert(cle, m_table.colonne(cle));
        return *it;
    }

private:
    const TableLignes &m_table;
    QHash<QString, int> m_index;
};

// The text of a column of a row as the filters and criteria read it.
QString texteColonne(const Contexte &ctx, const ListeSnapshot &s, IndexColonnes &index,
                     qsizetype ligne, const QString &cle)
{
    const TableLignes &t = s.lignes;
    // A hyphen in second place marks a computed key: "N-Id Client" gives the name of the contact
    // in that column, "D-" reads the row's extra data and "I-" an entry of "Infos". An unknown
    // prefix falls through and is taken as a plain column title.
    if (cle.size() > 2 && cle.at(1) == u'-') {
        if (cle == u"A-Type"_s)
            return ctx.typesPeres.value(entierDe(t, ligne, index(u"Id Achat"_s)));
        if (cle == u"P-Famille"_s)
            return ctx.famillesProduits.value(entierDe(t, ligne, index(u"Id Produit"_s)));
        if (cle.startsWith(u"I-"_s))
            return LigneBrute::infoDans(t.texte(ligne, index(u"Infos"_s)), cle.mid(2));
        if (cle.startsWith(u"D-"_s)) {
            const auto v = t.ligne(ligne).donnee(cle.mid(2));
            return v ? v->texte() : QString();
        }
        if (cle.startsWith(u"N-"_s))
            return s.noms.value(entierDe(t, ligne, index(cle.mid(2))));
    }
    return t.texte(ligne, index(cle));
}

bool passeSection(const Contexte &ctx, const TableLignes &t, qsizetype ligne,
                  const std::optional<QString> &theme)
{
    const auto texte = [&](const QString &c) { return t.texte(ligne, c); };
    const bool online = t.booleen(ligne, t.colonne(u"Online"_s));
    const QString &section = ctx.sectionRedaction;
    const bool titre = !texte(u"Titre"_s).isEmpty();
    if (section == u"menus"_s)
        return online && !texte(u"Menu"_s).isEmpty();
    if (section == u"pages"_s)
        return online && titre && texte(u"Menu"_s).isEmpty() &&
               t.nombre(ligne, t.colonne(u"Catégorie"_s)) == 0 && texte(u"Type"_s).isEmpty();
    // Mailings and isolated texts are chosen by their folded type alone, whether online or not;
    // they still need a title.
    if (section == u"mailings"_s)
        return titre && Normalisation::cle(texte(u"Type"_s)) == u"mailing"_s;
    if (section == u"isolees"_s)
        return titre && Normalisation::cle(texte(u"Type"_s)) == u"isolees"_s;
    if (section == u"offline"_s)
        return titre && !online;
    // What remains is a category section: "cat-3" keeps the online, titled rows whose "Catégorie"
    // reads 3.
    if (!online || !titre || u"cat-"_s + texte(u"Catégorie"_s) != section)
        return false;
    const QString exp = texte(u"Expiration"_s).left(10);
    const QString aujourdhui = ctx.aujourdhui.toString(u"yyyy-MM-dd"_s);
    // Dates in year-month-day order compare correctly as text. A row expiring today is still
    // shown, and an empty or all-zero date means no expiry.
    if (!exp.isEmpty() && exp != u"0000-00-00"_s && exp < aujourdhui)
        return false;
    if (!theme)
        return true;
    bool ok = false;
    const double code = theme->toDouble(&ok);
    // A theme that does not read as a number keeps no row, whereas having no theme at all keeps
    // the whole category.
    return ok && t.nombre(ligne, t.colonne(u"Thème"_s)) == code;
}

} // namespace

const QHash<QString, std::pair<QString, QString>> &ongletsDetail()
{
    // Each detail tab maps to the column holding its parent's id, then to the parent's tab.
    // OuvertureLigne uses the same table to open the parent, so both parts must stay in that
    // order.
    static const QHash<QString, std::pair<QString, QString>> table = {
        {u"Détail commandé"_s, {u"Id Commande"_s, u"Commandes"_s}},
        {u"Détail"_s, {u"Id Facture"_s, u"Factures"_s}},
        {u"Détail des achats"_s, {u"Id Achat"_s, u"Achats"_s}},
    };
    return table;
}

QList<ColonneSpec> colonnesMontants(const QString &onglet, const QList<SousChamp> &sousChamps)
{
    QList<ColonneSpec> r;
    for (const ColonneSpec &c : ColonneSpec::colonnes(onglet, sousChamps).first) {
        // Columns whose key starts with "Prix" are left out, so rechercher does not total them.
        if (c.genre == ColonneSpec::Genre::montant && !c.cle.startsWith(u"Prix"_s))
            r.append(c);
    }
    return r;
}

// Expects a word already folded, since only lower-case letters are recognised: "c7" gives c and
// "7", "12" gives no letter and "12", and "fa12" gives none, so it is searched as an ordinary
// word.
std::optional<std::pair<std::optional<QChar>, QString>> referencePiece(const QString &mot)
{
    if (mot.isEmpty())
        return std::nullopt;
    std::optional<QChar> lettre;
    QString reste = mot;
    if (mot.front() == u'f' || mot.front() == u'c') {
        lettre = mot.front();
        reste = mot.mid(1);
    }
    for (const QChar c : reste) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return std::pair{lettre, reste};
}

QSet<QString> piecesReglement(const QString &texte)
{
    QSet<QString> r;
    for (const QString &piece : texte.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)) {
        // Only the first non-empty part around the colons counts: "F12:100 C7" gives f12 and c7.
        // The set drops repeated references.
        for (const QString &partie : piece.split(u':')) {
            if (!partie.isEmpty()) {
                r.insert(partie.toLower());
                break;
            }
        }
    }
    return r;
}

// Row i occupies the bytes between boundaries i and i + 1, so texts must be added in table order,
// including empty ones.
void TextesRecherche::ajouter(QStringView texte)
{
    m_arene.append(texte.toUtf8());
    m_debuts.push_back(m_arene.size());
}

// Scans all the rows' bytes in one pass and returns a 1 or 0 per row. The word must not be empty:
// an empty match at the very end would leave no boundary for the row advance to stop at.
// rechercher ensures this by splitting with SkipEmptyParts.
std::vector<char> TextesRecherche::contenant(QByteArrayView mot) const
{
    std::vector<char> r(size(), 0);
    const std::string_view arene(m_arene.constData(), std::size_t(m_arene.size()));
    const std::string_view cherche(mot.data(), std::size_t(mot.size()));
    std::size_t ligne = 0;
    std::size_t depuis = 0;
    while (ligne < r.size()) {
        const std::size_t trouve = arene.find(cherche, depuis);
        if (trouve == std::string_view::npos)
            break;
        while (std::size_t(m_debuts[ligne + 1]) <= trouve)
            ++ligne;
        const auto fin = std::size_t(m_debuts[ligne + 1]);
        // A match must end within its row. With rows "abc" and "cab", "cc" is found at byte 2 but
        // ends at 4, past the boundary 3, so it is rejected and the scan resumes one byte further.
        // After a true match the rest of the row is skipped.
        if (trouve + cherche.size() <= fin) {
            r[ligne] = 1;
            depuis = fin;
        } else {
            depuis = trouve + 1;
        }
    }
    return r;
}

void TextesRecherche::reserver(std::size_t lignes, qsizetype octets)
{
    // There is one more boundary than there are rows.
    m_debuts.reserve(lignes + 1);
    m_arene.reserve(octets);
}

TextesRecherche construireTextes(const Contexte &ctx, const ListeSnapshot &snapshot)
{
    const QString &onglet = ctx.onglet;
    const TableLignes &t = snapshot.lignes;
    const bool reglements = onglet == u"Réglements"_s;
    const auto detail = ongletsDetail().constFind(onglet);
    const int colonnePere = detail != ongletsDetail().cend() ? t.colonne(detail->first) : -1;
    QList<ColonneSpec> colonnes;
    // "Pièces" is left out for payments because its references are added further down in bracketed
    // form; as plain text, partial numbers would match too.
    for (const ColonneSpec &c : ColonneSpec::colonnesParOnglet().value(onglet))
        if (!(reglements && c.cle == u"Pièces"_s))
            colonnes.append(c);
    // Purchase lines get no parent column here, in step with PeresDetail::avecClients.
    const int colonneParent = onglet == u"Détail"_s || onglet == u"Détail commandé"_s
                                  ? colonnePere
                                  : -1;
    QList<int> clients;
    const QString table = ColonneSpec::tablesServeur().value(onglet);
    if (!table.isEmpty()) {
        const QList<ChampTable> champs = champsParTable().value(table);
        // Only the contact columns declared for the tab's server table are searched for names.
        for (const QString &champ : champsClients) {
            for (const ChampTable &c : champs) {
                if (c.nom == champ) {
                    clients.append(t.colonne(champ));
                    break;
                }
            }
        }
    }
    QMap<qint64, QString> noms = snapshot.noms;
    if (!clients.isEmpty()) {
        for (auto it = ctx.nomsRepertoire.cbegin(); it != ctx.nomsRepertoire.cend(); ++it)
            if (noms.value(it.key()).isEmpty())
                noms.insert(it.key(), it.value());
    }
    const QStringList extras =
        reglements ? QStringList() : ColonneSpec::colonnesRecherche().value(onglet);
    TextesRecherche textes;
    textes.reserver(std::size_t(t.taille()), t.taille() * 64);
    for (qsizetype ligne = 0; ligne < t.taille(); ++ligne) {
        QStringList parties;
        for (const ColonneSpec &c : std::as_const(colonnes)) {
            if (c.genre == ColonneSpec::Genre::nom)
                parties.append(ModeleListe::nomLie(snapshot, ligne));
            else if (c.genre == ColonneSpec::Genre::libelle)
                parties.append(ModeleListe::libelleLie(snapshot, ligne));
            else
                parties.append(t.texte(ligne, c.cle));
        }
        for (const QString &e : extras)
            parties.append(t.texte(ligne, e));
        QString texte = Normalisation::cle(parties.join(u' '));
        for (const int c : std::as_const(clients)) {
            if (const auto id = nombreDe(t, ligne, c)) {
                const QString nom = noms.value(*id);
                if (!nom.isEmpty())
                    texte += u' ' + Normalisation::cle(nom);
            }
        }
        if (colonneParent >= 0) {
            if (const auto id = nombreDe(t, ligne, colonneParent);
                id && ctx.clientsParPiece.contains(*id))
                texte += u' ' + ctx.clientsParPiece.value(*id);
        }
        if (reglements) {
            QStringList refs = piecesReglement(t.texte(ligne, u"Pièces"_s)).values();
            // A set has no fixed order, so sorting keeps the text the same from one run to the
            // next. Writing | for the separator, "F12:100 C7" ends the text as |c7|f12|.
            refs.sort();
            texte += u' ' + separateur + refs.join(separateur) + separateur;
        }
        textes.ajouter(texte);
    }
    return textes;
}

// A row must pass every test, and the first failure drops it. The filters returned are those that
// rechercher needs to judge whether a wider period could help.
Filtrees filtrer(const Contexte &ctx, const GestionState &gestion, const ListeSnapshot &snapshot,
                 const std::vector<qsizetype> &triees)
{
    const QString &onglet = ctx.onglet;
    const TableLignes &t = snapshot.lignes;
    const bool reglements = onglet == u"Réglements"_s;

    // A tab without filters of its own opens on the last days before the tab's day, the day its
    // rows are filtered by.
    FiltresListe f = gestion.filtresParOnglet().value(
        onglet, GestionState::filtresParDefaut(onglet, ctx.aujourdhui));
    PredicatLigne compta;
    if (onglet == u"Comptabilité"_s) {
        compta = gestion.compta().predicat();
        // The two accounting tabs have a predicate of their own, so the general period is switched
        // off.
        f.periodeActive = false;
    } else if (onglet == u"Plan comptable"_s) {
        compta = gestion.planComptable().predicat();
        f.periodeActive = false;
    }
    const ValeursFiltres v =
        gestion.filtresOnglet().value(onglet, FiltresGestion::valeursParDefaut(onglet));
    if (reglements)
        f.champDate =
            !v.isEmpty() && v.value(u"encaisses"_s) == u"1"_s ? u"Date Banque"_s : QString();
    // Copied before the detail tabs switch their period off below; otherwise rechercher would see
    // no active period and could not propose a wider one.
    const FiltresListe g = f;

    // On the detail tabs the period is the parent document's.
    std::optional<std::pair<QString, QString>> periodePere;
    int colonnePere = -1;
    const auto detail = ongletsDetail().constFind(onglet);
    if (detail != ongletsDetail().cend()) {
        colonnePere = t.colonne(detail->first);
        if (f.periodeActive) {
            periodePere = std::pair{f.debut.toString(u"yyyy-MM-dd"_s),
                                    f.fin.toString(u"yyyy-MM-dd"_s)};
            f.periodeActive = false;
        }
    }
    const PredicatLigne rapides =
        FiltresGestion::predicat(onglet, v, gestion.prefsFiltres(), ctx.aujourdhui);
    const PredicatLigne filtres = f.predicat(gestion.champsFiltres(onglet));
    const auto reduction = gestion.reductions().constFind(onglet);
    const bool reduite = reduction != gestion.reductions().cend();
    // Each criterion is read once (values parsed, alternatives folded), not once per row.
    QList<CritereListe> criteres;
    std::vector<std::function<bool(QStringView)>> evaluateurs;
    for (const CritereListe &c : gestion.criteresListe().value(onglet))
        if (c.estValide()) {
            criteres.append(c);
            evaluateurs.push_back(c.evaluateur());
        }

    const QString aujourdhui = ctx.aujourdhui.toString(u"yyyy-MM-dd"_s);
    std::optional<QString> theme = ctx.themeChoisi;
    // Without a chosen theme the first available one applies; with none available, rows are not
    // filtered by theme.
    if (!theme && !ctx.themesRedaction.isEmpty())
        theme = ctx.themesRedaction.first();
    const int colonneFin = t.colonne(u"Date Fin"_s);

    IndexColonnes index(t);
    std::vector<qsizetype> gardees;
    gardees.reserve(triees.size());
    for (const qsizetype ligne : triees) {
        if (onglet == u"Remises"_s) {
            const QString fin = t.texte(ligne, colonneFin).left(10);
            // A rule is archived from the day after its end: one ending 2024-05-31 is archived on
            // 2024-06-01 but not on the 31st. A missing or zero date means it is still active. The
            // tab shows either the archived rules or the others.
            const bool archivee =
                fin.size() == 10 && !fin.startsWith(u"0000"_s) && fin < aujourdhui;
            if (archivee != ctx.remisesArchivees)
                continue;
        }
        if (onglet == u"Rédactionnels"_s && !passeSection(ctx, t, ligne, theme))
            continue;
        // An entry that exists but holds no id hides every row; only the absence of an entry means
        // no restriction.
        if (reduite && !reduction->contains(t.id(ligne)))
            continue;
        const TexteLigne texte = [&](const QString &cle) {
            return texteColonne(ctx, snapshot, index, ligne, cle);
        };
        if (!filtres(texte))
            continue;
        if (compta && !compta(texte))
            continue;
        if (!rapides(texte))
            continue;
        if (periodePere) {
            // Both bounds are included, and a line whose parent has no known date is dropped. The
            // parents' dates must be cut to ten characters: a time after the last day would sort
            // beyond the upper bound.
            const auto date = ctx.datesPeres.constFind(entierDe(t, ligne, colonnePere));
            if (date == ctx.datesPeres.cend() || *date < periodePere->first ||
                periodePere->second < *date)
                continue;
        }
        bool ok = true;
        for (qsizetype i = 0; i < criteres.size(); ++i) {
            const CritereListe &c = criteres.at(i);
            const QString valeur = c.champ == u"nom"_s       ? ModeleListe::nomLie(snapshot, ligne)
                                   : c.champ == u"libelle"_s ? ModeleListe::libelleLie(snapshot, ligne)
                                                             : texte(c.champ);
            if (!evaluateurs[size_t(i)](valeur)) {
                ok = false;
                break;
            }
        }
        if (ok)
            gardees.push_back(ligne);
    }
    return Filtrees{std::move(gardees), g};
}

// With words to search, the texts must match the snapshot row for row. An empty search needs none
// and keeps the filtered rows as they are.
Resultat rechercher(const Contexte &ctx, const GestionState &gestion,
                    const ListeSnapshot &snapshot, const Filtrees &filtrees,
                    const TextesRecherche *textes)
{
    Resultat r;
    const QString &onglet = ctx.onglet;
    const TableLignes &t = snapshot.lignes;
    const bool reglements = onglet == u"Réglements"_s;
    const FiltresListe &g = filtrees.filtres;

    const QStringList mots =
        Normalisation::cle(gestion.texte()).split(u' ', Qt::SkipEmptyParts);
    std::vector<qsizetype> gardees;
    if (mots.isEmpty()) {
        gardees = filtrees.lignes;
    } else {
        // Returns early without rows, ids or totals; the flag tells the caller that the texts have
        // to be built before searching again.
        if (!textes || textes->size() != std::size_t(t.taille())) {
            r.textesManquants = true;
            return r;
        }
        // Each word is looked for once over every row's text; a row is kept holding them all.
        std::vector<char> tous(textes->size(), 1);
        for (const QString &m : std::as_const(mots)) {
            const auto ref = reglements ? referencePiece(m) : std::nullopt;
            // A bare number means an invoice: "12" looks for |f12| and so misses both c12 and
            // f123. Other words are looked up as plain fragments.
            const std::vector<char> avec = textes->contenant(
                (ref ? separateur + ref->first.value_or(u'f') + ref->second + separateur : m)
                    .toUtf8());
            for (std::size_t i = 0; i < tous.size(); ++i)
                tous[i] = char(tous[i] & avec[i]);
        }
        gardees.reserve(filtrees.lignes.size());
        // The marks are indexed by table row, not by display position.
        for (const qsizetype ligne : filtrees.lignes)
            if (tous[std::size_t(ligne)])
                gardees.push_back(ligne);
    }

    bool texteFiltre = false;
    for (const QString &texte : g.textes)
        texteFiltre = texteFiltre || !texte.trimmed().isEmpty();
    // When a text finds nothing within a limited period, the same filters over all periods are
    // offered in the result. The rows stay empty here; nothing is searched again.
    if ((!mots.isEmpty() || texteFiltre) && gardees.empty() && g.periodeActive &&
        g.periode.cas() != PeriodeListe::Cas::toutes) {
        FiltresListe h = g;
        h.periode = PeriodeListe::toutes();
        h.periodeActive = false;
        if (const auto bornes = h.periode.intervalle(ctx.aujourdhui)) {
            h.debut = bornes->first;
            h.fin = bornes->second;
        }
        r.elargissement = h;
    }

    for (const ColonneSpec &c : colonnesMontants(onglet, ctx.sousChamps)) {
        const int colonne = t.colonne(c.cle);
        // Totals cover only the rows kept, and each is 0 when none are.
        double somme = 0;
        for (const qsizetype ligne : gardees)
            somme += t.nombre(ligne, colonne);
        r.totaux.insert(c.cle, somme);
    }
    r.ids.reserve(qsizetype(gardees.size()));
    for (const qsizetype ligne : gardees)
        r.ids.append(t.id(ligne));
    // Moved last, because the totals and ids above still read the list.
    r.lignes = std::move(gardees);
    return r;
}

Resultat executer(const Contexte &ctx, const GestionState &gestion, const ListeSnapshot &snapshot,
                  const std::vector<qsizetype> &triees, const TextesRecherche *textes)
{
    // Filters afresh on each call; a caller that keeps a Filtrees can call rechercher directly
    // when only the searched text changes.
    return rechercher(ctx, gestion, snapshot, filtrer(ctx, gestion, snapshot, triees), textes);
}

} // namespace PipelineOnglet
