#pragma once

#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QString>

// The column header of the lists: a column whose title has a symbol shows the symbol, centred,
// in place of the title, and the title as its tooltip. A symbol this system has no icon for
// leaves the title shown.
class EnteteGrille : public QHeaderView
{
    Q_OBJECT

public:
    explicit EnteteGrille(QWidget *parent = nullptr);

    // Title → symbol name ("checkmark.square"...). A title keeps the first symbol it got, even
    // when later maps change or drop it.
    void ajouterSymboles(const QHash<QString, QString> &symboles);
    // The symbol shown for a column (by logical index); empty when it shows its title.
    QString symbole(int logique) const;

    // The icon of a symbol name; a null icon when none is known.
    static QIcon icone(const QString &symbole);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logique) const override;
    bool viewportEvent(QEvent *event) override;

private:
    QString titre(int logique) const;

    QHash<QString, QString> m_symboles;
};
