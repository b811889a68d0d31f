// The pieces the object editors share.
#include "dialogs/objects/ObjectEditors.h"

#include "controls/TextListBox.h"
#include "dialogs/MainWindowServices.h"
#include "dialogs/objects/UnitUserTextProp.h"
#include "editors/EditorDialogs.h"
#include "engine/GeoMap.h"
#include "foundation/AppGlobalVar.h"
#include "semantics/codec/SemServices.h"
#include "semantics/signs/Symbols.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

void SettingsButtonsState(int selectedCount, bool& propEnabled, bool& delEnabled)
{
    // A negative count counts as none selected and leaves both buttons off.
    propEnabled = selectedCount == 1;
    delEnabled = selectedCount >= 1;
}

void DeleteUserTexts(ArrUserTexts& texts, const TSelectedLines& lines)
{
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(texts.size()))
            texts.erase(texts.begin() + *it);
}

void KeepFirstUserText(ArrUserTexts& texts)
{
    RUserText first;
    if (texts.empty())
        first.SizeFactor = 0;   // a new element of a grown array is all zeros
    else
        first = texts.front();
    // assign replaces the whole list with one copy, so a list of three settings becomes just its
    // first.
    texts.assign(1, first);
}

TWinAngle RotationFromDegrees(Extended degrees)
{
    // Degrees times ten are rounded by the current rounding mode, which by default sends halves to
    // the even neighbour; 45.3 gives 453.
    return static_cast<TWinAngle>(std::nearbyint(degrees * 10));
}

TUserTextsEditor::TUserTextsEditor(ArrUserTexts& texts, TTextListBox* list, QPushButton* prop,
                                   QPushButton* add, QPushButton* del, QObject* parent)
    : QObject(parent), Texts(texts), List(list), BtProp(prop), BtDel(del)
{
    // The click handler only applies the selection rule again; a double click opens the first
    // selected setting, as "Свойства" does.
    List->OnClick = [this] { UpdateButtons(); };
    List->OnDblClick = [this] { Prop(); };
    connect(prop, &QPushButton::clicked, this, [this] { Prop(); });
    connect(add, &QPushButton::clicked, this, [this] { Add(); });
    connect(del, &QPushButton::clicked, this, [this] { Del(); });
    // Filling the list here shows Texts and sets both buttons before the user's first click.
    Refill();
}

void TUserTextsEditor::Refill()
{
    UserTextsToListBox(Texts, List);
    // The buttons are set after every rebuild, so they match the list as it now stands.
    UpdateButtons();
}

void TUserTextsEditor::UpdateButtons()
{
    TSelectedLines lines;
    TextListBoxSelectedLines(List, lines);
    bool prop = false, del = false;
    SettingsButtonsState(static_cast<int>(lines.size()), prop, del);
    BtProp->setEnabled(prop);
    BtDel->setEnabled(del);
}

void TUserTextsEditor::Add()
{
    // The setting is appended before its window opens, and UserTextPropDlg edits it in place
    // through references; it stays in the list whatever the window's result.
    Texts.push_back(RUserText());
    RUserText& t = Texts.back();
    UserTextPropDlg(t.Dx, t.Dy, t.Angle, t.SizeFactor, t.Show);
    Refill();
}

void TUserTextsEditor::Prop()
{
    const int i = TextListBoxFirstSelected(List);
    // An index outside Texts opens nothing, but the list is still refilled.
    if (i >= 0 && i < static_cast<int>(Texts.size())) {
        RUserText& t = Texts[static_cast<size_t>(i)];
        UserTextPropDlg(t.Dx, t.Dy, t.Angle, t.SizeFactor, t.Show);
    }
    Refill();
}

void TUserTextsEditor::Del()
{
    TSelectedLines lines;
    TextListBoxSelectedLines(List, lines);
    // Any answer but «Да» leaves Texts and the list untouched; the count in the question is the
    // number of selected lines.
    if (ShowQDialogDefaultNo(QStringLiteral("Удаление пользовательских настроек автотекста"),
                             QString::number(lines.size()) + QStringLiteral(" настроек будет удалено!")) != mrYes)
        return;
    DeleteUserTexts(Texts, lines);
    Refill();
}

