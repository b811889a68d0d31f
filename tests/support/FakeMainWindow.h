// A main window for the tests of the dialogs and the survey windows, in force while it
// lives: the plan is the test's, the creation state lives in plain fields, the
// destination is what Destination answers, and what the windows ask of it is recorded.
#pragma once

#include "dialogs/MainWindowServices.h"
#include "engine/EngineServices.h"
#include "engine/GeoMap.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TFakeMainWindow : public TMainWindowServices {
public:
    explicit TFakeMainWindow(TGeoMap* plan = nullptr) : Plan(plan), Scope(this) {}

    TGeoMap* Plan;                                 // link, not owned
    QWidget* Owner = nullptr;                      // link, not owned
    std::array<QString, 3> Codes;                  // point, line, polygon
    TCreateNodeArr Nodes;
    RObjectDest Settings;
    int SettingsWritten = 0;
    bool DirectionDragged = false;
    QString CaptionGroup;
    // The sheet and layer of a new object; unset, none (the object is not made).
    std::function<bool(const TGeoPoint& point, int lm, const QString& sem, int& page, int& layer)>
        Destination;
    // What the windows asked for besides the fields: "mode M step S press P",
    // "point X Y", "line N nodes", "polygon N nodes", "autosave paused|resumed".
    QStringList Calls;
    QImage Picture;

    TGeoMap* MainPlan() override { return Plan; }
    QWidget* Window() override { return Owner; }
    // Drawn as the main window draws it: at the size of the plan's own surface.
    void RedrawSurface(std::uint8_t mode) override
    {
        if (!Plan)
            return;
        const QSize size = Plan->Ui().SurfaceSize();
        Plan->Draw(size.width(), size.height(), mode, ddScreen);
    }
    QString& CreationCode(int lm) override { return Codes[lm >= 0 && lm <= 2 ? lm : 0]; }
    TCreateNodeArr& CreationNodes() override { return Nodes; }
    RObjectDest CreationSettings() const override { return Settings; }
    void SetCreationSettings(const RObjectDest& values) override
    {
        Settings = values;
        ++SettingsWritten;
    }
    bool ChooseDestination(const TGeoPoint& point, int lm, const QString& sem, int& page,
                           int& layer) override
    {
        page = layer = -1;
        return Destination && Destination(point, lm, sem, page, layer);
    }
    bool PointDirectionDragged() const override { return DirectionDragged; }
    QString PointCaptionGroup() const override { return CaptionGroup; }
    void SetMouseMode(TMouseMode mode, std::uint8_t step, bool press) override
    {
        Calls << QStringLiteral("mode %1 step %2 press %3").arg(mode).arg(step).arg(press);
    }
    void CreatePointByCoordinates(Extended x, Extended y) override
    {
        Calls << QStringLiteral("point %1 %2").arg(double(x)).arg(double(y));
    }
    void CreateLineFromNodes() override
    {
        Calls << QStringLiteral("line %1 nodes").arg(Nodes.size());
        Nodes.clear();
    }
    void CreatePolygonFromNodes() override
    {
        Calls << QStringLiteral("polygon %1 nodes").arg(Nodes.size());
        Nodes.clear();
    }
    void ConstructionPreview(const TGeoPoint&, const TGeoPoint&) override {}
    TExSpeedButton* NoSemanticsButton() override { return nullptr; }
    TExSpeedButton* ConstructionsButton() override { return nullptr; }
    void PauseAutosave(bool paused) override
    {
        Calls << (paused ? QStringLiteral("autosave paused") : QStringLiteral("autosave resumed"));
    }
    QImage StartPicture() override { return Picture; }

private:
    TScopedMainWindowServices Scope;
};
