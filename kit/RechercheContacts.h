#pragma once

#include "Contact.h"
#include "CritereListe.h"
#include "TexteLigne.h"
#include "TriContact.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One pass of the directory search, on copies taken from the management state: pure, it runs
// off the main thread.
struct RechercheContacts
{
    QList<Contact> contacts;
    QString texte;
    QString typeFiltre; // "" for every type
    bool masquerContacts = false;
    QList<CritereListe> criteres; // the valid ones only
    std::optional<QSet<qint64>> reduction;
    PredicatLigne predicat; // empty: every contact
    QList<TriContact> tri;

    // Text and type, contact persons, criteria, reduction, period and text filters, then sort.
    QList<Contact> executer() const;
};
