/*
 * Edits one line of a sales or purchase document, holding its fields as typed texts and the column
 * values derived from them. An edit goes through apresModification(): recalculer() rebuilds the
 * values, planifierPage() sends them to the server after a pause, and installer() puts the answer
 * back into the texts. The base Fiche keeps the loaded copy, and comparing v() with it tells
 * whether there is something to send. enregistrer() uses the same service with another phase,
 * while unsaved drafts are given up through BrouillonService. After a co_await, the code must test
 * that the editor still exists before touching it, then that the reply still concerns the line
 * shown.
 */
#include "lignes/LigneDevisEditeur.h"

#include "gestion/OrigineFiche.h"
#include "lignes/TexteLigne.h"
#include "produits/CatalogueProduits.h"

#include "APIEndpoint.h"
#include "APIError.h"
#include "BrouillonService.h"
#include "SessionCourante.h"

#include <QPointer>

#include <QCoroTimer>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using Champ = LigneDevisEditeur::Champ;
using Precision = NombresLigne::Precision;

// Column names, used both to read a LigneBrute and as keys of the values sent. They are not the
// labels of libelle(): the column "Prix Vente HT" is labelled "Prix de vente HT".
const QString colQuantite = u"Quantité"_s;
const QString colTaux = u"Taux TVA"_s;
const QString colPrix = u"Prix Vente HT"_s;
const QString colRemise = u"Remise"_s;
const QString colRemise2 = u"Remise 2"_s;
const QString colPrixAchat = u"Prix Achat HT"_s;
const QString colReference = u"Référence"_s;
const QString colTexte = u"Texte"_s;
const QString colPromo = u"Code Promotion"_s;
const QString colIntervenant = u"Intervenant"_s;
const QString colRepresentant = u"Représentant"_s;
const QString colIdProduit = u"Id Produit"_s;
const QString colImmobilisation = u"Immobilisation"_s;
const QString colCompteAchat = u"Compte Achat"_s;
const QString colSociete = u"Société"_s;

// The fields that recalculer() checks for readability, including the two discount amounts, which
// are typed but not sent.
constexpr Champ numeriques[] = {Champ::quantite, Champ::tauxTVA,       Champ::prixHT,
                                Champ::ecotaxe,  Champ::remise,        Champ::remiseValeur,
                                Champ::remise2,  Champ::remise2Valeur, Champ::prixAchatSaisi};

bool estAchat(const ModeleVente &m)
{
    return m.table == u"Achats"_s;
}

bool estLivraison(const ModeleVente &m)
{
    return m.table == u"Livraisons"_s;
}

// The numeric fields a kind of line sends: only these can hold its page or its save back.
QList<Champ> numeriquesEnvoyes(const ModeleVente &m)
{
    // These lists have to follow the branches of recalculer(). On a delivery line, an unreadable
    // price therefore blocks nothing, since the quantity is the one number sent.
    if (estLivraison(m))
        return {Champ::quantite};
    if (estAchat(m))
        return {Champ::quantite, Champ::prixAchatSaisi, Champ::ecotaxe};
    QList<Champ> r{Champ::quantite, Champ::tauxTVA, Champ::prixHT, Champ::remise, Champ::remise2,
                   Champ::prixAchatSaisi};
    if (!m.ecotaxe.isEmpty())
        r.append(Champ::ecotaxe);
    return r;
}

// Out-of-range positions give nullopt, so callers may pass a neighbour's index without checking
// it: with three lines, index 3 gives no id.
std::optional<qint64> idDe(const QList<LigneBrute> &lignes, qsizetype i)
{
    if (i < 0 || i >= lignes.size())
        return std::nullopt;
    return lignes.at(i).id();
}

} // namespace

// The base needs an origin by reference before this object exists as a QObject, so one is
// allocated here and handed over to this editor as its child in the body.
LigneDevisEditeur::LigneDevisEditeur(LigneDevisFenetreStore::Contexte contexte,
                                     const Origine &origine, QObject *parent)
    : Fiche(*new OrigineFiche(origine), parent), m_contexte(std::move(contexte))
{
    // this-> is needed because the parameter origine hides the method of the same name.
    this->origine().setParent(this);
    // The context's company is the document's, which is the origin's.
    m_contexte.societe = origine.societe;
}

LigneDevisEditeur::LigneDevisEditeur(LigneDevisFenetreStore::Contexte contexte, QObject *parent)
    : LigneDevisEditeur(contexte, origineOuverture(contexte), parent)
{}

