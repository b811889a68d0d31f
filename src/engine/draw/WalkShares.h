// The walk of a whole drawing with signs on several threads. A share is a run of
// consecutive objects of the walk, in drawing order, of about the recording cost of the
// others, recorded by one worker with a painter of its own into a list of its own. The
// objects shown are found in drawing order on the drawing's thread (which counts them,
// measures their unmeasured texts with the one measurer and moves the progress bar), cut
// into shares, each share recorded on the tile drawer's workers from the drawing's
// context (RDrawContext) alone; the lists then go into the drawing's in order. A share
// begins with the pen and brush the shares before it leave, worked out first from their
// pictures' pen and fill rules alone: a primitive whose fill keeps the brush before it
// paints as on one thread.
#pragma once

#include "engine/draw/DrawOrder.h"

#include <QRect>
#include <functional>

class TGeoMap;

// Paints every object of the shown sheets and layers within the drawing area as the walk
// in drawing order does (ForEachInDrawOrder, ShownNow, PaintObject), tick after each
// object tested; recorded in shares on the workers when the plan's painter records, the
// coordinate grid does not lie between the sheets, and there are enough objects (or the
// shares are pinned). false when nothing was done: the caller walks on its own. The
// objects only selects alone, with the captions whose frames miss within left out (as
// PaintObject), for a part area of the picture (empty: the whole) when given. A failure
// of an object's painting is raised here, once, with the trail its worker left: that of
// the first failing share in drawing order.
bool PaintObjectsInShares(TGeoMap& m, const std::function<void()>& tick,
                          const RDrawSelection& only = RDrawSelection::Every(),
                          const TObjectExtent* within = nullptr, const QRect& area = QRect());

// ---- For tests and benchmarks ----
// The number of shares every such walk is cut into, even a short one; 0: as many as
// the workers call for, on long walks alone; -1: never in shares.
void SetWalkShares(int shares);
// ---- end for tests ----
