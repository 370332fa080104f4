/*
 * Drives a server-side find and replace from form to undo. A setter restarts a short timer, which
 * asks for a preview; the preview is stored with the key of the form it answers, and a replacement
 * can start only while that key still matches. Replacement and undo copy what they need into a
 * `Gel`, ask for confirmation, send batches one after the other, then end in `terminer`. These
 * coroutines may outlive the object: after a `co_await`, members are touched only once the
 * `QPointer` has been checked. `m_enCours` keeps two runs from overlapping, and `TacheCle` tokens
 * discard replies overtaken by a later request.
 */
#include "repertoire/RemplacerEtat.h"

#include "repertoire/IssueAppel.h"
#include "repertoire/RepertoireService.h"

#include "commun/Alerte.h"
#include "commun/Notifications.h"
#include "gestion/OrigineFiche.h"
#include "listes/ColonneSpec.h"
#include "session/AuthViewModel.h"
#include "session/GestionState.h"

#include "Normalisation.h"
#include "TacheDetachee.h"

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString repertoire = u"Répertoire"_s;

// French plural: 0 and 1 stay singular, so 0 gives "0 fiche" and 2 gives "2 fiches".
QString pluriel(int n)
{
    return n >= 2 ? u"s"_s : QString();
}

// The ids as one form value: 4, 7 and 9 give "4,7,9", and an empty list gives an empty string.
QString joindre(const QList<qint64> &ids)
{
    QStringList t;
    t.reserve(ids.size());
    for (const qint64 id : ids)
        t.append(QString::number(id));
    return t.join(u',');
}

} // namespace

// What a confirmed replacement or undo works with, whatever the window does meanwhile.
struct RemplacerEtat::Gel
{
    Formulaire formulaire;
    QString champ;
    QString table;
    QString onglet;
    Origine origine;
    QString cle;
};

RemplacerEtat::RemplacerEtat(Environnement environnement, QObject *parent)
    : QObject(parent), m_env(std::move(environnement))
{
    // Must come before anything that needs the company or the context key, since `societe()` and
    // `cleContexte()` use `m_origine` without a null check.
    m_origine = OrigineFiche::ouverte(m_env.auth, this);
    // The preview's records are the origin company's: dropped when the session leaves it, asked
    // again when it comes back.
    connect(m_origine, &OrigineFiche::validiteChange, this, [this](bool valide) {
        if (valide) {
            // The error shown may be the refusal set while the session was away, so it goes before
            // the new preview is asked for.
            m_erreur.reset();
            m_differe.start();
        } else {
            m_apercu.reset();
            // Cleared together with the preview, as the key has a meaning only for the preview it
            // was computed with.
            m_cleApercuCalcule.clear();
        }
        Q_EMIT change();
    });
    // Single shot, and `start()` on a running timer begins the 300 ms again: a burst of keystrokes
    // leads to one request, after the last of them.
    m_differe.setSingleShot(true);
    m_differe.setInterval(300);
    if (m_env.gestion) {
        // The session's end can reach the window after the management state went, and the
        // directory's ids with it.
        connect(m_env.gestion, &QObject::destroyed, this, [this] {
            // `destroyed` is emitted from the `QObject` destructor, when the `GestionState` part
            // is already gone, so the pointer is only cleared here and not used. From then on
            // `onglet()` falls back to the directory and `idsVisibles()` returns an empty list.
            m_env.gestion = nullptr;
            m_env.idsRepertoire = {};
        });
        connect(m_env.gestion, &GestionState::ongletActifChange, this, &RemplacerEtat::suivreContexte);
        connect(m_env.gestion, &GestionState::selectionsChange, this, &RemplacerEtat::change);
        connect(m_env.gestion, &GestionState::idsAffichesChange, this, &RemplacerEtat::change);
    }
    connect(&m_differe, &QTimer::timeout, this, [this] { lancerDetache(calculerApercu()); });
}

