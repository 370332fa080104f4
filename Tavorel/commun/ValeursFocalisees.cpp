#include "commun/ValeursFocalisees.h"

#include <QApplication>
#include <QWidget>

namespace {
const char *const nomObjet = "tl_valeursFenetre";
}

ValeursFenetre::ValeursFenetre(QWidget *fenetre) : QObject(fenetre)
{
    setObjectName(QString::fromLatin1(nomObjet));
}

ValeursFenetre *ValeursFenetre::de(QWidget *fenetre)
{
    if (!fenetre)
        return nullptr;
    QWidget *haut = fenetre->window();
    if (auto *v = trouver(haut))
        return v;
    auto *v = new ValeursFenetre(haut);
    // A window that publishes while already in front must be followed from now on.
    if (ValeursFocalisees::fenetreCle() == haut)
        Q_EMIT ValeursFocalisees::shared().change();
    return v;
}

ValeursFenetre *ValeursFenetre::trouver(const QWidget *fenetre)
{
    if (!fenetre)
        return nullptr;
    return fenetre->window()->findChild<ValeursFenetre *>(QString::fromLatin1(nomObjet),
                                                          Qt::FindDirectChildrenOnly);
}

void ValeursFenetre::publierFenetreActive(std::optional<FenetreActive> valeur)
{
    m_fenetreActive = valeur;
    Q_EMIT change();
}

void ValeursFenetre::publierNouveauLocal(std::optional<NouveauLocal> valeur)
{
    m_nouveauLocal = std::move(valeur);
    Q_EMIT change();
}

void ValeursFenetre::publierTraitements(std::optional<ActionsTraitement> valeur)
{
    m_traitements = std::move(valeur);
    Q_EMIT change();
}

void ValeursFenetre::publierImpression(std::function<void()> apercu,
                                       std::function<void()> imprimer, std::function<void()> mail)
{
    const ActionsTraitement avant = m_traitements.value_or(ActionsTraitement{});
    if (bool(apercu) == bool(avant.apercu) && bool(imprimer) == bool(avant.imprimer) &&
        bool(mail) == bool(avant.mail))
        return;
    ActionsTraitement t = avant;
    t.apercu = std::move(apercu);
    t.imprimer = std::move(imprimer);
    t.mail = std::move(mail);
    if (!t.enregistrer && !t.apercu && !t.imprimer && !t.mail)
        publierTraitements(std::nullopt);
    else
        publierTraitements(std::move(t));
}

ValeursFocalisees::ValeursFocalisees()
{
    // A focus change can come from inside a destructor (a view deleted with its focused field):
    // what the listeners read then would walk a widget tree half torn down. They hear of it
    // once the event loop is back, the tree whole again; many changes make one announcement.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_changeAnnoncee)
            return;
        m_changeAnnoncee = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_changeAnnoncee = false;
                Q_EMIT change();
            },
            Qt::QueuedConnection);
    });
    // change() of the followed window is forwarded; the followed window is looked up again on
    // every change of ours, since a window may start publishing after it came to the front.
    QObject::connect(this, &ValeursFocalisees::change, this, [this] {
        auto *v = ValeursFenetre::trouver(fenetreCle());
        if (v != m_suivies) {
            QObject::disconnect(m_connexion);
            m_suivies = v;
            if (v)
                m_connexion = QObject::connect(v, &ValeursFenetre::change, this,
                                               &ValeursFocalisees::change);
        }
    });
}

ValeursFocalisees &ValeursFocalisees::shared()
{
    static auto *instance = new ValeursFocalisees;
    return *instance;
}

QWidget *ValeursFocalisees::fenetreCle()
{
    auto &s = shared();
    if (s.m_forceeActive)
        return s.m_forcee.data();
    return QApplication::activeWindow();
}

void ValeursFocalisees::forcerFenetreCle(QWidget *fenetre)
{
    auto &s = shared();
    s.m_forcee = fenetre ? fenetre->window() : nullptr;
    s.m_forceeActive = true;
    Q_EMIT s.change();
}

std::optional<FenetreActive> ValeursFocalisees::fenetreActive()
{
    const auto *v = ValeursFenetre::trouver(fenetreCle());
    return v ? v->fenetreActive() : std::nullopt;
}

std::optional<NouveauLocal> ValeursFocalisees::nouveauLocal()
{
    const auto *v = ValeursFenetre::trouver(fenetreCle());
    return v ? v->nouveauLocal() : std::nullopt;
}

std::optional<ActionsTraitement> ValeursFocalisees::traitements()
{
    const auto *v = ValeursFenetre::trouver(fenetreCle());
    return v ? v->traitements() : std::nullopt;
}

#include "moc_ValeursFocalisees.cpp"
