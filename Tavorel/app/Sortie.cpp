#include "app/Sortie.h"

#include "app/FenetreGestion.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <memory>

namespace {

bool s_enCours = false;
// A record window's guard is asking its question on the way out.
bool s_attente = false;

class AttenteSortie;
QPointer<AttenteSortie> s_fenetreAttente;

// The quit waits for a record window's save before it asks that window (see
// attendreEnregistrement): the window's guard, and what tells of the save's end.
bool s_attenteEnregistrement = false;
QPointer<ControleurFermetureFiche> s_gardeAttendue;
QList<QMetaObject::Connection> s_liensAttente;

void oublierEnregistrementAttendu()
{
    for (const QMetaObject::Connection &l : std::as_const(s_liensAttente))
        QObject::disconnect(l);
    s_liensAttente.clear();
    s_gardeAttendue.clear();
    s_attenteEnregistrement = false;
    s_attente = false;
}

// What quitting still waits for, with the way out. While it waits for a record window's save
// the windows are still open: closing this one (Escape, its title bar) gives the quit up and
// they stay as they are. Once every window is closed it is all the user sees: closing it quits
// at once. "Quitter sans attendre" and the bound quit at once in both cases.
class AttenteSortie : public QWidget
{
public:
    AttenteSortie()
    {
        setObjectName(QStringLiteral("attenteSortie"));
        setWindowTitle(QStringLiteral("Fermeture de Tavorel"));
        setAttribute(Qt::WA_DeleteOnClose);
        auto *colonne = new QVBoxLayout(this);
        colonne->setContentsMargins(20, 20, 20, 20);
        colonne->setSpacing(10);
        auto *texte = new QLabel(
            QStringLiteral("Tavorel se ferme dès que ces envois au serveur sont terminés, "
                           "au plus tard dans %1 :")
                .arg(duree()),
            this);
        texte->setWordWrap(true);
        colonne->addWidget(texte);
        m_liste = new QLabel(this);
        m_liste->setObjectName(QStringLiteral("enAttente"));
        m_liste->setTextFormat(Qt::PlainText);
        colonne->addWidget(m_liste);
        auto *quitter = new QPushButton(QStringLiteral("Quitter sans attendre"), this);
        quitter->setObjectName(QStringLiteral("quitterSansAttendre"));
        colonne->addWidget(quitter, 0, Qt::AlignRight);
        connect(quitter, &QPushButton::clicked, this, &AttenteSortie::partir);
        connect(&EnregistrementsEnVol::shared(), &EnregistrementsEnVol::termine, this,
                [this] { actualiser(); });
        QTimer::singleShot(Sortie::delaiAttente, this, &AttenteSortie::partir);
        actualiser();
        setMinimumWidth(420);
    }

