#pragma once

#include "FormatMonnaie.h"
#include "LigneBrute.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QListView;
class SuggestionsProduits;
class ModeleSuggestions;

// The pop-up list of product suggestions hanging below a product field: a header ("Réf.",
// "Désignation", "Tarif HT", "Stock") over one row per proposal. It never takes the focus: the
// keys stay in the field, whose event filter it installs (Down, Up, Return; Escape goes through
// the close guard's slot). It shows while the suggestions are open.
class ListeSuggestionsProduits : public QWidget
{
    Q_OBJECT

public:
    // The two keyboards of the callers. The product picker reopens a closed list on Down; the
    // line editor acts only while the list is open and no Ctrl, Alt or Meta is held, and also
    // takes the keypad Enter.
    enum class Clavier
    {
        choixProduit,
        ligneDocument,
    };

    ListeSuggestionsProduits(SuggestionsProduits *suggestions, FormatMonnaie monnaie,
                             std::function<void(const LigneBrute &)> valider, QWidget *champ,
                             Clavier clavier = Clavier::choixProduit);
    ~ListeSuggestionsProduits() override;

    // What the picker does on Down while the list is closed: filter again with the field's text.
    std::function<void()> rouvrir;
    // The pause between the field losing the focus and the list closing (0.2 s unless set), so
    // that a click on a proposal still chooses it; tests hand in their own clock.
    std::function<QCoro::Task<>()> pauseFermeture;

    static int hauteurPour(int propositions);
    // Chooses a row as a click or Return does: closes the list, forgets it, hands the row over.
    void choisir(LigneBrute ligne);

    QListView *vue() const { return m_vue; }

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void suivreOuverture(bool ouvert);
    // Closes the list once the pause has passed, unless the field has the focus again.
    QCoro::Task<> fermerApresPause();
    bool touche(int touche, Qt::KeyboardModifiers modificateurs);

    QPointer<SuggestionsProduits> m_suggestions;
    std::function<void(const LigneBrute &)> m_valider;
    QPointer<QWidget> m_champ;
    Clavier m_clavier;
    QListView *m_vue = nullptr;
    ModeleSuggestions *m_modele = nullptr;
};
