/*
 * Runs CacheStore against real files in a temporary folder to check how tables are keyed, kept
 * apart per server and user, and synchronised while the session changes. Before each test, init
 * logs out and builds a new store, so a test must call connecter before it can expect a file. The
 * store finds the session by itself in process-wide settings, which is why the helpers change
 * those settings instead of passing a user along. Asynchronous calls are run to their end by
 * essai::attendre, whose result carries a value or an error.
 */
#include "CacheStore.h"

#include "APIError.h"
#include "Attente.h"
#include "EnvironnementEssai.h"
#include "Reglages.h"
#include "UtilisateurSession.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Liste
{
    QString horodatage;
    QStringList lignes;

    bool operator==(const Liste &) const = default;

    QJsonObject versJson() const
    {
        return {{QStringLiteral("horodatage"), horodatage},
                {QStringLiteral("lignes"), QJsonValue::fromVariant(lignes)}};
    }
    // Refuses a value whose horodatage is not a string, which covers non-objects too since
    // toObject turns them into an empty object. A missing lignes is accepted and gives an empty
    // list.
    static std::optional<Liste> depuisJSON(const QJsonValue &json)
    {
        const QJsonObject o = json.toObject();
        if (!o.value(QStringLiteral("horodatage")).isString())
            return std::nullopt;
        return Liste{o.value(QStringLiteral("horodatage")).toString(),
                     o.value(QStringLiteral("lignes")).toVariant().toStringList()};
    }
};

const QString nom = QStringLiteral("liste-devis");

void connecter(const QString &serveur, qint64 id)
{
    Reglages::ecrire(QStringLiteral("tl_serveur"), serveur);
    UtilisateurSession u;
    u.id = id;
    u.societe = {1, QStringLiteral("Société")};
    UtilisateurSession::enregistrer(u);
}

void deconnecter()
{
    UtilisateurSession::enregistrer(std::nullopt);
}

} // namespace

class tst_CacheStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_racine;
    std::unique_ptr<CacheStore> m_store;

    // The fixture does not create this subfolder itself, so its absence in sansSession proves that
    // nothing was written.
    QString dossier() const { return m_racine->path() + QStringLiteral("/Tables"); }
    QStringList fichiers() const { return QDir(dossier()).entryList(QDir::Files); }
    // A failed read and a table that was not found both come back as nullopt, so a test comparing
    // with nullopt does not tell them apart.
    std::optional<Liste> lire()
    {
        auto r = essai::attendre(m_store->lire<Liste>(nom));
        return r.valeur ? *r.valeur : std::nullopt;
    }
    // QVERIFY returns from this helper alone: a failed write is recorded, but the calling test
    // goes on.
    void ecrire(const Liste &l) { QVERIFY(essai::attendre(m_store->ecrire(l, nom)).reussi()); }

