#include "agenda/AgendaEtat.h"

#include "agenda/LignesOnglet.h"

#include "gestion/OrigineFiche.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString onglet = u"Agenda"_s;

} // namespace

AgendaEtat::AgendaEtat(FenetreAgenda fenetre, Environnement environnement, QObject *parent)
    : EtatFicheOnglet(onglet, fenetre.id, environnement, {texteIntrouvable, texteNonRetrouve},
                      parent),
      m_fenetre(std::move(fenetre)), m_horloge(std::move(environnement.horloge))
{}

QString AgendaEtat::titre() const
{
    if (m_idCourant == 0)
        return u"Nouvel événement"_s;
    QString nom;
    if (m_liens.repertoire && m_liens.repertoire->snapshot()) {
        for (const Contact &c : m_liens.repertoire->snapshot()->contacts) {
            if (c.id == m_v.idRepertoire) {
                nom = c.nom;
                break;
            }
        }
    }
    return u"Agenda "_s + nom;
}

QString AgendaEtat::heureActuelle(int decalage) const
{
    const QTime maintenant = m_horloge ? m_horloge() : QTime::currentTime();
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

void AgendaEtat::installer(const LigneBrute &ligne)
{
    m_v = AgendaSaisie::depuis(ligne);
    m_original = m_v;
}

QCoro::Task<> AgendaEtat::chargerFiche()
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
    QCoro::Task<> lecture = chargerLigne(societe, id, jeton);
    co_await std::move(lecture);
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
    QPointer<GestionState> gestion(m_liens.gestion);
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
        if (fermer && m_liens.fermer)
            m_liens.fermer();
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
    if (!commencerEnvoi())
        co_return false;

    std::optional<QString> utilisateur;
    if (m_liens.auth && m_liens.auth->utilisateur())
        utilisateur = m_liens.auth->utilisateur()->nom;
    const Origine origine = m_origine->valeur();
    const QString code = m_code;
    const Formulaire champs = m_v.champsServeur(code, utilisateur);
    QPointer<AgendaEtat> moi(this);
    QCoro::Task<FicheOnglet::Envoi> envoi = FicheOnglet::envoyer(origine, onglet, code, champs);
    const FicheOnglet::Envoi reponse = co_await std::move(envoi);
    if (!moi)
        co_return false;
    const Recherche parCodeSeulement;
    QCoro::Task<bool> fin = finirEnregistrement(origine, code, reponse, fermer, parCodeSeulement);
    co_return co_await std::move(fin);
}

#include "moc_AgendaEtat.cpp"
