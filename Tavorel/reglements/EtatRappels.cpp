/*
 * Drives payment reminders: loads and saves the reminder settings, searches the overdue invoices
 * by level, then prints one letter per client and level and records the reminders. Settings become
 * typed text through installer and go back through champsReglages; a search fills m_resultats,
 * which the lines, totals and counts read and which a change of filter empties. The m_enCours flag
 * is shared by the search and the run and keeps them from overlapping, while m_run marks the run
 * alone. After a wait, the coroutines check that the object still exists before touching a member,
 * and a search or a settings load also checks its token. The run prints first, joins the PDFs into
 * one file, opens it, and asks for the write only after that.
 */
#include "reglements/EtatRappels.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "impression/FusionPDF.h"
#include "impression/ImpressionService.h"
#include "LectureSaisie.h"
#include "reglements/TexteDate.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "AppelAction.h"
#include "DecodageJson.h"
#include "DecodageStrict.h"
#include "OrdreNaturel.h"
#include "TacheDetachee.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Folder of the joined letters. The free name is looked for in it and the file is opened in it, so
// both uses must keep the same value.
const QString dossierLettres = u"Répertoire"_s;

// Reads one invoice strictly: a field the readers reject ends in ErreurDecodage, which
// Recherche::depuisJSON catches to refuse the whole reply.
EtatRappels::Facture facture(const QJsonValue &json)
{
    using namespace DecodageStrict;
    const QJsonObject o = objet(json);
    EtatRappels::Facture f;
    f.id = entier64(o, "id"_L1);
    f.code = texte(o, "code"_L1);
    f.numero = texte(o, "numero"_L1);
    f.date = texte(o, "date"_L1);
    f.echeance = texte(o, "echeance"_L1);
    f.solde = nombre(o, "solde"_L1);
    f.ttc = nombre(o, "ttc"_L1);
    f.client = entier64(o, "client"_L1);
    f.codeClient = texte(o, "codeClient"_L1);
    f.nom = texte(o, "nom"_L1);
    return f;
}

// Lenient reading, all or nothing: a missing key or a value that is no array gives an empty list,
// and so does an array with one element that is not text. ["A", 3] gives an empty list, not ["A"].
QStringList textesOu(const QJsonObject &o, QLatin1String cle)
{
    QStringList r;
    const QJsonValue v = o.value(cle);
    if (!v.isArray())
        return r;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            return {};
        r.append(e.toString());
    }
    return r;
}

// A missing key, null or a number gives an empty text instead of a failure, so one odd setting
// does not lose the others.
QString texteOu(const QJsonObject &o, QLatin1String cle)
{
    const QJsonValue v = o.value(cle);
    return v.isString() ? v.toString() : QString();
}

} // namespace

// Both the label offered and the value compared: installer falls back to it for an unknown choice,
// and texteTraitement leaves out the blocking sentence when it is chosen.
const QString EtatRappels::pasDeBlocage = u"Ne pas bloquer"_s;

// Also the list of accepted values: installer keeps a stored choice only if it matches one of
// these texts exactly, accents included.
const QStringList &EtatRappels::choixBlocage()
{
    static const QStringList c{pasDeBlocage,  u"Rappel 1"_s,   u"Rappel 2"_s,
                               u"Mise en demeure"_s, u"Contentieux"_s, u"Injonction"_s};
    return c;
}

// Missing or null levels are a valid reply without results, which rechercher turns into an empty
// map. Levels of another shape, or a single unreadable invoice, refuse the whole reply, so a
// partial list is never shown as complete.
std::optional<EtatRappels::Recherche> EtatRappels::Recherche::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonValue niveaux = json.toObject().value("niveaux"_L1);
    Recherche r;
    if (niveaux.isUndefined() || niveaux.isNull())
        return r;
    if (!niveaux.isObject())
        return std::nullopt;
    try {
        Resultats resultats;
        const QJsonObject o = niveaux.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isArray())
                return std::nullopt;
            QList<Facture> liste;
            for (const QJsonValue &v : it.value().toArray())
                liste.append(facture(v));
            // A level sent with an empty array keeps its key, which lets texteCompte tell a level
            // searched without result from one not searched.
            resultats.insert(it.key(), liste);
        }
        r.niveaux = resultats;
        return r;
    } catch (const ErreurDecodage &) {
        return std::nullopt;
    }
}

