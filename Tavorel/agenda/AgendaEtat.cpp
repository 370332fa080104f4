#include "agenda/AgendaEtat.h"

#include "agenda/FicheOnglet.h"
#include "agenda/LignesOnglet.h"

#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "TacheDetachee.h"

#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString onglet = u"Agenda"_s;

} // namespace

AgendaEtat::AgendaEtat(FenetreAgenda fenetre, Environnement environnement, QObject *parent)
    : QObject(parent), m_fenetre(std::move(fenetre)), m_env(std::move(environnement)),
      m_origine(m_env.auth ? new OrigineFiche(*m_env.auth, this)
                           : new OrigineFiche(Origine{}, this))
{
    // The title and the contact picker follow the directory as it loads.
    if (m_env.repertoire)
        connect(m_env.repertoire, &RepertoireViewModel::snapshotChange, this, &AgendaEtat::change);
}

QList<Contact> AgendaEtat::contacts() const
{
    if (!m_env.repertoire || !m_env.repertoire->snapshot())
        return {};
    return m_env.repertoire->snapshot()->contacts;
}

QString AgendaEtat::titre() const
{
    if (m_idCourant == 0)
        return u"Nouvel événement"_s;
    QString nom;
    if (m_env.repertoire && m_env.repertoire->snapshot()) {
        for (const Contact &c : m_env.repertoire->snapshot()->contacts) {
            if (c.id == m_v.idRepertoire) {
                nom = c.nom;
                break;
            }
        }
    }
    return u"Agenda "_s + nom;
}

std::pair<std::optional<qint64>, std::optional<qint64>> AgendaEtat::voisins() const
{
    if (!m_env.gestion)
        return {};
    return m_env.gestion->voisins(onglet, m_idCourant);
}

QString AgendaEtat::heureActuelle(int decalage) const
{
    const QTime maintenant = m_env.horloge ? m_env.horloge() : QTime::currentTime();
    return AgendaSaisie::heureActuelle(maintenant, decalage);
}

void AgendaEtat::setV(const AgendaSaisie &v)
{
    if (v == m_v)
        return;
    m_v = v;
    Q_EMIT change();
}

void AgendaEtat::changerPlusieursJours(bool actif)
{
    AgendaSaisie v = m_v;
    v.plusieursJours = actif;
    if (!actif)
        v.dateFin.reset();
    else if (!v.dateFin)
        v.dateFin = v.date;
    setV(v);
}

void AgendaEtat::changerJournee(bool actif)
{
    AgendaSaisie v = m_v;
    v.journee = actif;
    if (actif) {
        v.heureDebut.clear();
        v.heureFin.clear();
    } else if (v.heureDebut.isEmpty()) {
        v.heureDebut = heureActuelle(0);
        v.heureFin = heureActuelle(3600);
    }
    setV(v);
}

void AgendaEtat::demarrer()
{
    if (m_idCourant == 0)
        m_idCourant = m_fenetre.id;
    lancerDetache(chargerEvenement());
    lancerDetache(chargerListes());
}

void AgendaEtat::definirIdCourant(qint64 id)
{
    if (id == m_idCourant)
        return;
    m_idCourant = id;
    Q_EMIT change();
    lancerDetache(chargerEvenement());
}

QCoro::Task<> AgendaEtat::chargerEvenement()
{
    const qint64 societe = m_origine->societe();
    if (societe <= 0)
        co_return;
    const TacheCle::Jeton jeton = m_chargement.demarrer();
    m_erreur.reset();
    const qint64 id = m_idCourant;
    if (id == 0) {
        AgendaSaisie v;
        v.date = QDate::currentDate();
        v.heureDebut = heureActuelle(0);
        v.heureFin = heureActuelle(3600);
        v.idRepertoire = m_fenetre.idRepertoire.value_or(0);
        m_code.clear();
        m_v = v;
        m_original = v;
        m_pret = true;
        Q_EMIT change();
        co_return;
    }
    Q_EMIT change();
    QPointer<AgendaEtat> moi(this);
    QCoro::Task<TableLignes> lecture = lignesOnglet(societe, onglet);
    const TableLignes lignes = co_await std::move(lecture);
    if (!moi || !jeton)
        co_return;
    if (const auto rang = rangId(lignes, id)) {
        const LigneBrute l = lignes.ligne(*rang);
        m_code = l.code();
        m_v = AgendaSaisie::depuis(l);
        m_original = m_v;
        m_pret = true;
        Q_EMIT change();
        co_return;
    }
    m_pret = false;
    m_erreur = texteIntrouvable;
    Q_EMIT change();
}

