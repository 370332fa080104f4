/*
 * Presents the contacts in GestionState's results as a table: six built-in columns, then the
 * columns built from ColonneSpec. Rows are read from GestionState on each call and never copied,
 * so its change signal resets the whole model. The first column also carries the icon, tooltip and
 * status label, which data() derives from the status function given to the constructor. Nothing
 * here watches those statuses, so statutsChange() must be called when they change.
 */
#include "repertoire/ModeleRepertoire.h"

#include "commun/Icones.h"
#include "commun/TexteEnClair.h"
#include "commun/TexteSecondaire.h"
#include "session/GestionState.h"

#include "Normalisation.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::Alignment gauche = Qt::AlignLeft | Qt::AlignVCenter;

// Kinds accepted here get no maximum width in colonneSupplementaire() unless their spec fixes one.
bool estTextuel(ColonneSpec::Genre g)
{
    using G = ColonneSpec::Genre;
    switch (g) {
    case G::texte:
    case G::nom:
    case G::libelle:
    case G::multiligne:
    case G::info:
    case G::donnee:
    case G::plage:
        return true;
    default:
        return false;
    }
}

} // namespace

// `gestion` must be non-null and outlive the model's use by views. `statut` may be empty: contacts
// then have no status.
ModeleRepertoire::ModeleRepertoire(GestionState *gestion, Statut statut, QObject *parent)
    : QAbstractTableModel(parent), m_gestion(gestion), m_statut(std::move(statut)),
      m_colonnes(colonnesFixes())
{
    connect(m_gestion, &GestionState::resultatsChange, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

// The order is tied to data(), which picks the contact's field by column number, from 0 for the
// name to 5 for the email. These columns carry no spec.
QList<ModeleRepertoire::Colonne> ModeleRepertoire::colonnesFixes()
{
    return {
        {u"nom"_s, u"Société ou Nom et prénom"_s, u"Nom"_s, 180, 260, {}, gauche, {}},
        {u"cp"_s, u"CP"_s, u"Code Postal"_s, 50, 60, {}, Qt::AlignCenter, {}},
        {u"ville"_s, u"Ville"_s, u"Ville"_s, 100, 160, {}, gauche, {}},
        {u"telephone"_s, u"Téléphone"_s, u"T-Téléphone"_s, 90, 110, {}, gauche, {}},
        {u"mobile"_s, u"Mobile"_s, u"T-Mobile"_s, 90, 110, {}, gauche, {}},
        {u"email"_s, u"eMail"_s, u"T-eMail"_s, 120, 220, {}, gauche, {}},
    };
}

ModeleRepertoire::Colonne ModeleRepertoire::colonneSupplementaire(const ColonneSpec &spec)
{
    using G = ColonneSpec::Genre;
    double m = 40;
    // A width fixed by the spec wins over everything; next comes the key prefix, which takes
    // precedence over the kind, so a quantity of kind `nombre` gets 45 and is not measured.
    if (spec.fixe) {
        m = *spec.fixe;
    } else if (spec.cle.startsWith(u"Quantité"_s) && spec.genre != G::plage) {
        m = 45;
    } else {
        switch (spec.genre) {
        case G::date: m = 70; break;
        case G::montant: m = 105; break;
        case G::booleen: m = 34; break;
        case G::numero: m = 60; break;
        case G::entier:
        case G::heure:
        case G::horodatage:
        case G::taux:
        case G::nombre: m = spec.mesurerColonne(); break;
        default:
            if (spec.titre == u"Client"_s)
                m = 220;
            else if (Normalisation::cle(spec.titre) == u"reference client"_s)
                m = 160;
            else
                m = 40;
        }
    }
    const std::optional<double> fixe = spec.largeurFixe();
    Colonne c;
    c.id = spec.cle;
    c.titre = ColonneSpec::titreCourt(spec.titre);
    c.cleTri = spec.cle;
    c.minimum = m;
    // The ideal never falls below the minimum: an amount column with no fixed width has a minimum
    // of 105, so a `largeur` of 80 gives 105 and one of 130 gives 130.
    c.ideal = std::max(m, fixe.value_or(spec.largeur));
    c.maximum = estTextuel(spec.genre) && !spec.fixe ? std::nullopt : fixe;
    c.alignement = ColonneSpec::alignement(spec.genre, spec.cle) | Qt::AlignVCenter;
    // data() dereferences this spec to read the value of each column after the built-in ones.
    c.spec = spec;
    return c;
}

void ModeleRepertoire::setColonnesSupplementaires(const QList<ColonneSpec> &specs)
{
    QList<Colonne> colonnes = colonnesFixes();
    for (const ColonneSpec &s : specs)
        colonnes.append(colonneSupplementaire(s));
    // A reset makes views drop their selection and current index, so an identical set of columns
    // must not cause one.
    if (colonnes == m_colonnes)
        return;
    beginResetModel();
    m_colonnes = colonnes;
    endResetModel();
}

void ModeleRepertoire::setCouleurs(bool couleurs)
{
    if (couleurs == m_couleurs)
        return;
    m_couleurs = couleurs;
    statutsChange();
}

void ModeleRepertoire::statutsChange()
{
    // Only the first column depends on the status. Without rows, the last index would be built
    // from row -1.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

// The symbol depends on the contact alone, the colour and label on the status. Purchases are
// tested first: 1 purchase and 5 invoices give "Fournisseur". A status with none of the three
// counts gives "Prospect", while no status at all leaves the label empty.
ModeleRepertoire::Icone ModeleRepertoire::icone(const Contact &c,
                                                const std::optional<StatutClient> &s,
                                                bool couleurs, const QColor &accent,
                                                const QColor &secondaire)
{
    Icone i;
    i.symbole = c.idSociete >= 1 ? u"person"_s
                : c.estUneSociete ? u"building.2.fill"_s
                                  : u"person.fill"_s;
    if (!s) {
        i.couleur = c.estUneSociete && couleurs ? accent : secondaire;
    } else if (s->achats >= 1) {
        i.libelle = u"Fournisseur"_s;
        i.couleur = QColor(Qt::yellow).darker(105);
    } else if (s->factures >= 1 || s->commandes >= 1) {
        i.libelle = u"Client"_s;
        i.couleur = QColor(224, 59, 48);
    } else {
        i.libelle = u"Prospect"_s;
        i.couleur = QColor(255, 149, 0);
    }
    return i;
}

const QIcon &ModeleRepertoire::iconeEnCache(const Icone &i) const
{
    // The colour is part of the key, as in "person|#ffff9500", so a palette change leads to a new
    // icon instead of a stale one.
    const QString cle = i.symbole % u'|' % i.couleur.name(QColor::HexArgb);
    auto it = m_icones.find(cle);
    if (it == m_icones.end())
        it = m_icones.insert(cle, Icones::icone(i.symbole, i.couleur));
    return *it;
}

int ModeleRepertoire::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_gestion->resultats().size());
}

int ModeleRepertoire::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colonnes.size());
}

