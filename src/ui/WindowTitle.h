// How wide a window must be for a window manager to show its title whole: the title set
// in the window's font made bold and in the usual title face (a window manager's title
// font is bolder, and rarely smaller than 13 pixels), with room for the icon and the
// title bar's buttons; and the title bar of a small tool window.
#pragma once

class QWidget;

// Pixels of client width that show the window's title whole.
int TitleFitWidth(const QWidget& window);

// Widens the window to TitleFitWidth when it is narrower, and keeps it from being made
// narrower; a window of fixed width stays fixed at the wider width.
void WidenToTitle(QWidget& window);

// Makes a small tool window's title bar hold its title and a close button only, as window
// managers draw a toolbar's: the native window is created here, since its type is a
// property of it.
void ShowCloseButtonOnly(QWidget& window);