    // Taken away without quitting: the quit goes on with a question, or stopped.
    void retirer()
    {
        m_retiree = true;
        close();
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        if (m_retiree)
            return;
        if (s_attenteEnregistrement) {
            oublierEnregistrementAttendu();
            return;
        }
        QCoreApplication::quit();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // The application's "Fermer" takes Escape while the main window lives; after it, this.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    void partir()
    {
        if (s_attenteEnregistrement) {
            // Record windows still open would refuse Qt's quit: the loop ends as it is.
            oublierEnregistrementAttendu();
            m_retiree = true;
            close();
            QCoreApplication::exit(0);
            return;
        }
        close();
    }

    static QString duree()
    {
        const auto secondes =
            std::chrono::duration_cast<std::chrono::seconds>(Sortie::delaiAttente).count();
        if (secondes >= 60 && secondes % 60 == 0)
            return secondes == 60 ? QStringLiteral("une minute")
                                  : QStringLiteral("%1 minutes").arg(secondes / 60);
        return QStringLiteral("%1 s").arg(secondes);
    }

    void actualiser()
    {
        QStringList lignes;
        for (const QString &l : EnregistrementsEnVol::shared().enAttente())
            lignes.append(QStringLiteral("• ") + l);
        m_liste->setText(lignes.join(u'\n'));
    }

    QLabel *m_liste = nullptr;
    bool m_retiree = false;
};

void montrerAttente()
{
    if (!s_fenetreAttente) {
        s_fenetreAttente = new AttenteSortie;
        s_fenetreAttente->show();
    }
    s_fenetreAttente->raise();
    s_fenetreAttente->activateWindow();
}

void retirerAttente()
{
    if (s_fenetreAttente)
        s_fenetreAttente->retirer();
}

// A record window is saving: its guard takes no close meanwhile. The quit shows what it waits
// for and comes back once the save has ended: the window then closes without a word, or asks
// its question when the save failed and left the edits.
void attendreEnregistrement(ControleurFermetureFiche *garde)
{
    s_attente = true;
    s_attenteEnregistrement = true;
    s_gardeAttendue = garde;
    const auto verifier = [] {
        // A call queued before the wait ended (given up, or gone on) has nothing to do.
        if (!s_attenteEnregistrement)
            return;
        if (s_gardeAttendue && s_gardeAttendue->fenetre() &&
            (s_gardeAttendue->enregistrementEnCours() ||
             s_gardeAttendue->etat() == ControleurFermetureFiche::Etat::enregistrement))
            return;
        oublierEnregistrementAttendu();
        QMetaObject::invokeMethod(
            qApp, [] { Sortie::quitter(); }, Qt::QueuedConnection);
    };
    // Queued: the registry tells of an action's end from inside it, before the window's state
    // has settled.
    s_liensAttente.append(QObject::connect(&EnregistrementsEnVol::shared(),
                                           &EnregistrementsEnVol::termine, qApp, verifier,
                                           Qt::QueuedConnection));
    s_liensAttente.append(QObject::connect(garde, &ControleurFermetureFiche::etatChange, qApp,
                                           verifier, Qt::QueuedConnection));
    s_liensAttente.append(
        QObject::connect(garde, &QObject::destroyed, qApp, verifier, Qt::QueuedConnection));
    montrerAttente();
}

// Asks the first open guarded window to close through its guard; the quit goes on once it
// has closed, and stops when its user cancels or its save fails. False when none is left.
bool demanderAuxFiches()
{
    for (ControleurFermetureFiche *garde : ControleurFermetureFiche::gardes()) {
        const QWidget *fenetre = garde->fenetre();
        if (!fenetre || !fenetre->isVisible() || garde->fermetureAutorisee())
            continue;
        if (garde->enregistrementEnCours() ||
            garde->etat() == ControleurFermetureFiche::Etat::enregistrement) {
            attendreEnregistrement(garde);
            return true;
        }
        s_attente = true;
        auto liens = std::make_shared<std::array<QMetaObject::Connection, 3>>();
        const auto suite = [liens](bool fermee) {
            for (const auto &l : *liens)
                QObject::disconnect(l);
            s_attente = false;
            if (fermee)
                QMetaObject::invokeMethod(
                    qApp, [] { Sortie::quitter(); }, Qt::QueuedConnection);
            else
                retirerAttente();
        };
        (*liens)[0] =
            QObject::connect(garde, &ControleurFermetureFiche::demandeTerminee, qApp, suite);
        // A guard that goes away with its window has nothing left to ask.
        (*liens)[1] = QObject::connect(garde, &QObject::destroyed, qApp, [suite] { suite(true); });
        // Its question is asked alone: the wait for an earlier save has nothing left to show.
        (*liens)[2] = QObject::connect(garde, &ControleurFermetureFiche::etatChange, qApp,
                                       [](ControleurFermetureFiche::Etat e) {
                                           if (e == ControleurFermetureFiche::Etat::question)
                                               retirerAttente();
                                       });
        garde->demanderFermeture();
        // Refused at once (a dialog open on it): the quit stops.
        if (!garde->demandeEnCours() && !garde->fermetureAutorisee())
            suite(false);
        return true;
    }
    return false;
}

} // namespace

QWidget *Sortie::attente()
{
    return s_fenetreAttente;
}

bool Sortie::enCours()
{
    return s_enCours;
}

bool Sortie::quitter()
{
    if (s_enCours || s_attente) {
        // Asked again while it waits: what it waits for comes to the front.
        if (s_fenetreAttente && s_attenteEnregistrement)
            montrerAttente();
        return false;
    }
    // Record windows first, each through its guard, one question at a time.
    if (demanderAuxFiches())
        return false;
    const QScopedValueRollback garde(s_enCours, true);

    QList<QPointer<QWidget>> autres;
    QList<QPointer<QWidget>> principales;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Desktop)
            continue;
        (qobject_cast<FenetreGestion *>(w) ? principales : autres).append(QPointer<QWidget>(w));
    }
    // Every other window through its own closeEvent: this is where a record window's close
    // guard gets its say, and a window that stays open keeps the application running.
    for (const QPointer<QWidget> &w : std::as_const(autres)) {
        if (w == s_fenetreAttente)
            continue;
        if (w && w->isVisible() && !w->close()) {
            retirerAttente();
            return false;
        }
    }
    for (const QPointer<QWidget> &w : std::as_const(principales)) {
        if (w && w->isVisible() && !w->close()) {
            retirerAttente();
            return false;
        }
    }
    // Saves and other actions started by the windows just closed run to their end first.
    EnregistrementsEnVol &enVol = EnregistrementsEnVol::shared();
    if (enVol.occupe()) {
        QObject::connect(&enVol, &EnregistrementsEnVol::vide, qApp, [] { Sortie::quitter(); },
                         Qt::SingleShotConnection);
        montrerAttente();
        return false;
    }
    if (s_fenetreAttente)
        s_fenetreAttente->close();
    QCoreApplication::quit();
    return true;
}
