#pragma once

#include "CritereListe.h"

#include "SousChamp.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

class GestionState;

class QVBoxLayout;

// The search criteria of one tab, one row each: field, operator, value (and a second value for
// ranges), and a button that removes the row. The criteria live in GestionState::criteresListe;
// the editor keeps no state of its own and evaluates nothing: the lists read the criteria there.
class CriteresView : public QWidget
{
    Q_OBJECT

public:
    // A field a criterion can test.
    struct Champ
    {
        QString cle;
        QString libelle;
        CritereListe::Genre genre = CritereListe::Genre::texte;

        bool operator==(const Champ &) const = default;
    };

    // `gestion` is not owned.
    CriteresView(GestionState *gestion, const QString &onglet, QWidget *parent = nullptr);
    ~CriteresView() override;

    QString onglet() const { return m_onglet; }

    // Appends a criterion on the tab's first field with its kind's first operator; a date field
    // starts from today in both values. A tab without fields gets nothing.
    static void ajouterCritere(GestionState *gestion, const QString &onglet);
    // The fields of a tab: its catalogue columns and the free fields of its table and rows.
    static QList<Champ> champs(const QString &onglet, const GestionState &gestion);
    // The catalogue columns of the tab then the free fields, each key once (case ignored).
    static QList<Champ> champsCriteres(const QString &onglet, const QList<SousChamp> &sousChamps);

    // Dates are read and written as "yyyy-MM-dd" whatever the locale.
    static QString texteDate(QDate date);
    // The day of the first 10 characters of a value; today when they do not read as one.
    static QDate dateAffichee(const QString &valeur);

    // The tab's criteria (empty when it never had any); writing stores the whole map back.
    QList<CritereListe> criteres() const;
    void setCriteres(const QList<CritereListe> &criteres);

    // What the row controls do; a criterion id that is not in the tab changes nothing.
    // An unknown field key changes nothing; choosing a date field resets both values to today.
    void choisirChamp(const QUuid &id, const QString &cle);
    void choisirOperateur(const QUuid &id, CritereListe::Operateur operateur);
    // The text as typed, neither trimmed nor read.
    void changerValeur(const QUuid &id, const QString &valeur, bool seconde = false);
    void retirer(const QUuid &id);

private:
    class Ligne;

    // The name under which GestionState keeps the tab's server free fields.
    static QString tableServeur(const QString &onglet);
    void rafraichir();
    template <typename F> void modifier(const QUuid &id, F &&f);

    QPointer<GestionState> m_gestion;
    QString m_onglet;
    QVBoxLayout *m_pile = nullptr;
    QHash<QUuid, Ligne *> m_lignes;
};
