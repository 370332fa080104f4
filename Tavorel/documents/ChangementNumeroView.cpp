/*
 * Builds the dialog and runs its one request to the validator. Clicking the button shows a waiting
 * bar and starts modifier(), which locks both buttons, awaits the answer, then closes the dialog
 * or shows the refusal. m_enCours is the shared lock: modifier() sets it, and both modifier() and
 * reject() return early while it is set.
 */
#include "documents/ChangementNumeroView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ChangementNumeroView::ChangementNumeroView(const QString &titre, const QString &date,
                                           const QString &numero, Valider valider,
                                           QWidget *parent)
    : QDialog(parent), m_valider(std::move(valider))
{
    setObjectName(u"changementNumero"_s);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(340);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(18, 18, 18, 18);
    colonne->setSpacing(12);
    auto *entete = new QLabel(titre, this);
    // Plain text shows the title as given, so characters that look like markup are not
    // interpreted.
    entete->setTextFormat(Qt::PlainText);
    QFont gras = entete->font();
    gras.setBold(true);
    entete->setFont(gras);
    colonne->addWidget(entete);
    auto *grille = new QFormLayout;
    grille->setLabelAlignment(Qt::AlignRight);
    grille->setHorizontalSpacing(8);
    grille->setVerticalSpacing(8);
    m_date = new QLineEdit(date, this);
    m_date->setObjectName(u"date"_s);
    m_date->setPlaceholderText(u"JJ/MM/AAAA"_s);
    m_date->setFixedWidth(120);
    m_numero = new QLineEdit(numero, this);
    m_numero->setObjectName(u"numero"_s);
    m_numero->setPlaceholderText(u"Numéro"_s);
    m_numero->setFixedWidth(120);
    grille->addRow(u"Date :"_s, m_date);
    grille->addRow(u"Numéro :"_s, m_numero);
    colonne->addLayout(grille);
    m_erreur = new QLabel(this);
    m_erreur->setObjectName(u"erreur"_s);
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    m_erreur->setStyleSheet(u"color: #c62828;"_s);
    m_erreur->hide();
    colonne->addWidget(m_erreur);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *attente = new QProgressBar(this);
    attente->setObjectName(u"attente"_s);
    // A range of 0 to 0 makes QProgressBar a busy indicator, since the request reports no
    // progress.
    attente->setRange(0, 0);
    attente->setFixedWidth(60);
    attente->hide();
    boutons->addWidget(attente);
    auto *annuler = new QPushButton(u"Annuler"_s, this);
    annuler->setObjectName(u"annuler"_s);
    m_annuler = annuler;
    m_modifier = new QPushButton(u"Modifier"_s, this);
    m_modifier->setObjectName(u"modifier"_s);
    m_modifier->setDefault(true);
    boutons->addWidget(annuler);
    boutons->addWidget(m_modifier);
    colonne->addLayout(boutons);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    // The returned task is dropped on purpose of nothing but its handle: a QCoro task starts at
    // once and runs on without its owner.
    connect(m_modifier, &QPushButton::clicked, this, [this, attente] {
        attente->show();
        modifier();
    });
    // Closing by any route hides the bar, so a dialog shown again does not start with it.
    connect(this, &QDialog::finished, attente, &QWidget::hide);
}

// Escape and the title bar's close come here too: the answer of a change sent is awaited, so a
// refusal is shown and no second change leaves meanwhile.
void ChangementNumeroView::reject()
{
    if (m_enCours)
        return;
    QDialog::reject();
}

QCoro::Task<> ChangementNumeroView::modifier()
{
    if (m_enCours || !m_valider)
        co_return;
    // The dialog may be destroyed while the answer is awaited; the guard is tested before any
    // member is touched again.
    QPointer<ChangementNumeroView> garde(this);
    m_enCours = true;
    m_modifier->setEnabled(false);
    m_annuler->setEnabled(false);
    // Both texts go out exactly as typed. The date placeholder enforces nothing, so a wrong format
    // is for the validator to refuse.
    QCoro::Task<std::optional<QString>> t = m_valider(m_date->text(), m_numero->text());
    const std::optional<QString> erreur = co_await std::move(t);
    if (!garde)
        co_return;
    // The lock is lifted before the outcome is examined, so after a refusal the user can correct
    // the fields and retry, or cancel.
    m_enCours = false;
    m_modifier->setEnabled(true);
    m_annuler->setEnabled(true);
    findChild<QProgressBar *>(u"attente"_s)->hide();
    if (!erreur) {
        accept();
        co_return;
    }
    m_erreur->setText(*erreur);
    m_erreur->show();
}
