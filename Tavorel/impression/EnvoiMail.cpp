/*
 * Drives the mail sheet through its stages: load each document's recipients, let rows be ticked
 * and the text be edited, send, then hold the report. A load runs charger, then chargerApercus,
 * which fills a local Destinataires through ajouterApercu or ajouterEchec and installs it whole
 * before confirmation. Each wait is followed by a check that the run is still current. envoyer
 * works on copies taken at its start, since the object may be destroyed while it waits. Whoever
 * displays the state redraws on change, so fields are set before the signal goes out.
 */
#include "impression/EnvoiMail.h"

#include "impression/Rognage.h"

#include "Coordonnees.h"
#include "PopupService.h"
#include "SessionCourante.h"
#include "TacheDetachee.h"
#include "commun/Alerte.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The one table with a stricter rule: a quote has a single row, the client's, and its address must
// be confirmed by the server.
const QString devis = u"Devis"_s;

// Name and address for one row, read from the directory; an empty email makes adresseValide fail,
// so the row ends up red.
struct Client
{
    QString nom;
    QString email;
};

// The first contact with the id wins, and the table takes part in choosing its address. An id that
// is not found still yields a named row with no address, so the document stays visible in the
// sheet instead of vanishing.
Client client(const QList<Contact> &contacts, qint64 id, const QString &table)
{
    for (const Contact &c : contacts)
        if (c.id == id)
            return {c.nom, Coordonnees(c.telephones).emailPourDocument(table)};
    return {u"Client inconnu"_s, QString()};
}

} // namespace

// Starts in chargement and loads nothing by itself: charger has to be run once to reach
// confirmation.
EnvoiMailEtat::EnvoiMailEtat(EnvoiMail envoi, qint64 societe, QList<Contact> contacts, Avant avant,
                             QObject *parent)
    : QObject(parent), m_envoi(std::move(envoi)), m_societe(societe),
      m_origine(SessionCourante::shared().origineDe(societe)), m_contacts(std::move(contacts)),
      m_avant(std::move(avant))
{}

QStringList EnvoiMailEtat::notes() const
{
    // The set has no stable order of its own; without the sort the notes could change places from
    // one redraw to the next.
    QStringList r(m_destinataires.notes.cbegin(), m_destinataires.notes.cend());
    std::sort(r.begin(), r.end());
    return r;
}

QString EnvoiMailEtat::modeleEffectif() const
{
    return m_choixModele.isEmpty() ? m_envoi.modele : m_choixModele;
}

QString EnvoiMailEtat::titre() const
{
    if (m_etape == Etape::termine)
        return m_succes ? u"E-mail envoyé"_s : u"E-mail non envoyé"_s;
    const QString debut = u"Envoyer l'e-mail « "_s + modeleEffectif();
    if (m_envoi.documents.size() < 2)
        return debut + u" » ?"_s;
    return debut + u" » pour les "_s + QString::number(m_envoi.documents.size()) +
           u" documents ?"_s;
}

bool EnvoiMailEtat::envoiPossible() const
{
    return m_etape == Etape::confirmation &&
           std::any_of(lignes().cbegin(), lignes().cend(), [](const Ligne &l) { return l.coche; });
}

QString EnvoiMailEtat::texteExclus() const
{
    // Counts rows, not documents: one document with two invalid recipients gives 2.
    const auto rouges =
        std::count_if(lignes().cbegin(), lignes().cend(), [](const Ligne &l) { return !l.valide; });
    if (rouges == 0)
        return QString();
    if (rouges == 1)
        return u"L’envoi au destinataire en rouge est indisponible."_s;
    return u"Les "_s + QString::number(rouges) +
           u" destinataires en rouge sont exclus de l’envoi."_s;
}

bool EnvoiMailEtat::adresseValide(const QString &adresse)
{
    const QStringList morceaux = sansEspacesAuxBords(adresse).split(u'@', Qt::SkipEmptyParts);
    return morceaux.size() == 2 && !morceaux.first().isEmpty() && morceaux.last().contains(u'.') &&
           !morceaux.last().endsWith(u'.');
}

