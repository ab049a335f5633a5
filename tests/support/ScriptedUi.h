#pragma once

#include "platform/UiPort.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>

// A UiPort that answers from queues filled by the test and records what the
// windows did. A call with nothing queued for it, or a message other than the
// one expected, is recorded as a failure; so is an answer left unused.
// Tests check `finish()` at the end (the TestApp fixture does it for them).
class ScriptedUi final : public UiPort {
public:
    struct Message {
        MessageKind kind;
        QString text;
    };

    // The next message box must be of `kind` with exactly `text`; it gets `answer`.
    void expectMessage(MessageKind kind, const QString& text, MessageAnswer answer = MessageAnswer::Ok);
    // The next open / save file picker returns `path` (empty: the user cancels).
    void answerOpenFile(const QString& path);
    void answerSaveFile(const QString& path);
    // The next modal dialog is shown (so its show handler runs) and handed to `act`;
    // a dialog still open afterwards is closed as by its title-bar button.
    void onModal(std::function<void(QDialog&)> act);
    // The next hand-over to the desktop fails, as when no program is registered
    // for the file (the URL is recorded all the same).
    void failNextOpen() { openFailures_.push_back(true); }
    // The next print dialog is accepted (pages captured) or cancelled.
    void answerPrint(bool accept) { answerPrint(accept ? PrintOutcome::Printed : PrintOutcome::Cancelled); }
    // The next print ends as `outcome` (pages captured only when printed).
    void answerPrint(PrintOutcome outcome);

    const QList<Message>& messages() const { return messages_; }
    const QList<QUrl>& openedUrls() const { return openedUrls_; }
    // The filter of every open-file picker shown, in order.
    const QStringList& openFilters() const { return openFilters_; }
    const QList<PrintJob>& printed() const { return printed_; }

    // True when every queued answer was used and nothing unexpected happened;
    // `report()` tells what went wrong. Clears the state for the next test.
    bool finish();
    QString report() const { return failures_.join(QLatin1Char('\n')); }

    // UiPort
    MessageAnswer message(QWidget* parent, MessageKind kind, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                         const QString& proposedName) override;
    bool openUrl(const QUrl& url) override;
    int runModal(QDialog& dialog) override;
    PrintOutcome print(QWidget* parent, const PrintJob& job) override;

    static QString kindName(MessageKind kind);

private:
    struct ExpectedMessage {
        MessageKind kind;
        QString text;
        MessageAnswer answer;
    };
    std::deque<ExpectedMessage> expectedMessages_;
    std::deque<QString> openAnswers_;
    std::deque<QString> saveAnswers_;
    std::deque<std::function<void(QDialog&)>> modalActions_;
    std::deque<PrintOutcome> printAnswers_;
    std::deque<bool> openFailures_;

    QList<Message> messages_;
    QList<QUrl> openedUrls_;
    QStringList openFilters_;
    QList<PrintJob> printed_;
    QStringList failures_;
};