// Unlike the search, this reading refuses only a reply that is no object; a field missing or of
// the wrong type takes a neutral value. The keys j_ plus the level code are the ones
// champsReglages sends back.
std::optional<EtatRappels::Reglages> EtatRappels::Reglages::depuisJSON(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    Reglages r;
    for (const NiveauRappel &n : NiveauRappel::niveaux()) {
        const QJsonValue v = o.value(u"j_"_s + n.code);
        // A delay that is no finite number within 64 bits counts as missing.
        const double d = v.isDouble() ? v.toDouble() : 0;
        // Fractions are cut toward zero: 12.9 gives 12. The finiteness test comes before the
        // conversion to an integer, and a value that does not convert becomes 0, which installer
        // takes as a level not ticked.
        r.jours.insert(n.code, std::isfinite(d) ? DecodageJson::entier64(std::trunc(d)).value_or(0) : 0);
    }
    r.dateLimite = texteOu(o, "dateLimite"_L1);
    r.limite = o.value("limite"_L1).isDouble() ? o.value("limite"_L1).toDouble() : 0;
    r.blocage = texteOu(o, "blocage"_L1);
    r.modele = texteOu(o, "modele"_L1);
    r.modeles = textesOu(o, "modeles"_L1);
    r.representants = textesOu(o, "representants"_L1);
    r.lettres = textesOu(o, "lettres"_L1);
    return r;
}

// Functions left unset get a working default here, so the run can call ouvrir, existe and
// aujourdhui without testing them. The two confirmation questions get none, and the run tests them
// itself. m_origine is built from m_env.auth, so m_env must stay declared before it in the class.
EtatRappels::EtatRappels(Environnement environnement, QObject *parent)
    : QObject(parent), m_env(std::move(environnement)),
      m_origine(OrigineFiche::ouverte(m_env.auth, this)), m_blocage(pasDeBlocage)
{
    if (!m_env.ouvrir)
        m_env.ouvrir = [](const QByteArray &pdf, const QString &dossier, const QString &nom) {
            return ImpressionService::ouvrirPDF(pdf, dossier, nom);
        };
    if (!m_env.existe)
        m_env.existe = [](const QString &dossier, const QString &nom) {
            // The path is composed with ImpressionService's own folder and file name functions, so
            // the test looks for the name as that service forms it, not for the raw text.
            return QFile::exists(ImpressionService::dossierPDF(dossier) + u'/' +
                                 ImpressionService::nomFichier(nom));
        };
    if (!m_env.aujourdhui)
        m_env.aujourdhui = [] { return QDate::currentDate(); };
    connect(m_origine, &OrigineFiche::validiteChange, this, &EtatRappels::validiteChangee);
}

qint64 EtatRappels::societe() const
{
    return m_origine->societe();
}

FormatMonnaie EtatRappels::format() const
{
    return m_env.auth ? m_env.auth->formatMonnaie() : FormatMonnaie::parDefaut();
}

// The invoices found are the window's company's: they go when the session leaves it, with the
// search still running; a run stops at its next step.
void EtatRappels::validiteChangee(bool valide)
{
    if (!valide) {
        // Cancelling the token makes a search still waiting return without touching the state, so
        // its flag has to be released here. A run is left its flag: it ends through terminerRun,
        // which also clears its progress.
        m_tacheRecherche.annuler();
        if (m_enCours && !m_run)
            m_enCours = false;
        vider();
    }
    Q_EMIT change();
}

// Drops the invoices without emitting change: callers emit once, after their own updates. The
// displayed level is kept and simply shows no line until the next search.
void EtatRappels::vider()
{
    m_resultats.clear();
}

