// The classifier window as a whole: its creation and destruction over the classifier
// services, the entry SemDlg with its modes, the pages held to the mode, the keys, and the
// services other subsystems call on the window.
#include "editors/classifier/UnitSemDialog.h"

#include "controls/ExCheckListBox.h"
#include "controls/TextListBox.h"
#include "foundation/ErrorTrail.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/signs/Symbols.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The unit name every TTrailGuard of this file records, beside the signature of the step it
// guards.
const char* const Module = "UnitSemDialog";

// The one window: CreateFormSemDialog fills it, FreeFormSemDialog empties it and FormSemDialog
// reads it.
std::unique_ptr<TFormSemDialog> TheWindow;

// What Panel1 says for each mode SemDlg is called with.
QString ModeText(Tsmode smode)
{
    // Only modes 0 to 5 have a text; any other value, 6 and 7 included, leaves Panel1 empty.
    switch (smode) {
    case 0: return QStringLiteral("Выбор стандартной семантики");
    case 1: return QStringLiteral("Выбор рабочей семантики");
    case 2: return QStringLiteral("Редактор рабочей семантики");
    case 3: return QStringLiteral("Редактор стандартной семантики");
    case 4: return QStringLiteral("Редактор списков расширенной семантики");
    case 5: return QStringLiteral("Выбор стандартной семантики для рабочей");
    default: return QString();
    }
}

QRadioButton* KindButton(TLmode lm, QRadioButton* point, QRadioButton* line, QRadioButton* polygon)
{
    // Any kind other than line or polygon checks the point button, so one button is always
    // checked.
    switch (lm) {
    case lmLine: return line;
    case lmPolygon: return polygon;
    default: return point;
    }
}

}  // namespace

TSemListPlace SemListPlace(int materials, int states, int extended, int line)
{
    // A negative line, such as -1 for no selection, gets the default {-1, -1}.
    if (line < 0)
        return {};
    if (line < materials)
        return {0, line};
    if (line < materials + states)
        return {1, line - materials};
    if (line < materials + states + extended)
        return {2, line - materials - states};
    return {};
}

void SayNoSemEntryChosen(bool deleting)
{
    ShowMsgDialog(QStringLiteral("Не выбран элемент!"),
                  deleting ? QStringLiteral("Для удаления элемента списка необходимо сначала выбрать этот элемент")
                           : QStringLiteral("Для изменения элемента списка необходимо сначала выбрать этот элемент"));
}

void SemIndexingFault()
{
    ShowMsgDialog(QStringLiteral("Внутренняя ошибка индексирования"),
                  QStringLiteral("индекс выбранного элемента не попал ни в один из диапазонов "
                                 "выбранных свойств (чушь какая-то!)- не фатально, но неприятно. "
                                 "попробуйте закрыть окно и повторить выбор сначала"));
}

// The default hook is Qt's font dialog seeded with family; family changes only on a confirmed
// choice, so a cancel leaves it as given.
std::function<bool(QString& family)> TFormSemDialog::FontDialogHook = [](QString& family) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, QFont(family), DialogOwner(),
                                              QStringLiteral("Шрифт"));
    if (ok)
        family = chosen.family();
    return ok;
};

// Construction builds and wires the controls but reads no file; FormCreate loads the classifier.
// Esc and the close box both give mrCancel.
TFormSemDialog::TFormSemDialog() : TDialogBase(nullptr), Services(std::make_unique<TSemServices>())
{
    EscResult = mrCancel;
    CloseResult = mrCancel;
    // The controls must exist before they are connected and before ApplyWorkFont touches
    // cbWorkSemObj and lbWorkSemSv.
    BuildWindow();
    ConnectWorkPage();
    ConnectEditorPages();
    ApplyWorkFont(Services->FontName);
}

TFormSemDialog::~TFormSemDialog()
{
    // qApp is null once the application object is gone; the check keeps a late destruction from
    // using it.
    if (qApp)
        qApp->removeEventFilter(this);
}

