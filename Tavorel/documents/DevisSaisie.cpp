/*
 * Holds the state of one sales or purchase document while it is open for entry. A load gives a
 * DevisReponse, which installer() turns into the editable header, a loaded copy and a current copy
 * of the values; comparing the two copies tells whether there is something to save. Header edits
 * pass through modifier(), which rebuilds the field map and plans a delayed recompute on the
 * server. Request numbers, task tokens and an epoch counter discard replies that arrive after
 * something newer. Printing goes to ImpressionDevis, saving, numbering and payments to
 * EnregistrementDevis.
 */
#include "documents/DevisSaisie.h"

#include "documents/EnregistrementDevis.h"
#include "documents/ImpressionDevis.h"
#include "gestion/OrigineFiche.h"

#include "APIError.h"
#include "PopupService.h"
#include "TracePerf.h"
#include "documents/AdressesDocument.h"
#include "documents/DevisFenetreStore.h"
#include "documents/DevisService.h"
#include "listes/ListeService.h"
#include "repertoire/RepertoireService.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QCoroTimer>

#include <chrono>

namespace {

// Column read by brouillonNonValide(), where a negative number marks a draft.
const QString colonneSociete = QStringLiteral("Société");

// A missing value, or one that is not a number, gives 0, which the id tests in this class read as
// no record.
qint64 entier(const LigneBrute &l, const QString &colonne)
{
    const auto v = l.valeur(colonne);
    return v && v->estNombre() ? LigneBrute::entierTronque(v->nombre()) : 0;
}

// An absent date gives an empty text. installer() replaces it by today's date for "Date" but
// leaves an empty "Echéance" empty.
QString dateTexte(const LigneBrute &l, const QString &colonne)
{
    const auto d = ChampsEntete::dateColonne(l, colonne);
    return d ? ChampsEntete::texteDate(*d) : QString();
}

// A new document's origin is the one its draft was made under; the others the session's.
OrigineFiche &nouvelleOrigine(const FenetreDevis &fenetre, const DevisSaisie::Environnement &env)
{
    // A window opened on an existing record (id above 0) does not ask the store. Without a store,
    // or when it has no origin for the draft, the session's origin is used.
    const auto origineCreation =
        fenetre.id <= 0 && env.store ? env.store->origine(fenetre) : std::nullopt;
    // The copy made here has no owner yet: the constructor must give it a parent with setParent().
    return origineCreation ? *new OrigineFiche(*origineCreation) : *OrigineFiche::ouverte(env.auth);
}

} // namespace

// The base class is built from the parameters before they are moved into the members. m_modele
// then reads m_fenetre.table, as the parameter is moved-from by that time, so m_fenetre must stay
// declared before m_modele.
DevisSaisie::DevisSaisie(FenetreDevis fenetre, Environnement environnement, QObject *parent)
    : FicheEnCoursDe<ValeursDevis>(nouvelleOrigine(fenetre, environnement), parent),
      m_fenetre(std::move(fenetre)), m_env(std::move(environnement)),
      m_modele(ModeleVente::depuisTable(m_fenetre.table)),
      m_impression(std::make_unique<ImpressionDevis>(*this)),
      m_enregistreur(std::make_unique<EnregistrementDevis>(*this))
{
    origine().setParent(this);
    // An action whose record was replaced while it waited says so on the error line.
    connect(this, &FicheEnCours::refus, this,
            [this](const QString &motif) { definirErreur(motif); });
    // The infos callbacks are optional: each one (estModifie, charger, donnees) is tested before
    // it is called.
    if (m_env.infos)
        m_infos = m_env.infos(m_modele.table);
    // Default pause before a recompute, used when the environment brings none. Three edits 200 ms
    // apart start three waits, but only the last one still holds a valid token when its 600 ms are
    // over, so one request leaves. The lambda captures nothing, so the suspended coroutine does
    // not depend on the lambda object.
    if (!m_env.attenteMaj)
        m_env.attenteMaj = []() -> QCoro::Task<> {
            QTimer minuterie;
            minuterie.setSingleShot(true);
            minuterie.setTimerType(Qt::PreciseTimer);
            minuterie.start(std::chrono::milliseconds(600));
            co_await minuterie;
        };
}

// Defined here, where ImpressionDevis and EnregistrementDevis are complete types, as unique_ptr
// needs in order to delete them.
DevisSaisie::~DevisSaisie() = default;

// --- Printing and mail

std::optional<QString> DevisSaisie::choixParDefaut() const
{
    return m_impression->choixParDefaut();
}

QStringList DevisSaisie::choix(bool impression) const
{
    return m_impression->choix(impression);
}

QString DevisSaisie::nomClient() const
{
    return m_impression->nomClient();
}

QString DevisSaisie::nomFichierPDF() const
{
    return m_impression->nomFichierPDF();
}

QCoro::Task<> DevisSaisie::imprimer(std::optional<QString> choix, bool impression, bool panneau)
{
    return m_impression->imprimer(std::move(choix), impression, panneau);
}

std::optional<QString> DevisSaisie::mailParDefaut() const
{
    return m_impression->mailParDefaut();
}

std::optional<EnvoiMail> DevisSaisie::envoiMail(const std::optional<QString> &modele) const
{
    return m_impression->envoiMail(modele);
}

QCoro::Task<bool> DevisSaisie::avantEnvoiMail()
{
    return m_impression->avantEnvoiMail();
}

// Decides both whether the "Infos" tab is shown and whether its data is loaded and copied back by
// chargementInitial() and reprendreIdentification(), so the three stay in step.
bool DevisSaisie::estDevisCommandeOuFacture() const
{
    return genre() == QLatin1String("Devis") || genre() == QLatin1String("Commandes") ||
           genre() == QLatin1String("Factures");
}

// The order of the list is built here: "Factures" gives Commentaires, Infos, Échéancier,
// Historique, while "Livraisons" gives just Commentaires and Historique.
QStringList DevisSaisie::ongletsBas() const
{
    QStringList r{QStringLiteral("Commentaires")};
    if (estDevisCommandeOuFacture())
        r.append(QStringLiteral("Infos"));
    if (genre() == QLatin1String("Factures"))
        r.append(QStringLiteral("Échéancier"));
    r.append(QStringLiteral("Historique"));
    return r;
}

// One key per kind of document, for example "visibilite.Fiche.Factures.Lignes", so each kind keeps
// its own column choice.
QString DevisSaisie::cleVisibiliteColonnes() const
{
    return QStringLiteral("visibilite.Fiche.") + genre() + QStringLiteral(".Lignes");
}

