#include "AssistantWindow.h"

#include "ConversationHTML.h"
#include "EtatAssistant.h"
#include "PageIA.h"
#include "session/AuthViewModel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AssistantWindow::AssistantWindow(AuthViewModel &auth, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_etat(new EtatAssistant(auth, {}, this))
{
    setMinimumSize(640, 480);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *barre = new QHBoxLayout;
    barre->setContentsMargins(12, 6, 12, 6);
    barre->addStretch();
    m_nouvelle = new QToolButton(this);
    m_nouvelle->setText(u"Nouvelle conversation"_s);
    m_nouvelle->setToolTip(u"Nouvelle conversation"_s);
    barre->addWidget(m_nouvelle);
    colonne->addLayout(barre);

    m_page = new PageIA(this);
    colonne->addWidget(m_page, 1);

    m_erreur = new QLabel(this);
    m_erreur->setWordWrap(true);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_erreur->setStyleSheet(u"color: red;"_s);
    m_erreur->setContentsMargins(12, 6, 12, 0);
    colonne->addWidget(m_erreur);

    auto *zone = new QWidget(this);
    zone->setAutoFillBackground(true);
    auto *question = new QVBoxLayout(zone);
    question->setContentsMargins(20, 16, 20, 16);
    question->setSpacing(14);
    m_fournisseur = new QComboBox(zone);
    m_fournisseur->addItem(u"Claude"_s);
    question->addWidget(m_fournisseur, 0, Qt::AlignLeft);
    auto *ligne = new QHBoxLayout;
    m_question = new QPlainTextEdit(zone);
    m_question->setPlaceholderText(u"Votre question…"_s);
    m_question->setMaximumHeight(90);
    m_question->installEventFilter(this);
    ligne->addWidget(m_question, 1);
    m_envoyer = new QPushButton(u"Envoyer"_s, zone);
    ligne->addWidget(m_envoyer, 0, Qt::AlignBottom);
    question->addLayout(ligne);
    colonne->addWidget(zone);

    connect(m_envoyer, &QPushButton::clicked, this, &AssistantWindow::envoyerSaisie);
    connect(m_question, &QPlainTextEdit::textChanged, this, [this] {
        m_envoyer->setEnabled(!m_etat->enCours() && !m_question->toPlainText().trimmed().isEmpty());
    });
    connect(m_fournisseur, &QComboBox::currentTextChanged, m_etat, &EtatAssistant::setModele);
    connect(m_nouvelle, &QToolButton::clicked, m_etat, &EtatAssistant::nouvelleConversation);
    connect(m_etat, &EtatAssistant::change, this, &AssistantWindow::actualiser);
    connect(&auth, &AuthViewModel::societeChange, this, &AssistantWindow::actualiser);
    auto *echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(echap, &QShortcut::activated, this, &QWidget::close);
    m_question->setFocus();
    actualiser();
}

AssistantWindow::~AssistantWindow() = default;

void AssistantWindow::envoyerSaisie()
{
    const QString texte = m_question->toPlainText().trimmed();
    if (m_etat->enCours() || texte.isEmpty())
        return;
    m_question->clear();
    (void)m_etat->envoyer(texte, {});
}

bool AssistantWindow::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_question && event->type() == QEvent::KeyPress) {
        const auto *touche = static_cast<QKeyEvent *>(event);
        const bool retour = touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter;
        if (retour && !(touche->modifiers() & Qt::ShiftModifier)) {
            envoyerSaisie();
            return true;
        }
    }
    return QWidget::eventFilter(objet, event);
}

void AssistantWindow::actualiser()
{
    const QString titre = m_auth.texteTitreSociete();
    setWindowTitle(titre.isEmpty() ? u"Assistant IA"_s : u"Assistant IA — "_s + titre);
    std::optional<QString> attente;
    if (m_etat->enCours())
        attente = m_etat->etape().isEmpty() ? u"L’assistant réfléchit…"_s : m_etat->etape();
    m_page->afficher(ConversationHTML::html(m_etat->echangesAffiches(), false, attente));
    const auto erreur = m_etat->erreur();
    m_erreur->setText(erreur.value_or(QString()));
    m_erreur->setVisible(erreur.has_value());
    m_nouvelle->setEnabled(!m_etat->enCours() && !m_etat->echangesAffiches().isEmpty());
    m_envoyer->setEnabled(!m_etat->enCours() && !m_question->toPlainText().trimmed().isEmpty());
}
