#pragma once

#include "update/widgets/updatecommand.h"

namespace quarrix {

class TKelRegistryEnhanced;
struct TOptionsRecord;

/// What the main window's Check for Updates uses: the built-in addresses unless the
/// store holds `Options\UpdateFileURL` or `Options\UpdatePageURL`, the running version
/// and the proxy of the options when `UseProxyServer` is on.
TUpdateCheckSettings MainUpdateCheckSettings(TKelRegistryEnhanced &store,
                                             const TOptionsRecord &options, const QString &version);

} // namespace quarrix
