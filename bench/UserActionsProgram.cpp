// The program's entry compiled into the user-action benchmark under another name, so
// that every run starts exactly as the program does (its windows installed, the error
// catcher, the main window with the command line, the event loop).
#include <QApplication>
#include <QStringList>

#define main VelmoraProgramMain
#include "app/main.cpp"
#undef main