// The installed record wins, then the id the window was opened with, then the one the store knows
// for a draft. 0 means there is nothing to load, and chargementInitial() stops on it.
qint64 DevisSaisie::idDocument() const
{
    if (id() != 0)
        return id();
    if (m_fenetre.id > 0)
        return m_fenetre.id;
    if (m_env.store)
        return m_env.store->identifiant(m_fenetre).value_or(0);
    return 0;
}

qint64 DevisSaisie::societe() const
{
    return origine().societe();
}

// Before the first install this falls back on the reply preloaded in the store, so lists and lines
// can be read early. Code that must know whether a reply is really installed tests m_reponse
// instead, as estModifie() does.
std::optional<DevisReponse> DevisSaisie::reponseCourante() const
{
    if (m_reponse)
        return m_reponse;
    if (m_env.store)
        return m_env.store->reponse(m_fenetre);
    return std::nullopt;
}

// Empty in two cases: no reply at all, or a reply that carries no record.
std::optional<LigneBrute> DevisSaisie::ligneDocument() const
{
    const auto r = reponseCourante();
    return r ? r->devis : std::nullopt;
}

// Neighbours follow the order of the displayed list. With ids 12, 15, 18 and document 15 the pair
// is 12 and 18; for document 12 it is none and 15. A document absent from the list has no
// neighbours.
QPair<std::optional<qint64>, std::optional<qint64>> DevisSaisie::documentsVoisins() const
{
    if (!m_env.gestion)
        return {};
    const QList<qint64> ids = m_env.gestion->idsAffiches().value(genre());
    const qsizetype i = ids.indexOf(idDocument());
    if (i < 0)
        return {};
    return {i > 0 ? std::optional<qint64>(ids.at(i - 1)) : std::nullopt,
            i + 1 < ids.size() ? std::optional<qint64>(ids.at(i + 1)) : std::nullopt};
}

// --- Header

bool DevisSaisie::modifier(const std::function<void(EnteteDevis &)> &edition)
{
    // Edits are refused while a save runs. Callers with a follow-up of their own, such as
    // changerMode(), test the result first.
    if (m_enregistrement)
        return false;
    const EnteteDevis avant = m_entete;
    edition(m_entete);
    // True means the edit was accepted, not that something changed. An edit without effect emits
    // nothing and plans no recompute.
    if (m_entete == avant)
        return true;
    Q_EMIT enteteChange();
    suivreEntete();
    planifierMajChamps(champsEntete());
    return true;
}

// Brings the current values in line with m_entete. When the header changed in a way the field map
// does not show, the values stay as they are and change() is still emitted so that views refresh.
// The base modifier is named in full because this class's own modifier() hides it.
void DevisSaisie::suivreEntete()
{
    QMap<QString, QString> champs = champsEntete();
    if (champs == v().entete)
        Q_EMIT change();
    else
        FicheEnCoursDe::modifier([&champs](ValeursDevis &v) { v.entete = std::move(champs); });
}

// Tells the field calculation whether the loaded purchase record has a value in the "Accepté"
// column. Sales documents give false.
bool DevisSaisie::colonneAccepte() const
{
    const auto l = ligneDocument();
    return estAchat() && l && l->valeur(QStringLiteral("Accepté")).has_value();
}

// Recomputed from m_entete at each call. The loaded and the current copy are both made by this
// method, so equal headers under the same reply and currency format compare as equal maps.
QMap<QString, QString> DevisSaisie::champsEntete() const
{
    ChampsEntete::Contexte c;
    c.modele = m_modele;
    if (const auto r = reponseCourante())
        c.delais = r->delais;
    if (m_env.auth)
        c.monnaie = m_env.auth->formatMonnaie();
    c.colonneAccepte = colonneAccepte();
    return ChampsEntete::calculer(m_entete, c);
}

// Concerns purchases only; planifierMajChamps() sends nothing while this is true.
bool DevisSaisie::montantEurosInvalide() const
{
    if (!estAchat())
        return false;
    const FormatMonnaie monnaie =
        m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
    return !ChampsEntete::montantEuros(m_entete.montantEuros, monnaie).has_value();
}

// Without an installed reply there is no loaded copy to compare with, so the document counts as
// unmodified. The infos part keeps its own edits and is asked last.
bool DevisSaisie::estModifie() const
{
    if (!m_reponse)
        return false;
    if (!(v() == charge()))
        return true;
    return m_infos.estModifie && m_infos.estModifie();
}

// Two signs mark a draft: a negative "Société" on the record (say -3), or a window opened with id
// 0 whose id in the store is that of the loaded record. In both cases m_brouillonValide ends the
// draft state.
bool DevisSaisie::brouillonNonValide() const
{
    const auto ligne = ligneDocument();
    if (ligne) {
        const auto s = ligne->valeur(colonneSociete);
        if (s && s->estNombre() && s->nombre() < 0)
            return !m_brouillonValide;
    }
    if (m_fenetre.id != 0)
        return false;
    if (!ligne)
        return false;
    const auto id = m_env.store ? m_env.store->identifiant(m_fenetre) : std::nullopt;
    return id && *id == ligne->id() && !m_brouillonValide;
}

// Changes the current copy alone. The loaded lines stay as they were, so the document shows as
// modified when the two differ.
void DevisSaisie::definirLignesLocales(const QList<LigneBrute> &lignes)
{
    FicheEnCoursDe::modifier([&lignes](ValeursDevis &v) { v.lignes = lignes; });
    Q_EMIT change();
}

QList<Contact> DevisSaisie::contacts() const
{
    return m_env.contacts ? m_env.contacts() : QList<Contact>();
}

