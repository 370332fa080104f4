#pragma once

#include "commun/TacheCle.h"
#include "infos/OngletInfos.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class InfosEdition;
class MenuChevron;
class QStackedWidget;
class RangOngletsTexte;

// The framed, tabbed box that edits a record's Infos and Données fields: one tab per configured
// tab, one row per field with an editor chosen by the field's type. It writes only the
// edition's values (by value key); loading and saving stay with the window.
class EncadreInfos : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool compact = false;
        // Keeps only the configured tabs it accepts; none keeps all.
        std::function<bool(const OngletInfos &)> filtre;
        bool pleineHauteur = false;
        // An extra first tab of the window's own (the box takes the widget).
        QString titrePremier;
        QWidget *premier = nullptr;
        // When present, the "Autres infos" tab, leaving out these lower-case names too.
        std::optional<QStringList> autresInfos;
    };

    static constexpr int idPremier = -1;
    static constexpr int idAutres = -2;

    EncadreInfos(InfosEdition *edition, Options options, QWidget *parent = nullptr);

    // (identifier, title) of each tab shown, in order.
    QList<std::pair<int, QString>> listeOnglets() const;
    int ongletCourant() const;
    void choisirOnglet(int id);
    // The page of a tab (for tests and captures); null when not shown.
    QWidget *page(int id) const;

    // The items the choice picker of a type S field offers: (label, value).
    static QList<std::pair<QString, QString>> itemsChoix(const ChampInfos &champ,
                                                         const QString &valeur, bool groupes);

    // Field name → the values of the server's value list found for it.
    using Enumerations = QHash<QString, QStringList>;
    const Enumerations &enumerations() const { return m_enumerations; }
    // The value list a text field takes its menu from: without a list of names, the field name
    // itself; else the first name equal to it, then the first containing it, case and accents
    // folded; else none.
    static std::optional<QString> nomEnumeration(const QString &champ,
                                                 const std::optional<QStringList> &noms);
    // The value lists of the text fields (types T, U, A) of every tab, read one after the
    // other; none when no tab has such a field. A failed request leaves its field out.
    static QCoro::Task<std::optional<Enumerations>> lireEnumerations(qint64 societe,
                                                                     QList<OngletInfos> onglets);

    // Opening the record behind a code (type R, P or O): the shared steps after the server's
    // answer, exposed for tests. Returns the alert to show as (title, text); none when a
    // window was opened.
    static std::optional<std::pair<QString, QString>>
    issueLien(QChar type, const QString &texte, const std::optional<QString> &table,
              std::optional<qint64> id, const std::optional<QString> &libelle);

Q_SIGNALS:
    void enumerationsChargees();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reconstruire();
    void chargerEnumerations();
    void installerMenus();
    QWidget *pageOnglet(const OngletInfos &onglet);
    QWidget *pageAutres();
    QWidget *editeur(const OngletInfos &onglet, const ChampInfos &champ);
    void ouvrirLien(QChar type, QString texte);

    QPointer<InfosEdition> m_edition;
    Options m_options;
    int m_onglet = std::numeric_limits<int>::min();
    QWidget *m_contenu = nullptr;
    RangOngletsTexte *m_rang = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<std::pair<int, QString>> m_liste;
    Enumerations m_enumerations;
    // The tabs the value lists were last read for: a reload with the same tabs reads none.
    std::optional<QList<OngletInfos>> m_ongletsEnumeres;
    TacheCle m_tacheEnumerations;
    struct MenuChamp
    {
        QPointer<MenuChevron> menu;
        QString nom;
    };
    QList<MenuChamp> m_menus;
};
