/*
 * Holds the deposit being prepared and talks to the server about it: charger reads the payments,
 * encaisser sends the ticked ones, imprimerBordereau fetches and opens the slip. The editable
 * values live in a Depot changed through modifier, while the list, filters and messages are
 * members beside it; the window redraws on change. A successful deposit clears the ticks and the
 * reference, prints if wanted, then reloads. These three coroutines hold a QPointer to the state
 * and test it after a wait before touching members, because the state may be destroyed meanwhile.
 */
#include "reglements/EtatEncaissement.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "impression/FusionPDF.h"
#include "impression/ImpressionService.h"
#include "reglements/EnvoiFusion.h"
#include "reglements/TexteDate.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "AppelAction.h"
#include "ColonneEtat.h"
#include "DecodageJson.h"
#include "DecodageStrict.h"
#include "EtatService.h"
#include "FiltreEtat.h"
#include "LectureNombre.h"
#include "ModeleService.h"
#include "TacheDetachee.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QUuid>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace DecodageStrict;

namespace {

// Strict on purpose of its callers' rule: one element that is no string throws, so ["2023", 2024]
// is refused instead of being shortened to one year.
QStringList textes(const QJsonObject &o, QLatin1String cle)
{
    QStringList r;
    for (const QJsonValue &v : tableau(o, cle)) {
        if (!v.isString())
            throw ErreurDecodage(u"texte attendu"_s);
        r.append(v.toString());
    }
    return r;
}

QString nouvelId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Both texts are compared exactly with the tables and names of models and stored reports, so a
// change of spelling or accent here stops them from being found.
const QString tableReglements = u"Réglements"_s;
const QString nomBordereau = u"Remise de banque"_s;

} // namespace