// Copies what the contact's card proposes into the header: payment terms, currency, representative
// and addresses, depending on the kind of document. Everything is looked up first and then written
// in one edit.
void DevisSaisie::choisirClient(const Contact &c)
{
    if (m_enregistrement)
        return;
    const QString table = genre();
    // A blocked client stops the choice on sales documents: the alert text is set and the header
    // keeps its former client. Purchases do not make this test.
    if (!estAchat() && c.valeur(QStringLiteral("I-Contentieux")) == QLatin1String("1")) {
        m_alerteClient = QStringLiteral("Ce client a été bloqué en comptabilité, impossible de ") +
                         (table == QLatin1String("Livraisons") ? QStringLiteral("saisir")
                                                               : QStringLiteral("faire")) +
                         u' ' + m_modele.unNom + u'.';
        Q_EMIT change();
        return;
    }
    const auto r = reponseCourante();
    const QStringList delais = r ? r->delais : QStringList();
    // The card's payment delay is taken only if the reply offers it. A delay missing from that
    // list leaves the document's own delay unchanged.
    const QString delaiFiche = c.valeur(QStringLiteral("I-Délai de réglement"));
    const bool delaiOffert = !delaiFiche.isEmpty() && delais.contains(delaiFiche);
    // The card names its representative by text, so the contact is found by name, ignoring case.
    // The first match wins, and contacts whose code starts with "x" are passed over.
    std::optional<Contact> representant;
    const QString nomRepresentant = c.valeur(QStringLiteral("I-Représentant"));
    if ((table == QLatin1String("Commandes") || table == QLatin1String("Factures")) &&
        !nomRepresentant.isEmpty())
        for (const Contact &x : contacts())
            if (x.nom.compare(nomRepresentant, Qt::CaseInsensitive) == 0 &&
                !x.code.startsWith(QLatin1Char('x'))) {
                representant = x;
                break;
            }
    // Set before the edit, because modifier() emits enteteChange() and listeners that call
    // ficheClient() or ligneAdresseClient() must already see the new client.
    m_clientChoisi = c;
    if (representant)
        m_representantChoisi = representant->nom;
    modifier([&](EnteteDevis &e) {
        e.idClient = c.id;
        if (estAchat()) {
            if (const QString m = c.valeur(QStringLiteral("I-Mode de réglement")); !m.isEmpty())
                e.mode = m;
            if (delaiOffert)
                e.delai = delaiFiche;
            // The header holds the euro as an empty currency, so "€" on the card becomes "".
            // Unlike the mode above, an empty card value does overwrite the document's currency.
            e.devise = c.valeur(QStringLiteral("I-Devise")).remove(QStringLiteral("€"));
            return;
        }
        if (table == QLatin1String("Factures") && delaiOffert)
            e.delai = delaiFiche;
        if (table == QLatin1String("Livraisons")) {
            e.referenceClient = c.valeur(QStringLiteral("I-Mode livraison"));
            const QList<QPair<QString, QString>> carte{
                {QStringLiteral("Nom"), c.nom},
                {QStringLiteral("Genre"), c.valeur(QStringLiteral("Genre"))},
                {QStringLiteral("Contact"), c.valeur(QStringLiteral("Contact"))},
                {QStringLiteral("Adresse"), c.adresse},
                {QStringLiteral("CP"), c.codePostal},
                {QStringLiteral("Ville"), c.ville},
                {QStringLiteral("Cedex"), c.valeur(QStringLiteral("Cedex"))},
                {QStringLiteral("Pays"), c.pays}};
            // Deliveries carry the billing card as extra fields, under keys such as
            // "D-Facturation|Nom". Empty values are written too, which clears those of the former
            // client.
            for (const auto &[cle, valeur] : carte)
                e.extras.insert(QStringLiteral("D-Facturation|") + cle, valeur);
        }
        if (table == QLatin1String("Commandes") || table == QLatin1String("Factures")) {
            // The column exists under two spellings. The first one that is not empty gives the
            // mode, and if both are empty the document's mode stays.
            for (const QString &colonne :
                 {QStringLiteral("I-Mode de réglement"), QStringLiteral("I-Mode de règlement")})
                if (const QString m = c.valeur(colonne); !m.isEmpty()) {
                    e.mode = m;
                    break;
                }
            if (representant)
                e.extras.insert(QStringLiteral("Id Représentant"),
                                QString::number(representant->id));
        }
    });
    // These are separate edits, each restarting the recompute delay, so the changes made here
    // still end in a single request.
    if (!estAchat()) {
        appliquerAdresseFiche(c, QStringLiteral("Livraison"));
        appliquerAdresseFiche(c, QStringLiteral("Facturation"));
    }
    Q_EMIT change();
    suivreClient();
}

void DevisSaisie::effacerAlerteClient()
{
    if (!m_alerteClient)
        return;
    m_alerteClient.reset();
    Q_EMIT change();
}

// A representative picked in this window comes before the one in the reply; installer() drops the
// pick, after which the reply is right again.
QString DevisSaisie::texteRepresentant() const
{
    if (m_representantChoisi)
        return *m_representantChoisi;
    const auto r = reponseCourante();
    return r && !r->representant.isEmpty() ? r->representant.first().texte(QStringLiteral("Nom"))
                                           : QString();
}

// The contact picked here is returned as it was chosen. Otherwise the header's client id is
// searched in the contact list, which may not contain it.
std::optional<Contact> DevisSaisie::ficheClient() const
{
    if (m_clientChoisi)
        return m_clientChoisi;
    for (const Contact &c : contacts())
        if (c.id == m_entete.idClient)
            return c;
    return std::nullopt;
}

// Same precedence as ficheClient(), but the fallback is the client line of the reply, so it does
// not need the contact list.
std::optional<QString> DevisSaisie::ligneAdresseClient() const
{
    if (m_clientChoisi)
        return AdressesDocument::ligneAdresse(m_clientChoisi->adresse, m_clientChoisi->codePostal,
                                              m_clientChoisi->ville);
    const auto r = reponseCourante();
    if (!r || r->client.isEmpty())
        return std::nullopt;
    const LigneBrute &l = r->client.first();
    return AdressesDocument::ligneAdresse(l.texte(QStringLiteral("Adresse")),
                                          l.texte(QStringLiteral("Code Postal")),
                                          l.texte(QStringLiteral("Ville")));
}

// Any type other than "Livraison" writes into the billing panel.
void DevisSaisie::appliquerAdresseFiche(const Contact &c, const QString &type)
{
    const bool livraison = type == QLatin1String("Livraison");
    const Coordonnees coordonnees = c.coordonnees();
    const auto telephone = coordonnees.telephonePrincipal();
    const auto email = coordonnees.premierEmail();
    modifier([&](EnteteDevis &e) {
        QMap<QString, QString> &panneau = livraison ? e.livraison : e.facturation;
        panneau = AdressesDocument::depuisFiche(panneau, c, type);
        // Phone and mail are written even when the card has none: an empty text replaces the
        // former client's value instead of leaving it under the new name.
        e.extras.insert(QStringLiteral("D-") + type + QStringLiteral("|Téléphone"),
                        telephone ? telephone->valeur : QString());
        e.extras.insert(QStringLiteral("D-") + type + QStringLiteral("|eMail"),
                        email ? email->valeur : QString());
    });
}