// ---- Creation and destruction ----

void TFormSemDialog::FormCreate()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.FormCreate(Sender: TObject);");
    // The sign library link and its ask callback are cleared before Open, so loading asks nothing
    // until SetSymbols binds a library.
    Symbols = nullptr;
    Services->AskUnknownWorkSem = nullptr;
    // The guard's destructor runs even when Open throws, so the work controls get whatever font
    // had loaded before the failure propagates.
    struct TFontAfter {
        TFormSemDialog& Form;
        ~TFontAfter() { Form.ApplyWorkFont(Form.Services->FontName); }
    } fontAfter{*this};
    Services->Open();
}

void TFormSemDialog::FormDestroy()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.FormDestroy(Sender: TObject);");
    // The family is taken from the box before Close, which writes the font file from FontName.
    Services->FontName = cbWorkSemObj->font().family();
    Services->Close();
}

void TFormSemDialog::SetSymbols(TSymbols* symbols)
{
    Symbols = symbols;
    // Unbinding with null clears the callback too, so the services never keep a pointer into an
    // unbound library.
    Services->AskUnknownWorkSem = symbols ? &symbols->AskUnknownWorkSem : nullptr;
}

void TFormSemDialog::ApplyWorkFont(const QString& family)
{
    for (QWidget* w : {static_cast<QWidget*>(cbWorkSemObj), static_cast<QWidget*>(lbWorkSemSv)}) {
        QFont f = w->font();
        f.setFamily(family);
        w->setFont(f);
    }
}

void TFormSemDialog::SpeedButton1Click()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.SpeedButton1Click(Sender: TObject);");
    QString family = cbWorkSemObj->font().family();
    // A null hook or a cancelled dialog leaves the font as it was.
    if (FontDialogHook && FontDialogHook(family))
        ApplyWorkFont(family);
}

// ---- The entry ----

int TFormSemDialog::Execute(Tsmode smode, TLmode& lmode, QString& Sem)
{
    TTrailGuard guard(Module, "function SemDlg(smode:Tsmode; var lmode:TLmode; var Sem:string):integer;",
                      TrailArg("smode", smode), TrailArg("lmode", lmode), TrailArg("Sem", Sem));
    // A call while the window is showing returns Cancel and leaves lmode and Sem untouched.
    if (isVisible())
        return mrCancel;
    // The pages are filled before showing, so showEvent's FocusByMode finds the mode's control
    // ready.
    Prepare(smode, lmode, Sem);
    PlaceScreenCentre();
    // The key preview, for the modal run only (and removed however it ends).
    struct TKeyPreview {
        TFormSemDialog* Form;
        explicit TKeyPreview(TFormSemDialog* form) : Form(form) { qApp->installEventFilter(form); }
        ~TKeyPreview() { qApp->removeEventFilter(Form); }
    } preview(this);
    const int result = ShowModal();
    // Only OK copies back; Cancel leaves lmode and Sem as passed in.
    if (result == mrOk)
        CopyBack(lmode, Sem);
    return result;
}

void TFormSemDialog::Prepare(Tsmode smode, TLmode lmode, const QString& Sem)
{
    Mode = smode;
    Localisation = lmode;
    // Only mode 5 sets this.
    NamingForDecode = smode == 5;
    Panel1->setText(ModeText(smode));
    switch (smode) {
    case 0:
        PrepareStandard(Sem);
        break;
    case 1:
        PrepareWorkSelection(lmode, Sem);
        break;
    case 2:
        PrepareWorkEditor();
        break;
    case 3:
        PrepareStandardEditor();
        break;
    case 4:
        PrepareExtendedLists();
        break;
    case 5:
        PrepareStandard(Sem);
        // Panel1 keeps the mode-5 text while Mode becomes 6, so HoldPages opens the standard
        // selection page.
        Mode = 6;   // "Готово" names the new work object instead of closing
        break;
    default:
        break;
    }
    HoldPages();
}

