/*
 * Creates form controls and ties each to a member of the edited record, given as a pointer to
 * member. An edit goes out through m_modifier, while a refresh closure kept in m_actualisations
 * reads the record back through m_lire. The closures capture this object's address and the raw
 * control pointers, so it must stay in place while the controls are in use, and actualiser() must
 * not run once one is deleted.
 */
#pragma once

#include "compta/ChampDateCompta.h"
#include "gestion/ZoneTexte.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>

#include <functional>
#include <optional>
#include <vector>

// The controls of a record form, each bound to one field of the window's edited record `T`:
// the user's edits (textEdited, clicked, the date field's own signal) change the field through
// `modifier`; actualiser() shows the record again without sending anything back.
template <class T> class LiaisonsSaisie
{
public:
    using Modifier = std::function<void(const std::function<void(T &)> &)>;

    LiaisonsSaisie(std::function<const T &()> lire, Modifier modifier)
        : m_lire(std::move(lire)), m_modifier(std::move(modifier))
    {
    }

    // The control is returned without a parent; the caller places it in a layout.
    QLineEdit *texte(QString T::*champ, int largeur, bool aDroite = false)
    {
        auto *e = new QLineEdit;
        e->setFixedWidth(largeur);
        if (aDroite)
            e->setAlignment(Qt::AlignRight);
        QObject::connect(e, &QLineEdit::textEdited, e, [this, champ](const QString &t) {
            m_modifier([&](T &v) { v.*champ = t; });
        });
        // The text is set only when it differs: setText() moves the cursor to the end, which would
        // disturb typing in the middle, since an edit can lead back here.
        m_actualisations.push_back([this, e, champ] {
            if (e->text() != m_lire().*champ)
                e->setText(m_lire().*champ);
        });
        return e;
    }

    ZoneTexte *zone(QString T::*champ, int largeur, int lignesMin, int lignesMax)
    {
        auto *z = new ZoneTexte;
        z->setFixedWidth(largeur);
        const int ligne = QFontMetrics(z->font()).lineSpacing();
        // Line height times line count plus 12 pixels: 3 lines of 16 pixels give 60.
        z->setMinimumHeight(ligne * lignesMin + 12);
        z->setMaximumHeight(ligne * lignesMax + 12);
        QObject::connect(z, &ZoneTexte::texteChange, z, [this, champ](const QString &t) {
            m_modifier([&](T &v) { v.*champ = t; });
        });
        m_actualisations.push_back([this, z, champ] { z->definirTexte(m_lire().*champ); });
        return z;
    }

    QCheckBox *coche(bool T::*champ, const QString &titre)
    {
        auto *c = new QCheckBox(titre);
        QObject::connect(c, &QCheckBox::clicked, c, [this, champ](bool b) {
            m_modifier([&](T &v) { v.*champ = b; });
        });
        // setChecked() does not emit clicked, so a refresh never writes to the record.
        m_actualisations.push_back([this, c, champ] { c->setChecked(m_lire().*champ); });
        return c;
    }

    ChampDateCompta *date(std::optional<QDate> T::*champ)
    {
        auto *d = new ChampDateCompta(true);
        QObject::connect(d, &ChampDateCompta::dateModifiee, d,
                         [this, champ](const std::optional<QDate> &j) {
                             m_modifier([&](T &v) { v.*champ = j; });
                         });
        m_actualisations.push_back([this, d, champ] { d->setDate(m_lire().*champ); });
        return d;
    }

    // Any other control's refresh, run with the others.
    void ajouter(std::function<void()> actualisation)
    {
        m_actualisations.push_back(std::move(actualisation));
    }

    // Runs the refreshes in the order the controls were created or added.
    void actualiser() const
    {
        for (const auto &a : m_actualisations)
            a();
    }

private:
    std::function<const T &()> m_lire;
    Modifier m_modifier;
    std::vector<std::function<void()>> m_actualisations;
};