// Unlike appliquerAdresseFiche(), this leaves the phone and mail kept in the extras untouched.
void DevisSaisie::appliquerAdresseLigne(const LigneBrute &ligne, const QString &type)
{
    const bool livraison = type == QLatin1String("Livraison");
    modifier([&](EnteteDevis &e) {
        QMap<QString, QString> &panneau = livraison ? e.livraison : e.facturation;
        panneau = AdressesDocument::depuisLigne(panneau, ligne, type);
    });
}

// The other addresses follow the document's client, through an installation as well as a choice.
void DevisSaisie::suivreClient()
{
    // Both choisirClient() and installer() end here, so reloading a document with the same client
    // asks for nothing. The id is noted before the load, which means a failed load is not retried
    // until the client changes.
    if (m_entete.idClient == m_idClientAdresses)
        return;
    m_idClientAdresses = m_entete.idClient;
    chargerAdressesClient();
}

QCoro::Task<> DevisSaisie::chargerAdressesClient()
{
    const TacheCle::Jeton jeton = m_tacheAdresses.demarrer();
    // Pattern used by the coroutines of this class: the QPointer becomes null if the object is
    // destroyed during a wait, so it must be tested before any member is touched again.
    QPointer<DevisSaisie> garde(this);
    const qint64 id = m_entete.idClient;
    QList<LigneBrute> adresses;
    // Purchases and documents without client skip the request. They, like a failed request, end
    // with an empty list that replaces the former client's addresses.
    if (id > 0 && !estAchat()) {
        try {
            const QString quoi = QStringLiteral("adresses");
            const Origine origine = this->origine().valeur();
            const SousListeReponse r =
                co_await RepertoireService::shared().sousListe(origine, id, quoi);
            adresses = r.fiches;
        } catch (...) {
        }
    }
    // An invalid token means another client was chosen during the wait; its own load will fill the
    // list.
    if (!garde || !jeton)
        co_return;
    m_adressesClient = adresses;
    Q_EMIT adressesClientChargees();
    Q_EMIT change();
}

// --- Payment terms

void DevisSaisie::changerMode(const QString &mode)
{
    // The question about the client's default follows only an accepted edit. Choosing the same
    // mode again also counts as accepted, and proposerParDefaut() stops by itself if the default
    // already matches.
    if (modifier([&mode](EnteteDevis &e) { e.mode = mode; }))
        proposerParDefaut(QStringLiteral("Mode de réglement"), mode);
}

void DevisSaisie::changerDelai(const QString &delai)
{
    if (modifier([&delai](EnteteDevis &e) { e.delai = delai; }))
        proposerParDefaut(QStringLiteral("Délai de réglement"), delai);
}

// The "€" choice is stored as an empty text. proposerParDefaut() stops on an empty value, so going
// back to the euro never asks to change the default currency.
void DevisSaisie::changerDevise(const QString &choix)
{
    const QString devise = choix == QStringLiteral("€") ? QString() : choix;
    if (modifier([&devise](EnteteDevis &e) { e.devise = devise; }))
        proposerParDefaut(QStringLiteral("Devise"), devise);
}

// Typing a due date clears the delay. executerMaj() rewrites the due date only while a delay is
// set, so the typed date is not replaced by a computed one.
void DevisSaisie::changerEcheance(const QString &echeance)
{
    modifier([&echeance](EnteteDevis &e) {
        e.echeance = echeance;
        e.delai.clear();
    });
}

QString DevisSaisie::deviseAffichee() const
{
    return m_entete.devise.isEmpty() ? QStringLiteral("€") : m_entete.devise;
}

// The euro comes first and is not repeated. With "€" and "USD" in the reply and a document in
// "CHF", the options are €, USD, CHF.
QStringList DevisSaisie::optionsDevises() const
{
    const auto r = reponseCourante();
    const QStringList devises = r ? r->devises : QStringList();
    QStringList options{QStringLiteral("€")};
    for (const QString &d : devises)
        if (d != QStringLiteral("€"))
            options.append(d);
    // Keeps the document's own currency selectable when the reply no longer offers it.
    if (!m_entete.devise.isEmpty() && !devises.contains(m_entete.devise))
        options.append(m_entete.devise);
    return options;
}

void DevisSaisie::changerBanque(const QString &compte)
{
    // Not a header field: the modified test and the save do not see it.
    if (m_enregistrement || m_entete.banque == compte)
        return;
    m_entete.banque = compte;
    Q_EMIT change();
}

// The type is looked up in the current reply, which also supplies the name shown in the question.
// An id the reply does not list ends here without asking.
QCoro::Task<> DevisSaisie::confirmerTypeAchat(qint64 type)
{
    const auto r = reponseCourante();
    if (type <= 0 || !r || !r->devis || !m_env.demander || !disponible())
        co_return;
    std::optional<TypeAchat> choisi;
    for (const TypeAchat &t : r->types)
        if (t.id == type) {
            choisi = t;
            break;
        }
    if (!choisi)
        co_return;
    // The purchase picked on: busy while asked, so that the answer numbers this one.
    const std::optional<Prise> prise = commencer();
    // No hold is given when another action has the document, and the question is then not asked.
    if (!prise)
        co_return;
    QPointer<DevisSaisie> garde(this);
    const QString message = QStringLiteral("Souhaitez-vous numéroter le document ") + choisi->nom +
                            QStringLiteral(" ?");
    const QStringList boutons{QStringLiteral("Numéroter"), QStringLiteral("Annuler")};
    const bool numeroter = co_await m_env.demander(message, QString(), boutons);
    // The tests run in this order on purpose: the type is written into the header only after a
    // yes, with the hold still valid for the same document, and modifier() still refuses it if a
    // save is running.
    if (!garde || !numeroter || !toujours(*prise, false) ||
        !modifier([type](EnteteDevis &e) { e.typeAchat = type; }))
        co_return;
    // The hold taken before the question is passed on, so the save continues under it instead of
    // asking for one of its own.
    co_await m_enregistreur->enregistrer(false, prise);
}

// People attached to the supplier through idSociete. Contacts whose code starts with "x" are left
// out, as in the search for a representative.
QList<Contact> DevisSaisie::contactsFournisseur() const
{
    QList<Contact> r;
    if (m_entete.idClient <= 0)
        return r;
    for (const Contact &c : contacts())
        if (c.idSociete == m_entete.idClient && !c.code.startsWith(QLatin1Char('x')))
            r.append(c);
    return r;
}

void DevisSaisie::choisirAdressee(const Contact &contact)
{
    modifier([&contact](EnteteDevis &e) { e.adressee = contact.nom; });
}

