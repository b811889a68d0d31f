// The services of a plan that links to no window: questions go to the shared dialogs
// (whose hooks answer cancel when no window is installed), nothing is shown.
#include "engine/EngineServices.h"

#include "controls/core/ControlUtils.h"
#include "foundation/ServDialogs.h"

#include <QImage>

// Each question is passed to the shared dialog with the matching purpose, and that dialog's modal
// result is returned unchanged. Any reference arguments are filled in by that dialog.
int TEngineServices::ShowMsg(const QString& caption, const QString& text)
{
    return ShowMsgDialog(caption, text);
}
int TEngineServices::ShowQ(const QString& caption, const QString& text)
{
    return ShowQDialog(caption, text);
}
int TEngineServices::InpStr(QString& value, const QString& caption, const QString& text)
{
    return InpStrDialog(value, caption, text);
}
int TEngineServices::InpScale(int& denominator, const QString& caption, const QString& text)
{
    return InpScaleDialog(denominator, caption, text);
}
int TEngineServices::SelStr(QStringList& list, int& index, int& added, const QString& caption,
                            const QString& text)
{
    return SelStrDialog(list, index, added, caption, text);
}
int TEngineServices::DublicateItem(QString& name, const QString& caption, const QString& text)
{
    return DublicateItemDlg(name, caption, text);
}
int TEngineServices::QDelObjects(const QStringList& lines) { return QDelObjectsDlg(lines); }
// With no window there is no file to choose: the result is always false and fileName is left
// untouched.
bool TEngineServices::OpenFile(const QString&, QString&) { return false; }

// These status, progress, surface, overlay and undo calls do nothing here, so the engine can call
// them without checking whether a window exists.
void TEngineServices::SetPanelText(TEnginePanel, const QString&) {}
void TEngineServices::SetScaleBox(const QString&) {}
void TEngineServices::SetupProgress(TEngineProgressBar, const TEngineProgressSetup&) {}
void TEngineServices::SetProgressPosition(TEngineProgressBar, int) {}
// The :: qualifier calls the global wait-cursor functions rather than these members, which would
// otherwise call themselves.
void TEngineServices::BeginWaitCursor() { ::BeginWaitCursor(); }
void TEngineServices::EndWaitCursor() { ::EndWaitCursor(); }
// An empty size tells the engine that there is no drawing surface.
QSize TEngineServices::SurfaceSize() const { return {}; }
void TEngineServices::PaintOnSurface(const QImage&, QPoint) {}
void TEngineServices::PaintOnAltCanvas(const QImage&, QPoint) {}
void TEngineServices::PictureOwed() {}
void TEngineServices::PauseOverlays() {}
void TEngineServices::ResumeOverlays() {}
void TEngineServices::SetUndoEnabled(bool) {}
void TEngineServices::SetRedoEnabled(bool) {}

// A function-local static: it is built on the first call, shared by every plan that links to no
// services of its own, and lives until the program exits. C++ makes its construction thread-safe.
TEngineServices& TEngineServices::Default()
{
    static TEngineServices services;
    return services;
}

// An empty page size means no printer, and PrintPicture does nothing.
QSize TEngineServices::PrinterPageSize() { return {}; }
void TEngineServices::PrintPicture(const QImage&) {}
