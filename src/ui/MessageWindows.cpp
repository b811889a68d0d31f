// The message box and the yes/no question.
#include "ui/ServDialogsWindows.h"

#include "ui/WindowTitle.h"

#include <QPushButton>

#include <algorithm>

namespace {

// The message and the question show black text on the colour of an active caption.
void SetMessageColors(TMessageWindow& w)
{
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, ActiveCaptionColor());
    w.setPalette(pal);
    w.Memo1->SetTextColor(Qt::black);
}

// Width the layout was made for: the buttons keep its middle in a window widened for
// its title.
constexpr int LaidOutWidth = 357;

}  // namespace

TFormShowMsgDialog::TFormShowMsgDialog(const QString& caption, const QString& text, QWidget* parent)
    : TMessageWindow(LaidOutWidth, 67, caption, parent)
{
    SetMessageColors(*this);
    SetClientSize(std::max(width(), TitleFitWidth(*this)), height());
    const int shift = (width() - LaidOutWidth) / 2;
    Button1 = AddButton(QStringLiteral("Готово"), QRect(153 + shift, 40, 75, 24), mrOk);
    Button1->setDefault(true);
    Button1->setFocus();
    ShowMessage(text, 50);
}

TFormShowQDialog::TFormShowQDialog(const QString& caption, const QString& text, QWidget* parent,
                                   bool defaultNo)
    : TMessageWindow(LaidOutWidth, 67, caption, parent)
{
    SetMessageColors(*this);
    SetClientSize(std::max(width(), TitleFitWidth(*this)), height());
    const int shift = (width() - LaidOutWidth) / 2;
    ButtonYes = AddButton(QStringLiteral("Да"), QRect(91 + shift, 40, 75, 24), mrYes);
    ButtonNo = AddButton(QStringLiteral("Нет"), QRect(190 + shift, 40, 75, 24), mrNo);
    QPushButton* preferred = defaultNo ? ButtonNo : ButtonYes;
    preferred->setDefault(true);
    preferred->setFocus();
    EscResult = mrNo;          // "Нет" is the cancel button
    CloseResult = mrCancel;
    ShowMessage(text, 50);
}