// The id goes into the extras to be saved, the name into m_representantChoisi because
// texteRepresentant() would otherwise still show the one from the reply. A refused edit changes
// neither.
void DevisSaisie::choisirRepresentant(const Contact &contact)
{
    if (!modifier([&contact](EnteteDevis &e) {
            e.extras.insert(QStringLiteral("Id Représentant"), QString::number(contact.id));
        }))
        return;
    m_representantChoisi = contact.nom;
    Q_EMIT change();
}

// Asks whether a value just chosen should become the default on the client's or supplier's card.
// The texts are taken by value because callers do not wait for the task, and their own strings may
// be gone when it resumes. Among sales documents only "Factures" asks.
QCoro::Task<> DevisSaisie::proposerParDefaut(QString libelle, QString valeur)
{
    const bool facture = genre() == QLatin1String("Factures");
    if ((!facture && !estAchat()) || m_entete.idClient < 1 || valeur.isEmpty() || !m_env.demander)
        co_return;
    const QList<Contact> liste = contacts();
    // A copy, so the card stays usable after the waits even if the contact list is replaced
    // meanwhile.
    std::optional<Contact> client;
    for (const Contact &c : liste)
        if (c.id == m_entete.idClient) {
            client = c;
            break;
        }
    if (!client)
        co_return;
    const QString actuel = client->valeur(QStringLiteral("I-") + libelle);
    if (actuel == valeur)
        co_return;
    const QString terme = libelle == QLatin1String("Devise")
                              ? QStringLiteral("la devise")
                              : QStringLiteral("le ") + libelle.toLower();
    // Built before the wait: temporaries inside a co_await expression are not safe here.
    const QString message =
        QStringLiteral("Souhaitez-vous modifier ") + terme + QStringLiteral(" par défaut du ") +
        (estAchat() ? QStringLiteral("fournisseur") : QStringLiteral("client")) +
        QStringLiteral(" ?");
    const QString info = QStringLiteral("(actuellement : ") +
                         (actuel.isEmpty() ? QStringLiteral("aucun") : actuel) + u')';
    QPointer<DevisSaisie> garde(this);
    const QStringList boutons{QStringLiteral("Modifier"), QStringLiteral("Non")};
    const bool modifier = co_await m_env.demander(message, info, boutons);
    if (!garde || !modifier)
        co_return;
    // A default saved on a client without code would go to the generic save naming no record.
    if (client->code.isEmpty()) {
        definirErreur(QStringLiteral("Fiche client non modifiée"));
        co_return;
    }
    if (!origine().autoriser())
        co_return;
    // The failure is kept and reported after the catch, once garde shows that the object still
    // exists.
    std::exception_ptr echec;
    try {
        Formulaire champ;
        // Sends this one field, for example "I-Devise", and not the whole card.
        champ.insert(QStringLiteral("I-") + libelle, valeur);
        const QString post = QStringLiteral("Répertoire");
        const Origine origine = this->origine().valeur();
        co_await RepertoireService::shared().enregistrer(origine, post, client->code, champ);
    } catch (...) {
        echec = std::current_exception();
    }
    if (garde && echec)
        definirErreur(texteErreur(echec, QStringLiteral("Fiche client non modifiée")));
}

// An empty optional clears the error line.
void DevisSaisie::definirErreur(const std::optional<QString> &erreur)
{
    m_erreur = erreur;
    Q_EMIT change();
}

// Signals go out only on a real change, so setting a flag twice does not notify twice.
void DevisSaisie::changerActivite(bool &drapeau, bool valeur)
{
    if (drapeau == valeur)
        return;
    drapeau = valeur;
    Q_EMIT activiteChange();
    Q_EMIT change();
}

// Raises an activity flag for the lifetime of the object, so every way out of a scope lowers it,
// an early co_return or an exception included. The flag is not counted: of two nested on the same
// flag, the first to end lowers it for both.
DevisSaisie::Activite::Activite(DevisSaisie &saisie, bool DevisSaisie::*drapeau)
    : m_saisie(&saisie), m_drapeau(drapeau)
{
    saisie.changerActivite(saisie.*drapeau, true);
}

DevisSaisie::Activite::~Activite()
{
    // The document may have been destroyed while the activity ran; there is then no flag left to
    // lower.
    if (m_saisie)
        m_saisie->changerActivite(m_saisie.data()->*m_drapeau, false);
}

// An APIError gives its own text, anything else the default. The pointer must hold an exception,
// since rethrowing a null one is undefined; callers test it first.
QString DevisSaisie::texteErreur(std::exception_ptr e, const QString &defaut) const
{
    try {
        std::rethrow_exception(e);
    } catch (const APIError &a) {
        return a.errorDescription();
    } catch (...) {
    }
    return defaut;
}

// --- Loading

QCoro::Task<> DevisSaisie::chargementInitial()
{
    // Starting again outdates the previous run, which then stops at its next token test. On quick
    // moves only the newest one goes on to the infos, popups and sub-fields.
    const TacheCle::Jeton jeton = m_tacheChargement.demarrer();
    QPointer<DevisSaisie> garde(this);
    const qint64 id = idDocument();
    if (id <= 0)
        co_return;
    // The preloaded reply serves the first install only. Once a reply is in place, as when moving
    // to another document, the server is asked.
    if (const auto precharge = m_env.store ? m_env.store->reponse(m_fenetre) : std::nullopt;
        precharge && !reponse()) {
        installer(*precharge, false);
    } else {
        co_await recharger(false);
    }
    if (!garde || !jeton || !origine().valide())
        co_return;
    const qint64 s = societe();
    // The infos come after the document because reprendreIdentification() writes into the header
    // that the install has just built.
    if (estDevisCommandeOuFacture() && m_infos.charger) {
        co_await m_infos.charger(s, id);
        if (!garde || !jeton)
            co_return;
        reprendreIdentification();
    }
    if (!origine().valide())
        co_return;
    QCoro::Task<Popups> tp = PopupService::shared().popups(s, genre());
    Popups p = co_await std::move(tp);
    if (!garde || !jeton)
        co_return;
    m_popups = std::move(p);
    Q_EMIT change();
    // Sub-fields are shared through the session state and keyed by lines table, so they are
    // requested only if that table has no entry yet.
    if (!m_env.gestion || m_env.gestion->sousChamps().contains(m_modele.tableLignes) ||
        !origine().valide())
        co_return;
    QList<SousChamp> champs;
    try {
        QCoro::Task<QList<SousChamp>> tc = ListeService::shared().champs(s, m_modele.tableLignes);
        champs = co_await std::move(tc);
    } catch (...) {
    }
    if (!garde || !jeton || !m_env.gestion)
        co_return;
    // Stored even empty: a failed load is not tried again by the windows opened later.
    if (!m_env.gestion->sousChamps().contains(m_modele.tableLignes))
        m_env.gestion->definirSousChamps(m_modele.tableLignes, champs);
}

