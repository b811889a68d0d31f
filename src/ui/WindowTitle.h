// How wide a window must be for a window manager to show its title whole: the title set
// in the window's font made bold and in the usual title face (a window manager's title
// font is bolder, and rarely smaller than 13 pixels), with room for the icon and the
// title bar's buttons.
#pragma once

class QWidget;

// Pixels of client width that show the window's title whole.
int TitleFitWidth(const QWidget& window);

// Widens the window to TitleFitWidth when it is narrower, and keeps it from being made
// narrower; a window of fixed width stays fixed at the wider width.
void WidenToTitle(QWidget& window);
