#pragma once

#include "commun/TacheCle.h"

#include "LigneBrute.h"
#include "Origine.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

class IndicateurActivite;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The stock movements of one product in a sheet: date, movement, quantity and running stock,
// the history on demand, a reload that asks the server to recount, and the document behind a
// movement opened on a double click. Main thread.
class DetailStockView : public QDialog
{
    Q_OBJECT

public:
    // `origine`: the product window's; the sheet's loads and recounts go under it.
    DetailStockView(Origine origine, qint64 produit, const QString &titre, QWidget *parent = nullptr);

    // Loads the movements; `actualiser` asks the server to recount the stock first. The last
    // load started wins.
    QCoro::Task<> charger(bool actualiser);
    // Opens the document behind the first of these rows that has one.
    void ouvrirDocument(const QList<int> &rangees);

    const QList<LigneBrute> &lignes() const { return m_lignes; }
    double stock() const { return m_stock; }
    bool chargement() const { return m_chargement; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    QCheckBox *caseHistorique() const { return m_historique; }
    QTableWidget *table() const { return m_table; }
    QPushButton *boutonActualiser() const { return m_actualiser; }

    // The cell texts of a movement row, column by column.
    static QStringList cellules(const LigneBrute &ligne, bool historique);

Q_SIGNALS:
    void charge();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void actualiser();

    Origine m_origine;
    qint64 m_produit = 0;
    QList<LigneBrute> m_lignes;
    double m_stock = 0;
    bool m_chargement = false;
    std::optional<QString> m_erreur;
    bool m_demarre = false;
    TacheCle m_taches;

    QCheckBox *m_historique = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_vide = nullptr;
    IndicateurActivite *m_activite = nullptr;
    QLabel *m_erreurTexte = nullptr;
    QLabel *m_stockTexte = nullptr;
    QPushButton *m_actualiser = nullptr;
};