Origine LigneDevisEditeur::origineOuverture(const LigneDevisFenetreStore::Contexte &contexte)
{
    return origineOuverture(contexte, SessionCourante::shared().origine());
}

// The context's own origin wins if it names a company; next comes the session, if it is on the
// context's company; otherwise an origin is composed. With no origin in the context, company 7
// there and a session on company 3 for user 12, the result is composed for company 7 and user 12.
// Without a session the user is 0.
Origine LigneDevisEditeur::origineOuverture(const LigneDevisFenetreStore::Contexte &contexte,
                                            const std::optional<Origine> &session)
{
    if (contexte.origine.societe > 0)
        return contexte.origine;
    const qint64 societe = contexte.societe;
    if (session && session->societe == societe)
        return *session;
    return SessionCourante::composer(societe, session ? session->utilisateur : 0, QString());
}

qint64 LigneDevisEditeur::societe() const
{
    return origine().societe();
}

LigneDevisEditeur::~LigneDevisEditeur() = default;

QString LigneDevisEditeur::libelle(Champ champ)
{
    switch (champ) {
    case Champ::reference: return u"Référence"_s;
    case Champ::texte: return u"Texte"_s;
    case Champ::codePromo: return u"Code Promotion"_s;
    case Champ::quantite: return u"Quantité"_s;
    case Champ::tauxTVA: return u"Taux TVA"_s;
    case Champ::prixHT: return u"Prix de vente HT"_s;
    case Champ::ecotaxe: return u"Ecotaxe"_s;
    case Champ::remise: return u"Remise"_s;
    case Champ::remiseValeur: return u"Remise en valeur"_s;
    case Champ::remise2: return u"Remise 2"_s;
    case Champ::remise2Valeur: return u"Remise 2 en valeur"_s;
    case Champ::intervenant: return u"Intervenant"_s;
    case Champ::representant: return u"Représentant"_s;
    case Champ::prixAchatSaisi: return u"Prix d'achat HT"_s;
    case Champ::compteAchat: return u"Compte Achat"_s;
    }
    return {};
}

QString LigneDevisEditeur::texte(Champ champ) const
{
    return m_textes.value(champ);
}

// Gives write access and creates a missing entry. Writing through it neither rebuilds v() nor
// emits change(), so the caller has to do both afterwards.
QString &LigneDevisEditeur::champ(Champ champ)
{
    return m_textes[champ];
}

// An empty result means that this kind of line has no such column; charger() and installer() then
// take 0 instead of reading it.
QString LigneDevisEditeur::colonneEcotaxe() const
{
    return estAchat(modele()) ? u"Ecotaxe"_s : modele().ecotaxe;
}

// Gives nullopt when the text cannot be read as a number. nombre() turns that into 0 for the
// calculations, so code that sends values has to consult m_illisibles as well.
std::optional<double> LigneDevisEditeur::lire(Champ champ) const
{
    return NombresLigne::lire(monnaie(), m_textes.value(champ));
}

double LigneDevisEditeur::nombre(Champ champ) const
{
    return lire(champ).value_or(0);
}

// The values are positional and must stay in the order of the members of LigneMontants.
LigneMontants LigneDevisEditeur::montantsSaisis() const
{
    return {nombre(Champ::quantite), nombre(Champ::prixHT),  nombre(Champ::remise),
            nombre(Champ::remise2),  nombre(Champ::ecotaxe), nombre(Champ::tauxTVA),
            nombre(Champ::prixAchatSaisi)};
}

// The server's amount is used as soon as a line has been loaded, and the local calculation serves
// before that. After an edit, the figure is therefore the last one received until the next reply
// is installed; montantTTC() and marge() follow the same rule.
double LigneDevisEditeur::montantHT() const
{
    return m_ligneServeur ? m_ligneServeur->nombre(u"Montant HT"_s) : montantHTCalcule();
}

double LigneDevisEditeur::montantTTC() const
{
    return m_ligneServeur ? m_ligneServeur->nombre(u"Montant TTC"_s)
                          : montantsSaisis().montantTTC();
}

double LigneDevisEditeur::marge() const
{
    return m_ligneServeur ? m_ligneServeur->nombre(u"Marge"_s) : montantsSaisis().marge();
}

