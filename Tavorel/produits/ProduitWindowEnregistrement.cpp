/*
 * Edits reach the server by two routes that share champsPage(). After a pause,
 * attendrePuisEchanger() leads to echangerPage(), which sends the whole page and writes back only
 * the server's prices. enregistrer() takes snapshots of the record and its Infos, and envoyer()
 * stores them, validates a draft and reads everything again. Since the window or the record may
 * change during any wait, the code tests `garde`, and where needed the token or the snapshot,
 * before touching members again. fermer() ends an unvalidated draft through a task that can
 * outlive the window.
 */
#include "produits/ProduitWindow.h"

#include "commun/Notifications.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/OrigineFiche.h"
#include "infos/InfosEdition.h"
#include "produits/ProduitService.h"

#include "APIEndpoint.h"
#include "BrouillonService.h"
#include "FichePageService.h"
#include "Normalisation.h"
#include "TexteTabule.h"

#include <QCoroTimer>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <utility>

// The product state's exchanges of fields with the server, its save and the end of its draft.

using namespace Qt::StringLiterals;

namespace {

// The timer is a local of the coroutine, so it lives in its frame until the wait of 600 ms is
// over.
QCoro::Task<> pauseParDefaut()
{
    QTimer minuterie;
    minuterie.setSingleShot(true);
    minuterie.setTimerType(Qt::PreciseTimer);
    minuterie.start(std::chrono::milliseconds(600));
    co_await minuterie;
}

} // namespace

// The token is tested after the pause, so a wait cancelled meanwhile ends without an exchange.
// `garde` is tested first because the window may have been destroyed during the pause.
QCoro::Task<> ProduitWindow::attendrePuisEchanger(TacheCle::Jeton jeton)
{
    QPointer<ProduitWindow> garde(this);
    if (m_env.pause)
        co_await m_env.pause();
    else
        co_await pauseParDefaut();
    if (!garde || !jeton)
        co_return;
    co_await garde->echangerPage();
}

// Starts from every column's text, then replaces the decimal ones with the number format the
// server reads. If the server gave 12.3456 and the field shows "12,35", the untouched column goes
// back as "12,3456", so saving does not round it. One unreadable number makes the whole result
// empty, so no partial page is sent.
std::optional<Formulaire> ProduitWindow::champsPage()
{
    Formulaire f;
    const Valeurs &valeurs = v();
    for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
        f.insert(it.key(), it.value());
    QSet<QString> invalides;
    const FormatMonnaie m = monnaie();
    for (const QString &c : champsDecimaux) {
        const QString t = valeurs.value(c);
        const auto recu = m_nombresRecus.constFind(c);
        if (recu != m_nombresRecus.cend() && recu->second == t) {
            // Untouched since the server gave it: its own digits, not the shown rounding.
            f.insert(c, nombreEnvoi(recu->first));
        } else if (Normalisation::sansBlancsUnicode(t).isEmpty()) {
            // A blank decimal column is sent as zero, "0,00", and does not count as unreadable.
            f.insert(c, nombreEnvoi(0));
        } else if (const auto n = m.montantExact(t)) {
            f.insert(c, nombreEnvoi(*n));
        } else {
            invalides.insert(c);
        }
    }
    f.insert(u"champ"_s, u"Produits:"_s + champModifie);
    // The signal goes out only when the set differs, since this method runs again for each
    // exchange and save.
    if (invalides != champsInvalides) {
        champsInvalides = invalides;
        Q_EMIT change();
    }
    if (!invalides.isEmpty())
        return std::nullopt;
    return f;
}