void TFormSemDialog::CopyBack(TLmode& lmode, QString& Sem)
{
    // This switches on the mode at the close, not the one passed in: modes 6, 7 and 4 copy
    // nothing, and mode 3 writes the standard base instead of returning a string.
    switch (Mode) {
    case 0:
        Sem = PanelSem->text();
        break;
    case 1:
        lmode = Localisation;
        Sem = PanelSem->text();
        break;
    case 2:
        lmode = Localisation;
        break;
    case 3:
        Codec().SaveStandartBase();
        break;
    default:
        break;
    }
}

void TFormSemDialog::BitBtnOKClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.BitBtnOKClick(Sender: TObject);");
    // Only modes 0 to 4 close the window; mode 5 and any other value leave "Готово" without
    // effect.
    if (Mode >= 0 && Mode <= 4) {
        if (Mode == 2)
            AskSaveWorkBase();
        SetModalResult(mrOk);
    } else if (Mode == 6 || Mode == 7) {
        if (NameWorkObject)
            NameWorkObject();
    }
}

// The work selection as far as the window itself prepares it: the kind, the counters,
// the work objects of the kind and the work object of Sem, or the unknown object.
void TFormSemDialog::PrepareWorkSelection(TLmode lmode, const QString& Sem)
{
    // It is reset first, so a known or empty Sem leaves it 0.
    UnknownObject = 0;
    KindButton(lmode, rbPoint01, rbLine01, rbPolygon01)->setChecked(true);
    TSemCodec& codec = Codec();
    lnumpoints->setText(QStringLiteral("точечных = ") + QString::number(codec.SemWorks[lmPoint].GetCount()));
    lnumLines->setText(QStringLiteral("линейных = ") + QString::number(codec.SemWorks[lmLine].GetCount()));
    lnumpolygons->setText(QStringLiteral("площадных = ") +
                          QString::number(codec.SemWorks[lmPolygon].GetCount()));

    // While Filling is true, the box's change handling is skipped, so the refill is not taken for
    // a user's choice.
    Filling = true;
    cbWorkSemObj->clear();
    QStringList names;
    // A kind outside point to polygon lists no names and never indexes SemWorks.
    if (lmode >= lmPoint && lmode <= lmPolygon)
        for (const auto& w : codec.SemWorks[lmode])
            names << w->WorkName;
    names.sort(Qt::CaseInsensitive);
    cbWorkSemObj->addItems(names);
    // Every add button is hidden first; an unknown object shows them all, otherwise
    // ShowAllowedButtons shows the allowed ones.
    for (QToolButton* b : AddButtons1)
        b->setVisible(false);

    if (Sem.isEmpty()) {
        codec.ClearFields();
        cbWorkSemObj->setEditText(QString());
    } else {
        QString work;
        // A known Sem puts its work name in the box and splits Sem into the codec's fields;
        // otherwise the box shows the codec's standard decoding inside "Неизвестный объект (…)".
        if (codec.SemToWrkName(lmode, Sem, work)) {
            cbWorkSemObj->setEditText(work);
            codec.Split(Sem);
        } else {
            QString text;
            codec.STDdecode(text);
            cbWorkSemObj->setEditText(QStringLiteral("Неизвестный объект (") + text + u')');
            for (QToolButton* b : AddButtons1)
                b->setVisible(true);
            UnknownObject = 1;
        }
    }
    // Filling is cleared before the list, buttons and code panel are rebuilt from the codec.
    Filling = false;
    RebuildWorkList();
    ShowAllowedButtons();
    ShowCode();
}

// ---- Pages, focus and keys ----