// The invoices found belong to the levels they were searched with, so a real change empties them.
// Setting a level to the state it already has returns early and keeps the results.
void EtatRappels::activer(const QString &code, bool actif)
{
    if (m_enCours || actif == m_actifs.contains(code))
        return;
    if (actif)
        m_actifs.insert(code);
    else
        m_actifs.remove(code);
    vider();
    Q_EMIT change();
}

// Same rule as for the levels: another representative makes the found invoices stale, while
// choosing the same one again keeps them.
void EtatRappels::setRepresentant(const QString &representant)
{
    if (m_enCours || representant == m_representant)
        return;
    m_representant = representant;
    vider();
    Q_EMIT change();
}

void EtatRappels::ouvrirReglages()
{
    if (m_enCours)
        return;
    m_reglagesOuverts = true;
    Q_EMIT change();
}

// The delay is kept as typed, even unreadable, and is checked only when champsReglages builds the
// form. Typing does not change which levels are ticked; that follows when the saved settings are
// installed again.
void EtatRappels::setJour(const QString &code, const QString &texte)
{
    m_jours.insert(code, texte);
    Q_EMIT change();
}

void EtatRappels::setDateLimite(const QString &texte)
{
    m_dateLimite = texte;
    Q_EMIT change();
}

void EtatRappels::setLimite(const QString &texte)
{
    m_limite = texte;
    Q_EMIT change();
}

void EtatRappels::setBlocage(const QString &blocage)
{
    if (m_enCours)
        return;
    m_blocage = blocage;
    Q_EMIT change();
}

void EtatRappels::setModele(const QString &modele)
{
    if (m_enCours)
        return;
    m_modele = modele;
    Q_EMIT change();
}

// Not refused during a run, because the run works on the value it copied at its start; the change
// counts for the next one.
void EtatRappels::setJoindreFactures(bool joindre)
{
    m_joindreFactures = joindre;
    Q_EMIT change();
}

void EtatRappels::setNiveauAffiche(const QString &code)
{
    m_niveauAffiche = code;
    Q_EMIT change();
}

// A level absent from the results gives an empty list, so both totals below are then 0.
QList<EtatRappels::Facture> EtatRappels::lignesAffichees() const
{
    return m_resultats.value(m_niveauAffiche);
}

double EtatRappels::totalTTC() const
{
    double t = 0;
    for (const Facture &f : lignesAffichees())
        t += f.ttc;
    return t;
}

double EtatRappels::totalSolde() const
{
    double t = 0;
    for (const Facture &f : lignesAffichees())
        t += f.solde;
    return t;
}

// No text at all when the level is not in the results, but "0 facture, 0 client" when it was
// searched and is empty. Clients are counted once by id: three invoices, two of them for the same
// client, give "3 factures, 2 clients".
std::optional<QString> EtatRappels::texteCompte(const QString &code) const
{
    if (!m_resultats.contains(code))
        return std::nullopt;
    const QList<Facture> liste = m_resultats.value(code);
    QSet<qint64> clients;
    for (const Facture &f : liste)
        clients.insert(f.client);
    const qsizetype n = liste.size(), c = clients.size();
    return QString::number(n) + u" facture"_s + (n >= 2 ? u"s"_s : QString()) + u", "_s +
           QString::number(c) + u" client"_s + (c >= 2 ? u"s"_s : QString());
}

// One invoice in one level is enough. The run asks this too before it starts, so it never begins
// on empty results.
bool EtatRappels::lettresPossibles() const
{
    if (m_enCours)
        return false;
    for (const QList<Facture> &l : m_resultats)
        if (!l.isEmpty())
            return true;
    return false;
}

