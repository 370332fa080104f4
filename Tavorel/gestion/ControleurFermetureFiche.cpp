/*
 * Turns a window's close into an asynchronous request that ends in demandeTerminee.
 * demanderFermeture() accepts the request, confirmerFermeture() closes at once or shows the
 * question, and reponseAlerte() saves, drops the edits or gives up. Closing goes through
 * autoriserEtFermer(), which opens the event filter's gate, while abandonner() clears the request
 * so that another can follow. The state is not stored as such: etat() derives it from the window
 * pointer and the flags, and changerEtat() announces it. A static list of attached guards serves
 * the lookups by window.
 */
#include "gestion/ControleurFermetureFiche.h"

#include "commun/ValeursFocalisees.h"
#include "gestion/FermetureSuggestions.h"
#include "gestion/ParticipationFermeture.h"

#include "TacheDetachee.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Attached guards, oldest first: quitting asks them in that order.
QList<QPointer<ControleurFermetureFiche>> &attaches()
{
    static QList<QPointer<ControleurFermetureFiche>> l;
    return l;
}

} // namespace

ControleurFermetureFiche::ControleurFermetureFiche(QObject *parent) : QObject(parent)
{
    reinitialiserActions();
}

ControleurFermetureFiche::~ControleurFermetureFiche()
{
    detacher();
}

void ControleurFermetureFiche::reinitialiserActions()
{
    modifiee = [] { return false; };
    enregistrement = [] { return false; };
    enregistrer = []() -> QCoro::Task<bool> { co_return false; };
    nePasEnregistrer = {};
    fermer = {};
}

bool ControleurFermetureFiche::modificationsEnAttente() const
{
    if (modifiee && modifiee())
        return true;
    // The parts are asked only when the window's own record reports nothing, since one pending
    // edit is enough.
    const auto parties = ParticipationFermeture::de(m_fenetre);
    return std::any_of(parties.cbegin(), parties.cend(),
                       [](const ParticipationFermeture *p) { return p->modifiee(); });
}

bool ControleurFermetureFiche::enregistrementEnCours() const
{
    if (enregistrement && enregistrement())
        return true;
    const auto parties = ParticipationFermeture::de(m_fenetre);
    return std::any_of(parties.cbegin(), parties.cend(),
                       [](const ParticipationFermeture *p) { return p->enregistrement(); });
}

void ControleurFermetureFiche::attacher(QWidget *fenetre)
{
    // Any widget inside a window stands for that window, so attaching a child of the window
    // already guarded changes nothing.
    if (fenetre)
        fenetre = fenetre->window();
    if (m_fenetre == fenetre)
        return;
    detacher();
    if (!fenetre)
        return;
    m_fenetre = fenetre;
    fenetre->installEventFilter(this);
    connect(fenetre, &QObject::destroyed, this, [this] {
        // A window gone in the middle of a request is closed for whoever waits on it.
        attaches().removeAll(QPointer<ControleurFermetureFiche>(this));
        // Someone still waits only if a request was running and the close had not been allowed
        // yet. In the allowed case autoriserEtFermer() emits the signal, and emitting here too
        // would report the same close twice.
        const bool attendu = m_demandeEnCours && !m_fermetureAutorisee;
        m_demandeEnCours = false;
        changerEtat();
        if (attendu)
            Q_EMIT demandeTerminee(true);
    });
    attaches().append(QPointer<ControleurFermetureFiche>(this));
    changerEtat();
}

void ControleurFermetureFiche::detacher()
{
    if (m_fenetre) {
        m_fenetre->removeEventFilter(this);
        disconnect(m_fenetre, &QObject::destroyed, this, nullptr);
    }
    m_fenetre = nullptr;
    attaches().removeAll(QPointer<ControleurFermetureFiche>(this));
    // Guards destroyed elsewhere leave null pointers in the list; they are swept out here too.
    attaches().removeAll(QPointer<ControleurFermetureFiche>());
    changerEtat();
}

ControleurFermetureFiche *ControleurFermetureFiche::de(const QWidget *fenetre)
{
    if (!fenetre)
        return nullptr;
    for (const auto &g : std::as_const(attaches())) {
        if (g && g->m_fenetre == fenetre)
            return g;
    }
    return nullptr;
}

