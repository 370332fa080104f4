#pragma once

#include "ModeleDoc.h"

#include <functional>

// Pulls template blocks onto the page margins and their neighbours: edges that nearly touch
// touch, gaps near 10 pt become 10 pt, tops nearly level are levelled. Millimetres throughout.
namespace CalageBlocs {

// Drop: a single block just moved, every pull within 1.5 mm, either way. Tidy: the whole
// template, margins pull from 5 mm and push back inside, tops only ever raised.
enum class Mode { depot, rangement };

// The height a block's content takes on the page (mm), as the editor measures it.
using Hauteur = std::function<double(const ElementModele &)>;

// The block with its new x and y; nothing else changes.
ElementModele caler(const ElementModele &bloc, const QList<ElementModele> &blocs, Mode mode,
                    const Hauteur &hauteur, double largeurPage, double marge);
// Snaps the block at `index` and carries the blocks it contains by the same offset.
void calerBloc(ModeleDoc &modele, qsizetype index, Mode mode, const Hauteur &hauteur);
// Every block snapped in tidy mode, from the top left down.
ModeleDoc calerTout(ModeleDoc modele, const Hauteur &hauteur);

} // namespace CalageBlocs
