#pragma once

#include "ConversationsIA.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>

class EtatAssistant;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

// The assistant's question area: the provider of a new conversation, the documents attached to
// the next question with the tiles that add a file or a link, the question field with its send
// button, and the notice naming who processes the question. The attachments are held here, in
// memory only; a failed reading shows on the window's red line.
class BarreQuestionIA : public QWidget
{
    Q_OBJECT

public:
    explicit BarreQuestionIA(EtatAssistant &etat, QWidget *parent = nullptr);

    QPlainTextEdit &champ() { return *m_champ; }
    QPushButton &boutonEnvoyer() { return *m_envoyer; }
    const QList<ia::Fichier> &fichiers() const { return m_fichiers; }

    // The trimmed text and the attachments, when no question runs and there is something to send.
    void envoyerSaisie();

    // Reads one address (web or path) and attaches it, or shows why it could not be read.
    QCoro::Task<> ajouterFichier(QString adresse);
    // Reads the chosen files one after the other.
    QCoro::Task<> ajouterFichiers(QStringList chemins);
    void retirerFichier(const QUuid &id);
    void viderFichiers();
    // The open panel and the link alert; each reads what was chosen without being waited for.
    QDialog *choisirFichiers();
    QDialog *demanderLien();

    // Files dragged over the window or dropped on it (the page included). Refused while
    // `depotPermis` says no (another user's session shown).
    bool accepteDepot(const QMimeData *donnees) const;
    bool deposer(const QMimeData *donnees);
    void setSurvol(bool survol);
    std::function<bool()> depotPermis;

    void setCodexDisponible(bool disponible);
    void actualiser();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void reconstruireVignettes();
    QWidget *vignette(const ia::Fichier &fichier);
    QToolButton *tuile(const QString &symbole, const QString &texte, bool large);

    EtatAssistant &m_etat;
    QList<ia::Fichier> m_fichiers;
    bool m_survol = false;
    QWidget *m_choix = nullptr;
    QComboBox *m_fournisseur = nullptr;
    QScrollArea *m_defilement = nullptr;
    QWidget *m_rangee = nullptr;
    QHBoxLayout *m_pieces = nullptr;
    QToolButton *m_ajout = nullptr;
    QToolButton *m_lien = nullptr;
    QPlainTextEdit *m_champ = nullptr;
    QPushButton *m_envoyer = nullptr;
    QLabel *m_mention = nullptr;
};
