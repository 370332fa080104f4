#pragma once

#include "LigneBrute.h"
#include "ModeleVente.h"

#include <QObject>

#include <QCoroTask>

#include <functional>
#include <optional>

// The quick add of a product above the lines of an order or an invoice, without widgets: a
// product chosen by its reference goes at once as a new last line, a serialised one waits for
// its serial number. Main thread only.
class AjoutRapide : public QObject
{
    Q_OBJECT

public:
    struct Environnement
    {
        // The document record (its "Id"); none while it is not loaded.
        std::function<std::optional<LigneBrute>()> document;
        std::function<qint64()> societe;
        // Reloads the document's lines after an add.
        std::function<QCoro::Task<>()> recharger;
    };

    AjoutRapide(ModeleVente modele, Environnement environnement, QObject *parent = nullptr);

    QString reference;
    QString serie;
    const std::optional<LigneBrute> &produitEnAttente() const { return m_enAttente; }
    bool ajoutEnCours() const { return m_ajoutEnCours; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    // Grows after each add: the reference field takes the focus again.
    int focusReference() const { return m_focusReference; }

    // A product chosen in the reference field: a serialised one waits for its number; any
    // other goes at once, and a product still waiting from before is dropped with its number.
    void choisir(const LigneBrute &produit);
    // The serial number field submitted: the waiting product goes, even with an empty number.
    void validerSerie();
    QCoro::Task<> ajouter(LigneBrute produit);

    static bool serialise(const LigneBrute &produit);

Q_SIGNALS:
    void change();
    // The serial number field should take the focus.
    void saisirSerie();

private:
    ModeleVente m_modele;
    Environnement m_env;
    std::optional<LigneBrute> m_enAttente;
    bool m_ajoutEnCours = false;
    std::optional<QString> m_erreur;
    int m_focusReference = 0;
};
