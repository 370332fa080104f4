// The account window and the journal-entry window in the record-in-progress table. The account
// moves through the chart's list; an entry has no previous or next record, so the move rows do
// not apply to it.

#include "FichesEnCours.h"

#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "compta/CompteWindow.h"
#include "compta/EcritureWindow.h"
#include "gestion/BarreOutilsFiche.h"
#include "session/GestionState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace FichesEnCoursCompta_ns {

using namespace Qt::StringLiterals;

namespace {

const QString pointCompta = u"tl/bloc/app|compta"_s;

// Typed over the field's text, one key a character (accents too, which QTest's keys lack).
void taper(QLineEdit *champ, const QString &texte)
{
    champ->selectAll();
    for (const QChar c : texte) {
        QKeyEvent touche(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(champ, &touche);
    }
}

void enregistrer(QWidget *w)
{
    QTest::mouseClick(qobject_cast<FenetreFiche *>(w)->barre()->boutonEnregistrer(),
                      Qt::LeftButton);
}

std::optional<qint64> champNombre(const RequeteRecue &q, const QString &champ)
{
    bool ok = false;
    const qint64 n = q.champ(champ).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

CompteWindow *compte(QWidget *w)
{
    return qobject_cast<CompteWindow *>(w);
}

EcritureWindow *ecriture(QWidget *w)
{
    return qobject_cast<EcritureWindow *>(w);
}

// The label of the entry's first line, where the user types.
QLineEdit *libelleEcriture(QWidget *w)
{
    EcritureWindow *e = ecriture(w);
    if (!e || e->etat().lignes().isEmpty())
        return nullptr;
    const EcritureWindow::Rangee *r = e->rangee(e->etat().lignes().first().id);
    return r ? r->libelle : nullptr;
}

// Account 411, followed by account 16 in the chart's list.
[[maybe_unused]] const bool compteInscrit = essai::inscrire(FicheEssai{
    u"compte"_s,
    []() -> QWidget * {
        CompteWindow *w =
            compte(RegistreFenetres::shared().ouvrir(FenetreCompte{12, std::nullopt}));
        if (w && w->etat().gestion())
            w->etat().gestion()->definirIdsAffiches(u"Plan comptable"_s, {12, 16});
        return w;
    },
    [](QWidget *w) { return compte(w) && compte(w)->etat().disponible(); },
    [](QWidget *w) { return compte(w)->etat().idCourant(); },
    [](QWidget *w, const QString &texte) { taper(w->findChild<QLineEdit *>(u"libelle"_s), texte); },
    [](QWidget *w, const QString &texte) {
        return w->findChild<QLineEdit *>(u"libelle"_s)->text() == texte;
    },
    enregistrer,
    [](QWidget *w) {
        QTest::mouseClick(compte(w)->barre()->boutonNavigation(Commande::ficheSuivante),
                          Qt::LeftButton);
    },
    pointCompta,
    u"compte"_s,
    pointCompta,
    u"compte-enregistrer"_s,
    [](const RequeteRecue &q) { return champNombre(q, u"id"_s); },
    [](const RequeteRecue &q, const QString &texte) { return q.champ(u"libelle"_s) == texte; },
    {},
    [](QWidget *w) -> QWidget * { return w->findChild<QLineEdit *>(u"libelle"_s); },
    essai::actionsNommees({u"boutonDonneesFiche"_s}),
});

// Entry 812, which the server still lets change.
[[maybe_unused]] const bool ecritureInscrite = essai::inscrire(FicheEssai{
    u"écriture"_s,
    [] {
        return RegistreFenetres::shared().ouvrir(FenetreEcriture{812, QString(), std::nullopt});
    },
    [](QWidget *w) { return ecriture(w) && ecriture(w)->etat().disponible(); },
    [](QWidget *w) { return ecriture(w)->etat().numero(); },
    [](QWidget *w, const QString &texte) { taper(libelleEcriture(w), texte); },
    [](QWidget *w, const QString &texte) {
        QLineEdit *libelle = libelleEcriture(w);
        return libelle && libelle->text() == texte;
    },
    enregistrer,
    {},
    pointCompta,
    u"ecriture"_s,
    pointCompta,
    u"ecriture-enregistrer"_s,
    [](const RequeteRecue &q) { return champNombre(q, u"ecriture"_s); },
    [](const RequeteRecue &q, const QString &texte) {
        return q.champ(u"lignes"_s).contains(texte);
    },
    {},
    [](QWidget *w) -> QWidget * { return libelleEcriture(w); },
    essai::actionsNommees({u"ficheCompte"_s, u"supprimer"_s}),
});

} // namespace

} // namespace FichesEnCoursCompta_ns
