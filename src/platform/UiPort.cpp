/*
 * Puts the Qt dialogs behind the UiPort interface and adds the helpers the windows share.
 * UiPort::current() returns the port a UiPortOverride installed, else a single QtUiPort built on
 * first use, so every message box, file picker, URL opener, modal dialog and print job goes
 * through whichever port is in place. ui::runModal wraps the port's runModal and afterwards hands
 * activation and focus back to the window that opened the dialog.
 */
#include "platform/UiPort.h"

#include "platform/ProgressNotice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

class QtUiPort final : public UiPort {
public:
    // Each kind picks an icon and a button set. The button that closed the box maps to an answer,
    // and anything other than Yes, No or Cancel becomes Ok.
    MessageAnswer message(QWidget* parent, MessageKind kind, const QString& text) override
    {
        QMessageBox box(parent);
        box.setText(text);
        box.setWindowTitle(messageTitle(kind));
        switch (kind) {
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageKind::Confirmation:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MessageKind::Question:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MessageKind::Dilemma:
            box.setIcon(QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Nothing is decided by a stray Enter: the safe answer is the default.
            box.setDefaultButton(QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MessageKind::Notice:
            box.setIcon(QMessageBox::NoIcon);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        }
        // QMessageBox::exec() returns the clicked standard button's value, which is what the cases
        // compare against.
        switch (box.exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default: return MessageAnswer::Ok;
        }
    }

    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override
    {
        QFileDialog dialog(parent, title, QString());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A single "*.*" entry such as "Tutti i file (*.*)" becomes "Tutti i file (*.*) (*)". Any
        // other filter comes back empty and is used unchanged.
        const QString everyFile = filterListingEveryFile(filter);
        if (everyFile.isEmpty()) {
            dialog.setNameFilter(filter);
        } else {
            // Shown as written, "Tutti i file (*.*)", listing names with and without a dot.
            dialog.setNameFilter(everyFile);
            dialog.setOption(QFileDialog::HideNameFilterDetails);
        }
        // A cancelled dialog, or one that returns no file, yields the empty string the interface
        // promises.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

    QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                         const QString& proposedName) override
    {
        // The dialog asks before overwriting an existing file.
        return QFileDialog::getSaveFileName(parent, title, proposedName, filter);
    }

    // On Unix desktops other than macOS, xdg-open is run directly when it can be found. Otherwise,
    // or where it is missing, QDesktopServices decides and its result is returned.
    bool openUrl(const QUrl& url) override
    {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        // The desktop's opener is started and left running: whether a program
        // could be found for the file is known only when it ends, so a
        // failure is reported then.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!opener.isEmpty()) {
            // The process is parented to the application, so it outlives this call. The finished
            // handler deletes it and, on a non-zero exit code or a crash, raises the open-failure
            // warning over whatever window is active then.
            auto* process = new QProcess(QCoreApplication::instance());
            QObject::connect(process, &QProcess::finished, process,
                             [this, process, url](int code, QProcess::ExitStatus status) {
                                 process->deleteLater();
                                 if (code != 0 || status != QProcess::NormalExit)
                                     message(QApplication::activeWindow(), MessageKind::Warning, openFailureText(url));
                             });
            // A process that fails to start never emits finished, so it is deleted here instead.
            QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    process->deleteLater();
            });
            process->start(opener, {url.toString(QUrl::FullyEncoded)});
            // True when xdg-open started within three seconds; whether it actually opened the URL
            // is reported later by the finished handler.
            return process->waitForStarted(3000);
        }
#endif
        return QDesktopServices::openUrl(url);
    }

    int runModal(QDialog& dialog) override
    {
        return dialog.exec();
    }

    // Runs the print dialog on a high-resolution printer, then paints the chosen pages one by one
    // through job.paintPage. Each page gets a saved and restored painter state, so one page's
    // settings never carry over to the next.
    PrintOutcome print(QWidget* parent, const PrintJob& job) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(job.layout);
        printer.setDocName(job.documentName);
        printer.setFromTo(1, job.pageCount);
        QPrintDialog dialog(&printer, parent);
        // A page range is offered only when there is more than one page.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, job.pageCount > 1);
        if (dialog.exec() != QDialog::Accepted)
            return PrintOutcome::Cancelled;
        // The job's layout is applied again after the dialog, because the dialog may have changed
        // the printer's page settings, and paintPage expects the layout's page size.
        printer.setPageLayout(job.layout);
        int first = 0;
        int last = job.pageCount - 1;
        // A from-page of 0 means no range was chosen. For example, with 5 pages and a range of 2
        // to 9, first = 1 and last = min(4, 8) = 4, so indices 1 to 4 are printed.
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            first = printer.fromPage() - 1;
            last = std::min(last, printer.toPage() - 1);
        }
        QPainter painter;
        if (!painter.begin(&printer))
            return PrintOutcome::Failed;
        // A long list makes many pages: the window shows how far the printing is.
        ProgressNotice progress(parent ? parent->window() : nullptr, QStringLiteral("Stampa in corso..."));
        for (int i = first; i <= last; ++i) {
            if (i > first)
                printer.newPage();
            painter.save();
            job.paintPage(painter, i, printer.resolution());
            painter.restore();
            // Fraction of the chosen pages done: printing indices 1 to 4, the first page reports
            // 1/4 and the last reports 4/4.
            progress.update(double(i - first + 1) / double(last - first + 1));
        }
        return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
    }
};