// Tells the server which product the line already carries, read from the last line received and
// not from m_idProduit. If that line has product 15, "15" is sent; after appliquerProduit() it is
// "0" until a reply is installed or a line is loaded.
Formulaire LigneDevisEditeur::champsProduitApplique() const
{
    const LigneBrute &l = m_ligneServeur ? *m_ligneServeur : ligne();
    const QString valeur = m_reappliquerProduit
                               ? u"0"_s
                               : QString::number(LigneBrute::entierTronque(l.nombre(colIdProduit)));
    return {{u"produit-applique"_s, valeur}};
}

// Rebuilds m_illisibles and v() from the texts. It must run after a change to a field and before
// anything that compares v() with charge() or sends it. Which columns are included depends on the
// document's table.
void LigneDevisEditeur::recalculer()
{
    m_illisibles.clear();
    for (Champ c : numeriques)
        if (!lire(c))
            m_illisibles.insert(c);

    const FormatMonnaie &m = monnaie();
    // An unreadable text comes out as 0 here. That value does not leave the editor, because
    // echanger() and enregistrer() stop first when a field they send is in m_illisibles.
    const auto envoye = [&](Champ c, Precision p) {
        return NombresLigne::texteEnvoye(nombre(c), m, p);
    };
    QMap<QString, QString> v;
    v.insert(colIdProduit, QString::number(m_idProduit));
    v.insert(colReference, texte(Champ::reference));
    v.insert(colTexte, TexteLigne::versServeur(texte(Champ::texte)));
    v.insert(colQuantite, envoye(Champ::quantite, Precision::quantite));
    if (estAchat(modele())) {
        v.insert(colPrixAchat, envoye(Champ::prixAchatSaisi, Precision::prix));
        v.insert(u"Ecotaxe"_s, envoye(Champ::ecotaxe, Precision::prix));
        v.insert(colImmobilisation, m_immobilisation ? u"1"_s : u"0"_s);
        v.insert(colCompteAchat, texte(Champ::compteAchat));
    } else if (!estLivraison(modele())) {
        v.insert(colTaux, envoye(Champ::tauxTVA, Precision::prix));
        v.insert(colPrix, envoye(Champ::prixHT, Precision::prix));
        if (!modele().ecotaxe.isEmpty())
            v.insert(modele().ecotaxe, envoye(Champ::ecotaxe, Precision::prix));
        v.insert(colRemise, envoye(Champ::remise, Precision::prix));
        v.insert(colRemise2, envoye(Champ::remise2, Precision::prix));
        v.insert(colIntervenant, texte(Champ::intervenant));
        v.insert(colRepresentant, texte(Champ::representant));
        v.insert(colPrixAchat, envoye(Champ::prixAchatSaisi, Precision::prix));
        // Invoice lines send no promotion code, although the field is still filled when the line
        // is read.
        if (modele().table != u"Factures"_s)
            v.insert(colPromo, texte(Champ::codePromo));
    }
    setV(std::move(v));
}

// Does not emit change(): callers do it, directly or through installer(), once the rest of their
// update is in place.
void LigneDevisEditeur::definirErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
}

QString LigneDevisEditeur::titre() const
{
    const QString t = TexteLigne::titre(texte(Champ::texte));
    return t.trimmed().isEmpty() ? u"Nouvelle ligne"_s : t;
}

QString LigneDevisEditeur::sousTitre() const
{
    return estModifie() ? u"Modifiée"_s : QString();
}

// Replaces the fields with the context's line, dropping what was typed, where installer() keeps
// texts that still match. As the new values are also given to the base as its loaded copy, the
// line starts unmodified.
void LigneDevisEditeur::charger()
{
    const LigneBrute &l = ligne();
    const QLocale &locale = monnaie().locale;
    m_ligneServeur = l;
    m_reappliquerProduit = false;
    champ(Champ::reference) = l.texte(colReference);
    m_idProduit = LigneBrute::entierTronque(l.nombre(colIdProduit));
    m_produit.clear();
    champ(Champ::texte) = TexteLigne::depuisServeur(l.texte(colTexte));
    champ(Champ::codePromo) = l.texte(colPromo);
    champ(Champ::quantite) = NombresLigne::texteQuantite(l.nombre(colQuantite), locale);
    champ(Champ::tauxTVA) = NombresLigne::texteTaux(l.nombre(colTaux), locale);
    champ(Champ::prixHT) = NombresLigne::textePrix(l.nombre(colPrix), monnaie());
    const QString eco = colonneEcotaxe();
    champ(Champ::ecotaxe) =
        NombresLigne::textePrix(eco.isEmpty() ? 0 : l.nombre(eco), monnaie());
    champ(Champ::remise) = NombresLigne::texteRemise(l.nombre(colRemise), locale);
    champ(Champ::remise2) = NombresLigne::texteRemise(l.nombre(colRemise2), locale);
    champ(Champ::intervenant) = l.texte(colIntervenant);
    champ(Champ::representant) = l.texte(colRepresentant);
    champ(Champ::prixAchatSaisi) = NombresLigne::textePrix(l.nombre(colPrixAchat), monnaie());
    m_immobilisation = l.booleen(colImmobilisation);
    champ(Champ::compteAchat) = l.texte(colCompteAchat);
    // The discount amounts are not read from the line; they are worked out once the texts above
    // are in place.
    champ(Champ::remiseValeur) = monnaie().nombre(remise1(), true);
    champ(Champ::remise2Valeur) = monnaie().nombre(remise2(), true);
    recalculer();
    // The line as read is the loaded copy, not ready until its opening page is answered; a
    // save of the line shown before no longer installs here.
    Fiche::installer(l.id(), l.texte(u"Code"_s), v());
    chargementCommence(l.id());
    // Replies for the line shown before are dropped from now on: their install is gone.
    m_tachePage.annuler();
    Q_EMIT change();
}

