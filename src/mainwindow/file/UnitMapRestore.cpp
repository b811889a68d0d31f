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
    QString fileName;
    if (RestoreDlg(fileName) != mrOk || fileName.isEmpty())
        return;
    // The step goes back to 0: no snapshot of the steps left may land after it.
    MainMap->WaitSnapshots();
    UndoStep = 0;
    ResetOpenFilter();
    try {
        ReopenAsChange(fileName);
        const QSize size = SurfaceSize();
        MainMap->Draw(size.width(), size.height(), 0, ddScreen);
    } catch (...) {
        HandleApplicationException(this, std::current_exception());
    }
}
