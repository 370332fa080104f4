/*
 * Holds the editable copy of one record's fields between the server and the editors. A load goes
 * through lire, which fetches the reply, to installer, which decodes it into two maps, single
 * values and lists, and keeps a second pair as the originals. Edits touch the first pair;
 * changements compares the two pairs and builds what a save sends. Saves and reloads work from a
 * snapshot taken by prendre, so typing can go on while a request runs. The counter m_installation
 * tells whether the snapshot still belongs to the values now installed.
 */
#include "infos/InfosEdition.h"

#include "APIError.h"
#include "Coordonnees.h"
#include "SessionCourante.h"
#include "TexteTabule.h"
#include "commun/Alerte.h"
#include "gestion/ParticipationFermeture.h"
#include "infos/InfosService.h"

#include <QCollator>
#include <QPointer>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A Données value for a field that is neither yes/no nor a number.
QString texteDonnee(const std::optional<LigneBrute::Valeur> &v)
{
    return v ? v->texte() : QString();
}

// Turns a stored value into the text the editor holds. A yes/no field ends up as "1" or "0", and a
// missing value counts as "0".
QString valeurDonnee(const ChampInfos &champ, const std::optional<LigneBrute::Valeur> &v)
{
    if (champ.type == u'B') {
        if (v && v->estBooleen())
            return v->booleen() ? u"1"_s : u"0"_s;
        const QString t = texteDonnee(v).toLower();
        return (t == u"1" || t == u"true") ? u"1"_s : u"0"_s;
    }
    if (champ.estNumerique()) {
        if (!v)
            return {};
        // The number 0 becomes an empty text through nombreFrancais, while a value stored as the
        // text "0" is returned unchanged below.
        if (v->estNombre())
            return InfosEdition::nombreFrancais(v->nombre());
        if (v->estTexte())
            return v->texte();
        if (v->estBooleen())
            return v->booleen() ? u"Oui"_s : QString();
        return {};
    }
    return champ.valeurEdition(texteDonnee(v));
}

// The name must match in exact case here, whereas installer matches Infos names without regard to
// case.
std::optional<LigneBrute::Valeur> donneeExacte(const std::optional<LigneBrute> &donnees,
                                               const QString &nom)
{
    if (!donnees)
        return std::nullopt;
    const auto it = donnees->colonnes.constFind(nom);
    if (it == donnees->colonnes.cend())
        return std::nullopt;
    return *it;
}

// Flattens nested objects depth first, joining the names with '|': a "ville" inside "adresse"
// comes out as "adresse|ville". Names are compared in lower case, so montres must hold lower-case
// names. Empty values are left out.
void parcourirDonnees(const QMap<QString, LigneBrute::Valeur> &objet, const QString &prefixe,
                      const QSet<QString> &montres, QList<InfosEdition::HorsOnglet> &sortie)
{
    for (auto it = objet.cbegin(); it != objet.cend(); ++it) {
        const QString nom = prefixe + it.key();
        if (it->estObjet()) {
            parcourirDonnees(it->objet(), nom + u'|', montres, sortie);
            continue;
        }
        const QString texte = it->texte();
        if (!texte.isEmpty() && !montres.contains(nom.toLower()))
            sortie.append({u"Données"_s, nom, texte});
    }
}

} // namespace

InfosEdition::InfosEdition(QString table, QObject *parent)
    : QObject(parent), m_table(std::move(table))
{
}

// m_origine is copied from the parameter before the parameter is moved into m_origineLue. Members
// are initialised in declaration order, so m_origine has to stay declared first.
InfosEdition::InfosEdition(QString table, Origine origine, QObject *parent)
    : QObject(parent), m_table(std::move(table)), m_origine(origine),
      m_origineLue(std::move(origine))
{}

// Writes a number with a decimal comma and no exponent, using the fewest digits that read back as
// the same double: 1234.5 gives "1234,5". Zero, infinities and NaN give an empty text.
QString InfosEdition::nombreFrancais(double d)
{
    if (d == 0 || !std::isfinite(d))
        return {};
    // Fixed notation of a double can need over 300 characters, for very large values as well as
    // very small ones; 400 leaves room for the sign and the point too.
    char tampon[400];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, d, std::chars_format::fixed);
    QString s = QString::fromLatin1(tampon, r.ptr - tampon);
    s.replace(u'.', u',');
    return s;
}

