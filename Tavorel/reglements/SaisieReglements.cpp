/*
 * Runs the entry of a payment: reads the lists and the open pieces of a tiers from the server,
 * keeps ticks and amount in step, and sends the result. A tiers comes from choisirTiers or from
 * chercherPiece, both of which lead to chargerPieces; enregistrer then validates through
 * champsEnregistrement and sends. The coroutines share the form m_f, the ticks m_coches and the
 * tiers m_tiers, so after a suspension they check that the object still exists and that their
 * token still holds before touching any of it. Changes are announced through the change signal.
 */
#include "reglements/SaisieReglements.h"

#include "LectureSaisie.h"
#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "listes/ListeService.h"
#include "listes/ListeSnapshot.h"
#include "reglements/EnvoiFusion.h"
#include "reglements/TexteDate.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"

#include "AppelAction.h"
#include "CacheStore.h"
#include "DecodageJson.h"
#include "DecodageStrict.h"
#include "TacheDetachee.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <QCoroSignal>

#include <bit>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;
using namespace DecodageStrict;

namespace {

// Decodes one piece strictly: a field that cannot be read throws ErreurDecodage, which the public
// depuisJSON functions turn into an empty result. The key `cle` stays unset here, because it
// depends on which list the piece belongs to; chargerPieces fills it.
SaisieReglements::Piece piece(const QJsonValue &json)
{
    const QJsonObject o = objet(json);
    SaisieReglements::Piece p;
    p.id = entier64(o, "id"_L1);
    p.numero = texte(o, "numero"_L1);
    p.date = texte(o, "date"_L1);
    p.ref = texte(o, "ref"_L1);
    p.ht = nombre(o, "ht"_L1);
    p.ttc = nombre(o, "ttc"_L1);
    p.solde = nombre(o, "solde"_L1);
    return p;
}

QList<SaisieReglements::Piece> pieces(const QJsonObject &o, QLatin1String cle)
{
    QList<SaisieReglements::Piece> r;
    for (const QJsonValue &v : tableau(o, cle))
        r.append(piece(v));
    return r;
}

QList<SaisieReglements::Compte> comptes(const QJsonObject &o, QLatin1String cle)
{
    QList<SaisieReglements::Compte> r;
    for (const QJsonValue &v : tableau(o, cle)) {
        const QJsonObject c = objet(v);
        r.append({texte(c, "compte"_L1), texte(c, "libelle"_L1)});
    }
    return r;
}

QStringList textes(const QJsonObject &o, QLatin1String cle)
{
    QStringList r;
    for (const QJsonValue &v : tableau(o, cle)) {
        // One entry that is not a string rejects the whole list instead of being skipped or turned
        // into an empty text.
        if (!v.isString())
            throw ErreurDecodage(u"texte attendu"_s);
        r.append(v.toString());
    }
    return r;
}

// Strips spaces and tabs only, which is narrower than QString::trimmed: a line break or a
// non-breaking space at either end is kept and takes part in the search.
QString sansBlancsAutour(const QString &texte)
{
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && (texte[debut] == u' ' || texte[debut] == u'\t'))
        ++debut;
    while (fin > debut && (texte[fin - 1] == u' ' || texte[fin - 1] == u'\t'))
        --fin;
    return texte.mid(debut, fin - debut);
}

// The window's requests: its three actions on "tl/bloc/app|reglements", under its origin.
template <typename T>
QCoro::Task<T> appeler(QString action, Formulaire champs, Origine origine, bool achats)
{
    // The parameters are taken by value, so the coroutine frame owns them for as long as the
    // request runs and the caller's copies may disappear. The flag is written here so that no
    // caller has to add it.
    champs.insert(u"achats"_s, achats ? u"1"_s : u"0"_s);
    QCoro::Task<T> tache = appelAction<T>(APIEndpoint::reglements(), origine, action, champs);
    co_return co_await std::move(tache);
}

} // namespace

// All or nothing: a single unreadable field gives nullopt, never a half-filled set of lists.
std::optional<SaisieReglements::Listes> SaisieReglements::Listes::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = objet(json);
        Listes l;
        l.modes = textes(o, "modes"_L1);
        l.banques = comptes(o, "banques"_L1);
        l.ecartsPlus = comptes(o, "ecartsPlus"_L1);
        l.ecartsMoins = comptes(o, "ecartsMoins"_L1);
        l.autoSaisie = booleen(o, "auto"_L1);
        return l;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

std::optional<SaisieReglements::Pieces> SaisieReglements::Pieces::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = objet(json);
        Pieces p;
        p.mode = texte(o, "mode"_L1);
        p.banque = texte(o, "banque"_L1);
        p.departement = texte(o, "departement"_L1);
        p.credit = nombre(o, "credit"_L1);
        p.factures = pieces(o, "factures"_L1);
        p.commandes = pieces(o, "commandes"_L1);
        return p;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

