#pragma once

#include "Contact.h"
#include "FormatMonnaie.h"
#include "LigneBrute.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class BoutonsListe;
class EditeurTarifAchat;
class OrigineFiche;
class QMenu;
class QTableWidget;

// The supplier purchase prices of a product ("Produits Achats" rows): a table with add and
// delete buttons, a context menu, and the editor sheet for a new or an existing price. Saves
// and deletions go to the generic record save under the product window's origin; after each the
// caller's reload runs and hands back the new rows. Once the session has left the origin nothing
// is sent, the editor keeps its values and says why, and the ticked rows are let go. Main thread.
class TarifsAchats : public QWidget
{
    Q_OBJECT

public:
    // What opens the editor: the row's code ("" for a new price), the initial texts of its
    // columns and its supplier's name; for a new price, the product and the order it takes,
    // those of the product shown when the editor opened, whatever it shows at the save.
    struct Edition
    {
        QUuid id;
        QString code;
        QMap<QString, QString> valeurs;
        QString fournisseur;
        qint64 produit = 0;
        qint64 ordre = 0;
    };

    static const QStringList colonnesEdition;

    // `origine`: the product window's (not owned; without one nothing is sent).
    TarifsAchats(OrigineFiche *origine, FormatMonnaie monnaie,
                 std::function<QCoro::Task<>()> recharger, QWidget *parent = nullptr);

    void definirLignes(const QList<LigneBrute> &lignes);
    void definirProduit(qint64 produit);
    void definirContacts(QList<Contact> contacts) { m_contacts = std::move(contacts); }
    const QList<LigneBrute> &lignes() const { return m_lignes; }
    qint64 produit() const { return m_produit; }

    // The initial texts of a row's edited columns: texts as shown, amounts as money numbers
    // ("" for zero).
    static QMap<QString, QString> valeursInitiales(const LigneBrute &ligne, const FormatMonnaie &monnaie);
    // 1 + the largest "Ordre" of the rows (a missing or non-numeric one counts 0).
    static qint64 prochainOrdre(const QList<LigneBrute> &lignes);

    // Opens the editor for a new price; refused while the product has no id, which would make
    // a row belonging to no product.
    void nouveau();
    // Opens the editor for the one row of `ids`; a row the server gave no code cannot be saved.
    void modifier(const QSet<qint64> &ids);
    QCoro::Task<> supprimer(QSet<qint64> ids);
    // Saves an edition's values; the error text, none when saved (the rows then reloaded).
    QCoro::Task<std::optional<QString>> enregistrer(Edition edition, QMap<QString, QString> valeurs);
    static QCoro::Task<std::optional<QString>>
    enregistrerPour(QPointer<TarifsAchats> moi, Edition edition, QMap<QString, QString> valeurs);

    QSet<qint64> selection() const;
    const std::optional<Edition> &edition() const { return m_edition; }
    EditeurTarifAchat *editeur() const;
    QTableWidget *table() const { return m_table; }
    BoutonsListe *boutons() const { return m_boutons; }
    // The context menu for the rows `ids` (the caller shows and deletes it).
    QMenu *menuContextuel(const QSet<qint64> &ids);

private:
    void actualiser();
    void ouvrirEditeur(Edition edition);
    QCoro::Task<> alerteSansCode();
    // Why nothing may be sent now (the origin's refusal, shown by the window); none to go on.
    std::optional<QString> refus();

    QPointer<OrigineFiche> m_origine;
    qint64 m_produit = 0;
    FormatMonnaie m_monnaie;
    std::function<QCoro::Task<>()> m_recharger;
    QList<LigneBrute> m_lignes;
    QList<Contact> m_contacts;
    std::optional<Edition> m_edition;
    QPointer<EditeurTarifAchat> m_editeur;
    BoutonsListe *m_boutons = nullptr;
    QTableWidget *m_table = nullptr;
};
