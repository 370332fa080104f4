#pragma once

#include "commun/TacheCle.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

class QTimer;

// The stock texts of the products a list shows, fetched on demand: the rows in view ask for
// their ids, and one request carries every id asked within a quarter of a second of quiet.
// Texts belong to one server and company: another scope drops them, the ids pending and every
// reply still awaited, so that another company's stock never shows. Main thread.
class StocksAffiches : public QObject
{
    Q_OBJECT

public:
    explicit StocksAffiches(QObject *parent = nullptr);

    // The server (its address) and company the texts belong to; a change empties everything.
    void setPortee(const QString &serveur, qint64 societe);

    // The rows in view need these products' texts: the unknown ones are fetched after the pause.
    void demander(const QList<qint64> &ids);
    // The text of a product once fetched (empty when the server gave none).
    std::optional<QString> texte(qint64 id) const;
    const QSet<qint64> &demandes() const { return m_demandes; }

    static constexpr int pauseMs = 250;

Q_SIGNALS:
    // Texts arrived for these products.
    void stocksChange(const QList<qint64> &ids);

private:
    QCoro::Task<> charger();

    QString m_serveur;
    qint64 m_societe = 0;
    QHash<qint64, QString> m_stocks;
    QSet<qint64> m_demandes;
    QTimer *m_pause = nullptr;
    TacheCle m_tache;
};
