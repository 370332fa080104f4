#pragma once

#include "infos/OngletInfos.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class InfosEdition;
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

    // Opening the record behind a code (type R, P or O): the shared steps after the server's
    // answer, exposed for tests. Returns the alert to show as (title, text); none when a
    // window was opened.
    static std::optional<std::pair<QString, QString>>
    issueLien(QChar type, const QString &texte, const std::optional<QString> &table,
              std::optional<qint64> id, const std::optional<QString> &libelle);

private:
    void reconstruire();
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
};
