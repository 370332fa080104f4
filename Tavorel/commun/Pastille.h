#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// A chip: a small rounded label standing for a part of a definition (a filter, a column, a
// sort). `active`: tinted fill and accent outline; `attenuee`: secondary text, the whole chip
// at 60 %. Its content is a text, and other small widgets may follow it in `rangee()`.
// A chip given a drag text can be dragged (the text as plain text) and reports texts dropped
// on it.
class Pastille : public QWidget
{
    Q_OBJECT

public:
    explicit Pastille(const QString &texte, QWidget *parent = nullptr);

    void definirTexte(const QString &texte);
    QString texte() const;
    QLabel *etiquette() const { return m_etiquette; }
    QHBoxLayout *rangee() const { return m_rangee; }

    bool active() const { return m_active; }
    bool attenuee() const { return m_attenuee; }
    void definirStyle(bool active, bool attenuee);
    // Dragged as this text; empty: not draggable.
    void definirGlisse(const QString &texte) { m_glisse = texte; }
    void accepterDepots(bool oui) { setAcceptDrops(oui); }

    // The chip's colours for its state: fill, outline, text (tests read them).
    struct Couleurs
    {
        QColor fond;
        QColor trait;
        QColor texte;
        qreal opacite;
    };
    Couleurs couleurs() const;

Q_SIGNALS:
    void clique();
    void doubleClique();
    void depose(const QString &texte);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void appliquerCouleurs();

    QLabel *m_etiquette;
    QHBoxLayout *m_rangee;
    bool m_active = false;
    bool m_attenuee = false;
    QString m_glisse;
    QPoint m_depart;
    bool m_appuye = false;
};
