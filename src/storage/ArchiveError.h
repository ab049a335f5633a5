#pragma once

#include <QString>

// What went wrong with an archive operation. Handlers map it to their policy:
// report (the archive message), silent, or close the dialog.
class ArchiveError {
public:
    enum Kind {
        None,     // no failure
        NotFound, // a position past the last record
        IO,       // the file system refused: open, create, read, write, sync
        Locked,   // another copy of the program held the file too long
        Corrupt,  // the data cannot be what the program wrote
        Changed,  // a write that carried the bytes it read found another copy had rewritten them
    };

    ArchiveError() = default;
    ArchiveError(Kind kind, QString fileName, QString detail = {})
        : kind_(kind),
          fileName_(std::move(fileName)),
          detail_(std::move(detail))
    { }

    bool ok() const { return kind_ == None; }
    bool failed() const { return kind_ != None; }
    Kind kind() const { return kind_; }
    const QString& fileName() const { return fileName_; }
    const QString& detail() const { return detail_; } // for developers; never shown to users
    // What the archive server answered when it refused or could not be
    // reached, in its own words; empty for the files of the program folder.
    const QString& serverReason() const { return serverReason_; }
    ArchiveError withServerReason(QString reason) const
    {
        ArchiveError out = *this;
        out.serverReason_ = std::move(reason);
        return out;
    }

    // The message every window shows for a failed archive operation
    // (line breaks stored as LF CR LF CR); with the archives on a server it
    // points there instead of the program folder.
    static QString message();
    // The message for `failure`: message(), followed by the server's answer
    // when the server gave one.
    static QString message(const ArchiveError& failure);
    // "Risposta del server: ..." for the messages that tell a failure of the
    // archive server; empty when the server gave no answer.
    QString serverAnswer() const;

private:
    Kind kind_ = None;
    QString fileName_;
    QString detail_;
    QString serverReason_;
};
