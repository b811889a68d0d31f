// The masked nomenclature input "000>L00". The mask makes the letter upper case, Cyrillic
// included, and the text keeps its fixed characters, so callers get what they showed.
#include "dialogs/find/UnitInpMaskStr.h"

#include "dialogs/general/InputDialogs.h"
#include "ui/MaskEdit.h"

#include <QPushButton>

namespace {
// Anchor edges handed to Place and AddButton: the edit holds to the left and bottom edges of the
// window, the button to the right and bottom.
constexpr Qt::Edges BottomLeft = Qt::LeftEdge | Qt::BottomEdge;
constexpr Qt::Edges BottomRight = Qt::RightEdge | Qt::BottomEdge;
}  // namespace

// The dashless form uses the mask "000>L00;1;_" with a 70-pixel edit, while the dashed form passes
// its own mask and width to the protected constructor.
TFormInpMaskStrDialog::TFormInpMaskStrDialog(const QString& value, const QString& caption,
                                             const QString& message, QWidget* parent)
    : TFormInpMaskStrDialog(QStringLiteral("000>L00;1;_"), 70, value, caption, message, parent)
{
}

TFormInpMaskStrDialog::TFormInpMaskStrDialog(const QString& mask, int editWidth,
                                             const QString& value, const QString& caption,
                                             const QString& message, QWidget* parent)
    : TMessageWindow(358, 85, caption, parent)
{
    MaskEdit1 = new TMaskEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    // The mask is set before SetText, so the starting value meets the final mask rather than an
    // unmasked edit.
    MaskEdit1->SetEditMask(mask);
    Place(MaskEdit1, QRect(3, 60, editWidth, 21), BottomLeft);
    MaskEdit1->SetText(value);
    BitBtn1 = AddButton(QStringLiteral("Готово"), QRect(280, 58, 75, 24), mrOk, BottomRight);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    ShowMessage(message, 50);
    // PreviewKeys hooks only the window and the children that exist when it is called, so it has
    // to come after the edit and the button are made.
    PreviewKeys(this, mrOk);
    MaskEdit1->setFocus();
    // The cursor starts at the first mask position, so typing fills the mask from its beginning.
    MaskEdit1->setCursorPosition(0);
}

TModalResult RunInpMaskStr(QString& value, const QString& caption, const QString& message)
{
    TFormInpMaskStrDialog form(value, caption, message, DialogOwner());
    form.PlaceOnMouse();
    const TModalResult result = form.ShowModal();
    // The text is copied back on every result, Cancel included, so the caller must check the
    // result before trusting value.
    value = form.MaskEdit1->Text();
    return result;
}
