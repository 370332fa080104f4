#pragma once

#include "compta/EcritureSaisie.h"

#include "gestion/FicheEnCours.h"

// The journal entry in progress. Its edits are the useful lines and the header the server
// keeps: the piece of the header, the periodicity and the moment alone never make it modified,
// nor the empty line the grid keeps at its end. An entry the server closed has no edits.
class FicheEcriture : public FicheEnCoursDe<EcritureSaisie>
{
public:
    using FicheEnCoursDe<EcritureSaisie>::FicheEnCoursDe;

    // Whether the server lets the installed entry change; set before it is installed.
    bool modifiable = true;

    bool modifiee() const override;
    // Back to the loaded values, with the grid's empty last line.
    void abandonner() override;
};