QCoro::Task<> AgendaEtat::chargerListes()
{
    // The proposals belong to the window's company, like the event itself.
    const qint64 societe = m_origine->societe();
    if (societe <= 0)
        co_return;
    const TacheCle::Jeton jeton = m_listes.demarrer();
    QPointer<AgendaEtat> moi(this);
    QCoro::Task<TableLignes> lecture = lignesOnglet(societe, onglet);
    const TableLignes lignes = co_await std::move(lecture);
    if (!moi || !jeton)
        co_return;
    QPointer<GestionState> gestion(m_env.gestion);
    const QStringList noms{u"Type Contact"_s, u"Catégorie"_s};
    for (const QString &nom : noms) {
        if (!gestion)
            break;
        QCoro::Task<> valeurs = gestion->valeursListe(nom, false, societe);
        co_await std::move(valeurs);
        if (!moi || !jeton)
            co_return;
    }
    const auto proposes = [&](const QString &nom) {
        return propositions(gestion ? gestion->listesFiltres().value(nom)
                                    : QList<GestionState::ValeurListe>(),
                            lignes, nom);
    };
    m_types = proposes(noms.at(0));
    m_categories = proposes(noms.at(1));
    Q_EMIT change();
}

QStringList AgendaEtat::propositions(const QList<GestionState::ValeurListe> &serveur,
                                     const TableLignes &lignes, const QString &colonne)
{
    QStringList tous;
    for (const GestionState::ValeurListe &v : serveur)
        tous.append(v.libelle);
    // A large list repeats a few values: they are told apart on the stored bytes, and only the
    // distinct ones become texts.
    QSet<QByteArrayView> vus;
    const int c = lignes.colonne(colonne);
    for (qsizetype i = 0; i < lignes.taille(); ++i) {
        const QByteArrayView utf8 = lignes.utf8(i, c);
        if (!utf8.isEmpty()) {
            if (!vus.contains(utf8)) {
                vus.insert(utf8);
                tous.append(QString::fromUtf8(utf8));
            }
        } else if (lignes.cellule(i, c)) {
            tous.append(lignes.texte(i, c));
        }
    }
    return AgendaSaisie::valeursTriees(tous);
}

QCoro::Task<bool> AgendaEtat::enregistrer(bool fermer)
{
    if (m_enregistrement)
        co_return false;
    if (m_v == m_original && !m_code.isEmpty()) {
        if (fermer && m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    if (!m_v.date) {
        m_erreur = texteDateManquante;
        Q_EMIT change();
        co_return false;
    }
    if (!m_v.journee && AgendaSaisie::heureServeur(m_v.heureDebut).isEmpty()) {
        m_erreur = texteHeureIllisible;
        Q_EMIT change();
        co_return false;
    }
    if (!m_origine->autoriser())
        co_return false;
    m_enregistrement = true;
    m_erreur.reset();
    Q_EMIT change();

    std::optional<QString> utilisateur;
    if (m_env.auth && m_env.auth->utilisateur())
        utilisateur = m_env.auth->utilisateur()->nom;
    const Origine origine = m_origine->valeur();
    const QString code = m_code;
    const Formulaire champs = m_v.champsServeur(code, utilisateur);
    QPointer<AgendaEtat> moi(this);
    QCoro::Task<FicheOnglet::Envoi> envoi = FicheOnglet::envoyer(origine, onglet, code, champs);
    const FicheOnglet::Envoi reponse = co_await std::move(envoi);
    const QString recu = reponse.recu;
    if (!moi)
        co_return false;
    if (reponse.echec) {
        m_erreur = reponse.echec;
        m_enregistrement = false;
        Q_EMIT change();
        co_return false;
    }
    QCoro::Task<TableLignes> lecture = lignesOnglet(origine.societe, onglet);
    const TableLignes lignes = co_await std::move(lecture);
    if (!moi)
        co_return false;
    const QString cherche = code.isEmpty() ? recu : code;
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    const int colonneCode = lignes.colonne(u"Code");
    for (qsizetype i = 0; i < lignes.taille(); ++i) {
        if (cherche.isEmpty() || lignes.texte(i, colonneCode) != cherche)
            continue;
        const LigneBrute l = lignes.ligne(i);
        // Loads started meanwhile would install an older copy of the row.
        m_chargement.annuler();
        m_idCourant = l.id();
        m_code = l.code();
        m_v = AgendaSaisie::depuis(l);
        m_original = m_v;
        m_pret = true;
        m_enregistrement = false;
        Q_EMIT change();
        if (fermer && m_env.fermer)
            m_env.fermer();
        co_return true;
    }
    // The record exists on the server now: the next save must update it, not create another.
    if (m_code.isEmpty() && !recu.isEmpty())
        m_code = recu;
    m_erreur = texteNonRetrouve;
    m_original = m_v;
    m_enregistrement = false;
    Q_EMIT change();
    co_return false;
}

QCoro::Task<bool> AgendaEtat::enregistrerPuisAller(qint64 id)
{
    return FicheOnglet::enregistrerPuisAller(QPointer<AgendaEtat>(this), id);
}

#include "moc_AgendaEtat.cpp"
