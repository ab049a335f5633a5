/*
 * Answers the application's message boxes, file pickers, URL openings, modal dialogs and print
 * dialogs from queues that a test fills beforehand. Each call takes the front entry of its own
 * queue, so entries are consumed in the order they were queued. A call with nothing queued, or a
 * message whose kind or text differs from the one expected, adds a line to failures_ and returns a
 * refusing default. finish then reports every entry left unused and resets all the queues and
 * records.
 */
#include "ScriptedUi.h"

#include <QDialog>

QString ScriptedUi::kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QStringLiteral("warning");
    case MessageKind::Information: return QStringLiteral("information");
    case MessageKind::Error: return QStringLiteral("error");
    case MessageKind::Confirmation: return QStringLiteral("confirmation");
    case MessageKind::Question: return QStringLiteral("question");
    case MessageKind::Dilemma: return QStringLiteral("dilemma");
    case MessageKind::Notice: return QStringLiteral("notice");
    }
    // This is reached only for a value outside the enumerators listed above, and it yields an
    // empty name.
    return {};
}

void ScriptedUi::expectMessage(MessageKind kind, const QString& text, MessageAnswer answer)
{
    expectedMessages_.push_back({kind, text, answer});
}

void ScriptedUi::answerOpenFile(const QString& path)
{
    openAnswers_.push_back(path);
}
void ScriptedUi::answerSaveFile(const QString& path)
{
    saveAnswers_.push_back(path);
}
void ScriptedUi::onModal(std::function<void(QDialog&)> act)
{
    modalActions_.push_back(std::move(act));
}
void ScriptedUi::answerPrint(PrintOutcome outcome)
{
    printAnswers_.push_back(outcome);
}

bool ScriptedUi::finish()
{
    for (const auto& m : expectedMessages_)
        failures_ << QStringLiteral("expected %1 never shown: %2").arg(kindName(m.kind), m.text);
    if (!openAnswers_.empty())
        failures_ << QStringLiteral("%1 open-file answer(s) unused").arg(openAnswers_.size());
    if (!saveAnswers_.empty())
        failures_ << QStringLiteral("%1 save-file answer(s) unused").arg(saveAnswers_.size());
    if (!modalActions_.empty())
        failures_ << QStringLiteral("%1 modal dialog(s) expected but never opened").arg(modalActions_.size());
    if (!printAnswers_.empty())
        failures_ << QStringLiteral("%1 print answer(s) unused").arg(printAnswers_.size());
    if (!openFailures_.empty())
        failures_ << QStringLiteral("%1 desktop open failure(s) unused").arg(openFailures_.size());
    // The queues and records are always cleared. failures_ is kept only when something failed, so
    // the caller can still read it after finish returns false.
    const bool ok = failures_.isEmpty();
    expectedMessages_.clear();
    openAnswers_.clear();
    saveAnswers_.clear();
    modalActions_.clear();
    printAnswers_.clear();
    openFailures_.clear();
    messages_.clear();
    openedUrls_.clear();
    openFilters_.clear();
    printed_.clear();
    if (ok)
        failures_.clear();
    return ok;
}

MessageAnswer ScriptedUi::message(QWidget*, MessageKind kind, const QString& text)
{
    messages_.append({kind, text});
    // With nothing queued the answer is the refusing one: Cancel for a question, No for a
    // confirmation and Ok for every other kind.
    if (expectedMessages_.empty()) {
        failures_ << QStringLiteral("unexpected %1: %2").arg(kindName(kind), text);
        // An unexpected question never lets anything go on.
        if (kind == MessageKind::Question)
            return MessageAnswer::Cancel;
        return kind == MessageKind::Confirmation ? MessageAnswer::No : MessageAnswer::Ok;
    }
    const ExpectedMessage expected = expectedMessages_.front();
    expectedMessages_.pop_front();
    // A mismatched message still uses up the expected entry and returns its answer, so later
    // expectations stay in step.
    if (expected.kind != kind || expected.text != text) {
        failures_ << QStringLiteral("expected %1 \"%2\", got %3 \"%4\"")
                         .arg(kindName(expected.kind), expected.text, kindName(kind), text);
    }
    return expected.answer;
}

QString ScriptedUi::openFileName(QWidget*, const QString& title, const QString& filter)
{
    openFilters_.append(filter);
    if (openAnswers_.empty()) {
        failures_ << QStringLiteral("unexpected open-file picker: %1").arg(title);
        return {};
    }
    QString answer = openAnswers_.front();
    openAnswers_.pop_front();
    return answer;
}

QString ScriptedUi::saveFileName(QWidget*, const QString& title, const QString&, const QString&)
{
    if (saveAnswers_.empty()) {
        failures_ << QStringLiteral("unexpected save-file picker: %1").arg(title);
        return {};
    }
    QString answer = saveAnswers_.front();
    saveAnswers_.pop_front();
    return answer;
}

bool ScriptedUi::openUrl(const QUrl& url)
{
    openedUrls_.append(url);
    // Every queued failure makes one call return false. The URL is recorded whether or not the
    // call fails.
    if (openFailures_.empty())
        return true;
    openFailures_.pop_front();
    return false;
}

int ScriptedUi::runModal(QDialog& dialog)
{
    if (modalActions_.empty()) {
        failures_ << QStringLiteral("unexpected modal dialog: %1").arg(dialog.objectName());
        return QDialog::Rejected;
    }
    // The action is removed from the queue before it runs, so a dialog opened inside it takes the
    // next queued action.
    auto act = std::move(modalActions_.front());
    modalActions_.pop_front();
    // The result starts as Rejected, so a dialog the action does not accept returns Rejected. A
    // dialog the action leaves open is closed afterwards.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    act(dialog);
    if (dialog.isVisible())
        dialog.close();
    return dialog.result();
}

PrintOutcome ScriptedUi::print(QWidget*, const PrintJob& job)
{
    if (printAnswers_.empty()) {
        failures_ << QStringLiteral("unexpected print dialog: %1").arg(job.documentName);
        return PrintOutcome::Cancelled;
    }
    const PrintOutcome outcome = printAnswers_.front();
    printAnswers_.pop_front();
    // Only a Printed outcome keeps the job; any other outcome just returns.
    if (outcome == PrintOutcome::Printed)
        printed_.append(job);
    return outcome;
}