// The line is shown at once from the document's copy. The two coroutines start here and are not
// awaited, so the products and the opening page arrive later, in whatever order.
void LigneDevisEditeur::demarrer()
{
    charger();
    chargerProduits();
    echangerPage(FichePageService::Phase::debut);
}

void LigneDevisEditeur::changerContexte(const LigneDevisFenetreStore::Contexte &contexte)
{
    // Compared before m_contexte is replaced below; afterwards the two ids would be the same in
    // all cases.
    const bool memeLigne = contexte.ligne.id() == m_contexte.ligne.id();
    // While the line is saved, its save's reply is the line as the server holds it: a refresh
    // then (the document reloaded after the save) does not open it a second time.
    const bool garderSaisie = memeLigne && (estModifie() || occupe());
    m_contexte = contexte;
    // The editor's origin does not change with the context, so the new context takes its company
    // from it, as in the constructor.
    m_contexte.societe = societe();
    if (garderSaisie) {
        // A refresh of the line being typed (after a creation, say): the record and the lines
        // around it are new, what the user typed stays.
        Q_EMIT change();
        return;
    }
    charger();
    echangerPage(FichePageService::Phase::debut);
}

// Refused while the line is occupied. An unchanged text is ignored, so a field that echoes its own
// value does not start an exchange.
void LigneDevisEditeur::modifier(Champ c, const QString &texte)
{
    if (occupe() || m_textes.value(c) == texte)
        return;
    champ(c) = texte;
    // The percentage is what gets sent, and its amount is redone for display. The opposite
    // direction, from amount to percentage, is soumettreRemiseValeur().
    if (c == Champ::remise)
        champ(Champ::remiseValeur) = monnaie().nombre(remise1(), true);
    else if (c == Champ::remise2)
        champ(Champ::remise2Valeur) = monnaie().nombre(remise2(), true);
    apresModification();
}

// Also switches the list of accounts offered by choixComptes(); the account already chosen is
// kept.
void LigneDevisEditeur::setImmobilisation(bool immobilisation)
{
    if (occupe() || m_immobilisation == immobilisation)
        return;
    m_immobilisation = immobilisation;
    apresModification();
}

// The order matters: planifierPage() compares v() with the loaded copy, so recalculer() must have
// run before it.
void LigneDevisEditeur::apresModification()
{
    recalculer();
    planifierPage();
    Q_EMIT change();
}

// Converts a discount typed as an amount into its percentage and passes that to modifier(), which
// then rewrites the amount. An unreadable amount, or one for which no percentage can be given,
// leaves the percentage as it was. The number 1 means the first discount, another value the
// second.
void LigneDevisEditeur::soumettreRemiseValeur(int remise)
{
    if (occupe())
        return;
    const std::optional<double> valeur =
        lire(remise == 1 ? Champ::remiseValeur : Champ::remise2Valeur);
    if (!valeur)
        return;
    const LigneMontants m = montantsSaisis();
    const std::optional<double> pourcentage =
        remise == 1 ? m.pourcentageRemise1(*valeur) : m.pourcentageRemise2(*valeur);
    if (!pourcentage)
        return;
    modifier(remise == 1 ? Champ::remise : Champ::remise2, monnaie().nombre(*pourcentage, true));
}

