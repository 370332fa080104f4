/*
 * Holds the state behind a document's table of lines: its columns and widths, the text of its
 * cells, the selection, and the actions that delete, move, open, create or quickly add a line.
 * Actions start from documentAffiche, a snapshot of the document really shown, check that its
 * origin allows sending, call a service, then reload the document. Windows can close or move on
 * during a wait, so what follows one checks again before touching this state. Line windows get
 * their context through m_store, and their edits are attached here for the document window's close
 * guard. Busy flags keep a creation, a reordering or a quick addition from overlapping another of
 * its kind.
 */
#include "lignes/LignesEtat.h"

#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "gestion/ParticipationFermeture.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "BrouillonService.h"
#include "Echanges.h"
#include "Horodatage.h"
#include "Reglages.h"
#include "TextesCellules.h"
#include "documents/DevisService.h"
#include "documents/DocumentLignes.h"
#include "documents/LigneDevisFenetreStore.h"
#include "impression/FormatHTML.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

using G = ColonneSpec::Genre;

ColonneSpec colonne(const QString &cle, const QString &titre, G genre, double largeur)
{
    ColonneSpec c;
    c.cle = cle;
    c.titre = titre;
    c.genre = genre;
    c.largeur = largeur;
    return c;
}

// The order counts: colonnesLignes keeps the first three for deliveries and inserts the ecotax at
// index 4, right after the selling price. Visibility is remembered by cle and width by titre, so
// changing either one loses what users stored under it.
const QList<ColonneSpec> &colonnesVente()
{
    static const QList<ColonneSpec> c{
        colonne(u"Référence"_s, u"Réf."_s, G::texte, 96),
        colonne(u"Texte"_s, u"Texte"_s, G::multiligne, 240),
        colonne(u"Quantité"_s, u"Qté"_s, G::nombre, 50),
        colonne(u"Prix Vente HT"_s, u"Prix HT"_s, G::montant, 105),
        colonne(u"Remise"_s, u"Remise"_s, G::taux, 60),
        colonne(u"Montant HT"_s, u"Montant HT"_s, G::montant, 105),
        colonne(u"Taux TVA"_s, u"TVA"_s, G::taux, 55),
        colonne(u"Montant TTC"_s, u"Montant TTC"_s, G::montant, 105),
        colonne(u"Prix Achat HT"_s, u"Prix achat HT"_s, G::montant, 105),
        colonne(u"Marge"_s, u"Marge"_s, G::montant, 105),
        colonne(u"Représentant"_s, u"Représentant"_s, G::texte, 100)};
    return c;
}

const QList<ColonneSpec> &colonnesAchat()
{
    static const QList<ColonneSpec> c{
        colonne(u"Référence"_s, u"Réf."_s, G::texte, 96),
        colonne(u"Texte"_s, u"Texte"_s, G::multiligne, 240),
        colonne(u"Quantité"_s, u"Qté"_s, G::nombre, 50),
        colonne(u"Prix Achat HT"_s, u"Prix achat HT"_s, G::montant, 105),
        colonne(u"Montant HT"_s, u"Montant HT"_s, G::montant, 105),
        colonne(u"Taux TVA"_s, u"TVA"_s, G::taux, 55),
        colonne(u"Montant TTC"_s, u"Montant TTC"_s, G::montant, 105),
        colonne(u"Numéro Commande"_s, u"Numéro Commande"_s, G::texte, 90)};
    return c;
}

// Takes the server's own message when there is one; an empty message or another type of exception
// gives the caller's default. The pointer must not be null, as rethrow_exception requires.
QString texteErreur(std::exception_ptr e, const QString &defaut)
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        const QString t = a.errorDescription();
        return t.isEmpty() ? defaut : t;
    } catch (...) {
    }
    return defaut;
}

// A new line's window has a value of its own until the user closes it: a second new line opens
// a second window instead of taking over the first one and its typing.
qint64 valeurNouvelleLigne()
{
    // Counts down from -1, then -2, so these values cannot meet the positive id of a stored line.
    // The counter is shared by the document windows, so two of them cannot hand out the same value
    // either.
    static qint64 derniere = 0;
    return --derniere;
}

} // namespace

// m_vie keeps hold of the document's QObject, so that creerLigne can tell after a wait whether the
// document still exists. The store may be null: lines then open without a context and no edits are
// attached.
LignesEtat::LignesEtat(DocumentLignes &document, Environnement environnement, QObject *parent)
    : QObject(parent), m_document(&document), m_vie(document.objet()),
      m_env(std::move(environnement)), m_modele(document.modele()),
      m_documentSuivi(document.idDocument()), m_store(document.fenetresLignes())
{
    chargerLargeurs();
    // The open line windows of the document shown are parts of its window: its close guard
    // asks about their edits with its own, and saves or drops them as the user answers. They
    // are attached to this state, which is under that window, while it follows their document.
    document.suivre(this, [this] {
        if (!valide())
            return;
        // Updated before the call, because rattacherLignes looks the edits up by this id. The
        // former document's line windows are thereby detached.
        m_documentSuivi = m_document->idDocument();
        rattacherLignes();
    });
    if (m_store)
        connect(m_store, &LigneDevisFenetreStore::editionsChange, this,
                &LignesEtat::rattacherLignes);
    rattacherLignes();
    // The product waiting for its serial number is one of the document's company's.
    connect(&document.origine(), &OrigineFiche::validiteChange, this, [this](bool valide) {
        if (valide || !m_produitEnAttente)
            return;
        m_produitEnAttente.reset();
        Q_EMIT activiteChange();
    });
}

