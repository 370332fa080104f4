#include "FichesEnCours.h"

#include "agenda/AgendaWindow.h"
#include "agenda/SAVWindow.h"
#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "gestion/BarreOutilsFiche.h"
#include "gestion/ZoneTexte.h"
#include "remises/RemiseVue.h"
#include "remises/TransportVue.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// The record windows whose record is a row of their tab: discount rules, carrier rates, agenda
// events and after-sales records, each opened on the first of two rows of company 3 and edited
// in one text field.
namespace {

// Typed key by key, accented letters too, over the field's text.
template <typename C> void taper(C *champ, const QString &texte)
{
    champ->selectAll();
    for (const QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString texte(QLineEdit *champ)
{
    return champ->text();
}

QString texte(ZoneTexte *zone)
{
    return zone->texte();
}

// W: the window; C: its field `champ`, sent as the column `colonne`; the record's code is its
// id less `decalage` after `prefixe`; `suivant` is the next record's id.
template <typename W, typename C>
bool inscrire(const QString &nom, std::function<QWidget *()> ouvrir, const char *champ,
              const QString &colonne, const QString &prefixe, qint64 decalage, qint64 suivant)
{
    const auto vue = [](QWidget *w) { return qobject_cast<W *>(w); };
    const auto leChamp = [champ](QWidget *w) { return w->findChild<C *>(QLatin1String(champ)); };
    FicheEssai f;
    f.nom = nom;
    f.ouvrir = std::move(ouvrir);
    f.pret = [vue](QWidget *w) { return vue(w)->etat().disponible(); };
    f.idAffiche = [vue](QWidget *w) { return vue(w)->etat().id(); };
    f.modifier = [leChamp](QWidget *w, const QString &t) { taper(leChamp(w), t); };
    f.montre = [leChamp](QWidget *w, const QString &t) { return texte(leChamp(w)) == t; };
    f.enregistrer = [vue](QWidget *w) { vue(w)->barre()->boutonEnregistrer()->click(); };
    f.suivant = [vue, suivant](QWidget *w) { QCoro::Task<> t = vue(w)->naviguer(suivant); };
    f.pointChargement = u"tl/bloc/app|liste"_s;
    f.pointEnregistrement = u"enregistrer"_s;
    f.idEnvoye = [prefixe, decalage](const RequeteRecue &q) -> std::optional<qint64> {
        const QString code = q.champ(u"code"_s);
        bool ok = false;
        const qint64 n = code.startsWith(prefixe) ? code.mid(prefixe.size()).toLongLong(&ok) : 0;
        return ok ? std::optional<qint64>(decalage + n) : std::nullopt;
    };
    f.porte = [colonne](const RequeteRecue &q, const QString &t) {
        return q.champ(colonne).contains(t);
    };
    f.champ = [leChamp](QWidget *w) -> QWidget * { return leChamp(w); };
    f.actions = essai::actionsNommees({u"boutonDonneesFiche"_s});
    return essai::inscrire(std::move(f));
}

const bool remise = inscrire<RemiseVue, QLineEdit>(
    u"remise"_s,
    [] {
        return RegistreFenetres::shared().ouvrir(FenetreRemise{901, std::nullopt});
    },
    "reference", u"Référence"_s, u"R"_s, 900, 902);

const bool transport = inscrire<TransportVue, QLineEdit>(
    u"transport"_s,
    [] {
        return RegistreFenetres::shared().ouvrir(FenetreTransport{41, std::nullopt});
    },
    "libelle", u"Libellé"_s, u"T"_s, 0, 42);

const bool agenda = inscrire<AgendaWindow, ZoneTexte>(
    u"agenda"_s,
    [] {
        return RegistreFenetres::shared().ouvrir(FenetreAgenda{701, std::nullopt, std::nullopt});
    },
    "commentaires", u"Commentaires"_s, u"AG"_s, 0, 702);

const bool sav = inscrire<SAVWindow, QLineEdit>(
    u"sav"_s,
    [] {
        return RegistreFenetres::shared().ouvrir(FenetreSAV{801, std::nullopt});
    },
    "casier", u"Casier"_s, u"SV"_s, 0, 802);

} // namespace