// Puts a line from the server into the fields. With marquer, the result also becomes the loaded
// copy, as for the opening page; without it, the line still counts as modified after a page reply,
// and enregistrer() marks the saved values itself.
void LigneDevisEditeur::installer(const LigneBrute &l, bool marquer)
{
    m_appliqueServeur = true;
    m_reappliquerProduit = false;
    m_ligneServeur = l;
    const QLocale &locale = monnaie().locale;
    m_idProduit = LigneBrute::entierTronque(l.nombre(colIdProduit));
    champ(Champ::reference) = l.texte(colReference);
    champ(Champ::texte) = TexteLigne::depuisServeur(l.texte(colTexte));
    champ(Champ::codePromo) = l.texte(colPromo);
    // Rewrites a numeric text when NombresLigne::garde() does not accept it for the server's
    // number, so that a reply does not reformat what the user is typing without need.
    const auto garder = [&](Champ c, double n, const QString &nouveau) {
        if (!NombresLigne::garde(monnaie(), texte(c), n))
            champ(c) = nouveau;
    };
    const double q = l.nombre(colQuantite);
    const double p = l.nombre(colPrix);
    garder(Champ::quantite, q, NombresLigne::texteQuantite(q, locale));
    garder(Champ::tauxTVA, l.nombre(colTaux), NombresLigne::texteTaux(l.nombre(colTaux), locale));
    garder(Champ::prixHT, p, NombresLigne::textePrix(p, monnaie()));
    const QString eco = colonneEcotaxe();
    const double e = eco.isEmpty() ? 0 : l.nombre(eco);
    garder(Champ::ecotaxe, e, NombresLigne::textePrix(e, monnaie()));
    const double r1 = l.nombre(colRemise);
    const double r2 = l.nombre(colRemise2);
    garder(Champ::remise, r1, NombresLigne::texteRemise(r1, locale));
    garder(Champ::remise2, r2, NombresLigne::texteRemise(r2, locale));
    champ(Champ::intervenant) = l.texte(colIntervenant);
    champ(Champ::representant) = l.texte(colRepresentant);
    const double a = l.nombre(colPrixAchat);
    garder(Champ::prixAchatSaisi, a, NombresLigne::textePrix(a, monnaie()));
    m_immobilisation = l.booleen(colImmobilisation);
    champ(Champ::compteAchat) = l.texte(colCompteAchat);
    // With quantity 2, price 50 and a first discount of 10 %, the amount is 10 * 50 * 2 / 100 =
    // 10.
    champ(Champ::remiseValeur) = monnaie().nombre(r1 * p * q / 100, true);
    // The second discount's base: the unit price after the unit share of the first.
    const double valeur1 = lire(Champ::remiseValeur).value_or(0);
    // Continuing the example, the base is 50 - 10 / 2 = 45, and a second discount of 5 % gives 5 *
    // 45 * 2 / 100 = 4.5. The first amount is read back from its text, so it has the precision
    // displayed. A quantity of 0 keeps the plain price and avoids the division.
    const double base = q == 0 ? p : p - valeur1 / q;
    champ(Champ::remise2Valeur) = monnaie().nombre(r2 * base * q / 100, true);
    recalculer();
    if (marquer)
        Fiche::installer(ligne().id(), ligne().texte(u"Code"_s), v());
    // Shown while the install is still marked: the text suggestions must not open on it.
    Q_EMIT change();
    m_appliqueServeur = false;
}

// Nothing is scheduled while a reply is being installed, while the line is occupied, before a line
// is loaded, or when the values are back to the loaded copy.
void LigneDevisEditeur::planifierPage()
{
    if (m_appliqueServeur || occupe() || charge().isEmpty() || v() == charge())
        return;
    const TacheCle::Jeton jeton = m_tachePage.demarrer();
    pageApresPause(jeton);
}

// Waits for typing to settle, then sends the page. The optional hook pause replaces the 500 ms
// delay; it is copied to a local because the editor that holds it may go during the wait.
QCoro::Task<> LigneDevisEditeur::pageApresPause(TacheCle::Jeton jeton)
{
    QPointer<LigneDevisEditeur> garde(this);
    if (pause) {
        const auto attente = pause;
        co_await attente();
    } else {
        co_await QCoro::sleepFor(std::chrono::milliseconds(500));
    }
    // garde and the token are tested after the wait and before echanger(), which reads members at
    // once.
    if (!garde || !jeton)
        co_return;
    co_await echanger(FichePageService::Phase::page, jeton);
}

