#pragma once

#include <QListWidget>
#include <QSet>

// One list of the film form (actors, actresses or typed informations): rows dragged to another
// place, a "minus.circle" button at the end of each row. The rows are the window's: a drag or a
// click only reports what the user asked, and the window draws the list again from its state.
// With types, each row shows its type in the secondary colour and its value, edited in place.
// While the form is frozen (SaisieFigee) rows neither move nor go: the buttons are drawn greyed.
class ListeFilm : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int largeurType = 170;

    explicit ListeFilm(bool avecTypes, QWidget *parent = nullptr);

    // Names, or (type, value) pairs; rows are replaced only when they differ.
    void definirNoms(const QStringList &noms);
    void definirInfos(const QList<std::pair<QString, QString>> &infos);
    // The rectangle of a row's "minus.circle" button, in viewport coordinates.
    QRect rectSuppression(int ligne) const;

Q_SIGNALS:
    void suppression(int ligne);
    void deplacement(const QSet<int> &sources, int destination);
    void valeurModifiee(int ligne, const QString &valeur);

protected:
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool m_avecTypes;
    bool m_remplissage = false;
};