// Replaces what is typed in the settings with the server's values, and must therefore not run over
// a search or a run; chargerReglages checks that first.
void EtatRappels::installer(const Reglages &r)
{
    m_actifs.clear();
    for (const NiveauRappel &n : NiveauRappel::niveaux()) {
        // The ticked levels are rebuilt from the delays: a delay of 15 ticks its level, while 0,
        // missing or negative leaves it unticked.
        const qint64 j = r.jours.value(n.code);
        m_jours.insert(n.code, QString::number(j));
        if (j > 0)
            m_actifs.insert(n.code);
    }
    // The ticked levels may have changed, so invoices found before no longer match them.
    vider();
    // A date beginning with 00/00 stands for no date and a limit of 0 for no limit; both are shown
    // as empty fields.
    m_dateLimite = r.dateLimite.startsWith(u"00/00"_s) ? QString() : r.dateLimite;
    m_limite = r.limite == 0 ? QString() : format().nombre(r.limite, true);
    m_blocage = choixBlocage().contains(r.blocage) ? r.blocage : pasDeBlocage;
    m_modeles = r.modeles;
    m_representants = r.representants;
    m_lettres = r.lettres;
    // A template no longer offered is forgotten, and the run then falls back to the first one
    // available.
    m_modele = m_modeles.contains(r.modele) ? r.modele : QString();
    Q_EMIT change();
}

QCoro::Task<> EtatRappels::chargerReglages()
{
    const qint64 s = societe();
    if (s <= 0)
        co_return;
    // Starting a load makes the token of the previous one stale, so when two overlap only the
    // later reply is installed.
    const TacheCle::Jeton jeton = m_tacheReglages.demarrer();
    QPointer<EtatRappels> moi(this);
    const Origine origine = m_origine->valeur();
    try {
        QCoro::Task<Reglages> tache =
            appelAction<Reglages>(APIEndpoint::rappels(), origine, u"reglages"_s, {});
        const Reglages r = co_await std::move(tache);
        // Settings overtaken by a run stay out.
        if (!moi || !jeton || m_enCours)
            co_return;
        installer(r);
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        const auto e = std::current_exception();
        const QString m = Alerte::messageEchec(e);
        // The generic message for unexpected failures is replaced by one that names the action; a
        // message that already says something is kept. The other requests below do the same.
        m_erreur = m == Alerte::messageInattendu() ? u"Préférences non lues"_s : m;
        Q_EMIT change();
    }
}

// Gives either the form to send or the message for the first field that cannot be read. The save
// calls it twice, before and after its wait, to learn whether anything was typed meanwhile.
std::variant<Formulaire, QString> EtatRappels::champsReglages() const
{
    const FormatMonnaie fm = format();
    const auto limite = LectureSaisie::montant(fm, m_limite);
    if (!limite)
        return u"Limite de rappel : nombre illisible."_s;
    Formulaire f;
    f.insert(u"dateLimite"_s, m_dateLimite);
    // The amount is written again from its parsed value, so two ways of typing the same number
    // give the same form and do not count as a change.
    f.insert(u"limite"_s, fm.nombreSaisie(*limite));
    f.insert(u"blocage"_s, m_blocage);
    f.insert(u"modele"_s, m_modele);
    for (const NiveauRappel &n : NiveauRappel::niveaux()) {
        const auto j = LectureSaisie::entier(jour(n.code));
        if (!j)
            return n.titrePluriel + u" : délai illisible."_s;
        f.insert(u"j_"_s + n.code, QString::number(*j));
    }
    return f;
}

