#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QScrollArea;

// The management tabs as a row of buttons: one per principal tab, a group head standing for its
// related tabs. While a related tab is active its head's button shows that tab's name. A row
// wider than the window scrolls sideways, without a scroll bar: by the wheel, and to bring the
// active tab into view.
class OngletsGestion : public QWidget
{
    Q_OBJECT

public:
    explicit OngletsGestion(QWidget *parent = nullptr);

    // The tabs to offer (the user's tabs); the bar puts them in display order.
    QStringList onglets() const { return m_onglets; }
    void setOnglets(const QStringList &onglets);
    QString actif() const { return m_actif; }
    void setActif(const QString &actif);
    // Whether tabs are coloured ("apparence.couleurs").
    void setCouleurs(bool couleurs);

    // The tabs of the bar: those that are not a related tab of a head also offered, in display
    // order.
    static QStringList ongletsPrincipaux(const QStringList &onglets);
    // The related tabs of a tab among `onglets`, without the head.
    static QStringList sousOnglets(const QString &onglet, const QStringList &onglets);
    // The name a principal tab shows: the active tab when it is one of its sub-tabs.
    static QString nomAffiche(const QString &onglet, const QStringList &sousOnglets,
                              const QString &actif);
    // "Détail" reads "Détail facturé" everywhere in the management window.
    static QString titre(const QString &onglet);
    static QString aide(const QString &onglet, const QStringList &sousOnglets);

    // The button of a principal tab; none when it is not in the bar.
    QAbstractButton *bouton(const QString &onglet) const;
    QScrollArea *defilement() const { return m_defilement; }

Q_SIGNALS:
    // A button was clicked: its principal tab, not the sub-tab it may show.
    void ongletChoisi(const QString &onglet);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void reconstruire();
    void actualiser();

    QStringList m_onglets;
    QString m_actif;
    bool m_couleurs = true;
    QScrollArea *m_defilement = nullptr;
    QWidget *m_contenu = nullptr;
    QHBoxLayout *m_rangee = nullptr;
    QList<std::pair<QString, QAbstractButton *>> m_boutons;
};
