/*
 * Edits the two line lists of a product record and feeds the product pickers. A change gathers its
 * values as strings in a form, takes the window's hold through commencerAction, sends the form in
 * outil, then replaces reponse whole and emits change so that views can redraw. A failed request
 * leaves reponse as it was and puts a message in erreur. The window can go away or move to another
 * record during a wait, so coroutines that touch members after a co_await test a QPointer first.
 */
#include "produits/ProduitWindow.h"

#include "gestion/OrigineFiche.h"
#include "produits/ProduitService.h"

#include "LectureNombre.h"
#include "Normalisation.h"

// The kit components and associated products of the product state: each change one tool
// request, then the record read again.

using namespace Qt::StringLiterals;

// A line is left out only when "Complément" is the boolean true. A line without that value, or
// with one of another type, is kept.
QList<LigneBrute> ProduitWindow::composants() const
{
    QList<LigneBrute> r;
    if (!reponse)
        return r;
    for (const LigneBrute &l : reponse->compositions) {
        const auto c = l.valeur(u"Complément"_s);
        if (!(c && c->estBooleen() && c->booleen()))
            r.append(l);
    }
    return r;
}

QList<LigneBrute> ProduitWindow::associes() const
{
    return reponse ? reponse->associes : QList<LigneBrute>();
}

QString ProduitWindow::quantiteEnvoi(double quantite)
{
    return nombreEnvoi(quantite, 0);
}

std::optional<double> ProduitWindow::lireQuantite(const QString &texte)
{
    QString t = texte;
    // A typed "2,5" is handed over as "2.5".
    t.replace(u',', u'.').remove(u' ');
    return LectureNombre::decimal(t);
}

CatalogueProduits::Pointeur ProduitWindow::catalogue() const
{
    return CatalogueProduits::shared().catalogue(societe());
}

QCoro::Task<> ProduitWindow::chargerCatalogue()
{
    const qint64 s = societe();
    if (m_catalogueDemande || s <= 0)
        co_return;
    // Set before the wait, so that a second call made while the catalogue is loading returns at
    // once instead of loading it again.
    m_catalogueDemande = true;
    QPointer<ProduitWindow> garde(this);
    // A failure is silent: the pickers keep what they offered.
    QCoro::Task<std::optional<QString>> tache = CatalogueProduits::shared().charger(s);
    co_await std::move(tache);
    if (!garde)
        co_return;
    const CatalogueProduits::Pointeur c = catalogue();
    // Nothing to offer yet: the next showing of a picker tries again.
    if (!c || c->lignes.isEmpty())
        m_catalogueDemande = false;
}

QCoro::Task<> ProduitWindow::rechargerProduit()
{
    QPointer<ProduitWindow> garde(this);
    const std::optional<ProduitReponse> r = co_await rechargerReponse(m_rechargement);
    // Without an answer the record already shown stays in place and no change is signalled.
    if (!garde || !r)
        co_return;
    reponse = *r;
    Q_EMIT change();
}

QCoro::Task<> ProduitWindow::outilPuisRecharger(QString action, Formulaire champs, QString defaut)
{
    // A request that gets no hold is dropped, not queued. The hold stays in this frame until outil
    // has finished, so it covers both the request and the reload.
    const Action occupe = commencerAction();
    if (!occupe)
        co_return;
    QCoro::Task<> tache = outil(*occupe, std::move(action), std::move(champs), std::move(defaut));
    co_await std::move(tache);
}

QCoro::Task<> ProduitWindow::outil(FicheEnCours::Prise prisePassee, QString action,
                                   Formulaire champs, QString defaut)
{
    // The snapshot in a local: a parameter outlives the coroutine's end (its frame goes after
    // the caller resumed), and the record would stay busy meanwhile.
    const FicheEnCours::Prise prise = std::move(prisePassee);
    QPointer<ProduitWindow> garde(this);
    std::exception_ptr echec;
    try {
        co_await ProduitService::partage().outil(prise.origine, prise.id, action, champs);
    } catch (...) {
        // The exception is only kept here, so that the window and the record can be checked before
        // erreur is written.
        echec = std::current_exception();
    }
    // An answer that comes once another record is shown is ignored, failure included: its message
    // would appear on the wrong product.
    if (!garde || !toujours(prise))
        co_return;
    if (echec) {
        erreur = messageErreur(echec, defaut);
        Q_EMIT change();
        co_return;
    }
    co_await rechargerProduit();
}

