#pragma once

#include "session/SocieteDemo.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;

// The management window of a fictitious company, for a visitor without an account: the products
// of a catalogue carried by the application, and quotes made of them, kept in memory only.
// Nothing reaches a server and nothing is kept once the visitor leaves.
class GestionDemonstration : public QWidget
{
    Q_OBJECT

public:
    using Produit = ProduitDemonstration;

    struct Devis
    {
        int id = 0;
        QList<Produit> produits; // in catalogue order

        qint64 totalCentimes() const;
        bool operator==(const Devis &) const = default;
    };

    // The one display of an amount of the demonstration.
    static QString texteMontant(qint64 centimes);

    // `quitter` is called when the visitor leaves; the owner then drops this view.
    GestionDemonstration(SocieteDemo societe, std::function<void()> quitter,
                         QWidget *parent = nullptr);
    ~GestionDemonstration() override;

    SocieteDemo societe() const { return m_societe; }
    // "Gestion" and "<company> · Démonstration locale": the window's title and subtitle.
    static QString titre();
    QString sousTitre() const;

    QList<Produit> produits() const;
    // The company's products whose reference, a space and designation contain the search text
    // (case and accents ignored), in catalogue order; all of them for an empty search.
    QList<Produit> produitsFiltres() const;

    QString onglet() const { return m_onglet; }
    QString recherche() const { return m_recherche; }
    QSet<QString> selection() const { return m_selection; }
    const QList<Devis> &devis() const { return m_devis; }
    std::optional<int> detail() const { return m_detail; }
    // The open detail sheet of a quote, if any.
    QDialog *feuilleDetail() const { return m_feuille; }

    void choisirOnglet(const QString &onglet);
    void definirRecherche(const QString &texte);
    void definirSelection(const QSet<QString> &references);
    // A quote of the selected products that the search shows; opens its detail. Does nothing
    // when none is selected.
    void creerDevis();
    void ouvrirDetail(int idDevis);
    void fermerDetail();

    // Opens the company's web site or back office in the browser; tests replace it.
    std::function<void(const QUrl &)> ouvrirAdresse;

private:
    void construire();
    void remplirProduits();
    void remplirDevis();
    void selectionTableChangee();
    void majBoutonDevis();
    void quitterDemonstration();

    SocieteDemo m_societe;
    std::function<void()> m_quitter;
    QString m_onglet = QStringLiteral("Produits");
    QString m_recherche;
    QSet<QString> m_selection;
    QList<Devis> m_devis;
    std::optional<int> m_detail;

    QTabBar *m_onglets = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_champRecherche = nullptr;
    QPushButton *m_boutonDevis = nullptr;
    QTableWidget *m_tableProduits = nullptr;
    QStackedWidget *m_pageDevis = nullptr;
    QTableWidget *m_tableDevis = nullptr;
    QPointer<QDialog> m_feuille;
    bool m_remplissage = false;
};