QCoro::Task<> EtatRappels::enregistrerReglages()
{
    // The sending flag is separate from m_enCours: a save does not hold back a search or a run,
    // only a second save.
    if (m_reglagesEnEnvoi || !m_origine->autoriser())
        co_return;
    const auto champs = champsReglages();
    if (const auto *refus = std::get_if<QString>(&champs)) {
        m_erreur = *refus;
        Q_EMIT change();
        co_return;
    }
    // The exact form sent is kept for the comparison made once the reply is there.
    const Formulaire envoyes = std::get<Formulaire>(champs);
    // One save at a time, kept to its end: quitting waits for it.
    const EnregistrementsEnVol::Inscription enVol(this);
    m_reglagesEnEnvoi = true;
    Q_EMIT change();
    QPointer<EtatRappels> moi(this);
    const Origine origine = m_origine->valeur();
    std::optional<Reponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<Reponse> tache =
            appelAction<Reponse>(APIEndpoint::rappels(), origine, u"enregistrer"_s, envoyes);
        reponse = co_await std::move(tache);
    } catch (...) {
        const auto e = std::current_exception();
        echec = Alerte::messageEchec(e);
        if (echec == Alerte::messageInattendu())
            echec = u"Préférences non enregistrées"_s;
    }
    if (!moi)
        co_return;
    m_reglagesEnEnvoi = false;
    if (echec) {
        m_erreur = echec;
        Q_EMIT change();
        co_return;
    }
    if (!reponse->ok.value_or(false)) {
        m_erreur = reponse->erreur;
        Q_EMIT change();
        co_return;
    }
    m_erreur.reset();
    // What was typed during the save stays in the sheet, still to be saved.
    const auto maintenant = champsReglages();
    // If the limit was 50 when sent and reads 80 now, the forms differ and the sheet stays open
    // without a reload, which would erase the 80. Text that has become unreadable gives no form
    // and counts as a change too.
    if (const auto *f = std::get_if<Formulaire>(&maintenant); !f || *f != envoyes) {
        Q_EMIT change();
        co_return;
    }
    m_reglagesOuverts = false;
    // The invoices were found under the former settings, so they go before the saved values are
    // read back.
    vider();
    Q_EMIT change();
    co_await chargerReglages();
}

// Cancelling restores nothing locally: it closes the sheet at once and reads the stored settings
// again, detached, to replace what was typed.
void EtatRappels::annulerReglages()
{
    m_reglagesOuverts = false;
    Q_EMIT change();
    lancerDetache(chargerReglages());
}

Formulaire EtatRappels::champsRecherche() const
{
    QStringList codes;
    // Codes are taken in the order of the levels, so the text sent does not depend on the order in
    // which they were ticked.
    for (const NiveauRappel &n : NiveauRappel::niveaux())
        if (m_actifs.contains(n.code))
            codes.append(n.code);
    Formulaire f;
    f.insert(u"niveaux"_s, codes.join(u','));
    f.insert(u"representant"_s, m_representant);
    return f;
}

QCoro::Task<> EtatRappels::rechercher()
{
    if (m_enCours || !m_origine->autoriser())
        co_return;
    m_erreur.reset();
    m_message.reset();
    m_enCours = true;
    Q_EMIT change();
    // validiteChangee cancels this token when the session leaves the company, and releases
    // m_enCours itself. That is why the early returns after the wait leave the flag alone: a newer
    // search may already own it.
    const TacheCle::Jeton jeton = m_tacheRecherche.demarrer();
    QPointer<EtatRappels> moi(this);
    const Formulaire champs = champsRecherche();
    const Origine origine = m_origine->valeur();
    try {
        QCoro::Task<Recherche> tache =
            appelAction<Recherche>(APIEndpoint::rappels(), origine, u"rechercher"_s, champs);
        const Recherche r = co_await std::move(tache);
        if (!moi || !jeton)
            co_return;
        m_resultats = r.niveaux.value_or(Resultats{});
        // Shows the first level that has invoices, in level order. When none has, the level
        // displayed before stays.
        for (const NiveauRappel &n : NiveauRappel::niveaux())
            if (!m_resultats.value(n.code).isEmpty()) {
                m_niveauAffiche = n.code;
                break;
            }
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        const auto e = std::current_exception();
        const QString m = Alerte::messageEchec(e);
        m_erreur = m == Alerte::messageInattendu() ? u"Recherche impossible"_s : m;
    }
    // Reached after success and after failure alike, since the failure branch only sets the
    // message; without it no further search could start.
    m_enCours = false;
    Q_EMIT change();
}

