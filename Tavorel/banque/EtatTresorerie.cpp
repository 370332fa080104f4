/*
 * Loads one year of movements for the session's company, lays them out by month, saves the opening
 * balance typed by the user and turns the table into CSV rows. Each load takes a key from
 * m_taches, and after its wait it writes its result only while that key is current, so quick
 * changes of year end on the last one asked. A load empties the reply and the table before it asks
 * the server, so the export has no rows until a new table is in. Saving the balance ends with a
 * fresh load, because the monthly balances start from it.
 */
#include "banque/EtatTresorerie.h"

#include "banque/EtatBanque.h"
#include "banque/ExportsBanque.h"
#include "gestion/OrigineFiche.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "LectureNombre.h"
#include "LectureSaisie.h"
#include "LibererAilleurs.h"
#include "TacheDetachee.h"

#include <QPointer>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

// The base opens the origin before this object exists, so it gets its parent in the body. The year
// is read through the method, since by then the parameter of the same name has been moved from.
EtatTresorerie::EtatTresorerie(AuthViewModel *auth, QObject *parent,
                               std::function<QDate()> aujourdhui)
    : FicheEnCoursDe(*OrigineFiche::ouverte(auth), parent), m_auth(auth),
      m_aujourdhui(std::move(aujourdhui)), m_annee(this->aujourdhui().year())
{
    origine().setParent(this);
    // Only a return to validity reloads; the loss of it leaves the shown table as it is.
    connect(&origine(), &OrigineFiche::validiteChange, this, [this](bool valide) {
        if (valide)
            lancerDetache(charger());
    });
}

QDate EtatTresorerie::aujourdhui() const
{
    return m_aujourdhui ? m_aujourdhui() : QDate::currentDate();
}

FormatMonnaie EtatTresorerie::format() const
{
    return m_auth ? m_auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

QList<int> EtatTresorerie::annees(QDate aujourdhui)
{
    // A day in 2024 gives 2025, 2024, 2023, 2022, 2021, 2020.
    QList<int> r;
    for (int a = aujourdhui.year() + 1; a >= aujourdhui.year() - 4; --a)
        r.append(a);
    return r;
}

QString EtatTresorerie::texteSolde(double valeur)
{
    return EtatBanque::texteMontantCSV(valeur);
}

std::optional<double> EtatTresorerie::lireSolde(const QString &texte)
{
    // The comma becomes a point before the leading zero is added, so "-,5" turns into "-.5", then
    // "-0.5", and "1 234,50" into "1234.50".
    QString t;
    for (const QChar c : texte)
        if (!c.isSpace() && c.category() != QChar::Separator_Space)
            t.append(c == u',' ? u'.' : c);
    // ",5" is read as 0.5.
    if (t.startsWith(u'.'))
        t.prepend(u'0');
    else if (t.startsWith(u"-."_s) || t.startsWith(u"+."_s))
        t.insert(1, u'0');
    return LectureNombre::decimal(t);
}

int EtatTresorerie::largeurMois(int largeurVue)
{
    // The 12 months share what the fixed widths (374 in all) leave: a view of 1700 gives 1326 /
    // 12, so 110; one of 1000 gives 52, raised to the floor of 100.
    const int m = int(std::floor((largeurVue - 24 - 240 - 110) / 12.0));
    return m > 100 ? m : 100;
}

QString EtatTresorerie::texteMontantExport(double valeur)
{
    char tampon[64];
    // to_chars ignores the process locale and writes no terminator, hence the explicit length:
    // 1234.5 gives "1234.50", then "1234,50".
    const auto [fin, erreur] =
        std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::fixed, 2);
    QString s = erreur == std::errc() ? QString::fromLatin1(tampon, fin - tampon) : u"0.00"_s;
    return s.replace(u'.', u',');
}

void EtatTresorerie::setAnnee(int annee)
{
    if (annee == m_annee)
        return;
    // Set before the load starts, since charger() reads the year from here.
    m_annee = annee;
    Q_EMIT change();
    lancerDetache(charger());
}

void EtatTresorerie::basculerCategorie(const QString &nom)
{
    // remove() tells whether the name was open, so one call both tests and closes it. Loads leave
    // this set alone: a category stays open from one year to the next.
    if (!m_ouvertes.remove(nom))
        m_ouvertes.insert(nom);
    Q_EMIT change();
}

