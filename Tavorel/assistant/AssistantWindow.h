#pragma once

#include <QHash>
#include <QWidget>

class AuthViewModel;
class BarreQuestionIA;
class EtatAssistant;
class PageIA;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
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
    BarreQuestionIA &barre() { return *m_barre; }
    std::optional<QString> pdfPartage() const { return m_pdfPartage; }
    // Where "Enregistrer sous…" writes, asked to the user when empty.
    QString cheminEnregistrement;

    // The question bar's send: the trimmed text, when no operation runs and there is something
    // to send.
    void envoyerSaisie();

protected:
    // Files dropped on the window or on its page go to the question bar.
    bool eventFilter(QObject *objet, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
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
    QLabel *m_erreur = nullptr;
    BarreQuestionIA *m_barre = nullptr;
    QToolButton *m_nouvelle = nullptr;
    QWidget *m_lignes = nullptr;
    // What was typed beside each confirmation, by its id.
    QHash<QString, QString> m_saisiesOui;
    QString m_empreinteLignes;
    QToolButton *m_partager = nullptr;
    std::optional<QString> m_pdfPartage;
    QString m_empreintePartage;
};
