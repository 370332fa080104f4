#pragma once

#include "DonneesEtat.h"
#include "DonneesModele.h"
#include "EtatSpec.h"
#include "ModeleDoc.h"
#include "Origine.h"
#include "Popups.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The print templates of the company and the company's data for them. One shared instance on
// the main thread. What it holds belongs to one server, company and session: a list or company
// data loaded under another login, another server or an earlier session is never shown, and of
// two loads the one started last is the one kept.
class ModeleService : public QObject
{
    Q_OBJECT

public:
    // Why company data are asked: a print needs them whole, the template editor does with what
    // it gets.
    enum class Usage { impression, edition };

    static ModeleService &shared();

    // The list of societeChargee(), own defaults first, then the shared defaults, then the rest.
    const QList<ModeleDoc> &modeles() const;
    // The company whose list is held for the current session; 0 when none.
    qint64 societeChargee() const;
    // "Modèles non lus : " and the reason of the last failed load; none after a success.
    const std::optional<QString> &erreurChargement() const { return m_erreurChargement; }

    // Loads the company's list, unless the number is below 1 or, without `forcer`, that
    // company's list is held already. Never throws: a failure is kept in erreurChargement().
    QCoro::Task<> charger(qint64 societe, bool forcer);
    // The same for a record window: the origin's company, and nothing sent once the session has
    // left that origin (APIError::origineQuittee), the second attempt after a failure checked
    // like the first.
    QCoro::Task<> charger(Origine origine, bool forcer);
    // Saves (creates or replaces by id) and takes the list the server answers. Throws APIError.
    // The writes exist only under an origin.
    QCoro::Task<> enregistrer(Origine origine, ModeleDoc modele);
    // Deletes by id and takes the list the server answers. Throws APIError.
    QCoro::Task<> supprimer(Origine origine, QString id);

    // The first default template of a table, the company's own before the shared ones.
    std::optional<ModeleDoc> modeleParDefaut(const QString &table) const;
    // A copy of the table's default template to start from, else its standard template.
    ModeleDoc nouveauModele(const QString &table) const;
    // The names of the table's templates, in list order.
    QStringList modelesDeTable(const QString &table) const;
    // The default print choice of a table: "🎨 " and its first template, else "📄 " and the
    // first print model of its popups; none when both are missing.
    std::optional<QString> titreParDefaut(const QString &table, const Popups &popups) const;

    // The company's name, fields, information lines and logo as "S:" values, asked once per
    // company and session. For a print a failure throws its APIError (a document without the
    // company's legal mentions must not go out); for the editor it gives empty data. Nothing
    // is kept after a failure.
    QCoro::Task<DonneesModele> donneesSociete(qint64 societe, Usage usage);
    // The company data a reply of the action "logo" gives; none when it is not such a reply.
    static std::optional<DonneesModele> donneesSocieteDepuisJSON(const QJsonValue &json);

    // What a template prints of one record: the company data, the fields its placeholders name,
    // the VAT and payment texts it uses and the rows of each lines block (serial numbers added
    // to invoice lines). Requests go one after the other; the first failure throws its APIError
    // and nothing partial is returned.
    QCoro::Task<DonneesModele> donnees(qint64 societe, ModeleDoc modele, qint64 id);
    // Under a record window's origin: refused before anything leaves once the session is
    // elsewhere, and the result dropped (the refusal thrown) when it moved meanwhile.
    QCoro::Task<DonneesModele> donnees(Origine origine, ModeleDoc modele, qint64 id);
    QCoro::Task<DonneesModele> donneesSociete(Origine origine, Usage usage);
    QCoro::Task<QList<QPair<qint64, QString>>> fichesApercu(Origine origine, QString table);

    // A report query that survives fields the server does not have: columns through a link the
    // table lacks are left out before sending, and a field the server reports unknown drops the
    // columns using it, then the query goes again. Filters and sorts keep their columns.
    struct LignesBloc
    {
        DonneesEtat donnees;
        QList<QStringList> chemins; // the paths of the columns answered, in value order
    };
    QCoro::Task<LignesBloc> lignesBloc(qint64 societe, EtatSpec etat,
                                       std::optional<QList<qint64>> ids, int limite);
    // "T:Détail TVA", "T:Ecotaxe" and the numbered "T:Taux", "T:HT", "T:TVA" of a document's
    // lines summed by VAT rate.
    QCoro::Task<QMap<QString, QString>> lignesTVA(qint64 societe, QString table,
                                                  QString tableLignes, QString cleParent,
                                                  qint64 id);
    // The numbered "T:…R" texts of an invoice's first twelve payments, by date.
    QCoro::Task<QMap<QString, QString>> lignesReglements(qint64 societe, qint64 facture);
    // Recent records of a table to preview a template on: (id, label) pairs, at most 60; one
    // payment per bank deposit, one contact per name. Never throws: a failure gives none.
    QCoro::Task<QList<QPair<qint64, QString>>> fichesApercu(qint64 societe, QString table);

    // The fields the client knows for a server table (empty when it knows none): lets
    // lignesBloc leave out paths the table cannot answer. Set once by the application.
    void setChampsConnus(std::function<QStringList(const QString &table)> champs)
    {
        m_champsConnus = std::move(champs);
    }

    // The display order of a received list.
    static QList<ModeleDoc> ordonner(const QList<ModeleDoc> &modeles);

Q_SIGNALS:
    void modelesChange();
    void erreurChargementChange();

private:
    // The server (its key), the company and the session generation something was loaded for.
    struct Cle
    {
        QString serveur;
        qint64 societe = 0;
        quint64 generation = 0;
        bool operator==(const Cle &) const = default;
    };
    friend size_t qHash(const Cle &c, size_t graine) { return qHashMulti(graine, c.serveur, c.societe, c.generation); }

    ModeleService() = default;
    QCoro::Task<> chargerSous(std::optional<Origine> origine, qint64 societe, bool forcer);
    QCoro::Task<> enregistrerSous(Origine origine, qint64 societe, ModeleDoc modele);
    QCoro::Task<> supprimerSous(Origine origine, qint64 societe, QString id);
    static Cle cle(qint64 societe);
    bool listeCourante() const;
    void setErreur(const std::optional<QString> &erreur);
    void installer(const Cle &cle, const QList<ModeleDoc> &modeles);

    QList<ModeleDoc> m_modeles;
    std::optional<Cle> m_cleListe;
    quint64 m_dernierChargement = 0;
    std::optional<QString> m_erreurChargement;
    QHash<Cle, DonneesModele> m_societes;
    std::function<QStringList(const QString &)> m_champsConnus;
};
