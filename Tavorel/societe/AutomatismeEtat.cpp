/*
 * Carries one automation from a list row to the editor and on to the server. charger() installs
 * the values that depuis() reads from the row; enregistrer() checks the title and the number of
 * days, takes a snapshot, sends it and marks it as saved. The number of days stays text while it
 * is edited: texteMaxLog() makes that text on loading and maxLogEnvoye() reads it back on saving.
 */
#include "societe/AutomatismeEtat.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "listes/ColonneSpec.h"
#include "repertoire/RepertoireService.h"

#include "APIError.h"
#include "Normalisation.h"

#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The whole number of a MaxLog, none when it is not finite or outside 64 bits.
std::optional<qint64> entier(double d)
{
    // The bounds are 2^63 and -2^63, both exact as doubles. The upper one is excluded because
    // qint64 ends at 2^63 - 1, and converting a double outside the range is undefined. Inside it,
    // 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return qint64(std::trunc(d));
}

} // namespace

QString AutomatismeEtat::texteMaxLog(const LigneBrute &ligne)
{
    const auto valeur = ligne.donnee(u"MaxLog"_s);
    if (!valeur || valeur->estVide())
        return {};
    double d = 0;
    if (valeur->estNombre()) {
        d = valeur->nombre();
    } else {
        bool ok = false;
        const QString texte = valeur->texte();
        d = texte.toDouble(&ok);
        // A text that is not a number as a whole reads as 0: the parser would skip blanks at
        // either end.
        if (!ok || texte.isEmpty() || texte.front().isSpace() || texte.back().isSpace())
            return {};
    }
    const auto n = entier(d);
    if (!n)
        return LigneBrute::texteNombre(d);
    // Zero shows as an empty field, which maxLogEnvoye() turns back into "0". A fraction such as
    // 0.4 truncates to zero and shows empty too.
    return *n == 0 ? QString() : QString::number(*n);
}

AutomatismeEtat::Saisie AutomatismeEtat::depuis(const LigneBrute &ligne)
{
    Saisie s;
    s.titre = ligne.texte(u"Titre"_s);
    s.periodicite = ligne.texte(u"Périodicité"_s);
    s.depart = ligne.texte(u"Départ"_s);
    s.maxLog = texteMaxLog(ligne);
    s.script = ligne.texte(u"Script"_s);
    s.commentaires = ligne.texte(u"Commentaires"_s);
    s.actif = estVrai(ligne, u"Actif"_s);
    s.messages = estVrai(ligne, u"Messages"_s);
    return s;
}

std::optional<QString> AutomatismeEtat::maxLogEnvoye(const QString &texte)
{
    const QString t = Normalisation::sansBlancsUnicode(texte).toString();
    if (t.isEmpty())
        return u"0"_s;
    qsizetype i = (t.front() == u'+' || t.front() == u'-') ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    // Only the digits 0 to 9 may follow the sign, so "1.5" and "1e3" are refused here and
    // toLongLong() is left to catch overflow.
    for (qsizetype j = i; j < t.size(); ++j)
        if (t.at(j) < u'0' || t.at(j) > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Writing the number out again drops a plus sign and leading zeros: " +07 " is sent as "7",
    // while "-3" stays "-3".
    return QString::number(n);
}

AutomatismeEtat::AutomatismeEtat(FenetreAutomatisme fenetre, AuthViewModel *auth,
                                 std::function<void()> fermer, QObject *parent)
    : FicheEnCoursDe<AutomatismeSaisie>(*OrigineFiche::ouverte(auth), parent),
      m_fenetre(std::move(fenetre)), m_fermer(std::move(fermer))
{
    origine().setParent(this);
    texteRemplacee = u"L'automatisme a changé pendant l'opération : rien n'a été envoyé."_s;
    // Refusals signalled by the base class go to the same error text as the checks made in
    // enregistrer().
    connect(this, &FicheEnCours::refus, this, [this](const QString &motif) { setErreur(motif); });
}

QString AutomatismeEtat::titre() const
{
    return code().isEmpty() ? u"Nouvel automatisme"_s : u"Automatisme "_s + v().titre;
}

void AutomatismeEtat::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

void AutomatismeEtat::charger()
{
    // The window calls this each time it is shown; without this return, a later call would install
    // the row again over the edits in progress.
    if (pret())
        return;
    if (m_fenetre.ligne)
        installer(m_fenetre.ligne->id(), m_fenetre.ligne->code(), depuis(*m_fenetre.ligne));
    else
        installer(0, QString(), Saisie{});
}

// The result is true when the record was saved or had no changes, and false when it is not ready,
// busy, refused by a check or not saved by the server.
QCoro::Task<bool> AutomatismeEtat::enregistrer(bool fermer)
{
    if (!pret() || occupe())
        co_return false;
    if (!modifiee()) {
        if (fermer && m_fermer)
            m_fermer();
        co_return true;
    }
    if (Normalisation::sansBlancsUnicode(v().titre).isEmpty()) {
        setErreur(texteTitreVide);
        co_return false;
    }
    const auto maxLog = maxLogEnvoye(v().maxLog);
    if (!maxLog) {
        setErreur(texteMemoLogs);
        co_return false;
    }
    // What is sent becomes the loaded copy; typing meanwhile stays modified.
    const std::optional<Instantane> instantane = prendre();
    if (!instantane)
        co_return false;
    m_erreur.reset();
    Q_EMIT change();
    // The fields are filled from the snapshot, not from v(), so marquerEnregistre() later receives
    // the same values that were sent.
    const Saisie &envoye = instantane->valeurs;
    Formulaire champs;
    champs.insert(u"Titre"_s, envoye.titre);
    champs.insert(u"Périodicité"_s, envoye.periodicite);
    champs.insert(u"Départ"_s, envoye.depart);
    champs.insert(u"Script"_s, envoye.script);
    champs.insert(u"Commentaires"_s, envoye.commentaires);
    champs.insert(u"Actif"_s, envoye.actif ? u"1"_s : u"0"_s);
    champs.insert(u"Messages"_s, envoye.messages ? u"1"_s : u"0"_s);
    champs.insert(u"D-MaxLog"_s, *maxLog);
    // This object can be deleted while the request is awaited, so the pointer is tested before any
    // member is used again. Locals such as the snapshot live in the coroutine frame and outlast
    // it.
    QPointer<AutomatismeEtat> moi(this);
    std::optional<QString> recu;
    std::optional<QString> echec;
    try {
        QCoro::Task<QString> tache = RepertoireService::shared().enregistrer(
            instantane->prise.origine, u"Automatismes"_s, instantane->prise.code, champs);
        recu = co_await std::move(tache);
    } catch (const APIError &e) {
        echec = e.errorDescription();
    } catch (...) {
        echec = u"Enregistrement impossible"_s;
    }
    if (!moi)
        co_return false;
    // Not busy any more before the window may close.
    instantane->prise.occupation.liberer();
    // A failure returns before the code is set, the snapshot is marked as saved and the
    // notification is posted.
    if (echec) {
        setErreur(echec);
        co_return false;
    }
    // The reply to a first save gives the new record its code; an existing code is left as it is.
    if (code().isEmpty() && recu)
        definirCode(*recu);
    marquerEnregistre(*instantane);
    Notifications::shared().poster(Notifications::automatismesModifies);
    // Typing that came after the send is not saved: the window stays open with it.
    if (fermer && m_fermer && !modifiee())
        m_fermer();
    co_return true;
}

#include "moc_AutomatismeEtat.cpp"
