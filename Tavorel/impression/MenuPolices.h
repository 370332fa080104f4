#pragma once

#include "commun/FamillesPolices.h"

#include <QStringList>
#include <QToolButton>

#include <functional>

class QMenu;

// The pop-up that chooses a font by its PostScript name: the system font, recent fonts, then the
// installed families narrowed to the fonts ticked in the preference "modeles.polices". It hands
// the choice to its caller and changes nothing itself.
class MenuPolices : public QToolButton
{
    Q_OBJECT

public:
    explicit MenuPolices(QWidget *parent = nullptr);

    void definirPolice(const QString &postScript);
    void definirRecentes(const QStringList &recentes);

    // The installed families in code-point order of their names (upper case before lower case).
    static const QList<FamillePolice> &familles();
    // Those families narrowed to the ticked names (one per line); nothing ticked offers all.
    static QList<FamillePolice> famillesProposees(const QString &cochees);
    // "–" for U+0000, "Police du système" for "", else the face's "family style", else the name.
    static QString libellePolice(const QString &postScript);

    // Built afresh each time it opens, from the preference as it stands.
    void remplir(QMenu &menu) const;

Q_SIGNALS:
    // "" for the system font; a family name for a family without faces.
    void choisie(const QString &postScript);

private:
    QString m_police;
    QStringList m_recentes;
};
