// The company's own records, each a window opened from a list of the company window or the
// settings view: a user group, an automation and an e-mail model. None has a previous or next
// record: the move rows do not apply.

#include "FichesEnCours.h"

#include "commun/BoutonAvecHover.h"
#include "commun/FenetresValeurs.h"
#include "commun/RegistreFenetres.h"
#include "gestion/BarreOutilsFiche.h"
#include "parametrage/FicheModeleMail.h"
#include "societe/AutomatismeWindow.h"
#include "societe/GroupeWindow.h"

#include <QAction>
#include <QHash>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>
#include <QUuid>

namespace FichesEnCoursAdministration_ns {

using namespace Qt::StringLiterals;

namespace {

// Typed key by key over the field's text (accents too, which keyClicks does not send).
void taper(QLineEdit *champ, const QString &texte)
{
    champ->selectAll();
    for (const QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// W: a window of a row of the company's table `post` (saved through the generic record save),
// edited in its line `champ`, sent as the column `colonne`; the code is the id after `prefixe`.
template <typename W, typename V>
bool inscrireLigne(const QString &nom, const char *json, const QString &post, const char *champ,
                   const QString &colonne, const QString &prefixe)
{
    const auto vue = [](QWidget *w) { return qobject_cast<W *>(w); };
    const auto leChamp = [champ](QWidget *w) {
        return w->findChild<QLineEdit *>(QLatin1String(champ));
    };
    FicheEssai f;
    f.nom = nom;
    f.ouvrir = [json]() -> QWidget * {
        const auto ligne = LigneBrute::depuisJSON(QJsonDocument::fromJson(json).object());
        return RegistreFenetres::shared().ouvrir(V{ligne, QUuid::createUuid()});
    };
    f.pret = [vue](QWidget *w) { return vue(w) && vue(w)->etat().disponible(); };
    f.idAffiche = [vue](QWidget *w) { return vue(w)->etat().id(); };
    f.modifier = [leChamp](QWidget *w, const QString &t) { taper(leChamp(w), t); };
    f.montre = [leChamp](QWidget *w, const QString &t) { return leChamp(w)->text() == t; };
    f.enregistrer = [vue](QWidget *w) { vue(w)->barre()->boutonEnregistrer()->click(); };
    f.pointEnregistrement = u"enregistrer"_s;
    f.idEnvoye = [prefixe](const RequeteRecue &q) -> std::optional<qint64> {
        const QString code = q.champ(u"code"_s);
        bool ok = false;
        const qint64 n = code.startsWith(prefixe) ? code.mid(prefixe.size()).toLongLong(&ok) : 0;
        return ok ? std::optional<qint64>(n) : std::nullopt;
    };
    f.porte = [colonne](const RequeteRecue &q, const QString &t) {
        return q.champ(colonne).contains(t);
    };
    f.estEnregistrement = [post](const RequeteRecue &q) { return q.champ(u"post"_s) == post; };
    f.champ = [leChamp](QWidget *w) -> QWidget * { return leChamp(w); };
    f.sansChargement = true;
    return essai::inscrire(std::move(f));
}

[[maybe_unused]] const bool groupe = inscrireLigne<GroupeWindow, FenetreGroupe>(
    u"groupe"_s, R"({"Id": 61, "Code": "GR61", "Nom": "Commerciaux", "Société": 3})", u"Groupes"_s,
    "nom", u"Nom"_s, u"GR"_s);

[[maybe_unused]] const bool automatisme = inscrireLigne<AutomatismeWindow, FenetreAutomatisme>(
    u"automatisme"_s,
    R"({"Id": 81, "Code": "AU81", "Titre": "Relances", "Départ": "lundi 08:00",
        "Périodicité": "1 semaines", "Actif": true, "Messages": true, "Société": 3})",
    u"Automatismes"_s, "titre", u"Titre"_s, u"AU"_s);

// The settings items are known by their code: the table reads it as a number.
qint64 numero(const QString &code)
{
    return qint64(qHash(code) & 0x7fffffffffffffffULL);
}

FicheModeleMail *modele(QWidget *w)
{
    return qobject_cast<FicheModeleMail *>(w);
}

QLineEdit *objet(QWidget *w)
{
    return w->findChild<QLineEdit *>(u"objet"_s);
}

// The e-mail model of company 3, loaded by the settings' "mail" and saved by its
// "mail-enregistrer".
[[maybe_unused]] const bool modeleMail = essai::inscrire(FicheEssai{
    u"modèle d'e-mail"_s,
    []() -> QWidget * {
        return RegistreFenetres::shared().ouvrir(
            FenetreModeleMail{u"M1"_s, 3, true, {{12, u"Factures"_s}, {2, u"Devis"_s}}});
    },
    [](QWidget *w) { return modele(w) && modele(w)->etat().disponible(); },
    [](QWidget *w) { return numero(modele(w)->etat().code()); },
    [](QWidget *w, const QString &texte) { taper(objet(w), texte); },
    [](QWidget *w, const QString &texte) { return objet(w)->text() == texte; },
    [](QWidget *w) { modele(w)->actionEnregistrer()->trigger(); },
    {},
    u"tl/bloc/app|parametrage"_s,
    u"mail"_s,
    u"tl/bloc/app|parametrage"_s,
    u"mail-enregistrer"_s,
    [](const RequeteRecue &q) -> std::optional<qint64> {
        const QString code = q.champ(u"code"_s);
        return code.isEmpty() ? std::nullopt : std::optional(numero(code));
    },
    [](const RequeteRecue &q, const QString &texte) { return q.champ(u"objet"_s).contains(texte); },
    {},
    [](QWidget *w) -> QWidget * { return objet(w); },
});

} // namespace

} // namespace FichesEnCoursAdministration_ns
