#pragma once

#include "ServeurEssai.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QFileInfo>

#include <functional>
#include <optional>
#include <source_location>

// An action of a record window that waits on the server or asks a question before it writes
// (a numbering, a type, a payment): it writes on the record the user acted on, and the window
// does not move to another record meanwhile.
struct ActionEssai
{
    QString nom;
    // Starts it as the user does, on the window's record.
    std::function<void(QWidget *)> lancer;
    // The request it waits on, held back by the table; empty: it waits on none.
    QString pointAttente;
    QString actionAttente;
    // The button of its question; empty: it asks none.
    QString reponse;
    // What makes it write once answered (the save of a numbering wish); empty: it writes alone.
    std::function<void(QWidget *)> finir = {};
    // Its write, and the record that write names.
    QString pointEcriture;
    QString actionEcriture;
    std::function<std::optional<qint64>(const RequeteRecue &)> idEcrit;
};

// A write a record window sends besides its save (a payment, a draft given up on close):
// quitting waits for it as for the save.
struct EcritureEssai
{
    QString nom;
    // Starts it from the window, its record installed (it may close the window).
    std::function<void(QWidget *)> lancer;
    QString point;
    QString action;
    // A request held back as well before it starts (the draft that a closed window gives up).
    QString pointPrealable = {};
};

// One kind of record window in the record-in-progress table (tst_FicheEnCours): how the
// application opens it on a record of company 3, how a user edits, saves and moves in it, and
// how a request of its save names the record it acts on. Each domain's file registers its
// windows with a static `inscrire(...)`; a window written later joins the table the same way.
// The file is the window's family: each family's table is a program (tst_FicheEnCours<Famille>).
struct FicheEssai
{
    QString nom;
    // Opens the window on its first record, without waiting for the record.
    std::function<QWidget *()> ouvrir;
    // The record is installed and the window takes actions.
    std::function<bool(QWidget *)> pret;
    // The id of the record shown.
    std::function<qint64(QWidget *)> idAffiche;
    // A user's edit of one text field through the window: `texte` typed in it.
    std::function<void(QWidget *, const QString &texte)> modifier;
    // Whether the window still shows the edit `texte`.
    std::function<bool(QWidget *, const QString &texte)> montre;
    // The user's save (Ctrl+S or the window's button).
    std::function<void(QWidget *)> enregistrer;
    // Moves to the next record as the toolbar does; empty for a window without moves.
    std::function<void(QWidget *)> suivant;
    // The endpoint (and "action" field, when not empty) that loads the record: the table holds
    // its answer back to act before the record is installed.
    QString pointChargement;
    QString actionChargement;
    // The endpoint (and action) of the save.
    QString pointEnregistrement;
    QString actionEnregistrement;
    // The record a save request names, and whether it carries the text `texte`.
    std::function<std::optional<qint64>(const RequeteRecue &)> idEnvoye;
    std::function<bool(const RequeteRecue &, const QString &texte)> porte;
    // For a window whose load and save share an endpoint and action: which of its requests are
    // saves. Empty: all of them.
    std::function<bool(const RequeteRecue &)> estEnregistrement = {};
    // The field `modifier` types in: during a save it shows it takes nothing (disabled), or
    // what is typed stays an edit.
    std::function<QWidget *(QWidget *)> champ = {};
    // The window's other actions (preview, print, Infos…): off until the record is installed
    // and while a move loads.
    std::function<QList<QWidget *>(QWidget *)> actions = {};
    QList<ActionEssai> actionsLongues = {};
    QList<EcritureEssai> ecritures = {};
    // What the company holds for the window's actions before it opens (a template of this
    // computer); gives what takes it back afterwards. Empty: nothing.
    std::function<std::function<void()>()> preparerActions = {};
    // The record comes with the window's value (a list's row, or none for a new record):
    // nothing loads, so there is no "before the record is installed" to act in.
    bool sansChargement = false;
    // Set by `inscrire`: the registering file's name after "FichesEnCours".
    QString famille = {};
};

class BancApp;
namespace essai {
struct Application;
}

// What a scenario plays in: the bench and the application, logged in to company 3. A scenario
// that quits the application says so, and the next row starts it again.
struct ScenePartagee
{
    BancApp &banc;
    essai::Application &app;
    bool quittee = false;
};

// A shape of the same promise that only some windows have (a child window, a row menu, a
// sheet, a write of their own), played once in the application: one row of the scenario table.
struct ScenarioFiche
{
    QString nom;
    std::function<void(ScenePartagee &)> jouer;
    QString famille = {};
};

namespace essai {

// "FichesEnCoursDocuments.cpp" gives "Documents".
inline QString familleDe(const std::source_location &lieu)
{
    return QFileInfo(QString::fromUtf8(lieu.file_name()))
        .completeBaseName()
        .remove(QStringLiteral("FichesEnCours"));
}

inline QList<ScenarioFiche> &scenariosFiches()
{
    static QList<ScenarioFiche> s;
    return s;
}

inline bool inscrireScenario(ScenarioFiche scenario,
                             std::source_location lieu = std::source_location::current())
{
    scenario.famille = familleDe(lieu);
    scenariosFiches().append(std::move(scenario));
    return true;
}

inline QList<FicheEssai> &fichesEssai()
{
    static QList<FicheEssai> f;
    return f;
}

inline bool inscrire(FicheEssai fiche, std::source_location lieu = std::source_location::current())
{
    fiche.famille = familleDe(lieu);
    fichesEssai().append(std::move(fiche));
    return true;
}

// The window's actions known by their object names (for FicheEssai::actions); one missing is
// given as null, which the table reports.
inline std::function<QList<QWidget *>(QWidget *)> actionsNommees(QStringList noms)
{
    return [noms = std::move(noms)](QWidget *w) {
        QList<QWidget *> r;
        for (const QString &nom : noms)
            r.append(w ? w->findChild<QWidget *>(nom) : nullptr);
        return r;
    };
}

} // namespace essai
