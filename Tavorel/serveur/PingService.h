#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// Tells the polling loop which server tables changed since it last asked, and whether a change
// can be caught up incrementally or calls for a complete reload. Remembers the last change
// signature per server, company and table, in memory and under "tl_ping_signatures", so that
// changes made while the application was closed show at the first ping after the next start.
// Main thread.
class PingService : public QObject
{
    Q_OBJECT

public:
    // The reply of the ping endpoint: table name to its change signature. "tables" is required.
    struct Reponse
    {
        QHash<QString, QString> tables;

        static std::optional<Reponse> depuisJSON(const QJsonValue &json);
        bool operator==(const Reponse &) const = default;
    };

    // A complete reload of a signature that cannot be read is reported at most once per
    // delaiCompletSecondes for one key; one the cursor cannot explain is never held.
    static inline const QString cleSignatures = QStringLiteral("tl_ping_signatures");
    static constexpr qint64 delaiCompletSecondes = 1800;

    static PingService &shared();

    // Loads the stored signatures (none when the stored value is absent, not a dictionary or
    // holds a value that is not a text).
    explicit PingService(QObject *parent = nullptr);

    // The tables whose signature changed since the previous answered ping for this server and
    // company, each with true when it needs a complete reload. Never fails: any failure of the
    // request (expired session included) gives an empty result and changes nothing.
    QCoro::Task<QHash<QString, bool>> ping(qint64 societe, QStringList tables);

    // Whether going from `stocke` to `nouveau` needs a complete reload: signatures are a cursor
    // and a second part (a count, a generation) separated by "|". Not two parts: yes. A first
    // part that is not a valid cursor: no. The cursor moved on: no. Otherwise (the cursor stayed
    // or went back) whether they differ at all: the rows the cursor would fetch cannot show it.
    static bool estComplet(const QString &stocke, const QString &nouveau);

    // Since when the pings find no server (no answer, or a gateway's 5xx); none once one answers.
    std::optional<QDateTime> sansReponseDepuis() const { return m_sansReponseDepuis; }

    // "host|societe|table", the host of the server in use in lower case.
    static QString cleSignature(qint64 societe, const QString &table);

    QHash<QString, QString> signatures() const { return m_signatures; }

Q_SIGNALS:
    // sansReponseDepuis() changed.
    void reponseChange();

public:
    // Tests move the clock to age the complete-reload memory.
    void definirHorloge(std::function<QDateTime()> horloge) { m_horloge = std::move(horloge); }

private:
    QDateTime maintenant() const;

    QHash<QString, QString> m_signatures;
    QHash<QString, QDateTime> m_derniersComplets;
    std::function<QDateTime()> m_horloge;
    std::optional<QDateTime> m_sansReponseDepuis;
};
