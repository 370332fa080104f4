/*
 * Specialises the generic record state EtatFicheOnglet for SAV records: it supplies the texts, the
 * blank record, the check before sending and the form fields, and adds product lookup and two
 * value lists. Edits of the record go through modifier. Product lookups read m_produits, which
 * preparer fills; until then no reference or designation is found.
 */
#include "agenda/SAVEtat.h"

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

TextesOnglet textes()
{
    TextesOnglet t;
    t.onglet = onglet;
    t.post = u"SAVs"_s;
    t.introuvable = SAVEtat::texteIntrouvable;
    t.nonRetrouve = SAVEtat::texteNonRetrouve;
    return t;
}

} // namespace

// The base receives environnement unmoved and is initialised first; only then is jour moved out of
// it.
SAVEtat::SAVEtat(FenetreSAV fenetre, Environnement environnement, QObject *parent)
    : EtatFicheOnglet(fenetre.id, textes(), environnement, parent),
      m_jour(std::move(environnement.jour))
{}

QString SAVEtat::nomContact(qint64 id) const
{
    return id > 0 ? contactsSociete()->nom(id) : QString();
}

// Narrows the contacts to the customer's company, but falls back to all of them rather than offer
// an empty choice. A customer 40 without contacts of its own gets the full list.
QList<Contact> SAVEtat::interlocuteurs() const
{
    const QList<Contact> tous = contacts();
    if (v().idClient <= 0)
        return tous;
    QList<Contact> societe;
    for (const Contact &c : tous)
        if (c.idSociete == v().idClient)
            societe.append(c);
    return societe.isEmpty() ? tous : societe;
}

// The result is a row position in the current m_produits, not an id, so it must not be kept across
// a reload.
std::optional<qsizetype> SAVEtat::rangProduit(qint64 id) const
{
    if (id <= 0)
        return std::nullopt;
    return rangId(m_produits.lignes, id);
}

QString SAVEtat::designation() const
{
    const auto rang = rangProduit(v().idProduit);
    return rang ? m_produits.lignes.texte(*rang, u"Désignation") : QString();
}

QString SAVEtat::titre() const
{
    return id() != 0 ? u"SAV "_s + v().numero : u"Nouveau SAV"_s;
}

// Unsaved changes take precedence over the customer's name.
QString SAVEtat::sousTitre() const
{
    return modifiee() ? u"Modifié"_s : nomContact(v().idClient);
}

QDate SAVEtat::aujourdhui() const
{
    // An injected day replaces the system date wherever this class needs today.
    return m_jour ? m_jour() : QDate::currentDate();
}

// Stores the typed text only; the record's product does not change until chercherReference runs.
void SAVEtat::setReferenceSaisie(const QString &reference)
{
    m_referenceSaisie = reference;
}

// Turns the typed reference into a product id. Blank text removes the product; an unknown
// reference reports an error and leaves the record's product as it was.
void SAVEtat::chercherReference()
{
    const QString reference = Normalisation::sansBlancs(m_referenceSaisie).toString();
    if (reference.isEmpty()) {
        modifier([](SAVSaisie &v) { v.idProduit = 0; });
        return;
    }
    const auto rang = m_produits.chercher(reference);
    if (!rang) {
        definirErreur(u"Aucun produit de référence « "_s + reference + u" »."_s);
        return;
    }
    // The box takes the reference as the product table spells it, which may differ from what was
    // typed.
    m_referenceSaisie = m_produits.lignes.texte(*rang, u"Référence");
    const qint64 produit = m_produits.lignes.id(*rang);
    modifier([produit](SAVSaisie &v) { v.idProduit = produit; });
    definirErreur(std::nullopt);
}

void SAVEtat::changerStatut(qint64 statut)
{
    modifier([&](SAVSaisie &v) { v.changerStatut(statut, m_statuts, aujourdhui()); });
}