QCoro::Task<> EtatTresorerie::charger()
{
    // The newest load owns the loading flag, even one that stops at once.
    const TacheCle::Jeton jeton = m_taches.demarrer();
    // A load overtaken by this one returns without touching the flag, so it is lowered here in
    // case this one stops just below.
    m_chargement = false;
    if (origine().societe() <= 0 || !origine().valide()) {
        chargementEchoue();
        co_return;
    }
    // Copied because m_annee may change during the wait, and because the reading on the pool must
    // not touch this object.
    const int annee = m_annee;
    m_chargement = true;
    m_erreur.reset();
    m_message.reset();
    // The former year's movements are freed on the pool, not row by row here.
    libererAilleurs(std::exchange(m_reponse, std::nullopt));
    m_tableau.reset();
    chargementCommence(annee);
    Formulaire champs;
    champs.insert(u"annee"_s, QString::number(annee));
    QPointer<EtatTresorerie> garde(this);
    try {
        const Origine origine = this->origine().valeur();
        // Read and laid out by month on the pool: a year of tens of thousands of movements
        // never holds up the window, which installs the result at once.
        const std::function<std::optional<Annee>(const QByteArray &)> lecture =
            [annee](const QByteArray &corps) -> std::optional<Annee> {
            std::optional<BanqueReponse> r = BanqueReponse::lire(corps);
            if (!r)
                return std::nullopt;
            // The table is computed from the reply before the reply is moved into the result.
            TresorerieAnnuelle t =
                TresorerieAnnuelle::calculer(annee, r->mouvements, r->tiers, r->soldeInitial);
            return Annee{std::move(*r), std::move(t)};
        };
        Annee lue = co_await BanqueService::shared().consulter<Annee>(origine, u"tresorerie"_s,
                                                                      champs, lecture);
        // The window may have been destroyed during the wait, so the pointer is tested before any
        // member is used.
        if (!garde || !jeton)
            co_return;
        m_chargement = false;
        const QString solde = texteSolde(lue.reponse.soldeInitial);
        m_tableau = std::move(lue.tableau);
        m_reponse = std::move(lue.reponse);
        // The year becomes the record's id, which enregistrerSolde() sends back, and the balance
        // text becomes the value a typed one is compared with.
        installer(annee, QString::number(annee), solde);
    } catch (const APIError &e) {
        if (!garde || !jeton)
            co_return;
        m_chargement = false;
        // The reply and the table were emptied at the start, so a failed load shows its error
        // without the former year's figures.
        m_erreur = e.errorDescription();
        chargementEchoue();
    }
}

QCoro::Task<bool> EtatTresorerie::enregistrerSolde()
{
    if (!m_reponse || !disponible())
        co_return false;
    // Nothing suspends between this reading and prendre(), so the number sent and the record taken
    // come from the same typed text.
    const std::optional<double> valeur = lireSolde(v());
    if (!valeur) {
        m_erreur = u"Saisissez un solde valide."_s;
        Q_EMIT change();
        co_return false;
    }
    // The year and the balance as they are now: busy until the year is read again.
    const std::optional<Instantane> s = prendre();
    if (!s)
        co_return false;
    Formulaire champs;
    champs.insert(u"annee"_s, QString::number(s->prise.id));
    champs.insert(u"valeur"_s, LectureSaisie::decimalPoint(*valeur));
    QPointer<EtatTresorerie> garde(this);
    try {
        (void)co_await BanqueService::shared().appeler(s->prise.origine, u"solde"_s, champs);
    } catch (const APIError &e) {
        // No member may be touched once the window is gone, not even to report the failure.
        if (!garde)
            co_return false;
        m_erreur = e.est(APIError::Cas::origineQuittee)
                       ? u"Action interrompue : la société a changé."_s
                       : e.errorDescription();
        Q_EMIT change();
        co_return false;
    }
    if (!garde)
        co_return false;
    marquerEnregistre(*s);
    co_await charger();
    if (!garde)
        co_return false;
    // Set after the load, which clears the message when it starts. A load that fails makes the
    // result false although the server has accepted the balance.
    m_message = u"Solde enregistré."_s;
    Q_EMIT change();
    co_return !m_erreur.has_value();
}

QList<QStringList> EtatTresorerie::lignesExport() const
{
    QList<QStringList> lignes;
    if (!m_tableau)
        return lignes;
    const TresorerieAnnuelle &t = *m_tableau;
    const auto ligne = [&lignes](const QString &nom, const TresorerieAnnuelle::Mois &valeurs,
                                 double total) {
        QStringList l{nom};
        for (double v : valeurs)
            l.append(texteMontantExport(v));
        l.append(texteMontantExport(total));
        lignes.append(l);
    };
    // 14 cells: the name, the 12 months and the total. The section titles below are rows of a
    // single cell.
    lignes.append(QStringList{u"Libellé"_s} + mois + QStringList{u"Total"_s});
    lignes.append({u"CLIENTS"_s});
    for (const TresorerieAnnuelle::Ligne &c : t.clients)
        ligne(c.nom, c.mois, c.total());
    ligne(u"TOTAL CLIENTS"_s, t.credits, t.totalClients);
    lignes.append({u"CHARGES"_s});
    double totalCharges = 0;
    for (const TresorerieAnnuelle::Categorie &c : t.charges) {
        ligne(c.ligne.nom, c.ligne.mois, c.ligne.total());
        // Only the category lines are added up; the tiers rows beneath, indented by two spaces,
        // are their detail and would count twice.
        totalCharges += c.ligne.total();
        for (const TresorerieAnnuelle::Ligne &l : c.tiers)
            ligne(u"  "_s + l.nom, l.mois, l.total());
    }
    ligne(u"TOTAL CHARGES"_s, t.debits, totalCharges);
    // Balances do not add up over months, so the last column repeats the one of the final month.
    ligne(u"Solde fin de mois"_s, t.soldes, t.soldes.back());
    return lignes;
}

QString EtatTresorerie::nomExport() const
{
    return u"Trésorerie "_s + QString::number(m_annee) + u".csv"_s;
}

void EtatTresorerie::exporter(const QString &chemin)
{
    if (!m_tableau)
        return;
    // Write failures arrive as APIError, thrown by the refusals of ExportsBanque.
    try {
        ExportsBanque::enregistrerCSV(lignesExport(), chemin);
    } catch (const APIError &e) {
        m_erreur = e.errorDescription();
        Q_EMIT change();
    }
}
