// A printed page on any paged device: the program's printer (QPrinter) or a PDF file
// (QPdfWriter). The window's engine services print through these.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QPageLayout;
class QPagedPaintDevice;

// The device's page in its own pixels.
QSize PageDevicePixels(const QPagedPaintDevice& device);
// One document of one page: picture stretched over the whole page. Raises EUserError
// when the device cannot be opened or finished.
void PrintOnPageDevice(QPagedPaintDevice& device, const QImage& picture);
// The same page as a PDF file fileName of layout at resolution dots per inch, written
// whole or not at all: the file is replaced only once every byte is on the disk, and a
// folder that takes no file, or a disk that fills up, raises EUserError naming the file.
void PrintOnPdfFile(const QString& fileName, const QPageLayout& layout, int resolution, const QImage& picture);

// The caption of the print's messages, and what a PDF file is called in them.
extern const QString PrintCaption;
extern const QString PdfFileWhat;
