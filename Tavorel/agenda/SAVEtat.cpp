#include "agenda/SAVEtat.h"

#include "agenda/LignesOnglet.h"
#include "gestion/OrigineFiche.h"
#include "listes/ListeService.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "Normalisation.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString onglet = u"SAV"_s;
const QString ongletProduits = u"Produits"_s;
const QString listeStatuts = u"Statuts SAV"_s;
const QString listeTypes = u"Types de Matériels SAV"_s;

qint64 idMax(const TableLignes &lignes)
{
    qint64 m = 0;
    for (qsizetype i = 0; i < lignes.taille(); ++i)
        m = std::max(m, lignes.id(i));
    return m;
}

} // namespace

SAVEtat::SAVEtat(FenetreSAV fenetre, Environnement environnement, QObject *parent)
    : EtatFicheOnglet(onglet, fenetre.id, environnement, {texteIntrouvable, texteNonRetrouve},
                      parent),
      m_jour(std::move(environnement.jour))
{}

QString SAVEtat::nomContact(qint64 id) const
{
    if (id <= 0 || !m_liens.repertoire || !m_liens.repertoire->snapshot())
        return {};
    for (const Contact &c : m_liens.repertoire->snapshot()->contacts)
        if (c.id == id)
            return c.nom;
    return {};
}

QList<Contact> SAVEtat::interlocuteurs() const
{
    const QList<Contact> tous = contacts();
    if (m_v.idClient <= 0)
        return tous;
    QList<Contact> societe;
    for (const Contact &c : tous)
        if (c.idSociete == m_v.idClient)
            societe.append(c);
    return societe.isEmpty() ? tous : societe;
}

std::optional<qsizetype> SAVEtat::rangProduit(qint64 id) const
{
    if (id <= 0)
        return std::nullopt;
    return rangId(m_produits.lignes, id);
}

QString SAVEtat::designation() const
{
    const auto rang = rangProduit(m_v.idProduit);
    return rang ? m_produits.lignes.texte(*rang, u"Désignation") : QString();
}

QString SAVEtat::titre() const
{
    return m_idCourant != 0 ? u"SAV "_s + m_v.numero : u"Nouveau SAV"_s;
}

QString SAVEtat::sousTitre() const
{
    return modifiee() ? u"Modifié"_s : nomContact(m_v.idClient);
}

QDate SAVEtat::aujourdhui() const
{
    return m_jour ? m_jour() : QDate::currentDate();
}

void SAVEtat::setV(const SAVSaisie &v)
{
    if (v == m_v)
        return;
    m_v = v;
    Q_EMIT change();
}

void SAVEtat::setReferenceSaisie(const QString &reference)
{
    m_referenceSaisie = reference;
}

void SAVEtat::chercherReference()
{
    const QString reference = Normalisation::sansBlancs(m_referenceSaisie).toString();
    if (reference.isEmpty()) {
        SAVSaisie v = m_v;
        v.idProduit = 0;
        setV(v);
        return;
    }
    const auto rang = m_produits.chercher(reference);
    if (!rang) {
        m_erreur = u"Aucun produit de référence « "_s + reference + u" »."_s;
        Q_EMIT change();
        return;
    }
    m_erreur.reset();
    m_referenceSaisie = m_produits.lignes.texte(*rang, u"Référence");
    m_v.idProduit = m_produits.lignes.id(*rang);
    Q_EMIT change();
}

void SAVEtat::changerStatut(qint64 statut)
{
    SAVSaisie v = m_v;
    v.changerStatut(statut, m_statuts, aujourdhui());
    setV(v);
}

void SAVEtat::choisirClient(qint64 id)
{
    SAVSaisie v = m_v;
    v.idClient = id;
    v.idInterlocuteur = 0;
    setV(v);
}

void SAVEtat::installer(const LigneBrute &ligne)
{
    m_v = SAVSaisie::depuis(ligne);
    m_original = m_v;
    const auto rang = rangProduit(m_v.idProduit);
    m_referenceSaisie = rang ? m_produits.lignes.texte(*rang, u"Référence") : QString();
}