// Works from the id kept here rather than asking the document, which may itself be on its way out.
LignesEtat::~LignesEtat()
{
    fermerLignesDe(m_documentSuivi);
}

// Brings the attached edits in line with those the store lists now. If A and B were attached and
// the store now lists B and C, A is detached and B and C are attached. Without a store the list is
// empty and everything is detached.
void LignesEtat::rattacherLignes()
{
    const QList<ParticipationFermeture *> suivies =
        m_store ? m_store->editions(m_documentSuivi, m_modele.table)
                : QList<ParticipationFermeture *>();
    for (ParticipationFermeture *p : ParticipationFermeture::rattachees(this))
        if (!suivies.contains(p))
            p->rattacher(nullptr);
    for (ParticipationFermeture *p : suivies)
        p->rattacher(this);
}

// An id of 0 stands for no document, so nothing is looked up. A window that offers no fermer
// callback is left open.
void LignesEtat::fermerLignesDe(qint64 devisId)
{
    if (!m_store || devisId == 0)
        return;
    // Their edits were settled by the window's close guard: what is left closes as it is.
    for (ParticipationFermeture *e : m_store->editions(devisId, m_modele.table))
        if (e->fermer)
            e->fermer();
}

// Starts an action from a method that cannot wait for it, such as deplacerLignes or
// validerSerieRapide.
void LignesEtat::lancer(QCoro::Task<> action)
{
    EnregistrementsEnVol::shared().lancer(this, std::move(action));
}

FormatMonnaie LignesEtat::monnaie() const
{
    return valide() ? m_document->monnaie() : FormatMonnaie::parDefaut();
}

// Inserting at index 4 gives Référence, Texte, Quantité, Prix Vente HT, ecotax, Remise and so on.
// The ecotax key comes from the model, so it cannot be part of the static list; vente is a copy,
// which leaves that list as it was.
QList<ColonneSpec> LignesEtat::colonnesLignes() const
{
    const QString t = genre();
    if (t == u"Achats")
        return colonnesAchat();
    QList<ColonneSpec> vente = colonnesVente();
    if (t == u"Livraisons")
        return vente.mid(0, 3);
    vente.insert(4, colonne(m_modele.ecotaxe, u"Écotaxe"_s, G::montant, 90));
    return vente;
}

// A value here wins over the remembered width; nullopt leaves the column to the user. An amount
// gets 105 - 15 = 90, or 65 when its spec fixes 80. Columns whose key starts with Quantité get 45
// unless the spec says otherwise, so a quantity of genre montant comes to 45 - 15 = 30.
std::optional<double> LignesEtat::largeurFixe(const ColonneSpec &spec)
{
    const bool quantite = spec.cle.startsWith(u"Quantité");
    switch (spec.genre) {
    case G::date:
    case G::numero:
        if (spec.fixe)
            return spec.fixe;
        return quantite ? 45.0 : spec.genre == G::date ? 70.0 : 60.0;
    case G::montant:
        return (spec.fixe ? *spec.fixe : quantite ? 45.0 : 105.0) - 15;
    case G::plage:
        return quantite && spec.fixe ? spec.fixe : std::nullopt;
    default:
        if (!quantite)
            return std::nullopt;
        return spec.fixe ? *spec.fixe : 45.0;
    }
}

// Visibility is stored under this key and widths under ecran(). Both are per kind of document, so
// hiding a column in purchases leaves orders as they are.
QString LignesEtat::cleVisibilite() const
{
    return u"visibilite.Fiche."_s + genre() + u".Lignes"_s;
}

QString LignesEtat::ecran() const
{
    return u"Fiche."_s + genre() + u".Lignes"_s;
}

// The setting is a JSON array of keys. Text that is not an array, an array with something other
// than a string in it, or an empty one falls back to the base columns: ["Texte", 3] shows them all
// again. Sub-field columns are not in that fallback, so they appear once the user asks for them.
QSet<QString> LignesEtat::clesVisibles() const
{
    const QString texte = Reglages::texte(cleVisibilite());
    QSet<QString> cles;
    const QJsonDocument d = QJsonDocument::fromJson(texte.toUtf8());
    bool valide = d.isArray();
    for (const QJsonValue &v : d.array()) {
        if (!v.isString()) {
            valide = false;
            break;
        }
        cles.insert(v.toString());
    }
    if (!valide || cles.isEmpty()) {
        cles.clear();
        for (const ColonneSpec &c : colonnesLignes())
            cles.insert(c.cle);
    }
    return cles;
}

