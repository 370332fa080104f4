#pragma once

#include "LigneBrute.h"
#include "commun/TacheCle.h"
#include "repertoire/SousListeReponse.h"

#include <QMap>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class BoutonsListe;
class QLabel;
class QTableWidget;

// One list of a contact record (its addresses, agenda, subscriptions, commissions, documents,
// payments) under a kind code: a titled table whose columns depend on the kind, loaded from the
// server or from rows the window already holds, with the kind's own actions.
class SousListeView : public QWidget
{
    Q_OBJECT

public:
    enum class Alignement { debut, centre, fin };
    struct Colonne
    {
        QString titre;
        QString genre; // "texte", "centre", "date", "duree", "monnaie", "case", "commentaire",
                       // "adresse", "titre", "reference", "solde"
        QStringList cles;
        int largeur = 0; // 0: flexible
    };

    static inline const QStringList sousListesDocuments{
        QStringLiteral("devis"),    QStringLiteral("commandes"), QStringLiteral("livraisons"),
        QStringLiteral("factures"), QStringLiteral("achats"),    QStringLiteral("reglements")};

    SousListeView(qint64 societe, qint64 contactId, QString quoi, QString titre,
                  std::optional<SousListeReponse> prechargee = std::nullopt,
                  QWidget *parent = nullptr);

    QCoro::Task<> charger();

    // The display text of a column of a row ("" when the row has none).
    static QString cellule(const LigneBrute &ligne, const QString &cle);
    static QList<Colonne> colonnes(const QString &quoi);
    // The text a cell of `colonne` shows for `ligne`.
    QString texteCellule(const LigneBrute &ligne, const Colonne &colonne) const;
    static QString montant(double valeur);

    const QList<LigneBrute> &lignes() const { return m_lignes; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    QTableWidget *table() const { return m_table; }
    BoutonsListe *boutons() const { return m_boutons; }

Q_SIGNALS:
    void charge();

private:
    void installer(const SousListeReponse &reponse);
    void afficher();
    void ajouter();
    void ouvrir(int rang);

    qint64 m_societe;
    qint64 m_contactId;
    QString m_quoi;
    QString m_titre;
    std::optional<SousListeReponse> m_prechargee;
    QList<LigneBrute> m_lignes;
    QMap<qint64, QString> m_titres;
    std::optional<QString> m_erreur;
    bool m_chargement = false;
    TacheCle m_tache;

    QLabel *m_compte = nullptr;
    QLabel *m_surimpression = nullptr;
    QTableWidget *m_table = nullptr;
    BoutonsListe *m_boutons = nullptr;
};