// Sends without a pause and without comparing v() to the loaded copy. appliquerProduit() needs
// this when the same product is chosen again, since v() may then be unchanged and planifierPage()
// would do nothing.
void LigneDevisEditeur::envoyerPage()
{
    echanger(FichePageService::Phase::page, m_tachePage.demarrer());
}

// Exchange without a token: m_tachePage.annuler() does not drop it, but the checks on the line
// shown and on the values still apply to its reply.
QCoro::Task<> LigneDevisEditeur::echangerPage(FichePageService::Phase phase)
{
    co_await echanger(phase, std::nullopt);
}

QCoro::Task<> LigneDevisEditeur::echanger(FichePageService::Phase phase,
                                          std::optional<TacheCle::Jeton> jeton)
{
    QPointer<LigneDevisEditeur> garde(this);
    // The line shown now: a reply for it installs only while it is still the one installed.
    const Prise ligneMontree = releve();
    // The opening page of the line shown ends its load whatever its outcome: without it the
    // document's copy of the line stands.
    const auto fin = [&] {
        if (phase != FichePageService::Phase::debut || !garde || !installee(ligneMontree) || pret())
            return;
        installe(ligne().id(), ligne().texte(u"Code"_s));
    };
    // Page exchanges are not actions: once the session has left the origin they stop quietly.
    if (societe() <= 0 || !origine().valide()) {
        fin();
        co_return;
    }
    // A mistyped number is never sent as 0.
    for (Champ c : numeriquesEnvoyes(modele()))
        if (m_illisibles.contains(c)) {
            fin();
            co_return;
        }
    // Copied to be compared with v() when the reply comes: if the user has typed in between, the
    // reply describes older values and is not installed.
    const Valeurs champs = v();
    Formulaire formulaire = champs;
    // Added to the form and not to v(), so the applied product does not count as a modification of
    // the line.
    formulaire.insert(champsProduitApplique());
    const qint64 id = ligne().id();
    const QString code = ligne().texte(u"Code"_s);
    const QString top = modele().table + u'|' + m_contexte.codeDevis;
    const Origine origine = this->origine().valeur();
    std::optional<FichePageReponse> reponse;
    try {
        QCoro::Task<FichePageReponse> tache = FichePageService::shared().page(
            phase, origine, modele().tableLignes, std::optional<qint64>(id), code, top, formulaire);
        reponse = co_await std::move(tache);
    } catch (...) {
        // Page exchanges started by edits fail silently: the texts stay as typed.
        fin();
        co_return;
    }
    // garde comes first because the other tests read members. A reply is also dropped when the
    // token has lapsed or a save has taken the line, since installing it would overwrite newer
    // data.
    if (!garde || !installee(ligneMontree) || (jeton && !*jeton) || occupe() || v() != champs) {
        fin();
        co_return;
    }
    definirErreur(std::nullopt);
    installer(*reponse->fiche, phase == FichePageService::Phase::debut);
    fin();
}

// Chooses a product for the line; the server's reply then fills in the rest. Setting
// m_reappliquerProduit makes champsProduitApplique() send "0", even if the line already has this
// product.
void LigneDevisEditeur::appliquerProduit(const LigneBrute &produit)
{
    if (occupe())
        return;
    definirErreur(std::nullopt);
    const QString reference = produit.texte(colReference);
    // Evaluated before the id and the reference are overwritten just below.
    const bool meme = produit.id() == m_idProduit && reference == texte(Champ::reference);
    m_reappliquerProduit = true;
    m_idProduit = produit.id();
    champ(Champ::reference) = reference;
    m_produit = produit.texte(u"Désignation"_s);
    recalculer();
    if (meme)
        envoyerPage();
    else
        planifierPage();
    Q_EMIT change();
}