// Lists the columns that can be shown, hidden ones included: the base columns, then those of the
// sub-fields when the document is valid.
QList<LignesEtat::ColonneLigne> LignesEtat::colonnesDisponibles() const
{
    QList<ColonneSpec> specs = colonnesLignes();
    if (valide()) {
        const auto sousChamps = m_document->sousChampsLignes();
        const auto [propres, autres] =
            ColonneSpec::sousColonnes(m_modele.tableLignes, specs, sousChamps);
        // Only what the sub-fields add: the base columns come back among them.
        QSet<QString> connues;
        for (const ColonneSpec &c : specs)
            connues.insert(c.cle);
        for (const QList<ColonneSpec> *l : {&propres, &autres})
            for (const ColonneSpec &c : *l)
                if (!connues.contains(c.cle)) {
                    connues.insert(c.cle);
                    specs.append(c);
                }
    }
    QList<ColonneLigne> r;
    for (const ColonneSpec &s : specs) {
        // The fixed width comes first, then the one remembered under the title, then the spec's
        // own. Représentant shows at 140 if that was remembered, otherwise at 100. Texte may stay
        // without a width, since largeursSouples works it out.
        ColonneLigne c{s, largeurFixe(s)};
        if (!c.largeur && m_largeurs.contains(s.titre))
            c.largeur = m_largeurs.value(s.titre);
        else if (!c.largeur && s.cle != u"Texte")
            c.largeur = s.largeur;
        r.append(c);
    }
    return r;
}

// The order comes from colonnesDisponibles: the set of keys has none of its own.
QList<LignesEtat::ColonneLigne> LignesEtat::colonnesAffichees() const
{
    const QSet<QString> cles = clesVisibles();
    QList<ColonneLigne> r;
    for (const ColonneLigne &c : colonnesDisponibles())
        if (cles.contains(c.spec.cle))
            r.append(c);
    return r;
}

// Shares out the width so that the columns up to Montant TTC fit in the table; those after it are
// reached by scrolling. Texte takes what the others leave, and Référence gives way when that is
// too little. When Montant TTC is hidden, all the visible columns count.
QMap<QString, double> LignesEtat::largeursSouples(const QList<ColonneLigne> &visibles) const
{
    qsizetype n = visibles.size();
    for (qsizetype i = visibles.size() - 1; i >= 0; --i)
        if (visibles.at(i).spec.cle == u"Montant TTC") {
            n = i + 1;
            break;
        }
    const QList<ColonneLigne> p = visibles.mid(0, n);
    std::optional<double> r;
    for (const ColonneLigne &c : p)
        if (c.spec.cle == u"Référence") {
            r = c.largeur;
            break;
        }
    // A table wider than 1200 counts as 1200, so Texte stops growing there. The 30 is the same
    // margin that largeurContenu adds back.
    const double a = std::min(m_largeurTableau, 1200.0) - 30;
    double s = 0;
    for (const ColonneLigne &c : p)
        if (c.spec.cle != u"Texte" && c.largeur)
            s += *c.largeur;
    double x = a - s;
    // Texte wants at least 100, and Référence gives up what is missing down to 40. With 54 left
    // and Référence at 96, it drops to 96 - 46 = 50 and Texte reaches 100. With 4 left, Référence
    // stops at 40 and Texte has 60, which the line below raises to 100, so the columns overflow
    // the table.
    if (x < 100 && r) {
        const double r2 = std::max(*r - (100 - x), 40.0);
        x += *r - r2;
        r = r2;
    }
    QMap<QString, double> m{{u"Texte"_s, std::max(x, 100.0)}};
    if (r)
        m.insert(u"Référence"_s, *r);
    return m;
}

// Référence is missing from the map when it stands after Montant TTC or is hidden; its ordinary
// width then applies.
double LignesEtat::largeurAffichee(const ColonneLigne &colonne,
                                   const QList<ColonneLigne> &visibles) const
{
    if (colonne.spec.cle == u"Texte" || colonne.spec.cle == u"Référence") {
        const auto souples = largeursSouples(visibles);
        if (souples.contains(colonne.spec.cle))
            return souples.value(colonne.spec.cle);
    }
    return colonne.largeur.value_or(120);
}

// With a sale's base columns at their default widths in a table of 700, those up to Montant TTC
// fill 670, the margin makes 700, and the last three add 90 + 90 + 100, for 980 in all. The result
// is not less than the table's own width.
double LignesEtat::largeurContenu() const
{
    const auto visibles = colonnesAffichees();
    double somme = 30;
    for (const ColonneLigne &c : visibles)
        somme += largeurAffichee(c, visibles);
    return std::max(somme, m_largeurTableau);
}

// The last visible column cannot be hidden: an empty set would be read back by clesVisibles as
// "show the base columns". Keys are sorted because a set has no stable order, so the same choice
// is written as the same text.
void LignesEtat::montrerColonne(const QString &cle, bool visible)
{
    QSet<QString> cles = clesVisibles();
    if (visible)
        cles.insert(cle);
    else if (cles.size() > 1)
        cles.remove(cle);
    QStringList triees(cles.begin(), cles.end());
    triees.sort();
    const QByteArray json =
        QJsonDocument(QJsonArray::fromStringList(triees)).toJson(QJsonDocument::Compact);
    Reglages::ecrire(cleVisibilite(), QString::fromUtf8(json));
    Q_EMIT colonnesChange();
}

