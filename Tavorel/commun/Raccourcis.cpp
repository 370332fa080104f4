/*
 * Holds the key bindings and the tab names in two constant tables and answers lookups by scanning
 * them. sequence reads the first table, and texte turns its answer into French key names.
 * pourOnglet and onglet read the second one in opposite directions, so a tab command needs a row
 * in both tables to have a key and a name. adapterTexte uses neither table: it only replaces
 * glyphs in the text it is given.
 */
#include "commun/Raccourcis.h"

namespace Raccourcis {

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid. Give a command one row at most: sequence stops at the first match.
const QList<Entree> &table()
{
    static const QList<Entree> t = {
        {Commande::nouveau, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {Commande::fermer, QKeySequence(Qt::Key_Escape)},
        {Commande::enregistrer, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Commande::apercu, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {Commande::imprimer, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {Commande::mail, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {Commande::gestion, QKeySequence(Qt::CTRL | Qt::Key_0)},
        {Commande::assistant, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
        {Commande::retours, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)},
        {Commande::preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {Commande::quitter, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {Commande::parametrage, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Comma)},
        {Commande::ongletRepertoire, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {Commande::ongletDevis, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
        {Commande::ongletCommandes, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {Commande::ongletFactures, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
        {Commande::ongletReglements, QKeySequence(Qt::CTRL | Qt::Key_Dollar)},
        {Commande::ongletProduits, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {Commande::ongletAchats, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        {Commande::dupliquer, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {Commande::reduire, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {Commande::toutSelectionner, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {Commande::fichePremiere, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp)},
        {Commande::fichePrecedente, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {Commande::ficheSuivante, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {Commande::ficheDerniere, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown)},
        {Commande::reglementListe, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {Commande::annulerRemplacement, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {Commande::infosDonnees, QKeySequence(Qt::CTRL | Qt::Key_I)},
        {Commande::envoyer, QKeySequence(Qt::CTRL | Qt::Key_Return)},
    };
    return t;
}

QKeySequence sequence(Commande commande)
{
    for (const auto &e : table())
        if (e.commande == commande)
            return e.sequence;
    // An empty sequence, which texte in turn shows as an empty string.
    return {};
}

QString texte(Commande commande)
{
    // The names are swapped after Qt has written the whole sequence: "Ctrl+Shift+PgUp" becomes
    // "Ctrl+Maj+Pg.Préc".
    QString t = sequence(commande).toString(QKeySequence::NativeText);
    // Shown in French whatever the translations installed.
    t.replace(QLatin1String("Shift+"), QStringLiteral("Maj+"));
    t.replace(QLatin1String("Esc"), QStringLiteral("Échap"));
    t.replace(QLatin1String("PgUp"), QStringLiteral("Pg.Préc"));
    t.replace(QLatin1String("PgDown"), QStringLiteral("Pg.Suiv"));
    return t;
}

namespace {
// Pairs a tab name with its command. The name is a pointer to a UTF-16 literal, which lets the
// table be constexpr; it becomes a QString when a lookup reads it.
struct OngletCommande
{
    const char16_t *onglet;
    Commande commande;
};
// Names must be stored in composed form (NFC), because pourOnglet normalizes only its argument
// before comparing.
constexpr OngletCommande onglets[] = {
    {u"Répertoire", Commande::ongletRepertoire}, {u"Devis", Commande::ongletDevis},
    {u"Commandes", Commande::ongletCommandes},   {u"Factures", Commande::ongletFactures},
    {u"Réglements", Commande::ongletReglements}, {u"Produits", Commande::ongletProduits},
    {u"Achats", Commande::ongletAchats},
};
} // namespace

std::optional<Commande> pourOnglet(const QString &onglet)
{
    // Canonically equivalent texts (a decomposed "é") name the same tab.
    const QString nfc = onglet.normalized(QString::NormalizationForm_C);
    for (const auto &o : onglets)
        if (nfc == QString::fromUtf16(o.onglet))
            return o.commande;
    return std::nullopt;
}

QString onglet(Commande commande)
{
    for (const auto &o : onglets)
        if (o.commande == commande)
            return QString::fromUtf16(o.onglet);
    // A command that selects no tab, such as enregistrer, gives an empty name.
    return {};
}

QString adapterTexte(const QString &texte)
{
    // Each glyph becomes a word with its plus sign, in the order written: "⇧⌘K" gives
    // "Maj+Ctrl+K".
    QString t = texte;
    t.replace(QChar(0x2318), QStringLiteral("Ctrl+")); // ⌘
    t.replace(QChar(0x2303), QStringLiteral("Ctrl+")); // ⌃
    t.replace(QChar(0x2325), QStringLiteral("Alt+"));  // ⌥
    t.replace(QChar(0x21E7), QStringLiteral("Maj+"));  // ⇧
    return t;
}

} // namespace Raccourcis
