#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

// The one-line field where a date is typed in full or short ("15/03/2026", "15/3", "150326").
// Live (`enDirect`): the date follows every readable text typed while the field has the focus.
// Deferred: it changes only on Return or when the field is left. Emptying the field clears the
// date at once in both modes; an unreadable entry, once confirmed, beeps and clears it.
class ChampDateCompta : public QLineEdit
{
    Q_OBJECT

public:
    explicit ChampDateCompta(bool enDirect, QWidget *parent = nullptr);

    const std::optional<QDate> &date() const { return m_date; }
    // From the caller: shown at once unless the user is typing in the field.
    void setDate(const std::optional<QDate> &date);
    bool enDirect() const { return m_enDirect; }

    // "dd/MM/yyyy" of a date, "" for none.
    static QString texteDate(const std::optional<QDate> &date);

Q_SIGNALS:
    // The date changed through the field (never for setDate()).
    void dateModifiee(const std::optional<QDate> &date);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void texteModifie(const QString &texte);
    void confirmer();
    void changer(const std::optional<QDate> &date);

    bool m_enDirect;
    std::optional<QDate> m_date;
};
