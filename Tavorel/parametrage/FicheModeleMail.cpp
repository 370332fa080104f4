/*
 * Loads one e-mail model under the window's origin, lets a form edit it and saves it back.
 * charger() installs the model and its lists, then has the model names of its table fetched. An
 * edit comes from the form through setMail(), and change() brings it back to the window, which
 * refreshes the title, the form and the save action. After a wait the code tests a QPointer before
 * it touches a member, since the window can close while a request runs.
 */
#include "parametrage/FicheModeleMail.h"

#include "commun/Icones.h"
#include "commun/Notifications.h"
#include "gestion/ControleurFermetureFiche.h"
#include "parametrage/FormulairesParametrage.h"
#include "session/AuthViewModel.h"

#include "APIError.h"
#include "AppelAction.h"
#include "PopupService.h"
#include "Popups.h"
#include "Reglages.h"
#include "ReponsesParametrage.h"
#include "TacheDetachee.h"

#include <QAction>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Rethrows the stored exception to sort it by type, so it needs a real one: the callers pass
// std::current_exception() from inside a catch block.
QString message(std::exception_ptr echec)
{
    try {
        std::rethrow_exception(echec);
    } catch (const APIError &e) {
        return e.errorDescription();
    } catch (...) {
        return u"Erreur inconnue"_s;
    }
}

// The window's origin: its server and user are the session's, its company the one of its value.
OrigineFiche &origineDe(const FenetreModeleMail &ref, const AuthViewModel &auth)
{
    // Without a session the origin starts from an empty value; the company is replaced in both
    // cases. The object has no parent yet: the constructor that receives it takes ownership with
    // setParent().
    Origine o = OrigineFiche::courante(auth).value_or(Origine{});
    o.societe = ref.societe;
    return *new OrigineFiche(o);
}

QCoro::Task<bool> enregistrerModele(QPointer<EtatModeleMail> etat)
{
    if (!etat)
        co_return false;
    QCoro::Task<bool> tache = etat->enregistrer();
    co_return co_await std::move(tache);
}

QCoro::Task<> enregistrerSeul(QPointer<EtatModeleMail> etat)
{
    QCoro::Task<bool> tache = enregistrerModele(etat);
    co_await std::move(tache);
}

} // namespace

EtatModeleMail::EtatModeleMail(FenetreModeleMail ref, AuthViewModel &auth, QObject *parent)
    : FicheEnCoursDe<MailParam>(origineDe(ref, auth), parent), m_ref(std::move(ref))
{
    origine().setParent(this);
    texteRemplacee = u"Le modèle a changé pendant l'opération : rien n'a été envoyé."_s;
    connect(this, &FicheEnCours::refus, this, [this](const QString &motif) { setErreur(motif); });
}

void EtatModeleMail::setErreur(std::optional<QString> erreur)
{
    m_erreur = std::move(erreur);
    Q_EMIT change();
}

QList<TypesParametrage::TableDoc> EtatModeleMail::tables() const
{
    QList<TypesParametrage::TableDoc> r;
    for (const TableDoc &t : m_ref.tables)
        r.append({int(t.no), t.nom});
    return r;
}

// Edits are ignored until a model is loaded, and an equal value stops here. The table is compared
// before setV() because v() is the new model afterwards, and chargerModeles() starts after it
// because it reads the table from v().
void EtatModeleMail::setMail(const MailParam &mail)
{
    if (!pret() || mail == v())
        return;
    const bool autreTable = v().table != mail.table;
    setV(mail);
    if (autreTable)
        lancerDetache(chargerModeles());
}

QCoro::Task<> EtatModeleMail::charger()
{
    if (!origine().autoriser())
        co_return;
    QPointer<EtatModeleMail> moi(this);
    const Origine origine = this->origine().valeur();
    Formulaire champs;
    champs.insert(u"code"_s, m_ref.code);
    const QString action = u"mail"_s;
    try {
        MailReponse r =
            co_await appelAction<MailReponse>(APIEndpoint::parametrage(), origine, action, champs);
        if (!moi)
            co_return;
        // installer() has to come before chargerModeles(), which returns at once while no model is
        // ready and takes the table from it. That second call reports its own request's failures.
        m_listes = r.listes;
        installer(0, m_ref.code, r.mail);
        co_await chargerModeles();
    } catch (...) {
        if (!moi)
            co_return;
        setErreur(message(std::current_exception()));
    }
}

QCoro::Task<> EtatModeleMail::chargerModeles()
{
    if (!pret() || !origine().autoriser())
        co_return;
    // Starting a new load makes the earlier token stale. If the table goes from 3 to 5 while the
    // first request runs, the late answer for 3 fails the test on `jeton` and is dropped, whether
    // it is a list or an error.
    const TacheCle::Jeton jeton = m_tacheModeles.demarrer();
    QPointer<EtatModeleMail> moi(this);
    const Origine origine = this->origine().valeur();
    Formulaire champs;
    champs.insert(u"table"_s, QString::number(v().table));
    const QString action = u"mail-modeles"_s;
    try {
        ModelesMail r =
            co_await appelAction<ModelesMail>(APIEndpoint::parametrage(), origine, action, champs);
        if (!moi || !jeton)
            co_return;
        m_listes.modeles = r.modeles;
    } catch (...) {
        if (!moi || !jeton)
            co_return;
        m_erreur = message(std::current_exception());
    }
    Q_EMIT change();
}

