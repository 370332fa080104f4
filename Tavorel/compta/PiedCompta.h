#pragma once

#include "TableLignes.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class AuthViewModel;
class GestionState;
class QCheckBox;
class QLabel;

// The footer of the accounting entry list: the three flags of the accounting filter, the name
// of the account searched and the balance (credit minus debit) of the entries listed.
class PiedCompta : public QWidget
{
    Q_OBJECT

public:
    PiedCompta(GestionState &gestion, const AuthViewModel *auth, QWidget *parent = nullptr);

    // The entries listed (row numbers of `table`) and the searched account's label.
    void definir(const TableLignes &table, const std::vector<qsizetype> &lignes,
                 const QString &libelleCompte);

    // Credit minus debit over the rows, to the cent; a missing or non-number cell counts 0.
    static double solde(const TableLignes &table, const std::vector<qsizetype> &lignes);

    QString texteCompte() const;
    QString texteSolde() const;

private:
    void actualiserFiltres();

    GestionState &m_gestion;
    QPointer<const AuthViewModel> m_auth;
    QCheckBox *m_previsionnel = nullptr;
    QCheckBox *m_nonLettrees = nullptr;
    QCheckBox *m_transferees = nullptr;
    QLabel *m_compte = nullptr;
    QLabel *m_solde = nullptr;
    QString m_libelle;
};