void TFormSemDialog::HoldPages()
{
    // Switching pages can fire handlers that call back here; the flag stops that re-entry.
    if (HoldingPages)
        return;
    HoldingPages = true;
    const bool selecting = Mode == 0 || Mode == 1 || Mode == 6 || Mode == 7;
    pcMain->setCurrentWidget(selecting ? tsSelect : tsEdit);
    if (Mode == 0 || Mode == 6 || Mode == 7)
        pcSelectSem1->setCurrentWidget(tsSTD);
    else if (Mode == 1)
        pcSelectSem1->setCurrentWidget(tsWRK);
    // pcSelectSem2 is set apart from pcMain; in modes 0, 1, 6 and 7 it keeps whatever page it had.
    if (Mode == 2 || Mode == 5)
        pcSelectSem2->setCurrentWidget(tsEditWrk);
    else if (Mode == 3)
        pcSelectSem2->setCurrentWidget(tsEditSTD);
    else if (Mode == 4)
        pcSelectSem2->setCurrentWidget(tsEditExt);
    HoldingPages = false;
}

void TFormSemDialog::FocusByMode()
{
    switch (Mode) {
    case 0: ComboBoxObject->setFocus(); break;
    case 1: cbWorkSemObj->setFocus(); break;
    case 2:
    case 5: cbObj->setFocus(); break;
    case 3: cbEdtStdObj->setFocus(); break;
    case 4: mExt->setFocus(); break;
    default: break;
    }
}

void TFormSemDialog::showEvent(QShowEvent* e)
{
    TDialogBase::showEvent(e);
    FocusByMode();
}

// The window's key preview: Esc cancels from every control, Enter is "Готово" with its
// step everywhere but in the value-list memo, which takes Enter for a new line.
bool TFormSemDialog::eventFilter(QObject* watched, QEvent* e)
{
    // The filter sees the events of every object in the application; only key presses on widgets
    // of this window while it shows are handled here.
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return TDialogBase::eventFilter(watched, e);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this || !isVisible())
        return TDialogBase::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The memo's viewport receives its keys as well; returning false lets the memo insert the
        // line break.
        if (widget == mExt || widget == mExt->viewport())
            return false;
        // Returning true consumes the key, so no other control also acts on it.
        BitBtnOKClick();
        return true;
    }
    return TDialogBase::eventFilter(watched, e);
}

// ---- Services of the window ----

void TFormSemDialog::decode2(TLmode lm, const QString& sem, QString& res)
{
    Services->decode2(lm, sem, res);
}

void TFormSemDialog::SaveExcludes() { Services->SaveExcludes(); }

void TFormSemDialog::LoadExcludes() { Services->LoadExcludes(); }

void TFormSemDialog::LoadSynonyms() { Services->LoadSynonyms(); }

void TFormSemDialog::SaveSynonyms() { Services->SaveSynonyms(); }

bool TFormSemDialog::SemToSymbolName(const QString& sem, TLmode lm, QString& name, int scale)
{
    return Services->SemToSymbolName(sem, lm, name, scale);
}

// ---- The one window ----

void CreateFormSemDialog()
{
    // The hooks capture the raw pointer; FreeFormSemDialog clears them before the window goes, so
    // no hook outlives it.
    TheWindow = std::make_unique<TFormSemDialog>();
    TFormSemDialog* form = TheWindow.get();
    TSemDialogHooks& hooks = SemDialogHooks();
    hooks.SemDlg = [form](int smode, int& lmode, QString& Sem) {
        return form->Execute(smode, lmode, Sem);
    };
    hooks.LoadFKNs02 = [form] { form->LoadFKNs02(); };
    // FormCreate runs after the hooks are set; if it throws, the window and hooks stay as they
    // are.
    form->FormCreate();
}

void FreeFormSemDialog()
{
    if (!TheWindow)
        return;
    TSemDialogHooks& hooks = SemDialogHooks();
    hooks.SemDlg = nullptr;
    hooks.LoadFKNs02 = nullptr;
    // The window goes whatever the files say; their failure is raised after.
    std::unique_ptr<TFormSemDialog> form = std::move(TheWindow);
    form->FormDestroy();
}

TFormSemDialog* FormSemDialog() { return TheWindow.get(); }
