#pragma once

// Temporary stand-in with the pattern matcher's interface, replaced by the real class.
#include <QString>

namespace quarrix {

struct TKelMatchFileResult
{
    bool matched = false;
    int hitsCount = 0;
    bool readFailed = false;
};

class TKelMatch
{
public:
    void SetCaseSensitive(bool value) { m_caseSensitive = value; }
    void SetHitsCountEnabled(bool value) { m_hitsCountEnabled = value; }
    void SetSkipBinaryFile(bool value) { m_skipBinaryFile = value; }
    void SetPattern(const QString &value) { m_pattern = value; }
    TKelMatchFileResult MatchFile(const QString &path) const;

private:
    bool m_caseSensitive = false;
    bool m_hitsCountEnabled = false;
    bool m_skipBinaryFile = false;
    QString m_pattern;
};

} // namespace quarrix
