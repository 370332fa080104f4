#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

// A row of joined toggle buttons, one of which is chosen: the segmented picker of the windows.
// Choosing by code emits nothing; a click emits indexChange.
class ChoixSegmente : public QWidget
{
    Q_OBJECT

public:
    explicit ChoixSegmente(const QStringList &choix, QWidget *parent = nullptr);

    int index() const;
    void setIndex(int index);
    int nombre() const { return int(m_textes.size()); }

Q_SIGNALS:
    void indexChange(int index);

private:
    QStringList m_textes;
    QButtonGroup *m_groupe;
};
