/*
 * Holds the agenda rules that sit between the window and the values of one event. A new event gets
 * today's date and default times; the two flags adjust the dates and times that depend on them;
 * before a save, the values are first checked, then turned into server columns. The type and
 * category proposals are loaded by a coroutine, which mixes the server's lists with the texts
 * already used in the rows and then signals the change. Edits go through a copy of the values,
 * handed back with setV.
 */
#include "agenda/AgendaEtat.h"

#include "gestion/OrigineFiche.h"
#include "repertoire/RepertoireViewModel.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString onglet = u"Agenda"_s;

TextesOnglet textes()
{
    TextesOnglet t;
    t.onglet = onglet;
    t.post = onglet;
    t.introuvable = AgendaEtat::texteIntrouvable;
    t.nonRetrouve = AgendaEtat::texteNonRetrouve;
    return t;
}

} // namespace

// The base is built before the members, so fenetre.id is read before fenetre is moved from.
AgendaEtat::AgendaEtat(FenetreAgenda fenetre, Environnement environnement, QObject *parent)
    : EtatFicheOnglet(fenetre.id, textes(), environnement, parent), m_fenetre(std::move(fenetre)),
      m_horloge(std::move(environnement.horloge))
{}

QString AgendaEtat::titre() const
{
    if (id() == 0)
        return u"Nouvel événement"_s;
    QString nom;
    for (const Contact &c : contacts()) {
        if (c.id == v().idRepertoire) {
            nom = c.nom;
            break;
        }
    }
    return u"Agenda "_s + nom;
}

QString AgendaEtat::heureActuelle(int decalage) const
{
    // Without an injected clock, the system time is used.
    const QTime maintenant = m_horloge ? m_horloge() : QTime::currentTime();
    return AgendaSaisie::heureActuelle(maintenant, decalage);
}

// Turning the flag off drops the end date. Turning it on proposes the event's own day as the end,
// unless one is already set.
void AgendaEtat::changerPlusieursJours(bool actif)
{
    AgendaSaisie v = this->v();
    v.plusieursJours = actif;
    if (!actif)
        v.dateFin.reset();
    else if (!v.dateFin)
        v.dateFin = v.date;
    setV(v);
}

// Ticking clears both times. Unticking fills them only when the start is empty: at 23:30 it gives
// 23:30 and 00:30, since the time wraps at midnight.
void AgendaEtat::changerJournee(bool actif)
{
    AgendaSaisie v = this->v();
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

AgendaSaisie AgendaEtat::nouvelle() const
{
    AgendaSaisie v;
    v.date = QDate::currentDate();
    v.heureDebut = heureActuelle(0);
    v.heureFin = heureActuelle(3600);
    v.idRepertoire = m_fenetre.idRepertoire.value_or(0);
    return v;
}

QCoro::Task<> AgendaEtat::chargerListes()
{
    // The proposals belong to the window's company, like the event itself.
    const qint64 societe = origine().societe();
    if (societe <= 0)
        co_return;
    const TacheCle::Jeton jeton = m_listes.demarrer();
    // The object may be destroyed during a wait, so moi and the token are tested after each one,
    // before any member is touched.
    QPointer<AgendaEtat> moi(this);
    QCoro::Task<TableLignes> lecture = lignesOnglet(societe, onglet);
    const TableLignes lignes = co_await std::move(lecture);
    if (!moi || !jeton)
        co_return;
    QPointer<GestionState> gestion(this->gestion());
    const QStringList noms{u"Type Contact"_s, u"Catégorie"_s};
    // Each list as the server gave it for the window's company: the shared cache may hold
    // another company's by the time the replies come.
    QList<QList<GestionState::ValeurListe>> lues;
    for (const QString &nom : noms) {
        // An empty list stands in when the state is gone, so that lues keeps one entry per name
        // and at(0) and at(1) stay valid.
        if (!gestion) {
            lues.append(QList<GestionState::ValeurListe>());
            continue;
        }
        QCoro::Task<QList<GestionState::ValeurListe>> valeurs =
            gestion->valeursListeDe(nom, false, societe);
        lues.append(co_await std::move(valeurs));
        if (!moi || !jeton)
            co_return;
    }
    // Both lists are replaced after the last wait, so a load given up halfway leaves the previous
    // proposals whole.
    m_types = propositions(lues.at(0), lignes, noms.at(0));
    m_categories = propositions(lues.at(1), lignes, noms.at(1));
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
            // The set keeps views, not copies: they point into lignes, which must stay unchanged
            // during the loop.
            if (!vus.contains(utf8)) {
                vus.insert(utf8);
                tous.append(QString::fromUtf8(utf8));
            }
        } else if (lignes.cellule(i, c)) {
            // A present cell without stored bytes is converted on its own; valeursTriees removes
            // its repeats.
            tous.append(lignes.texte(i, c));
        }
    }
    return AgendaSaisie::valeursTriees(tous);
}

std::optional<QString> AgendaEtat::refusAvantEnvoi(const AgendaSaisie &v) const
{
    // The first failing rule gives the message. An all-day event skips the time check, since
    // champsServeur writes midnight for it.
    if (!v.date)
        return texteDateManquante;
    if (!v.journee && AgendaSaisie::heureServeur(v.heureDebut).isEmpty())
        return texteHeureIllisible;
    return std::nullopt;
}

Formulaire AgendaEtat::champs(const AgendaSaisie &v, const QString &code) const
{
    std::optional<QString> utilisateur;
    if (auth() && auth()->utilisateur())
        utilisateur = auth()->utilisateur()->nom;
    return v.champsServeur(code, utilisateur);
}

#include "moc_AgendaEtat.cpp"
