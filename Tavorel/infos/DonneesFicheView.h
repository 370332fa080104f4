#pragma once

#include "infos/InfosService.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <QCoroTask>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// "Infos et Données": every Infos line and Données value of one record, read-only, filtered,
// selected and copied as text. Rows are kept and copied by position (two Infos lines may share
// a key).
class DonneesFicheView : public QDialog
{
    Q_OBJECT

public:
    struct Ligne
    {
        QString id; // "I-" or "D-" and the key
        QString source;
        QString cle;
        QString valeur;
        bool operator==(const Ligne &) const = default;
    };

    DonneesFicheView(QString table, qint64 id, qint64 societe, QWidget *parent = nullptr);

    // The rows of a reply, sorted by source then lower-cased key.
    static QList<Ligne> lignes(const InfosReponse &reponse);
    static bool passe(const Ligne &l, const QString &filtre);
    // The text copied for rows (in their order), with or without their keys.
    static QString texteCopie(const QList<Ligne> &lignes, bool avecCles);

    QCoro::Task<> charger();
    const QList<Ligne> &lignesChargees() const { return m_lignes; }
    QLineEdit *filtre() const { return m_filtre; }
    QTableWidget *table() const { return m_table; }
    QLabel *compte() const { return m_compte; }
    QPushButton *boutonToutCopier() const { return m_toutCopier; }
    QPushButton *boutonCopierSelection() const { return m_copierSelection; }

    // The toolbar button of a record window: opens the sheet for the record `id()` gives of
    // `table`; Ctrl+I; disabled while the id is below 1 (call actualiser() when it changes).
    static QToolButton *bouton(const QString &table, std::function<qint64()> id,
                               std::function<qint64()> societe, QWidget *parent);
    // Re-reads the id of a button made by bouton().
    static void actualiser(QToolButton *bouton);

Q_SIGNALS:
    void charge();

private:
    void afficher();
    QList<Ligne> visibles() const;
    QList<Ligne> choisies() const;

    QString m_tableServeur;
    qint64 m_id;
    qint64 m_societe;
    QList<Ligne> m_lignes;
    bool m_chargement = true;
    std::optional<QString> m_erreur;
    QLineEdit *m_filtre = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_surimpression = nullptr;
    QLabel *m_compte = nullptr;
    QPushButton *m_toutCopier = nullptr;
    QPushButton *m_copierSelection = nullptr;
};