QCoro::Task<> ProduitWindow::echangerPage()
{
    // Nothing while the record is being loaded, nor once its save has taken it.
    if (!reponse || !reponse->produit || !disponible())
        co_return;
    // Once the session has left the record's company, nothing goes out.
    if (m_origine && !m_origine->autoriser())
        co_return;
    // These fields are kept across the wait, to tell afterwards whether the reply still matches
    // what is on screen.
    const std::optional<Formulaire> champs = champsPage();
    if (!champs)
        co_return;
    // Taken before the request: envoyer() cancels m_page, which makes a reply still on its way
    // stale.
    const TacheCle::Jeton jeton = m_page.courant();
    QPointer<ProduitWindow> garde(this);
    const Origine origine = valeurOrigine();
    const qint64 id = reponse->produit->id();
    const QString code = reponse->produit->code();
    std::optional<FichePageReponse> r;
    try {
        r = co_await FichePageService::shared().page(FichePageService::Phase::page, origine, table,
                                                     id, code, QString(), *champs);
    } catch (...) {
        // A failed exchange is silent: the values typed stay as they are and a later edit or save
        // sends them again.
        co_return;
    }
    if (!garde || !jeton || !r->fiche)
        co_return;
    // During the wait an action may have taken the record, or another product may have replaced
    // it; its prices must not receive this reply.
    if (!disponible() || FicheEnCours::id() != id)
        co_return;
    // The prices were worked out from the fields sent. If anything was typed since, or a number no
    // longer reads, the reply is dropped.
    const std::optional<Formulaire> encore = champsPage();
    if (!encore || *encore != *champs)
        co_return;
    appliqueServeur = true;
    const FormatMonnaie m = monnaie();
    Valeurs prix;
    for (const QString &c : champsPrixServeur) {
        // The column the user last edited keeps its text, so the reply does not rewrite it under
        // the cursor.
        if (c.compare(champModifie, Qt::CaseInsensitive) == 0)
            continue;
        const auto val = r->fiche->valeur(c);
        // A missing, non-numeric or zero price is shown as an empty field.
        const double n = val && val->estNombre() ? val->nombre() : 0;
        const QString texte = n != 0 ? m.nombre(n, true) : QString();
        prix.insert(c, texte);
        // The exact number is stored beside its rounded text, which lets the next champsPage()
        // send the server's own digits.
        m_nombresRecus.insert(c, {n, texte});
    }
    modifier([&](Valeurs &x) { x.insert(prix); });
    appliqueServeur = false;
    Q_EMIT change();
}

// Returns true without a request when nothing has changed, but an unvalidated draft is still sent,
// even unedited, because the save is what validates it. The checks run before prendre(), so a
// refusal or an unreadable number never leaves the record busy.
QCoro::Task<bool> ProduitWindow::enregistrer(bool fermer)
{
    if (!reponse || !reponse->produit || enregistrement || !disponible())
        co_return false;
    // The prices still being typed are saved as shown, by this save rather than an exchange.
    if (!tarifsTypesSaisis.isEmpty()) {
        // The pending prices are emptied first, then merged one by one into the same column text,
        // each replacement building on the previous one.
        const QMap<QString, QString> saisis = std::exchange(tarifsTypesSaisis, {});
        modifier([&](Valeurs &x) {
            for (auto it = saisis.cbegin(); it != saisis.cend(); ++it)
                x.insert(u"Tarifs Types"_s,
                         TexteTabule::remplacerValeur(it.key(), *it, x.value(u"Tarifs Types"_s)));
        });
    }
    if (!modifiee() && !brouillonNonValide()) {
        if (fermer && m_env.fermerFenetre)
            m_env.fermerFenetre();
        co_return true;
    }
    if (refuser())
        co_return false;
    const std::optional<Formulaire> champs = champsPage();
    if (!champs) {
        QStringList noms;
        // Walking champsDecimaux rather than the set gives the names in a fixed order, as a QSet
        // has none.
        for (const QString &c : champsDecimaux)
            if (champsInvalides.contains(c))
                noms.append(c);
        erreur = u"Nombre illisible : "_s + noms.join(u", "_s);
        Q_EMIT change();
        co_return false;
    }
    // The record and its Infos as they are now: only these are sent, whatever comes meanwhile.
    std::optional<Instantane> s = prendre();
    if (!s)
        co_return false;
    InfosEdition::Instantane infos = m_infos->prendre();
    // Infos belonging to another record are emptied of changes, so they are not written to this
    // product.
    if (infos.id != s->prise.id)
        infos.changements.clear();
    const Formulaire envoi = *champs;
    QCoro::Task<bool> tache = envoyer(std::move(*s), std::move(infos), envoi, fermer);
    co_return co_await std::move(tache);
}

