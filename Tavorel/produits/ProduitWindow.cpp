/*
 * Keeps the state of one product window: the server's last reply, the texts being edited over it,
 * and the loads, moves and drafts that replace them. A load runs from chargementInitial, through
 * creer when there is no id yet, to charger and then installer, which turns the record into texts
 * with valeursEdition and resets what belonged to the former state. User edits pass through
 * ecrire, which may also start an exchange with the server. After a wait, the coroutines check a
 * QPointer before touching the window again, and the loads also check a TacheCle token, since a
 * newer request may have started meanwhile.
 */
#include "produits/ProduitWindow.h"

#include "gestion/OrigineFiche.h"
#include "infos/InfosEdition.h"
#include "produits/ProduitService.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIError.h"
#include "BrouillonService.h"
#include "LectureNombre.h"
#include "PopupService.h"
#include "TexteRiche.h"
#include "TexteTabule.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The data flag: 1, true, "1", "true", "vrai" and "oui" (any case) are true.
QString drapeauDonnee(const std::optional<LigneBrute::Valeur> &valeur)
{
    if (!valeur)
        return u"0"_s;
    // Only exactly 1 counts as set: a 2 or a -1 gives "0".
    if (valeur->estNombre())
        return valeur->nombre() == 1 ? u"1"_s : u"0"_s;
    if (valeur->estBooleen())
        return valeur->booleen() ? u"1"_s : u"0"_s;
    // The text is compared untrimmed, so "Oui" gives "1" but "oui " with a trailing space gives
    // "0".
    const QString t = valeur->texte().toLower();
    return (t == "1"_L1 || t == "true"_L1 || t == "vrai"_L1 || t == "oui"_L1) ? u"1"_s : u"0"_s;
}

} // namespace

const QString ProduitWindow::table = u"Produits"_s;

// Sorts an exception caught earlier by throwing it again, so `e` must hold one:
// std::rethrow_exception on a null pointer is undefined. An APIError with an empty description
// falls back to `defaut`, as does an unknown type.
QString ProduitWindow::messageErreur(const std::exception_ptr &e, const QString &defaut)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        const QString t = a.errorDescription();
        return t.isEmpty() ? defaut : t;
    } catch (const ProduitService::ErreurFichier &f) {
        return f.message;
    } catch (...) {
        return defaut;
    }
}

// These five lists decide which columns valeursEdition puts in the form and how each is turned
// into text. A column left out of them has no entry after a load.
const QStringList ProduitWindow::champsTexte = {
    u"Référence"_s, u"Code Barre"_s, u"Désignation"_s, u"Résumé"_s, u"Disponibilité"_s,
    u"Occasion"_s, u"Divers"_s, u"Unité"_s, u"Configuration"_s, u"Option Configuration"_s,
    u"Devise"_s, u"Regroupement"_s, u"Descriptif"_s, u"Mots Clés"_s, u"Description"_s,
    u"Comptes"_s, u"Tarifs"_s, u"Tarifs Types"_s, u"Variances"_s, u"Supports"_s, u"Medias"_s};
const QStringList ProduitWindow::champsDecimaux = {
    u"Prix Vente HT"_s, u"Prix Vente TTC"_s, u"Poids"_s, u"Ecotaxe"_s, u"Conditionnement"_s,
    u"Stock minimum"_s, u"Stock maximum"_s, u"Prix Vente Devise"_s};
const QStringList ProduitWindow::champsEntiers = {u"Ordre"_s, u"Code TVA"_s, u"Famille"_s,
                                                  u"Sous famille"_s, u"Id Fabricant"_s};
// "DB-TVAFrance" is a form key: its value is read from the record's data under "TVAFrance", not
// from a column of that name.
const QStringList ProduitWindow::champsBooleens = {
    u"Online"_s, u"Vente en ligne"_s, u"En avant"_s, u"Nous consulter"_s, u"Sans port"_s,
    u"Hors catalogue"_s, u"Location"_s, u"Sérialisation"_s, u"Prestation"_s, u"Achats"_s,
    u"Gestion de stock"_s, u"Retenue"_s, u"DB-TVAFrance"_s};