void InfosEdition::definirValeur(const QString &cle, const QString &valeur)
{
    // value() also returns an empty text for a missing key, so contains() is needed: storing an
    // empty text under a new key must still insert it and signal the change.
    if (m_valeurs.value(cle) == valeur && m_valeurs.contains(cle))
        return;
    m_valeurs.insert(cle, valeur);
    Q_EMIT change();
}

void InfosEdition::definirMultiples(const QString &cle, const QStringList &valeurs)
{
    if (m_multiples.contains(cle) && m_multiples.value(cle) == valeurs)
        return;
    m_multiples.insert(cle, valeurs);
    Q_EMIT change();
}

QCoro::Task<> InfosEdition::charger(qint64 id)
{
    // Without a fixed origin the company is 0, and the overload called here then returns without
    // loading.
    QCoro::Task<> t = charger(m_origine ? m_origine->societe : 0, id);
    co_await std::move(t);
}

QCoro::Task<> InfosEdition::charger(qint64 societe, qint64 id)
{
    // A fixed origin wins over the company passed by the caller.
    if (m_origine)
        societe = m_origine->societe;
    if (societe <= 0 || id <= 0)
        co_return;
    m_societe = societe;
    m_id = id;
    m_origineLue = SessionCourante::shared().origineOu(m_origine, societe);
    // The object may be destroyed while the coroutine is suspended, so members are touched after
    // the wait only if this pointer is still set.
    QPointer<InfosEdition> moi(this);
    QCoro::Task<std::optional<InfosReponse>> lecture = lire(societe, id);
    const std::optional<InfosReponse> reponse = co_await std::move(lecture);
    if (moi && reponse)
        installer(*reponse);
}

// Reads the record again after a save. The snapshot is taken by value, so it lives in the
// coroutine's frame across the wait. Nothing is read if another installation has replaced the
// values since the snapshot.
QCoro::Task<> InfosEdition::recharger(Instantane envoye)
{
    if (envoye.id <= 0 || envoye.installation != m_installation)
        co_return;
    QPointer<InfosEdition> moi(this);
    QCoro::Task<std::optional<InfosReponse>> lecture = lire(envoye.societe, envoye.id);
    const std::optional<InfosReponse> reponse = co_await std::move(lecture);
    // Another record loaded meanwhile: its values stay.
    if (moi && reponse && envoye.installation == m_installation)
        installer(*reponse, &envoye);
}

// Fetches a reply without installing it. None means that the object is gone, that a newer call has
// taken over, or that the request failed; in each case the installed values stay as they were.
QCoro::Task<std::optional<InfosReponse>> InfosEdition::lire(qint64 societe, qint64 id)
{
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    QPointer<InfosEdition> moi(this);
    std::optional<QString> erreur;
    InfosReponse reponse;
    try {
        QCoro::Task<InfosReponse> lecture =
            m_origine ? InfosService::shared().lire(*m_origine, m_table, id)
                      : InfosService::shared().lire(societe, m_table, id);
        reponse = co_await std::move(lecture);
    } catch (const APIError &e) {
        erreur = e.errorDescription();
    } catch (...) {
        erreur = u"Infos indisponibles"_s;
    }
    // A reply for an older call is dropped.
    if (!moi || !jeton)
        co_return std::nullopt;
    // A failure is announced with the same signals as a successful load, with m_erreur set
    // beforehand so that listeners can read it. The next installer clears it.
    if (erreur) {
        m_erreur = erreur;
        Q_EMIT chargee();
        Q_EMIT change();
        co_return std::nullopt;
    }
    co_return reponse;
}

void InfosEdition::installer(const InfosReponse &reponse)
{
    installer(reponse, nullptr);
}

