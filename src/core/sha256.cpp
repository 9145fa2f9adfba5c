#include "core/sha256.h"

#include <new>
#include <openssl/evp.h>

namespace quarrix {

void Sha256::FreeContext::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    if (!m_context)
        throw std::bad_alloc();
    Reset();
}

Sha256::~Sha256() = default;

// The library fails these calls only for lack of memory or an unknown digest, and
// SHA-256 is always there.
void Sha256::Reset()
{
    if (EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

void Sha256::AddData(QByteArrayView data)
{
    if (EVP_DigestUpdate(m_context.get(), data.data(), size_t(data.size())) != 1)
        throw std::bad_alloc();
}

QByteArray Sha256::HexResult()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context.get(), digest, &length) != 1)
        throw std::bad_alloc();
    Reset();
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

} // namespace quarrix
