#include "app/Sortie.h"

#include "app/FenetreGestion.h"
#include "gestion/ControleurFermetureFiche.h"
#include "gestion/EnregistrementsEnVol.h"

#include <QApplication>
#include <QCloseEvent>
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

// Asks the first open guarded window to close through its guard; the quit goes on once it
// has closed, and stops when its user cancels or its save fails. False when none is left.
bool demanderAuxFiches()
{
    for (ControleurFermetureFiche *garde : ControleurFermetureFiche::gardes()) {
        const QWidget *fenetre = garde->fenetre();
        if (!fenetre || !fenetre->isVisible() || garde->fermetureAutorisee())
            continue;
        s_attente = true;
        auto liens = std::make_shared<std::array<QMetaObject::Connection, 2>>();
        const auto suite = [liens](bool fermee) {
            for (const auto &l : *liens)
                QObject::disconnect(l);
            s_attente = false;
            if (fermee)
                QMetaObject::invokeMethod(qApp, [] { Sortie::quitter(); }, Qt::QueuedConnection);
        };
        (*liens)[0] = QObject::connect(garde, &ControleurFermetureFiche::demandeTerminee, qApp,
                                       suite);
        // A guard that goes away with its window has nothing left to ask.
        (*liens)[1] = QObject::connect(garde, &QObject::destroyed, qApp, [suite] { suite(true); });
        garde->demanderFermeture();
        // Refused at once (a save running, a dialog open on it): the quit stops.
        if (!garde->demandeEnCours() && !garde->fermetureAutorisee())
            suite(false);
        return true;
    }
    return false;
}

// What quitting still waits for, with the way out: every other window is closed by then, so
// this one is all the user sees. Closing it, its button or the bound quits at once.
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
        connect(quitter, &QPushButton::clicked, this, &QWidget::close);
        connect(&EnregistrementsEnVol::shared(), &EnregistrementsEnVol::termine, this,
                [this] { actualiser(); });
        QTimer::singleShot(Sortie::delaiAttente, this, &QWidget::close);
        actualiser();
        setMinimumWidth(420);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        QCoreApplication::quit();
    }

private:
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
};

QPointer<QWidget> s_fenetreAttente;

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
    if (s_enCours || s_attente)
        return false;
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
        if (w && w->isVisible() && !w->close())
            return false;
    }
    for (const QPointer<QWidget> &w : std::as_const(principales)) {
        if (w && w->isVisible() && !w->close())
            return false;
    }
    // Saves and other actions started by the windows just closed run to their end first.
    EnregistrementsEnVol &enVol = EnregistrementsEnVol::shared();
    if (enVol.occupe()) {
        QObject::connect(&enVol, &EnregistrementsEnVol::vide, qApp, [] { Sortie::quitter(); },
                         Qt::SingleShotConnection);
        if (!s_fenetreAttente) {
            s_fenetreAttente = new AttenteSortie;
            s_fenetreAttente->show();
        }
        return false;
    }
    if (s_fenetreAttente)
        s_fenetreAttente->close();
    QCoreApplication::quit();
    return true;
}
