/*
 * Holds the choices behind a grid of monthly figures and fetches what they call for. Two detached
 * coroutines use the same endpoint: one reads the month and year lists, the other the figures for
 * the current choice. The setters, the month step, a company change and a finished list reading go
 * through suivreCle, which signals the change and starts a calculation only if the key has moved.
 * Until ouvrir has run, those choices are stored and signalled but start no request. Each
 * coroutine takes a token before waiting and tests it afterwards, so an overtaken reply leaves the
 * state alone.
 */
#include "stats/TableauBordEtat.h"

#include "gestion/SuiviSession.h"
#include "session/AuthViewModel.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "AppelAction.h"
#include "RequeteDecodee.h"
#include "TacheDetachee.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

// The "calcul" reply: every member decoded on its own.
template <> struct DecodeurReponse<QMap<QString, LigneBrute::Valeur>>
{
    static std::optional<QMap<QString, LigneBrute::Valeur>> decoder(const QJsonValue &json)
    {
        // An array or a bare number fails the whole reply, while an empty object is accepted and
        // gives an empty map.
        if (!json.isObject())
            return std::nullopt;
        QMap<QString, LigneBrute::Valeur> r;
        const QJsonObject o = json.toObject();
        for (auto i = o.begin(); i != o.end(); ++i)
            r.insert(i.key(), LigneBrute::Valeur::depuisJSON(i.value()));
        return r;
    }
};

std::optional<TableauBordEtat::Listes> TableauBordEtat::Listes::depuisJSON(const QJsonValue &json)
{
    // toObject gives an empty object for any other JSON type, so the lookups can run before
    // isObject is tested.
    const QJsonObject o = json.toObject();
    const QJsonValue annees = o.value(u"annees"_s);
    const QJsonValue mois = o.value(u"mois"_s);
    const QJsonValue moisCourant = o.value(u"moisCourant"_s);
    const QJsonValue anneeCourante = o.value(u"anneeCourante"_s);
    if (!json.isObject() || !annees.isArray() || !mois.isArray() || !moisCourant.isDouble() ||
        !anneeCourante.isString())
        return std::nullopt;
    Listes l;
    for (const QJsonValue &a : annees.toArray()) {
        if (!a.isString())
            return std::nullopt;
        l.annees.append(a.toString());
    }
    for (const QJsonValue &m : mois.toArray()) {
        if (!m.isString())
            return std::nullopt;
        l.mois.append(m.toString());
    }
    // JSON numbers arrive as doubles: 3.0 becomes month 3, 3.5 is refused, and the bound keeps the
    // conversion to int in range.
    const double n = moisCourant.toDouble();
    if (n != std::floor(n) || std::abs(n) > 1e6)
        return std::nullopt;
    l.moisCourant = int(n);
    l.anneeCourante = anneeCourante.toString();
    return l;
}

const QList<TableauBordEtat::Ligne> &TableauBordEtat::lignes()
{
    // The order here is the order on screen, and the four keys follow titres. "Avoirs",
    // "Réglements" and "Encaissés" each appear twice, so the key and not the label identifies a
    // figure: avoHT belongs to the first "Avoirs", avoirsHT to the one under "Comptabilité".
    static const QList<Ligne> l{
        {u"Commandes"_s, true, {}},
        {u"En cours"_s, false, {u"comECHT"_s, u"comECTTC"_s, u"comECR"_s, u"comECS"_s}},
        {u"Converties"_s, false, {u"comCOHT"_s, u"comCOTTC"_s, u"comCOR"_s, u"comCOS"_s}},
        {u"Annulations"_s, false, {u"comANHT"_s, u"comANTTC"_s, u"comANR"_s, u"comANS"_s}},
        {u"Factures"_s, true, {}},
        {u"Etablies"_s, false, {u"facHT"_s, u"facTTC"_s, u"facR"_s, u"facS"_s}},
        {u"Avoirs"_s, false, {u"avoHT"_s, u"avoTTC"_s, u"avoR"_s, u"avoS"_s}},
        {u"Réglements"_s, true, {}},
        {u"Reçus"_s, false, {QString(), QString(), u"recus"_s, QString()}},
        {u"Encaissés"_s, false, {QString(), QString(), u"encaisses"_s, QString()}},
        {u"Comptabilité"_s, true, {}},
        {u"Ventes"_s, false, {u"ventesHT"_s, u"ventesTTC"_s, QString(), QString()}},
        {u"Avoirs"_s, false, {u"avoirsHT"_s, u"avoirsTTC"_s, QString(), QString()}},
        {u"Achats"_s, false, {u"achatsHT"_s, u"achatsTTC"_s, u"achatsR"_s, QString()}},
        {u"Réglements"_s, false, {QString(), QString(), u"cRecus"_s, QString()}},
        {u"Encaissés"_s, false, {QString(), QString(), u"cEncaisses"_s, QString()}},
        {u"Frais d'encaissement"_s, false, {QString(), QString(), u"cFrais"_s, QString()}}};
    return l;
}

