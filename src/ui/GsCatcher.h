// The crash reporter. An exception that no routine handled reaches the application's
// handler, and while a catcher is enabled that is the catcher: it writes the text report
// with the error trail, a JPEG picture of the active window and the command journal into
// the run folder's "Errors" folder, shows the error with the trail, clears the trail, and
// the program goes on with the document and the journal untouched.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <map>

class QWidget;

// The text the user reads for any exception: our own message, a library's own text, or
// "Неизвестная ошибка" when it has none.
QString CaughtExceptionMessage(std::exception_ptr e);

// The application-wide handler of exceptions that left an event handler, at most one.
// sender: the object the event was for (may be null).
using TApplicationExceptionHandler = std::function<void(QObject* sender, std::exception_ptr e)>;
// Installs handler (empty: none) in place of any other; returns the previous one.
TApplicationExceptionHandler SetApplicationExceptionHandler(TApplicationExceptionHandler handler);
// Hands e to the installed handler or, with none, shows its text in the standard error
// box (MessageDlg). An EUserError goes to neither: it is the user's situation, shown
// as a plain message under its caption (ShowMsgDialog), the trail cleared; an
// EUserCancelled, an operation the user gave up, shows nothing. Never throws: whatever
// fails in there is swallowed, since the caller is the event loop.
void HandleApplicationException(QObject* sender, std::exception_ptr e) noexcept;

// A non-visual component of the main window (its QObject child).
class TgsCatcher : public QObject {
public:
    explicit TgsCatcher(QObject* parent = nullptr);
    // Uninstalls the handler when it is this one's.
    ~TgsCatcher() override;
    TgsCatcher(const TgsCatcher&) = delete;
    TgsCatcher& operator=(const TgsCatcher&) = delete;

    bool Enabled() const { return IsEnabled; }
    // true installs this catcher as the application's handler (replacing any other);
    // false removes it, and the application falls back to its plain error box.
    void SetEnabled(bool enabled);

    // The handler: the three report files, the message box, the trail cleared; a
    // failure of a kind already reported is counted into that report and shown again
    // with its count, unless the window of its kind is still open (then it is only
    // counted); an EUserError is shown as a plain message without a report, an
    // EUserCancelled not at all. Never
    // throws: a file that cannot be written, or a failure of the handler itself, is told
    // in the message instead.
    void HandleException(QObject* sender, std::exception_ptr e) noexcept;

    // ReportPath + ".jpg": the active window grabbed and written as JPEG of quality 100.
    // With no window (or no application) it appends the reason to the trail and answers
    // false. Raises EPictureError when the picture cannot be written.
    bool WriteScreenShot();
    // ReportPath + ".txt": the eleven lines of the report in code page 1251 with CR LF,
    // the trail read at this moment. Raises Exception when the file cannot be written.
    void WriteTextReport(const QString& errorMessage);

    // The window the report is about; empty means the application's active window.
    std::function<QWidget*()> ActiveWindow;

    // The last report: SessionFolder + "/Errors/" + its base name, without extension.
    QString ReportPath;

private:
    // What makes two failures one kind: where it came from (the object the event was
    // for, the innermost routine of the trail) and its message with every run of
    // digits masked, so that a number that changes from one failure to the next (a
    // line, a count, a coordinate) does not make each of them new.
    static QString FailureKind(const QObject* sender, const QString& message);

    struct RKind {
        int Count = 0;          // failures of this kind in the run
        QString ReportPath;     // its report, without extension (empty: none written)
        QStringList Report;     // the text report's lines as written
        QString Saved;          // what its window says of the report's files
        bool Open = false;      // its window is on the screen
    };

    QWidget* Active() const;
    // kind: the entry the written report is noted in, before its window shows, so that
    // a failure of the same kind while the window is open is counted, not shown.
    void Report(const QString& errorMessage, RKind& kind);
    // The window of a repeat once the earlier one was closed: this failure's trail, how
    // many of the kind the run has had, and the report they are counted in.
    void ShowRepeat(const QString& errorMessage, RKind& kind);
    // The error box of kind, marked open while it shows; the trail is cleared before.
    static void ShowWindow(const QString& text, RKind& kind);
    // Counts a repeat into its kind's report; the first of a kind answers false.
    bool CountRepeat(RKind& kind);

    bool IsEnabled = false;
    // Every kind met in this run: the first of a kind is reported and shown, later ones
    // are counted into that report, however slowly or interleaved they come, and shown
    // again only once the user has closed the kind's window.
    // A map: the entry of a report whose window is open stays where it is while
    // failures of other kinds are added.
    std::map<QString, RKind> Kinds;
    QStringList LastReport;   // the text report's lines as last written
};
