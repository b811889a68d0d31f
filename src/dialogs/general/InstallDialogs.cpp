// The real windows behind the hooks of ProgramDialogs: each hook creates its window for
// one call, places it, shows it modally and copies back, whatever the result, what the
// entry routine promises. A window lives on the hook's stack, so it goes also when an
// exception passes.
#include "dialogs/general/InputDialogs.h"

#include "dialogs/MainWindowServices.h"
#include "dialogs/file/UnitOpenFilter.h"
#include "dialogs/file/UnitSaveRastr.h"
#include "engine/GeoMap.h"
#include "foundation/ProgramDialogs.h"
#include "foundation/StringNum.h"
#include "ui/NumEdit.h"

namespace {

TModalResult RunInpInt(int& value, const QString& caption, const QString& message)
{
    // The window lives on this function's stack and is parented to DialogOwner(); it is placed
    // under the mouse pointer before it is shown.
    TFormInpIntDialog form(value, caption, message, DialogOwner());
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    // The edit's integer goes back to the caller even after a cancel, so the caller must check the
    // returned result before it trusts value.
    value = form.NumEdit1->IntegerValue();
    return result;
}

TModalResult RunInpFlt(Extended& value, const QString& caption, const QString& message)
{
    TFormInpFltDialog form(value, caption, message, DialogOwner());
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    value = form.NumEdit1->FloatValue();
    return result;
}

// X comes from the north field and Y from the east field; the step field is never read back, so
// each call starts again with whatever step the window sets itself.
TModalResult RunInpCoord(const QString& caption, Extended& X, Extended& Y)
{
    TFormInpCoordDialog form(caption, X, Y, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    X = form.NumEdit1->FloatValue();
    Y = form.NumEdit2->FloatValue();
    return result;
}

TModalResult RunInpOtm(Extended& height)
{
    TFormInpOtm form(height, DialogOwner());
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    height = form.NumEdit1->FloatValue();
    return result;
}

TModalResult RunAsk2Way(const QString& caption, const QString& message, const QString& first,
                        const QString& second)
{
    TForm2WayDialog form(caption, message, first, second, DialogOwner());
    form.PlaceOnMouse();
    // Nothing is copied back here: the caller learns which answer was picked only from the modal
    // result.
    return form.ShowModal();
}

TModalResult RunInp3Int(int& n, Extended& a, Extended& b, const QString& caption,
                        const QString& label1, const QString& label2, const QString& label3)
{
    TFormInp3IntDialog form(n, a, b, caption, label1, label2, label3, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    n = form.NumEdit1->IntegerValue();
    a = form.NumEdit2->FloatValue();
    b = form.NumEdit3->FloatValue();
    return result;
}

TModalResult RunInp2Int(int& a, int& b, const QString& caption, const QString& label1,
                        const QString& label2)
{
    TFormInp2IntDialog form(a, b, caption, label1, label2, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    a = form.NumEdit1->IntegerValue();
    // The second value is read with SecondValue rather than IntegerValue, because that field is
    // laid out as a real edit.
    b = form.SecondValue();
    return result;
}

TModalResult RunInpAngle(Extended& angle, const QString& caption)
{
    TFormInpAngleDialog form(angle, caption, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    // The angle is rebuilt from its three fields, for example 30 degrees, 15 minutes and 36
    // seconds give 30 + (15 + 36/60)/60 = 30.26.
    angle = form.Angle();
    return result;
}

TModalResult RunHotKeys()
{
    TFormHotKeys form(DialogOwner());
    form.PlaceScreenCentre();
    return form.ShowModal();
}

TModalResult RunAbout()
{
    // Without main-window services the image stays empty, and the about window is built with no
    // picture.
    QImage picture;
    if (TMainWindowServices* window = MainWindowServices())
        picture = window->StartPicture();
    TFormAbout form(picture, DialogOwner());
    form.PlaceScreenCentre();
    return form.ShowModal();
}

TModalResult RunSaveRastr(int& scale, Extended& dpi, TPixelDepth& depth, Extended x1, Extended y1,
                          Extended x2, Extended y2)
{
    // The export window gets only the extent of the area, for example corners (100, 200) and (350,
    // 260) give 250 by 60.
    TFormSaveRastr form(scale, dpi, depth, x2 - x1, y2 - y1, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    scale = form.Scale();
    form.Dpi(dpi);   // a text that is no number leaves the resolution as it was
    // A zero depth from the window, meaning no choice, leaves the caller's depth as it was; any
    // other depth replaces it.
    if (const TPixelDepth chosen = form.Depth())
        depth = chosen;
    return result;
}

TModalResult RunPrintScale(int& scale, TPixelDepth& depth, Extended& kx, Extended& ky)
{
    TFormPrintScale form(scale, depth, kx, ky, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    // The scale comes from NumEdit1 and the two factors from MX and MY, all read whatever the
    // result.
    scale = form.NumEdit1->IntegerValue();
    if (const TPixelDepth chosen = form.Depth())
        depth = chosen;
    kx = form.MX->FloatValue();
    ky = form.MY->FloatValue();
    return result;
}

TModalResult RunOpenFilter(TOpenFilter& filter)
{
    TFormOpenFilter form(filter, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    // StoreTo writes the window's settings into filter even when the window was cancelled.
    form.StoreTo(filter);
    return result;
}

}  // namespace

// Replaces the thirteen hooks with the Run functions above; calling it again only assigns the same
// functions once more.
void InstallProgramDialogWindows()
{
    TProgramDialogHooks& h = ProgramDialogHooks();
    h.InpInt = RunInpInt;
    h.InpFlt = RunInpFlt;
    h.InpCoord = RunInpCoord;
    h.InpOtm = RunInpOtm;
    h.Ask2Way = RunAsk2Way;
    h.Inp3Int = RunInp3Int;
    h.Inp2Int = RunInp2Int;
    h.InpAngle = RunInpAngle;
    h.HotKeys = RunHotKeys;
    h.About = RunAbout;
    h.SaveRastr = RunSaveRastr;
    h.PrintScale = RunPrintScale;
    h.OpenFilter = RunOpenFilter;
}
