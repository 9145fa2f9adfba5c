#include "search/kelmatch.h"

#include <QFile>

namespace quarrix {

TKelMatchFileResult TKelMatch::MatchFile(const QString &path) const
{
    TKelMatchFileResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.readFailed = true;
        return result;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const Qt::CaseSensitivity cs = m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    result.hitsCount = int(text.count(m_pattern, cs));
    result.matched = result.hitsCount > 0;
    if (!m_hitsCountEnabled)
        result.hitsCount = 0;
    return result;
}

} // namespace quarrix
