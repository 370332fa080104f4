#pragma once

#include "produits/TarifsAchats.h"

#include <QDialog>
#include <QHash>
#include <QMap>

#include <QCoroTask>

class ChoixClient;
class QLabel;
class QLineEdit;
class QPushButton;

// The sheet that edits one supplier price: the supplier picked in the directory, the supplier's
// reference, the prices and the pack. A new price sends every field the user filled; an
// existing one only the fields that changed, as typed.
class EditeurTarifAchat : public QDialog
{
    Q_OBJECT

public:
    using Enregistrer = std::function<QCoro::Task<std::optional<QString>>(QMap<QString, QString>)>;

    EditeurTarifAchat(TarifsAchats::Edition edition, const QList<Contact> &contacts, Enregistrer enregistrer,
                      QWidget *parent = nullptr);

    // What a save sends for these values.
    static QMap<QString, QString> valeursAEnvoyer(const TarifsAchats::Edition &edition,
                                                  const QMap<QString, QString> &v);

    QCoro::Task<> enregistrerValeurs();

    const QMap<QString, QString> &valeurs() const { return m_v; }
    QLineEdit *champ(const QString &colonne) const { return m_champs.value(colonne); }
    ChoixClient *choixFournisseur() const { return m_fournisseur; }
    QPushButton *boutonEnregistrer() const { return m_enregistrer; }
    QLabel *ligneErreur() const { return m_erreur; }

private:
    void actualiser();

    TarifsAchats::Edition m_edition;
    Enregistrer m_enregistrerAction;
    QMap<QString, QString> m_v;
    bool m_occupe = false;
    QHash<QString, QLineEdit *> m_champs;
    ChoixClient *m_fournisseur = nullptr;
    QLabel *m_erreur = nullptr;
    QPushButton *m_enregistrer = nullptr;
};
