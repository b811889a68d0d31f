// Recovery of an earlier run: a snapshot chosen in the recovery window reopened in this
// window. The document keeps its name, undo folder and caption.
#include "mainwindow/UnitMap.h"

#include "dialogs/file/UnitOpenFilter.h"
#include "dialogs/file/UnitRestore.h"
#include "engine/GeoMap.h"
#include "foundation/AppGlobalVar.h"
#include "ui/GsCatcher.h"

void TFormMap::N49Click()
{
    if (!MainMap)
        return;
    // The window lists this run's snapshots too: the last edit's among them, on disk. The
    // step then goes back to 0, and no snapshot of the steps left may land after it.
    MainMap->WaitSnapshots();
    QString fileName;
    if (RestoreDlg(fileName) != mrOk || fileName.isEmpty())
        return;
    UndoStep = 0;
    ResetOpenFilter();
    try {
        ReopenAsChange(fileName);
        RedrawSurface(dmFitRender);
    } catch (...) {
        HandleApplicationException(this, std::current_exception());
    }
}
