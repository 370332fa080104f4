/*
 * Keeps one record of a tab's list while it is edited: reads it from its row, saves it, then looks
 * for it in the list read back. Loading and saving both get their rows from lignes() and publish
 * their outcome through the change signal. m_id and m_code carry the identity: an empty code makes
 * the next save a creation, and a row found after the save replaces both. charger() and
 * enregistrer() check after a wait that the object still exists before they touch a member.
 */
#include "remises/FicheListe.h"

#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "listes/ListeService.h"
#include "repertoire/RepertoireService.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "APIError.h"
#include "CacheStore.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// Without a session the origin is built from a default Origine, so m_origine is set in both cases
// and the methods use it unchecked.
FicheListe::FicheListe(qint64 id, Textes textes, AuthViewModel *auth, GestionState *gestion,
                       QObject *parent)
    : QObject(parent), m_textes(std::move(textes)), m_auth(auth), m_gestion(gestion),
      m_origine(auth ? new OrigineFiche(*auth, this) : new OrigineFiche(Origine{}, this)),
      m_id(id)
{
}

FicheListe::~FicheListe() = default;

FormatMonnaie FicheListe::format() const
{
    return m_auth ? m_auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

QCoro::Task<QList<LigneBrute>> FicheListe::lignes()
{
    // Company and tab are copied before the first wait; nothing after it reads a member, so the
    // task can finish even if the record is gone.
    const qint64 societe = m_origine->societe();
    const QString onglet = m_textes.onglet;
    std::optional<ListeSnapshot> liste;
    try {
        QCoro::Task<ListeSnapshot> t = ListeService::shared().charger(societe, onglet);
        liste = co_await std::move(t);
    } catch (...) {
    }
    // A failed load is swallowed above and the cached list takes its place; with no cache either,
    // the result is an empty list, which callers cannot tell from a list without rows.
    if (!liste) {
        QCoro::Task<std::optional<ListeSnapshot>> lecture =
            CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(societe, onglet));
        liste = co_await std::move(lecture);
    }
    co_return liste ? liste->lignes.lignes() : QList<LigneBrute>();
}

QCoro::Task<> FicheListe::charger()
{
    if (m_origine->societe() < 1)
        co_return;
    // Tested after the wait: a load whose token no longer holds drops its rows instead of
    // installing them.
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    QPointer<FicheListe> moi(this);
    m_erreur.reset();
    // A new record that needs nothing from the list is ready at once, without any wait.
    if (m_id == 0 && !m_textes.attendreListe) {
        m_code.clear();
        installerVide();
        m_pret = true;
        Q_EMIT change();
        co_return;
    }
    Q_EMIT change();
    QCoro::Task<QList<LigneBrute>> t = lignes();
    const QList<LigneBrute> rangs = co_await std::move(t);
    if (!moi || !jeton)
        co_return;
    // Handed over before the record is installed, for a new record as for an existing one.
    lignesLues(rangs);
    if (m_id == 0) {
        m_code.clear();
        installerVide();
        m_pret = true;
    } else {
        const auto it = std::find_if(rangs.begin(), rangs.end(),
                                     [this](const LigneBrute &l) { return l.id() == m_id; });
        if (it != rangs.end()) {
            m_code = it->code();
            installerLigne(*it);
            m_pret = true;
        } else {
            // The list was read but has no row with this id: the record is not ready and the
            // message says why.
            m_pret = false;
            m_erreur = m_textes.introuvable;
        }
    }
    Q_EMIT change();
}

// Highest id of the cached list, 0 without a cache: ids 4, 9 and 7 give 9. enregistrer() uses it
// to tell rows added since from older ones.
QCoro::Task<qint64> FicheListe::plusGrandIdEnCache(qint64 societe)
{
    QCoro::Task<std::optional<ListeSnapshot>> lecture =
        CacheStore::shared().lire<ListeSnapshot>(ListeService::cleListe(societe, m_textes.onglet));
    const std::optional<ListeSnapshot> cache = co_await std::move(lecture);
    qint64 plus = 0;
    if (cache)
        for (qsizetype i = 0; i < cache->lignes.taille(); ++i)
            plus = std::max(plus, cache->lignes.id(i));
    co_return plus;
}

