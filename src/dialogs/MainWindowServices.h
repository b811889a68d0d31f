// What the dialogs and the survey windows need of the main window: its plan, the window
// itself as the owner of theirs, and the state the creators of objects share with it (the
// codes offered, the node array, the creation settings, the destination rule, the mouse
// mode). The main window implements it and puts itself in force for its life; tests fake
// it. While none is in force, the windows that need it open nothing and change nothing.
#pragma once

#include "foundation/GeoTypes.h"
#include "mainwindow/modes/MouseModes.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QWidget;
class TExSpeedButton;
class TGeoMap;

// A node of the line or polygon under construction.
struct RCreateNode {
    TGeoPoint Point;
    std::uint8_t SegmentType = 0;    // 0 main, 1 special I, 2 special II
    std::uint8_t SegmentStyle = 0;   // 0 and 1 visible, 2 hidden
    std::uint8_t NodeLine = 0;       // line to the corner: 0 yes, 1 no
    std::uint8_t NodePicture = 0;    // picture in the corner: 0 yes, 1 no
    std::uint8_t Curve = 0;          // 1: a curve node (every node of a traced contour)
};
using TCreateNodeArr = std::vector<RCreateNode>;

// The main window's creation settings, as the settings window edits them.
struct RObjectDest {
    std::uint8_t DestAutoPage = 1;
    QString DestPageName;
    std::uint8_t DestAutoLayer = 1;
    QString DestLayerName;
    std::int32_t CreatePrecision = 2;
    Extended PointSignAngle = 0;          // degrees
    std::uint8_t PointCaptionLine = 0;    // 0 default, 1 on, 2 off
    std::uint8_t AutoTextAllFromFirst = 0;
    Extended AutoTextDX = 0;              // mm of the plan
    Extended AutoTextDY = 0;
    std::uint8_t AutoTextView = 0;        // 0 default, 1 on, 2 off
    std::int32_t AutoTextAngle = 0;       // tenths of a degree
    Extended AutoTextSizeFactor = 1;
    std::int32_t TextAngle = 0;           // tenths of a degree
    QString TextStyleName;                // empty: new texts take their own font
    QString TextFontName;
    std::uint8_t TextFontStyle = 0;       // 1 bold, 2 italic, 4 underline
    Extended TextFontSize = 0;            // mm
    std::int32_t TextColor = 0;           // 0x00BBGGRR
    QString TextCaption;
    std::uint8_t ShowPolygonPopup = 1;
    std::array<Extended, 16> CoordLabelOffsets{};   // dx, dy pairs, mm
    QString CoordLabelStyle;
};

class TMainWindowServices {
public:
    virtual ~TMainWindowServices() = default;

    // The main plan; null while the window has none (during its start and its end).
    virtual TGeoMap* MainPlan() = 0;
    // The main window itself: the owner of the windows that stay over it.
    virtual QWidget* Window() = 0;
    // Draws the main plan anew on the window's surface, at the surface's size, with draw
    // mode mode (a TDrawMode of GeoMap.h: dmRefresh, dmRenderObject…); nothing while there
    // is no plan. A failure of the drawing passes to the caller.
    virtual void RedrawSurface(std::uint8_t mode) = 0;

    // ---- Creating objects ------------------------------------------------------------
    // The work semantics the creator of kind lm (0 point, 1 line, 2 polygon) offers next;
    // a creator writes back the code it used.
    virtual QString& CreationCode(int lm) = 0;
    // The nodes of the line or polygon under construction.
    virtual TCreateNodeArr& CreationNodes() = 0;
    virtual RObjectDest CreationSettings() const = 0;
    // Every value of values written back, and the destination shown in the main menu.
    virtual void SetCreationSettings(const RObjectDest& values) = 0;
    // The sheet and layer for a new object of kind lm with semantics sem at point, made
    // current in the main plan (created when missing); false when the object must not be
    // made (no layer name, the sheet question cancelled, a negative index).
    virtual bool ChooseDestination(const TGeoPoint& point, int lm, const QString& sem, int& page,
                                   int& layer) = 0;
    // Whether the direction of the last point was chosen by a drag: the point creators
    // then give it the user caption group.
    virtual bool PointDirectionDragged() const = 0;
    // The user caption settings a new point takes: one group of five values.
    virtual QString PointCaptionGroup() const = 0;
    // The mode of the drawing surface: mode and its step; press: the palette's button of
    // the mode goes down with it.
    virtual void SetMouseMode(TMouseMode Mode, std::uint8_t Step, bool Press) = 0;

    // ---- The constructions palette -----------------------------------------------------
    // A point at (X, Y) through the point creator: the semantics question (unless
    // "Не запрашивать семантику" is down), the destination, the redraw.
    virtual void CreatePointByCoordinates(Extended X, Extended Y) = 0;
    // A line, resp. a polygon, from CreationNodes(), which they empty whatever happens
    // once there are enough nodes.
    virtual void CreateLineFromNodes() = 0;
    virtual void CreatePolygonFromNodes() = 0;
    // The base line from P1 to P2 with its barbs, drawn over the surface.
    virtual void ConstructionPreview(const TGeoPoint& P1, const TGeoPoint& P2) = 0;
    // The tool palette's "Не запрашивать семантику" and "Геометрические построения";
    // null while there is no palette.
    virtual TExSpeedButton* NoSemanticsButton() = 0;
    virtual TExSpeedButton* ConstructionsButton() = 0;

    // ---- The rest ------------------------------------------------------------------------
    // Stops the autosave timer, or (paused false) starts it again when autosave is on.
    virtual void PauseAutosave(bool paused) = 0;
    // The picture of the start-up window; empty when there is none.
    virtual QImage StartPicture() = 0;
};

// The main window in force; null while there is none.
TMainWindowServices* MainWindowServices();
// The plan of the main window in force; null without a window or while it has no plan.
TGeoMap* MainWindowPlan();
// Puts window in force (null: none). The main window does it for its life.
void SetMainWindowServices(TMainWindowServices* window);

// Puts a window in force for its lifetime and restores the previous one after.
class TScopedMainWindowServices {
public:
    explicit TScopedMainWindowServices(TMainWindowServices* window);
    ~TScopedMainWindowServices();
    TScopedMainWindowServices(const TScopedMainWindowServices&) = delete;
    TScopedMainWindowServices& operator=(const TScopedMainWindowServices&) = delete;

private:
    TMainWindowServices* Saved;   // link, not owned
};
