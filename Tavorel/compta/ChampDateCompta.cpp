/*
 * Keeps an optional date in step with a line of text. Typing goes through texteModifie(), Return
 * and loss of focus through confirmer(), and both hand the result to changer(), the one place that
 * emits dateModifiee(). setDate() bypasses changer(), so a caller that sets the date gets no
 * signal back.
 */
#include "compta/ChampDateCompta.h"

#include "FiltresCompta.h"

#include <QApplication>

using namespace Qt::StringLiterals;

ChampDateCompta::ChampDateCompta(bool enDirect, QWidget *parent)
    : QLineEdit(parent), m_enDirect(enDirect)
{
    setPlaceholderText(u"jj/mm/aaaa"_s);
    setToolTip(u"Date : jj/mm/aaaa, jj/mm ou jjmmaa"_s);
    setFixedWidth(90);
    connect(this, &QLineEdit::textEdited, this, &ChampDateCompta::texteModifie);
    connect(this, &QLineEdit::returnPressed, this, &ChampDateCompta::confirmer);
}

QString ChampDateCompta::texteDate(const std::optional<QDate> &date)
{
    return date && date->isValid() ? date->toString(u"dd/MM/yyyy"_s) : QString();
}

void ChampDateCompta::setDate(const std::optional<QDate> &date)
{
    // Dates are compared by their text, so an invalid date and no date, both "", count as equal.
    const bool change = texteDate(date) != texteDate(m_date);
    if (change)
        m_date = date;
    if (!hasFocus())
        setText(texteDate(m_date));
}

void ChampDateCompta::changer(const std::optional<QDate> &date)
{
    if (texteDate(date) == texteDate(m_date))
        return;
    m_date = date;
    Q_EMIT dateModifiee(m_date);
}

void ChampDateCompta::texteModifie(const QString &texte)
{
    if (texte.isEmpty()) {
        changer(std::nullopt);
        return;
    }
    if (!m_enDirect || !hasFocus())
        return;
    // A text that does not read yet, such as a half-typed date, leaves the last date in place
    // until confirmer() runs.
    if (const auto d = FiltresCompta::date(texte, QDate::currentDate()))
        changer(d);
}

void ChampDateCompta::confirmer()
{
    const auto d = FiltresCompta::date(text(), QDate::currentDate());
    if (!d && !text().trimmed().isEmpty())
        QApplication::beep();
    // No date read means the date is cleared. The text is then rewritten from m_date, so "15/3"
    // becomes a full dd/MM/yyyy; leaving the field after Return confirms again but finds the same
    // date and emits nothing.
    changer(d);
    setText(texteDate(m_date));
}

void ChampDateCompta::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    confirmer();
}

#include "moc_ChampDateCompta.cpp"
