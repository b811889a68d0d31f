// The page the plan prints on: a printer's, or a PDF file written whole through a temporary
// file; what cannot be printed or written is said to the user in plain words.
#include "engine/export/PagePrinter.h"

#include "engine/export/ExportTarget.h"
#include "foundation/ErrorTrail.h"
#include "foundation/UserError.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>

const QString PrintCaption = QStringLiteral("Печать");
const QString PdfFileWhat = QStringLiteral("Файл PDF");

QSize PageDevicePixels(const QPagedPaintDevice& device)
{
    return {device.width(), device.height()};
}

void PrintOnPageDevice(QPagedPaintDevice& device, const QImage& picture)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw EUserError(PrintCaption, QStringLiteral("Принтер не начал печать. Проверьте, что он включен и "
                                                      "доступен, или выберите другой в окне печати."));
    painter.drawImage(QRect(QPoint(0, 0), PageDevicePixels(device)), picture);
    if (!painter.end())
        throw EUserError(PrintCaption, QStringLiteral("Принтер не завершил печать. Проверьте, что он включен и "
                                                      "доступен, и напечатайте лист еще раз."));
}

void PrintOnPdfFile(const QString& fileName, const QPageLayout& layout, int resolution, const QImage& picture)
{
    QSaveFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        throw ExportNotWritten(PrintCaption, PdfFileWhat, fileName, error, file.errorString());
    }
    TWatchedWrite watch(file);
    {
        QPdfWriter pdf(&watch);
        pdf.setResolution(resolution);
        pdf.setPageLayout(layout);
        PrintOnPageDevice(pdf, picture);
    }
    // The PDF writer does not look at what its writes return.
    if (watch.Failed) {
        file.cancelWriting();   // the old file stays
        throw ExportNotWritten(PrintCaption, PdfFileWhat, fileName, watch.Error, watch.Detail);
    }
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        throw ExportNotWritten(PrintCaption, PdfFileWhat, fileName, error, file.errorString());
    }
}