QList<ControleurFermetureFiche *> ControleurFermetureFiche::gardes()
{
    QList<ControleurFermetureFiche *> r;
    for (const auto &g : std::as_const(attaches())) {
        if (g && g->m_fenetre)
            r.append(g);
    }
    return r;
}

ControleurFermetureFiche::Etat ControleurFermetureFiche::etat() const
{
    // The flags overlap, so the latest stage is tested first. m_demandeEnCours stays true while
    // the question is shown and while the save runs; testing it earlier would report preparation
    // for both.
    if (!m_fenetre)
        return Etat::detache;
    if (m_fermetureAutorisee)
        return Etat::fermeture;
    if (m_enregistre)
        return Etat::enregistrement;
    if (m_question)
        return Etat::question;
    if (m_demandeEnCours)
        return Etat::preparation;
    return Etat::repos;
}

void ControleurFermetureFiche::changerEtat()
{
    const Etat e = etat();
    // Callers may call this after any change of a flag: the signal goes out only when the derived
    // state differs from the last one announced.
    if (e == m_dernierEtat)
        return;
    m_dernierEtat = e;
    Q_EMIT etatChange(e);
}

bool ControleurFermetureFiche::eventFilter(QObject *objet, QEvent *evenement)
{
    // Once m_fermetureAutorisee is set, the close event passes through to the window untouched.
    if (objet == m_fenetre && evenement->type() == QEvent::Close && !m_fermetureAutorisee) {
        // The window stays; the request goes on without blocking whoever asked.
        evenement->ignore();
        demanderFermeture();
        return true;
    }
    return QObject::eventFilter(objet, evenement);
}

bool ControleurFermetureFiche::dialogueOuvert() const
{
    // An application-modal window blocks every record, whereas a window-modal one counts only when
    // its parent widget lies in the guarded window. A dialog open on another record therefore does
    // not hold this one back.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == m_fenetre || !w->isVisible())
            continue;
        if (w->windowModality() == Qt::ApplicationModal)
            return true;
        if (w->windowModality() == Qt::WindowModal && w->parentWidget() &&
            w->parentWidget()->window() == m_fenetre)
            return true;
    }
    return false;
}

bool ControleurFermetureFiche::toucheEchap()
{
    if (!m_fenetre || ValeursFocalisees::fenetreCle() != m_fenetre || dialogueOuvert())
        return false;
    // The function is copied before the call, so it stays alive even if closing the list resets
    // the static one.
    if (FermetureSuggestions::fermetureActive) {
        // Escape closes the open suggestion list, not the window under it.
        const auto fermeture = FermetureSuggestions::fermetureActive;
        fermeture();
        return true;
    }
    demanderFermeture();
    return true;
}

void ControleurFermetureFiche::demanderFermeture()
{
    if (!m_fenetre || m_demandeEnCours || enregistrementEnCours() || dialogueOuvert())
        return;
    // Ending the edit: the field being edited gives up the focus, which commits its value.
    if (QWidget *champ = m_fenetre->focusWidget()) {
        // A field that still has the focus after clearFocus() has not given up its edit, so the
        // request stops before any flag is set and the window stays as it was.
        champ->clearFocus();
        if (champ->hasFocus())
            return;
    }
    m_demandeEnCours = true;
    changerEtat();
    // The answer waits for the event loop, so a refused close event returns before a question
    // opens. If the window was destroyed or replaced meanwhile, the request is abandoned and
    // whoever waits still gets an answer.
    QTimer::singleShot(0, this, [this, fenetre = m_fenetre] {
        if (!fenetre || fenetre != m_fenetre) {
            abandonner();
            return;
        }
        confirmerFermeture();
    });
}

