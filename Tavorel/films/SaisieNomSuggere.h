#pragma once

#include "Origine.h"

#include <QCoroTask>
#include <QLineEdit>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QListWidget;

// The entry line of a film's actors or actresses: from the second letter it proposes the names
// already entered in that column of the company's films, picked with the arrows and Return or
// with a click; Return with nothing highlighted adds the text as typed. The list below never
// takes the focus; a key the field does not handle goes on to the window.
class SaisieNomSuggere : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr qsizetype limite = 12;
    // The pause after a keystroke before looking; tests replace it.
    using Attente = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    SaisieNomSuggere(QString champ, std::function<Origine()> origine, QWidget *parent = nullptr);
    ~SaisieNomSuggere() override;

    void definirAttente(Attente attente) { m_attente = std::move(attente); }

    const QStringList &suggestions() const { return m_suggestions; }
    std::optional<int> choisie() const { return m_choisie; }
    QListWidget *liste() const { return m_liste; }
    bool listeVisible() const;

    // Return: takes the highlighted name, if any, then asks to add.
    void valider();
    // The arrows: +1 down, -1 up; false when there is nothing to move through.
    bool deplacer(int sens);
    // Escape: false when no list is shown.
    bool fermerListe();
    // A click on a proposed name.
    void prendre(const QString &nom);
    // The search for the text now (after the pause); run at every change of the text.
    QCoro::Task<> chercher();

Q_SIGNALS:
    void texteModifie(const QString &texte);
    void ajouter();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void definirSuggestions(QStringList suggestions);
    void actualiserListe();
    void ecrire(QString texte);

    QString m_champ;
    std::function<Origine()> m_origine;
    Attente m_attente;
    QStringList m_suggestions;
    std::optional<int> m_choisie;
    QString m_choisi;
    quint64 m_recherche = 0;
    QWidget *m_popup;
    QListWidget *m_liste;
};
