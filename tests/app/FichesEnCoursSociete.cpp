#include "FichesEnCours.h"

#include "commun/RegistreFenetres.h"
#include "parametrage/ParametrageWindow.h"
#include "parametrage/TableauEditable.h"
#include "session/DemandesFenetres.h"
#include "societe/SocieteWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace FichesEnCoursSociete_ns {

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|parametrage"_s;
// The list setting the user edits in the settings tab.
const QString element = u"P6A"_s;

ParametrageWindow *vue(QWidget *w)
{
    auto *s = qobject_cast<SocieteWindow *>(w);
    return s ? qobject_cast<ParametrageWindow *>(s->vueParametrage()) : nullptr;
}

Parametrage::TableauEditable *tableau(QWidget *w)
{
    ParametrageWindow *v = vue(w);
    return v && v->detail() ? v->detail()->findChild<Parametrage::TableauEditable *>() : nullptr;
}

// A settings item is known by its code: the table reads it as a number.
qint64 numero(const QString &code)
{
    return qint64(qHash(code));
}

// The company window on its "Paramétrage" tab, a list setting's grid edited there. The tab has
// no previous or next record: the move rows do not apply.
[[maybe_unused]] const bool inscrit = essai::inscrire(FicheEssai{
    u"société, paramétrage"_s,
    []() -> QWidget * {
        DemandesFenetres::demanderOnglet(u"Paramétrage"_s);
        QWidget *w = RegistreFenetres::shared().ouvrir(u"societe"_s);
        ParametrageWindow *v = vue(w);
        if (!v)
            return nullptr;
        // The user picks the item as soon as the list shows it.
        auto *choix = new QObject(v);
        QObject::connect(&v->etat(), &EtatParametrage::change, choix, [v, choix] {
            if (v->etat().selection() || !v->etat().ligne(element))
                return;
            choix->deleteLater();
            v->etat().setSelection(element);
        });
        return w;
    },
    [](QWidget *w) {
        ParametrageWindow *v = vue(w);
        return v && v->etat().disponible() && v->etat().grilleEditable() &&
               v->etat().grilleCode() == element && tableau(w) != nullptr;
    },
    [](QWidget *w) {
        ParametrageWindow *v = vue(w);
        return v && v->etat().grilleCode() ? numero(*v->etat().grilleCode()) : qint64(0);
    },
    // Typed as a keyboard does at the start of the list's text ("Texte"): the first cell.
    [](QWidget *w, const QString &texte) {
        Parametrage::TableauEditable *t = tableau(w);
        t->setBrut(true);
        t->zoneTexte().moveCursor(QTextCursor::Start);
        QKeyEvent frappe(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, texte);
        QApplication::sendEvent(&t->zoneTexte(), &frappe);
    },
    // Column 0 holds the rows' handles: the first cell is column 1.
    [](QWidget *w, const QString &texte) {
        Parametrage::TableauEditable *t = tableau(w);
        return t && t->vue().model()->index(0, 1).data().toString().contains(texte);
    },
    // The grid's "Enregistrer", there once the item is shown.
    [](QWidget *w) {
        ParametrageWindow *v = vue(w);
        auto *bouton =
            v && v->detail() ? v->detail()->findChild<QPushButton *>(u"enregistrer"_s) : nullptr;
        if (bouton && bouton->isEnabled())
            bouton->click();
    },
    {},
    point,
    u"detail"_s,
    point,
    u"enregistrer"_s,
    [](const RequeteRecue &q) -> std::optional<qint64> {
        const QString code = q.champ(u"code"_s);
        return code.isEmpty() ? std::nullopt : std::optional(numero(code));
    },
    [](const RequeteRecue &q, const QString &texte) { return q.champ(u"texte"_s).contains(texte); },
    {},
    [](QWidget *w) -> QWidget * {
        Parametrage::TableauEditable *t = tableau(w);
        return t ? &t->zoneTexte() : nullptr;
    },
    essai::actionsNommees({u"dupliquer"_s, u"supprimer"_s}),
});

} // namespace

} // namespace FichesEnCoursSociete_ns