// depart is the width when the drag began and distance the whole move since then, so repeated
// calls do not add up. Starting from 100, a move of -70 gives 30, raised to 44. The width lasts in
// memory until memoriserPresentation stores it.
void LignesEtat::redimensionnerColonne(const ColonneLigne &colonne, double distance, double depart)
{
    const double minimum = colonne.spec.titre == u"Texte" ? 240 : 44;
    m_largeurs.insert(colonne.spec.titre, std::max(depart + distance, minimum));
    Q_EMIT colonnesChange();
}

// Hidden columns are included, so that showing one again finds its width. Texte has a computed
// width: the one on screen is stored, raised to 240 if the table is narrow.
ColonnesStore::Disposition LignesEtat::dispositionAMemoriser() const
{
    const auto visibles = colonnesAffichees();
    ColonnesStore::Disposition d;
    for (const ColonneLigne &c : colonnesDisponibles()) {
        const double largeur = c.spec.cle == u"Texte"
                                   ? std::max(largeurAffichee(c, visibles), 240.0)
                                   : c.largeur.value_or(0);
        d.append({c.spec.titre, largeur});
    }
    return d;
}

bool LignesEtat::memoriserPresentation()
{
    return ColonnesStore::memoriser(dispositionAMemoriser(), ecran());
}

// Stopping at an equal width also ends the loop in which colonnesChange causes a new layout that
// reports the same width again.
void LignesEtat::definirLargeurTableau(double largeur)
{
    if (largeur == m_largeurTableau)
        return;
    m_largeurTableau = largeur;
    Q_EMIT colonnesChange();
}

// Starts again from what is stored, so widths dragged since the last save are dropped.
void LignesEtat::chargerLargeurs()
{
    m_largeurs.clear();
    // The first entry of a title wins.
    for (const auto &c : ColonnesStore::disposition(ecran()))
        if (!m_largeurs.contains(c.titre))
            m_largeurs.insert(c.titre, c.largeur);
    Q_EMIT colonnesChange();
}

// Gives the text of a cell by the column's genre. An unused zero is left blank in quantities and
// discounts, while amounts and tax rates show theirs.
QString LignesEtat::texteCellule(const LigneBrute &ligne, const ColonneSpec &colonne) const
{
    const QString &cle = colonne.cle;
    const double n = ligne.nombre(cle);
    switch (colonne.genre) {
    case G::date: {
        const auto d = ligne.date(cle);
        return d ? TextesCellules::texteDate(d->date()) : QString();
    }
    case G::montant:
        return monnaie().nombre(n, true);
    case G::entier:
    case G::nombre: {
        if (n == 0)
            return {};
        const QLocale locale;
        // Two decimals are written, then the useless ones removed: with a decimal comma, 2.5 goes
        // from "2,50" to "2,5", and 3 from "3,00" to "3". The zeros are cut only when there is a
        // separator, or 100 could become 1.
        QString t = locale.toString(FormatMonnaie::arrondi(n, 2), 'f', 2);
        const QString virgule = locale.decimalPoint();
        if (t.contains(virgule)) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(virgule))
                t.chop(virgule.size());
        }
        return t;
    }
    case G::booleen:
        return ligne.booleen(cle) ? u"✓"_s : QString();
    case G::heure:
        return ligne.duree(cle);
    case G::horodatage: {
        const QString t = ligne.texte(cle);
        // A timestamp that cannot be read is shown as it was stored rather than hidden.
        const auto d = Horodatage::date(t);
        return d ? TextesCellules::texteHorodatage(*d) : t;
    }
    case G::taux:
        // No discount leaves the cell empty, but a tax rate of 0 is information and shows as "0
        // %".
        if (n == 0 && cle.startsWith(u"Remise"))
            return {};
        return QLocale().toString(n) + u" %"_s;
    case G::info:
        // The keys of info and donnee columns start with two characters that are not part of the
        // name looked up in the line.
        return ligne.info(cle.mid(2));
    case G::donnee: {
        const auto v = ligne.donnee(cle.mid(2));
        return v ? v->texte() : QString();
    }
    default: {
        // Stored texts break their lines with a carriage return; the cell needs line feeds.
        QString t = ligne.texte(cle);
        t.replace(u'\r', u'\n');
        return t;
    }
    }
}

// Names the field of the line that a column reads: the columns cut out of Infos or Données share
// that one field.
QString LignesEtat::cleLue(const ColonneSpec &colonne)
{
    switch (colonne.genre) {
    case G::info:
        return u"Infos"_s;
    case G::donnee:
        return u"Données"_s;
    default:
        return colonne.cle;
    }
}

bool LignesEtat::estRiche(const QString &texte)
{
    return FormatHTML::estHTML(texte);
}

bool LignesEtat::estNegatif(const LigneBrute &ligne, const ColonneSpec &colonne)
{
    return colonne.genre == G::montant && ligne.nombre(colonne.cle) < 0;
}

std::optional<LigneBrute> LignesEtat::ligneDocument() const
{
    return m_document->ligneDocument();
}

