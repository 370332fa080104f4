#pragma once

#include "listes/ColonneSpec.h"
#include "listes/ListeSnapshot.h"

#include "FiltresListe.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class GestionState;

// The rows a tab list shows: its sorted rows walked once, each kept when it passes the tab's own
// case (archived discounts, editorial sections), its reduction, filters, quick filters and
// criteria, then the search words; the totals of its amount columns over what is kept.
// Main thread (it reads GestionState); the search texts are built beforehand, off it.
namespace PipelineOnglet {

// What the tab's view holds beyond its snapshot.
struct Contexte
{
    QString onglet;
    QDate aujourdhui; // in Paris
    bool remisesArchivees = false;
    QString sectionRedaction = QStringLiteral("menus");
    std::optional<QString> themeChoisi;
    QStringList themesRedaction; // theme codes of the chosen category, in order
    QHash<qint64, QString> typesPeres;
    QHash<qint64, QString> famillesProduits;
    QHash<qint64, QString> datesPeres;      // parent id → "yyyy-MM-dd"
    QHash<qint64, QString> clientsParPiece; // parent id → folded client name
    // Contacts of the directory (id → name) completing the snapshot's names; empty when the
    // directory holds another company.
    QMap<qint64, QString> nomsRepertoire;
    QList<SousChamp> sousChamps;
};

struct Resultat
{
    std::vector<qsizetype> lignes; // snapshot row numbers, display order
    QHash<QString, double> totaux; // amount column → sum over `lignes`
    QList<qint64> ids;             // "Id" of each shown row, 0 without one
    // Set when nothing matched a search inside a limited period: the same filters over every
    // date, for the caller to store (the rows above are then not to be shown).
    std::optional<FiltresListe> elargissement;
    // A search needed the rows' search texts and was given none: nothing above is to be shown.
    bool textesManquants = false;
};

// The folded text each row is searched in, by snapshot row number: its tab's columns, linked
// names (the snapshot's, completed by the directory's) and, for payments, its documents. Held as
// UTF-8 in one arena for the whole list (one block rather than a string per row, walked in
// order by a keystroke); a folded word is found in it as its UTF-8 bytes.
class TextesRecherche
{
public:
    std::size_t size() const { return m_debuts.size() - 1; }
    QByteArrayView texte(std::size_t ligne) const
    {
        return QByteArrayView(m_arene).sliced(m_debuts[ligne], m_debuts[ligne + 1] - m_debuts[ligne]);
    }
    // Whether each row's text holds `mot`, by row number. The arena is walked once from end to
    // end rather than row by row; a match running from one row's text into the next counts
    // for neither.
    std::vector<char> contenant(QByteArrayView mot) const;
    // The text of the next row.
    void ajouter(QStringView texte);
    void reserver(std::size_t lignes, qsizetype octets);

private:
    QByteArray m_arene;
    std::vector<qsizetype> m_debuts{0};
};
// Pure: safe on any thread with copies of its arguments.
TextesRecherche construireTextes(const Contexte &contexte, const ListeSnapshot &snapshot);

// Detail tab → (parent id column, parent tab).
const QHash<QString, std::pair<QString, QString>> &ongletsDetail();
// The main columns of kind montant whose key does not begin with "Prix".
QList<ColonneSpec> colonnesMontants(const QString &onglet, const QList<SousChamp> &sousChamps);

// A word "f123", "c45" or "123" as a document reference (letter or none, digits); none otherwise.
std::optional<std::pair<std::optional<QChar>, QString>> referencePiece(const QString &mot);
// The lower-cased references of a payment's "Pièces" text ("F123:150.00 F124:20.00").
QSet<QString> piecesReglement(const QString &texte);

// The rows kept by everything but the search words, in display order: what a keystroke leaves
// unchanged, kept by the caller until the rows, their order, the context or a filter change.
struct Filtrees
{
    std::vector<qsizetype> lignes;
    // The tab's filters as read, for widening the period of a search that finds nothing.
    FiltresListe filtres;
};
Filtrees filtrer(const Contexte &contexte, const GestionState &gestion,
                 const ListeSnapshot &snapshot, const std::vector<qsizetype> &triees);

// The search words of `gestion` over rows filtered by filtrer() for this snapshot and context,
// then the totals. `textes`, built by construireTextes() for them, is read only when the search
// text holds words.
Resultat rechercher(const Contexte &contexte, const GestionState &gestion,
                    const ListeSnapshot &snapshot, const Filtrees &filtrees,
                    const TextesRecherche *textes);

// filtrer() then rechercher().
Resultat executer(const Contexte &contexte, const GestionState &gestion,
                  const ListeSnapshot &snapshot, const std::vector<qsizetype> &triees,
                  const TextesRecherche *textes);

} // namespace PipelineOnglet