void EnvoiMailEtat::ajouterApercu(Destinataires &d, const EnvoiMail &envoi,
                                  const EnvoiMail::Document &document,
                                  const CommandeService::Apercu &apercu,
                                  const QList<Contact> &contacts)
{
    if (envoi.table == devis) {
        const Client c = client(contacts, document.idClient, devis);
        // The row shows the directory's address, so the server must name that same address as
        // valid, ignoring case. An empty address could match an empty one, which is why
        // adresseValide is tested as well.
        const bool confirme = std::any_of(
            apercu.destinataires.cbegin(), apercu.destinataires.cend(),
            [&](const CommandeService::DestinataireMail &m) {
                return m.valide && m.email.trimmed().compare(c.email, Qt::CaseInsensitive) == 0;
            });
        const bool valide = confirme && apercu.adresses && adresseValide(c.email);
        d.lignes.append(
            {QUuid::createUuid(), document.id, document.libelle, c.nom, c.email, valide, valide});
        if (!valide)
            d.notes.insert(document.libelle +
                           u" · Envoi indisponible avec ce modèle : le serveur ne confirme pas "
                           u"l’adresse du client. Choisissez un autre modèle ou vérifiez la "
                           u"fiche client."_s);
    } else {
        // Other tables take the server's rows and validity as they come. An empty list adds no
        // row, and envoyer then reports the document as having no valid address.
        for (const CommandeService::DestinataireMail &m : apercu.destinataires)
            d.lignes.append({QUuid::createUuid(), document.id, document.libelle, m.nom, m.email,
                             m.valide, m.valide});
    }
    if (apercu.adresses)
        d.filtrables.insert(document.id);
    if (!apercu.avis.isEmpty())
        d.notes.insert(envoi.documents.size() >= 2 ? document.libelle + u" : "_s + apercu.avis
                                                   : apercu.avis);
}

// Without a preview the directory supplies the single row. It is never added to filtrables, and
// for a quote it stays invalid, so nothing can be sent for that document. The quote note carries
// no document name: ten failures put one note in the set.
void EnvoiMailEtat::ajouterEchec(Destinataires &d, const EnvoiMail &envoi,
                                 const EnvoiMail::Document &document,
                                 const QList<Contact> &contacts)
{
    d.avecRepertoire = true;
    const Client c = client(contacts, document.idClient, envoi.table);
    bool valide = false;
    if (envoi.table == devis)
        d.notes.insert(u"Le serveur ne confirme pas le destinataire du devis. Réessayez après "
                       u"avoir vérifié la connexion."_s);
    else
        valide = adresseValide(c.email);
    d.lignes.append(
        {QUuid::createUuid(), document.id, document.libelle, c.nom, c.email, valide, valide});
}

// A document outside filtrables is all or nothing. If document 7 has three valid rows and is not
// in the set, unticking one unticks all three; if it is in the set, only the named row changes.
// This keeps envoyer from needing a partial address list for a document that does not accept one.
QList<EnvoiMailEtat::Ligne> EnvoiMailEtat::cocher(QList<Ligne> lignes,
                                                  const QSet<qint64> &filtrables,
                                                  const QUuid &ligne, bool valeur)
{
    qint64 doc = -1;
    for (const Ligne &l : lignes)
        if (l.id == ligne)
            doc = l.doc;
    for (Ligne &l : lignes) {
        if (!l.valide)
            continue;
        if (l.id == ligne || (l.doc == doc && !filtrables.contains(doc)))
            l.coche = valeur;
    }
    return lignes;
}

void EnvoiMailEtat::cocher(const QUuid &ligne, bool valeur)
{
    m_destinataires.lignes =
        cocher(m_destinataires.lignes, m_destinataires.filtrables, ligne, valeur);
    Q_EMIT change();
}

void EnvoiMailEtat::setEtape(Etape etape)
{
    m_etape = etape;
    Q_EMIT change();
}