// A function static shared by all instances, so an undo entry survives the window that made it and
// is found again by `preparer()` under the same context key. It has no lock and relies on main
// thread use.
QHash<QString, RemplacerEtat::Dernier> &RemplacerEtat::derniersParContexte()
{
    static QHash<QString, Dernier> memoire;
    return memoire;
}

QString RemplacerEtat::onglet() const
{
    return m_env.gestion ? m_env.gestion->ongletActif() : repertoire;
}

// The directory is answered before the lookup and needs no entry in `tablesServeur()`. For other
// tabs `nullopt` means that no request may be sent: `preparer()` and `calculerApercu()` both stop
// on it.
std::optional<QString> RemplacerEtat::table() const
{
    const QString o = onglet();
    if (o == repertoire)
        return repertoire;
    const auto it = ColonneSpec::tablesServeur().constFind(o);
    if (it == ColonneSpec::tablesServeur().cend())
        return std::nullopt;
    return *it;
}

qint64 RemplacerEtat::societe() const
{
    return m_origine->societe();
}

bool RemplacerEtat::autoriser()
{
    // The reason is read before `autoriser()` is called, so the message is the one that held when
    // the user acted.
    const auto motif = m_origine->motifRefus();
    if (!m_origine->autoriser()) {
        m_erreur = motif;
        Q_EMIT change();
        return false;
    }
    return true;
}

QString RemplacerEtat::cleContexte() const
{
    // For company 7 and the directory the key ends in "|7|Répertoire". A tab with no table leaves
    // the last part empty. Undo entries are stored under this key, so changing its format changes
    // what is found again.
    return m_origine->serveur() % u'|' % QString::number(societe()) % u'|' %
           table().value_or(QString());
}

QList<qint64> RemplacerEtat::idsVisibles() const
{
    if (onglet() == repertoire)
        return m_env.idsRepertoire ? m_env.idsRepertoire() : QList<qint64>();
    return m_env.gestion ? m_env.gestion->idsAffiches().value(onglet()) : QList<qint64>();
}

// The directory and the other lists keep separate selections, so the active tab decides which one
// counts.
QSet<qint64> RemplacerEtat::selection() const
{
    if (!m_env.gestion)
        return {};
    return onglet() == repertoire ? m_env.gestion->selections().repertoire
                                  : m_env.gestion->selections().liste;
}

// Walks the visible ids and not the selection, which keeps the display order and leaves out
// selected records that are not shown. With 5, 8, 9 visible and 9, 5, 12 selected, the result is
// 5, 9.
QList<qint64> RemplacerEtat::idsConcernes() const
{
    const QList<qint64> visibles = idsVisibles();
    if (!m_selectionSeule)
        return visibles;
    const QSet<qint64> choisis = selection();
    QList<qint64> l;
    for (const qint64 id : visibles)
        if (choisis.contains(id))
            l.append(id);
    return l;
}

QString RemplacerEtat::cleApercu() const
{
    const auto b = [](bool v) { return v ? u"true"_s : u"false"_s; };
    // Joined with a control character so that neighbouring texts cannot run together: searching
    // "ab" to write "c" and searching "a" to write "bc" give different keys. A new form option
    // that changes the result has to be added here, or an outdated preview would still pass for
    // current.
    return QStringList{m_champ, m_chercher, m_remplacer, b(m_entier), b(m_casse),
                       b(m_selectionSeule), cleContexte()}
        .join(QChar(1));
}

Formulaire RemplacerEtat::formulaire() const
{
    Formulaire f;
    f.insert(u"champ"_s, m_champ);
    f.insert(u"chercher"_s, m_chercher);
    f.insert(u"remplacer"_s, m_remplacer);
    // The flags travel as "1" when set and as an empty string when not.
    f.insert(u"entier"_s, m_entier ? u"1"_s : QString());
    f.insert(u"casse"_s, m_casse ? u"1"_s : QString());
    f.insert(u"ids"_s, joindre(idsConcernes()));
    f.insert(u"table"_s, table().value_or(QString()));
    return f;
}