// All or nothing: a decoding error in one payment, bank or text gives nullopt, so a shortened list
// is not taken for the full one.
std::optional<EtatEncaissement::Liste> EtatEncaissement::Liste::depuisJSON(const QJsonValue &json)
{
    try {
        const QJsonObject o = objet(json);
        Liste l;
        for (const QJsonValue &v : tableau(o, "reglements"_L1)) {
            const QJsonObject r = objet(v);
            // The braces fill the fields by position. Most are texts, so swapping two of them
            // would still compile and show values in the wrong columns.
            l.reglements.append({entier64(r, "id"_L1), texte(r, "date"_L1), nombre(r, "montant"_L1),
                                 texte(r, "banque"_L1), texte(r, "departement"_L1),
                                 texte(r, "numero"_L1), texte(r, "payeur"_L1),
                                 texte(r, "client"_L1), texte(r, "pieces"_L1), texte(r, "mode"_L1)});
        }
        l.modes = textes(o, "modes"_L1);
        for (const QJsonValue &v : tableau(o, "banques"_L1)) {
            const QJsonObject c = objet(v);
            l.banques.append({texte(c, "compte"_L1), texte(c, "libelle"_L1)});
        }
        l.annees = textes(o, "annees"_L1);
        l.remises = textes(o, "remises"_L1);
        l.remise = texte(o, "remise"_L1);
        return l;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

// The fields are optional, and absent and null mean the same. A value of the wrong type refuses
// the whole reply. A reply without "ok" does decode, but encaisser then treats it as a refusal.
std::optional<EtatEncaissement::Reponse> EtatEncaissement::Reponse::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    try {
        Reponse r;
        const QJsonValue ok = o.value("ok"_L1);
        if (!ok.isUndefined() && !ok.isNull()) {
            if (!ok.isBool())
                return std::nullopt;
            r.ok = ok.toBool();
        }
        r.erreur = texteFacultatif(o, "erreur"_L1);
        r.confirmer = texteFacultatif(o, "confirmer"_L1);
        r.remise = texteFacultatif(o, "remise"_L1);
        const QJsonValue n = o.value("nombre"_L1);
        if (!n.isUndefined() && !n.isNull()) {
            // A "nombre" that is present but cannot be read as a 64-bit integer refuses the reply,
            // instead of passing for an absent count.
            r.nombre = DecodageJson::entier64(n);
            if (!r.nombre)
                return std::nullopt;
        }
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

// The base is initialised before m_env, so environnement.auth is read before the environment is
// moved from.
EtatEncaissement::EtatEncaissement(Environnement environnement, QObject *parent)
    : FicheEnCoursDe<DepotEncaissement>(*OrigineFiche::ouverte(environnement.auth), parent),
      m_env(std::move(environnement))
{
    // As a child of the state, the origin is deleted with it.
    origine().setParent(this);
    if (!m_env.ouvrir)
        m_env.ouvrir = [](const QByteArray &pdf, const QString &dossier, const QString &nom) {
            return ImpressionService::ouvrirPDF(pdf, dossier, nom);
        };
    connect(&origine(), &OrigineFiche::validiteChange, this, &EtatEncaissement::validiteChangee);
}

qint64 EtatEncaissement::societe() const
{
    return origine().societe();
}

// Ticks name payments of the window's company: they go as soon as the session leaves it, so
// that nothing ticked then is deposited later without being seen again.
void EtatEncaissement::validiteChangee(bool valide)
{
    // The ticks were dropped when the origin stopped being valid, so the list read on return
    // starts without them.
    if (valide) {
        recharger();
        return;
    }
    modifier([](Depot &d) { d.coches.clear(); });
}

FormatMonnaie EtatEncaissement::format() const
{
    // Without a session object the amounts take the default format, so callers need no null test.
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

QString EtatEncaissement::cleChargement() const
{
    return QString::number(societe()) + u'-' + m_mode + u'-' + m_annee + u'-' +
           texteDateFrancaise(date());
}

void EtatEncaissement::recharger()
{
    lancerDetache(charger());
}

void EtatEncaissement::setDate(QDate date)
{
    // An unchanged date returns before the reload; a new one is sent to the server with the next
    // load, as the list is requested for that date.
    if (date == this->date())
        return;
    modifier([&](Depot &d) { d.date = date; });
    recharger();
}

void EtatEncaissement::setMode(const QString &mode)
{
    if (mode == m_mode)
        return;
    // Mode and year choose which payments are listed and are not part of the deposit, so they are
    // plain members and not changed through modifier.
    m_mode = mode;
    Q_EMIT change();
    recharger();
}

void EtatEncaissement::setAnnee(const QString &annee)
{
    if (annee == m_annee)
        return;
    m_annee = annee;
    Q_EMIT change();
    recharger();
}

void EtatEncaissement::setRecherche(const QString &recherche)
{
    // The search is applied locally by lignesFiltrees, so no request is made while typing.
    m_recherche = recherche;
    Q_EMIT change();
}

void EtatEncaissement::setBanque(const QString &banque)
{
    // The bank is a value of the deposit and not a criterion of the list request, hence no reload.
    modifier([&](Depot &d) { d.banque = banque; });
}

void EtatEncaissement::taperRemise(const QString &remise)
{
    // A typed reference stops being automatic, so the next load keeps it. If the field is emptied,
    // that load fills in the server's proposal again.
    modifier([&](Depot &d) {
        d.remise = remise;
        d.remiseAuto = false;
    });
}

void EtatEncaissement::setImprimer(bool imprimer)
{
    m_imprimer = imprimer;
    Q_EMIT change();
}

void EtatEncaissement::setAncienne(const QString &ancienne)
{
    m_ancienne = ancienne;
    Q_EMIT change();
}

void EtatEncaissement::cocher(qint64 id, bool coche)
{
    modifier([&](Depot &d) {
        if (coche)
            d.coches.insert(id);
        else
            d.coches.remove(id);
    });
}

void EtatEncaissement::cocherTout(bool coche)
{
    // Acts on the rows that pass the search and leaves the other ticks alone: with 3 payments
    // ticked and a search showing 2 others, ticking all gives 5.
    const QList<Reglement> lignes = lignesFiltrees();
    modifier([&](Depot &d) {
        for (const Reglement &r : lignes) {
            if (coche)
                d.coches.insert(r.id);
            else
                d.coches.remove(r.id);
        }
    });
}

bool EtatEncaissement::toutCoche() const
{
    const QList<Reglement> lignes = lignesFiltrees();
    // With no rows the loop would answer true, and the "Tout cocher" box would be ticked over an
    // empty table.
    if (lignes.isEmpty())
        return false;
    for (const Reglement &r : lignes)
        if (!coches().contains(r.id))
            return false;
    return true;
}

// The rows shown, in the order of the server's list. The table, its total and "Tout cocher" all go
// through here, so they agree on what is visible.
QList<EtatEncaissement::Reglement> EtatEncaissement::lignesFiltrees() const
{
    if (!m_liste)
        return {};
    QString t = m_recherche;
    // Trims spaces and tabs at both ends but stops at a line break, which trimmed() would remove
    // too.
    while (!t.isEmpty() && t.front().isSpace() && t.front() != u'\n' && t.front() != u'\r')
        t.remove(0, 1);
    while (!t.isEmpty() && t.back().isSpace() && t.back() != u'\n' && t.back() != u'\r')
        t.chop(1);
    if (t.isEmpty())
        return m_liste->reglements;
    // A search that is no amount gives 0, and 0 switches the comparison of amounts off below.
    const double montant = format().montant(t).value_or(0);
    QList<Reglement> r;
    for (const Reglement &l : m_liste->reglements) {
        const bool texte = l.client.contains(t, Qt::CaseInsensitive) ||
                           l.numero.contains(t, Qt::CaseInsensitive) ||
                           l.pieces.contains(t, Qt::CaseInsensitive) ||
                           l.payeur.contains(t, Qt::CaseInsensitive) ||
                           l.date.contains(t, Qt::CaseInsensitive);
        // Amounts match within 1 on either side, bounds included: a search read as 150 finds 149,
        // 150.75 and 151, but not 151.50.
        if (texte || (montant != 0 && std::abs(l.montant - montant) <= 1))
            r.append(l);
    }
    return r;
}

// Adds over the whole list and not the filtered rows, because ticked payments hidden by the search
// are deposited too.
double EtatEncaissement::totalCoche() const
{
    double total = 0;
    if (m_liste)
        for (const Reglement &r : m_liste->reglements)
            if (coches().contains(r.id))
                total += r.montant;
    return total;
}

double EtatEncaissement::totalFiltre() const
{
    double total = 0;
    for (const Reglement &r : lignesFiltrees())
        total += r.montant;
    return total;
}

QString EtatEncaissement::texteNombre() const
{
    // Ticks are counted against the whole list, whatever the search shows: 3 ticks among 12
    // payments give "3 sur 12 réglements à encaisser".
    return QString::number(coches().size()) + u" sur "_s +
           QString::number(m_liste ? m_liste->reglements.size() : 0) + u" réglements à encaisser"_s;
}

bool EtatEncaissement::depotPossible() const
{
    // A running load blocks the deposit, since its result can remove ticks and replace the bank or
    // the reference.
    return !m_chargementEnCours && disponible() && !coches().isEmpty() && !remise().isEmpty() &&
           !banque().isEmpty();
}

// Reads the list for the current filters, then fits the deposit to it: ticks, bank and reference
// are kept where they still hold and replaced otherwise.
QCoro::Task<> EtatEncaissement::charger()
{
    // Without a company there is nothing to ask for, and the loading flag is not raised.
    const qint64 s = societe();
    if (s <= 0)
        co_return;
    // A newer key (company, mode, year, date) replaces the running load.
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    m_chargementEnCours = true;
    Q_EMIT change();
    QPointer<EtatEncaissement> moi(this);
    Formulaire champs;
    champs.insert(u"mode"_s, m_mode);
    champs.insert(u"annee"_s, m_annee);
    champs.insert(u"date"_s, texteDateFrancaise(date()));
    const Origine origine = this->origine().valeur();
    try {
        QCoro::Task<Liste> tache =
            appelAction<Liste>(APIEndpoint::encaissement(), origine, u"liste"_s, champs);
        const Liste l = co_await std::move(tache);
        // A load that has been replaced leaves everything as it is, the loading flag included:
        // that flag now belongs to the newer load.
        if (!moi || !jeton)
            co_return;
        m_liste = l;
        // The deposit is taken after the wait, so what the user changed during the load is kept.
        Depot d = depot();
        QSet<qint64> ids;
        for (const Reglement &r : l.reglements)
            ids.insert(r.id);
        // Ticks on payments that left the list are dropped: {4, 7, 9} against a list of 7, 9 and
        // 12 leaves {7, 9}. Otherwise they would still be counted and would keep the deposit
        // button enabled with no id to send.
        d.coches.intersect(ids);
        bool connue = false;
        for (const Compte &c : l.banques)
            connue = connue || c.libelle == d.banque;
        // The chosen bank stays while the list still offers its label; otherwise the first one is
        // taken. With no bank at all the value is empty, which depotPossible refuses.
        if (d.banque.isEmpty() || !connue)
            d.banque = l.banques.isEmpty() ? QString() : l.banques.first().libelle;
        // A typed reference survives a reload; an automatic or empty one takes the server's
        // proposal and is automatic from then on.
        if (d.remiseAuto || d.remise.isEmpty()) {
            d.remise = l.remise;
            d.remiseAuto = true;
        }
        // m_message is left alone, so the confirmation of a deposit is still shown after the
        // reload that follows it.
        m_erreur.reset();
        m_chargementEnCours = false;
        installer(0, QString(), d);
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        const auto e = std::current_exception();
        // m_liste is not touched: after a failed load the previous list stays beside the error.
        m_erreur = Alerte::messageEchecOu(e, u"Réglements non lus"_s);
        m_chargementEnCours = false;
        Q_EMIT change();
    }
}

Formulaire EtatEncaissement::champsEncaisser(const Depot &depot, bool fusionner) const
{
    // The ids follow the order of the list, as a QSet has none to rely on: with 12, 15 and 18
    // listed and 18 and 12 ticked, the field is "12,18". The search plays no part.
    QStringList ids;
    if (m_liste)
        for (const Reglement &r : m_liste->reglements)
            if (depot.coches.contains(r.id))
                ids.append(QString::number(r.id));
    Formulaire f;
    f.insert(u"ids"_s, ids.join(u','));
    f.insert(u"date"_s, texteDateFrancaise(depot.date));
    f.insert(u"remise"_s, depot.remise);
    f.insert(u"banque"_s, depot.banque);
    if (fusionner)
        f.insert(u"fusionner"_s, u"1"_s);
    return f;
}

// Sends a snapshot of the deposit, with the merge question handled by envoyerAvecFusion. If
// prendre gives no snapshot, nothing is sent and the messages stay.
QCoro::Task<> EtatEncaissement::encaisser(bool fusionner)
{
    const std::optional<Instantane> instantane = prendre();
    if (!instantane)
        co_return;
    m_erreur.reset();
    m_message.reset();
    // The deposit as it is now: a merge asked back sends this same deposit again.
    const Formulaire champs = champsEncaisser(instantane->valeurs, fusionner);
    // The number sent, used if the reply gives no count. Empty parts are skipped because splitting
    // an empty text would otherwise count as one.
    const qsizetype envoyes = champs.value(u"ids"_s).split(u',', Qt::SkipEmptyParts).size();
    const QString remiseEnvoyee = instantane->valeurs.remise;
    // The print choice is fixed at the time of sending; changing the box during the wait has no
    // effect on this deposit.
    const bool imprimer = m_imprimer;
    Q_EMIT change();
    QPointer<EtatEncaissement> moi(this);
    // The sender captures the origin by value and not this object, so a second send after the
    // merge question goes out for the same origin and does not depend on the state still existing.
    QCoro::Task<EnvoiFusion<Reponse>> envoi = envoyerAvecFusion<Reponse>(
        [origine = instantane->prise.origine](Formulaire f) {
            return appelAction<Reponse>(APIEndpoint::encaissement(), origine, u"encaisser"_s, f);
        },
        champs, m_env.confirmerFusion, u"Remise impossible"_s);
    const EnvoiFusion<Reponse> issue = co_await std::move(envoi);
    if (!moi)
        co_return;
    // A failure, a refusal, or a merge declined (which leaves no message).
    if (!issue.reponse || !issue.reponse->ok.value_or(false)) {
        // With a reply, the server's own text is preferred to the general one; without a reply,
        // the failure of the send is shown. The ticks and the reference stay, so the user can try
        // again.
        m_erreur =
            issue.reponse ? issue.reponse->erreur.value_or(u"Remise impossible"_s) : issue.echec;
        co_return;
    }
    const Reponse &reponse = *issue.reponse;
    // The server's count and reference win over those sent, which serve when the reply leaves them
    // out.
    const qint64 n = reponse.nombre.value_or(envoyes);
    const QString r = reponse.remise.value_or(remiseEnvoyee);
    m_message = QString::number(n) + u" réglement(s) remis en banque, remise "_s + r + u'.';
    // Marking the emptied reference as automatic lets the reload below install the server's next
    // proposal.
    modifier([](Depot &d) {
        d.coches.clear();
        d.remiseAuto = true;
        d.remise.clear();
    });
    // The slip and the reload are actions of their own.
    instantane->prise.occupation.liberer();
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    if (imprimer) {
        co_await imprimerBordereau(r);
        if (!moi)
            co_return;
    }
    co_await charger();
}

// The built-in layout of the slip, used by bordereau as its last resort. The footer puts "Total"
// under the date and the sum under the amount.
EtatSpec EtatEncaissement::etatBordereau()
{
    EtatSpec e = EtatSpec::nouveau(tableReglements);
    e.nom = nomBordereau;
    e.paysage = false;
    const auto colonne = &ColonneEtat::nouvelle;
    ColonneEtat date = colonne({u"Date"_s}, u"Date"_s, u"date"_s);
    date.pied = ColonneEtat::Pied::texte;
    date.piedTexte = u"Total"_s;
    ColonneEtat montant = colonne({u"Montant"_s}, u"Montant"_s, u"nombre"_s);
    montant.pied = ColonneEtat::Pied::somme;
    e.colonnes = {date,
                  colonne({u"Mode"_s}, u"Mode"_s, u"texte"_s),
                  colonne({u"Numéro Effet"_s}, u"N° effet"_s, u"texte"_s),
                  colonne({u"Banque Client"_s}, u"Banque"_s, u"texte"_s),
                  colonne({u"Payeur"_s}, u"Payeur"_s, u"texte"_s),
                  colonne({u"Id Client"_s, u"Nom"_s}, u"Client"_s, u"texte"_s),
                  colonne({u"Pièces"_s}, u"Pièces"_s, u"texte"_s),
                  montant};
    // The sort names the column by id, so it uses the same date object that was put into the
    // columns.
    e.tris = {TriEtat{date.id, false, std::nullopt}};
    return e;
}

// Restricts a report to one deposit. The report is taken by value, so the stored one it may come
// from is not changed.
EtatSpec EtatEncaissement::etatPourRemise(EtatSpec e, const QString &remise)
{
    QString colonne;
    // An existing "Réf Remise" column is reused with its visibility as it is; one is added only if
    // the report has none, because the filter needs a column id to refer to.
    for (const ColonneEtat &c : e.colonnes)
        if (c.chemin == QStringList{u"Réf Remise"_s}) {
            colonne = c.id;
            break;
        }
    if (colonne.isEmpty()) {
        ColonneEtat c = ColonneEtat::nouvelle({u"Réf Remise"_s}, u"Remise"_s, u"texte"_s);
        c.visible = false; // filters without being printed
        e.colonnes.append(c);
        colonne = c.id;
    }
    e.filtres.append(FiltreEtat{nouvelId(), colonne, u"="_s, remise});
    return e;
}

// Reads the payment id in the first cell of the first row, whatever type it came in. As text, "1
// 234,0" becomes 1234.0 and gives 1234; no row or an empty row gives none.
std::optional<qint64> EtatEncaissement::premierId(const DonneesEtat &donnees)
{
    if (donnees.lignes.isEmpty() || donnees.lignes.first().isEmpty())
        return std::nullopt;
    const LigneBrute::Valeur v = donnees.lignes.first().first();
    std::optional<double> n;
    if (v.estNombre())
        n = v.nombre();
    else if (v.estBooleen())
        n = v.booleen() ? 1 : 0;
    else if (v.estTexte())
        n = LectureNombre::decimal(v.texte().replace(u',', u'.').remove(u' '));
    // A value that is no whole payment id in range names no payment of the deposit.
    if (!n || !std::isfinite(*n) || *n < double(std::numeric_limits<qint64>::min()) ||
        *n >= double(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    // Converting a double outside the range of qint64 is undefined, hence the test above. It
    // refuses the upper bound itself, because the largest qint64 rounds up to 2^63 as a double;
    // the lower bound, -2^63, is exact and allowed.
    return qint64(std::trunc(*n));
}

QCoro::Task<std::optional<ModeleDoc>> EtatEncaissement::modeleBordereau(qint64 s)
{
    // A model is of no use without a renderer, so the caller goes straight on to the other
    // sources.
    if (!m_env.rendu)
        co_return std::nullopt;
    co_await ModeleService::shared().charger(s, false);
    // The shared list is the last loaded company's: read only while it is this slip's.
    const QList<ModeleDoc> modeles = ModeleService::shared().societeChargee() == s
                                         ? ModeleService::shared().modeles()
                                         : QList<ModeleDoc>();
    std::optional<ModeleDoc> premier;
    // A model with the slip's name wins wherever it stands in the list; failing that, the first
    // one for the payments table is used.
    for (const ModeleDoc &m : modeles) {
        if (m.table != tableReglements)
            continue;
        if (m.nom == nomBordereau)
            co_return m;
        if (!premier)
            premier = m;
    }
    co_return premier;
}

QCoro::Task<QByteArray> EtatEncaissement::bordereauEtat(EtatSpec etat, QString remise)
{
    const EtatSpec e = etatPourRemise(etat, remise);
    QCoro::Task<DonneesEtat> tache = EtatService::shared().donnees(societe(), e, std::nullopt, 0);
    const DonneesEtat d = co_await std::move(tache);
    // Tested before the exporter, so an unknown or empty deposit is reported as such even where no
    // export is available. Both errors reach the user through imprimerBordereau.
    if (d.nombre < 1 && d.lignes.isEmpty())
        throw APIError::serveur(u"Aucun réglement pour la remise "_s + remise + u'.');
    if (!m_env.exporter)
        throw APIError::serveur(u"Bordereau depuis un état : bientôt disponible."_s);
    co_return m_env.exporter(e, d, origine().valeur().nomSociete, format(), u"Remise "_s + remise);
}

// Tries four sources in order: a document model, the stored report with the slip's name, the
// server's own PDF, then the built-in layout. Only a failed server PDF falls through to the next
// source; once a model or stored report is found, its errors go up to the caller.
QCoro::Task<QByteArray> EtatEncaissement::bordereau(QString remise)
{
    // The company is read once before the waits, so that the model, the query and the rendering
    // concern the same one.
    const qint64 s = societe();
    const std::optional<ModeleDoc> modele = co_await modeleBordereau(s);
    if (modele) {
        EtatSpec requete = EtatSpec::nouveau(tableReglements);
        // Id has to be the first column, because premierId reads the first cell.
        requete.colonnes = {ColonneEtat::nouvelle({u"Id"_s}, u"Id"_s, u"entier"_s)};
        requete = etatPourRemise(requete, remise);
        // The last column is the "Réf Remise" one that etatPourRemise has just added as hidden,
        // since this request had only Id.
        requete.colonnes.last().visible = true;
        QCoro::Task<DonneesEtat> tache = EtatService::shared().donnees(s, requete, std::nullopt, 1);
        const DonneesEtat d = co_await std::move(tache);
        const std::optional<qint64> idReglement = premierId(d);
        if (!idReglement)
            throw APIError::serveur(u"Aucun réglement pour la remise "_s + remise + u'.');
        // The model is rendered for one payment, the first found under the reference.
        QCoro::Task<QByteArray> rendu = m_env.rendu(s, *modele, *idReglement);
        co_return co_await std::move(rendu);
    }
    std::optional<EtatSpec> stocke;
    // The list this call read, not the shared one (another company's may land meanwhile).
    QList<EtatSpec> etats;
    // A list that cannot be read counts as no stored report: etats stays empty and the server's
    // slip is tried next.
    try {
        QCoro::Task<QList<EtatSpec>> liste = EtatService::shared().chargerListe(s);
        etats = co_await std::move(liste);
    } catch (...) {
    }
    for (const EtatSpec &e : std::as_const(etats))
        if (e.base == tableReglements && e.nom == nomBordereau) {
            stocke = e;
            break;
        }
    if (stocke) {
        QCoro::Task<QByteArray> tache = bordereauEtat(*stocke, remise);
        co_return co_await std::move(tache);
    }
    // co_await is not allowed inside a catch block, so the failure is noted in this flag and the
    // fallback is awaited after it.
    bool serveur = true;
    QByteArray pdf;
    try {
        Formulaire champs;
        champs.insert(u"remise"_s, remise);
        QCoro::Task<QByteArray> tache = ImpressionService::requetePDF(
            APIEndpoint::encaissement(), s, u"bordereau"_s, champs);
        pdf = co_await std::move(tache);
    } catch (...) {
        serveur = false;
    }
    if (serveur)
        co_return pdf;
    QCoro::Task<QByteArray> tache = bordereauEtat(etatBordereau(), remise);
    co_return co_await std::move(tache);
}

// Runs as an action of its own: without a Prise from commencer it ends at once, with no message.
// The Prise is a local, held until the coroutine ends.
QCoro::Task<> EtatEncaissement::imprimerBordereau(QString remise)
{
    const std::optional<Prise> prise = commencer();
    if (!prise)
        co_return;
    QPointer<EtatEncaissement> moi(this);
    std::optional<QString> echec;
    try {
        QCoro::Task<QByteArray> tache = bordereau(remise);
        const QByteArray pdf = co_await std::move(tache);
        if (!moi)
            co_return;
        // Empty bytes, or bytes without a page, are no slip: nothing is written or opened.
        const QList<QByteArray> un{pdf};
        if (pdf.isEmpty() || FusionPDF::fusionnerIci(un).pdf.isEmpty())
            echec = u"Bordereau impossible"_s;
        else
            m_env.ouvrir(pdf, tableReglements, u"Remise "_s + remise);
    } catch (...) {
        const auto e = std::current_exception();
        echec = Alerte::messageEchecOu(e, u"Bordereau impossible"_s);
    }
    // The catch block above can also be reached after the state is gone, so the error is kept in a
    // local and written to the member after this test.
    if (!moi)
        co_return;
    if (echec) {
        m_erreur = echec;
        Q_EMIT change();
    }
}

#include "moc_EtatEncaissement.cpp"