// Copies what an action needs, so that it keeps working on the document it began with even if the
// window moves on during a wait. None is returned while nothing reliable is shown, and callers
// then do nothing.
std::optional<LignesEtat::Document> LignesEtat::documentAffiche() const
{
    if (!valide())
        return std::nullopt;
    const auto devis = m_document->ligneDocument();
    // While a move loads, the former document's reply is still there: it is not the one shown.
    if (!devis || devis->id() != m_document->idDocument())
        return std::nullopt;
    Document d;
    d.devis = *devis;
    d.lignes = m_document->lignesLocales();
    d.brouillon = m_document->brouillonNonValide();
    d.comptesAchat = m_document->comptesAchat();
    d.comptesImmo = m_document->comptesImmo();
    return d;
}

bool LignesEtat::afficheDocument(qint64 devisId) const
{
    const auto d = documentAffiche();
    return d && d->devis.id() == devisId;
}

QCoro::Task<> LignesEtat::supprimerLigne(LigneBrute ligne)
{
    const auto document = documentAffiche();
    if (!document)
        co_return;
    co_await supprimerLigne(std::move(ligne), *document);
}

// The right to send is tested again after the question, because the session may have changed while
// it was on screen. Without a confirmation callback the line is deleted at once.
QCoro::Task<> LignesEtat::supprimerLigne(LigneBrute ligne, Document document)
{
    if (!m_document->origine().autoriser())
        co_return;
    QPointer<LignesEtat> moi(this);
    if (m_env.confirmerSuppression) {
        const bool ok = co_await m_env.confirmerSuppression();
        if (!ok || !moi || !valide() || !m_document->origine().autoriser())
            co_return;
    }
    const qint64 devisId = document.devis.id();
    // The exception is kept and handled after the try block, since co_await is not allowed inside
    // a catch handler. The other actions here do the same.
    std::exception_ptr echec;
    try {
        const Origine origine = m_document->origine().valeur();
        co_await DevisService::partage().supprimerLignes(origine, ligne.code(),
                                                         document.devis.code(), m_modele);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!moi || !valide())
        co_return;
    if (echec) {
        m_document->definirErreur(texteErreur(echec, u"Suppression impossible"_s));
        co_return;
    }
    // The window moved on meanwhile: the document it shows lost nothing.
    if (afficheDocument(devisId))
        co_await m_document->recharger(true);
}

QCoro::Task<> LignesEtat::supprimerLigneSelectionnee()
{
    const auto document = documentAffiche();
    if (!document || !m_selection)
        co_return;
    for (const LigneBrute &l : document->lignes)
        if (l.id() == *m_selection) {
            co_await supprimerLigne(l, *document);
            co_return;
        }
}

// destination is a position in the list as it was before the move. With rows A B C D E, moving 1
// and 3 to 5 removes D then B, both before the target: 5 - 2 = 3, which gives A C E B D. Moving 3
// to 1 gives A D B C E. Returns true once the local order is changed and the sending started.
bool LignesEtat::deplacerLignes(QList<int> sources, int destination)
{
    // Refused before the rows move: the table keeps the order the server has.
    if (m_reordonnancement || !documentAffiche() || !m_document->origine().autoriser())
        return false;
    QList<LigneBrute> lignes = m_document->lignesLocales();
    std::sort(sources.begin(), sources.end());
    QList<LigneBrute> deplacees;
    int avant = 0;
    // Goes from the end, so that taking a row out does not shift the indexes still to come;
    // prepend restores their order. Indexes outside the list are skipped.
    for (qsizetype i = sources.size() - 1; i >= 0; --i) {
        const int s = sources.at(i);
        if (s < 0 || s >= lignes.size())
            continue;
        deplacees.prepend(lignes.takeAt(s));
        if (s < destination)
            ++avant;
    }
    const int cible = std::clamp(destination - avant, 0, int(lignes.size()));
    for (qsizetype i = 0; i < deplacees.size(); ++i)
        lignes.insert(cible + i, deplacees.at(i));
    // The new order must be in place first: reordonnerLignes reads it from the document as soon as
    // it starts.
    m_document->definirLignesLocales(lignes);
    lancer(reordonnerLignes());
    return true;
}

QCoro::Task<> LignesEtat::reordonnerLignes()
{
    if (!ligneDocument() || !m_document->origine().autoriser())
        co_return;
    // Two views of the lines are sent: the Ordre each code had when loaded, and the codes in the
    // order now shown. The loaded lines are used here because the local ones have already moved.
    // If a code comes twice, its first value is kept.
    QMap<QString, qint64> ordres;
    for (const LigneBrute &l : m_document->lignesChargees())
        if (!ordres.contains(l.code()))
            ordres.insert(l.code(), LigneBrute::entierTronque(l.nombre(u"Ordre"_s)));
    definirReordonnancement(true);
    QStringList codes;
    for (const LigneBrute &l : m_document->lignesLocales())
        codes.append(l.code());
    QPointer<LignesEtat> moi(this);
    std::exception_ptr echec;
    try {
        const Origine origine = m_document->origine().valeur();
        co_await DevisService::partage().reordonner(origine, codes, ordres, m_modele);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!moi)
        co_return;
    if (echec) {
        // The table goes back to the loaded order at once, without waiting for the reload.
        m_document->definirLignesLocales(m_document->lignesChargees());
        // Part of the new order may already be on the server: what it holds now is shown.
        co_await m_document->recharger(true);
        if (!moi)
            co_return;
        m_document->definirErreur(texteErreur(echec, u"Réordonnancement impossible"_s));
    } else {
        co_await m_document->recharger(true);
        if (!moi)
            co_return;
    }
    // Lowered after the reload: a move started earlier would work on rows about to be replaced.
    definirReordonnancement(false);
}

