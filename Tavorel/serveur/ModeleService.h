#pragma once

#include "ModeleDoc.h"
#include "Popups.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The company's print templates, as the print menus list them. One shared instance on the main
// thread: the list of one company at a time, the company's own defaults first, then the shared
// defaults, then the others, each group in the server's order.
class ModeleService : public QObject
{
    Q_OBJECT

public:
    static ModeleService &shared();

    const QList<ModeleDoc> &modeles() const { return m_modeles; }
    // The company whose list is held; 0 when none was loaded.
    qint64 societeChargee() const { return m_societeChargee; }
    // "Modèles non lus : " and the reason of the last failed load; none after a success.
    const std::optional<QString> &erreurChargement() const { return m_erreurChargement; }

    // Loads the company's list, unless the number is below 1 or, without `forcer`, that
    // company's list is held already. Never throws: a failure is kept in erreurChargement().
    QCoro::Task<> charger(qint64 societe, bool forcer);

    // The names of the table's templates, in list order.
    QStringList modelesDeTable(const QString &table) const;
    // The default print choice of a table: "🎨 " and its first template, else "📄 " and the
    // first print model of its popups; none when both are missing.
    std::optional<QString> titreParDefaut(const QString &table, const Popups &popups) const;

    // The display order of a received list.
    static QList<ModeleDoc> ordonner(const QList<ModeleDoc> &modeles);

Q_SIGNALS:
    void modelesChange();
    void erreurChargementChange();

private:
    ModeleService() = default;
    void setErreur(const std::optional<QString> &erreur);

    QList<ModeleDoc> m_modeles;
    qint64 m_societeChargee = 0;
    std::optional<QString> m_erreurChargement;
};
