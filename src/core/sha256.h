#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

struct evp_md_ctx_st;

namespace quarrix {

/// SHA-256 of data given in pieces, by the system's crypto library, which uses the
/// processor's SHA instructions where it has them (several times the speed of a
/// portable implementation; every file a replace or delete touches is hashed).
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void AddData(QByteArrayView data);
    /// The digest of everything added, as 64 lower-case hexadecimal digits; the hash
    /// starts afresh afterwards.
    QByteArray HexResult();
    /// Forgets everything added.
    void Reset();

private:
    struct FreeContext
    {
        void operator()(evp_md_ctx_st *context) const;
    };
    std::unique_ptr<evp_md_ctx_st, FreeContext> m_context;
};

} // namespace quarrix
