#pragma once

#include <QFrame>

#include <functional>

class QGridLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The titled box of the product window's tabs: a header with the title and, when an action is
// given, a "plus" button that runs it; a divider; the content below; a thin rounded outline.
class Encadre : public QFrame
{
    Q_OBJECT

public:
    Encadre(const QString &titre, std::function<void()> action, QWidget *contenu, QWidget *parent = nullptr);

    QToolButton *boutonAjouter() const { return m_ajouter; }
    // A block title of the product tabs, 14 points semibold (the box's own title too).
    static QLabel *titreSection(const QString &texte, QWidget *parent);
    // The header of a grid of lines inside a box: the titles (12 points, semibold, secondary;
    // the columns `centrees` centred) and an empty cell above the remove buttons on row 0, a
    // divider across on row 1. Lines start at row 2.
    static void entetesLignes(QGridLayout *grille, const QStringList &titres, const QList<int> &centrees,
                              QWidget *parent);
    // The red line of plain text that tells why an operation of the product views failed.
    static QLabel *texteErreur(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_ajouter = nullptr;
};
