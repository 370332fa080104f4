#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

// The add and delete buttons under an editable list. The list, its selection and what adding
// or deleting means stay with the window: the row draws the two buttons, follows the window's
// enable flags and calls its actions.
class BoutonsListe : public QWidget
{
    Q_OBJECT

public:
    BoutonsListe(const QString &aideAjout, const QString &aideSuppression,
                 QWidget *parent = nullptr);

    std::function<void()> ajouter;
    std::function<void()> supprimer;

    void definirPossibles(bool ajout, bool suppression);

    QToolButton *boutonAjout() const { return m_ajout; }
    QToolButton *boutonSuppression() const { return m_suppression; }

private:
    QToolButton *m_ajout;
    QToolButton *m_suppression;
};