void RemplacerEtat::formulaireChange()
{
    m_differe.start();
    Q_EMIT change();
}

// An unchanged value returns early, so a widget writing back what it has just read neither
// restarts the timer nor emits `change` in a loop.
#define TAVOREL_SETTER(Nom, membre, Type)                                                          \
    void RemplacerEtat::set##Nom(Type v)                                                            \
    {                                                                                              \
        if (membre == v)                                                                           \
            return;                                                                                \
        membre = v;                                                                                \
        formulaireChange();                                                                        \
    }
TAVOREL_SETTER(Champ, m_champ, const QString &)
TAVOREL_SETTER(Chercher, m_chercher, const QString &)
TAVOREL_SETTER(Remplacer, m_remplacer, const QString &)
TAVOREL_SETTER(Entier, m_entier, bool)
TAVOREL_SETTER(Casse, m_casse, bool)
TAVOREL_SETTER(SelectionSeule, m_selectionSeule, bool)
#undef TAVOREL_SETTER

bool RemplacerEtat::remplacementPossible() const
{
    // The key comparison closes the gap between an edit and its new preview: the old preview may
    // still be shown during the 300 ms and the request, but it cannot be confirmed.
    return !m_enCours && m_apercu && m_apercu->fiches >= 1 && m_cleApercuCalcule == cleApercu();
}

// Parameters are taken by value because a coroutine keeps its own copies across suspension, while
// references to a caller's locals could dangle. Being static, it needs no living window either.
QCoro::Task<Remplacement::Reponse> RemplacerEtat::appel(Origine origine, QString action,
                                                        Formulaire champs)
{
    QCoro::Task<Remplacement::Reponse> t =
        RepertoireService::shared().remplacer(std::move(origine), action, champs);
    co_return co_await std::move(t);
}

void RemplacerEtat::suivreContexte()
{
    // Before its first preparation the window has nothing to follow.
    if (!m_contexte.isEmpty() && cleContexte() != m_contexte)
        lancerDetache(preparer());
    else
        Q_EMIT change();
}

QCoro::Task<> RemplacerEtat::preparer()
{
    // Taken before the table check, so that moving to a tab without a table also discards the
    // reply still awaited for the previous tab.
    const TacheCle::Jeton jeton = m_preparation.demarrer();
    QPointer<RemplacerEtat> moi(this);
    m_contexte = cleContexte();
    const auto entree = derniersParContexte().constFind(m_contexte);
    // The undo entry belongs to the context, so it is replaced here, with nothing when this
    // context has none. The same goes for `m_selectionSeule`, which starts on when records are
    // selected.
    m_derniere = entree == derniersParContexte().cend() ? std::nullopt : std::optional(*entree);
    m_selectionSeule = !selection().isEmpty();
    const std::optional<QString> t = table();
    if (!t) {
        m_champs.clear();
        m_champ.clear();
        m_apercu.reset();
        m_erreur = u"L'onglet « "_s % onglet() %
                   u" » n'a pas de table sur le serveur : rien n'y est remplacé."_s;
        Q_EMIT change();
        co_return;
    }
    Q_EMIT change();
    Formulaire champs;
    champs.insert(u"table"_s, *t);
    QCoro::Task<IssueAppel<Remplacement::Reponse>> a =
        issue(appel(m_origine->valeur(), u"champs"_s, champs));
    const IssueAppel<Remplacement::Reponse> r = co_await std::move(a);
    const std::optional<Remplacement::Reponse> &reponse = r.valeur;
    const std::exception_ptr echec = r.echec;
    // Checks `moi` first: once the object is destroyed neither its members nor `this` may be used.
    // A token that is no longer current means a later preparation owns the fields now.
    if (!moi || !jeton)
        co_return;
    if (echec) {
        m_erreur = Alerte::messageEchec(echec);
    } else {
        m_champs = reponse->champs.value_or(QStringList());
        // Keeps the chosen field if the new table has it, otherwise takes "Commentaires",
        // otherwise the first one. Coming from "Ville" to a table with "Nom" and "Adresse" selects
        // "Nom"; an empty list leaves the field empty, and `calculerApercu()` then does nothing.
        if (!m_champs.contains(m_champ))
            m_champ = m_champs.contains(u"Commentaires"_s) ? u"Commentaires"_s
                                                           : m_champs.value(0, QString());
    }
    Q_EMIT change();
    m_differe.start();
}