void LignesEtat::definirReordonnancement(bool valeur)
{
    m_reordonnancement = valeur;
    Q_EMIT activiteChange();
}

void LignesEtat::ouvrirLigne(const LigneBrute &ligne)
{
    if (const auto document = documentAffiche())
        ouvrirLigne(ligne, *document);
}

void LignesEtat::ouvrirLigne(const LigneBrute &ligne, const Document &document)
{
    // A line window opened now would take the session's server and user, not the document's.
    if (!m_document->origine().autoriser())
        return;
    FenetreLigneDevis f;
    f.devisId = document.devis.id();
    f.ligneId = ligne.id();
    f.table = m_modele.table;
    // The context is filed before the window opens, because the window reads it back from the
    // store by the value f.
    contexteLigne(ligne, document, f);
    if (m_env.ouvrirFenetreLigne)
        m_env.ouvrirFenetreLigne(f);
}

// Files in the store what a line window needs to work on its own, then selects the line. The
// callbacks hold this state by QPointer because the store keeps them and may call them after it
// has gone.
void LignesEtat::contexteLigne(const LigneBrute &ligne, const Document &document,
                               const FenetreLigneDevis &f)
{
    const qint64 devisId = document.devis.id();
    if (auto *store = m_store.data()) {
        LigneDevisFenetreStore::Contexte c;
        c.ligne = ligne;
        c.modele = m_modele;
        c.codeDevis = document.devis.code();
        c.societe = m_document->origine().societe();
        c.origine = m_document->origine().valeur();
        c.parentBrouillon = document.brouillon;
        c.lignesNavigation = document.lignes;
        c.monnaie = monnaie();
        c.comptesAchat = document.comptesAchat;
        c.comptesImmo = document.comptesImmo;
        QPointer<LignesEtat> moi(this);
        // The document window follows the line window only while it shows the line's document.
        c.naviguer = [moi, devisId](qint64 id) {
            if (moi && moi->afficheDocument(devisId))
                moi->selectionnerLigne(id);
        };
        // After a save, the line window's document reloads when the window still shows it;
        // otherwise the line window keeps its document's lines as they were.
        c.apresEnregistrement = [moi, f, devisId]() -> QCoro::Task<> {
            if (!moi || !moi->afficheDocument(devisId))
                co_return;
            co_await moi->m_document->recharger(true);
            // Tested again after the reload: the window may have moved to another document
            // meanwhile, and that one's lines must not be handed to this line window.
            if (!moi || !moi->afficheDocument(devisId))
                co_return;
            if (auto *s = moi->m_store.data())
                s->actualiserLignes(devisId, moi->m_document->lignesLocales(), f);
        };
        store->installer(c, f);
    }
    // A line created while the window moved to another document gets its context but does not
    // disturb the selection there.
    if (!afficheDocument(devisId))
        return;
    m_selection = ligne.id();
    Q_EMIT activiteChange();
}

// Takes the table's own selection, nullopt for none. An unchanged choice raises no signal.
void LignesEtat::choisirLigne(std::optional<qint64> id)
{
    if (m_selection == id)
        return;
    m_selection = id;
    Q_EMIT activiteChange();
}

// Follows a line window's move. An id that is not among the lines leaves the selection alone.
void LignesEtat::selectionnerLigne(qint64 id)
{
    for (const LigneBrute &l : m_document->lignesLocales())
        if (l.id() == id) {
            m_selection = id;
            Q_EMIT activiteChange();
            return;
        }
}

// Opens the window before the server has answered: preparer files it as waiting, and creerLigne
// later gives it a line or an error. m_creationEnCours, raised here, refuses a second creation
// until creerLigne lowers it through finir.
QCoro::Task<> LignesEtat::creerLigneEnFenetre()
{
    const auto document = documentAffiche();
    if (!document || m_document->origine().societe() <= 0 || m_creationEnCours ||
        !m_document->origine().autoriser())
        co_return;
    FenetreLigneDevis f;
    f.devisId = document->devis.id();
    f.ligneId = valeurNouvelleLigne();
    f.table = m_modele.table;
    m_creationEnCours = true;
    Q_EMIT activiteChange();
    if (m_store)
        m_store->preparer(f);
    if (m_env.ouvrirFenetreLigne)
        m_env.ouvrirFenetreLigne(f);
    co_await creerLigne(*document, f);
}

// The new line goes in place of the selected one, which moves down. If the selection is the line
// created last, there is no insertion point: several creations in a row then follow one another at
// the end instead of each going above the previous one.
std::optional<LigneBrute> LignesEtat::ligneInsertion() const
{
    const auto selection = m_selection;
    if (!selection || selection == m_derniereCreee)
        return std::nullopt;
    for (const LigneBrute &l : m_document->lignesLocales())
        if (l.id() == *selection)
            return l;
    return std::nullopt;
}