// Groups by client id in one pass: invoices of clients 7, 3, 7 give the groups [7, 7] and [3]. A
// group is never empty, so callers may take its first invoice for the name and the client code.
QList<QList<EtatRappels::Facture>> EtatRappels::groupesParClient(const QList<Facture> &factures)
{
    QList<QList<Facture>> groupes;
    QHash<qint64, qsizetype> index;
    for (const Facture &f : factures) {
        const auto it = index.constFind(f.client);
        if (it == index.constEnd()) {
            index.insert(f.client, groupes.size());
            groupes.append({f});
        } else {
            groupes[*it].append(f);
        }
    }
    const QCollator ordre = ordreNaturel();
    // The sort is stable, so two clients with the same name keep their order of appearance. It
    // moves the groups, which makes the positions in index wrong from here on; they are not used
    // again.
    std::stable_sort(groupes.begin(), groupes.end(), [&](const auto &a, const auto &b) {
        return ordre.compare(a.first().nom, b.first().nom) < 0;
    });
    return groupes;
}

// Names at most four entries: with six, the first four are listed and an ellipsis follows.
QString EtatRappels::texteNonImprime(const QStringList &entrees)
{
    QString t = u"Non imprimé : "_s + entrees.mid(0, 4).join(u", "_s);
    if (entrees.size() > 4)
        t += u'…';
    return t;
}

QString EtatRappels::texteTraitement(const QString &blocage)
{
    QString t = u"Confirmez-vous le traitement ? Les factures passent au niveau de rappel imprimé"_s;
    if (blocage == pasDeBlocage)
        return t + u'.';
    return t + u", les clients sont bloqués à partir de « "_s + blocage + u" »."_s;
}

// The part about blocked clients appears only from one client on; a missing count reads as 0.
QString EtatRappels::texteResultat(const Reponse &r)
{
    QString t = QString::number(r.factures.value_or(0)) + u" facture(s) traitée(s)"_s;
    if (r.clients.value_or(0) >= 1)
        return t + u", "_s + QString::number(*r.clients) + u" client(s) bloqué(s)."_s;
    return t + u'.';
}

// Slashes in the date would be read as folder separators, hence the dashes. While a name is taken
// a number is added, starting at 2: base, then "base (2)", then "base (3)". Without a test
// function the base name is returned directly.
QString EtatRappels::nomLettres(QDate jour, const std::function<bool(const QString &)> &existe)
{
    const QString base = u"Rappels "_s + texteDateFrancaise(jour).replace(u'/', u'-');
    QString nom = base;
    for (int n = 2; existe && existe(nom); ++n)
        nom = base + u" ("_s + QString::number(n) + u')';
    return nom;
}

// Common end of a started run. An empty argument leaves m_erreur as it is, so the list of letters
// not printed stays visible after a normal end. Both flags and the progress are reset before the
// single signal, so listeners do not see a half-ended run.
void EtatRappels::terminerRun(std::optional<QString> erreur)
{
    if (erreur)
        m_erreur = erreur;
    m_enCours = false;
    m_progression.clear();
    m_run = false;
    Q_EMIT change();
}

