#include "settings/controlstatetext.h"
#include "settings/econverterror.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

using quarrix::TControlStateText;

// The first byte picks the decoder, the rest is the stored text as UTF-8 (any bytes:
// invalid sequences become replacement characters, as a damaged value would).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // A malformed text is reported by these two exceptions, by contract; anything else
    // (a crash, a read past the text, another exception) is a fault.
    try {
        switch (data[0] % 3) {
        case 0: {
            quarrix::TFontInfo font;
            TControlStateText::ApplyFontText(text, font);
            break;
        }
        case 1: {
            quarrix::TFormPlacement placement;
            TControlStateText::ApplyPlacementText(text, placement);
            break;
        }
        default: {
            QList<int> widths(7, 0);
            TControlStateText::ApplyColumnWidthsText(text, widths);
            break;
        }
        }
    } catch (const quarrix::EConvertError &) {
    } catch (const std::out_of_range &) {
    }
    return 0;
}