// Asks the server for a draft line, places it among the document's lines and hands it to the
// waiting window. Every way out goes through finir, directly or by echouer, or the button would
// stay blocked. After a wait, the document, this state and the store may each have gone, so they
// are watched separately.
QCoro::Task<> LignesEtat::creerLigne(Document document, FenetreLigneDevis f)
{
    const LigneBrute devis = document.devis;
    QPointer<LignesEtat> moi(this);
    QPointer<const QObject> s(m_vie);
    QPointer<LigneDevisFenetreStore> store(m_store);
    const auto finir = [moi] {
        if (!moi)
            return;
        moi->m_creationEnCours = false;
        Q_EMIT moi->activiteChange();
    };
    const auto echouer = [store, f, finir](const QString &message) {
        if (store)
            store->echouer(f, message);
        finir();
    };
    // A purchase with unsaved changes is saved first; if that fails, no line is created and the
    // window shows the purchase's error.
    if (m_modele.table == u"Achats" && m_document->estModifie()) {
        const bool enregistre = co_await m_document->enregistrer(false);
        if (!s || !moi) {
            finir();
            co_return;
        }
        if (!enregistre) {
            echouer(m_document->erreur().value_or(u"Enregistrement de l'achat impossible"_s));
            co_return;
        }
    }
    // The purchase saved first may have moved its lines: they are read again.
    if (const auto apres = documentAffiche(); apres && apres->devis.id() == devis.id())
        document = *apres;
    const std::optional<LigneBrute> insertion = ligneInsertion();
    // At the end by default: orders 1, 2 and 5 give 6, and an empty document gives 1. With an
    // insertion line of order 2, the new one takes 2 as well, and the reordering further down
    // separates them. An insertion line without a numeric Ordre leaves the position at the end.
    qint64 position = 0;
    for (const LigneBrute &l : document.lignes)
        position = std::max(position, LigneBrute::entierTronque(l.nombre(u"Ordre"_s)));
    ++position;
    if (insertion) {
        const auto ordre = insertion->valeur(u"Ordre"_s);
        if (ordre && ordre->estNombre())
            position = LigneBrute::entierTronque(insertion->nombre(u"Ordre"_s));
    }
    Formulaire champs;
    champs.insert(m_modele.cleParent, QString::number(devis.id()));
    champs.insert(u"Ordre"_s, QString::number(position));
    champs.insert(u"Quantité"_s, u"1"_s);
    champs.insert(u"top"_s, m_modele.table + u'|' + devis.code());
    // A purchase's line takes the representative shown in the header.
    if (m_modele.table == u"Achats")
        champs.insert(u"Représentant"_s, m_document->texteRepresentant());
    // Taken once before sending, so that the draft, its reordering and its possible abandonment go
    // to the same server and user even if the session changes in between.
    const Origine origine = m_document->origine().valeur();
    const QString tableLignes = m_modele.tableLignes;
    std::optional<LigneBrute> fiche;
    std::exception_ptr echec;
    try {
        const BrouillonReponse r =
            co_await BrouillonService::shared().brouillon(origine, tableLignes, champs);
        fiche = r.fiche;
    } catch (...) {
        echec = std::current_exception();
    }
    // The line window went meanwhile, or its document's window: nobody will edit this draft.
    const auto abandonner = [origine, tableLignes](LigneBrute brouillon) -> QCoro::Task<> {
        const APIEndpoint abandon = APIEndpoint::brouillonAbandonner();
        try {
            co_await BrouillonService::shared().terminer(abandon, origine, tableLignes,
                                                         brouillon.id(), brouillon.code());
        } catch (...) {
        }
    };
    // enChargement tells whether the window still waits for this line. This comes before the error
    // tests because a draft that exists on the server has to be given up, even when there is
    // nobody left to inform.
    if (fiche && (!s || !moi || !store || !store->enChargement(f))) {
        QCoro::Task<> abandon = abandonner(*fiche);
        co_await std::move(abandon);
        finir();
        co_return;
    }
    if (!s || !moi) {
        finir();
        co_return;
    }
    if (echec) {
        QString message;
        try {
            std::rethrow_exception(echec);
        } catch (const APIError &a) {
            message = a.errorDescription();
        } catch (const std::exception &x) {
            message = QString::fromLocal8Bit(x.what());
        } catch (...) {
        }
        echouer(message);
        co_return;
    }
    if (!fiche) {
        echouer(APIError::invalidResponse().errorDescription());
        co_return;
    }
    // The window may have moved to another document meanwhile: the new line goes among its
    // own document's lines, and the window's table is touched only while it shows them.
    const bool affiche = afficheDocument(devis.id());
    QList<LigneBrute> lignes = affiche ? m_document->lignesLocales() : document.lignes;
    const qint64 id = fiche->id();
    const auto indexDe = [&lignes](qint64 cherche) -> qsizetype {
        for (qsizetype i = 0; i < lignes.size(); ++i)
            if (lignes.at(i).id() == cherche)
                return i;
        return -1;
    };
    if (indexDe(id) < 0)
        lignes.append(*fiche);
    const qsizetype i = insertion ? indexDe(insertion->id()) : -1;
    if (i >= 0) {
        lignes.removeIf([id](const LigneBrute &l) { return l.id() == id; });
        lignes.insert(i, *fiche);
    }
    document.lignes = lignes;
    if (affiche)
        m_document->definirLignesLocales(lignes);
    // Needed only for an insertion, where two lines now share the same Ordre. A line added at the
    // end already has the highest one.
    if (i >= 0) {
        QMap<QString, qint64> ordres;
        QStringList codes;
        for (const LigneBrute &l : lignes) {
            if (!ordres.contains(l.code()))
                ordres.insert(l.code(), LigneBrute::entierTronque(l.nombre(u"Ordre"_s)));
            codes.append(l.code());
        }
        try {
            co_await DevisService::partage().reordonner(origine, codes, ordres, m_modele);
        } catch (...) {
            // The reload below shows the order the server kept.
        }
        if (!s || !moi) {
            finir();
            co_return;
        }
    }
    // The line window is given its line once, among the document's lines as reloaded: handed a
    // second time, it would open the line again.
    if (afficheDocument(devis.id())) {
        // Noted before the window gets its line, so that ligneInsertion recognises it once
        // contexteLigne has selected it.
        m_derniereCreee = id;
        co_await m_document->recharger(true);
        // The user may have closed the line window during the reload; its draft is then given up
        // as above.
        if (!s || !moi || !store || !store->enChargement(f)) {
            QCoro::Task<> abandon = abandonner(*fiche);
            co_await std::move(abandon);
            finir();
            co_return;
        }
        if (const auto recharge = documentAffiche(); recharge && recharge->devis.id() == devis.id())
            document = *recharge;
    }
    // The reloaded copy is preferred to the draft first received, since reordering may have
    // changed its Ordre.
    LigneBrute nouvelle = *fiche;
    for (const LigneBrute &l : document.lignes)
        if (l.id() == id)
            nouvelle = l;
    if (store && store->enChargement(f))
        contexteLigne(nouvelle, document, f);
    finir();
}