QCoro::Task<> EnvoiMailEtat::charger()
{
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    if (m_modeles.isEmpty()) {
        QCoro::Task<Popups> demande = PopupService::shared().popups(m_societe, m_envoi.table);
        const Popups popups = co_await std::move(demande);
        if (!jeton)
            co_return;
        // The proposed model comes first and is not repeated: with B proposed and A, B, C listed,
        // the result is B, A, C.
        QStringList noms{m_envoi.modele};
        for (const QString &nom : popups.mailsParDefautDabord(m_societe))
            if (!noms.contains(nom))
                noms.append(nom);
        m_modeles = noms;
        Q_EMIT change();
    }
    co_await chargerApercus();
}

QCoro::Task<> EnvoiMailEtat::chargerApercus()
{
    // Only a sheet in chargement loads, so choisirModele must set that stage before calling here.
    if (m_etape != Etape::chargement)
        co_return;
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    // Built in this run and installed with the rows: a run superseded by another model leaves
    // nothing behind.
    Destinataires d;
    QList<CommandeService::BrouillonMail> rendus;
    const QString modele = modeleEffectif();
    // The loop suspends between documents; copies keep the list it walks and the model it asks for
    // the same throughout.
    const EnvoiMail envoi = m_envoi;
    const QList<Contact> contacts = m_contacts;
    for (const EnvoiMail::Document &document : envoi.documents) {
        std::optional<CommandeService::Apercu> apercu;
        try {
            QCoro::Task<CommandeService::Apercu> tache =
                CommandeService::shared().apercuMail(m_societe, envoi.table, document.id, modele);
            apercu = co_await std::move(tache);
        } catch (...) {
        }
        // Checked before the answer is used, so a superseded run stops at its next wake-up.
        if (!jeton)
            co_return;
        if (apercu) {
            if (apercu->brouillon)
                rendus.append(*apercu->brouillon);
            ajouterApercu(d, envoi, document, *apercu, contacts);
        } else {
            ajouterEchec(d, envoi, document, contacts);
        }
    }
    if (!jeton)
        co_return;
    // Editing rewrites one text for all documents, so it is offered only if every document
    // returned a draft and all drafts are equal. Three documents with two drafts leave
    // m_modeleInitial unset. The empty test also protects first().
    if (!rendus.isEmpty() && rendus.size() == envoi.documents.size() &&
        std::all_of(rendus.cbegin(), rendus.cend(),
                    [&](const auto &r) { return r == rendus.first(); }))
        m_modeleInitial = rendus.first();
    m_destinataires = std::move(d);
    setEtape(Etape::confirmation);
}

void EnvoiMailEtat::choisirModele(const QString &modele)
{
    if (modele == modeleEffectif())
        return;
    // All fields are reset before the single signal, and the edits made for the previous model
    // stop applying.
    m_etape = Etape::chargement;
    m_personnalise = false;
    m_modeleInitial.reset();
    m_choixModele = modele;
    Q_EMIT change();
    lancerDetache(chargerApercus());
}

void EnvoiMailEtat::basculerPersonnalisation()
{
    // Reset on both ways through, so each opening starts from the server's text and not from
    // earlier edits.
    m_edition = m_modeleInitial.value_or(CommandeService::BrouillonMail{});
    m_personnalise = !m_personnalise;
    Q_EMIT change();
}

void EnvoiMailEtat::definirEdition(const CommandeService::BrouillonMail &edition)
{
    // Emits no signal on purpose of use: a redraw at each keystroke would replace the very field
    // being typed in.
    m_edition = edition;
}

QString EnvoiMailEtat::texteResultat(const QString &modele, int envoyes, int documents,
                                     const QStringList &lignes)
{
    QString entete;
    if (envoyes > 0 && documents >= 2)
        entete = u"« "_s + modele + u" » envoyé pour "_s + QString::number(envoyes) +
                 u" document(s) sur "_s + QString::number(documents) + u'.';
    else if (envoyes > 0)
        entete = u"« "_s + modele + u" » est parti."_s;
    else
        entete = u"Aucun e-mail n'est parti."_s;
    if (lignes.isEmpty())
        return entete;
    return entete + u"\n\n"_s + lignes.join(u'\n');
}

