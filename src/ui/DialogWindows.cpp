// The real windows behind the hooks of ServDialogs: each hook creates its window for
// one call (the polar window once), shows it modally and copies back what the entry
// routine promises.
#include "ui/ServDialogsWindows.h"

#include "ui/EngineQuestions.h"
#include "ui/FirstStart.h"
#include "ui/MaskEdit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace {

// Each Run routine builds its window on the stack, so a new window is made and destroyed for every
// call and nothing carries over from one call to the next.
TModalResult RunShowMsg(const QString& caption, const QString& text)
{
    TFormShowMsgDialog form(caption, text, DialogOwner());
    form.PlaceOnMouse();
    return form.ShowModal();
}

TModalResult RunShowQ(const QString& caption, const QString& text)
{
    TFormShowQDialog form(caption, text, DialogOwner());
    form.PlaceOnMouse();
    return form.ShowModal();
}

TModalResult RunShowQNo(const QString& caption, const QString& text)
{
    TFormShowQDialog form(caption, text, DialogOwner(), true);
    form.PlaceOnMouse();
    return form.ShowModal();
}

// defaultNo: «Готово» destroys data, and Enter answers as Esc unless it holds the focus.
TModalResult RunInpStrWindow(QString& value, const QString& caption, const QString& text, bool defaultNo)
{
    TFormInpStrDialog form(value, caption, text, DialogOwner(), defaultNo);
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    // value is overwritten with the edit's text whatever the modal result is, so a caller must
    // check the result before it relies on value.
    value = form.Edit1->text();
    return result;
}

TModalResult RunInpStr(QString& value, const QString& caption, const QString& text)
{
    // defaultNo false keeps «Готово» as the button that Enter presses.
    return RunInpStrWindow(value, caption, text, false);
}

TModalResult RunInpStrNo(QString& value, const QString& caption, const QString& text)
{
    // defaultNo true is for questions where «Готово» destroys data, so Enter has to be pressed on
    // the button itself.
    return RunInpStrWindow(value, caption, text, true);
}

TModalResult RunInpStr2(QString& masked, QString& free, const QString& caption,
                        const QString& text, const QString& mask)
{
    TFormInpStr2Dialog form(masked, free, caption, text, mask, DialogOwner());
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    // Both strings are copied back whatever the result, the masked one as the mask edit holds it.
    masked = form.MaskEdit1->Text();
    free = form.Edit1->text();
    return result;
}

TModalResult RunSelStr(const QStringList& list, TSelection& selection, const QString& caption,
                       const QString& text)
{
    TFormSelStrDialog form(list, selection.Index, caption, text, DialogOwner());
    // This one window is centred on the desktop; the other per-call windows are placed at the
    // mouse.
    form.PlaceDesktopCentre();
    const TModalResult result = form.ShowModal();
    // The whole selection is replaced from the window; only its Index goes in as the starting
    // choice.
    selection = form.Selection();
    return result;
}

TModalResult RunSelStr2(const QStringList& list, TSelection& selection, const QString& caption,
                        const QString& text, QString& free)
{
    TFormSelStr2Dialog form(list, selection.Index, caption, text, free, DialogOwner());
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    selection = form.Selection();
    free = form.Edit1->text();
    return result;
}

TModalResult RunInpScale(int& denominator, const QString& caption, const QString& text)
{
    TFormInpScaleDialog form(denominator, caption, text, DialogOwner());
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    // denominator is not assigned directly: ScaleFromText takes the masked text and updates it.
    ScaleFromText(form.MaskEdit1->Text(), denominator);
    return result;
}

TModalResult RunInpNomStr2000(QString& value, const QString& caption, const QString& text)
{
    TFormInpNomStr2000Dialog form(value, caption, text, DialogOwner());
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    value = form.MaskEdit1->Text();
    return result;
}

// The polar window, kept from call to call so the choices stay as the user left them;
// it goes with the window that owned it, or at the end of the run.
QPointer<TFormInpPolarDialog>& KeptPolarWindow()
{
    // QPointer turns null by itself when the window is destroyed, whether its owner deletes it or
    // deleteLater runs.
    static QPointer<TFormInpPolarDialog> kept;
    return kept;
}