QCoro::Task<> ProduitWindow::enregistrerComposant(qint64 ligne, qint64 composant, double quantite)
{
    // A component needs a real id. The line id is not checked, because 0 is what ajouterComposant
    // passes for a line that does not exist yet.
    if (!reponse || !reponse->produit || composant <= 0)
        co_return;
    Formulaire champs;
    champs.insert(u"ligne"_s, QString::number(ligne));
    champs.insert(u"composant"_s, QString::number(composant));
    champs.insert(u"quantite"_s, quantiteEnvoi(quantite));
    co_await outilPuisRecharger(u"composant-enregistrer"_s, champs, u"Composant non enregistré"_s);
}

void ProduitWindow::modifierQuantite(const LigneBrute &ligne, double quantite)
{
    const auto q = ligne.valeur(u"Quantité"_s);
    // A stored quantity that is missing or not a number counts as 0, so entering 0 over it sends
    // nothing.
    if (quantite == (q && q->estNombre() ? q->nombre() : 0))
        return;
    const auto c = ligne.valeur(u"Id Composant"_s);
    // An unreadable id becomes 0, which enregistrerComposant refuses.
    const qint64 composant = c && c->estNombre() ? LigneBrute::entierTronque(c->nombre()) : 0;
    lancer(enregistrerComposant(ligne.id(), composant, quantite));
}

QCoro::Task<> ProduitWindow::retirerLigne(QString libelle, QString action, qint64 ligne)
{
    if (!m_env.confirmerSuppression)
        co_return;
    // The record asked about is the one the line is removed from.
    const Action occupe = commencerAction();
    if (!occupe)
        co_return;
    QPointer<ProduitWindow> garde(this);
    const bool oui = co_await m_env.confirmerSuppression(libelle);
    // The hold has been kept since before the question, so the line goes to outil directly;
    // outilPuisRecharger would ask for a second hold while this one is still out.
    if (!garde || !oui || !toujours(*occupe))
        co_return;
    Formulaire champs;
    champs.insert(u"ligne"_s, QString::number(ligne));
    QCoro::Task<> tache = outil(*occupe, action, champs, u"Suppression impossible"_s);
    co_await std::move(tache);
}

QCoro::Task<> ProduitWindow::retirerComposant(qint64 ligne)
{
    return retirerLigne(u"composant"_s, u"composant-supprimer"_s, ligne);
}

void ProduitWindow::choisirComposant(const LigneBrute &produit)
{
    composantChoisi = produit;
    Q_EMIT change();
}

void ProduitWindow::ecrireQuantiteComposant(const QString &texte)
{
    quantiteComposant = texte;
    // Only the first keystroke after a refused quantity signals a change; ordinary typing just
    // updates the stored text.
    if (quantiteComposantInvalide) {
        quantiteComposantInvalide = false;
        Q_EMIT change();
    }
}

QCoro::Task<> ProduitWindow::ajouterComposant()
{
    // Tested before the entry is cleared below: a request refused later for want of a hold would
    // be dropped with the pick already gone.
    if (!composantChoisi || !disponible())
        co_return;
    // A quantity that does not read is never sent as 0: the field says so and keeps the pick.
    const QString texte = Normalisation::sansBlancsUnicode(quantiteComposant).toString();
    const std::optional<double> quantite = monnaie().montantExact(texte);
    if (!quantite) {
        quantiteComposantInvalide = true;
        Q_EMIT change();
        co_return;
    }
    // Copied out first, since the reset on the next line destroys the picked row.
    const LigneBrute choisi = *composantChoisi;
    composantChoisi.reset();
    referenceComposant.clear();
    quantiteComposant = u"1"_s;
    quantiteComposantInvalide = false;
    Q_EMIT change();
    co_await enregistrerComposant(0, choisi.id(), *quantite);
}

QCoro::Task<> ProduitWindow::changerIndispensable(qint64 ligne, bool valeur)
{
    Formulaire champs;
    champs.insert(u"ligne"_s, QString::number(ligne));
    champs.insert(u"valeur"_s, valeur ? u"1"_s : u"0"_s);
    co_await outilPuisRecharger(u"associe-indispensable"_s, champs, u"Produit associé non enregistré"_s);
}

QCoro::Task<> ProduitWindow::ajouterAssocie(LigneBrute produit)
{
    const qint64 associe = produit.id();
    // The picker's text is emptied before the checks, so the field clears even when the choice is
    // then refused.
    referenceAssocie.clear();
    Q_EMIT change();
    // A product is not associated with itself.
    if (!reponse || !reponse->produit || associe == reponse->produit->id())
        co_return;
    Formulaire champs;
    champs.insert(u"associe"_s, QString::number(associe));
    co_await outilPuisRecharger(u"associe-enregistrer"_s, champs, u"Produit associé non enregistré"_s);
}

QCoro::Task<> ProduitWindow::retirerAssocie(qint64 ligne)
{
    return retirerLigne(u"produit associé"_s, u"associe-supprimer"_s, ligne);
}
