// The main window as the dialogs and the survey windows see it: its plan, the redraw of its
// surface, its creation state and the few controls they press.
#include "mainwindow/UnitMap.h"

#include "engine/GeoMap.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/VclTimer.h"
#include "mainwindow/modes/Creators.h"
#include "ui/StartMark.h"

// Hands out the owned plan object without giving up ownership; the pointer stays valid only while
// the window holds it.
TGeoMap* TFormMap::MainPlan() { return MainMapOwned.get(); }

QWidget* TFormMap::Window() { return this; }

// Does nothing until a plan is set, so it can be called safely during start-up; otherwise the plan
// draws to the screen at the surface's current pixel size, in the given mode.
void TFormMap::RedrawSurface(std::uint8_t mode)
{
    if (!MainMap)
        return;
    const QSize size = SurfaceSize();
    MainMap->Draw(size.width(), size.height(), mode, ddScreen);
}

// A reference, so the caller can edit the stored code in place: lm 1 selects the line code, 2 the
// polygon code, and any other value, including 0 or a negative, the point code.
QString& TFormMap::CreationCode(int lm)
{
    return lm == 1 ? LineCode : lm == 2 ? PolygonCode : PointCode;
}

TCreateNodeArr& TFormMap::CreationNodes() { return CreateNodes; }

// Copies the creation fields one by one into a value that SetCreationSettings takes back field for
// field; a field added to one list must be added to the other too, or it silently stops
// round-tripping.
RObjectDest TFormMap::CreationSettings() const
{
    RObjectDest v;
    v.DestAutoPage = DestAutoPage;
    v.DestPageName = DestPageName;
    v.DestAutoLayer = DestAutoLayer;
    v.DestLayerName = DestLayerName;
    v.CreatePrecision = CreatePrecision;
    v.PointSignAngle = PointSignAngle;
    v.PointCaptionLine = PointCaptionLine;
    v.AutoTextAllFromFirst = AutoTextAllFromFirst;
    v.AutoTextDX = AutoTextDX;
    v.AutoTextDY = AutoTextDY;
    v.AutoTextView = AutoTextView;
    v.AutoTextAngle = AutoTextAngle;
    v.AutoTextSizeFactor = AutoTextSizeFactor;
    v.TextAngle = TextAngle;
    v.TextStyleName = TextStyleName;
    v.TextFontName = TextFontName;
    v.TextFontStyle = TextFontStyle;
    v.TextFontSize = TextFontSize;
    v.TextColor = TextColor;
    v.TextCaption = TextCaption;
    v.ShowPolygonPopup = ShowPolygonPopup;
    v.CoordLabelOffsets = CoordLabelOffsets;
    v.CoordLabelStyle = CoordLabelStyle;
    return v;
}

void TFormMap::SetCreationSettings(const RObjectDest& v)
{
    DestAutoPage = v.DestAutoPage;
    DestPageName = v.DestPageName;
    DestAutoLayer = v.DestAutoLayer;
    DestLayerName = v.DestLayerName;
    CreatePrecision = v.CreatePrecision;
    PointSignAngle = v.PointSignAngle;
    PointCaptionLine = v.PointCaptionLine;
    AutoTextAllFromFirst = v.AutoTextAllFromFirst;
    AutoTextDX = v.AutoTextDX;
    AutoTextDY = v.AutoTextDY;
    AutoTextView = v.AutoTextView;
    AutoTextAngle = v.AutoTextAngle;
    AutoTextSizeFactor = v.AutoTextSizeFactor;
    TextAngle = v.TextAngle;
    TextStyleName = v.TextStyleName;
    TextFontName = v.TextFontName;
    TextFontStyle = v.TextFontStyle;
    TextFontSize = v.TextFontSize;
    TextColor = v.TextColor;
    TextCaption = v.TextCaption;
    ShowPolygonPopup = v.ShowPolygonPopup;
    CoordLabelOffsets = v.CoordLabelOffsets;
    CoordLabelStyle = v.CoordLabelStyle;
    // Runs after all fields are stored, so the destination display shows the new page and layer
    // rather than the old ones.
    ShowObjectDestination();
}

bool TFormMap::PointDirectionDragged() const { return PointAngleDragged; }

QString TFormMap::PointCaptionGroup() const { return UserCaptionGroup(*this); }

// Null while the tool palette window does not exist, so callers must check before pressing the
// button.
TExSpeedButton* TFormMap::NoSemanticsButton() { return FormInstr1 ? FormInstr1->sbNoSem : nullptr; }

TExSpeedButton* TFormMap::ConstructionsButton() { return FormInstr1 ? FormInstr1->sbInstr2 : nullptr; }

// Resuming switches the timer on only when autosave is set on, so lifting a pause never starts an
// autosave the user turned off; with no timer it does nothing.
void TFormMap::PauseAutosave(bool paused)
{
    if (TimerAutosave)
        TimerAutosave->SetEnabled(!paused && AutoSaveOn == 1);
}

// An empty image when there is no start mark.
QImage TFormMap::StartPicture() { return StartMark1 ? StartMark1->GetPicture() : QImage(); }