// Gives true once the server has accepted the line, even if the editor has meanwhile moved to
// another line or been closed during the callback. Refusals and errors give false; when the editor
// still exists, its typed texts are left alone.
QCoro::Task<bool> LigneDevisEditeur::enregistrer(bool fermer)
{
    if (occupe())
        co_return false;
    for (Champ c : numeriquesEnvoyes(modele())) {
        if (m_illisibles.contains(c)) {
            definirErreur(u"« %1 » n'est pas un nombre : corrigez-le avant d'enregistrer."_s.arg(
                texte(c)));
            Q_EMIT change();
            co_return false;
        }
    }
    // Refused before anything changes (the line not ready, or the session gone from the
    // origin): the fields stay as typed and the window says why.
    std::optional<Instantane> s = prendre();
    if (!s)
        co_return false;
    QPointer<LigneDevisEditeur> garde(this);
    // A page waiting to be sent or answered is dropped, as the save carries the same values.
    m_tachePage.annuler();
    definirErreur(std::nullopt);
    Q_EMIT change();
    // Id, code and origin come from what prendre() captured and not from the line shown, which may
    // change during the save.
    const qint64 id = s->prise.id;
    const QString code = s->prise.code;
    Formulaire formulaire = s->valeurs;
    formulaire.insert(champsProduitApplique());
    const QString top = modele().table + u'|' + m_contexte.codeDevis;
    const Origine origine = s->prise.origine;
    const QString table = modele().tableLignes;
    std::optional<LigneBrute> fiche;
    std::optional<QString> echec;
    try {
        QCoro::Task<FichePageReponse> tache =
            FichePageService::shared().page(FichePageService::Phase::enregistrer, origine, table,
                                            std::optional<qint64>(id), code, top, formulaire);
        const FichePageReponse reponse = co_await std::move(tache);
        fiche = reponse.fiche;
        const auto societeLigne = fiche->valeur(colSociete);
        // A negative company number marks a draft: -7 is a draft, 7 is not.
        const bool brouillon = societeLigne && societeLigne->estNombre() && societeLigne->nombre() < 0;
        // A draft line is validated once per id, and not while its parent document is itself a
        // draft. An error in this second request lands in the same catch blocks and makes the
        // whole save count as failed.
        if (garde && brouillon && !m_idsValides.contains(id) && !m_contexte.parentBrouillon) {
            QCoro::Task<BrouillonReponse> validation = BrouillonService::shared().valider(
                origine, table, std::optional<qint64>(id), std::optional<QString>(code));
            co_await std::move(validation);
            if (garde)
                m_idsValides.insert(id);
        }
    } catch (const APIError &e) {
        echec = e.errorDescription();
    } catch (...) {
        echec = u"Enregistrement impossible"_s;
    }
    if (!garde)
        co_return false;
    if (echec) {
        definirErreur(echec);
        Q_EMIT change();
        co_return false;
    }
    // Recorded before the test on the line shown, so that brouillonNonValide() knows this line was
    // kept even if the user has moved on.
    m_idsEnregistres.insert(id);
    // Another line shown meanwhile: the reply is not this one's.
    if (!installee(s->prise))
        co_return true;
    installer(*fiche, false);
    // Copied to a local, because the context may be replaced or the editor destroyed while the
    // callback runs.
    if (const auto apres = m_contexte.apresEnregistrement)
        co_await apres();
    if (!garde)
        co_return true;
    // What the server kept is the loaded copy now.
    marquerEnregistre(*s, v());
    // The close that follows needs the line free.
    s->prise.occupation.liberer();
    // Comes last because closing the window may destroy the editor; no member is touched after it.
    if (fermer && fermerFenetre)
        fermerFenetre();
    co_return true;
}

// A failure is shown as an error but does not stop the line from being edited. Without a company
// there is no catalogue to ask for.
QCoro::Task<> LigneDevisEditeur::chargerProduits()
{
    const qint64 s = societe();
    if (s <= 0)
        co_return;
    QPointer<LigneDevisEditeur> garde(this);
    const std::optional<QString> echec = co_await CatalogueProduits::shared().charger(s);
    if (!garde || !echec)
        co_return;
    definirErreur(echec);
    Q_EMIT change();
}

bool LigneDevisEditeur::brouillonValide() const
{
    return m_idsValides.contains(ligne().id());
}

// True for a line with a negative company number that this editor has neither validated nor saved.
// A missing or non-numeric company is not a draft.
bool LigneDevisEditeur::brouillonNonValide() const
{
    const auto s = ligne().valeur(colSociete);
    // A line saved here is kept, even while its document is still a draft.
    return s && s->estNombre() && s->nombre() < 0 && !brouillonValide() &&
           !m_idsEnregistres.contains(ligne().id());
}

// Gives up the draft and leaves the window open, unlike fermerSansEnregistrer(). It does nothing
// for a line that was saved here.
void LigneDevisEditeur::abandonnerSiBrouillon()
{
    if (!brouillonNonValide() || societe() <= 0)
        return;
    abandonnerBrouillon(origine().valeur(), modele().tableLignes, ligne().id(),
                        ligne().texte(u"Code"_s), m_contexte.apresEnregistrement);
}

