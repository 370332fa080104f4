#pragma once

#include "PrefsFiltres.h"
#include "TexteLigne.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// The chosen texts of one list's quick filters, by filter id, as chosen (no defaults filled in).
using ValeursFiltres = QHash<QString, QString>;

// A fixed choice of a menu: the code is the value chosen, the label is shown.
struct EntreeFiltre
{
    QString code;
    QString libelle;
    bool operator==(const EntreeFiltre &) const = default;
};

// A server value list: its name, and whether it is of genre "table" (else the empty genre).
struct ListeServeurFiltre
{
    QString nom;
    bool table = false;
    bool operator==(const ListeServeurFiltre &) const = default;
};

// The label of a code among the choices of the filter with the given id.
using RechercheLibelleFiltre = std::function<QString(const QString &id, const QString &code)>;

// Where a menu takes its choices beyond its fixed entries.
class ListeFiltre
{
public:
    struct Serveur
    {
        ListeServeurFiltre liste;
    };
    // A server list chosen from the other values; none leaves the menu with its fixed entries.
    struct Dependante
    {
        std::function<std::optional<ListeServeurFiltre>(const ValeursFiltres &,
                                                        const RechercheLibelleFiltre &)>
            fonction;
    };
    // The distinct texts of a column of the loaded rows, each both code and label.
    struct Distincts
    {
        QString colonne;
    };
    struct Fixe
    {
        QList<EntreeFiltre> entrees;
    };
    // The company's sites (`PrefsFiltres::listeSites`), each both code and label.
    struct Sites
    {
    };

    static ListeFiltre serveur(const QString &nom, bool table) { return {Serveur{{nom, table}}}; }
    static ListeFiltre dependante(decltype(Dependante::fonction) fonction)
    {
        return {Dependante{std::move(fonction)}};
    }
    static ListeFiltre distincts(const QString &colonne) { return {Distincts{colonne}}; }
    static ListeFiltre fixe(QList<EntreeFiltre> entrees) { return {Fixe{std::move(entrees)}}; }
    static ListeFiltre sites() { return {Sites{}}; }

    std::variant<Serveur, Dependante, Distincts, Fixe, Sites> cas;
};

// One quick filter of a management list: a text field, a menu or a checkbox, with the rule by
// which it tests a row. Definitions are built afresh for each list; their predicates are pure and
// may run on any thread.
struct DefFiltre
{
    enum class Genre
    {
        texte, // the value is the typed text
        choix, // the value is the code of the chosen entry ("" for "Tous")
        coche, // "1" checked, "0" not
    };

    using Entree = EntreeFiltre;
    using ListeServeur = ListeServeurFiltre;
    using RechercheLibelle = RechercheLibelleFiltre;
    using Liste = ListeFiltre;

    using Visible = std::function<bool(const ValeursFiltres &valeurs, const PrefsFiltres &prefs)>;
    using Regle = std::function<bool(const QString &valeur, const TexteLigne &texte)>;

    QString id;
    QString libelle;
    Genre genre = Genre::texte;
    // The value used while nothing was chosen for `id`.
    QString defaut;
    std::optional<Liste> liste;
    // When `liste` yields no choice: the distinct texts of this column of the loaded rows.
    std::optional<QString> repli;
    // Fixed choices shown first in the menu; always empty unless `genre` is `choix`.
    QList<Entree> entrees;
    // Whether the filter is offered and applied, seen from the values as chosen.
    Visible visible;
    Regle regle;
    // Index (0, 1, 2) of the column of controls holding the filter, in lists laid out in columns.
    std::optional<int> colonne;

    DefFiltre(QString id, QString libelle, Genre genre, QString defaut, std::optional<Liste> liste,
              std::optional<QString> repli, QList<Entree> entrees, Visible visible, Regle regle);

    DefFiltre avecColonne(int colonne) const;

    // The checkbox of archived rows that ends several lists: offered when the company keeps
    // archives; unchecked, it leaves out the rows whose `colonneArchive` reads "Oui".
    static DefFiltre archives(const QString &colonneArchive, const QString &libelle);
};