// Returns true when there was nothing to save or when the saved row was found again; false when
// the save was refused, failed, or went through without its row being found.
QCoro::Task<bool> FicheListe::enregistrer(bool fermer)
{
    if (m_enregistrement)
        co_return false;
    if (!estModifie()) {
        // The parameter hides the member of the same name, hence this->.
        if (fermer && this->fermer)
            this->fermer();
        co_return true;
    }
    // Only spaces and tabs count as blank: a line break alone is a name the server keeps.
    if (nomSaisi().count(u' ') + nomSaisi().count(u'\t') == nomSaisi().size()) {
        // An empty name is refused too: 0 spaces plus 0 tabs equal a size of 0.
        m_erreur = m_textes.nomRequis;
        Q_EMIT change();
        co_return false;
    }
    if (m_bloque) {
        m_erreur = m_textes.nonRetrouve;
        Q_EMIT change();
        co_return false;
    }
    const ColonnesSaisie::Colonnes edition = colonnes(true);
    if (edition.erreur) {
        m_erreur = edition.erreur;
        Q_EMIT change();
        co_return false;
    }
    if (!m_origine->autoriser())
        co_return false;
    // Set before the first wait, so that a second call meanwhile returns at the top.
    m_enregistrement = true;
    m_erreur.reset();
    Q_EMIT change();
    QPointer<FicheListe> moi(this);
    // Origin, code and name are copied now: the reply and the rows are matched with what was sent,
    // whatever is typed during the waits.
    const Origine origine = m_origine->valeur();
    const QString code = m_code;
    const bool nouveau = code.isEmpty();
    const QString nom = nomSaisi();
    Formulaire champs;
    // A new record sends all its columns, an existing one only those that differ between the two
    // sets.
    const QMap<QString, QString> envoi =
        nouveau ? edition.valeurs
                : ColonnesSaisie::differences(edition.valeurs, colonnes(false).valeurs);
    for (auto it = envoi.begin(); it != envoi.end(); ++it)
        champs.insert(it.key(), it.value());
    qint64 plusGrandAvant = 0;
    // Read before the sending: afterwards the cache could already hold the new row, whose id would
    // then exclude it from the search by name.
    if (nouveau) {
        QCoro::Task<qint64> t = plusGrandIdEnCache(origine.societe);
        plusGrandAvant = co_await std::move(t);
        if (!moi)
            co_return false;
    }
    QString reponse;
    try {
        const QString post = m_textes.onglet;
        QCoro::Task<QString> t = RepertoireService::shared().enregistrer(origine, post, code, champs);
        reponse = co_await std::move(t);
    } catch (...) {
        const auto e = std::current_exception();
        if (!moi)
            co_return false;
        try {
            std::rethrow_exception(e);
        } catch (const APIError &a) {
            m_erreur = a.errorDescription();
        } catch (...) {
            m_erreur = u"Enregistrement impossible"_s;
        }
        m_enregistrement = false;
        Q_EMIT change();
        co_return false;
    }
    if (!moi)
        co_return false;
    QCoro::Task<QList<LigneBrute>> relecture = lignes();
    const QList<LigneBrute> rangs = co_await std::move(relecture);
    if (!moi)
        co_return false;
    const LigneBrute *trouvee = nullptr;
    // For a new record the reply itself is tried as the code.
    const QString codeCherche = nouveau ? reponse : code;
    for (const LigneBrute &l : rangs)
        if (!codeCherche.isEmpty() && l.code() == codeCherche) {
            trouvee = &l;
            break;
        }
    // The fallback by name: with 9 as the highest id before the save and rows 9, 11 and 12 bearing
    // the name, 9 is left out and 12 is kept.
    if (!trouvee && nouveau) {
        // Only rows the list did not hold before the save can be the new one.
        for (const LigneBrute &l : rangs)
            if (l.id() > plusGrandAvant && l.texte(m_textes.colonneNom) == nom &&
                (!trouvee || l.id() > trouvee->id()))
                trouvee = &l;
    }
    // Posted whether or not the row was found, since the save itself went through.
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    if (trouvee) {
        // A load still waiting must not install its older rows over the saved one.
        m_chargement.annuler();
        m_id = trouvee->id();
        m_code = trouvee->code();
        installerLigne(*trouvee);
        m_pret = true;
        m_enregistrement = false;
        Q_EMIT change();
        if (fermer && this->fermer)
            this->fermer();
        co_return true;
    }
    if (nouveau) {
        // A reply that is empty or starts with a brace gives no code, and another save would
        // create a second record, so saving is blocked. Any other reply becomes the code, and the
        // next save updates that record.
        if (reponse.isEmpty() || reponse.startsWith(u'{'))
            m_bloque = true;
        else
            m_code = reponse;
    }
    m_erreur = m_textes.nonRetrouve;
    marquerEnregistre();
    m_enregistrement = false;
    Q_EMIT change();
    co_return false;
}

QCoro::Task<> FicheListe::afficher(qint64 id)
{
    if (id == m_id)
        co_return;
    // Set before loading, because charger() looks for the row by m_id.
    m_id = id;
    co_await charger();
}

// Neighbours in the order the list displays: among 5, 8 and 13, record 8 gets 5 and 13, and record
// 5 gets only 13. A record not displayed gets none.
std::pair<std::optional<qint64>, std::optional<qint64>> FicheListe::voisins() const
{
    if (!m_gestion)
        return {};
    const QList<qint64> ids = m_gestion->idsAffiches().value(m_textes.onglet);
    const qsizetype i = ids.indexOf(m_id);
    if (i < 0)
        return {};
    std::pair<std::optional<qint64>, std::optional<qint64>> v;
    if (i > 0)
        v.first = ids.at(i - 1);
    if (i + 1 < ids.size())
        v.second = ids.at(i + 1);
    return v;
}

#include "moc_FicheListe.cpp"
