// The print-template editor and the report designer in the record-in-progress table. Neither
// has a previous or next record: the move rows do not apply to them.

#include "FichesEnCours.h"

#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "editeur/ModeleWindow.h"
#include "etats/EtatWindow.h"
#include "gestion/BarreOutilsFiche.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QUuid>

namespace FichesEnCoursModeles_ns {

using namespace Qt::StringLiterals;

namespace {

const QString pointEtat = u"tl/bloc/app|etat"_s;

// The table names records by number; templates and reports have a text id, named by its hash.
qint64 numero(const QString &id)
{
    return qint64(qHash(id) & 0x7fffffffffffffffULL);
}

QJsonObject envoye(const RequeteRecue &q)
{
    return QJsonDocument::fromJson(q.champ(u"etat"_s).toUtf8()).object();
}

std::optional<qint64> idEnvoye(const RequeteRecue &q)
{
    const QString id = envoye(q).value(u"id"_s).toString();
    return id.isEmpty() ? std::nullopt : std::optional<qint64>(numero(id));
}

bool porteNom(const RequeteRecue &q, const QString &texte)
{
    return envoye(q).value(u"nom"_s).toString() == texte;
}

// Typed key by key over the field's text (accents too, which keyClicks does not send).
void taper(QLineEdit *champ, const QString &texte)
{
    champ->selectAll();
    for (const QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

ModeleWindow *modele(QWidget *w)
{
    return qobject_cast<ModeleWindow *>(w);
}

EtatWindow *etat(QWidget *w)
{
    return qobject_cast<EtatWindow *>(w);
}

// A new invoice template: it is installed once the company's template list has come.
[[maybe_unused]] const bool modeleInscrit = essai::inscrire(FicheEssai{
    u"modèle d'impression"_s,
    [] {
        return RegistreFenetres::shared().ouvrir(
            FenetreModele{QUuid::createUuid(), u"Factures"_s, std::nullopt, false});
    },
    [](QWidget *w) { return modele(w) && modele(w)->edition().disponible(); },
    [](QWidget *w) { return numero(modele(w)->edition().modele().id); },
    [](QWidget *w, const QString &texte) { taper(w->findChild<QLineEdit *>(u"nom"_s), texte); },
    [](QWidget *w, const QString &texte) {
        return w->findChild<QLineEdit *>(u"nom"_s)->text() == texte;
    },
    [](QWidget *w) { QTest::mouseClick(modele(w)->barre()->boutonEnregistrer(), Qt::LeftButton); },
    {},
    pointEtat,
    u"liste"_s,
    pointEtat,
    u"enregistrer"_s,
    idEnvoye,
    porteNom,
    {},
    [](QWidget *w) -> QWidget * { return w->findChild<QLineEdit *>(u"nom"_s); },
    essai::actionsNommees({u"apercuPDF"_s, u"actions"_s}),
});

// A stored invoice report, installed once the company's report list has come. A report is
// saved only with a column: the number is ticked first when it has none.
[[maybe_unused]] const bool etatInscrit = essai::inscrire(FicheEssai{
    u"état"_s,
    [] {
        return RegistreFenetres::shared().ouvrir(
            FenetreEtat{QUuid::createUuid(), u"Factures"_s, u"Factures"_s, {}, u"E-RF"_s});
    },
    [](QWidget *w) { return etat(w) && etat(w)->saisie().disponible(); },
    [](QWidget *w) { return numero(etat(w)->saisie().etat().id); },
    [](QWidget *w, const QString &texte) {
        EtatSaisie &s = etat(w)->saisie();
        if (s.etat().colonnes.isEmpty())
            s.basculerColonne({u"Numéro"_s}, u"texte"_s);
        taper(etat(w)->nom(), texte);
    },
    [](QWidget *w, const QString &texte) { return etat(w)->nom()->text() == texte; },
    [](QWidget *w) { QTest::mouseClick(etat(w)->barre()->boutonEnregistrer(), Qt::LeftButton); },
    {},
    pointEtat,
    u"liste"_s,
    pointEtat,
    u"enregistrer"_s,
    idEnvoye,
    porteNom,
    {},
    [](QWidget *w) -> QWidget * { return etat(w)->nom(); },
    essai::actionsNommees({u"actions"_s}),
});

} // namespace

} // namespace FichesEnCoursModeles_ns
