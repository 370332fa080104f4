#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// The loading indicator of a tab's list: a turning wheel and "Synchronisation…", shown only once
// a load has lasted 4 seconds, so quick refreshes never flash it. Hidden at once when the load
// ends or the tab changes.
class SpinnerGestion : public QWidget
{
    Q_OBJECT

public:
    explicit SpinnerGestion(QWidget *parent = nullptr);

    static constexpr int delaiMs = 4000;

    void definir(bool actif, const QString &onglet);
    bool actif() const { return m_actif; }
    QString onglet() const { return m_onglet; }
    // Whether the wheel and its text show now.
    bool visibleIndicateur() const { return m_visible; }
    // The delay before showing; tests drive it.
    QTimer &delai() { return m_delai; }

private:
    void montrer(bool visible);

    bool m_actif = false;
    QString m_onglet;
    bool m_visible = false;
    QTimer m_delai;
    QWidget *m_contenu = nullptr;
};
