// The titles of the windows the user met cut under a window manager: input windows,
// questions and the small tool windows wide enough for their titles in a window manager's
// bold title font with room for the title bar's icon and three buttons (openbox shows
// them on dialogs: 100 pixels beside the title show it whole there); the tool windows
// show a close button only. Each window's picture is saved for a review by eye.
#include "MainWindowFixture.h"

#include "dialogs/general/InputDialogs.h"
#include "ui/ServDialogsWindows.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/FormNavigator.h"
#include "mainwindow/favourites/FormFavorites.h"
#include "survey/construct/FormInstr2.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The title's width in the bold title font of a common window manager.
int TitleWidth(const QString& title)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title);
}

void Review(QWidget& w, const QString& name)
{
    w.show();
    QApplication::processEvents();
    SaveGrab(w, QStringLiteral("title-") + name);
}

}  // namespace

// Guards the input and message windows whose titles ran past their width.
TEST(WindowTitles, InputAndMessageWindowsHoldTheirTitles)
{
    TMainWindowRun run;
    run.Start();
    const QString message = QStringLiteral("Объект: ЗДН/М001");
    std::vector<std::unique_ptr<TMessageWindow>> windows;
    windows.push_back(std::make_unique<TFormInpIntDialog>(5, QStringLiteral("Ввод числа точек интерполирования"),
                                                          QString()));
    windows.push_back(std::make_unique<TFormInpFltDialog>(
        5, QStringLiteral("Ввод расстояния между точками интерполирования"), QString()));
    windows.push_back(std::make_unique<TFormInpFltDialog>(
        1366, QStringLiteral("Количество точек экрана по горизонтали"),
        QStringLiteral("Если необходимо,исправьте размер экрана в пикселях по горизонтали")));
    windows.push_back(std::make_unique<TFormShowMsgDialog>(
        QStringLiteral("Неизвестный объект рабочей семантики"),
        QStringLiteral("Добавить объект (ЗДН/М001) в классификатор?")));
    windows.push_back(std::make_unique<TFormShowQDialog>(
        QStringLiteral("Для точечного объекта не найден условный знак"),
        message + QChar(13) + QStringLiteral("Выбрать условный знак?")));
    int i = 0;
    for (const auto& w : windows) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_GE(w->width(), TitleWidth(w->windowTitle()) + 100);
        // The buttons stay inside the widened window, a message's in its middle.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            EXPECT_TRUE(w->rect().contains(b->geometry())) << b->text().toStdString();
        Review(*w, QString::number(++i));
    }
    auto* ok = windows[3]->findChildren<QPushButton*>().value(0);
    ASSERT_NE(ok, nullptr);
    EXPECT_NEAR(ok->geometry().center().x(), windows[3]->width() / 2, 16);
}

// Guards the tool windows that showed more than a close button and cut their titles.
TEST(WindowTitles, ToolWindowsShowACloseButtonAndTheirTitles)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<TFormInstr2>(form));
    windows.push_back(std::make_unique<TFormNavigator>(form));
    for (int kind = 0; kind < 3; ++kind) {
        auto palette = std::make_unique<TFormFavorites>(form, &form);
        palette->Load(kind);
        windows.push_back(std::move(palette));
    }
    // A window manager draws the buttons its type gives (openbox: minimise and maximise on
    // a utility window whatever the flags say, none on a toolbar), as on the palette.
    ASSERT_NE(form.FormInstr1, nullptr);
    EXPECT_TRUE(form.FormInstr1->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
    int i = 0;
    for (const auto& w : windows) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_EQ(w->windowType(), Qt::Tool);
        EXPECT_TRUE(w->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
        const Qt::WindowFlags flags = w->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
        EXPECT_GE(w->width(), TitleWidth(w->windowTitle()) + 100);
        EXPECT_GE(w->minimumWidth(), TitleWidth(w->windowTitle()) + 100);
        Review(*w, QStringLiteral("tool-") + QString::number(++i));
    }
}