QCoro::Task<> RemplacerEtat::calculerApercu(bool apresEchec)
{
    // A call made directly, as by `terminer`, also covers a pending timer, which would otherwise
    // send the same request again.
    m_differe.stop();
    if (m_champ.isEmpty() || !table())
        co_return;
    // Taken before the empty search is handled, so a reply still on its way for the former text
    // cannot bring back a preview after the field was emptied.
    const TacheCle::Jeton jeton = m_calcul.demarrer();
    QPointer<RemplacerEtat> moi(this);
    // An empty search is refused only without `m_entier`; with it, the request is sent with an
    // empty `chercher`.
    if (!m_entier && m_chercher.isEmpty()) {
        m_apercu.reset();
        m_erreur.reset();
        Q_EMIT change();
        co_return;
    }
    // Computed before the wait, as the form may change while the request runs. The reply is then
    // stored under the old key, which no longer equals `cleApercu()`, and `remplacementPossible()`
    // stays false.
    const QString cle = cleApercu();
    QCoro::Task<IssueAppel<Remplacement::Reponse>> a =
        issue(appel(m_origine->valeur(), u"apercu"_s, formulaire()));
    const IssueAppel<Remplacement::Reponse> r = co_await std::move(a);
    const std::optional<Remplacement::Reponse> &reponse = r.valeur;
    const std::exception_ptr echec = r.echec;
    if (!moi || !jeton)
        co_return;
    if (echec) {
        m_apercu.reset();
        m_erreur = Alerte::messageEchec(echec);
    } else {
        m_apercu = Remplacement::Apercu::depuisReponse(*reponse);
        m_cleApercuCalcule = cle;
        if (!apresEchec)
            m_erreur.reset();
    }
    Q_EMIT change();
}

// The directory's synchronisation is awaited, so the preview that follows comes after it. For
// other tabs a notification is posted and nothing waits for the reload.
QCoro::Task<> RemplacerEtat::rafraichir(Environnement env, QString onglet)
{
    if (onglet == repertoire) {
        if (env.synchroniserRepertoire) {
            QCoro::Task<> s = env.synchroniserRepertoire();
            co_await std::move(s);
        }
        co_return;
    }
    Notifications::shared().poster(Notifications::synchroniserListe, false);
}

QCoro::Task<bool> RemplacerEtat::confirmerPuisCommencer(QPointer<RemplacerEtat> moi,
                                                        Environnement env, QString question,
                                                        QString detail, QString bouton)
{
    // With no way to ask the question, nothing is started.
    if (!env.confirmer)
        co_return false;
    QCoro::Task<bool> q = env.confirmer(question, detail, bouton);
    const bool confirme = co_await std::move(q);
    // A run started meanwhile (the other button, pressed while this question was open) goes
    // first: this one is not started over it.
    if (!confirme || !moi || moi->m_enCours)
        co_return false;
    // No suspension lies between the test of `m_enCours` above and this line, so on the main
    // thread two confirmed questions cannot both start a run.
    moi->m_enCours = true;
    moi->m_info.reset();
    Q_EMIT moi->change();
    co_return true;
}

QCoro::Task<> RemplacerEtat::terminer(QPointer<RemplacerEtat> moi, Environnement env,
                                      QString onglet, bool echec)
{
    // Comes before the check of `moi`: the server may have changed records even if the window is
    // gone, so the lists are refreshed in any case.
    QCoro::Task<> r = rafraichir(env, onglet);
    co_await std::move(r);
    if (!moi)
        co_return;
    QCoro::Task<> a = moi->calculerApercu(echec);
    co_await std::move(a);
    if (!moi)
        co_return;
    // Released only after the new preview has returned, which keeps both actions refused while the
    // figures shown still date from before the run.
    moi->m_enCours = false;
    Q_EMIT moi->change();
}

