#pragma once

#include "ConversationsIA.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <functional>

class AuthViewModel;
class BarreQuestionIA;
class BarreDemandes;
class QFrame;
class QMessageBox;
class EtatAssistant;
class PageIA;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// The window "Assistant IA": the conversation page over the question area. Its state lives in
// EtatAssistant; the window shows it and hands the user's actions to it.
class AssistantWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AssistantWindow(AuthViewModel &auth, QWidget *parent = nullptr);
    ~AssistantWindow() override;

    EtatAssistant &etat() { return *m_etat; }
    PageIA &page() { return *m_page; }
    QPlainTextEdit &champQuestion();
    BarreQuestionIA &barreQuestion() { return *m_question; }
    std::optional<QString> pdfPartage() const { return m_pdfPartage; }
    // Where "Enregistrer sous…" writes, asked to the user when empty.
    QString cheminEnregistrement;

    // The question bar's send: the trimmed text, when no operation runs and there is something
    // to send.
    void envoyerSaisie();

    // The requests side bar, shown while the preference "ia.barreDemandes" holds (true when
    // never written).
    BarreDemandes &barreDemandes() { return *m_barre; }
    // A click on a side-bar row: an own conversation is opened, another user's session read.
    void choisirLigne(const ia::Conversation &conversation, bool surlignee);
    // Sends the request again in a new own conversation, after asking when documents of it can
    // no longer be read.
    void rejouer(const QUuid &echange);
    // Removes the own request and its answer from the conversations, once the user agrees.
    void supprimer(const QUuid &echange);
    // A page link: "rejouer" or "supprimer" with the exchange's id; other verbs do nothing.
    void actionLien(const QString &verbe, const QUuid &echange);

protected:
    // Files dropped on the window or on its page go to the question bar.
    bool eventFilter(QObject *objet, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Files are dragged over the main column: its frame and the question area's drop tile.
    void setSurvol(bool survol);
    void actualiser();
    void actualiserLignes();
    QWidget *ligneConfirmation(const QString &id, const QString &texte);
    void demanderAnnulation(const QString &id, const QString &texte);
    // Prepares the PDF of the last exchange shown once it has an answer.
    void actualiserPartage();
    void enregistrerPartageSous();

    AuthViewModel &m_auth;
    EtatAssistant *m_etat = nullptr;
    PageIA *m_page = nullptr;
    // What the page was last built from.
    struct ContenuPage
    {
        QList<ia::Echange> echanges;
        bool lectureSeule = false;
        std::optional<QString> attente;
        bool operator==(const ContenuPage &) const = default;
    };
    std::optional<ContenuPage> m_contenuPage;
    QLabel *m_erreur = nullptr;
    BarreQuestionIA *m_question = nullptr;
    QToolButton *m_nouvelle = nullptr;
    QWidget *m_lignes = nullptr;
    // What was typed beside each confirmation, by its id.
    QHash<QString, QString> m_saisiesOui;
    QString m_empreinteLignes;
    QToolButton *m_partager = nullptr;
    std::optional<QString> m_pdfPartage;
    QString m_empreintePartage;
    QWidget *m_zoneQuestion = nullptr;
    QWidget *m_colonne = nullptr;
    QWidget *m_cadreDepot = nullptr;
    QFrame *m_separateur = nullptr;
    BarreDemandes *m_barre = nullptr;
    QToolButton *m_demandes = nullptr;
    void montrerBarre(bool visible);
    // A two-button alert; `suite` runs when the first one is chosen.
    QMessageBox *alerte(const QString &message, const QString &informations, const QString &accepter,
                        std::function<void()> suite);
};
