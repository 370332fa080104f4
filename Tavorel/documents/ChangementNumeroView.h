#pragma once

#include <QDialog>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The date-and-number dialog of a document: two fields, then "Modifier" runs `valider`, which
// answers none on success (the dialog closes) or the text to show in red (it stays open). The
// server's change cannot be stopped once sent: until it answers the dialog cannot be cancelled.
class ChangementNumeroView : public QDialog
{
    Q_OBJECT

public:
    using Valider = std::function<QCoro::Task<std::optional<QString>>(QString date, QString numero)>;

    ChangementNumeroView(const QString &titre, const QString &date, const QString &numero,
                         Valider valider, QWidget *parent = nullptr);

    bool enCours() const { return m_enCours; }
    QLineEdit *champDate() const { return m_date; }
    QLineEdit *champNumero() const { return m_numero; }
    QPushButton *boutonModifier() const { return m_modifier; }
    QLabel *ligneErreur() const { return m_erreur; }

    void reject() override;

private:
    QCoro::Task<> modifier();

    Valider m_valider;
    bool m_enCours = false;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_numero = nullptr;
    QLabel *m_erreur = nullptr;
    QPushButton *m_modifier = nullptr;
    QPushButton *m_annuler = nullptr;
};