QCoro::Task<> RemplacerEtat::executerRemplacement()
{
    // `autoriser()` comes first so that a session that has left the origin gets its message even
    // when no preview is ready.
    if (!autoriser() || !remplacementPossible())
        co_return;
    QPointer<RemplacerEtat> moi(this);
    // A copy, because `m_env` disappears with the object while the run still needs the callbacks.
    const Environnement env = m_env;
    const Remplacement::Apercu apercu = *m_apercu;
    // Frozen before the question is asked, so edits or a change of tab while it is open do not
    // alter what gets sent.
    const Gel gel{formulaire(),        m_champ,      table().value_or(QString()), onglet(),
                  m_origine->valeur(), cleContexte()};
    QCoro::Task<bool> q = confirmerPuisCommencer(
        moi, env, texteConfirmation(gel.champ, int(apercu.fiches)),
        u"Le remplacement pourra être annulé depuis ce dialogue tant que l'app reste ouverte."_s,
        u"Remplacer"_s);
    if (!co_await std::move(q))
        co_return;

    QList<qint64> ids;
    for (const Remplacement::Exemple &e : apercu.exemples)
        ids.append(e.id);
    int modifiees = 0;
    QList<Remplacement::Annulation> collectees;
    std::optional<QString> echecTexte;
    // Batches run one after the other: 450 ids go as 200, 200 and 50, `mid` stopping at the end of
    // the list. Each copy of the frozen form has its `ids` overwritten with those of the batch.
    for (qsizetype debut = 0; debut < ids.size(); debut += tailleLot) {
        Formulaire champs = gel.formulaire;
        champs.insert(u"ids"_s, joindre(ids.mid(debut, tailleLot)));
        QCoro::Task<IssueAppel<Remplacement::Reponse>> a =
            issue(appel(gel.origine, u"remplacer"_s, champs));
        const IssueAppel<Remplacement::Reponse> r = co_await std::move(a);
        const std::optional<Remplacement::Reponse> &reponse = r.valeur;
        const std::exception_ptr echec = r.echec;
        if (echec) {
            echecTexte = Alerte::messageEchec(echec);
            // Stops at the first failure. Batches already answered stay applied on the server and
            // their undo lines are already stored.
            break;
        }
        collectees.append(reponse->annulation.value_or(QList<Remplacement::Annulation>()));
        // Stored after each batch, not at the end: if the third one fails, the lines of the first
        // two can still be undone. An entry from an earlier replacement is overwritten only once
        // there are new lines to keep.
        if (!collectees.isEmpty()) {
            const Dernier d{gel.champ, collectees};
            derniersParContexte().insert(gel.cle, d);
            // The memory is updated under the frozen key in any case, but the entry on display
            // only if the window still shows that context.
            if (moi && m_contexte == gel.cle)
                m_derniere = d;
        }
        modifiees += int(reponse->modifiees.value_or(0));
    }
    if (moi) {
        if (echecTexte) {
            m_erreur = echecTexte;
        } else {
            m_erreur.reset();
            m_info = texteModifiees(modifiees);
        }
        Q_EMIT change();
    }
    QCoro::Task<> fin = terminer(moi, env, gel.onglet, echecTexte.has_value());
    co_await std::move(fin);
}