namespace {
int AutosavePauses = 0;   // pauses in force; the sign editor pauses inside an editor's
}

TAutosavePause::TAutosavePause()
{
    // Each pause is counted even without a main window, so the destructor's decrement always
    // balances it.
    ++AutosavePauses;
    if (TMainWindowServices* window = MainWindowServices())
        window->PauseAutosave(true);
}

TAutosavePause::~TAutosavePause()
{
    // Only the last pause to end starts it again: the sign editor opened from an object
    // window leaves autosave resting until that window closes too.
    if (--AutosavePauses != 0)
        return;
    if (TMainWindowServices* window = MainWindowServices())
        window->PauseAutosave(false);
}

QString SignFileName(int scale, int kind, const QString& signName)
{
    static const char* const folders[3] = {"Точечные", "Линейные", "Площадные"};
    // A kind outside 0..2 falls back to the point folder. Scale 500, kind 1 and name "A" give
    // "Условные знаки/500/Линейные/A.wri" under ProgramFolderPath.
    const char* folder = folders[kind >= 0 && kind <= 2 ? kind : 0];
    return ProgramFolderPath(QStringLiteral("Условные знаки/") + QString::number(scale) + QLatin1Char('/') +
                             QString::fromUtf8(folder) + QLatin1Char('/') + signName + QStringLiteral(".wri"));
}

int PlanScale()
{
    // Stays 0 when there is no plan.
    std::int32_t scale = 0;
    if (TGeoMap* map = MainWindowPlan())
        map->GetScale(scale);
    return scale;
}

void EditObjectSign(int kind, const QString& signName)
{
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return;
    // The pause covers the sign editor and the reload, and ends on return.
    const TAutosavePause pause;
    std::int32_t scale = 0;
    map->GetScale(scale);
    EditSymbolDlg(SignFileName(scale, kind, signName), scale, kind);
    // Reading the library again for the same scale lets the plan draw with the edited sign;
    // dmRender then renders every sign again.
    map->Symbols->LoadSymbols(scale);
    MainWindowServices()->RedrawSurface(dmRender);
}

void PlaceNames(int page, int layer, QString& pageName, QString& layerName)
{
    TGeoMap* const map = MainWindowPlan();
    if (!map || page < 0 || page >= map->GetPagesCount())
        return;
    // visible only receives the flag that the getters fill; nothing reads it.
    std::uint8_t visible = 0;
    map->GetPageProp(page, pageName, visible);
    const RGPage* p = map->Pages.At(page);
    // The layer is checked against that page's own layer count, so a bad layer still leaves
    // pageName set.
    if (p && layer >= 0 && layer < p->Layers.GetCount())
        map->GetLayerProp(page, layer, layerName, visible);
}

void TObjectHead::ShowPlace(int page, int layer)
{
    QString pageName, layerName;
    PlaceNames(page, layer, pageName, layerName);
    LPage->setText(pageName);
    LLayer->setText(layerName);
}

void DoMainCommand(TMapCommand command, const QString& params)
{
    if (TGeoMap* map = MainWindowPlan())
        map->DoCommand(command, params);
}

QString DecodeSemantics(int kind, const QString& semantics)
{
    if (semantics.isEmpty() || !SemServices())
        return QString();
    QString text;
    DecodeSem(kind, semantics, text);
    return text;
}

TAnglePaintBox::TAnglePaintBox(Extended offset, QWidget* parent) : QWidget(parent), Offset(offset)
{
    setFixedSize(41, 41);
}

void TAnglePaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // In the fixed 41-pixel box c is 20.5 and r is 19.5, one pixel inside, so the 2-pixel pen is
    // not cut at the edge.
    const double c = width() / 2.0;
    const double r = c - 1;
    p.drawEllipse(QPointF(c, c), r, r);
    // Without an Angle callback the radius shows Offset alone. Screen y grows downward, so with
    // Offset -90 and Angle 0 the end is (c, c - r), straight up, and growing angles turn the
    // radius clockwise.
    const double a = double((Angle ? Angle() : 0) + Offset) * M_PI / 180.0;
    p.drawLine(QPointF(c, c), QPointF(c + r * std::cos(a), c + r * std::sin(a)));
}