QCoro::Task<> EnvoiMailEtat::envoyer()
{
    // After the first wait, members may be touched only once this pointer has been tested.
    QPointer<EnvoiMailEtat> moi(this);
    // What the run sends is taken at the press: it goes to its end when the sheet goes (its
    // window closed), and says what it did.
    const EnvoiMail envoi = m_envoi;
    const QString modele = modeleEffectif();
    const Origine origine = m_origine.value_or(Origine{});
    const QList<Ligne> lignes = m_destinataires.lignes;
    const std::optional<CommandeService::BrouillonMail> brouillon =
        m_personnalise ? std::optional(m_edition) : std::nullopt;
    // Set before any wait, so envoiPossible turns false at once and a second press finds the
    // button disabled.
    setEtape(Etape::envoi);
    if (m_avant) {
        // The copy lives in the coroutine's frame, so whatever the callable captured outlasts the
        // sheet while it runs.
        const Avant avant = m_avant;
        QCoro::Task<bool> tache = avant();
        const bool suite = co_await std::move(tache);
        if (!suite) {
            if (moi)
                setEtape(Etape::confirmation);
            co_return;
        }
    }
    QStringList lignesResultat;
    int envoyes = 0;
    for (const EnvoiMail::Document &document : envoi.documents) {
        const QString prefixe =
            envoi.documents.size() > 1 ? document.libelle + u" : "_s : QString();
        QStringList choisies;
        int valides = 0;
        for (const Ligne &l : lignes) {
            if (l.doc != document.id || !l.valide)
                continue;
            ++valides;
            if (l.coche)
                choisies.append(l.email);
        }
        // Nothing ticked means no request at all; the count of valid rows tells a missing address
        // from a deliberate untick.
        if (choisies.isEmpty()) {
            lignesResultat.append(prefixe + (valides == 0 ? u"aucune adresse e-mail valide"_s
                                                          : u"non envoyé, destinataire décoché"_s));
            continue;
        }
        std::optional<QStringList> adresses;
        // A list is passed only when it narrows the choice: two ticked of three valid sends those
        // two, three of three passes none. A quote always passes its confirmed address.
        if (envoi.table == devis || choisies.size() < valides)
            adresses = choisies;
        std::exception_ptr echec;
        std::optional<CommandeService::Envoi> reponse;
        try {
            QCoro::Task<CommandeService::Envoi> tache = CommandeService::shared().envoyerMail(
                origine, envoi.table, document.id, modele, adresses, brouillon);
            reponse = co_await std::move(tache);
        } catch (...) {
            echec = std::current_exception();
        }
        // A failure concerns its own document; the loop goes on with the next.
        if (echec) {
            lignesResultat.append(prefixe + Alerte::messageEchec(echec));
            continue;
        }
        // Counts documents, not mails: a reply of 4 adds 1. With three documents and two sent, the
        // heading reads "2 document(s) sur 3".
        if (reponse->envoyes > 0)
            ++envoyes;
        if (!reponse->message.isEmpty())
            lignesResultat.append(prefixe + reponse->message);
        else if (reponse->envoyes == 0)
            lignesResultat.append(prefixe + u"aucune adresse e-mail"_s);
    }
    const QString resultat =
        texteResultat(modele, envoyes, int(envoi.documents.size()), lignesResultat);
    // With the sheet gone there is nowhere to show the report, so it goes to an alert without a
    // parent.
    if (!moi) {
        Alerte::Question q;
        q.titre = u"Envoi des e-mails"_s;
        q.message = resultat;
        QCoro::Task<int> alerte = Alerte::demander(q, nullptr);
        co_await std::move(alerte);
        co_return;
    }
    // Both must be set before setEtape, whose signal makes the view read the title and the result
    // immediately.
    m_succes = envoyes > 0;
    m_resultat = resultat;
    setEtape(Etape::termine);
}

#include "moc_EnvoiMail.cpp"