const QStringList ProduitWindow::champsDates = {u"Date Création"_s, u"Nouveauté"_s};
const QStringList ProduitWindow::champsPrixServeur = {u"Prix Vente HT"_s, u"Prix Vente TTC"_s};

// The base class is initialised before m_env, so `environnement.auth` is read before
// `environnement` is moved from.
ProduitWindow::ProduitWindow(FenetreProduit f, Environnement environnement, QObject *parent)
    : FicheProduit(*OrigineFiche::ouverte(environnement.auth), parent), fenetre(f),
      m_env(std::move(environnement))
{
    m_origine = &FicheEnCours::origine();
    // As a child object the origin lives as long as the window, which uses it in each request.
    m_origine->setParent(this);
    // Back in the window's session, the refusal it showed no longer holds.
    connect(m_origine, &OrigineFiche::validiteChange, this, [this](bool valide) {
        // The comparison with m_refusAffiche clears the refusal alone: another error that has
        // replaced it stays on screen.
        if (valide && erreur && erreur == m_refusAffiche) {
            erreur.reset();
            Q_EMIT change();
        }
    });
    connect(this, &FicheEnCours::refus, this, [this](const QString &motif) {
        erreur = motif;
        Q_EMIT change();
    });
    m_infos = new InfosEdition(table, this);
    connect(m_infos, &InfosEdition::change, this, &ProduitWindow::change);
    // Its edits join the window's close guard; a save of their own says why it failed.
    m_infos->joindreFermeture();
    connect(m_infos, &InfosEdition::enregistrementEchoue, this, [this](const QString &message) {
        erreur = message;
        Q_EMIT change();
    });
    // The pickers follow the company's shared catalogue, whoever refreshed it.
    connect(&CatalogueProduits::shared(), &CatalogueProduits::catalogueChange, this,
            [this](qint64 s) {
                if (s == societe())
                    Q_EMIT change();
            });
}

ProduitWindow::~ProduitWindow() = default;

// Writes a number for sending: shortest exact digits, no exponent, a comma, and at least
// `decimales` decimals. 12.5 with 2 gives "12.5", then "12.50", then "12,50"; 1.234 with 2 keeps
// its three decimals, as nothing is rounded here.
QString ProduitWindow::nombreEnvoi(double n, int decimales)
{
    // Infinities and NaN become 0, and so does negative zero, which would otherwise be written
    // "-0".
    if (!std::isfinite(n) || n == 0)
        n = 0;
    // Large enough for any finite double in fixed notation: about 309 digits for the largest,
    // under 350 characters for the smallest. The result's error code therefore needs no test.
    char tampon[400];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, n, std::chars_format::fixed);
    QString t = QString::fromLatin1(tampon, r.ptr - tampon);
    qsizetype point = t.indexOf(u'.');
    if (point < 0) {
        point = t.size();
        t.append(u'.');
    }
    while (t.size() - point - 1 < decimales)
        t.append(u'0');
    // With 0 decimals asked, 3 has become "3." by now and goes back to "3".
    if (t.endsWith(u'.'))
        t.chop(1);
    t.replace(u'.', u',');
    return t;
}