TModalResult RunInpPolar(TPolarAnswer& answer)
{
    QPointer<TFormInpPolarDialog>& kept = KeptPolarWindow();
    // The pointer is null on the first call and again after the window was destroyed; in both
    // cases a new window is made, with fresh choices.
    if (!kept) {
        QWidget* owner = DialogOwner();
        // With an owner, the owner destroys the window as its Qt parent.
        kept = new TFormInpPolarDialog(owner);
        if (!owner) {
            // A window with no owner has no parent to delete it, so it is scheduled for deletion
            // when the application is about to quit.
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             kept.data(), &QObject::deleteLater);
        }
    }
    kept->PlaceScreenCentre();
    const TModalResult result = kept->ShowModal();
    answer = kept->Answer();
    return result;
}

TModalResult RunQDelObjects(const QStringList& lines)
{
    TFormQDelObjectsDialog form(lines, DialogOwner());
    form.PlaceOnMouse();
    // Every result other than mrOk becomes mrCancel, so the caller only ever sees these two.
    return form.ShowModal() == mrOk ? mrOk : mrCancel;
}

TModalResult RunDublicateItem(QString& name, const QString& caption, const QString& text)
{
    TFormDublicateItemDialog form(name, caption, text, DialogOwner());
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    // name changes only when rename was chosen. The result is the window's Choice, set by Confirm,
    // so for adding it is mrNo or mrNoToAll.
    if (form.Choice() == mrYes)
        name = form.Name();
    return result;
}

TModalResult RunFirstStart()
{
    TFormFirstStart form(LicenceFileName(), DialogOwner());
    form.PlaceScreenCentre();
    // As with the delete question, anything but agreeing counts as mrCancel.
    return form.ShowModal() == mrOk ? mrOk : mrCancel;
}

TModalResult RunMessageDlg(const QString& text, TMsgDlgType type)
{
    static const struct {
        QMessageBox::Icon Icon;
        const char* Caption;
    } kinds[] = {{QMessageBox::Warning, "Внимание"},
                 {QMessageBox::Critical, "Ошибка"},
                 {QMessageBox::Information, "Информация"}};
    // The table is indexed by type, so its rows must follow the order of the TMsgDlgType values up
    // to mtInformation; any larger value uses the last row.
    const auto& kind = kinds[type <= mtInformation ? type : mtInformation];
    QString lines = text;
    // CR LF must be replaced before lone CR: "a\r\nb" becomes "a\nb", while the other order would
    // give "a\n\nb".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(kind.Icon, QString::fromUtf8(kind.Caption), lines, QMessageBox::Ok,
                    DialogOwner());
    // Plain text keeps a message that contains markup-like characters from being shown as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // The box has only OK, so the answer is always mrOk.
    return mrOk;
}

}  // namespace

void InstallDialogWindows()
{
    // Windows installed anew start with the choices of a new run.
    if (QPointer<TFormInpPolarDialog>& kept = KeptPolarWindow()) {
        // deleteLater leaves the actual destruction to the event loop. clear() makes the pointer
        // null at once, so the next RunInpPolar builds a new window.
        kept->deleteLater();
        kept.clear();
    }
    // Every hook is assigned here, replacing whatever was installed before.
    TDialogHooks& hooks = DialogHooks();
    hooks.ShowMsg = RunShowMsg;
    hooks.ShowQ = RunShowQ;
    hooks.ShowQNo = RunShowQNo;
    hooks.InpStr = RunInpStr;
    hooks.InpStrNo = RunInpStrNo;
    hooks.InpStr2 = RunInpStr2;
    hooks.SelStr = RunSelStr;
    hooks.SelStr2 = RunSelStr2;
    hooks.InpScale = RunInpScale;
    hooks.InpNomStr2000 = RunInpNomStr2000;
    hooks.InpPolar = RunInpPolar;
    hooks.QDelObjects = RunQDelObjects;
    hooks.DublicateItem = RunDublicateItem;
    hooks.FirstStart = RunFirstStart;
    hooks.MessageDlg = RunMessageDlg;
}