// A function-local static, so the Qt port is built on the first call that needs it.
QtUiPort& qtPort()
{
    static QtUiPort port;
    return port;
}

UiPort* g_port = nullptr;

} // namespace

QString openFailureText(const QUrl& url)
{
    if (url.isLocalFile())
        return QStringLiteral("Attenzione: non è stato possibile aprire il file \"%1\".\r\n\r\n"
                              "Verificare che sul computer sia installato un programma in grado di aprire "
                              "questo tipo di file.")
            .arg(QDir::toNativeSeparators(url.toLocalFile()));
    return QStringLiteral("Attenzione: non è stato possibile aprire \"%1\".\r\n\r\n"
                          "Verificare che sul computer sia impostato un programma predefinito per "
                          "questo tipo di collegamento.")
        .arg(url.toString());
}

QString filterListingEveryFile(const QString& filter)
{
    // Only a filter that ends in "(*.*)" and holds no ";;" (a single entry) qualifies.
    if (!filter.endsWith(QLatin1String("(*.*)")) || filter.contains(QLatin1String(";;")))
        return QString();
    return filter + QStringLiteral(" (*)");
}

QString messageTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
    case MessageKind::Dilemma: return QStringLiteral("Attenzione");
    case MessageKind::Information: return QStringLiteral("Informazione");
    case MessageKind::Error: return QStringLiteral("Errore");
    case MessageKind::Confirmation:
    case MessageKind::Question: return QStringLiteral("Conferma");
    case MessageKind::Notice: break;
    }
    // Notice, and any value outside the cases, take the program's name as the title.
    return QStringLiteral("Rotamondo");
}

int ui::runModal(QDialog& dialog)
{
    // Both are taken before the dialog runs and held as QPointers, so a widget destroyed while the
    // dialog was open reads as null afterwards.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> window = focus ? focus->window() : QApplication::activeWindow();
    const int result = UiPort::current().runModal(dialog);
    // Nothing is restored when there was no opener window, when the dialog itself was the active
    // window, or when the opener has been hidden.
    if (!window || window == &dialog || !window->isVisible())
        return result;
    if (!window->isActiveWindow())
        window->activateWindow();
    // A box the dialog chose in that window (a required box after a save) keeps the focus.
    QWidget* back = window->focusWidget() ? window->focusWidget() : focus.data();
    if (back && QApplication::focusWidget() != back)
        back->setFocus(Qt::OtherFocusReason);
    return result;
}

UiPort& UiPort::current()
{
    // An installed override takes precedence; otherwise the Qt port is used.
    return g_port ? *g_port : qtPort();
}

// The previous port is remembered, so nested overrides unwind in order as each one is destroyed.
UiPortOverride::UiPortOverride(UiPort& port) : port_(&port), previous_(g_port)
{
    g_port = &port;
}

UiPortOverride::~UiPortOverride()
{
    // A newer override may still be in place (a test fixture replaced before
    // the old one went away): leave it alone.
    if (g_port == port_)
        g_port = previous_;
}

namespace ui {

WaitCursor::WaitCursor()
{
    // Qt keeps override cursors on a stack, so each WaitCursor's destructor pops exactly the
    // cursor it pushed, and nested ones unwind correctly.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace ui