QCoro::Task<> RemplacerEtat::annulerRemplacement()
{
    // `autoriser()` is last because it sets the error line: with nothing to undo, or during a run,
    // the call is ignored without a message.
    if (!m_derniere || m_enCours || !autoriser())
        co_return;
    QPointer<RemplacerEtat> moi(this);
    const Environnement env = m_env;
    // A copy, since `preparer()` may replace `m_derniere` while the question or a request is
    // pending.
    const Dernier dernier = *m_derniere;
    // The form stays empty because undo builds its own from the saved lines, and the field is the
    // one that was replaced, not the one now chosen.
    const Gel gel{{},       dernier.champ,       table().value_or(QString()),
                  onglet(), m_origine->valeur(), m_contexte};
    QCoro::Task<bool> q = confirmerPuisCommencer(
        moi, env, texteConfirmationAnnulation(dernier),
        u"Les valeurs et dates de modification d'avant le remplacement sont remises. Les "
        u"fiches modifiées depuis ne sont pas touchées."_s,
        u"Rétablir"_s);
    if (!co_await std::move(q))
        co_return;

    QList<Remplacement::Annulation> reste = dernier.lignes;
    int restaurees = 0;
    int ignorees = 0;
    std::optional<QString> echecTexte;
    while (!reste.isEmpty()) {
        const QList<Remplacement::Annulation> lot = reste.mid(0, tailleLot);
        Formulaire champs;
        champs.insert(u"table"_s, gel.table);
        champs.insert(u"champ"_s, gel.champ);
        champs.insert(u"annulation"_s, QString::fromUtf8(Remplacement::lignesJson(lot)));
        QCoro::Task<IssueAppel<Remplacement::Reponse>> a =
            issue(appel(gel.origine, u"annuler"_s, champs));
        const IssueAppel<Remplacement::Reponse> r = co_await std::move(a);
        const std::optional<Remplacement::Reponse> &reponse = r.valeur;
        const std::exception_ptr echec = r.echec;
        if (echec) {
            echecTexte = Alerte::messageEchec(echec);
            break;
        }
        // A batch leaves the list only after the server has answered. With 450 lines and a failure
        // on the second batch, the first 200 are gone and 250 remain to be tried again.
        reste.remove(0, lot.size());
        restaurees += int(reponse->restaurees.value_or(0));
        ignorees += int(reponse->ignorees.value_or(0));
    }
    std::optional<Dernier> suite;
    // What was not sent back successfully becomes the new undo entry. When nothing remains the
    // entry is removed, so the same undo is not offered twice.
    if (!reste.isEmpty())
        suite = Dernier{gel.champ, reste};
    if (suite)
        derniersParContexte().insert(gel.cle, *suite);
    else
        derniersParContexte().remove(gel.cle);
    if (moi) {
        // As in the replacement, a window that has moved to another context keeps that context's
        // own entry.
        if (m_contexte == gel.cle)
            m_derniere = suite;
        if (echecTexte) {
            m_erreur = echecTexte;
        } else {
            m_erreur.reset();
            m_info = texteRetablies(restaurees, ignorees);
        }
        Q_EMIT change();
    }
    QCoro::Task<> fin = terminer(moi, env, gel.onglet, echecTexte.has_value());
    co_await std::move(fin);
}

// Only the title uses the longer name for "Détail"; the tab's own name stays the key used
// elsewhere in this class.
QString RemplacerEtat::titreFenetre(const QString &onglet)
{
    return u"Rechercher et remplacer — "_s % (onglet == u"Détail"_s ? u"Détail facturé"_s : onglet);
}

QString RemplacerEtat::texteAffiche(const QString &valeur)
{
    if (valeur.isEmpty())
        return u"(vide)"_s;
    // Line breaks become visible so that a value fits on one line. "a\nb" grows from 3 to 5
    // characters, so positions from `occurrences` fit the text they were computed on and not the
    // raw value.
    QString t = valeur;
    t.replace(u'\r', u" ↵ "_s);
    t.replace(u'\n', u" ↵ "_s);
    return t;
}

