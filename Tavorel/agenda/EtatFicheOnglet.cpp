/*
 * Keeps the record a window shows, found among the rows of its tab. A load reads the rows, looks
 * the id up and installs the row; a save ends by reading the rows again to find what was stored.
 * Each outcome is written to the members before `change` is emitted, so listeners read a settled
 * state. The coroutines check a QPointer after waiting, since the object may be destroyed
 * meanwhile.
 */
#include "agenda/EtatFicheOnglet.h"

#include "agenda/LignesOnglet.h"

#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "TacheDetachee.h"

#include <QPointer>

// m_origine is built from the member m_liens, since the parameter has already been moved from.
EtatFicheOnglet::EtatFicheOnglet(QString onglet, qint64 idFenetre, Liens liens, Textes textes,
                                 QObject *parent)
    : QObject(parent), m_onglet(std::move(onglet)), m_idFenetre(idFenetre),
      m_liens(std::move(liens)), m_origine(m_liens.auth ? new OrigineFiche(*m_liens.auth, this)
                                                        : new OrigineFiche(Origine{}, this)),
      m_textes(std::move(textes))
{
    // The names of the people follow the directory as it loads.
    if (m_liens.repertoire)
        connect(m_liens.repertoire, &RepertoireViewModel::snapshotChange, this,
                &EtatFicheOnglet::change);
}

QList<Contact> EtatFicheOnglet::contacts() const
{
    if (!m_liens.repertoire || !m_liens.repertoire->snapshot())
        return {};
    return m_liens.repertoire->snapshot()->contacts;
}

std::pair<std::optional<qint64>, std::optional<qint64>> EtatFicheOnglet::voisins() const
{
    if (!m_liens.gestion)
        return {};
    return m_liens.gestion->voisins(m_onglet, m_idCourant);
}

void EtatFicheOnglet::demarrer()
{
    // An id of 0 means no record has been chosen yet; one set before the window showed is kept.
    if (m_idCourant == 0)
        m_idCourant = m_idFenetre;
    lancerDetache(chargerFiche());
    lancerDetache(chargerListes());
}

void EtatFicheOnglet::definirIdCourant(qint64 id)
{
    if (id == m_idCourant)
        return;
    // The id changes before the signal and the load, so listeners already read the new one.
    m_idCourant = id;
    Q_EMIT change();
    lancerDetache(chargerFiche());
}

QCoro::Task<bool> EtatFicheOnglet::enregistrerPuisAller(qint64 id)
{
    QPointer<EtatFicheOnglet> moi(this);
    QCoro::Task<bool> tache = enregistrer(false);
    const bool ok = co_await std::move(tache);
    // A failed save keeps the record in place with its error; `ok` is a local, still valid if the
    // object is gone.
    if (ok && moi)
        definirIdCourant(id);
    co_return ok;
}

// Opens a save: a refusal by the origin returns false with the state untouched, otherwise the
// saving flag is raised, for finirEnregistrement to lower.
bool EtatFicheOnglet::commencerEnvoi()
{
    if (!m_origine->autoriser())
        return false;
    m_enregistrement = true;
    m_erreur.reset();
    Q_EMIT change();
    return true;
}

QCoro::Task<> EtatFicheOnglet::chargerLigne(qint64 societe, qint64 id, TacheCle::Jeton jeton)
{
    QPointer<EtatFicheOnglet> moi(this);
    QCoro::Task<TableLignes> lecture = lignesOnglet(societe, m_onglet);
    const TableLignes lignes = co_await std::move(lecture);
    // A withdrawn token means this answer is out of date, and installing it would overwrite a
    // newer state.
    if (!moi || !jeton)
        co_return;
    if (const auto rang = rangId(lignes, id)) {
        const LigneBrute l = lignes.ligne(*rang);
        m_code = l.code();
        installer(l);
        m_pret = true;
    } else {
        // Not being ready while holding an error is what makes the window show its unavailable
        // page.
        m_pret = false;
        m_erreur = m_textes.introuvable;
    }
    Q_EMIT change();
}

QCoro::Task<bool> EtatFicheOnglet::finirEnregistrement(Origine origine, QString code,
                                                       FicheOnglet::Envoi reponse, bool fermer,
                                                       Recherche autre)
{
    if (reponse.echec) {
        m_erreur = reponse.echec;
        m_enregistrement = false;
        Q_EMIT change();
        co_return false;
    }
    const QString recu = reponse.recu;
    QPointer<EtatFicheOnglet> moi(this);
    QCoro::Task<TableLignes> lecture = lignesOnglet(origine.societe, m_onglet);
    const TableLignes lignes = co_await std::move(lecture);
    if (!moi)
        co_return false;
    // Posted before the search, so it goes out even when the saved row is not found.
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    // An existing code takes precedence over the reply: "A7" is searched whatever came back, while
    // a new record with the reply "B2" is searched as "B2".
    const QString cherche = code.isEmpty() ? recu : code;
    const int colonneCode = lignes.colonne(u"Code");
    std::optional<qsizetype> trouve;
    // An empty key skips the loop, as it would match the first row without a code.
    for (qsizetype i = 0; !cherche.isEmpty() && i < lignes.taille() && !trouve; ++i)
        if (lignes.texte(i, colonneCode) == cherche)
            trouve = i;
    // The caller's own search serves new records alone, when the reply led to no row.
    if (!trouve && code.isEmpty() && autre)
        trouve = autre(lignes);
    if (trouve) {
        const LigneBrute l = lignes.ligne(*trouve);
        // Loads started meanwhile would install an older copy of the row.
        m_chargement.annuler();
        m_idCourant = l.id();
        m_code = l.code();
        installer(l);
        m_pret = true;
        m_enregistrement = false;
        Q_EMIT change();
        // Closing comes last: no member is read after it.
        if (fermer && m_liens.fermer)
            m_liens.fermer();
        co_return true;
    }
    // The record exists on the server now: the next save must update it, not create another.
    if (m_code.isEmpty() && !recu.isEmpty())
        m_code = recu;
    m_erreur = m_textes.nonRetrouve;
    garderEdition();
    m_enregistrement = false;
    Q_EMIT change();
    co_return false;
}

#include "moc_EtatFicheOnglet.cpp"