QCoro::Task<> SAVEtat::chargerFiche()
{
    const qint64 societe = m_origine->societe();
    if (societe <= 0)
        co_return;
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    m_erreur.reset();
    Q_EMIT change();
    QPointer<SAVEtat> moi(this);
    if (m_produits.lignes.estVide()) {
        QCoro::Task<std::optional<TableLignes>> stockes = lignesStockees(societe, ongletProduits);
        std::optional<TableLignes> produits = co_await std::move(stockes);
        if (!moi || !jeton)
            co_return;
        if (!produits) {
            try {
                QCoro::Task<ListeSnapshot> chargement =
                    ListeService::shared().charger(societe, ongletProduits);
                const ListeSnapshot liste = co_await std::move(chargement);
                produits = liste.lignes;
            } catch (...) {
                // Without products no reference is found; the record still opens.
            }
            if (!moi || !jeton)
                co_return;
        }
        if (produits && m_produits.lignes.estVide()) {
            const TableLignes lignes = *produits;
            QFuture<ReferencesProduits> futur =
                QtConcurrent::run([lignes] { return ReferencesProduits::preparer(lignes); });
            ReferencesProduits prets = co_await futur;
            if (!moi || !jeton)
                co_return;
            m_produits = std::move(prets);
        }
    }
    const qint64 id = m_idCourant;
    if (id == 0) {
        SAVSaisie v;
        v.dateEntree = SAVSaisie::texteJour(aujourdhui());
        v.dateStatut = v.dateEntree;
        m_code.clear();
        m_v = v;
        m_original = v;
        m_referenceSaisie.clear();
        m_pret = true;
        Q_EMIT change();
        co_return;
    }
    QCoro::Task<> lecture = chargerLigne(societe, id, jeton);
    co_await std::move(lecture);
}

QCoro::Task<> SAVEtat::chargerListes()
{
    // The lists belong to the window's company, like the record itself.
    const qint64 societe = m_origine->societe();
    if (societe <= 0 || !m_liens.gestion)
        co_return;
    const TacheCle::Jeton jeton = m_listes.demarrer();
    QPointer<SAVEtat> moi(this);
    QPointer<GestionState> gestion(m_liens.gestion);
    const QStringList noms{listeStatuts, listeTypes};
    for (const QString &nom : noms) {
        QCoro::Task<> valeurs = gestion->valeursListe(nom, true, societe);
        co_await std::move(valeurs);
        if (!moi || !jeton || !gestion)
            co_return;
    }
    m_statuts = gestion->listesFiltres().value(listeStatuts);
    m_typesMateriel = gestion->listesFiltres().value(listeTypes);
    Q_EMIT change();
}

QCoro::Task<bool> SAVEtat::enregistrer(bool fermer)
{
    if (m_enregistrement)
        co_return false;
    if (!modifiee()) {
        if (fermer && m_liens.fermer)
            m_liens.fermer();
        co_return true;
    }
    if (m_v.idClient < 1) {
        m_erreur = texteClientManquant;
        Q_EMIT change();
        co_return false;
    }
    if (m_v.idProduit <= 0 && Normalisation::sansBlancs(m_v.autre).isEmpty()) {
        m_erreur = texteProduitManquant;
        Q_EMIT change();
        co_return false;
    }
    if (!commencerEnvoi())
        co_return false;

    const Origine origine = m_origine->valeur();
    const QString code = m_code;
    const SAVSaisie envoye = m_v;
    QPointer<SAVEtat> moi(this);
    // The customer's greatest Id stands for a new record only when it was not there before.
    qint64 idAvant = 0;
    if (code.isEmpty()) {
        QCoro::Task<std::optional<TableLignes>> stockees = lignesStockees(origine.societe, onglet);
        std::optional<TableLignes> avant = co_await std::move(stockees);
        if (!moi)
            co_return false;
        if (!avant) {
            QCoro::Task<TableLignes> lecture = lignesOnglet(origine.societe, onglet);
            avant = co_await std::move(lecture);
            if (!moi)
                co_return false;
        }
        idAvant = idMax(*avant);
    }
    const Formulaire champs = envoye.champsServeur();
    QCoro::Task<FicheOnglet::Envoi> envoi = FicheOnglet::envoyer(origine, u"SAVs"_s, code, champs);
    const FicheOnglet::Envoi reponse = co_await std::move(envoi);
    if (!moi)
        co_return false;
    // A new record's code may not come back: the customer's row with the greatest Id then, if
    // it is newer than every row before the save.
    const Recherche nouvelleDuClient = [idClient = envoye.idClient,
                                        idAvant](const TableLignes &lignes) {
        std::optional<qsizetype> trouve;
        const int colonneClient = lignes.colonne(u"Id Client");
        for (qsizetype i = 0; i < lignes.taille(); ++i) {
            const auto client = lignes.valeur(i, colonneClient);
            if (!client || !client->estNombre() ||
                LigneBrute::entierTronque(client->nombre()) != idClient || lignes.id(i) <= idAvant)
                continue;
            if (!trouve || lignes.id(i) > lignes.id(*trouve))
                trouve = i;
        }
        return trouve;
    };
    QCoro::Task<bool> fin = finirEnregistrement(origine, code, reponse, fermer, nouvelleDuClient);
    co_return co_await std::move(fin);
}

#include "moc_SAVEtat.cpp"