void ControleurFermetureFiche::confirmerFermeture()
{
    if (!modificationsEnAttente()) {
        autoriserEtFermer();
        return;
    }
    auto *boite = new QMessageBox(QMessageBox::Warning, QString(), texteQuestion,
                                  QMessageBox::NoButton, m_fenetre);
    boite->setObjectName(QStringLiteral("questionFermeture"));
    boite->setInformativeText(texteInformatif);
    boite->setTextFormat(Qt::PlainText);
    boite->setWindowModality(Qt::WindowModal);
    boite->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *oui = boite->addButton(QStringLiteral("Enregistrer"), QMessageBox::AcceptRole);
    QPushButton *non =
        boite->addButton(QStringLiteral("Ne pas enregistrer"), QMessageBox::DestructiveRole);
    QPushButton *annuler = boite->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    oui->setObjectName(QStringLiteral("enregistrer"));
    non->setObjectName(QStringLiteral("nePasEnregistrer"));
    annuler->setObjectName(QStringLiteral("annuler"));
    boite->setDefaultButton(oui);
    boite->setEscapeButton(annuler);
    m_question = boite;
    // The box deletes itself on close, so m_question is cleared before the answer is handled.
    // Whatever is neither of the two compared buttons, including no button at all, counts as
    // annuler and keeps the window open.
    connect(boite, &QMessageBox::finished, this, [this, boite, oui, non] {
        const QAbstractButton *b = boite->clickedButton();
        m_question = nullptr;
        reponseAlerte(b == oui ? Reponse::enregistrer
                               : b == non ? Reponse::nePasEnregistrer : Reponse::annuler);
    });
    // Opened modal to the record, it takes the keyboard as it shows ("Enregistrer" focused):
    // Return and Escape answer it rather than reach the blocked record.
    boite->open();
    changerEtat();
}

void ControleurFermetureFiche::reponseAlerte(Reponse reponse)
{
    switch (reponse) {
    case Reponse::enregistrer:
        lancerDetache(enregistrerPuisFermer());
        break;
    case Reponse::nePasEnregistrer:
        if (nePasEnregistrer)
            nePasEnregistrer();
        // The window's own edits are dropped first, then those of its parts, and only then is the
        // close allowed.
        ParticipationFermeture::abandonnerParties(m_fenetre);
        autoriserEtFermer();
        break;
    case Reponse::annuler:
        abandonner();
        break;
    }
}

QCoro::Task<> ControleurFermetureFiche::enregistrerPuisFermer()
{
    // The guard can be destroyed while a save is awaited. After each wait, moi is checked before a
    // member is touched.
    QPointer<ControleurFermetureFiche> moi(this);
    m_enregistre = true;
    changerEtat();
    // The window's own record first, then each part with edits, as long as each goes through.
    const bool propre = modifiee && modifiee();
    bool reussi = true;
    // With a clean record and one edited part, enregistrer is skipped and only the parts are
    // saved. With no parts at all, the record is saved even if it no longer reports edits. A
    // missing enregistrer counts as a failed save.
    if (propre || ParticipationFermeture::de(m_fenetre).isEmpty()) {
        reussi = false;
        if (enregistrer) {
            QCoro::Task<bool> tache = enregistrer();
            reussi = co_await std::move(tache);
        }
    }
    if (reussi && moi) {
        QCoro::Task<bool> parties = ParticipationFermeture::enregistrerParties(m_fenetre.get());
        reussi = co_await std::move(parties);
    }
    if (!moi)
        co_return;
    m_enregistre = false;
    if (reussi && m_fenetre)
        autoriserEtFermer();
    else
        abandonner(); // the window reports its save error itself
}

void ControleurFermetureFiche::autoriserEtFermer()
{
    // The flag must be set before closing: close() sends a close event through eventFilter(),
    // which would otherwise refuse it. A custom fermer replaces the plain close().
    m_fermetureAutorisee = true;
    changerEtat();
    if (fermer)
        fermer();
    else if (m_fenetre)
        m_fenetre->close();
    Q_EMIT demandeTerminee(true);
}

void ControleurFermetureFiche::abandonner()
{
    // m_fermetureAutorisee is left alone, so the next close event is again refused and becomes a
    // new request.
    m_demandeEnCours = false;
    changerEtat();
    Q_EMIT demandeTerminee(false);
}

#include "moc_ControleurFermetureFiche.cpp"