std::optional<SaisieReglements::Reponse> SaisieReglements::Reponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    try {
        Reponse r;
        // An absent or null `ok` leaves r.ok unset, while any other value that is not a boolean
        // rejects the whole answer. enregistrer reads an unset `ok` as a refusal, so a payment
        // counts as saved only on an explicit true.
        const QJsonValue ok = o.value("ok"_L1);
        if (!ok.isUndefined() && !ok.isNull()) {
            if (!ok.isBool())
                return std::nullopt;
            r.ok = ok.toBool();
        }
        r.erreur = texteFacultatif(o, "erreur"_L1);
        r.confirmer = texteFacultatif(o, "confirmer"_L1);
        r.remise = texteFacultatif(o, "remise"_L1);
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

// The base class is initialised before the members, so it reads environnement.auth before the
// parameter is moved into m_env. For the same reason m_repertoire is taken from m_env and not from
// the parameter, which is moved from by then; m_env must therefore stay declared before it.
SaisieReglements::SaisieReglements(bool achats, Environnement environnement, QObject *parent)
    : FicheEnCoursDe<PiecesDuTiers>(*OrigineFiche::ouverte(environnement.auth), parent),
      m_achats(achats), m_env(std::move(environnement)), m_repertoire(m_env.repertoire)
{
    // As a child QObject, the origin is destroyed along with this object.
    origine().setParent(this);
    connect(&origine(), &OrigineFiche::validiteChange, this, &SaisieReglements::validiteChangee);
}

qint64 SaisieReglements::societe() const
{
    return origine().societe();
}

FormatMonnaie SaisieReglements::format() const
{
    // The session can be absent, in which case amounts are read and written in the default format.
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

void SaisieReglements::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

// True when the loaded pieces are those of the tiers now selected. The id is compared because the
// tiers can change while the previous pieces are still held.
bool SaisieReglements::piecesCourantes() const
{
    return m_tiers && pret() && id() == m_tiers->id;
}

// Saving needs the pieces of the current tiers fully loaded; otherwise the ticks and the gap would
// be computed on an empty or outdated list.
bool SaisieReglements::enregistrable() const
{
    return m_tiers && disponible() && !m_chargementPieces && piecesCourantes();
}

// Empties the held value first, then restarts loading under id 0, so the pieces of the tiers just
// removed no longer feed totalCoche.
void SaisieReglements::sansPieces()
{
    setV({});
    chargementCommence(0);
}

// Back in the window's company, what could not be read while the session was elsewhere is
// read now; the form, the tiers and its ticks stay as they were.
void SaisieReglements::validiteChangee(bool valide)
{
    Q_EMIT change();
    if (!valide)
        return;
    if (!m_listes)
        lancerDetache(chargerListes());
    if (!m_idsTiers)
        lancerDetache(chargerTiersActifs());
    // Covers both a load that failed and one that never finished; a load under way is left to end
    // by itself.
    if (m_tiers && !piecesCourantes() && !m_chargementPieces)
        lancerDetache(chargerPieces());
}

// Takes a whole edited form. The ticks are redistributed only when the amount text itself changed
// and automatic mode is on, so editing a date or a number does not undo ticks set by hand. An
// identical form returns early without a signal, which stops a view that writes back what it has
// just displayed from looping.
void SaisieReglements::setF(const Saisie &f)
{
    if (f == m_f)
        return;
    const bool montantChange = f.montant != m_f.montant;
    m_f = f;
    if (montantChange && m_auto)
        repartirMontant();
    // The gap depends on the amount, so its sign may have flipped and the chosen account may no
    // longer be in the list offered.
    garderCompteEcart();
    Q_EMIT change();
}

void SaisieReglements::setMontant(const QString &montant)
{
    Saisie f = m_f;
    f.montant = montant;
    setF(f);
}

// The two modes run in opposite directions: in automatic mode the amount decides the ticks, in
// manual mode the ticks decide the amount. Switching applies the new direction at once, so leaving
// automatic mode replaces the typed amount with the total of the ticked pieces, or clears it when
// nothing is ticked.
void SaisieReglements::setAutoSaisie(bool autoSaisie)
{
    if (autoSaisie == m_auto)
        return;
    m_auto = autoSaisie;
    if (m_auto)
        repartirMontant();
    else
        montantDesCoches();
    Q_EMIT change();
}

void SaisieReglements::setRecherche(const QString &recherche)
{
    m_recherche = recherche;
    Q_EMIT change();
}

void SaisieReglements::cocher(const QString &cle, bool coche)
{
    if (coche)
        m_coches.insert(cle);
    else
        m_coches.remove(cle);
    // In automatic mode the typed amount stays, and a tick changed by hand shows up as a gap
    // instead.
    if (!m_auto)
        montantDesCoches();
    garderCompteEcart();
    Q_EMIT change();
}

// Walks the full lists, not the filtered ones, so a ticked piece hidden by the search still
// counts. A tick whose key is in neither list adds nothing. The sum is rounded at the end to drop
// floating-point residue.
double SaisieReglements::totalCoche() const
{
    double total = 0;
    for (const QList<Piece> *liste : {&factures(), &commandes()})
        for (const Piece &p : *liste)
            if (m_coches.contains(p.cle))
                total += p.solde;
    return FormatMonnaie::arrondi(total);
}

// Ticked total minus amount: with 180 ticked and 150 entered the gap is 30, with 200 entered it is
// -20. Without ticks it is 0 whatever the amount, and an unreadable amount counts as 0.
double SaisieReglements::ecart() const
{
    if (m_coches.isEmpty())
        return 0;
    const double montant = format().montant(m_f.montant.trimmed()).value_or(0);
    return FormatMonnaie::arrondi(totalCoche() - montant);
}

QList<Contact> SaisieReglements::tiersProposes() const
{
    // The directory follows the session: elsewhere it holds another company's contacts. It may
    // also be gone before the window (the application ending with the window open).
    if (!m_repertoire || !origine().valide())
        return {};
    // Held by value while it is read: its list stays alive whatever the directory does next.
    const std::optional<RepertoireSnapshot> snapshot = m_repertoire->snapshot();
    if (!snapshot)
        return {};
    const QList<Contact> &tous = snapshot->contacts;
    // With the active ids not read yet, or read and empty, the whole directory is offered rather
    // than an empty picker.
    if (!m_idsTiers || m_idsTiers->isEmpty())
        return tous;
    // Kept while the directory and the tiers are the same: the window asks at every change of
    // the entry, and the picker rebuilds its index only for another list.
    if (!m_tiersProposes || m_tiersProposes->source.constData() != tous.constData() ||
        m_tiersProposes->source.size() != tous.size() ||
        m_tiersProposes->versionIds != m_versionIdsTiers) {
        // The cache keeps `tous` itself as its source. Qt lists share their buffer, so holding a
        // copy keeps that buffer alive and its address cannot be reused by another list, which is
        // what makes the pointer comparison above reliable.
        QList<Contact> r;
        for (const Contact &c : tous)
            if (m_idsTiers->contains(c.id))
                r.append(c);
        m_tiersProposes = TiersProposes{tous, m_versionIdsTiers, r};
    }
    return m_tiersProposes->liste;
}

QList<SaisieReglements::Compte> SaisieReglements::comptesEcart() const
{
    if (!m_listes)
        return {};
    // A zero gap falls on the ecartsMoins side. That does no harm when saving, since
    // champsEnregistrement sends no account for a zero gap.
    return ecart() > 0 ? m_listes->ecartsPlus : m_listes->ecartsMoins;
}

// Keeps the chosen account while the current list still offers it, otherwise takes the first one,
// or none if the list is empty. It has to run after each change to the ticks, the amount or the
// lists. It sends no signal, so the caller does.
void SaisieReglements::garderCompteEcart()
{
    const QList<Compte> liste = comptesEcart();
    for (const Compte &c : liste)
        if (c.compte == m_f.compteEcart)
            return;
    m_f.compteEcart = liste.isEmpty() ? QString() : liste.first().compte;
}

QList<SaisieReglements::Piece> SaisieReglements::piecesFiltrees(const QList<Piece> &liste) const
{
    const QString t = sansBlancsAutour(m_recherche);
    if (t.isEmpty())
        return liste;
    // Text that is not an amount gives 0, which switches off the comparison by amount below.
    const double montant = format().montant(t).value_or(0);
    QList<Piece> r;
    for (const Piece &p : liste) {
        const bool texte = p.numero.contains(t, Qt::CaseInsensitive) ||
                           p.ref.contains(t, Qt::CaseInsensitive) || p.date.contains(t);
        // Amounts match within 1 either way: typing 120 finds a piece whose ttc is 119.50, and
        // also one whose number contains "120".
        const bool proche = montant != 0 &&
                            (std::abs(p.ht - montant) <= 1 || std::abs(p.ttc - montant) <= 1 ||
                             std::abs(p.solde - montant) <= 1);
        if (texte || proche)
            r.append(p);
    }
    return r;
}

void SaisieReglements::choisirTiers(const Contact &contact)
{
    if (!origine().autoriser())
        return;
    // The user's choice overrides a lookup still running.
    m_tacheRecherche.annuler();
    m_rechercheEnCours = false;
    m_tiers = contact;
    // Ticks, amount and payment number belong to the previous tiers and would otherwise be carried
    // over to the new one. The mode, the dates and the bank stay.
    m_coches.clear();
    m_f.montant.clear();
    m_f.numero.clear();
    m_message.reset();
    m_erreur.reset();
    garderCompteEcart();
    Q_EMIT change();
    lancerDetache(chargerPieces());
}

// The part shared by retirerTiers and chercherPiece. It neither cancels running tasks nor emits
// change, so the caller must do both; without the cancellation, a late answer could still act on
// the emptied form.
void SaisieReglements::retirerTiersInterne()
{
    m_tiers.reset();
    sansPieces();
    m_coches.clear();
    m_f.montant.clear();
    m_f.payeur.clear();
    m_f.banqueClient.clear();
    m_f.departement.clear();
    m_erreur.reset();
    m_message.reset();
    garderCompteEcart();
}

void SaisieReglements::retirerTiers()
{
    m_tacheRecherche.annuler();
    m_tachePieces.annuler();
    m_rechercheEnCours = false;
    m_chargementPieces = false;
    retirerTiersInterne();
    Q_EMIT change();
}

void SaisieReglements::montantDesCoches()
{
    // With nothing ticked the field is left blank, not filled with a zero. A total that is 0 with
    // ticks present is still written out.
    m_f.montant = m_coches.isEmpty() ? QString() : format().nombre(totalCoche(), true);
    garderCompteEcart();
    Q_EMIT change();
}

// Ticks pieces in list order, invoices before orders, until the amount is used up. With 150 for
// balances of 100, 80 and 50, the first leaves 50, the second takes the remainder to -30 and the
// third stays unticked. The last piece ticked may thus be only partly covered, and ecart() then
// returns 30.
void SaisieReglements::repartirMontant()
{
    double reste = format().montant(m_f.montant.trimmed()).value_or(0);
    m_coches.clear();
    for (const QList<Piece> *liste : {&factures(), &commandes()})
        for (const Piece &p : *liste)
            if (reste > 0.005 && p.solde > 0) {
                m_coches.insert(p.cle);
                reste -= p.solde;
            }
    garderCompteEcart();
    Q_EMIT change();
}

// Empties what belongs to one payment and keeps what tends to serve for the next: mode, dates and
// bank. m_message is left alone too. Both tasks are cancelled first so that an answer still on its
// way cannot refill the form.
void SaisieReglements::effacer()
{
    m_tacheRecherche.annuler();
    m_tachePieces.annuler();
    m_rechercheEnCours = false;
    m_chargementPieces = false;
    m_tiers.reset();
    sansPieces();
    m_coches.clear();
    m_recherche.clear();
    for (QString *champ : {&m_f.montant, &m_f.frais, &m_f.numero, &m_f.payeur, &m_f.banqueClient,
                           &m_f.departement, &m_f.remise})
        champ->clear();
    m_f.encaisser = false;
    m_f.solder = false;
    m_erreur.reset();
    garderCompteEcart();
    Q_EMIT efface();
    Q_EMIT change();
}

QCoro::Task<> SaisieReglements::chargerListes()
{
    if (societe() <= 0)
        co_return;
    // The token identifies this run. Together with the QPointer it is tested after the wait: the
    // pointer first, because no member may be read once the object is destroyed.
    const TacheCle::Jeton jeton = m_tacheListes.demarrer();
    QPointer<SaisieReglements> moi(this);
    try {
        QCoro::Task<Listes> tache = appeler<Listes>(u"listes"_s, {}, origine().valeur(), m_achats);
        const Listes l = co_await std::move(tache);
        if (!moi || !jeton)
            co_return;
        m_listes = l;
        m_auto = l.autoSaisie;
        // A bank already chosen is kept when the lists arrive; only an empty field receives the
        // first one.
        if (m_f.banque.isEmpty())
            m_f.banque = l.banques.isEmpty() ? QString() : l.banques.first().libelle;
        garderCompteEcart();
        Q_EMIT change();
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        const auto e = std::current_exception();
        setErreur(Alerte::messageEchecOu(e, u"Listes non lues"_s));
    }
}

// Tries the list service first, then the stored copy. The second read sits after the catch block
// because C++ does not allow co_await inside a handler. If nothing is stored, the result is an
// empty table, so a caller cannot tell an empty list from one that could not be read.
QCoro::Task<TableLignes> SaisieReglements::lignesListe(qint64 s, QString onglet)
{
    bool echec = false;
    try {
        QCoro::Task<ListeSnapshot> tache = ListeService::shared().charger(s, onglet, false);
        const ListeSnapshot snapshot = co_await std::move(tache);
        co_return snapshot.lignes;
    } catch (...) {
        echec = true;
    }
    Q_UNUSED(echec);
    // The network may be down: the list as last stored still finds the piece.
    QCoro::Task<std::optional<ListeSnapshot>> lecture =
        CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(s, onglet));
    const std::optional<ListeSnapshot> stocke = co_await std::move(lecture);
    co_return stocke ? stocke->lignes : TableLignes();
}

void SaisieReglements::ajouterTiers(const TableLignes &lignes, const QString &colonne,
                                    QSet<qint64> &ids)
{
    const int c = lignes.colonne(colonne);
    if (c < 0)
        return;
    // Tens of thousands of rows name a few thousand tiers: ids below a bound are marked in a
    // bit set first, so that the set hashes each tiers once rather than once per row.
    constexpr qint64 borne = qint64(1) << 24;
    std::vector<quint64> vus;
    for (qsizetype i = 0; i < lignes.taille(); ++i) {
        const TableLignes::Cellule *cellule = lignes.cellule(i, c);
        if (!cellule || cellule->cas != TableLignes::Cas::nombre)
            continue;
        const double nombre = cellule->nombre;
        // Written as a negated range so that NaN, for which every comparison is false, also takes
        // this branch and never reaches the integer cast below. A value such as 0.5 truncates to 0
        // and is not added.
        if (!(nombre >= 1 && nombre < double(borne))) {
            const auto id = DecodageJson::entier64(std::trunc(nombre));
            if (id && *id > 0)
                ids.insert(*id);
            continue;
        }
        const auto id = qint64(nombre); // truncated, as std::trunc does for positives
        // Each word holds 64 ids: id 130 goes to word 2 (130 >> 6), bit 2 (130 & 63), and is read
        // back below as 2 * 64 + 2.
        const auto mot = std::size_t(id >> 6);
        // Growing by half the current size on top of what is needed keeps rising ids from causing
        // a reallocation at every new word.
        if (mot >= vus.size())
            vus.resize(mot + 1 + vus.size() / 2);
        vus[mot] |= quint64(1) << (id & 63);
    }
    qsizetype marques = 0;
    for (const quint64 bits : vus)
        marques += std::popcount(bits);
    // An upper bound: ids already in the set from an earlier tab are counted again here.
    ids.reserve(ids.size() + marques);
    for (std::size_t mot = 0; mot < vus.size(); ++mot)
        for (quint64 bits = vus[mot]; bits != 0; bits &= bits - 1)
            ids.insert(qint64(mot * 64) + std::countr_zero(bits));
}

// Returns the first row whose number equals the text, ignoring case; a partial number does not
// match. For purchases a row must also carry 8 in the Type column, so without that column nothing
// is found.
std::optional<qsizetype> SaisieReglements::trouverNumero(const TableLignes &lignes,
                                                         const QString &numero, bool achats)
{
    const int c = lignes.colonne(u"Numéro");
    if (c < 0)
        return std::nullopt;
    const int type = lignes.colonne(u"Type");
    for (qsizetype i = 0; i < lignes.taille(); ++i) {
        if (achats) {
            const TableLignes::Cellule *t = type < 0 ? nullptr : lignes.cellule(i, type);
            if (!t || t->cas != TableLignes::Cas::nombre || t->nombre != 8)
                continue;
        }
        if (lignes.texte(i, c).compare(numero, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

// The order matters: chercherPiece stops at the first tab with a match, so a number used by both
// an invoice and an order gives the invoice. The prefixes must match the keys built in
// chargerPieces, or the piece found could not be ticked.
QList<SaisieReglements::Onglet> SaisieReglements::ongletsRecherche(bool achats)
{
    if (achats)
        return {{u"Achats"_s, u"Id Fournisseur"_s, QString()}};
    return {{u"Factures"_s, u"Id Client"_s, u"F"_s}, {u"Commandes"_s, u"Id Client"_s, u"C"_s}};
}

QCoro::Task<> SaisieReglements::chargerTiersActifs()
{
    const qint64 s = societe();
    if (s <= 0)
        co_return;
    const TacheCle::Jeton jeton = m_tacheTiers.demarrer();
    QPointer<SaisieReglements> moi(this);
    // Ids are gathered locally over all the tabs and installed in one go, so an interrupted run
    // leaves the earlier set whole.
    QSet<qint64> ids;
    for (const Onglet &o : ongletsRecherche(m_achats)) {
        QCoro::Task<TableLignes> tache = lignesListe(s, o.nom);
        const TableLignes lignes = co_await std::move(tache);
        if (!moi || !jeton)
            co_return;
        ajouterTiers(lignes, o.colonneTiers, ids);
    }
    m_idsTiers = ids;
    // The new version makes tiersProposes rebuild its cached list even though the directory itself
    // has not changed.
    ++m_versionIdsTiers;
    Q_EMIT change();
}

QCoro::Task<> SaisieReglements::chargerPieces()
{
    if (!m_tiers)
        co_return;
    // Copied before the first suspension, because m_tiers may be replaced or emptied while the
    // request runs.
    const qint64 tiers = m_tiers->id;
    const QString nom = m_tiers->nom;
    const TacheCle::Jeton jeton = m_tachePieces.demarrer();
    m_chargementPieces = true;
    chargementCommence(tiers);
    QPointer<SaisieReglements> moi(this);
    Formulaire champs;
    champs.insert(u"tiers"_s, QString::number(tiers));
    try {
        QCoro::Task<Pieces> tache =
            appeler<Pieces>(u"pieces"_s, champs, origine().valeur(), m_achats);
        const Pieces p = co_await std::move(tache);
        // A newer choice, a company switch or a newer load owns the window now.
        if (!moi || !jeton)
            co_return;
        m_chargementPieces = false;
        if (!m_tiers || m_tiers->id != tiers) {
            Q_EMIT change();
            co_return;
        }
        PiecesTiers installees{p.factures, p.commandes, p.credit};
        // Invoices and orders are numbered separately, so id 42 may exist in both; the keys "F42"
        // and "C42" keep them apart in m_coches and in the ids sent. Purchase invoices use the
        // bare id.
        for (Piece &f : installees.factures)
            f.cle = (m_achats ? QString() : u"F"_s) + QString::number(f.id);
        for (Piece &c : installees.commandes)
            c.cle = u"C"_s + QString::number(c.id);
        // The tiers' usual mode is applied only if the lists are loaded and offer it; otherwise
        // the current mode stays, so the form never takes a mode the list does not contain.
        if (!p.mode.isEmpty() && m_listes && m_listes->modes.contains(p.mode))
            m_f.mode = p.mode;
        if (!m_achats) {
            m_f.payeur.clear();
            m_f.banqueClient = p.banque;
            m_f.departement = p.departement;
        }
        // Installed after the keys are set, since ticks and totals find pieces by key.
        installer(tiers, nom, installees);
        garderCompteEcart();
        Q_EMIT change();
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        m_chargementPieces = false;
        // The error is shown only if this load is still the current one; a superseded load ends
        // silently above.
        chargementEchoue();
        const auto e = std::current_exception();
        setErreur(Alerte::messageEchecOu(e, u"Pièces non lues"_s));
    }
}

// Looks in the directory as it stands, then synchronises up to twice, first with false and then
// with true, looking again after each step. It ends with nullopt if the contact is still missing
// or if this object or the directory disappears meanwhile.
QCoro::Task<std::optional<Contact>> SaisieReglements::contactDuRepertoire(qint64 id)
{
    QPointer<RepertoireViewModel> repertoire = m_repertoire;
    // Captures a guarded pointer and the id, not `this`, so it can be called after a wait without
    // relying on this object.
    const auto chercher = [repertoire, id]() -> std::optional<Contact> {
        if (!repertoire || !repertoire->snapshot())
            return std::nullopt;
        for (const Contact &c : repertoire->snapshot()->contacts)
            if (c.id == id)
                return c;
        return std::nullopt;
    };
    if (auto c = chercher())
        co_return c;
    if (!repertoire)
        co_return std::nullopt;
    QPointer<SaisieReglements> moi(this);
    for (const bool complet : {false, true}) {
        // A synchronisation already running would make this one return at once, before the
        // contact arrives: wait for it first.
        while (repertoire && repertoire->isSyncing()) {
            auto fin = qCoro(repertoire.data(), &RepertoireViewModel::isSyncingChange,
                             std::chrono::seconds(30));
            // An empty result means that 30 seconds passed without the signal; the wait is then
            // given up and the synchronisation is requested anyway.
            if (!co_await std::move(fin))
                break;
        }
        if (!moi || !repertoire)
            co_return std::nullopt;
        if (auto c = chercher())
            co_return c;
        QCoro::Task<> synchro = repertoire->synchroniser(complet);
        co_await std::move(synchro);
        if (!moi)
            co_return std::nullopt;
        if (auto c = chercher())
            co_return c;
    }
    co_return std::nullopt;
}

// Finds the row by number, then its tiers, loads that tiers' pieces and ticks the one looked for.
// Each wait is followed by the same check, because choosing a tiers, clearing the form or starting
// another search takes over from this one.
QCoro::Task<> SaisieReglements::chercherPiece(QString texte)
{
    const QString t = sansBlancsAutour(texte);
    const qint64 s = societe();
    if (t.isEmpty() || s <= 0 || !origine().autoriser())
        co_return;
    retirerTiersInterne();
    // An older load of pieces must not finish into the form that was just emptied.
    m_tachePieces.annuler();
    m_chargementPieces = false;
    const TacheCle::Jeton jeton = m_tacheRecherche.demarrer();
    m_rechercheEnCours = true;
    Q_EMIT change();
    QPointer<SaisieReglements> moi(this);
    std::optional<qint64> tiersId;
    QString cle;
    for (const Onglet &o : ongletsRecherche(m_achats)) {
        QCoro::Task<TableLignes> tache = lignesListe(s, o.nom);
        const TableLignes lignes = co_await std::move(tache);
        if (!moi || !jeton)
            co_return;
        if (const auto i = trouverNumero(lignes, t, m_achats)) {
            const int c = lignes.colonne(o.colonneTiers);
            const TableLignes::Cellule *cellule = c < 0 ? nullptr : lignes.cellule(*i, c);
            // Two different failures are kept apart: an empty tiersId means that no row has this
            // number, while 0 means that the row exists but names no usable tiers. The second goes
            // on to the directory lookup and ends with the message about the tiers not found.
            tiersId = cellule && cellule->cas == TableLignes::Cas::nombre
                          ? DecodageJson::entier64(std::trunc(cellule->nombre)).value_or(0)
                          : 0;
            cle = o.prefixe + QString::number(lignes.id(*i));
            break;
        }
    }
    m_rechercheEnCours = false;
    if (!tiersId) {
        setErreur(u"Aucune "_s + (m_achats ? u"facture d'achat"_s : u"facture ni commande"_s) +
                  u" n° "_s + t + u'.');
        co_return;
    }
    m_rechercheEnCours = true;
    QCoro::Task<std::optional<Contact>> recherche = contactDuRepertoire(*tiersId);
    const std::optional<Contact> contact = co_await std::move(recherche);
    if (!moi || !jeton)
        co_return;
    m_rechercheEnCours = false;
    // The tiers was read from the session's directory: another company's once it left.
    if (!origine().valide()) {
        Q_EMIT change();
        co_return;
    }
    if (!contact) {
        setErreur((m_achats ? u"Fournisseur"_s : u"Client"_s) + u" de la pièce n° "_s + t +
                  u" introuvable dans le Répertoire."_s);
        co_return;
    }
    if (!m_tiers || m_tiers->id != contact->id) {
        m_tiers = contact;
        m_coches.clear();
        m_f.montant.clear();
        m_f.numero.clear();
        Q_EMIT change();
        // Awaited rather than detached, because the piece can be ticked only once the keys are
        // installed.
        co_await chargerPieces();
        if (!moi || !jeton)
            co_return;
    }
    // Stops here when the load failed or was overtaken, keeping whatever error chargerPieces has
    // set.
    if (!piecesCourantes())
        co_return;
    bool trouvee = false;
    for (const QList<Piece> *liste : {&factures(), &commandes()})
        for (const Piece &p : *liste)
            trouvee = trouvee || p.cle == cle;
    // The lists hold what the server returned for this tiers, so a number found in the tabs can be
    // missing from them; this is then reported as a piece with nothing left to pay.
    if (trouvee) {
        m_coches.insert(cle);
        if (!m_auto)
            montantDesCoches();
        garderCompteEcart();
    } else if (!m_erreur) {
        m_message = u"La pièce n° "_s + t + u" de "_s + contact->nom +
                    u" n'a plus de solde à régler."_s;
    }
    Q_EMIT change();
}

QString SaisieReglements::texteRemise(const std::optional<QString> &remise)
{
    if (!remise || remise->isEmpty())
        return u"."_s;
    return u" (remise "_s + *remise + u")."_s;
}

// Returns either the fields to send or the message that explains the refusal, stopping at the
// first problem. It changes nothing in the form.
std::variant<Formulaire, QString> SaisieReglements::champsEnregistrement(bool fusionner) const
{
    if (m_f.mode.isEmpty())
        return u"Choisissez le mode de réglement."_s;
    const FormatMonnaie fm = format();
    const auto montant = LectureSaisie::montant(fm, m_f.montant);
    if (!montant)
        return u"Montant : nombre illisible."_s;
    // A zero amount is accepted only for a client, with ticks whose balances cancel out, such as
    // an invoice of 100 and a credit of -100.
    if (*montant == 0 && (m_achats || m_coches.isEmpty() || totalCoche() != 0))
        return u"Indiquez le montant du réglement."_s;
    // Suppliers have no fees field, so a fixed 0 passes the check and is not sent.
    const auto frais = m_achats ? std::optional<double>(0) : LectureSaisie::montant(fm, m_f.frais);
    if (!frais)
        return u"Frais : nombre illisible."_s;
    // A bank is required for each supplier payment, but for a client only when the payment is
    // cashed at once.
    const bool avecBanque = m_achats || m_f.encaisser;
    if (avecBanque && m_f.banque.isEmpty())
        return u"Sélectionnez une banque."_s;
    const double e = ecart();
    if (m_f.solder && e != 0 && m_f.compteEcart.isEmpty())
        return u"Choisissez le compte d'écart."_s;

    // Built from the lists and not from the set, which gives a stable order such as "F42,C7" and
    // leaves out ticks whose piece is no longer listed.
    QStringList ids;
    for (const QList<Piece> *liste : {&factures(), &commandes()})
        for (const Piece &p : *liste)
            if (m_coches.contains(p.cle))
                ids.append(p.cle);
    Formulaire f;
    f.insert(u"tiers"_s, QString::number(m_tiers ? m_tiers->id : 0));
    f.insert(u"date"_s, texteDateFrancaise(m_f.date));
    f.insert(u"montant"_s, fm.nombreSaisie(*montant));
    f.insert(u"mode"_s, m_f.mode);
    f.insert(u"numero"_s, m_f.numero);
    f.insert(u"ids"_s, ids.join(u','));
    // The account is sent only when the box is ticked and there is a gap. With 100 ticked and 98
    // entered, the gap of 2 goes to the chosen account; with equal amounts the field is empty even
    // if the box is ticked.
    f.insert(u"solder"_s, m_f.solder && e != 0 ? m_f.compteEcart : QString());
    f.insert(u"banqueCompte"_s, avecBanque ? m_f.banque : QString());
    if (!m_achats) {
        f.insert(u"frais"_s, fm.nombreSaisie(*frais));
        f.insert(u"payeur"_s, m_f.payeur);
        f.insert(u"banque"_s, m_f.banqueClient);
        f.insert(u"departement"_s, m_f.departement);
        if (m_f.encaisser) {
            f.insert(u"encaisser"_s, u"1"_s);
            f.insert(u"dateBanque"_s, texteDateFrancaise(m_f.dateBanque));
            f.insert(u"remise"_s, m_f.remise);
        }
        if (fusionner)
            f.insert(u"fusionner"_s, u"1"_s);
    }
    return f;
}

QCoro::Task<> SaisieReglements::enregistrer(bool fusionner)
{
    if (!m_tiers || !enregistrable())
        co_return;
    m_erreur.reset();
    m_message.reset();
    const auto champs = champsEnregistrement(fusionner);
    if (const auto *refus = std::get_if<QString>(&champs)) {
        setErreur(*refus);
        co_return;
    }
    // The payment as it is now: a merge asked back sends this same payment again.
    const std::optional<FicheEnCours::Prise> prise = commencer();
    if (!prise) {
        Q_EMIT change();
        co_return;
    }
    // Kept for the final message, because effacer() resets m_tiers before that message is built.
    const QString nom = m_tiers->nom;
    QPointer<SaisieReglements> moi(this);
    QCoro::Task<EnvoiFusion<Reponse>> envoi = envoyerAvecFusion<Reponse>(
        [origine = prise->origine, achats = m_achats](Formulaire f) {
            // A supplier payment never carries the merge flag, even sent again.
            if (achats)
                f.remove(u"fusionner"_s);
            // Works on the captured origin and kind, not on `this`, so the request does not depend
            // on the window staying open.
            return appeler<Reponse>(u"enregistrer"_s, f, origine, achats);
        },
        std::get<Formulaire>(champs), m_env.confirmerFusion, u"Enregistrement impossible"_s);
    const EnvoiFusion<Reponse> issue = co_await std::move(envoi);
    if (!moi)
        co_return;
    // A failure, a refusal, or a merge declined (which leaves no message).
    if (!issue.reponse || !issue.reponse->ok.value_or(false)) {
        // The form and its ticks are left as they are, so the user can correct the entry and save
        // again.
        m_erreur = issue.reponse ? issue.reponse->erreur.value_or(u"Enregistrement impossible"_s)
                                 : issue.echec;
        co_return;
    }
    prise->occupation.liberer();
    // The form empties for the next payment, unless another tiers was taken up meanwhile.
    if (toujours(*prise, false))
        effacer();
    // Set after effacer(), and from the saved name, so the confirmation stays visible over the
    // emptied form.
    m_message = u"Réglement de "_s + nom + u" enregistré"_s + texteRemise(issue.reponse->remise);
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    Q_EMIT change();
}

#include "moc_SaisieReglements.cpp"
