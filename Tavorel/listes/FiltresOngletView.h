#pragma once

#include "DefFiltre.h"

#include "commun/TacheCle.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AuthViewModel;
class GestionState;

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;

// The quick filters of one tab above its list: text fields, menus and check boxes taken from
// the tab's catalogue (FiltresGestion). The values live in GestionState::filtresOnglet, so every
// bar of a tab shows and changes the same values, and the list reads them there; the bar filters
// nothing itself and follows only its own tab's changes. While shown it has GestionState ask the
// server for the company's filter preferences and for the value lists its menus need.
class FiltresOngletView : public QWidget
{
    Q_OBJECT

public:
    // `seulement`: when given, only these filters are shown (an empty set shows none); `sauf`:
    // these filters are never shown. Neither `gestion` nor `authVM` is owned.
    FiltresOngletView(GestionState *gestion, AuthViewModel *authVM, const QString &onglet,
                      std::optional<QSet<QString>> seulement = std::nullopt,
                      QSet<QString> sauf = {}, QWidget *parent = nullptr);
    ~FiltresOngletView() override;

    // The filters a tab shows in a second bar under its period and text filters instead of its
    // main bar.
    static QSet<QString> filtresRestreints(const QString &onglet);

    QString onglet() const { return m_onglet; }

    // The tab's stored values, else its defaults.
    ValeursFiltres valeurs() const;
    // The filters shown, in catalogue order.
    QList<DefFiltre> definitions() const;
    // The filters shown, cut into the bar's columns.
    QList<QList<DefFiltre>> colonnes() const;
    // The stored value of the filter, else its default.
    QString valeur(const DefFiltre &filtre) const;
    // Stores a value, with the resets it implies for the filters tied to it.
    void changer(const DefFiltre &filtre, const QString &valeur);
    // The entries of a menu after its fixed ones.
    QList<EntreeFiltre> options(const DefFiltre &filtre) const;
    // The label of a code among the entries of the tab's filter `id`; the code itself when none.
    QString libelle(const QString &id, const QString &code) const;
    // The server value lists the shown menus need, in order.
    QList<ListeServeurFiltre> listesRequises() const;
    // Whether the bar shows or names anything from the server value list `nom`.
    bool lit(const QString &nom) const;

    // Has the state ask for the company's filter preferences (GestionState::chargerPrefsFiltres).
    // Run each time the bar is shown and on a change of company.
    QCoro::Task<> chargerPrefs();
    // The required value lists, one after the other. Run each time the bar is shown and when
    // the required lists change.
    QCoro::Task<> chargerListes();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Controle
    {
        DefFiltre::Genre genre = DefFiltre::Genre::texte;
        QLineEdit *texte = nullptr;
        QComboBox *choix = nullptr;
        QCheckBox *coche = nullptr;
        // The menu's items as (code, label); an absent code is a separator.
        QList<std::pair<std::optional<QString>, QString>> elements;
    };

    static QList<QList<DefFiltre>> enColonnes(const QList<DefFiltre> &filtres);
    std::optional<DefFiltre> definition(const QString &id) const;
    qint64 societe() const;

    void rafraichir();
    void reconstruire(const QList<QList<DefFiltre>> &colonnes);
    QWidget *creerControle(const DefFiltre &filtre);
    void mettreAJour(const DefFiltre &filtre, Controle &controle);
    void choisir(const QString &id, const QString &valeur);
    void relancerPrefs();
    void relancerListes();

    QPointer<GestionState> m_gestion;
    QPointer<AuthViewModel> m_authVM;
    QString m_onglet;
    std::optional<QSet<QString>> m_seulement;
    QSet<QString> m_sauf;

    QHBoxLayout *m_rangee = nullptr;
    QList<QWidget *> m_colonnes;
    QList<QStringList> m_disposition;
    QHash<QString, Controle> m_controles;

    TacheCle m_tacheListes;
    std::optional<QString> m_clePrefs;
    std::optional<QString> m_cleListes;
};
