#include "parametrage/FicheModeleMail.h"

#include "commun/Icones.h"
#include "commun/Notifications.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"
#include "gestion/FermetureFiche.h"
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
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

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
Origine origineDe(const FenetreModeleMail &ref, const AuthViewModel &auth)
{
    Origine o = OrigineFiche::courante(auth).value_or(Origine{});
    o.societe = ref.societe;
    return o;
}

} // namespace

EtatModeleMail::EtatModeleMail(FenetreModeleMail ref, AuthViewModel &auth, QObject *parent)
    : QObject(parent), m_ref(std::move(ref)),
      m_origine(new OrigineFiche(origineDe(m_ref, auth), this))
{}

QList<TypesParametrage::TableDoc> EtatModeleMail::tables() const
{
    QList<TypesParametrage::TableDoc> r;
    for (const TableDoc &t : m_ref.tables)
        r.append({int(t.no), t.nom});
    return r;
}

void EtatModeleMail::setMail(const MailParam &mail)
{
    if (mail == m_mail)
        return;
    const bool autreTable = m_mail && m_mail->table != mail.table;
    m_mail = mail;
    Q_EMIT change();
    if (autreTable)
        lancerDetache(chargerModeles());
}

QCoro::Task<> EtatModeleMail::charger()
{
    if (!m_origine->autoriser())
        co_return;
    QPointer<EtatModeleMail> moi(this);
    const Origine origine = m_origine->valeur();
    Formulaire champs;
    champs.insert(u"code"_s, m_ref.code);
    const QString action = u"mail"_s;
    try {
        MailReponse r =
            co_await appelAction<MailReponse>(APIEndpoint::parametrage(), origine, action, champs);
        if (!moi)
            co_return;
        m_listes = r.listes;
        m_origineMail = r.mail;
        m_mail = r.mail;
        Q_EMIT change();
        co_await chargerModeles();
    } catch (...) {
        if (!moi)
            co_return;
        m_erreur = message(std::current_exception());
        Q_EMIT change();
    }
}

QCoro::Task<> EtatModeleMail::chargerModeles()
{
    if (!m_mail || !m_origine->autoriser())
        co_return;
    const TacheCle::Jeton jeton = m_tacheModeles.demarrer();
    QPointer<EtatModeleMail> moi(this);
    const Origine origine = m_origine->valeur();
    Formulaire champs;
    champs.insert(u"table"_s, QString::number(m_mail->table));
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
    if (!m_mail || !m_ref.modifiable || m_enCours || !m_origine->autoriser())
        co_return false;
    QPointer<EtatModeleMail> moi(this);
    const Origine origine = m_origine->valeur();
    const MailParam envoye = *m_mail;
    m_enCours = true;
    Q_EMIT change();
    const Formulaire champs = champsFormulaire(envoye);
    const QString action = u"mail-enregistrer"_s;
    try {
        co_await appelAction<EnregistrementFait>(APIEndpoint::parametrage(), origine, action,
                                                 champs);
    } catch (...) {
        if (moi) {
            m_erreur = message(std::current_exception());
            m_enCours = false;
            Q_EMIT change();
        }
        co_return false;
    }
    if (!moi)
        co_return true;
    // The table's default model follows the model: its name, its table.
    if (m_origineMail) {
        const QString ancienne = cleMailDefaut(m_ref.societe, m_origineMail->table);
        if (Reglages::contient(ancienne) && Reglages::texte(ancienne) == m_origineMail->nom) {
            Reglages::supprimer(ancienne);
            Reglages::ecrire(cleMailDefaut(m_ref.societe, envoye.table), envoye.nom);
        }
    }
    m_origineMail = envoye;
    m_erreur.reset();
    PopupService::shared().vider();
    Notifications::shared().poster(Notifications::modeleMailEnregistre);
    m_enCours = false;
    Q_EMIT change();
    co_return true;
}

FicheModeleMail::FicheModeleMail(const FenetreModeleMail &ref, AuthViewModel &auth, QWidget *parent)
    : QWidget(parent), m_etat(new EtatModeleMail(ref, auth, this)),
      m_fermeture(new ControleurFermetureFiche(this)), m_editeur(new MailEditeur(this)),
      m_erreur(new QLabel(this)), m_attente(new QProgressBar(this))
{
    setWindowTitle(u"Modèle d’e-mail"_s);
    setMinimumSize(680, 500);
    auto *colonne = new QVBoxLayout(this);
    auto *barre = new QToolBar(this);
    barre->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_enregistrer = barre->addAction(Icones::icone(u"square.and.arrow.down"_s), u"Enregistrer"_s);
    m_enregistrer->setShortcut(QKeySequence::Save);
    m_enregistrer->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_enregistrer);
    QAction *fermer = barre->addAction(Icones::icone(u"xmark"_s), u"Fermer"_s);
    colonne->addWidget(barre);
    colonne->addWidget(m_etat->origine().bandeau(this));
    auto *attente = static_cast<QProgressBar *>(m_attente);
    attente->setRange(0, 0);
    attente->setMaximumWidth(120);
    colonne->addWidget(m_attente);
    colonne->addWidget(m_editeur, 1);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_erreur->setWordWrap(true);
    QPalette rouge = m_erreur->palette();
    rouge.setColor(QPalette::WindowText, Qt::red);
    m_erreur->setPalette(rouge);
    colonne->addWidget(m_erreur);
    colonne->addStretch(0);
    new FermetureFiche(*m_fermeture, this);

    m_fermeture->modifiee = [this] { return m_etat->modifie(); };
    m_fermeture->enregistrement = [this] { return m_etat->enCours(); };
    m_fermeture->enregistrer = [this] { return m_etat->enregistrer(); };
    m_fermeture->fermer = [this] { close(); };

    // Kept to its end by the registry of saves in flight: quitting waits for it.
    connect(m_enregistrer, &QAction::triggered, this, [this] {
        QPointer<EtatModeleMail> e(m_etat);
        EnregistrementsEnVol::shared().lancer(m_etat, [](QPointer<EtatModeleMail> etat) -> QCoro::Task<> {
            if (etat)
                co_await etat->enregistrer();
        }(e));
    });
    connect(fermer, &QAction::triggered, m_fermeture, &ControleurFermetureFiche::demanderFermeture);
    connect(m_editeur, &MailEditeur::mailChange, m_etat, &EtatModeleMail::setMail);
    connect(m_etat, &EtatModeleMail::change, this, &FicheModeleMail::actualiser);
    actualiser();
    lancerDetache(m_etat->charger());
}

void FicheModeleMail::actualiser()
{
    const auto &mail = m_etat->mail();
    setWindowTitle(mail ? mail->nom : u"Modèle d’e-mail"_s);
    m_attente->setVisible(!mail && !m_etat->erreur());
    m_editeur->setVisible(mail.has_value());
    // The form is filled again only for what it does not hold already (a load, new lists).
    if (mail && (m_editeur->mail() != *mail || m_listes != m_etat->listes())) {
        m_listes = m_etat->listes();
        m_editeur->definir(*mail, m_listes, m_etat->tables(), m_etat->ref().modifiable);
    }
    m_editeur->setEnabled(!m_etat->enCours());
    m_erreur->setVisible(m_etat->erreur().has_value());
    m_erreur->setText(m_etat->erreur().value_or(QString()));
    m_enregistrer->setEnabled(m_etat->peutEnregistrer());
}
