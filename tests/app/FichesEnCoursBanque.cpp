// The yearly cash-flow window in the record-in-progress table: its record is the year shown,
// its edit the opening balance; the year picker is its move (the year before), a balance is a
// number, so each text of the table is typed as a number of its own.

#include "FichesEnCours.h"

#include "banque/TresorerieWindow.h"
#include "commun/RegistreFenetres.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace FichesEnCoursBanque_ns {

using namespace Qt::StringLiterals;

namespace {

const QString point = u"tl/bloc/app|banque"_s;

TresorerieWindow *tresorerie(QWidget *w)
{
    return qobject_cast<TresorerieWindow *>(w);
}

QLineEdit *solde(QWidget *w)
{
    return w->findChild<QLineEdit *>(u"solde"_s);
}

// The balance standing for `texte`: the same number for the same text, one for each text.
QString nombre(const QString &texte)
{
    quint32 n = 0;
    for (const QChar c : texte)
        n = n * 31 + c.unicode();
    return QString::number(100000 + n % 900000);
}

[[maybe_unused]] const bool inscrit = essai::inscrire(FicheEssai{
    .nom = u"trésorerie"_s,
    .ouvrir = [] { return RegistreFenetres::shared().ouvrir(u"tresorerie"_s); },
    .pret = [](QWidget *w) { return tresorerie(w) && tresorerie(w)->etat().disponible(); },
    .idAffiche = [](QWidget *w) { return tresorerie(w)->etat().id(); },
    // Typed over the balance, one key a digit: a field that takes nothing keeps its text.
    .modifier =
        [](QWidget *w, const QString &texte) {
            QLineEdit *champ = solde(w);
            champ->selectAll();
            for (const QChar c : nombre(texte)) {
                QKeyEvent touche(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(champ, &touche);
            }
        },
    .montre = [](QWidget *w, const QString &texte) { return solde(w)->text() == nombre(texte); },
    .enregistrer =
        [](QWidget *w) {
            QTest::mouseClick(w->findChild<QPushButton *>(u"enregistrerSolde"_s), Qt::LeftButton);
        },
    // The year before, as the keyboard picks it in the year list.
    .suivant =
        [](QWidget *w) { QTest::keyClick(w->findChild<QComboBox *>(u"annee"_s), Qt::Key_Down); },
    .pointChargement = point,
    .actionChargement = u"tresorerie"_s,
    .pointEnregistrement = point,
    .actionEnregistrement = u"solde"_s,
    .idEnvoye = [](const RequeteRecue &q) -> std::optional<qint64> {
        bool ok = false;
        const qint64 annee = q.champ(u"annee"_s).toLongLong(&ok);
        return ok ? std::optional(annee) : std::nullopt;
    },
    // Sent with a point ("123456.0").
    .porte =
        [](const RequeteRecue &q, const QString &texte) {
            return q.champ(u"valeur"_s).toDouble() == nombre(texte).toDouble();
        },
    .champ = [](QWidget *w) -> QWidget * { return solde(w); },
    .actions = essai::actionsNommees({u"Exporter"_s}),
});

} // namespace

} // namespace FichesEnCoursBanque_ns