// Copies the identification texts from the infos part into the billing panel. They go into the
// loaded copy as well as the header, otherwise merely opening a document would mark it as
// modified.
void DevisSaisie::reprendreIdentification()
{
    if (!estDevisCommandeOuFacture() || !m_infos.donnees)
        return;
    const auto donnees = m_infos.donnees();
    if (!donnees)
        return;
    // Read after the install: loaded values, not edits.
    modifierCharge([&donnees](ValeursDevis &charge) {
        for (const QString &cle : ChampsEntete::clesIdentification())
            charge.entete.insert(QStringLiteral("D-Facturation|") + cle,
                                 donnees->texte(QStringLiteral("Facturation|") + cle));
    });
    // The header must follow the loaded copy here, before suivreEntete() derives the current
    // values from it. The keys differ: "Facturation|" in the infos, "D-Facturation|" in the field
    // map, no prefix in the panel.
    for (const QString &cle : ChampsEntete::clesIdentification())
        m_entete.facturation.insert(cle, donnees->texte(QStringLiteral("Facturation|") + cle));
    Q_EMIT enteteChange();
    suivreEntete();
}

void DevisSaisie::installer(const DevisReponse &r, bool lignesSeulement)
{
    // Used when nobody vouches that the lines in the reply come from a save made elsewhere; the
    // third argument matters only for a lines-only install.
    installer(r, lignesSeulement, false);
}

// Three outcomes: lines only, where the header and its edits stay; a reply without record, where
// just the lines are taken and the load counts as failed; or a full install that rebuilds the
// header and both copies.
void DevisSaisie::installer(const DevisReponse &r, bool lignesSeulement, bool lignesEnregistrees)
{
    tracePerf(QStringLiteral("installer(_:) début"));
    // Must be read before the lines are replaced: it decides below whether the loaded copy may
    // follow the new lines.
    const bool lignesModifiees = !(v().lignes == charge().lignes);
    const std::optional<LigneBrute> avant = m_reponse ? m_reponse->devis : std::nullopt;
    // Two replies without record also count as the same document. The answer decides whether a
    // requested numbering and the identification texts survive the install.
    const bool memeDocument =
        (!avant && !r.devis) || (avant && r.devis && avant->id() == r.devis->id());
    m_reponse = r;
    // Whatever was recomputed before this reply describes an older state of the record.
    ++m_epoque;
    // Cancelling stops a recompute still in its wait; the raised epoch rejects one whose request
    // has already left.
    m_tacheMaj.annuler();
    if (lignesSeulement) {
        // Lines another part saved on the server leave the document as modified as it was.
        if (lignesEnregistrees && !lignesModifiees)
            modifierCharge([&r](ValeursDevis &charge) { charge.lignes = r.lignes; });
        // Totals recomputed over the previous lines no longer hold, so montantPropose() and
        // solde() go back to the loaded record.
        m_calcule.reset();
        FicheEnCoursDe::modifier([&r](ValeursDevis &v) { v.lignes = r.lignes; });
        Q_EMIT change();
        // The header's unsaved edits are recomputed again, over the new lines.
        planifierMajChamps(champsEntete());
        return;
    }
    const std::optional<bool> numerotation =
        memeDocument ? v().numerotation : std::optional<bool>();
    if (!r.devis) {
        tracePerf(QStringLiteral("installer(_:) fin — %1 lignes (reponsePartielle)")
                      .arg(r.lignes.size()));
        FicheEnCoursDe::modifier([&](ValeursDevis &v) {
            v.lignes = r.lignes;
            v.numerotation = numerotation;
        });
        // The loaded copy takes the same lines, so they do not show as an edit. The header is left
        // as it was.
        modifierCharge([&r](ValeursDevis &charge) { charge.lignes = r.lignes; });
        // No document in the reply: nothing to act on.
        chargementEchoue();
        Q_EMIT enteteChange();
        Q_EMIT change();
        return;
    }
    const LigneBrute &d = *r.devis;
    const bool achat = estAchat();
    // Starts from the present header, so a field not assigned below keeps its value. That is how a
    // bank chosen by the user survives a reload.
    EnteteDevis e = m_entete;
    e.date = dateTexte(d, QStringLiteral("Date"));
    // Today's date is filled in before the loaded copy is made, so it does not count as a
    // modification.
    if (e.date.isEmpty())
        e.date = ChampsEntete::texteDate(QDate::currentDate());
    e.referenceClient = d.texte(m_modele.referenceClient);
    e.idClient = entier(d, achat ? QStringLiteral("Id Fournisseur") : QStringLiteral("Id Client"));
    // Choices made in the window end here: client and representative are again read from the
    // reply.
    m_clientChoisi.reset();
    m_representantChoisi.reset();
    e.extras.clear();
    e.titre = d.texte(QStringLiteral("Titre"));
    e.etat = d.texte(QStringLiteral("Etat"));
    // "Factures" take the mode from the reply itself, other sales from the record's "Mode" column.
    // Purchases overwrite it below from a column of their own.
    e.mode = genre() == QLatin1String("Factures") ? r.mode : d.texte(QStringLiteral("Mode"));
    e.infosPaiement = d.texte(QStringLiteral("Infos Paiement"));
    e.delai = achat ? d.texte(QStringLiteral("Délai de réglement")) : r.delai;
    e.identifiant = d.texte(QStringLiteral("Identifiant"));
    if (achat) {
        e.mode = d.texte(QStringLiteral("Mode de réglement"));
        e.typeAchat = entier(d, QStringLiteral("Type"));
        e.adressee = d.texte(QStringLiteral("Adressée"));
        e.devise = d.texte(QStringLiteral("Devise"));
        e.echeance = dateTexte(d, QStringLiteral("Echéance"));
        e.ajustementTVA = entier(d, QStringLiteral("Ajustement TVA"));
        e.paiementDirect = d.booleen(QStringLiteral("Paiement Direct"));
        e.interEntreprise = d.booleen(QStringLiteral("Inter Entreprise"));
        e.previsionnel = d.booleen(QStringLiteral("Prévisionnel"));
        e.refuse = d.booleen(QStringLiteral("Refusé"));
        e.accepte = d.booleen(QStringLiteral("Accepté"));
        const FormatMonnaie monnaie =
            m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
        e.montantEuros = monnaie.nombre(d.nombre(QStringLiteral("Montant TTC euros")), true);
        // Without a bank already set, the last one in the list is proposed; an empty list leaves
        // it empty.
        if (e.banque.isEmpty())
            e.banque = r.banques.isEmpty() ? QString() : r.banques.last().compte;
    }
    e.commentaires = AdressesDocument::avecSauts(d.texte(QStringLiteral("Commentaires")));
    e.livraison.clear();
    for (auto it = r.livraison.begin(); it != r.livraison.end(); ++it)
        e.livraison.insert(it.key(), AdressesDocument::avecSauts(it.value()));
    QMap<QString, QString> facturation;
    for (auto it = r.facturation.begin(); it != r.facturation.end(); ++it)
        facturation.insert(it.key(), AdressesDocument::avecSauts(it.value()));
    // The reply does not bring the identification texts loaded with the infos, and recharger()
    // does not read those again. They are therefore carried over for the same document and dropped
    // for another.
    if (memeDocument)
        for (const QString &cle : ChampsEntete::clesIdentification())
            if (m_entete.facturation.contains(cle))
                facturation.insert(cle, m_entete.facturation.value(cle));
    e.facturation = facturation;
    e.archive = !m_modele.archive.isEmpty() && d.booleen(m_modele.archive);
    m_entete = e;
    m_calcule.reset();
    // The loaded copy must be made before the purchase type is filled in. With a single type of id
    // 4 and a record at 0, the loaded map is computed with 0 and the current one with 4, so the
    // choice remains to be saved.
    ValeursDevis charge{champsEntete(), r.lignes, std::nullopt};
    if (achat && m_entete.typeAchat == 0 && r.types.size() == 1)
        m_entete.typeAchat = r.types.first().id;
    ValeursDevis courant{champsEntete(), r.lignes, numerotation};
    tracePerf(QStringLiteral("installer(_:) fin — %1 lignes").arg(r.lignes.size()));
    // The record in place: ready, loaded copy, current values (the single purchase type picked
    // is an edit, and so is a numbering asked before the reload of the same document).
    FicheEnCoursDe::installer(d.id(), d.code(), std::move(charge));
    FicheEnCoursDe::modifier([&courant](ValeursDevis &v) { v = std::move(courant); });
    Q_EMIT enteteChange();
    Q_EMIT change();
    // Comes last because it compares the client id of the header just installed.
    suivreClient();
}

