#pragma once

#include <QStringList>
#include <QToolButton>

#include <functional>

// A borderless button showing only a downward chevron, at its natural size, that opens a menu
// of texts; choosing one hands it to `choisir`. The menu is built again only when the texts
// change. Main thread.
class MenuChevron : public QToolButton
{
    Q_OBJECT

public:
    explicit MenuChevron(QWidget *parent = nullptr);

    QStringList choix() const { return m_choix; }
    // The texts offered, in order; disabled while there are none unless `masquerSiVide`, which
    // hides the button instead.
    void definirChoix(const QStringList &choix);
    void setMasquerSiVide(bool masquer);

    std::function<void(const QString &)> choisir;

private:
    void actualiser();

    QStringList m_choix;
    bool m_masquerSiVide = false;
};