void SAVEtat::choisirClient(qint64 id)
{
    modifier([id](SAVSaisie &v) {
        v.idClient = id;
        // The contact was chosen for the previous customer, so it cannot stay.
        v.idInterlocuteur = 0;
    });
}

SAVSaisie SAVEtat::nouvelle() const
{
    SAVSaisie v;
    v.dateEntree = SAVSaisie::texteJour(aujourdhui());
    v.dateStatut = v.dateEntree;
    return v;
}

// The typed reference is not part of SAVSaisie, so it is rebuilt from the product id here;
// otherwise the box would keep the previous record's reference.
void SAVEtat::avantInstallation(const SAVSaisie &v)
{
    const auto rang = rangProduit(v.idProduit);
    m_referenceSaisie = rang ? m_produits.lignes.texte(*rang, u"Référence") : QString();
}

// Loads the products once, from the stored rows if there are some, else from the list service. The
// lookup table is then built on the pool from a copy of the rows.
QCoro::Task<> SAVEtat::preparer(qint64 societe)
{
    if (!m_produits.lignes.estVide())
        co_return;
    QPointer<SAVEtat> moi(this);
    QCoro::Task<std::optional<TableLignes>> stockes = lignesStockees(societe, ongletProduits);
    std::optional<TableLignes> produits = co_await std::move(stockes);
    if (!moi)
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
        if (!moi)
            co_return;
    }
    // Emptiness is tested again here and after the build because another call may have filled the
    // table during a wait; the first result stays.
    if (produits && m_produits.lignes.estVide()) {
        const TableLignes lignes = *produits;
        QFuture<ReferencesProduits> futur =
            QtConcurrent::run([lignes] { return ReferencesProduits::preparer(lignes); });
        ReferencesProduits prets = co_await futur;
        if (moi && m_produits.lignes.estVide())
            m_produits = std::move(prets);
    }
}

QCoro::Task<> SAVEtat::chargerListes()
{
    // The lists belong to the window's company, like the record itself.
    const qint64 societe = origine().societe();
    if (societe <= 0 || !gestion())
        co_return;
    // The token is tested after each wait, so that a load that is no longer current installs
    // nothing.
    const TacheCle::Jeton jeton = m_listes.demarrer();
    QPointer<SAVEtat> moi(this);
    QPointer<GestionState> gestion(this->gestion());
    // Each list as the server gave it for the window's company: the shared cache may hold
    // another company's by the time the replies come.
    QCoro::Task<QList<SAVSaisie::Valeur>> statuts = gestion->valeursListeDe(listeStatuts, true, societe);
    QList<SAVSaisie::Valeur> lus = co_await std::move(statuts);
    if (!moi || !jeton || !gestion)
        co_return;
    QCoro::Task<QList<SAVSaisie::Valeur>> types = gestion->valeursListeDe(listeTypes, true, societe);
    QList<SAVSaisie::Valeur> typesLus = co_await std::move(types);
    if (!moi || !jeton)
        co_return;
    // Both lists are installed together, after the second reply, so change never shows one new
    // list beside an old one.
    m_statuts = std::move(lus);
    m_typesMateriel = std::move(typesLus);
    Q_EMIT change();
}

std::optional<QString> SAVEtat::refusAvantEnvoi(const SAVSaisie &v) const
{
    if (v.idClient < 1)
        return texteClientManquant;
    // A free text in autre can stand in for the product, but not if it is only blanks.
    if (v.idProduit <= 0 && Normalisation::sansBlancs(v.autre).isEmpty())
        return texteProduitManquant;
    return std::nullopt;
}

Formulaire SAVEtat::champs(const SAVSaisie &v, const QString &) const
{
    return v.champsServeur();
}

RechercheNouvelle SAVEtat::rechercheNouvelle(const SAVSaisie &v) const
{
    // A new record's code may not come back: the customer's row with the greatest Id then, if
    // it is newer than every row before the save.
    return [idClient = v.idClient](const TableLignes &lignes, qint64 idAvant) {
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
}

#include "moc_SAVEtat.cpp"
