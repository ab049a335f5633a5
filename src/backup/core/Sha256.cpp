/*
 * Keeps an OpenSSL digest context set up for SHA-256: the constructor starts it, addData feeds
 * bytes in any number of pieces, and hex ends it and gives the result.
 */
#include "backup/core/Sha256.h"

#include <openssl/evp.h>

namespace backup {

struct Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>())
{
    EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr);
}

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView bytes)
{
    EVP_DigestUpdate(context_->md, bytes.data(), size_t(bytes.size()));
}

QByteArray Sha256::hex()
{
    // SHA-256 fills 32 of these bytes; length reports that count.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->md, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

} // namespace backup