QVariant ModeleRepertoire::data(const QModelIndex &index, int role) const
{
    // The row is checked against the live results, which may be shorter than when the view
    // obtained its index.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Contact &c = m_gestion->resultats().at(index.row());
    const Colonne &col = m_colonnes.at(index.column());
    // Answered before the column is considered, so the id can be read from any cell of the row.
    if (role == roleId)
        return c.id;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(col.alignement);
    if (index.column() == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return c.nom;
        case roleRetrait:
            // Contacts attached to a company are indented; companies that are not attached to
            // another stand out in semi-bold below.
            return c.idSociete > 0 ? 16 : 0;
        case Qt::FontRole:
            if (c.idSociete < 1 && c.estUneSociete) {
                QFont f;
                f.setWeight(QFont::DemiBold);
                return f;
            }
            return {};
        case Qt::DecorationRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
        case roleStatut: {
            const std::optional<StatutClient> s = m_statut ? m_statut(c.id) : std::nullopt;
            // Read on each call, so the icon colours follow the application's current palette.
            const QPalette pal = QApplication::palette();
            const Icone i = icone(c, s, m_couleurs, pal.color(QPalette::Highlight),
                                  couleurTexteSecondaire(pal));
            if (role == Qt::DecorationRole)
                return iconeEnCache(i);
            // A screen reader hears the name, then the status the icon shows.
            if (role == roleStatut || role == Qt::AccessibleDescriptionRole)
                return i.libelle;
            // Without a status the tooltip is empty, so none is shown.
            return s ? TexteEnClair::riche(i.libelle % u" : "_s % s->texte()) : QString();
        }
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 1: return c.codePostal;
    case 2: return c.ville;
    case 3: return c.premierTelephone();
    case 4: return c.premierMobile();
    case 5: return c.premierEmail();
    default: {
        // Only the first line is displayed. Carriage returns become spaces beforehand: "A\rB"
        // shows as "A B", while "A\r\nB" is cut at the line feed and leaves "A" with a trailing
        // space.
        QString v = c.valeur(col.spec->cle);
        v.replace(u'\r', u' ');
        const qsizetype fin = v.indexOf(u'\n');
        return fin < 0 ? v : v.left(fin);
    }
    }
}

QVariant ModeleRepertoire::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_colonnes.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_colonnes.at(section).titre;
    // The header takes the same alignment as the cells under it.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_colonnes.at(section).alignement);
    return {};
}

#include "moc_ModeleRepertoire.cpp"
