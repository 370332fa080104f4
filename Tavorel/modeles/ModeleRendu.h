#pragma once

#include "modeles/TexteRendu.h"

#include "DonneesModele.h"
#include "EtatLignes.h"
#include "FormatMonnaie.h"
#include "ModeleDoc.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSizeF>

#include <functional>
#include <optional>

class QIODevice;
class QPainter;
class QPagedPaintDevice;

// A print template filled with one record's data, drawn into PDF pages. Geometry of templates
// in millimetres; everything drawn in points, y growing down from the page's top edge.
namespace ModeleRendu {

constexpr double k = 72.0 / 25.4; // points per millimetre
// The exact A4 page, in points.
constexpr double largeurA4 = 210 * k;
constexpr double hauteurA4 = 297 * k;

// The laid-out lines table.
struct Rangee
{
    QList<TexteRendu> cellules;
    EtatLignes::Ligne::Genre genre = EtatLignes::Ligne::Genre::detail;
    double h = 0;
    QList<double> coupes; // offsets into the text where the row may be cut between pages
};

struct Lignes
{
    QList<double> largeurs;
    QList<TexteRendu> titres;
    double titre = 0;
    QList<Rangee> rangees;
    double hauteurTexte = 0;
    double hauteurEntete = 0;
    double margeContenu = 0;
    double margeH = 4;
    QList<int> indices;
    CadreEtat cadre;
    bool separateurs = false;
};

// One slice of a row on one page: from offset `de` into its text, to `a` (absent: its end).
struct Morceau
{
    int n = 0;
    double de = 0;
    std::optional<double> a;
    bool operator==(const Morceau &) const = default;
};

// One row of a figures block, before layout.
struct Cellule
{
    QString texte;
    double poids = 1;
    Qt::Alignment aligne = Qt::AlignLeft;
    bool gras = false;
    bool grand = false;
    int tableau = 0;
};
using RangeeChiffres = QList<Cellule>;

struct RangeeDisposee
{
    QList<TexteRendu> textes;
    QList<double> largeurs;
    double h = 0;
};

// The block's rows, in the block's column order.
std::optional<DonneesEtat> lignesDonnees(const ElementModele &bloc,
                                         const std::optional<DonneesModele> &donnees);
Lignes disposerLignes(const ElementModele &bloc, const std::optional<DonneesEtat> &donnees,
                      const FormatMonnaie &monnaie, double largeur);
// Pages of slices: rows fill a page; a detail row that does not fit is cut between two of its
// lines when at least two fit (or on an empty page, at the last line that fits).
QList<QList<Morceau>> decouperLignes(const Lignes &lignes, double hauteurPage, double enteteP1,
                                     double enteteSuite, double piedPage);
double hauteurMorceau(const Lignes &lignes, const Morceau &m);
// The corps blocks set below the lines table, which follow it.
QList<ElementModele> blocsApresLignes(const ModeleDoc &modele);

// The height (mm) a block's content takes on the page.
double hauteurBloc(const ElementModele &bloc, const QString &table,
                   const std::optional<DonneesModele> &donnees, const FormatMonnaie &monnaie);
QList<RangeeChiffres> rangeesChiffres(const ElementModele &bloc, const QString &table,
                                      const std::optional<DonneesModele> &donnees,
                                      const FormatMonnaie &monnaie);
QList<RangeeDisposee> cellulesChiffres(const QList<RangeeChiffres> &rangees,
                                       const ElementModele &bloc, double largeur);
QList<double> ajusterLargeurs(QList<double> largeurs, double total, double minimum);
// Banque, guichet, compte, clé of a French or Monaco IBAN of 27 characters.
std::optional<QStringList> rib(const QString &iban);
QString ibanParGroupes(const QString &iban);
// Draws (or only measures) an address block; returns the height used.
double blocAdresse(QPainter *p, const ElementModele &bloc, const QString &table,
                   const std::optional<DonneesModele> &donnees, const FormatMonnaie &monnaie,
                   const QRectF &r);

// A block as the template editor shows it: drawn on demand by the printing code, y growing
// down from the block's top-left corner.
struct ApercuBloc
{
    QSizeF taille;  // points
    double hauteur; // the block's height on the canvas, mm
    std::function<void(QPainter &)> dessiner;
};
ApercuBloc lignesApercu(const ElementModele &bloc, const ModeleDoc &modele,
                        const std::optional<DonneesModele> &donnees, const FormatMonnaie &monnaie);

// A table of a block whose column borders the editor lets the user drag: its column count, its
// top and bottom from the block's top, its widths (points).
struct TableauBloc
{
    int colonnes = 0;
    double haut = 0;
    double bas = 0;
    QList<double> largeurs;
    bool operator==(const TableauBloc &) const = default;
};
QList<TableauBloc> tableauxBloc(const ElementModele &bloc, const ModeleDoc &modele,
                                const std::optional<DonneesModele> &donnees,
                                const FormatMonnaie &monnaie);

// Draws every page of the template onto a paged device begun by `p`; returns the page count.
int rendreModele(const ModeleDoc &modele, const std::optional<DonneesModele> &donnees,
                 QPainter &p, QPagedPaintDevice &appareil, const FormatMonnaie &monnaie,
                 double hauteurPage);

// The PDF of a template written into `sortie`, pages set to the exact A4 box; none when the
// PDF could not be made (the device refused, or the bytes do not read back as a PDF).
std::optional<QByteArray> produire(const ModeleDoc &modele,
                                   const std::optional<DonneesModele> &donnees,
                                   const FormatMonnaie &monnaie, QIODevice &sortie);
// Each page's media box set to [0, T − H, W, T], T the top of the box Qt wrote (842 upright,
// 595 sideways); none when the bytes are not a PDF.
std::optional<QByteArray> boitesExactes(const QByteArray &pdf, double largeur, double hauteur);

// The template's PDF, rendered on the thread pool with copies. Fails with APIError::serveur
// "Le PDF n'a pas pu être produit." rather than give empty or unreadable bytes.
QCoro::Task<QByteArray> pdf(ModeleDoc modele, std::optional<DonneesModele> donnees,
                            FormatMonnaie monnaie);
// One server record printed with a local template: its data gathered, then rendered in the
// account's currency. Throws the APIError of the first failed request or of the rendering.
QCoro::Task<QByteArray> pdfFiche(qint64 societe, ModeleDoc modele, qint64 id);

} // namespace ModeleRendu