bool LignesEtat::ajoutRapideOffert() const
{
    return genre() == u"Commandes" || genre() == u"Factures";
}

// A product with serial numbers is set aside and nothing is sent: the view is asked for a number,
// and validerSerieRapide then continues. Any other product is added at once.
void LignesEtat::choisirProduitRapide(const LigneBrute &produit)
{
    if (produit.booleen(u"Sérialisation"_s)) {
        m_produitEnAttente = produit;
        Q_EMIT activiteChange();
        Q_EMIT serieDemandee();
        return;
    }
    // A product without serial numbers goes without the serial typed for another one.
    m_produitEnAttente.reset();
    serieRapide.clear();
    lancer(ajouterProduit(produit));
}

// Does nothing without a product waiting. The product is passed by value because ajouterProduit
// empties m_produitEnAttente before it ends.
void LignesEtat::validerSerieRapide()
{
    if (m_produitEnAttente)
        lancer(ajouterProduit(*m_produitEnAttente));
}

// Adds a product to the document shown without opening a line window. A call made while another
// addition is running is ignored, so a double press does not add the product twice.
QCoro::Task<> LignesEtat::ajouterProduit(LigneBrute produit)
{
    const auto document = documentAffiche();
    if (!document || m_ajoutEnCours || !m_document->origine().autoriser())
        co_return;
    const LigneBrute devis = document->devis;
    m_ajoutEnCours = true;
    Q_EMIT activiteChange();
    const Origine origine = m_document->origine().valeur();
    std::optional<Formulaire> form(Formulaire{});
    form->insert(u"societe"_s, QString::number(origine.societe));
    form->insert(u"table"_s, genre());
    form->insert(u"id"_s, QString::number(devis.id()));
    form->insert(u"produit"_s, QString::number(produit.id()));
    form->insert(u"serie"_s, serieRapide);
    QPointer<LignesEtat> moi(this);
    std::exception_ptr echec;
    try {
        QCoro::Task<QJsonObject> ajout =
            Echanges::ecrireDecode<QJsonObject>(origine, APIEndpoint::ajoutProduit(), form);
        const QJsonObject r = co_await std::move(ajout);
        // A reply that arrives but refuses the product is turned into an exception, so that it
        // follows the same path as a failed exchange.
        if (r.value(u"ok"_s) != QJsonValue(true))
            throw APIError::serveur(r.value(u"erreur"_s).toString(u"ajout du produit"_s));
    } catch (...) {
        echec = std::current_exception();
    }
    if (!moi)
        co_return;
    // The typed reference, the serial number and the waiting product are kept, so the user can
    // correct them and try again.
    if (echec) {
        m_document->definirErreur(texteErreur(echec, u"Ajout du produit impossible"_s));
        m_ajoutEnCours = false;
        Q_EMIT activiteChange();
        co_return;
    }
    referenceRapide.clear();
    serieRapide.clear();
    m_produitEnAttente.reset();
    co_await m_document->recharger(true);
    if (!moi)
        co_return;
    // A counter rather than a flag: two additions in a row give two different values, so the view
    // can see each request to return to the reference field.
    ++m_focusReference;
    m_ajoutEnCours = false;
    Q_EMIT activiteChange();
}

#include "moc_LignesEtat.cpp"