QList<std::pair<int, int>> RemplacerEtat::occurrences(const QString &affiche, const QString &chercher,
                                                     bool casse)
{
    if (affiche.isEmpty() || chercher.isEmpty())
        return {};
    // The folded text, with for each of its positions the original span it came from: a
    // character and the marks that follow it fold together.
    QString plie;
    QList<int> debut;
    QList<int> fin;
    for (qsizetype i = 0; i < affiche.size();) {
        qsizetype j = i + 1;
        if (affiche.at(i).isHighSurrogate() && j < affiche.size() && affiche.at(j).isLowSurrogate())
            ++j;
        // Marks are taken with their base character. For "e", a combining acute and "t", the units
        // span 0 to 2 and 2 to 3; if they fold to "et", a search for "et" yields start 0, length
        // 3, and the accent is highlighted too.
        while (j < affiche.size() && affiche.at(j).isMark())
            ++j;
        const QStringView unite = QStringView(affiche).mid(i, j - i);
        const QString p = casse ? unite.toString() : Normalisation::cle(unite);
        // Folding may change the length of a unit, so each folded position records the whole
        // original span. A match that touches part of a unit therefore covers all of it.
        for (qsizetype k = 0; k < p.size(); ++k) {
            debut.append(int(i));
            fin.append(int(j));
        }
        plie += p;
        i = j;
    }
    const QString aiguille = casse ? chercher : Normalisation::cle(chercher);
    QList<std::pair<int, int>> plages;
    // A search text may fold to nothing. Without this exit `indexOf` would keep finding the empty
    // string at the same place and the loop would not end.
    if (aiguille.isEmpty())
        return plages;
    qsizetype depuis = 0;
    while (true) {
        const qsizetype a = plie.indexOf(aiguille, depuis);
        if (a < 0)
            break;
        const qsizetype b = a + aiguille.size() - 1;
        plages.append({debut.at(a), fin.at(b) - debut.at(a)});
        // Resumes after the match, so ranges do not overlap: "aa" in "aaaa" gives (0, 2) and (2,
        // 2).
        depuis = a + aiguille.size();
    }
    return plages;
}

QString RemplacerEtat::texteFiches(int fiches)
{
    if (fiches == 0)
        return u"Aucune fiche concernée."_s;
    return QString::number(fiches) % u" fiche"_s % pluriel(fiches) % u" concernée"_s % pluriel(fiches);
}

QString RemplacerEtat::texteConfirmation(const QString &champ, int fiches)
{
    return u"Modifier le champ « "_s % champ % u" » de "_s % QString::number(fiches) % u" fiche"_s %
           (fiches != 1 ? u"s"_s : QString()) % u" ?"_s;
}

QString RemplacerEtat::texteModifiees(int n)
{
    return QString::number(n) % u" fiche"_s % pluriel(n) % u" modifiée"_s % pluriel(n) % u'.';
}

QString RemplacerEtat::texteBoutonAnnuler(const Dernier &d)
{
    const int n = int(d.lignes.size());
    return u"Annuler le remplacement ("_s % QString::number(n) % u" fiche"_s % pluriel(n) % u", "_s %
           d.champ % u')';
}

QString RemplacerEtat::texteConfirmationAnnulation(const Dernier &d)
{
    const int n = int(d.lignes.size());
    return u"Rétablir le champ « "_s % d.champ % u" » de "_s % QString::number(n) % u" fiche"_s %
           pluriel(n) % u" ?"_s;
}

// The second part appears only when records were skipped: 3 and 1 give "3 fiches rétablies, 1
// modifiée depuis laissée telle quelle.", while 1 and 0 give "1 fiche rétablie." Each count has
// its own plural.
QString RemplacerEtat::texteRetablies(int restaurees, int ignorees)
{
    const QString s1 = pluriel(restaurees);
    QString t = QString::number(restaurees) % u" fiche"_s % s1 % u" rétablie"_s % s1;
    if (ignorees < 1)
        return t % u'.';
    const QString s2 = pluriel(ignorees);
    return t % u", "_s % QString::number(ignorees) % u" modifiée"_s % s2 % u" depuis laissée"_s % s2 %
           u" telle"_s % s2 % u" quelle"_s % s2 % u'.';
}

#include "moc_RemplacerEtat.cpp"