// Rebuilds tabs, values and originals from a reply. envoye is null for a plain load; after a save
// it is the snapshot sent, used to detect later typing.
void InfosEdition::installer(const InfosReponse &reponse, const Instantane *envoye)
{
    QList<OngletInfos> onglets;
    for (const InfosReponse::Document &d : reponse.onglets) {
        const SourceInfos source =
            d.source == u"donnees"_s ? SourceInfos::donnees : SourceInfos::infos;
        onglets += OngletInfos::depuisDocument(d.texte.value_or(QString()), source,
                                               int(onglets.size()));
    }
    const QList<TexteTabule::Paire> lignes = TexteTabule::decoderTableau(reponse.infos);
    QMap<QString, QString> v;
    QMap<QString, QStringList> l;
    for (const OngletInfos &onglet : onglets) {
        for (const ChampInfos &champ : onglet.champs) {
            const QString k = champ.cle(onglet.source);
            if (onglet.source == SourceInfos::infos) {
                // A name may occur on several Infos lines. With the values "1" and "2" under one
                // name, a type M field gets both, while another type takes "1", or an empty text
                // when no line matches.
                QStringList trouvees;
                for (const TexteTabule::Paire &p : lignes)
                    if (p.cle.compare(champ.nom, Qt::CaseInsensitive) == 0)
                        trouvees.append(p.valeur);
                if (champ.type == u'M')
                    l.insert(k, trouvees);
                else
                    v.insert(k, champ.valeurEdition(trouvees.value(0)));
                continue;
            }
            const auto valeur = donneeExacte(reponse.donnees, champ.nom);
            if (champ.type == u'M') {
                // A list stored as one text, one value per line: the editor and the save read
                // it from the lists.
                QStringList morceaux;
                const QString texte = texteDonnee(valeur);
                for (QStringView ligne : Coordonnees::lignes(texte))
                    morceaux.append(ligne.toString());
                l.insert(k, morceaux);
            } else {
                v.insert(k, valeurDonnee(champ, valeur));
            }
        }
    }
    // After a save, what was typed since its snapshot stays as typed.
    const bool garder =
        envoye && (m_valeurs != envoye->valeurs || m_multiples != envoye->multiples);
    m_onglets = onglets;
    m_donnees = reponse.donnees;
    m_infosBrutes = reponse.infos;
    // The originals below are replaced in either case. If "A" was sent, "B" typed meanwhile and
    // the server returns "A", the field keeps "B" and still counts as modified.
    if (!garder) {
        m_valeurs = v;
        m_multiples = l;
    }
    m_originaux = v;
    m_multiplesOriginaux = l;
    // Makes earlier snapshots stale: a save still running will no longer replace the originals,
    // and a reload based on one is dropped. The signals come last, once the whole state is
    // consistent.
    ++m_installation;
    m_erreur.reset();
    Q_EMIT chargee();
    Q_EMIT change();
}

bool InfosEdition::estModifie() const
{
    return m_valeurs != m_originaux || m_multiples != m_multiplesOriginaux;
}

// Builds the map to send, holding the fields that differ from their originals. Infos fields and
// type M lists go under their value key; other Données fields go under a prefix that tells the
// type, followed by the field name.
QMap<QString, QString> InfosEdition::changements() const
{
    QMap<QString, QString> s;
    if (!estModifie() || m_id < 1)
        return s;
    for (const OngletInfos &onglet : m_onglets) {
        for (const ChampInfos &champ : onglet.champs) {
            const QString k = champ.cle(onglet.source);
            if (champ.type == u'M') {
                const auto c = m_multiples.constFind(k);
                const auto o = m_multiplesOriginaux.constFind(k);
                const bool cAbsent = c == m_multiples.cend(), oAbsent = o == m_multiplesOriginaux.cend();
                if (cAbsent && oAbsent)
                    continue;
                if (!cAbsent && !oAbsent && *c == *o)
                    continue;
                // A list travels as one text with its values separated by carriage returns; a list
                // that is no longer present is sent as an empty text.
                s.insert(k, cAbsent ? QString() : c->join(u'\r'));
                continue;
            }
            const auto it = m_valeurs.constFind(k);
            if (it == m_valeurs.cend())
                continue;
            const QString v = *it;
            if (const auto o = m_originaux.constFind(k); o != m_originaux.cend() && *o == v)
                continue;
            if (onglet.source == SourceInfos::infos) {
                // A yes/no field of Infos is sent as "1" or as an empty text, whereas one of
                // Données goes out as held, "0" included.
                s.insert(k, champ.type == u'B' ? (v == u"1" ? u"1"_s : QString()) : v);
                continue;
            }
            QString prefixe = u"D-"_s;
            QString envoi = v;
            if (champ.type == u'B') {
                prefixe = u"DB-"_s;
            } else if (champ.estNumerique()) {
                prefixe = u"DN-"_s;
                // A number typed as "12.5" is sent as "12,5", under "DN-" and the field name.
                envoi.replace(u'.', u',');
            } else if (champ.type == u'D') {
                prefixe = u"DD-"_s;
            }
            s.insert(prefixe + champ.nom, envoi);
        }
    }
    return s;
}

QCoro::Task<> InfosEdition::enregistrer()
{
    QCoro::Task<> envoi = enregistrer(prendre());
    co_await std::move(envoi);
}