private Q_SLOTS:
    void init()
    {
        deconnecter();
        m_racine = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<CacheStore>(dossier());
    }

    void dossierDeDonnees()
    {
        QVERIFY(CacheStore::dossierParDefaut().endsWith(QStringLiteral("/Tavorel/Tables")));
        QCOMPARE(CacheStore::shared().tables().dossier(), CacheStore::dossierParDefaut());
    }

    void cleHacheeDeLaPortee()
    {
        const QString cle = CacheStore::cle(nom, QStringLiteral("https://a.example/app/\n7"));
        // The exact digest is fixed here, so a change in how name and scope are combined fails
        // even if the result still has 64 hexadecimal digits.
        QCOMPARE(cle, QStringLiteral(
                          "904e329412c591beeeb92ce1a342ca309e1615beb866fc2d3d4cedbb8aa18d6d"));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(cle).hasMatch());
    }

    void porteeDeLaSession()
    {
        QCOMPARE(CacheStore::portee(), std::nullopt);
        connecter(QStringLiteral("a.example"), 7);
        // The bare host a.example becomes a full address, followed by a line break and the user
        // id.
        QCOMPARE(CacheStore::portee(), QStringLiteral("https://a.example/app/\n7"));
    }

    void chaqueSessionASesTables()
    {
        connecter(QStringLiteral("a.example"), 7);
        ecrire(Liste{QStringLiteral("20240307143005"), {QStringLiteral("de 7")}});
        connecter(QStringLiteral("a.example"), 8);
        // Same server with another user, then same user id with another server: neither sees the
        // existing tables. Two files remain because the third session only read.
        QCOMPARE(lire(), std::nullopt);
        ecrire(Liste{QStringLiteral("20240307143005"), {QStringLiteral("de 8")}});
        connecter(QStringLiteral("b.example"), 7);
        QCOMPARE(lire(), std::nullopt);
        QCOMPARE(fichiers().size(), 2);

        // Logout empties the memory side only: the first user finds his file again.
        m_store->tables().reinitialiser();
        connecter(QStringLiteral("a.example"), 7);
        QCOMPARE(lire()->lignes, QStringList{QStringLiteral("de 7")});
    }

    void sansSession()
    {
        // Without a session the write still reports success but leaves no trace on disk, whereas
        // synchroniser below fails with an error.
        ecrire(Liste{QStringLiteral("20240307143005"), {}});
        QVERIFY(!QFileInfo::exists(dossier()));
        QCOMPARE(lire(), std::nullopt);
        const auto r = essai::attendre(m_store->synchroniser<Liste>(
            nom, true, [](std::optional<Liste>, std::optional<QString>) -> QCoro::Task<Liste> {
                co_return Liste{};
            }));
        QVERIFY(r.erreur<APIError>());
        QCOMPARE(r.erreur<APIError>()->cas(), APIError::Cas::sessionExpired);
    }

    void synchronisation()
    {
        connecter(QStringLiteral("a.example"), 7);
        ecrire(Liste{QStringLiteral("20240307143005"), {QStringLiteral("un")}});
        std::optional<QString> curseurRecu;
        const auto r = essai::attendre(
            m_store->synchroniser<Liste>(nom, false,
                                         [&](std::optional<Liste> precedent,
                                             std::optional<QString> curseur) -> QCoro::Task<Liste> {
                                             curseurRecu = curseur;
                                             // precedent holds a value here because the table was
                                             // written just above; its horodatage is what arrives
                                             // as the cursor.
                                             Liste l = *precedent;
                                             l.horodatage = QStringLiteral("20240308090000");
                                             l.lignes.append(QStringLiteral("deux"));
                                             co_return l;
                                         }));
        QVERIFY(r.reussi());
        QCOMPARE(curseurRecu, QStringLiteral("20240307143005"));
        QCOMPARE(lire(), (Liste{QStringLiteral("20240308090000"),
                                {QStringLiteral("un"), QStringLiteral("deux")}}));
    }

    void changementDeSessionPendantUnChargement_data()
    {
        QTest::addColumn<bool>("autreUtilisateur");
        QTest::newRow("déconnexion") << false;
        QTest::newRow("autre utilisateur") << true;
    }
    void changementDeSessionPendantUnChargement()
    {
        QFETCH(bool, autreUtilisateur);
        connecter(QStringLiteral("a.example"), 7);
        // Holds the loader suspended until finish is called, which leaves time to change the
        // session in the middle of a load.
        QPromise<void> porte;
        porte.start();
        bool appelee = false;
        auto tache = m_store->synchroniser<Liste>(
            nom, true, [&](std::optional<Liste>, std::optional<QString>) -> QCoro::Task<Liste> {
                appelee = true;
                const QFuture<void> ouverte = porte.future();
                co_await ouverte;
                co_return Liste{QStringLiteral("20240307143005"), {QStringLiteral("de 7")}};
            });
        // Runs the event loop until the loader has really started; changing the session earlier
        // would test another case.
        QTRY_VERIFY(appelee);
        if (autreUtilisateur)
            connecter(QStringLiteral("a.example"), 8);
        else
            deconnecter();
        porte.finish();
        QVERIFY(essai::attendre(std::move(tache)).erreur<Annulation>());
        QCOMPARE(fichiers(), QStringList());
        // Returning to user 7 shows that the late result was dropped for the user who asked for it
        // too, not just for the one who came next.
        connecter(QStringLiteral("a.example"), 7);
        QCOMPARE(lire(), std::nullopt);
    }
};

TAVOREL_ESSAI_MAIN(tst_CacheStore)
#include "tst_CacheStore.moc"
