// The main window in force for the dialogs and the survey windows.
#include "dialogs/MainWindowServices.h"

namespace {
TMainWindowServices* InForce = nullptr;   // link, not owned
}

TMainWindowServices* MainWindowServices() { return InForce; }

TGeoMap* MainWindowPlan() { return InForce ? InForce->MainPlan() : nullptr; }

void SetMainWindowServices(TMainWindowServices* window) { InForce = window; }

TScopedMainWindowServices::TScopedMainWindowServices(TMainWindowServices* window) : Saved(InForce)
{
    InForce = window;
}

TScopedMainWindowServices::~TScopedMainWindowServices() { InForce = Saved; }
