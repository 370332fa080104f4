#pragma once

#include "FiltresListe.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QToolButton;

// The period of a list in one compact control: a menu of periods, or, for "Personnalisée…",
// the two dates with a small menu button. Both take the same width, so choosing one or the
// other never moves what follows.
class PickerPeriodeCompact : public QWidget
{
    Q_OBJECT

public:
    // One item of the period menus; none is a divider.
    struct Element
    {
        std::optional<PeriodeListe> periode;
        QString libelle;
    };

    // The filters are read through `lire` and written whole through `ecrire`.
    PickerPeriodeCompact(std::function<FiltresListe()> lire,
                         std::function<void(const FiltresListe &)> ecrire,
                         QWidget *parent = nullptr);

    // "Toutes", the kit's groups between dividers, then "Personnalisée…".
    static QList<Element> elements(QDate aujourdhui);
    // The filters after choosing `periode` on `reference`: the chosen bounds, or the previous
    // ones for "Toutes" and "Personnalisée…".
    static FiltresListe choisirPeriode(FiltresListe filtres, const PeriodeListe &periode,
                                       QDate reference);
    void choisir(const PeriodeListe &periode);
    // Re-reads the filters.
    void actualiser();

    QComboBox *menu() const { return m_menu; }
    QDateEdit *debut() const { return m_debut; }
    QDateEdit *fin() const { return m_fin; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<FiltresListe()> m_lire;
    std::function<void(const FiltresListe &)> m_ecrire;
    QList<Element> m_elements;
    QWidget *m_dates = nullptr;
    QDateEdit *m_debut = nullptr;
    QDateEdit *m_fin = nullptr;
    QToolButton *m_chevron = nullptr;
    QComboBox *m_menu = nullptr;
    bool m_actualisation = false;
};
