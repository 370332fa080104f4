#pragma once

#include "DonneesEtat.h"
#include "EtatSpec.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

// The company's report definitions, as the report menus list them. One shared instance on the
// main thread; the list changes only after a successful load.
class EtatService : public QObject
{
    Q_OBJECT

public:
    static EtatService &shared();

    const QList<EtatSpec> &etats() const { return m_etats; }

    // Asks the server for the company's definitions and publishes them (an empty list when the
    // reply has none). A failed transfer of this read is tried once more, an expired session
    // renewed once. Throws the APIError; the list then keeps its value.
    QCoro::Task<QList<EtatSpec>> chargerListe(qint64 societe);

    // The rows of a report query over the company's records, limited to the record ids when
    // given and to `limite` rows when above 0. Retried once after a network failure, an expired
    // session renewed once. Throws the APIError; an unknown field comes back as a server error
    // "Champ inconnu : " + its name.
    QCoro::Task<DonneesEtat> donnees(qint64 societe, EtatSpec etat,
                                     std::optional<QList<qint64>> ids, int limite);

Q_SIGNALS:
    void etatsChange();

private:
    EtatService() = default;

    QList<EtatSpec> m_etats;
};