QCoro::Task<> EtatRappels::imprimerEtTraiter()
{
    if (m_enCours || !m_origine->autoriser() || !lettresPossibles() || !m_env.confirmerLettres)
        co_return;
    // What the question is about is what the run works on, whatever changes meanwhile.
    const Origine origine = m_origine->valeur();
    const qint64 s = origine.societe;
    const Resultats resultats = m_resultats;
    const QStringList lettres = m_lettres;
    const QString blocage = m_blocage;
    const bool joindreFactures = m_joindreFactures;
    // The chosen invoice template, else the first one offered, else the name "Factures".
    const QString modeleFacture = !m_modele.isEmpty()        ? m_modele
                                  : !m_modeles.isEmpty() ? m_modeles.first()
                                                         : u"Factures"_s;
    QPointer<EtatRappels> moi(this);
    QCoro::Task<bool> question = m_env.confirmerLettres();
    const bool imprimer = co_await std::move(question);
    // m_enCours is not yet set while the question is open, so a search may have started or the
    // session moved; everything is checked again before the run takes the flag.
    if (!moi || !imprimer || m_enCours || !m_origine->autoriser())
        co_return;

    m_erreur.reset();
    m_message.reset();
    m_enCours = true;
    // Set before any wait: it tells validiteChangee to leave m_enCours to this run, otherwise a
    // search could start while letters are still being made.
    m_run = true;
    Q_EMIT change();
    // Tests the object first, since m_origine can be read only while it exists. For the same
    // reason the callers below test moi again before calling terminerRun.
    const auto societeChangee = [&] { return !moi || !m_origine->valide(); };
    const QString interrompu = u"Rappels interrompus : la société a changé."_s;

    struct Client
    {
        QString niveau;
        QString entree;
        QList<qint64> ids;
    };
    QList<QByteArray> pdfs;
    QList<std::optional<qsizetype>> lettreDe; // for each PDF, the client whose letter it is
    QList<Client> clients;
    QStringList nonImprimes;
    QHash<QString, QSet<qint64>> retires; // per level: the invoices whose letter is missing

    for (const NiveauRappel &n : NiveauRappel::niveaux()) {
        const QList<Facture> liste = resultats.value(n.code);
        if (liste.isEmpty())
            continue;
        if (!lettres.contains(n.titre)) {
            nonImprimes.append(u"modèle « "_s + n.titre + u" » absent"_s);
            continue;
        }
        const QList<QList<Facture>> groupes = groupesParClient(liste);
        for (qsizetype i = 0; i < groupes.size(); ++i) {
            const QList<Facture> &g = groupes.at(i);
            m_progression = n.titrePluriel + u" : "_s + QString::number(i + 1) + u'/' +
                            QString::number(groupes.size());
            Q_EMIT change();
            // The entry combines level title and client name, because the same client can have a
            // letter in several levels and the list of letters not printed must tell them apart.
            Client client{n.code, n.titre + u" — "_s + g.first().nom, {}};
            for (const Facture &f : g)
                client.ids.append(f.id);
            bool lettre = true;
            QByteArray pdf;
            try {
                QCoro::Task<QByteArray> tache = ImpressionService::apercu(
                    s, u"Répertoire"_s, g.first().codeClient, n.titre);
                pdf = co_await std::move(tache);
            } catch (...) {
                // One failed letter does not stop the run; the client is set aside below and the
                // next one follows.
                lettre = false;
            }
            if (societeChangee()) {
                if (moi)
                    terminerRun(interrompu);
                co_return;
            }
            if (!lettre) {
                nonImprimes.append(client.entree);
                // The client's invoices are taken out of the treatment for this level, and the
                // copies to be joined are skipped with the letter.
                for (qint64 id : client.ids)
                    retires[n.code].insert(id);
                continue;
            }
            pdfs.append(pdf);
            // The client's position is noted before it is appended, so it is the index it will
            // have. pdfs and lettreDe must grow together: a first client with two invoice copies,
            // then a second client, give 0, none, none, 1.
            lettreDe.append(clients.size());
            clients.append(client);
            if (!joindreFactures)
                continue;
            for (const Facture &f : g) {
                bool ok = true;
                QByteArray facturePdf;
                try {
                    QCoro::Task<QByteArray> tache =
                        ImpressionService::apercu(s, u"Factures"_s, f.code, modeleFacture);
                    facturePdf = co_await std::move(tache);
                } catch (...) {
                    ok = false;
                }
                if (societeChangee()) {
                    if (moi)
                        terminerRun(interrompu);
                    co_return;
                }
                if (ok) {
                    pdfs.append(facturePdf);
                    lettreDe.append(std::nullopt);
                } else {
                    // A missing copy is reported but does not hold back the reminder: the letter
                    // itself was made, so the invoice stays in the treatment.
                    nonImprimes.append(u"Facture "_s + f.numero);
                }
            }
        }
    }

    if (!pdfs.isEmpty()) {
        QCoro::Task<FusionPDF::Resultat> fusion = FusionPDF::fusionner(pdfs);
        const FusionPDF::Resultat r = co_await std::move(fusion);
        if (!moi)
            co_return;
        // A letter the join could not read was not printed: its client is not reminded.
        for (int i : r.ignores)
            if (const auto c = lettreDe.value(i)) {
                // The index r.ignores gives is a position in pdfs, and lettreDe leads from it to
                // the client. An ignored invoice copy has no client there and changes nothing in
                // the treatment.
                const Client &client = clients.at(*c);
                nonImprimes.append(client.entree);
                for (qint64 id : client.ids)
                    retires[client.niveau].insert(id);
            }
        if (!r.pdf.isEmpty()) {
            // The lambda uses this without a guard, which holds because nomLettres calls it before
            // the next wait.
            const auto existe = [this](const QString &nom) { return m_env.existe(dossierLettres, nom); };
            const QString nom = nomLettres(m_env.aujourdhui(), existe);
            try {
                m_env.ouvrir(r.pdf, dossierLettres, nom);
            } catch (...) {
                const auto e = std::current_exception();
                // Letters nobody can read must not be recorded as sent.
                terminerRun(u"Lettres non enregistrées : "_s + Alerte::messageEchec(e));
                co_return;
            }
        }
    }
    if (!nonImprimes.isEmpty())
        m_erreur = texteNonImprime(nonImprimes);
    Q_EMIT change();

    Formulaire champs;
    // Built from the copy taken at the start, not from m_resultats, which may have been emptied
    // meanwhile. For a level with invoices 11, 12 and 13 where 12 was set aside, the field holds
    // "11,13"; a level with nothing left sends no field.
    for (const NiveauRappel &n : NiveauRappel::niveaux()) {
        QStringList ids;
        for (const Facture &f : resultats.value(n.code))
            if (!retires.value(n.code).contains(f.id))
                ids.append(QString::number(f.id));
        if (!ids.isEmpty())
            champs.insert(u"f_"_s + n.code, ids.join(u','));
    }
    // With no invoice to record, or nobody to ask, the run ends without writing anything; the
    // letters already opened remain.
    if (champs.isEmpty() || !m_env.confirmerTraitement) {
        terminerRun(std::nullopt);
        co_return;
    }
    QCoro::Task<bool> confirmation = m_env.confirmerTraitement(texteTraitement(blocage));
    const bool traiter = co_await std::move(confirmation);
    if (!moi)
        co_return;
    // The session may have moved while the PDFs were joined or the question was open, and neither
    // of those waits tested it. This is the last test before the write.
    if (societeChangee()) {
        terminerRun(interrompu);
        co_return;
    }
    if (!traiter) {
        terminerRun(std::nullopt);
        co_return;
    }
    // The treatment is a write: quitting waits for it.
    const EnregistrementsEnVol::Inscription enVol(this);
    std::optional<Reponse> reponse;
    std::optional<QString> echec;
    try {
        QCoro::Task<Reponse> tache =
            appelAction<Reponse>(APIEndpoint::rappels(), origine, u"traiter"_s, champs);
        reponse = co_await std::move(tache);
    } catch (...) {
        const auto e = std::current_exception();
        echec = Alerte::messageEchec(e);
        if (echec == Alerte::messageInattendu())
            echec = u"Traitement impossible"_s;
    }
    if (!moi)
        co_return;
    if (echec) {
        terminerRun(echec);
        co_return;
    }
    if (!reponse->ok) {
        m_erreur = reponse->erreur;
        terminerRun(std::nullopt);
        co_return;
    }
    m_message = texteResultat(*reponse);
    // The treated invoices have moved to another state on the server, so the list is emptied and a
    // new search is needed before another run.
    m_resultats.clear();
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    terminerRun(std::nullopt);
}

#include "moc_EtatRappels.cpp"
