#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// The SHA-256 of the files of a backup, taken in pieces. OpenSSL's, which uses
// the processor's SHA instructions: several times quicker than QCryptographicHash,
// and a backup hashes every byte twice (when written and when read back).
namespace backup {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView bytes);
    // The 64 lowercase hexadecimal digits of what was added; once only.
    QByteArray hex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace backup