QString TableauBordEtat::cellule(const QMap<QString, LigneBrute::Valeur> &v, const QString &cle,
                                 const FormatMonnaie &format)
{
    if (cle.isEmpty())
        return u"—"_s;
    return format.texte(v.value(cle).nombre(), false);
}

TableauBordEtat::TableauBordEtat(AuthViewModel *auth, QObject *parent)
    : QObject(parent), m_auth(auth)
{
    m_societe = societe();
    if (m_auth)
        connect(new SuiviSession(this), &SuiviSession::suivre, this,
                &TableauBordEtat::changerSociete);
}

qint64 TableauBordEtat::societe() const
{
    // 0 stands for no company, and both coroutines stop on it before sending a request.
    return m_auth && m_auth->societe() ? m_auth->societe()->id : 0;
}

FormatMonnaie TableauBordEtat::format() const
{
    return m_auth ? m_auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

QString TableauBordEtat::periode() const
{
    const QString du = m_v.value(u"du"_s).texte();
    // The dates come with the figures, so clearing m_v also empties this text.
    if (du.isEmpty())
        return {};
    return u"Du "_s + du + u" au "_s + m_v.value(u"au"_s).texte();
}

QString TableauBordEtat::cleCalcul() const
{
    // Company 7, March 2024, not cumulated and without a client gives "7-3-2024-false-0".
    return u"%1-%2-%3-%4-%5"_s.arg(m_societe)
        .arg(m_mois)
        .arg(m_annee, m_cumule ? u"true"_s : u"false"_s)
        .arg(m_tiers ? m_tiers->id : 0);
}

void TableauBordEtat::ouvrir()
{
    m_ouvert = true;
    // Stored before the calculation starts, so a later change signal with the same choices does
    // not start a second one. On a first opening the month is still 0: calculer returns at once,
    // and the figures are requested when the lists have set a month and a year.
    m_cle = cleCalcul();
    lancerDetache(chargerListes());
    lancerDetache(calculer());
}

void TableauBordEtat::suivreCle()
{
    // Emitted even when the key is unchanged, since a list reading may have changed only the lists
    // or the error.
    Q_EMIT change();
    if (!m_ouvert || cleCalcul() == m_cle)
        return;
    m_cle = cleCalcul();
    lancerDetache(calculer());
}

void TableauBordEtat::changerSociete()
{
    const qint64 s = societe();
    if (s == m_societe)
        return;
    // The figures, the client and the message were the old company's.
    m_societe = s;
    m_v.clear();
    m_tiers.reset();
    m_erreur.reset();
    // A cancelled calculation returns without touching this flag, so it is lowered here.
    m_enCours = false;
    m_tacheCalcul.annuler();
    if (m_ouvert)
        lancerDetache(chargerListes());
    // The key contains the new company, so an open dashboard recalculates here with the month and
    // year already chosen, and again if the new lists change them.
    suivreCle();
}

void TableauBordEtat::setMois(int mois)
{
    m_mois = mois;
    suivreCle();
}

void TableauBordEtat::setAnnee(const QString &annee)
{
    m_annee = annee;
    suivreCle();
}

void TableauBordEtat::setCumule(bool cumule)
{
    m_cumule = cumule;
    suivreCle();
}

void TableauBordEtat::setTiers(const std::optional<Contact> &tiers)
{
    m_tiers = tiers;
    suivreCle();
}

TableauBordEtat::Pas TableauBordEtat::deplacerMois(int pas)
{
    // The years are walked by position, so the list must run from oldest to newest. With years
    // 2023 and 2024, one step forward from December 2023 makes m 13, hence month 1 and index 1,
    // January 2024; from December 2024 it gives bip and changes nothing. A step is expected to be
    // -1 or 1, as only one year boundary is crossed.
    if (!m_listes)
        return Pas::rien;
    qsizetype i = m_listes->annees.indexOf(m_annee);
    if (i < 0 || m_mois < 1 || m_mois > 12)
        return Pas::rien;
    int m = m_mois + pas;
    if (m < 1) {
        if (i == 0)
            return Pas::bip;
        m = 12;
        --i;
    } else if (m > 12) {
        if (i == m_listes->annees.size() - 1)
            return Pas::bip;
        m = 1;
        ++i;
    }
    m_mois = m;
    m_annee = m_listes->annees[i];
    // Month and year are both set by now, so crossing a year costs one calculation, not two.
    suivreCle();
    return Pas::fait;
}

QCoro::Task<> TableauBordEtat::chargerListes()
{
    const TacheCle::Jeton jeton = m_tacheListes.demarrer();
    const qint64 societe = m_societe;
    if (societe <= 0)
        co_return;
    QPointer<TableauBordEtat> garde(this);
    try {
        Listes l = co_await lectureAction<Listes>(APIEndpoint::tableauBord(), societe, u"listes"_s);
        // The object may have been destroyed during the wait, so the guard is tested before any
        // member is touched.
        if (!garde || !jeton)
            co_return;
        m_mois = l.moisCourant;
        // Falls back to the last year offered when the current one is not in the list; with no
        // years at all the empty string keeps calculer from sending anything.
        m_annee = l.annees.contains(l.anneeCourante) ? l.anneeCourante
                  : l.annees.isEmpty()               ? QString()
                                                     : l.annees.last();
        m_listes = std::move(l);
    } catch (const APIError &e) {
        if (!garde || !jeton)
            co_return;
        m_erreur = e.errorDescription();
    } catch (...) {
        if (!garde || !jeton)
            co_return;
        m_erreur = u"Listes non lues"_s;
    }
    // Reached after a failure too, where the unchanged key means the message is signalled without
    // a new calculation.
    suivreCle();
}

QCoro::Task<> TableauBordEtat::calculer()
{
    const TacheCle::Jeton jeton = m_tacheCalcul.demarrer();
    const qint64 societe = m_societe;
    if (societe <= 0 || m_mois <= 0 || m_annee.isEmpty()) {
        m_enCours = false;
        co_return;
    }
    m_enCours = true;
    Q_EMIT change();
    Formulaire champs;
    champs.insert(u"mois"_s, QString::number(m_mois));
    champs.insert(u"annee"_s, m_annee);
    champs.insert(u"cumule"_s, m_cumule ? u"1"_s : u"0"_s);
    champs.insert(u"tiers"_s, QString::number(m_tiers ? m_tiers->id : 0));
    QPointer<TableauBordEtat> garde(this);
    try {
        auto r = co_await lectureAction<QMap<QString, LigneBrute::Valeur>>(
            APIEndpoint::tableauBord(), societe, u"calcul"_s, champs);
        if (!garde || !jeton)
            co_return;
        // The previous figures stay until this point, and a failed calculation leaves them in
        // place beside the error.
        m_v = std::move(r);
        m_erreur.reset();
    } catch (const APIError &e) {
        if (!garde || !jeton)
            co_return;
        m_erreur = e.errorDescription();
    } catch (...) {
        if (!garde || !jeton)
            co_return;
        m_erreur = u"Calcul impossible"_s;
    }
    m_enCours = false;
    Q_EMIT change();
}

#include "moc_TableauBordEtat.cpp"