QCoro::Task<> DevisSaisie::recharger(bool lignesSeulement)
{
    if (societe() <= 0)
        co_return;
    QPointer<DevisSaisie> garde(this);
    // Numbers the requests so that a reply can tell whether it is still the newest. If request 4
    // asks for everything and request 5 for the lines only, reply 4 is dropped and
    // m_completDemande makes reply 5 install in full.
    const quint64 numero = ++m_rechargementDemande;
    if (!lignesSeulement)
        m_completDemande = true;
    Q_EMIT activiteChange();
    Q_EMIT change();
    m_erreur.reset();
    std::optional<DevisReponse> r;
    std::exception_ptr echec;
    try {
        const Origine origine = this->origine().valeur();
        const qint64 id = idDocument();
        QCoro::Task<DevisReponse> t = DevisService::partage().charger(origine, id, m_modele);
        r = co_await std::move(t);
    } catch (...) {
        echec = std::current_exception();
    }
    // Only the newest request installs: an older reply may be another document's (a quick
    // "Suivant") or an older state of this one.
    if (!garde || numero != m_rechargementDemande)
        co_return;
    if (r) {
        // A full reload asked by a request that was overtaken is the newest request's to do.
        const bool complet = m_completDemande;
        m_completDemande = false;
        // The reply counts as lines saved elsewhere only when its number is the one reserved by
        // rechargerLignesEnregistrees(). A full install ignores this flag.
        installer(*r, !complet, numero == m_rechargementEnregistre);
    } else if (echec) {
        // The installed document stays in place. m_completDemande is not cleared, so a full load
        // that failed makes the next successful reload a full one.
        m_erreur = texteErreur(echec, QStringLiteral("Chargement impossible"));
    }
    // Catches up with m_rechargementDemande when the newest request ends, in success or failure.
    // An overtaken request returned above without touching it.
    m_rechargementRecu = numero;
    Q_EMIT activiteChange();
    Q_EMIT change();
}

QCoro::Task<> DevisSaisie::rechargerLignesEnregistrees()
{
    // Tested here too: recharger() would return without using up a number, and the one reserved
    // below would then go to some later, unrelated request.
    if (societe() <= 0)
        co_return;
    // recharger() numbers its request next: only that reply installs as the saved lines.
    m_rechargementEnregistre = m_rechargementDemande + 1;
    co_await recharger(true);
}

void DevisSaisie::oublierFenetre()
{
    // Only windows opened without a record id have a draft entry to drop.
    if (m_fenetre.id <= 0 && m_env.store)
        m_env.store->oublier(m_fenetre);
}

// --- Saving

QCoro::Task<bool> DevisSaisie::enregistrer(bool fermer)
{
    // No hold is passed, unlike in confirmerTypeAchat(), which already has one from before its
    // question.
    return m_enregistreur->enregistrer(fermer, std::nullopt);
}

QCoro::Task<> DevisSaisie::fermer(bool abandonner)
{
    return m_enregistreur->fermer(abandonner);
}

// --- Numbering

QCoro::Task<> DevisSaisie::changerCaseNumeroter(bool numeroter)
{
    return m_enregistreur->changerCaseNumeroter(numeroter);
}

QCoro::Task<std::optional<QString>> DevisSaisie::changerDateNumero(QString date, QString numero)
{
    return m_enregistreur->changerDateNumero(std::move(date), std::move(numero));
}

// Looks at the record as loaded. A numbering that is asked for but not yet saved does not count.
bool DevisSaisie::estNumerote() const
{
    const auto l = ligneDocument();
    return l && !l->texte(QStringLiteral("Numéro")).isEmpty();
}

// --- Deferred recompute

void DevisSaisie::planifierMajChamps(const QMap<QString, QString> &champs)
{
    // While the header equals the loaded one, the record already holds the server's figures and no
    // request is needed.
    if (!m_reponse || champs == charge().entete)
        return;
    // A euro amount that reads as nothing would be recomputed as zero.
    if (montantEurosInvalide())
        return;
    // The epoch is taken now, before the wait, so an install that happens during the wait or the
    // request makes the result obsolete.
    executerMaj(champs, m_tacheMaj.demarrer(), m_epoque);
}