QCoro::Task<bool> EtatModeleMail::enregistrer()
{
    if (!m_ref.modifiable || !pret() || occupe())
        co_return false;
    // The snapshot lives in the coroutine's frame until the end, so `envoye` stays valid across
    // the wait and later edits of the form do not alter what is sent.
    const std::optional<Instantane> instantane = prendre();
    if (!instantane)
        co_return false;
    QPointer<EtatModeleMail> moi(this);
    const MailParam &envoye = instantane->valeurs;
    const Formulaire champs = champsFormulaire(envoye);
    const QString action = u"mail-enregistrer"_s;
    try {
        co_await appelAction<EnregistrementFait>(APIEndpoint::parametrage(),
                                                 instantane->prise.origine, action, champs);
    } catch (...) {
        if (moi) {
            instantane->prise.occupation.liberer();
            setErreur(message(std::current_exception()));
        }
        co_return false;
    }
    // The server has accepted the save, so the answer is true even if the state object has gone;
    // the steps below read its members.
    if (!moi)
        co_return true;
    instantane->prise.occupation.liberer();
    // The table's default model follows the model: its name, its table.
    const MailParam &avant = charge();
    const QString ancienne = cleMailDefaut(m_ref.societe, avant.table);
    // Only a default that names this model is moved. If the model goes from "A" in table 3 to "B"
    // in table 5, the entry of 3 is removed and the one of 5 becomes "B". Removal comes first:
    // when the table is unchanged both keys are the same, and the new entry would be erased.
    // charge() must still give the old values, hence the place before marquerEnregistre().
    if (Reglages::contient(ancienne) && Reglages::texte(ancienne) == avant.nom) {
        Reglages::supprimer(ancienne);
        Reglages::ecrire(cleMailDefaut(m_ref.societe, envoye.table), envoye.nom);
    }
    m_erreur.reset();
    marquerEnregistre(*instantane);
    PopupService::shared().vider();
    Notifications::shared().poster(Notifications::modeleMailEnregistre);
    co_return true;
}

FicheModeleMail::FicheModeleMail(const FenetreModeleMail &ref, AuthViewModel &auth, QWidget *parent)
    : FenetreFiche(Cadre{.titreBarre = QString(),
                         .titreIndisponible = u"Modèle d’e-mail indisponible"_s,
                         .question = u"Enregistrer les modifications du modèle d’e-mail ?"_s,
                         .navigation = false,
                         .barre = false},
                   parent),
      m_etat(new EtatModeleMail(ref, auth, this)), m_editeur(new MailEditeur)
{
    setWindowTitle(u"Modèle d’e-mail"_s);
    setMinimumSize(680, 500);
    QPointer<EtatModeleMail> etat(m_etat);
    Operations operations;
    operations.enregistrer = [etat](bool) { return enregistrerModele(etat); };
    operations.erreur = [etat]() -> std::optional<QString> {
        return etat ? etat->erreur() : std::nullopt;
    };
    lier(*m_etat, std::move(operations));

    auto *barre = new QToolBar;
    barre->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_enregistrer = barre->addAction(Icones::icone(u"square.and.arrow.down"_s), u"Enregistrer"_s);
    m_enregistrer->setShortcut(QKeySequence::Save);
    m_enregistrer->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // With this shortcut context the focus must be in a widget that holds the action or in one of
    // its children, so the window holds it as well as the toolbar.
    addAction(m_enregistrer);
    ajouterAction(m_enregistrer);
    QAction *fermer = barre->addAction(Icones::icone(u"xmark"_s), u"Fermer"_s);
    // The form keeps the window's margins: the frame lays its pages edge to edge.
    auto *marges = new QWidget;
    auto *colonne = new QVBoxLayout(marges);
    colonne->addWidget(m_editeur);
    disposer(marges, barre);

    // Kept to its end by the registry of saves in flight: quitting waits for it.
    connect(m_enregistrer, &QAction::triggered, this, [this] {
        if (m_etat->disponible())
            m_etat->lancer(enregistrerSeul(m_etat));
    });
    connect(fermer, &QAction::triggered, controleur(),
            &ControleurFermetureFiche::demanderFermeture);
    connect(m_editeur, &MailEditeur::mailChange, m_etat, &EtatModeleMail::setMail);
    connect(m_etat, &FicheEnCours::change, this, &FicheModeleMail::actualiser);
    actualiser();
    lancerDetache(m_etat->charger());
}

// Runs on each change(). An edit typed in the form comes back here equal to what the form holds,
// so the form is not filled again under the user's cursor.
void FicheModeleMail::actualiser()
{
    const std::optional<MailParam> mail = m_etat->mail();
    setWindowTitle(mail ? mail->nom : u"Modèle d’e-mail"_s);
    // The form is filled again only for what it does not hold already (a load, new lists).
    if (mail && (m_editeur->mail() != *mail || m_listes != m_etat->listes())) {
        m_listes = m_etat->listes();
        m_editeur->definir(*mail, m_listes, m_etat->tables(), m_etat->ref().modifiable);
    }
    m_enregistrer->setEnabled(m_etat->peutEnregistrer());
}
