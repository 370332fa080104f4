#pragma once

#include <QStringList>
#include <QWidget>

class GestionState;
class QHBoxLayout;

// The buttons that switch between a tab and its related tabs, bottom right of the list: one per
// tab of the active tab's group other than the active one; nothing for a group of one.
class BoutonsSousOnglets : public QWidget
{
    Q_OBJECT

public:
    BoutonsSousOnglets(GestionState &gestion, QWidget *parent = nullptr);

    // The user's tabs; the group is taken among them.
    void setOnglets(const QStringList &onglets);
    // The tabs the buttons lead to, in group order.
    QStringList cibles() const { return m_cibles; }

private:
    void actualiser();

    GestionState &m_gestion;
    QStringList m_onglets;
    QStringList m_cibles;
    QHBoxLayout *m_rangee = nullptr;
};
