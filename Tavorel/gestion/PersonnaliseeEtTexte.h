#pragma once

#include "ChampsFiltresListe.h"
#include "FiltresListe.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// The text filters of a list, four per column, under the message that custom dates are in the
// wrong order. Values are read and written whole through the two functions.
class PersonnaliseeEtTexte : public QWidget
{
    Q_OBJECT

public:
    PersonnaliseeEtTexte(ChampsFiltresListe champs, std::function<FiltresListe()> lire,
                         std::function<void(const FiltresListe &)> ecrire,
                         QWidget *parent = nullptr);

    static inline const QString messageOrdre =
        QStringLiteral("La date de début doit précéder la date de fin.");
    // Whether the filters show the message: an active period whose first day follows its last.
    static bool ordreIncorrect(const FiltresListe &filtres);
    // The width of a column's text field, from its folded name.
    static int largeurChamp(const QString &nom);

    void actualiser();
    QLabel *message() const { return m_message; }
    QLineEdit *champ(const QString &nom) const;
    int nombreGrilles() const { return m_grilles; }

private:
    ChampsFiltresListe m_champs;
    std::function<FiltresListe()> m_lire;
    std::function<void(const FiltresListe &)> m_ecrire;
    QLabel *m_message = nullptr;
    QList<std::pair<QString, QLineEdit *>> m_textes;
    int m_grilles = 0;
};
