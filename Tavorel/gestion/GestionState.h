#pragma once

#include "FiltresCompta.h"

#include <QObject>
#include <QString>

// The state of the management window shared by every window: for now the active tab and the
// accounting filters, which the menu bar reads and writes. One per application, main thread.
class GestionState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ongletActif READ ongletActif WRITE setOngletActif NOTIFY ongletActifChange)

public:
    explicit GestionState(QObject *parent = nullptr);

    QString ongletActif() const { return m_ongletActif; }
    void setOngletActif(const QString &onglet);

    const FiltresCompta &compta() const { return m_compta; }
    void setCompta(const FiltresCompta &filtres);

    // At logout: the searches of the session are dropped; the active tab and the accounting
    // filters stay.
    void reinitialiser();

Q_SIGNALS:
    void ongletActifChange(const QString &onglet);
    void comptaChange();
    void reinitialise();

private:
    QString m_ongletActif = QStringLiteral("Répertoire");
    FiltresCompta m_compta;
};