void LigneDevisEditeur::fermerSansEnregistrer()
{
    // Decided before the window goes, and with copies: the editor goes with it.
    const bool abandon = brouillonNonValide() && societe() > 0;
    const Origine origine = this->origine().valeur();
    const QString table = modele().tableLignes;
    const qint64 id = ligne().id();
    const QString code = ligne().texte(u"Code"_s);
    const auto apres = m_contexte.apresEnregistrement;
    // Pending page exchanges are dropped before the window closes, so that none installs into an
    // editor on its way out.
    disparaitre();
    if (fermerFenetre)
        fermerFenetre();
    if (abandon)
        abandonnerBrouillon(origine, table, id, code, apres);
}

// Works on its parameters alone, taken by value, because the editor may already be gone when it
// runs. Apart from a session that has left the origin, a failure is ignored and apres() still
// runs, so that the caller's refresh takes place.
QCoro::Task<> LigneDevisEditeur::abandonnerBrouillon(Origine origine, QString table, qint64 id,
                                                     QString code,
                                                     std::function<QCoro::Task<>()> apres)
{
    try {
        QCoro::Task<> tache = BrouillonService::shared().terminer(
            APIEndpoint::brouillonAbandonner(), origine, table, std::optional<qint64>(id),
            std::optional<QString>(code));
        co_await std::move(tache);
    } catch (const APIError &e) {
        // Refused once the session has left the origin: nothing was sent, nor is the reload.
        if (e.cas() == APIError::Cas::origineQuittee)
            co_return;
    } catch (...) {
    }
    if (apres)
        co_await apres();
}

// Drops page exchanges alone; a save already under way is left to finish.
void LigneDevisEditeur::disparaitre()
{
    m_tachePage.annuler();
}

// Gives nullopt when the line is not in the navigation list. lignePrecedente() and ligneSuivante()
// then have no target, while premiereLigne() and derniereLigne() still offer one if the list is
// not empty.
std::optional<int> LigneDevisEditeur::positionNavigation() const
{
    const qint64 id = ligne().id();
    const QList<LigneBrute> &lignes = m_contexte.lignesNavigation;
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).id() == id)
            return int(i);
    return std::nullopt;
}

// No target when the first line is already shown, so there is nothing to move to; derniereLigne()
// does the same at the other end.
std::optional<qint64> LigneDevisEditeur::premiereLigne() const
{
    const QList<LigneBrute> &lignes = m_contexte.lignesNavigation;
    if (lignes.isEmpty() || lignes.first().id() == ligne().id())
        return std::nullopt;
    return lignes.first().id();
}

std::optional<qint64> LigneDevisEditeur::derniereLigne() const
{
    const QList<LigneBrute> &lignes = m_contexte.lignesNavigation;
    if (lignes.isEmpty() || lignes.last().id() == ligne().id())
        return std::nullopt;
    return lignes.last().id();
}

std::optional<qint64> LigneDevisEditeur::lignePrecedente() const
{
    const auto p = positionNavigation();
    return p && *p >= 1 ? idDe(m_contexte.lignesNavigation, *p - 1) : std::nullopt;
}

// On the last line the index passed is one past the end, which idDe() turns into nullopt.
std::optional<qint64> LigneDevisEditeur::ligneSuivante() const
{
    const auto p = positionNavigation();
    return p ? idDe(m_contexte.lignesNavigation, *p + 1) : std::nullopt;
}

// Gives pairs of label and code for the account choice. The first entry has an empty code and
// stands for no explicit account.
QList<QPair<QString, QString>> LigneDevisEditeur::choixComptes() const
{
    const QStringList &comptes = m_immobilisation ? m_contexte.comptesImmo : m_contexte.comptesAchat;
    QStringList codes;
    // The code is the first word of the entry: "6063 Fournitures" gives "6063". An entry without a
    // word still adds an empty code, which keeps codes and comptes aligned by index for the last
    // loop.
    for (const QString &c : comptes)
        codes.append(c.split(u' ', Qt::SkipEmptyParts).value(0));
    QList<QPair<QString, QString>> choix;
    choix.append({m_immobilisation ? u"Non défini"_s : u"Automatique"_s, QString()});
    const QString actuel = texte(Champ::compteAchat);
    // An account set on the line but absent from the current list, say "2154" after the asset
    // option was changed, is added under its own code so that it can still be shown as selected.
    if (!actuel.isEmpty() && !codes.contains(actuel))
        choix.append({actuel, actuel});
    for (qsizetype i = 0; i < comptes.size(); ++i)
        choix.append({comptes.at(i), codes.at(i)});
    return choix;
}

#include "moc_LigneDevisEditeur.cpp"