// Turns "2024-03-05 10:00:00" into "05/03/2024". A text under ten characters, a year 0000 or an
// impossible date gives an empty text.
QString ProduitWindow::dateEdition(const QString &texte)
{
    // Read from the text itself: no time zone, no locale order.
    if (texte.size() < 10 || texte.startsWith("0000"_L1))
        return {};
    const QDate d = QDate::fromString(texte.left(10), u"yyyy-MM-dd"_s);
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// Takes the eco-tax off, then the VAT, and rounds to the cent, halves away from zero. 10 with no
// eco-tax at 20 % gives 833.33 cents, then 833, so 8.33. copysign makes negative prices round the
// same way as positive ones.
double ProduitWindow::prixHTDepuisTTC(double ttc, double ecotaxe, double taux)
{
    const double x = (ttc - ecotaxe) / (taux / 100 + 1) * 100;
    // The largest double below one half: x + 0.5 would round 0.49999999999999994 up.
    return std::trunc(x + std::copysign(0.49999999999999994, x)) / 100;
}

// A text that cannot be read as an integer counts as 0.
qint64 ProduitWindow::entierTexte(const QString &texte)
{
    return LectureNombre::entier(texte).value_or(0);
}

// The list reloaded on its own wins over the one in the reply, until installer resets it.
QList<LigneBrute> ProduitWindow::achats() const
{
    if (achatsLocaux)
        return *achatsLocaux;
    return reponse ? reponse->achats : QList<LigneBrute>();
}

// Reads the product again without installing it. A failure gives no value and sets no error, so
// the caller keeps what it shows. `tache` separates the kinds of reload: starting one makes the
// earlier token of the same task stale.
QCoro::Task<std::optional<ProduitReponse>> ProduitWindow::rechargerReponse(TacheCle &tache)
{
    const TacheCle::Jeton jeton = tache.demarrer();
    QPointer<ProduitWindow> garde(this);
    const Origine origine = valeurOrigine();
    const qint64 id = idCourant;
    std::optional<ProduitReponse> r;
    try {
        r = co_await ProduitService::partage().chargerProduit(origine, id);
    } catch (...) {
        co_return std::nullopt;
    }
    // An earlier reload answering late, or another product meanwhile: dropped.
    if (!garde || !jeton || id != idCourant)
        co_return std::nullopt;
    co_return r;
}

QCoro::Task<> ProduitWindow::rechargerAchats()
{
    QPointer<ProduitWindow> garde(this);
    const std::optional<ProduitReponse> r = co_await rechargerReponse(m_achats);
    if (!garde || !r)
        co_return;
    // Only the purchases are replaced; `reponse` and the edits under way are left as they are.
    achatsLocaux = r->achats;
    Q_EMIT change();
}

// A missing column or a text that is no amount counts as 0, so calculations on half-typed prices
// still run.
double ProduitWindow::montant(const QString &colonne) const
{
    return monnaie().montant(v().value(colonne)).value_or(0);
}

// Changes the VAT code and, when the reply says the price with tax is kept, works out the price
// without tax again. With 120 including tax, no eco-tax and a new rate of 20 %, the price without
// tax becomes 100. A code missing from the reply's list is taken at rate 0.
void ProduitWindow::changerCodeTVA(qint64 code)
{
    double taux = 0;
    if (reponse) {
        for (const ProduitReponse::TVA &t : reponse->tvas) {
            if (t.code == code) {
                taux = t.taux;
                break;
            }
        }
    }
    if (reponse && reponse->prixTTCConserve) {
        const double ht = prixHTDepuisTTC(montant(u"Prix Vente TTC"_s), montant(u"Ecotaxe"_s), taux);
        ecrire(u"Prix Vente HT"_s, monnaie().nombre(ht, true));
    }
    // Written after the price so that champModifie ends on the VAT code, the field the user really
    // changed.
    ecrire(u"Code TVA"_s, QString::number(code));
}

// Keeps the sub-family when the new family also has it, else resets it to "0", so that the pair
// stays consistent.
void ProduitWindow::changerFamille(qint64 famille)
{
    QList<ProduitReponse::Element> sous;
    if (reponse) {
        for (const ProduitReponse::Famille &f : reponse->familles) {
            if (f.id == famille) {
                sous = f.sous;
                break;
            }
        }
    }
    ecrire(u"Famille"_s, QString::number(famille));
    const QString courante = v().value(u"Sous famille"_s);
    // Ids are compared as text because the form holds texts.
    const bool garde = std::any_of(sous.cbegin(), sous.cend(), [&](const ProduitReponse::Element &e) {
        return QString::number(e.id) == courante;
    });
    if (!garde)
        ecrire(u"Sous famille"_s, u"0"_s);
}

// Follows the family in the form, not the one saved, so the choices change as soon as another
// family is picked.
QList<ProduitReponse::Element> ProduitWindow::sousFamilles() const
{
    if (!reponse || !v().contains(u"Famille"_s))
        return {};
    const QString famille = v().value(u"Famille"_s);
    for (const ProduitReponse::Famille &f : reponse->familles)
        if (QString::number(f.id) == famille)
            return f.sous;
    return {};
}

QStringList ProduitWindow::listeOptions() const
{
    if (optionsLocales)
        return *optionsLocales;
    return reponse ? reponse->optionsConfiguration : QStringList();
}

void ProduitWindow::choisirFabricant(qint64 id, const QString &nom)
{
    // The form holds just the manufacturer's id; its name is kept here for display until installer
    // drops it for the name in the reply.
    fabricantChoisi = nom;
    ecrire(u"Id Fabricant"_s, QString::number(id));
}

QString ProduitWindow::nomFabricant() const
{
    if (fabricantChoisi)
        return *fabricantChoisi;
    return reponse ? reponse->fabricant : QString();
}

// Tables are stored as one text in their field and parsed again at each call. The row changes
// below follow the same path: parse, alter, write the whole text back through ecrire.
QList<QStringList> ProduitWindow::lignesTableau(const QString &cle) const
{
    return TexteTabule::lignes(v().value(cle));
}

// Rows may be shorter than the table is wide, so a missing cell reads as empty.
QString ProduitWindow::cellule(const QList<QStringList> &lignes, int ligne, int colonne)
{
    if (ligne < 0 || ligne >= lignes.size() || colonne < 0 || colonne >= lignes.at(ligne).size())
        return {};
    return lignes.at(ligne).at(colonne);
}

void ProduitWindow::modifierCellule(const QString &cle, int colonnes, int ligne, int colonne,
                                    const QString &texte)
{
    QList<QStringList> lignes = lignesTableau(cle);
    if (ligne < 0 || ligne >= lignes.size() || colonne < 0)
        return;
    QStringList &l = lignes[ligne];
    // Fills a short row up to the table's width before writing: one cell, with `colonnes` 3 and
    // `colonne` 1, becomes three cells. The larger bound also covers a column beyond the stated
    // width.
    while (l.size() < std::max(colonnes, colonne + 1))
        l.append(QString());
    l[colonne] = texte;
    ecrire(cle, TexteTabule::texte(lignes));
}

void ProduitWindow::ajouterLigne(const QString &cle, int colonnes)
{
    QList<QStringList> lignes = lignesTableau(cle);
    lignes.append(QStringList(colonnes, QString()));
    ecrire(cle, TexteTabule::texte(lignes));
}

void ProduitWindow::supprimerLigne(const QString &cle, int ligne)
{
    QList<QStringList> lignes = lignesTableau(cle);
    if (ligne < 0 || ligne >= lignes.size())
        return;
    lignes.removeAt(ligne);
    ecrire(cle, TexteTabule::texte(lignes));
}

void ProduitWindow::ajouterVehicule(const QString &marque, const QString &modele)
{
    QList<QStringList> lignes = lignesTableau(u"Supports"_s);
    // No search for duplicates: adding the same pair twice gives two rows.
    lignes.append({marque, modele});
    ecrire(u"Supports"_s, TexteTabule::texte(lignes));
}

QString ProduitWindow::valeurCle(const QString &champ, const QString &cle) const
{
    return TexteTabule::valeur(cle, v().value(champ));
}

void ProduitWindow::changerCle(const QString &champ, const QString &cle, const QString &valeur)
{
    ecrire(champ, TexteTabule::remplacerValeur(cle, valeur, v().value(champ)));
}

// Holds the text being typed apart from "Tarifs Types", which changes when validerTarifType is
// called.
void ProduitWindow::saisirTarifType(const QString &type, const QString &texte)
{
    // value() gives an empty text for an unknown type, so without contains() a price the user has
    // just cleared would not be recorded.
    if (tarifsTypesSaisis.value(type) == texte && tarifsTypesSaisis.contains(type))
        return;
    tarifsTypesSaisis.insert(type, texte);
    Q_EMIT change();
}

void ProduitWindow::validerTarifType(const QString &type, const QString &texte)
{
    // The pending text goes first, so texteTarifType reads the stored value again. If that value
    // already matches, ecrire is not called and the signal must be sent from here.
    const bool saisi = tarifsTypesSaisis.remove(type) > 0;
    if (valeurCle(u"Tarifs Types"_s, type) != texte)
        changerCle(u"Tarifs Types"_s, type, texte);
    else if (saisi)
        Q_EMIT change();
}

QString ProduitWindow::texteTarifType(const QString &type) const
{
    const auto saisi = tarifsTypesSaisis.constFind(type);
    return saisi != tarifsTypesSaisis.cend() ? *saisi : valeurCle(u"Tarifs Types"_s, type);
}

// Line breaks are stored as carriage returns; this and ecrireMultiligne convert to and from the
// line feeds used for editing.
QString ProduitWindow::texteMultiligne(const QString &cle) const
{
    QString t = v().value(cle);
    return t.replace(u'\r', u'\n');
}

void ProduitWindow::ecrireMultiligne(const QString &cle, const QString &texte)
{
    QString t = texte;
    ecrire(cle, t.replace(u'\n', u'\r'));
}

bool ProduitWindow::descriptifBrut(const QString &texte)
{
    return TexteRiche::brut(texte);
}

QString ProduitWindow::texteVersHTML(const QString &texte)
{
    return TexteRiche::versHTML(texte);
}

QString ProduitWindow::htmlVersTexte(const QString &html)
{
    return TexteRiche::depuisHTML(html);
}

void ProduitWindow::enregistrerHTMLDescriptif(const QString &html)
{
    ecrire(u"Descriptif"_s, htmlVersTexte(html));
}

// The room left under `haut`, less a margin of 16 and 30 more when an error shows, but at least
// 200. 800 high from 300 with an error gives 454; 400 high from 300 gives 84, hence 200.
int ProduitWindow::hauteurDescriptif(int hauteurVue, int haut, bool erreurAffichee)
{
    return std::max(200, hauteurVue - haut - 16 - (erreurAffichee ? 30 : 0));
}

// The first word of the text: " 607 Achats" gives "607", and a blank text gives an empty one.
QString ProduitWindow::numeroCompte(const QString &compte)
{
    const QStringList mots = compte.split(u' ', Qt::SkipEmptyParts);
    return mots.isEmpty() ? QString() : mots.first();
}

// Gives each listed column an entry, even when the record lacks it, so two sets of values can be
// compared directly.
QMap<QString, QString> ProduitWindow::valeursEdition(const LigneBrute &p, const FormatMonnaie &monnaie)
{
    QMap<QString, QString> r;
    for (const QString &c : champsTexte)
        r.insert(c, p.texte(c));
    for (const QString &c : champsDecimaux) {
        const auto val = p.valeur(c);
        const double n = val && val->estNombre() ? val->nombre() : 0;
        // A zero or missing decimal shows as an empty field, whereas the integers below show "0".
        r.insert(c, n != 0 ? monnaie.nombre(n, true) : QString());
    }
    for (const QString &c : champsEntiers) {
        const auto val = p.valeur(c);
        r.insert(c, val && val->estNombre() ? QString::number(LigneBrute::entierTronque(val->nombre()))
                                            : u"0"_s);
    }
    for (const QString &c : champsBooleens) {
        if (c == "DB-TVAFrance"_L1)
            r.insert(c, drapeauDonnee(p.donnee(u"TVAFrance"_s)));
        else
            r.insert(c, p.booleen(c) ? u"1"_s : u"0"_s);
    }
    for (const QString &c : champsDates)
        r.insert(c, dateEdition(p.texte(c)));
    return r;
}

qint64 ProduitWindow::societe() const
{
    return m_origine ? m_origine->societe() : 0;
}

Origine ProduitWindow::valeurOrigine() const
{
    return m_origine ? m_origine->valeur() : Origine{};
}

// True means the caller must stop, with the reason already in `erreur`. The copy in m_refusAffiche
// lets the constructor's slot recognise this message and remove it once the session is back.
bool ProduitWindow::refuser()
{
    if (!m_origine || m_origine->autoriser())
        return false;
    erreur = m_origine->motifRefus();
    m_refusAffiche = erreur;
    Q_EMIT change();
    return true;
}

FormatMonnaie ProduitWindow::monnaie() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

// A price typed but not yet validated counts as a change only if it differs from the stored one.
// The Infos are included too, since they are saved and dropped with the window.
bool ProduitWindow::modifiee() const
{
    if (!reponse)
        return false;
    for (auto it = tarifsTypesSaisis.cbegin(); it != tarifsTypesSaisis.cend(); ++it)
        if (*it != valeurCle(u"Tarifs Types"_s, it.key()))
            return true;
    return v() != original() || m_infos->estModifie();
}

bool ProduitWindow::brouillonNonValide() const
{
    if (!reponse || !reponse->produit || brouillonValide)
        return false;
    // A draft is recognised by the negative company number in its record.
    const auto s = reponse->produit->valeur(u"Société"_s);
    return s && s->estNombre() && s->nombre() < 0;
}

QStringList ProduitWindow::onglets() const
{
    QStringList r{u"Détail"_s, u"Infos"_s};
    if (reponse) {
        // Starts at 1: the reply's first tab is skipped, "Détail" standing in its place. A reply
        // of "Fiche" and "Tarifs" gives Détail, Infos, Médias, Tarifs, Recherche.
        for (qsizetype i = 1; i < reponse->onglets.size(); ++i)
            if (!r.contains(reponse->onglets.at(i)))
                r.append(reponse->onglets.at(i));
    }
    if (!r.contains(u"Médias"_s))
        r.insert(2, u"Médias"_s);
    if (!r.contains(u"Recherche"_s))
        r.append(u"Recherche"_s);
    return r;
}

std::optional<QString> ProduitWindow::titreImpressionParDefaut() const
{
    if (popups.impressionsWP.isEmpty())
        return std::nullopt;
    return u"📄 "_s + popups.impressionsWP.first();
}

QString ProduitWindow::titreFenetre() const
{
    if (!reponse || !reponse->produit)
        return u"Produit"_s;
    // The title follows the texts being edited and falls back on the record for a column the form
    // does not hold.
    const auto texte = [&](const QString &c) {
        return v().contains(c) ? v().value(c) : reponse->produit->texte(c);
    };
    return u"Produit "_s + texte(u"Référence"_s) + u" : "_s + texte(u"Désignation"_s);
}

// Previous and next ids in the product list as displayed. Both are empty when the product is not
// in that list; one is empty at either end.
std::pair<std::optional<qint64>, std::optional<qint64>> ProduitWindow::voisins() const
{
    if (!m_env.gestion || !disponible())
        return {};
    const QList<qint64> ids = m_env.gestion->idsAffiches().value(table);
    const qsizetype i = ids.indexOf(idCourant);
    if (i < 0)
        return {};
    std::pair<std::optional<qint64>, std::optional<qint64>> r;
    if (i > 0)
        r.first = ids.at(i - 1);
    if (i + 1 < ids.size())
        r.second = ids.at(i + 1);
    return r;
}

QCoro::Task<> ProduitWindow::chargementInitial()
{
    QPointer<ProduitWindow> garde(this);
    chargementFini = false;
    // The window's own id serves when none is set; aller sets idCourant before coming back here,
    // so a move is not undone.
    if (idCourant == 0 && fenetre.id > 0)
        idCourant = fenetre.id;
    if (idCourant == 0) {
        co_await creer();
        if (!garde)
            co_return;
        // An id still at 0 means creer failed and left its message: loading ends there, with
        // nothing to read.
        if (idCourant == 0) {
            chargementFini = true;
            Q_EMIT change();
            co_return;
        }
    }
    co_await charger();
    if (!garde)
        co_return;
    const qint64 s = societe();
    const Popups p = co_await PopupService::shared().popups(s, table);
    if (!garde)
        co_return;
    popups = p;
    chargementFini = true;
    Q_EMIT change();
}

QCoro::Task<> ProduitWindow::charger()
{
    if (societe() <= 0 || idCourant <= 0)
        co_return;
    // Tested without refuser, so a load asked outside the origin ends silently.
    if (m_origine && !m_origine->autoriser())
        co_return;
    // The last load started wins: an earlier reply arriving later is dropped.
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    QPointer<ProduitWindow> garde(this);
    const qint64 s = societe();
    const Origine origine = valeurOrigine();
    const qint64 id = idCourant;
    // No action on another record until it is in place; the record shown stays as it is while
    // it is read again.
    if (FicheEnCours::id() != id)
        chargementCommence(id);
    std::optional<ProduitReponse> r;
    std::exception_ptr echec;
    try {
        r = co_await ProduitService::partage().chargerProduit(origine, id);
    } catch (...) {
        echec = std::current_exception();
    }
    // `garde` comes first: the members may be read only if the window still exists.
    if (!garde || !jeton)
        co_return;
    if (echec) {
        erreur = messageErreur(echec, u"Chargement impossible"_s);
        Q_EMIT change();
        co_return;
    }
    // installer cancels the other pending tasks but not m_chargement, so `jeton` still tells after
    // the Infos whether this load is the latest.
    installer(*r);
    QPointer<InfosEdition> infos(m_infos);
    QCoro::Task<> lectureInfos = infos->charger(s, id);
    co_await std::move(lectureInfos);
    if (!garde || !jeton)
        co_return;
    Q_EMIT change();
}

// Puts a reply in place. Without `envoye` it is a load and the form is replaced; with it, it
// answers a save, and marquerEnregistre receives both what was sent and what came back.
void ProduitWindow::installer(const ProduitReponse &r, const Instantane *envoye)
{
    m_page.annuler();
    // While this is set, ecrire starts no exchange, so values coming from the server are not sent
    // back as edits.
    appliqueServeur = true;
    // Compared before `reponse` is overwritten; afterwards both sides would be the same product. A
    // missing record on either side counts as a change of product.
    const bool autreProduit = !reponse || !reponse->produit || !r.produit || reponse->produit->id() != r.produit->id();
    reponse = r;
    achatsLocaux.reset();
    if (autreProduit) {
        // A new product: its own choice, no upload of the former one going on.
        mediaChoisi = 0;
        apercuEnCours.reset();
        erreurApercu.reset();
        annulerEnvois();
    }
    // Reloads still on their way would bring purchases or data older than this reply.
    m_achats.annuler();
    m_rechargement.annuler();
    fabricantChoisi.reset();
    champsInvalides.clear();
    tarifsTypesSaisis.clear();
    if (r.produit) {
        const Valeurs valeurs = valeursEdition(*r.produit, monnaie());
        m_nombresRecus.clear();
        retenirNombres(*r.produit, champsDecimaux, valeurs);
        if (envoye)
            marquerEnregistre(*envoye, valeurs);
        else
            FicheProduit::installer(r.produit->id(), r.produit->code(), valeurs);
    } else {
        chargementEchoue();
    }
    // The tabs depend on the reply just stored, so the one selected may no longer exist.
    if (!onglets().contains(onglet))
        onglet = u"Détail"_s;
    // Lowered before the signal, so an edit made in response to it is treated as the user's.
    appliqueServeur = false;
    erreur.reset();
    Q_EMIT change();
}

void ProduitWindow::retenirNombres(const LigneBrute &fiche, const QStringList &colonnes,
                                   const Valeurs &textes)
{
    for (const QString &c : colonnes) {
        const auto val = fiche.valeur(c);
        const double n = val && val->estNombre() ? val->nombre() : 0;
        // Pairs the number received with the text shown for it, since formatting may lose digits.
        // A value that is not a number is kept as 0.
        m_nombresRecus.insert(c, {n, textes.value(c)});
    }
}

void ProduitWindow::recevoir(const QString &colonne, const QString &texte)
{
    // The loaded copy alone takes it as if saved, then the shown one as an edit equal to it.
    Valeurs recu = charge();
    recu.insert(colonne, texte);
    const Instantane tel{releve(), charge()};
    marquerEnregistre(tel, recu);
    // Goes round ecrire on purpose: a value already held by the server must not start an exchange.
    modifier([&](Valeurs &x) { x.insert(colonne, texte); });
}

ProduitWindow::Action ProduitWindow::commencerAction()
{
    // refuser is tested last, as it displays a message: with no product in place the action just
    // does not start.
    if (!reponse || !reponse->produit || refuser())
        return std::nullopt;
    return commencer();
}

void ProduitWindow::oublierFenetre()
{
    // The files waiting go with the window; the one on its way ends.
    annulerEnvois();
    // With confirmerDepart emptied, allerA gives up rather than lose unsaved edits.
    m_env.fermerFenetre = {};
    m_env.confirmerDepart = {};
    m_env.confirmerSuppression = {};
}

void ProduitWindow::abandonner()
{
    // Must be noted before the edits are cleared, since modifiee reads the very values dropped
    // below.
    if (brouillonNonValide() && modifiee())
        m_brouillonModifie = true;
    tarifsTypesSaisis.clear();
    m_infos->abandonner();
    FicheProduit::abandonner();
}

// Asks for a draft and reports through members: idCourant on success, `erreur` on failure with
// idCourant unchanged, which is what chargementInitial tests.
QCoro::Task<> ProduitWindow::creer()
{
    const qint64 s = societe();
    if (s <= 0)
        co_return;
    QPointer<ProduitWindow> garde(this);
    const Origine origine = valeurOrigine();
    const Formulaire champs;
    std::optional<BrouillonReponse> r;
    std::exception_ptr echec;
    try {
        r = co_await BrouillonService::shared().brouillon(origine, table, champs);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!garde)
        co_return;
    if (echec)
        erreur = messageErreur(echec, u"Création impossible"_s);
    else if (r->fiche && r->fiche->id() > 0)
        idCourant = r->fiche->id();
    else
        erreur = APIError::invalidResponse().errorDescription();
    Q_EMIT change();
}

void ProduitWindow::ecrire(const QString &colonne, const QString &texte)
{
    // An unchanged text does nothing, but a column absent from the form is written even when the
    // text is empty.
    if (v().contains(colonne) && v().value(colonne) == texte)
        return;
    champsInvalides.remove(colonne);
    modifier([&](Valeurs &x) { x.insert(colonne, texte); });
    // No exchange while a reply is being applied, before the first reply, or when the edit brings
    // the form back to its loaded values.
    if (!appliqueServeur && reponse && v() != original()) {
        champModifie = colonne;
        attendrePuisEchanger(m_page.demarrer());
    }
}

// Returns true once the move has been carried out, even if the new product failed to load, in
// which case `erreur` says so. False means the window stayed where it was.
QCoro::Task<bool> ProduitWindow::allerA(qint64 id)
{
    QPointer<ProduitWindow> garde(this);
    // Not before the record is in place, nor while an action runs on it.
    if (!disponible())
        co_return false;
    // Another company's session would neither save this product nor load the next one.
    if (refuser())
        co_return false;
    // Unsaved values are settled first, as when closing: saved, dropped, or the move given up.
    if (modifiee()) {
        // Nobody to ask: staying put is preferred to dropping the edits.
        if (!m_env.confirmerDepart)
            co_return false;
        const Environnement::Choix choix = co_await m_env.confirmerDepart();
        // The question and the save both wait, so the window and its availability are checked
        // again after each. Any choice other than cancel or save goes on to aller, which drops the
        // edits.
        if (!garde || choix == Environnement::Choix::annuler || !disponible())
            co_return false;
        if (choix == Environnement::Choix::enregistrer) {
            const bool ok = co_await enregistrer(false);
            if (!garde || !ok || !disponible())
                co_return false;
        }
    }
    QCoro::Task<> suite = aller(id);
    co_await std::move(suite);
    co_return true;
}

QCoro::Task<> ProduitWindow::aller(qint64 id)
{
    // The draft left behind ends: abandoned when it was typed into, else released.
    if (brouillonNonValide())
        fermer(modifiee());
    // The edits not saved are dropped before the next product loads, its Infos with them.
    deplacer(id);
    // Set after the draft is closed and the edits dropped, which concern the product being left;
    // chargementInitial then loads this id.
    idCourant = id;
    QCoro::Task<> chargement = chargementInitial();
    co_await std::move(chargement);
}

#include "moc_ProduitWindow.cpp"