// Stores the page, then the Infos, then validates the draft; a failure stops the steps after it.
// The snapshot is then not marked as saved, so the edits remain and a new attempt sends them all.
QCoro::Task<bool> ProduitWindow::envoyer(Instantane passe, InfosEdition::Instantane infos,
                                         Formulaire champs, bool fermer)
{
    // The snapshot in a local: a parameter outlives the coroutine's end (its frame goes after
    // the caller resumed), and the record would stay busy meanwhile.
    const Instantane s = std::move(passe);
    enregistrement = true;
    m_page.annuler();
    Q_EMIT change();
    QPointer<ProduitWindow> garde(this);
    QPointer<InfosEdition> edition(m_infos);
    // Decided once before the waits, so that the validation and the flag set after it agree.
    const bool valider = brouillonNonValide();
    const FicheEnCours::Prise &p = s.prise;
    std::exception_ptr echec;
    try {
        co_await FichePageService::shared().page(FichePageService::Phase::enregistrer, p.origine,
                                                 table, p.id, p.code, QString(), champs);
        if (!garde || !edition)
            co_return false;
        QCoro::Task<> envoiInfos = edition->enregistrer(infos);
        co_await std::move(envoiInfos);
        if (valider)
            co_await BrouillonService::shared().valider(p.origine, table, p.id, p.code);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!garde)
        co_return false;
    if (echec) {
        erreur = messageErreur(echec, u"Enregistrement impossible"_s);
        enregistrement = false;
        Q_EMIT change();
        co_return false;
    }
    if (valider)
        brouillonValide = true;
    // What was sent is saved; what was typed since stays an edit.
    marquerEnregistre(s);
    Notifications::shared().poster(Notifications::synchroniserListe, false);
    if (fermer) {
        enregistrement = false;
        Q_EMIT change();
        if (m_env.fermerFenetre)
            m_env.fermerFenetre();
        co_return true;
    }
    // The record and its Infos read again as the server keeps them.
    std::optional<ProduitReponse> r;
    std::exception_ptr echecLecture;
    try {
        r = co_await ProduitService::partage().chargerProduit(p.origine, p.id);
    } catch (...) {
        echecLecture = std::current_exception();
    }
    if (!garde)
        co_return true;
    // The save has already succeeded here, so a failed reading shows its message but the result is
    // still true.
    if (echecLecture)
        erreur = messageErreur(echecLecture, u"Chargement impossible"_s);
    else if (toujours(s.prise, false))
        installer(*r, &s);
    if (edition) {
        QCoro::Task<> relecture = edition->recharger(infos);
        co_await std::move(relecture);
        if (!garde)
            co_return true;
    }
    enregistrement = false;
    Q_EMIT change();
    co_return true;
}

// Returns true at once when there is no draft to end or no company.
bool ProduitWindow::fermer(bool modifiee)
{
    if (!brouillonNonValide() || societe() <= 0)
        return true;
    // The draft belongs to the origin's company: left there rather than ended in another one.
    if (refuser())
        return false;
    const Origine origine = valeurOrigine();
    // It ends after the window: quitting waits for it.
    const bool abandonner = modifiee || std::exchange(m_brouillonModifie, false);
    EnregistrementsEnVol::shared().lancer(
        nullptr,
        libererBrouillon(abandonner, origine, reponse->produit->id(), reponse->produit->code()));
    return true;
}

QCoro::Task<> ProduitWindow::libererBrouillon(bool abandonner, Origine origine, qint64 id,
                                              QString code)
{
    // Runs after the window is gone: only values from here on.
    const APIEndpoint point =
        abandonner ? APIEndpoint::brouillonAbandonner() : APIEndpoint::brouillonLiberer();
    // A failure is ignored, as there may be no window left to show it.
    try {
        co_await BrouillonService::shared().terminer(point, origine, table, id, code);
    } catch (...) {
    }
}

// Turns the text into one option per non-empty line, whatever the line ending: "Rouge\r\n\nBleu"
// gives "Rouge" and "Bleu". An empty text sends an empty list.
QCoro::Task<bool> ProduitWindow::enregistrerOptions(QString texte)
{
    static const QRegularExpression fins(u"\\r\\n|[\\n\\x{000B}\\f\\r\\x{0085}\\x{2028}\\x{2029}]"_s);
    QStringList lignes;
    for (const QString &morceau : texte.split(fins, Qt::SkipEmptyParts)) {
        const QString t = Normalisation::sansBlancsUnicode(morceau).toString();
        if (!t.isEmpty())
            lignes.append(t);
    }
    // The action stays in a local until the end, which holds the record busy during the request.
    const Action action = commencerAction();
    if (!action)
        co_return false;
    const FicheEnCours::Prise &prise = *action;
    QPointer<ProduitWindow> garde(this);
    std::exception_ptr echec;
    try {
        co_await ProduitService::partage().enregistrerOptions(prise.origine, prise.id, lignes);
    } catch (...) {
        echec = std::current_exception();
    }
    if (!garde || !toujours(prise))
        co_return false;
    if (echec) {
        erreur = messageErreur(echec, u"Liste non enregistrée"_s);
        Q_EMIT change();
        co_return false;
    }
    // The local list replaces the reply's only once the server has accepted it.
    optionsLocales = lignes;
    Q_EMIT change();
    co_return true;
}