// The field map is taken by value: it must outlive the caller, who does not wait for this task.
QCoro::Task<> DevisSaisie::executerMaj(QMap<QString, QString> champs, TacheCle::Jeton jeton,
                                       quint64 epoque)
{
    QPointer<DevisSaisie> garde(this);
    co_await m_env.attenteMaj();
    // Replaced during its wait, the task ends without a signal, as nothing was sent. Once a
    // request has left, recalculTermine() reports its end, with false if the result is not used.
    if (!garde || !jeton)
        co_return;
    // Read after the wait, so the request carries the code of the record present at that moment.
    const auto ligne = ligneDocument();
    if (!ligne)
        co_return;
    std::optional<LigneBrute> fiche;
    try {
        QCoro::Task<LigneBrute> t =
            DevisService::partage().majChamps(origine().valeur(), ligne->code(), champs, m_modele);
        fiche = co_await std::move(t);
    } catch (...) {
    }
    if (!garde)
        co_return;
    // Only the latest recompute, and only when nothing was installed or saved since it left.
    if (!jeton || !fiche || epoque != m_epoque || m_enregistrement) {
        Q_EMIT recalculTermine(false);
        co_return;
    }
    // Kept apart from the loaded record. montantPropose() and solde() prefer it until the next
    // install clears it.
    m_calcule = fiche;
    // With a delay set, the due date follows from it and is taken from the server's result. It is
    // written straight into m_entete, because modifier() would plan a new recompute.
    if (estAchat() && !m_entete.delai.isEmpty()) {
        if (const auto d = ChampsEntete::dateColonne(*fiche, QStringLiteral("Echéance"))) {
            m_entete.echeance = ChampsEntete::texteDate(*d);
            Q_EMIT enteteChange();
        }
    }
    Q_EMIT change();
    Q_EMIT recalculTermine(true);
}

// --- Payments

QCoro::Task<> DevisSaisie::enregistrerReglement(double montant)
{
    return m_enregistreur->enregistrerReglement(montant);
}

QCoro::Task<> DevisSaisie::reglerAchat()
{
    return m_enregistreur->reglerAchat();
}

// The recomputed record comes first, so the proposed amount includes header edits not saved yet.
// With no record at all it is 0.
double DevisSaisie::montantPropose() const
{
    const auto source = m_calcule ? m_calcule : ligneDocument();
    return source ? source->nombre(QStringLiteral("Montant TTC")) : 0;
}

// Empty means the balance is unknown, which is not the same as a balance of 0.
std::optional<double> DevisSaisie::solde() const
{
    const auto source = m_calcule ? m_calcule : ligneDocument();
    if (!source)
        return std::nullopt;
    const auto v = source->valeur(QStringLiteral("Solde"));
    if (!v || !v->estNombre())
        return std::nullopt;
    return v->nombre();
}

// Both an unknown balance and one of 0 or less give false.
bool DevisSaisie::reglementAutoOffert() const
{
    const auto reste = solde();
    return estAchat() && m_entete.typeAchat == 8 && reste && *reste > 0;
}

// --- Previous / next

QCoro::Task<bool> DevisSaisie::allerA(qint64 id)
{
    // A move while another one loads is taken: the newest reply installs.
    if (id <= 0 || occupe() || !origine().autoriser())
        co_return false;
    QPointer<DevisSaisie> garde(this);
    if (estModifie()) {
        // Without a way to ask about unsaved edits the move is refused, so they are not lost
        // silently.
        if (!m_env.demanderEnregistrement)
            co_return false;
        QCoro::Task<ChoixEnregistrement> q = m_env.demanderEnregistrement();
        const ChoixEnregistrement choix = co_await std::move(q);
        // Another action may have started while the question was open, hence the second busy test.
        if (!garde || choix == ChoixEnregistrement::annuler || occupe())
            co_return false;
        if (choix == ChoixEnregistrement::enregistrer) {
            // A save that fails keeps the user on the present document with the edits intact.
            const bool ok = co_await enregistrer(false);
            if (!garde || !ok)
                co_return false;
        }
    }
    // The edits are given up now: should the next document fail to load, nothing of them stays
    // to be saved into this one.
    deplacer(id);
    co_await charger(id);
    // True says that the move took place, not that the load succeeded: a failed load shows in
    // m_erreur.
    co_return true;
}

void DevisSaisie::abandonner()
{
    // Installing the last reply again rebuilds header and lines from it, without a request.
    if (m_reponse && estModifie())
        installer(*m_reponse, false);
    // Needed after the install, which keeps a requested numbering when the document is the same.
    FicheEnCoursDe::modifier([](ValeursDevis &v) { v.numerotation.reset(); });
}

QCoro::Task<> DevisSaisie::charger(qint64 id)
{
    QPointer<DevisSaisie> garde(this);
    // Announced before the load starts. A slot may destroy this object in response, which is why
    // garde is tested before going on.
    Q_EMIT idDocumentChange(id);
    if (garde)
        co_await chargementInitial();
}

// --- What the lines library reads

FormatMonnaie DevisSaisie::monnaie() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

// Empty until chargementInitial(), here or in another window, has stored the fields of this lines
// table.
QList<SousChamp> DevisSaisie::sousChampsLignes() const
{
    return m_env.gestion ? m_env.gestion->sousChamps().value(m_modele.tableLignes)
                         : QList<SousChamp>();
}

QStringList DevisSaisie::comptesAchat() const
{
    const auto r = reponseCourante();
    return r ? r->comptesAchat : QStringList();
}

QStringList DevisSaisie::comptesImmo() const
{
    const auto r = reponseCourante();
    return r ? r->comptesImmo : QStringList();
}

// The lines as the reply gave them; local edits are in the current values instead.
QList<LigneBrute> DevisSaisie::lignesChargees() const
{
    const auto r = reponseCourante();
    return r ? r->lignes : QList<LigneBrute>();
}

// Runs the callback on any change and on a move to another document. The receiver is the context
// of both connections, so they end when it is destroyed.
void DevisSaisie::suivre(QObject *recepteur, std::function<void()> suite) const
{
    connect(this, &DevisSaisie::change, recepteur, suite);
    connect(this, &DevisSaisie::idDocumentChange, recepteur, suite);
}

#include "moc_DevisSaisie.cpp"