// Copies the changes together with the full values they came from, in one step without suspension,
// so the two agree. The order of the list must follow the fields of Instantane.
InfosEdition::Instantane InfosEdition::prendre() const
{
    return {m_origineLue, m_societe, m_id, m_installation, changements(), m_valeurs, m_multiples};
}

QCoro::Task<> InfosEdition::enregistrer(Instantane instantane)
{
    if (instantane.changements.isEmpty())
        co_return;
    QPointer<InfosEdition> moi(this);
    ++m_envois;
    Q_EMIT change();
    // The exception is kept rather than left to escape, because the count of running saves must
    // come down and the change be signalled before the caller sees the failure.
    std::exception_ptr echec;
    try {
        // A record read under no session of its company has nowhere to be saved.
        const Origine origine = instantane.origine.value_or(Origine{});
        SessionCourante::shared().verifier(origine);
        QCoro::Task<> envoi = InfosService::shared().enregistrer(origine, m_table, instantane.id,
                                                                 instantane.changements);
        co_await std::move(envoi);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!moi)
        co_return;
    --m_envois;
    // The originals become the values that were sent, not the current ones, so what was typed
    // during the save still counts as modified.
    if (!echec && instantane.installation == m_installation) {
        m_originaux = instantane.valeurs;
        m_multiplesOriginaux = instantane.multiples;
    }
    Q_EMIT change();
    if (echec)
        std::rethrow_exception(echec);
}

void InfosEdition::abandonner()
{
    if (!estModifie())
        return;
    m_valeurs = m_originaux;
    m_multiples = m_multiplesOriginaux;
    Q_EMIT chargee();
    Q_EMIT change();
}

namespace {

// Turns a save into a yes/no answer: a failure is reported through the signal and gives false.
// With nothing to send, enregistrer returns at once and the answer is true.
QCoro::Task<bool> enregistrerPartie(QPointer<InfosEdition> infos)
{
    if (!infos)
        co_return false;
    try {
        QCoro::Task<> envoi = infos->enregistrer(infos->prendre());
        co_await std::move(envoi);
    } catch (...) {
        if (infos)
            Q_EMIT infos->enregistrementEchoue(
                Alerte::messageEchecOu(std::current_exception(), u"Enregistrement impossible"_s));
        co_return false;
    }
    co_return true;
}

} // namespace

ParticipationFermeture *InfosEdition::joindreFermeture()
{
    auto *p = new ParticipationFermeture(this);
    // The callbacks hold this guarded pointer instead of the object itself; once the edition is
    // gone they answer false or do nothing.
    QPointer<InfosEdition> moi(this);
    p->modifiee = [moi] { return moi && moi->estModifie(); };
    p->enregistrement = [moi] { return moi && moi->enregistrementEnCours(); };
    p->enregistrer = [moi] { return enregistrerPartie(moi); };
    p->abandonner = [moi] {
        if (moi)
            moi->abandonner();
    };
    return p;
}

// Lists the non-empty values that no tab shows. The names in exclus are inserted as given but
// looked up in lower case, so they must already be lower-case.
QList<InfosEdition::HorsOnglet> InfosEdition::infosHorsOnglets(const QStringList &exclus) const
{
    QSet<QString> montresInfos, montresDonnees;
    for (const OngletInfos &onglet : m_onglets)
        for (const ChampInfos &champ : onglet.champs)
            (onglet.source == SourceInfos::infos ? montresInfos : montresDonnees)
                .insert(champ.nom.toLower());
    for (const QString &e : exclus) {
        montresInfos.insert(e);
        montresDonnees.insert(e);
    }
    QList<HorsOnglet> lignes;
    for (const TexteTabule::Paire &p : TexteTabule::decoderTableau(m_infosBrutes))
        if (!montresInfos.contains(p.cle.toLower()) && !p.valeur.isEmpty())
            lignes.append({u"Infos"_s, p.cle, p.valeur});
    if (m_donnees)
        parcourirDonnees(m_donnees->colonnes, QString(), montresDonnees, lignes);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers, so "Tel2" comes before "Tel10". The stable sort keeps equal names
    // in the order they were added, Infos before Données.
    collator.setNumericMode(true);
    std::stable_sort(lignes.begin(), lignes.end(), [&](const HorsOnglet &a, const HorsOnglet &b) {
        return collator.compare(a.cle, b.cle) < 0;
    });
    return lignes;
}

#include "moc_InfosEdition.cpp"
